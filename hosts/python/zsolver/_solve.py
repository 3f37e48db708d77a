"""One solve on one library instance: the handle, the step protocol, and the
answer in SciPy's terms."""
import ctypes
import math
import numbers
import time
import weakref
from collections import namedtuple

import numpy as np

from . import _lib
from ._model import EQUAL as EQUAL_ROW
from ._model import (Csr, Model, Translation, as_bounds, as_integrality, as_matrix, as_vector,
                     vstack)

# Library result codes.
IN_PROGRESS, OPTIMAL, OPTIMAL_ALTERNATIVE, INFEASIBLE, UNBOUNDED = 0, 1, 2, 3, 4
ITERATION_LIMIT, TIME_LIMIT, SUBPROBLEM_LIMIT, INVALID_MODEL = 5, 6, 7, 8
FAILED, OUT_OF_MEMORY, BOUNDS_CONFLICT, BINARY_BOUNDS_CONFLICT = 9, 10, 11, 12
RESULT_NAMES = ("InProgress", "Optimal", "OptimalAlternative", "Infeasible", "Unbounded",
                "IterationLimit", "TimeLimit", "SubproblemLimit", "InvalidModel", "Failed",
                "OutOfMemory", "BoundsConflict", "BinaryBoundsConflict")
ENGINES = {"tableau": 0, "revised": 1}
_NO_LIMIT = 1e30
MATRIX_ROWWISE = 2
# How a model reaches the library, the first it has of: "load" (the whole
# model through ZSolverLoadDenseModel/ZSolverLoadSparseModel), "bounds" (the
# model rows, with ZSolverSetColumnBounds and ZSolverSetRowBounds), "rows"
# (every row written here). All three give the engine the same rows; the
# tests set PATH to compare them.
PATHS = ("load", "bounds", "rows")
PATH = "load"
# run() has the library return after every pass (False: one call, which
# the tests compare with).
EACH_PASS = True
_DBL_MAX = np.finfo(np.float64).max

_P_DBL = ctypes.POINTER(ctypes.c_double)
_P_UINT = ctypes.POINTER(ctypes.c_uint)
_P_I32 = ctypes.POINTER(ctypes.c_int32)


class OptimizeResult(dict):
    """A dict whose keys are also attributes, as scipy.optimize's."""

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    __setattr__ = dict.__setitem__
    __delattr__ = dict.__delitem__

    def __repr__(self):
        keys = sorted(self)
        width = max(map(len, keys)) + 1 if keys else 0
        return "\n".join(k.rjust(width) + ": " + repr(self[k]) for k in keys)

    def __dir__(self):
        return list(self.keys())


State = namedtuple("State", "result iteration subproblems open_nodes incumbent bound gap time")
State.__doc__ = """One step of a solve: `result` the library's code (0 while it
goes on), `iteration` simplex passes, `subproblems` branch-and-bound nodes
expanded, `open_nodes` nodes waiting, `incumbent` the best integer solution's
objective (None without one), `bound` the best objective still reachable,
`gap` the relative gap between them (inf without an incumbent), `time`
seconds since the solve started."""


def _check_number(value, name, low=None, high=None, low_open=False, high_open=False):
    if isinstance(value, bool) or not isinstance(value, (numbers.Real, np.floating, np.integer)):
        raise TypeError("%s must be a number, not %r" % (name, value))
    value = float(value)
    if math.isnan(value):
        raise ValueError("%s is NaN" % name)
    if low is not None and (value < low or (low_open and value == low)):
        raise ValueError("%s must be %s %g, not %g" % (name, ">" if low_open else ">=", low, value))
    if high is not None and (value > high or (high_open and value == high)):
        raise ValueError("%s must be %s %g, not %g" % (name, "<" if high_open else "<=", high, value))
    return value


def check_options(engine, time_limit, mip_gap):
    """The solve options, checked; raises naming the argument."""
    if engine is not None:
        if not isinstance(engine, str):
            raise TypeError("engine must be None, 'tableau' or 'revised', not %r" % (engine,))
        if engine not in ENGINES:
            raise ValueError("engine must be None, 'tableau' or 'revised', not %r" % engine)
    if time_limit is not None:
        time_limit = _check_number(time_limit, "time_limit", low=0, low_open=True)
    mip_gap = 0.0 if mip_gap is None else _check_number(mip_gap, "mip_gap", 0, 1, high_open=True)
    return engine, time_limit, mip_gap


