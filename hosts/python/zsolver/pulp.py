"""zsolver as a PuLP solver.

    import pulp
    from zsolver.pulp import ZSOLVER
    prob.solve(ZSOLVER(msg=False))

After the solve, as PuLP's own solvers leave them: `prob.status` and
`prob.sol_status`, every variable's `varValue` and `dj` (reduced cost),
every constraint's `pi` (shadow price: the objective's change per unit of
its right-hand side) and `slack` (right-hand side minus activity). An
integer model's `dj` and `pi` are those of the model with its integer
variables fixed at the solution.

A search stopped by the time limit with an integer solution in hand gives
`LpStatusNotSolved` with `sol_status` `LpSolutionIntegerFeasible` and that
solution's values; without one, `LpStatusNotSolved` and
`LpSolutionNoSolutionFound`, and no values are written.
"""
import time

import numpy as np
import pulp as _pulp
from pulp import constants as _c

from ._model import Csr, Model
from ._solve import Solve, check_options


class ZSOLVER(_pulp.LpSolver):
    """The zsolver library as a PuLP solver.

    msg: print a progress line now and then and the outcome; timeLimit:
    seconds (None: none); gapRel: the relative gap that ends an integer
    search (None: 0, the optimum is proven); engine: None (the library's
    default), 'tableau' or 'revised'; mip=False solves the relaxation."""

    name = "ZSOLVER"

    def __init__(self, mip=True, msg=False, timeLimit=None, gapRel=None, engine=None, **kwargs):
        check_options(engine, timeLimit, gapRel)
        super().__init__(mip=mip, msg=msg, timeLimit=timeLimit, gapRel=gapRel, **kwargs)
        self.engine = engine

    def available(self):
        try:
            from . import _lib
            _lib.load()
            return True
        except OSError:
            return False

    def copy(self):
        other = super().copy()
        other.timeLimit = self.timeLimit
        other.optionsDict = dict(self.optionsDict)
        other.engine = self.engine
        return other

    def actualSolve(self, lp):
        variables = lp.variables()
        if not variables:
            raise _pulp.PulpSolverError("ZSOLVER: the problem has no variables")
        model, constraints = _model_of(lp, variables, integers=self.mip)
        started = time.monotonic()
        with Solve.from_model(model, engine=self.engine, time_limit=self.timeLimit,
                              mip_gap=self.optionsDict.get("gapRel")) as solve:
            if self.msg:
                last = 0.0
                for state in solve.steps():
                    if state.time - last >= 1.0 or state.result != 0:
                        last = state.time
                        print("ZSOLVER: %.1f s, %d iterations, %d subproblems, incumbent %s, "
                              "bound %.10g, gap %.3g" % (state.time, state.iteration,
                                                         state.subproblems, state.incumbent,
                                                         state.bound, state.gap))
                res = solve.result()
                print("ZSOLVER: %s" % res.message)
            else:
                res = solve.run()
        self.solution_time = time.monotonic() - started
        status, sol_status = _status(res, model)
        if res.x is not None:
            lp.assignVarsVals({v.name: float(res.x[j]) for j, v in enumerate(variables)})
            slack = model.row_upper - res.activity
            ge = np.isinf(model.row_upper)
            slack[ge] = (model.row_lower - res.activity)[ge]
            lp.assignConsSlack({name: float(slack[i]) for i, name in enumerate(constraints)})
        if res.reduced_costs is not None:
            lp.assignVarsDj({v.name: float(res.reduced_costs[j]) for j, v in enumerate(variables)})
            price = res.ineqlin.marginals
            lp.assignConsPi({name: float(price[i]) for i, name in enumerate(constraints)})
        lp.assignStatus(status, sol_status)
        return status


def _status(res, model):
    if res.status == 0:
        return _c.LpStatusOptimal, _c.LpSolutionOptimal
    if res.status == 1:
        if res.x is not None:
            return _c.LpStatusNotSolved, _c.LpSolutionIntegerFeasible
        return _c.LpStatusNotSolved, _c.LpSolutionNoSolutionFound
    if res.status == 2:
        return _c.LpStatusInfeasible, _c.LpSolutionInfeasible
    if res.status == 3:
        return _c.LpStatusUnbounded, _c.LpSolutionUnbounded
    return _c.LpStatusUndefined, _c.LpSolutionNoSolutionFound


def _model_of(lp, variables, integers):
    """The Model of a PuLP problem: its variables in `variables` order, its
    constraints in their order; also the constraints' names."""
    index = {v.name: j for j, v in enumerate(variables)}
    n = len(variables)
    c = np.zeros(n)
    constant = 0.0
    if lp.objective is not None:
        for v, a in lp.objective.items():
            c[index[v.name]] += a
        constant = float(lp.objective.constant or 0.0)
    names = list(lp.constraints)
    lo = np.full(len(names), -np.inf)
    hi = np.full(len(names), np.inf)
    indptr, indices, data = [0], [], []
    for i, name in enumerate(names):
        con = lp.constraints[name]
        for v, a in sorted((index[v.name], a) for v, a in con.items()):
            indices.append(v)
            data.append(float(a))
        indptr.append(len(indices))
        rhs = -float(con.constant or 0.0)
        if con.sense == _c.LpConstraintEQ:
            lo[i] = hi[i] = rhs
        elif con.sense == _c.LpConstraintLE:
            hi[i] = rhs
        else:
            lo[i] = rhs
    lower = np.array([-np.inf if v.lowBound is None else float(v.lowBound) for v in variables])
    upper = np.array([np.inf if v.upBound is None else float(v.upBound) for v in variables])
    integer = np.array([integers and v.cat == _c.LpInteger for v in variables], dtype=bool)
    A = Csr((len(names), n), indptr, indices, data)
    for what, arr in (("coefficient", A.data), ("objective coefficient", c), ("bound", lower),
                      ("bound", upper), ("right-hand side", lo), ("right-hand side", hi)):
        if np.isnan(arr).any():
            raise ValueError("ZSOLVER: a %s of the problem is NaN" % what)
    if not np.isfinite(A.data).all() or not np.isfinite(c).all() or not np.isfinite(constant):
        raise ValueError("ZSOLVER: a coefficient of the problem is infinite")
    return Model(c, A, lo, hi, lower, upper, integer,
                 maximize=lp.sense == _c.LpMaximize, constant=constant), names