def linprog_model(c, A_ub=None, b_ub=None, A_eq=None, b_eq=None, bounds=None,
                  integrality=None, maximize=False):
    """The Model of linprog's arguments (A_ub rows first, then A_eq's) and
    how many rows came from A_ub."""
    c = as_vector(c, "c")
    n = c.shape[0]
    if n == 0:
        raise ValueError("c is empty: a model needs at least one variable")
    parts_A, lo, hi = [], [], []
    for a_name, b_name, A, b, equal in (("A_ub", "b_ub", A_ub, b_ub, False),
                                        ("A_eq", "b_eq", A_eq, b_eq, True)):
        if A is None and b is None:
            continue
        if A is None:
            raise ValueError("%s is given without %s" % (b_name, a_name))
        if b is None:
            raise ValueError("%s is given without %s" % (a_name, b_name))
        A = as_matrix(A, a_name, n)
        b = as_vector(b, b_name, A.shape[0])
        parts_A.append(A)
        lo.append(b if equal else np.full(b.shape[0], -np.inf))
        hi.append(b)
    A = vstack(parts_A, n)
    row_lower = np.concatenate(lo) if lo else np.zeros(0)
    row_upper = np.concatenate(hi) if hi else np.zeros(0)
    lower, upper = as_bounds(bounds, n)
    integer = as_integrality(integrality, n)
    if not isinstance(maximize, (bool, np.bool_)):
        raise TypeError("maximize must be True or False, not %r" % (maximize,))
    split = lo[0].shape[0] if lo and A_ub is not None else 0
    return Model(c, A, row_lower, row_upper, lower, upper, integer, maximize), split


def _doubles(arr):
    return arr.ctypes.data_as(_P_DBL)


class Solve:
    """One model on one library instance, solved once.

        with zsolver.Solve(c, A_ub, b_ub, integrality=[1, 1]) as s:
            for state in s.steps():
                print(state.subproblems, state.incumbent, state.bound, state.gap)
            res = s.result()

    The arguments are linprog's. The instance is released by close(), at the
    end of a `with` block, or when the object is garbage collected.
    `steps()` drives the solve one library pass at a time and yields a State
    after each; `run()` drives it to the end and returns `result()`."""

    def __init__(self, c, A_ub=None, b_ub=None, A_eq=None, b_eq=None, bounds=None,
                 integrality=None, *, maximize=False, engine=None, time_limit=None,
                 mip_gap=0.0):
        model, split = linprog_model(c, A_ub, b_ub, A_eq, b_eq, bounds, integrality, maximize)
        self._init(model, engine, time_limit, mip_gap, split=split)

    @classmethod
    def from_model(cls, model, engine=None, time_limit=None, mip_gap=0.0):
        """A Solve of a Model built by the caller (the PuLP face)."""
        self = cls.__new__(cls)
        self._init(model, engine, time_limit, mip_gap, split=model.m)
        return self

    def _init(self, model, engine, time_limit, mip_gap, split):
        self._engine, self._time_limit, self._mip_gap = check_options(engine, time_limit, mip_gap)
        self.model = model
        self._split = split
        self._lib = _lib.load()
        if self._engine is not None and self._lib.SolverSetEngine is None:
            raise NotImplementedError(
                "engine=%r: the library %s (version %s) has no engine choice (SolverSetEngine); "
                "use engine=None" % (self._engine, self._lib.path, self._lib.version))
        if model.n >= 2 ** 31 or model.m >= 2 ** 31:
            raise ValueError("the model is too large for the library's 32-bit counts")
        self._handle = None
        self._closers = []
        self._result = None
        self._started = None
        self._handle, self._translation = self._load(model)

    def _load(self, model):
        """A new instance holding the model's translation, settings written,
        released with this object: (handle, translation)."""
        lib = self._lib
        h = lib.CreateInstance()
        if not h:
            raise MemoryError("the library could not create an instance")
        handle = ctypes.c_void_p(h)
        self._closers.append(weakref.finalize(self, lib.ReleaseInstance, handle))
        t = Translation(model)
        path = self._path(t)
        if path == "load":
            self._set_whole(handle, t, model)
        elif path == "bounds":
            self._set_with_bounds(handle, t)
        else:
            self._set_rows(handle, t)
        if t.constant != 0.0 and path != "load":
            lib.SetObjectiveConstaint(handle, t.constant)
        s = _lib.PublicSetting.from_address(lib.GetPublicSetting(handle))
        s.objectiveSense = 1 if model.maximize else 2
        s.maxIterations = 0
        s.maxSubproblems = 0
        s.maxTimeSeconds = 0
        s.assumeNonNegative = 1
        s.integerTolerance = self._mip_gap
        if self._engine is not None:
            if lib.SolverSetEngine(handle, ENGINES[self._engine]) != 0:
                raise ValueError("engine=%r: the library refused it" % self._engine)
        return handle, t

    def _set_integers(self, handle, t):
        if t.integers:
            arr = (ctypes.c_uint * len(t.integers))(*t.integers)
            self._lib.SolverSetIntVariables(handle, len(t.integers), arr)

    def _path(self, t):
        """The way in (see PATHS): the first from PATH on that the library
        has. Bounds in conflict are refused by the model functions; written
        as rows, the library answers them (infeasible)."""
        lib = self._lib
        have = {"load": lib.ZSolverLoadSparseModel is not None and not t.conflict,
                "bounds": lib.ZSolverSetColumnBounds is not None and not t.conflict,
                "rows": True}
        return next(p for p in PATHS[PATHS.index(PATH):] if have[p])

    def _check(self, answer, handle, what):
        if answer != 0:
            raise ValueError("the library refused %s (%d)%s" % (what, answer, self._reason(handle)))

    def _set_whole(self, handle, t, model):
        lib, n, m = self._lib, model.n, model.m
        sense = 1 if model.maximize else 2
        common = (_doubles(t.cost), _doubles(t.col_lower), _doubles(np.ascontiguousarray(t.col_upper)),
                  _doubles(t.row_lower), _doubles(t.row_upper))
        kind = t.kind.ctypes.data_as(_P_I32)
        if isinstance(t.matrix, Csr):
            A = t.matrix
            if A.indptr[-1] >= 2 ** 31:
                raise ValueError("the matrix has too many entries for the library's 32-bit counts")
            start = np.ascontiguousarray(A.indptr[:-1], dtype=np.int32)
            index = np.ascontiguousarray(A.indices, dtype=np.int32)
            answer = lib.ZSolverLoadSparseModel(
                handle, n, m, int(A.indptr[-1]), MATRIX_ROWWISE, sense, t.constant, *common,
                start.ctypes.data_as(_P_I32), index.ctypes.data_as(_P_I32), _doubles(A.data), kind)
        else:
            answer = lib.ZSolverLoadDenseModel(handle, n, m, sense, t.constant, *common,
                                               _doubles(t.matrix), kind)
        self._check(answer, handle, "the model")

    def _set_with_bounds(self, handle, t):
        """The model rows once each and the bounds through the library's
        binding bounds, which write the rows of the other paths."""
        lib, n = self._lib, t.n
        A, b, rel, ranged = t.model_rows()
        rows = A.shape[0]
        lib.SolverSetMatrixA(handle, rows, n, _doubles(A))
        lib.SolverSetMatrixB(handle, rows, _doubles(b))
        lib.SolverSetMatrixC(handle, n, _doubles(t.cost))
        lib.SolverSetRelations(handle, rows, rel.ctypes.data_as(_P_I32))
        self._set_integers(handle, t)
        for k, lo, hi in ranged:
            self._check(lib.ZSolverSetRowBounds(handle, k, lo, hi), handle, "a row's bounds")
        for j, lo, hi in t.column_bounds:
            self._check(lib.ZSolverSetColumnBounds(handle, j, lo, hi), handle, "a column's bounds")

    def _set_rows(self, handle, t):
        lib, n = self._lib, t.n
        A = t.library_rows()
        rows = A.shape[0]
        lib.SolverSetMatrixA(handle, rows, n, _doubles(A))
        lib.SolverSetMatrixB(handle, rows, _doubles(t.b))
        lib.SolverSetMatrixC(handle, n, _doubles(t.cost))
        lib.SolverSetRelations(handle, rows, t.relations.ctypes.data_as(_P_I32))
        self._set_integers(handle, t)
        for j, v in t.lower_entries:
            lib.SolverSetLowerBound(handle, j, v)
        for j, v in t.upper_entries:
            lib.SolverSetUpperBound(handle, j, v)

    # Lifetime.
    def close(self):
        """Releases the library instance (and that of a second solve for an
        integer model's prices); the results read so far stay."""
        for closer in self._closers:
            closer()
        self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _need_handle(self):
        if self._handle is None:
            raise ValueError("this Solve is closed")
        return self._handle

    # The step protocol.
    def _state(self, r):
        lib, h = self._lib, self._handle
        has = lib.HasIncumbent(h) == 1
        return State(r, lib.GetIteration(h), lib.GetSubproblemCount(h), lib.GetOpenNodeCount(h),
                     lib.GetIncumbentValue(h) if has else None, lib.GetBestBound(h),
                     lib.GetRelativeGap(h), time.monotonic() - self._started)

    def _begin(self, each_pass):
        h = self._need_handle()
        if self._started is not None:
            raise ValueError("this Solve has already run: make a new one")
        s = _lib.PublicSetting.from_address(self._lib.GetPublicSetting(h))
        s.stepEachPass = 1 if each_pass else 0
        self._started = time.monotonic()
        return self._lib.SetupProblem(h)

    def steps(self):
        """A generator of States, one after every pass of the library (one
        simplex pivot, or one step of the integer search), the last with the
        final result. The time limit is checked between passes. Leaving the
        loop early (a Cancel button) stops the solve there: result() then
        has status 1 and, for an integer model, the best solution found."""
        r = self._begin(each_pass=True)
        if r != IN_PROGRESS:
            self._finish(r, stopped=None)
            yield self._state(r)
            return
        lib, h = self._lib, self._handle
        try:
            while True:
                r = lib.SolveNextStep(h)
                timed_out = (self._time_limit is not None and r == IN_PROGRESS
                             and time.monotonic() - self._started >= self._time_limit)
                if r != IN_PROGRESS or timed_out:
                    self._finish(r, stopped="time" if timed_out else None)
                    yield self._state(r)
                    return
                yield self._state(r)
        finally:
            if self._result is None and self._handle is not None:
                self._finish(IN_PROGRESS, stopped="caller")

    def run(self):
        """Solves to the end (or the time limit) and returns result(). The
        library returns after every pass, so that Ctrl-C (KeyboardInterrupt)
        stops a long solve between two passes; the answer is the same as in
        one call."""
        if self._started is None:
            if EACH_PASS or self._time_limit is not None:
                for _ in self.steps():
                    pass
            else:
                r = self._begin(each_pass=False)
                while r == IN_PROGRESS:
                    r = self._lib.SolveNextStep(self._handle)
                self._finish(r, stopped=None)
        return self.result()

    def result(self):
        """The OptimizeResult (see linprog); None before the solve ended."""
        return self._result

    # Reading the answer.
    def _finish(self, r, stopped):
        """The result of the solve that ended with r; `stopped` is "time"
        or "caller" when this package stopped it between passes."""
        lib, h, model = self._lib, self._handle, self.model
        n = model.n
        res = OptimizeResult()
        res.result_code = r
        res.library_result = {"time": "TimeLimit", "caller": "Stopped"}.get(stopped, RESULT_NAMES[r])
        res.nit = lib.GetIteration(h)
        res.mip_node_count = lib.GetSubproblemCount(h)
        res.engine = self._engine or "default"
        mip = bool(model.integer.any())
        x = None
        fun = None
        if stopped or r in (ITERATION_LIMIT, TIME_LIMIT, SUBPROBLEM_LIMIT):
            res.status, res.message = 1, {"time": "Time limit reached.",
                                          "caller": "Stopped by the caller."}.get(
                stopped, "Stopped at the library's %s." % RESULT_NAMES[r])
            if mip and lib.HasIncumbent(h) == 1:
                x = self._read(lib.SolverGetIncumbent, h, n, self._translation)
                fun = lib.GetIncumbentValue(h)
                res.message += " The solution is the best integer solution found, not proven optimal."
        elif r in (OPTIMAL, OPTIMAL_ALTERNATIVE):
            res.status, res.message = 0, "Optimization terminated successfully."
            x = self._read(lib.SolverGetSolution, h, n, self._translation)
            fun = lib.GetOptimalValue(h)
        elif r in (INFEASIBLE, BOUNDS_CONFLICT, BINARY_BOUNDS_CONFLICT):
            conflict = r != INFEASIBLE or self._translation.conflict
            res.status, res.message = 2, "The problem is infeasible." + (
                " (A lower bound exceeds its upper bound.)" if conflict else "")
        elif r == UNBOUNDED:
            res.status, res.message = 3, "The problem is unbounded."
        else:
            res.status = 4
            text = RESULT_NAMES[r]
            if lib.ZSolverResultText is not None:
                text = lib.ZSolverResultText(r).decode("utf-8", "replace")
            res.message = "The library answered %d (%s)%s" % (r, text, self._reason(h))
        res.success = res.status == 0
        res.x = x
        res.fun = fun
        if mip:
            res.mip_dual_bound = lib.GetBestBound(h) if x is not None else None
            # A relaxation that came out integral is no search: gap 0.
            res.mip_gap = None if x is None else (
                lib.GetRelativeGap(h) if lib.HasIncumbent(h) == 1 else 0.0)
        self._fill_rows(res, x)
        self._fill_reports(res, r, mip, x)
        self._result = res

    @staticmethod
    def _read(fn, h, n, t):
        out = np.zeros(n)
        got = fn(h, n, _doubles(out))
        return t.column_values(out) if got == n else None

    def _reason(self, h):
        size = self._lib.SolverGetFailureReason(h, 0, None)
        if size == 0:
            return "."
        buf = ctypes.create_string_buffer(size + 1)
        self._lib.SolverGetFailureReason(h, size + 1, buf)
        return ": " + buf.value.decode("utf-8", "replace")

    def _fill_rows(self, res, x):
        """Residuals in SciPy's terms: b_ub - A_ub x, b_eq - A_eq x, x - lb,
        ub - x (PuLP's face reads `activity`)."""
        model, k = self.model, self._split
        if x is None:
            res.ineqlin = OptimizeResult(residual=None, marginals=None)
            res.eqlin = OptimizeResult(residual=None, marginals=None)
            res.lower = OptimizeResult(residual=None, marginals=None)
            res.upper = OptimizeResult(residual=None, marginals=None)
            res.activity = None
            return
        act = model.A @ x
        res.activity = act
        res.ineqlin = OptimizeResult(residual=model.row_upper[:k] - act[:k], marginals=None)
        res.eqlin = OptimizeResult(residual=model.row_upper[k:] - act[k:], marginals=None)
        res.lower = OptimizeResult(residual=x - model.lower, marginals=None)
        res.upper = OptimizeResult(residual=model.upper - x, marginals=None)

    def _fill_reports(self, res, r, mip, x):
        res.reduced_costs = None
        res.sensitivity = None
        res.limits = None
        if res.status != 0:
            return
        if mip:
            # The prices of an integer solution: those of the model with its
            # integer columns fixed there, solved again.
            fixed = self.model.fixed_at(x)
            h, t = self._load(fixed)
            rr = self._lib.SetupProblem(h)
            while rr == IN_PROGRESS:
                rr = self._lib.SolveNextStep(h)
            if rr not in (OPTIMAL, OPTIMAL_ALTERNATIVE):
                return
            reports = _Reports(self._lib, h, t, fixed)
        else:
            reports = _Reports(self._lib, self._handle, self._translation, self.model)
        if not reports.ok:
            return
        k = self._split
        res.ineqlin.marginals = reports.row_price[:k]
        res.eqlin.marginals = reports.row_price[k:]
        res.lower.marginals = reports.lower_price
        res.upper.marginals = reports.upper_price
        res.reduced_costs = reports.lower_price + reports.upper_price
        res.sensitivity = OptimizeResult(variables=reports.variables, constraints=reports.rows)
        res.limits = reports.limits
        if mip:
            res.limits = self._integer_limits(res)

    def _integer_limits(self, res):
        """An integer model's limits: those the library gives on the search's
        own instance (each variable alone within the rows and its bounds),
        an integer column's cut to the integers inside, with the objective
        there."""
        root = _Reports(self._lib, self._handle, self._translation, self.model)
        if not root.ok or root.limits is None:
            return None
        L = root.limits.copy()
        ints = self.model.integer
        # Within 1e-9 of an integer counts as that integer (the interval's
        # ends are quotients of the rows).
        L[ints, 0] = np.ceil(L[ints, 0] - 1e-9)
        L[ints, 1] = np.floor(L[ints, 1] + 1e-9)
        c, x = self.model.c, res.x
        for end, at in ((0, 2), (1, 3)):
            moved = ints & np.isfinite(L[:, end])
            L[moved, at] = res.fun + c[moved] * (L[moved, end] - x[moved])
        return L


class _Reports:
    """The library's sensitivity and limits reports folded into the model's
    terms (see Translation): a row with a negative right-hand side is
    reported by the library multiplied by -1, and each price is the change
    of the objective per unit of the right-hand side."""

    def __init__(self, lib, h, t, model):
        self.ok = False
        nv, nr = ctypes.c_uint32(), ctypes.c_uint32()
        if lib.ZSolverSensitivityReport(h, 0, None, 0, None, ctypes.byref(nv),
                                        ctypes.byref(nr)) != 0:
            return
        V = np.zeros(3 * nv.value + 1)
        R = np.zeros(3 * nr.value + 1)
        if lib.ZSolverSensitivityReport(h, nv, _doubles(V), nr, _doubles(R), ctypes.byref(nv),
                                        ctypes.byref(nr)) != 0:
            return
        n, rows = model.n, len(t.origin)
        if nv.value != n or nr.value < rows:
            return
        V = V[:3 * n].reshape(n, 3).copy()
        R = R[:3 * rows].reshape(rows, 3).copy()
        negated = t.b < 0
        R[negated, 0] = -R[negated, 0]
        R[negated, 1], R[negated, 2] = R[negated, 2].copy(), R[negated, 1].copy()
        R[:, 1:] = np.where(R[:, 1:] >= _NO_LIMIT, np.inf, R[:, 1:])
        V[:, 1:] = np.where(V[:, 1:] >= _NO_LIMIT, np.inf, V[:, 1:])
        # A fixed column stays where it is whatever its cost.
        V[model.lower == model.upper, 1:] = np.inf
        flipped = t.sign < 0
        # x = shift - x'': the reduced cost and the cost range turn over.
        V[flipped, 0] = -V[flipped, 0]
        V[flipped, 1], V[flipped, 2] = V[flipped, 2].copy(), V[flipped, 1].copy()
        row_price = np.zeros(model.m)
        row_ranges = np.full((model.m, 2), np.inf)
        seen = np.zeros(model.m, dtype=bool)
        lower_price = np.where(flipped, 0.0, V[:, 0])
        upper_price = np.where(flipped, V[:, 0], 0.0)
        sense = -1.0 if model.maximize else 1.0
        for k, (kind, i) in enumerate(t.origin):
            y = R[k, 0]
            if kind == "row":
                row_price[i] += y
                # A ranged row: the ranges of its side that is priced.
                if not seen[i] or y != 0:
                    row_ranges[i] = R[k, 1:]
                seen[i] = True
            elif t.relations[k] == EQUAL_ROW:
                # A fixed column: its whole price on the side its sign
                # belongs to.
                total = lower_price[i] + y
                if sense * total >= 0:
                    lower_price[i] = total
                else:
                    lower_price[i], upper_price[i] = 0.0, total
            else:
                upper_price[i] += y
        self.row_price = row_price
        self.lower_price = lower_price
        self.upper_price = upper_price
        self.variables = np.column_stack([lower_price + upper_price, V[:, 1], V[:, 2]])
        self.rows = np.column_stack([row_price, row_ranges])
        count = ctypes.c_uint32()
        self.limits = None
        if lib.ZSolverLimitsReport(h, 0, None, ctypes.byref(count)) == 0 and count.value == n:
            L = np.zeros(4 * n + 1)
            if lib.ZSolverLimitsReport(h, n, _doubles(L), ctypes.byref(count)) == 0:
                L = L[:4 * n].reshape(n, 4)
                L[L >= _DBL_MAX] = np.inf
                L[L <= -_DBL_MAX] = -np.inf
                lo, hi = t.column_values(L[:, 0]), t.column_values(L[:, 1])
                self.limits = np.column_stack([np.where(flipped, hi, lo), np.where(flipped, lo, hi),
                                               np.where(flipped, L[:, 3], L[:, 2]),
                                               np.where(flipped, L[:, 2], L[:, 3])])
        self.ok = True

