"""The zsolver library through ctypes: a model in plain Python lists in, the
result, the solution, the counters and the two reports out.

This module does not import uno, so that it can be used (and tested) outside
the office. The extension carries the library for each platform it serves in
a folder of its own under lib/ (lib/linux_x86_64, lib/windows_x86_64); the
folder is chosen by the platform of the running office when the engine
loads. The reports come through the library's own C functions.
"""
import ctypes
import math
import os
import platform as _platform
import sys
from dataclasses import dataclass, field
from typing import List, Optional

LESS_EQUAL, EQUAL, GREATER_EQUAL = 1, 2, 3
MAXIMIZE, MINIMIZE = 1, 2

# Result codes of SetupProblem and SolveNextStep.
IN_PROGRESS = 0
OPTIMAL = 1
OPTIMAL_ALTERNATIVE = 2
INFEASIBLE = 3
UNBOUNDED = 4
ITERATION_LIMIT = 5
TIME_LIMIT = 6
SUBPROBLEM_LIMIT = 7
INVALID_MODEL = 8
FAILED = 9
OUT_OF_MEMORY = 10
BOUNDS_CONFLICT = 11
BINARY_BOUNDS_CONFLICT = 12

RESULT_NAMES = {
    IN_PROGRESS: "InProgress",
    OPTIMAL: "Optimal",
    OPTIMAL_ALTERNATIVE: "OptimalAlternative",
    INFEASIBLE: "Infeasible",
    UNBOUNDED: "Unbounded",
    ITERATION_LIMIT: "IterationLimit",
    TIME_LIMIT: "TimeLimit",
    SUBPROBLEM_LIMIT: "SubproblemLimit",
    INVALID_MODEL: "InvalidModel",
    FAILED: "Failed",
    OUT_OF_MEMORY: "OutOfMemory",
    BOUNDS_CONFLICT: "BoundsConflict",
    BINARY_BOUNDS_CONFLICT: "BinaryBoundsConflict",
}

# Results after which the engine holds a solution worth keeping.
SOLVED = (OPTIMAL, OPTIMAL_ALTERNATIVE)
# Results that the library lets a host continue; this host stops at them.
LIMITS = (ITERATION_LIMIT, TIME_LIMIT, SUBPROBLEM_LIMIT)

# ZSolverOptimumStatus: whether the optimum found is the only one.
OPTIMUM_UNIQUE = 1
OPTIMUM_NOT_UNIQUE = 2

# SolverSetEngine's engines.
ENGINE_TABLEAU, ENGINE_REVISED = 0, 1

INT32_MAX = 2**31 - 1
# Unlimited allowance in the sensitivity report.
NO_LIMIT = 1e30


class PublicSetting(ctypes.Structure):
    """The 64-byte public settings block at the handle."""
    _fields_ = [
        ("objectiveSense", ctypes.c_int32),
        ("padding4", ctypes.c_uint8 * 4),
        ("targetValue", ctypes.c_double),
        ("method", ctypes.c_int32),
        ("variableCount", ctypes.c_int32),
        ("maxIterations", ctypes.c_int32),
        ("reserved28", ctypes.c_int32),
        ("maxSubproblems", ctypes.c_int32),
        ("maxTimeSeconds", ctypes.c_int32),
        ("reserved40", ctypes.c_double),
        ("ignoreIntegers", ctypes.c_uint8),
        ("reserved49", ctypes.c_uint8),
        ("stepEachPass", ctypes.c_uint8),
        ("assumeNonNegative", ctypes.c_uint8),
        ("padding52", ctypes.c_uint8 * 4),
        ("integerTolerance", ctypes.c_double),
    ]


assert ctypes.sizeof(PublicSetting) == 64


@dataclass
class Model:
    """A model as the library takes it: rows of A, one right-hand side and one
    relation per row, the objective and its constant, integer and binary
    variable indices (from 0)."""
    c: List[float]
    rows: List[List[float]] = field(default_factory=list)
    rhs: List[float] = field(default_factory=list)
    relations: List[int] = field(default_factory=list)
    constant: float = 0.0
    maximize: bool = True
    integers: List[int] = field(default_factory=list)
    binaries: List[int] = field(default_factory=list)


@dataclass
class Options:
    """Solve settings; each limit is 0 for none. The integer search is exact
    by default, and only the host's time limit bounds it."""
    non_negative: bool = False
    max_iterations: int = 0
    max_subproblems: int = 0
    time_limit_seconds: int = 0
    integer_tolerance: float = 0.0
    # The revised simplex engine instead of the tableau, for a model without
    # integer variables (only the tableau engine has an integer search) and
    # a library that has it (SolverSetEngine).
    revised_engine: bool = False


@dataclass
class Outcome:
    result: int
    solution: List[float]
    objective: float
    iterations: int
    subproblems: int
    seconds: float
    # Per variable: (reduced cost, allowable increase and decrease of its
    # cost); per row of the model as written: (shadow price, allowable
    # increase and decrease of its right-hand side). The library folds its
    # tableau back onto the model, and for an integer model reports the
    # model with its integer variables held at the solution. None when not
    # asked for or not available.
    sensitivity_variables: Optional[List[tuple]] = None
    sensitivity_rows: Optional[List[tuple]] = None
    # Per variable: (lower limit, upper limit, objective at lower, at upper).
    limits: Optional[List[tuple]] = None
    # The integer search: whether it found an integer solution, that
    # solution (the incumbent) and its objective value, the best bound, the
    # relative gap (None without an incumbent) and the open subproblems.
    searched: bool = False
    has_incumbent: bool = False
    incumbent: List[float] = field(default_factory=list)
    incumbent_value: float = 0.0
    bound: float = 0.0
    gap: Optional[float] = None
    open_nodes: int = 0
    # Why the solve answered 9 (Failed), in the library's words; "" else.
    failure_reason: str = ""
    # Whether another optimal solution exists, as the library checked it
    # (None: not checked, as for an integer model).
    alternatives: Optional[bool] = None


# Platform key: the library's file name in lib/<key>/.
PLATFORM_FILES = {
    "linux_x86_64": "libzsolver.so.0",
    "windows_x86_64": "zsolver.dll",
}
PLATFORM_NAMES = {"linux_x86_64": "Linux x86-64", "windows_x86_64": "Windows x64"}


class LibraryUnavailable(Exception):
    """The library cannot be loaded here; the message says why, in words for
    the Solver dialog's status line."""


def platform_key(system=None, machine=None, pointer_bits=None):
    """The PLATFORM_FILES key of the running process (or of the values
    given), or None when the extension carries no library for it. A 32-bit
    process on a 64-bit machine has no library: it cannot load a 64-bit
    one."""
    system = sys.platform if system is None else system
    machine = (_platform.machine() if machine is None else machine).lower()
    bits = 8 * ctypes.sizeof(ctypes.c_void_p) if pointer_bits is None else pointer_bits
    if bits != 64 or machine not in ("x86_64", "amd64"):
        return None
    if system.startswith("linux"):
        return "linux_x86_64"
    if system == "win32":
        return "windows_x86_64"
    return None


def describe_platform(system=None, machine=None, pointer_bits=None):
    system = sys.platform if system is None else system
    machine = _platform.machine() if machine is None else machine
    bits = 8 * ctypes.sizeof(ctypes.c_void_p) if pointer_bits is None else pointer_bits
    return "%s %s, %d-bit" % (system, machine or "unknown machine", bits)


def carried_platforms(lib_dir=None):
    """The platform keys whose library lies in lib_dir (default: the
    extension's lib/ folder)."""
    lib_dir = lib_dir or extension_lib_dir()
    return [key for key in PLATFORM_FILES
            if os.path.exists(library_path(key, lib_dir))]


def unsupported_message(description, carried=None):
    carried = carried_platforms() if carried is None else carried
    names = [PLATFORM_NAMES[k] for k in PLATFORM_FILES if k in carried]
    listed = " and ".join(names) if names else "no platform"
    return ("zsolver cannot run here: this extension carries its library for "
            "%s only, and this office runs on %s." % (listed, description))


def extension_lib_dir():
    """The lib/ folder of the extension that holds this file."""
    return os.path.normpath(os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), os.pardir, "lib"))


def library_path(key, lib_dir=None):
    """The library's path for a platform key, in lib_dir/<key> (lib_dir: the
    extension's lib/ folder by default)."""
    return os.path.join(lib_dir or extension_lib_dir(), key, PLATFORM_FILES[key])


def default_lib_dir():
    """The folder of this platform's library inside the extension; raises
    LibraryUnavailable on a platform the extension has no library for."""
    key = platform_key()
    if key is None or key not in carried_platforms():
        raise LibraryUnavailable(unsupported_message(describe_platform()))
    return os.path.dirname(library_path(key))


def whole_count(value):
    """A limit given as a double (the dialog's only numeric option type) as
    the library's 32-bit count: rounded up, so that a positive limit never
    turns into none; 0 or less is none."""
    if not value > 0:
        return 0
    if math.isinf(value) or value >= INT32_MAX:
        return INT32_MAX
    return int(math.ceil(value - 1e-9))


class Library:
    """The shared library and the signatures of what this host calls."""

    def __init__(self, lib_dir=None, platform=None):
        """lib_dir: the folder holding the platform's library (default:
        the extension's folder for the running platform); platform: a
        PLATFORM_FILES key, which names the files (default: the running
        platform's). The library is loaded through the platform's C calling
        convention: on Linux x86-64 and Windows x64 there is only one."""
        key = platform or platform_key()
        if key not in PLATFORM_FILES:
            raise LibraryUnavailable(unsupported_message(describe_platform()))
        lib_dir = os.path.normpath(lib_dir or default_lib_dir())
        path = os.path.join(lib_dir, PLATFORM_FILES[key])
        try:
            self.core = ctypes.CDLL(path)
        except OSError as e:
            raise LibraryUnavailable("zsolver cannot load its library %s: %s" % (path, e))
        c, u, i32, d, p = (ctypes.c_void_p, ctypes.c_uint, ctypes.c_int32,
                           ctypes.c_double, ctypes.POINTER)
        sig = {
            "CreateInstance": (c, []),
            "ReleaseInstance": (None, [c]),
            "GetPublicSetting": (c, [c]),
            "SolverSetMatrixA": (None, [c, u, u, p(d)]),
            "SolverSetMatrixB": (None, [c, u, p(d)]),
            "SolverSetMatrixC": (None, [c, u, p(d)]),
            "SolverSetRelations": (None, [c, u, p(i32)]),
            "SolverSetIntVariables": (None, [c, u, p(u)]),
            "SolverSetBinVariables": (None, [c, u, p(u)]),
            "SetObjectiveConstaint": (None, [c, d]),
            "SetupProblem": (i32, [c]),
            "SolveNextStep": (i32, [c]),
            "SolverGetSolution": (u, [c, u, p(d)]),
            "GetOptimalValue": (d, [c]),
            "GetIteration": (i32, [c]),
            "GetSubproblemCount": (i32, [c]),
            "GetTotalTime": (d, [c]),
            "HasIncumbent": (i32, [c]),
            "GetIncumbentValue": (d, [c]),
            "SolverGetIncumbent": (u, [c, u, p(d)]),
            "GetBestBound": (d, [c]),
            "GetRelativeGap": (d, [c]),
            "GetOpenNodeCount": (i32, [c]),
            "SolverGetFailureReason": (u, [c, u, ctypes.c_char_p]),
            "ZSolverOptimumStatus": (i32, [c]),
        }
        for name, (res, args) in sig.items():
            fn = getattr(self.core, name)
            fn.restype, fn.argtypes = res, args
        # Not in every library: the engine choice came later.
        self.set_engine = getattr(self.core, "SolverSetEngine", None)
        if self.set_engine is not None:
            self.set_engine.restype, self.set_engine.argtypes = i32, [c, i32]
        u32 = ctypes.c_uint32
        fn = self.core.ZSolverModelSensitivity
        fn.restype = i32
        fn.argtypes = [c, u32, p(d), u32, p(d), p(u32), p(u32)]
        fn = self.core.ZSolverLimitsReport
        fn.restype = i32
        fn.argtypes = [c, u32, p(d), p(u32)]

    def solve(self, model, options, reports=False):
        """Hands the model to a new instance, runs it to a final result or to
        the first limit, and reads back what the engine has."""
        core = self.core
        n, m = len(model.c), len(model.rows)
        h = core.CreateInstance()
        if not h:
            return Outcome(OUT_OF_MEMORY, [], 0.0, 0, 0, 0.0)
        try:
            a = [v for row in model.rows for v in row]
            core.SolverSetMatrixA(h, m, n, (ctypes.c_double * len(a))(*a))
            core.SolverSetMatrixB(h, m, (ctypes.c_double * m)(*model.rhs))
            core.SolverSetMatrixC(h, n, (ctypes.c_double * n)(*model.c))
            core.SolverSetRelations(h, m, (ctypes.c_int32 * m)(*model.relations))
            if model.integers:
                k = len(model.integers)
                core.SolverSetIntVariables(h, k, (ctypes.c_uint * k)(*model.integers))
            if model.binaries:
                k = len(model.binaries)
                core.SolverSetBinVariables(h, k, (ctypes.c_uint * k)(*model.binaries))
            core.SetObjectiveConstaint(h, model.constant)

            if (options.revised_engine and not (model.integers or model.binaries)
                    and self.set_engine is not None):
                self.set_engine(h, ENGINE_REVISED)
            s = PublicSetting.from_address(core.GetPublicSetting(h))
            s.objectiveSense = MAXIMIZE if model.maximize else MINIMIZE
            s.maxIterations = options.max_iterations
            s.maxSubproblems = options.max_subproblems
            s.maxTimeSeconds = options.time_limit_seconds
            s.assumeNonNegative = 1 if options.non_negative else 0
            s.integerTolerance = options.integer_tolerance
            # One pass per call: the library measures its time when a step
            # returns, so only a stepping host sees its time limit.
            s.stepEachPass = 1

            r = core.SetupProblem(h)
            while r == IN_PROGRESS:
                r = core.SolveNextStep(h)
            out = Outcome(r, [], 0.0, core.GetIteration(h),
                          core.GetSubproblemCount(h), core.GetTotalTime(h))
            buf = (ctypes.c_double * max(n, 1))()
            if core.SolverGetSolution(h, n, buf) == n and n:
                out.solution = list(buf[:n])
                out.objective = core.GetOptimalValue(h)
            self._read_search(h, n, out)
            if r == FAILED:
                out.failure_reason = self.failure_reason(h)
            if reports and r in SOLVED:
                self._read_reports(h, out)
                # Last: the library settles it by solves of its own.
                out.alternatives = {OPTIMUM_UNIQUE: False, OPTIMUM_NOT_UNIQUE: True}.get(
                    core.ZSolverOptimumStatus(h))
            return out
        finally:
            core.ReleaseInstance(h)

    def failure_reason(self, h):
        """The library's reason for the last result 9, decoded as UTF-8."""
        length = self.core.SolverGetFailureReason(h, 0, None)
        if length == 0:
            return ""
        buf = ctypes.create_string_buffer(length + 1)
        self.core.SolverGetFailureReason(h, length + 1, buf)
        return buf.value.decode("utf-8", "replace")

    def _read_search(self, h, n, out):
        core = self.core
        out.searched = out.subproblems > 0
        out.open_nodes = core.GetOpenNodeCount(h)
        out.bound = core.GetBestBound(h)
        if core.HasIncumbent(h):
            buf = (ctypes.c_double * max(n, 1))()
            if core.SolverGetIncumbent(h, n, buf) == n:
                out.has_incumbent = True
                out.incumbent = list(buf[:n])
                out.incumbent_value = core.GetIncumbentValue(h)
                out.gap = core.GetRelativeGap(h)

    def _read_reports(self, h, out):
        u32 = ctypes.c_uint32
        nv, nr = u32(), u32()
        fn = self.core.ZSolverModelSensitivity
        if fn(h, 0, None, 0, None, ctypes.byref(nv), ctypes.byref(nr)) == 0:
            vars_ = (ctypes.c_double * max(4 * nv.value, 1))()
            rows = (ctypes.c_double * max(4 * nr.value, 1))()
            if fn(h, nv.value, vars_, nr.value, rows, ctypes.byref(nv), ctypes.byref(nr)) == 0:
                # (value, reduced cost or price, increase, decrease): the
                # value is the host's own.
                out.sensitivity_variables = [tuple(vars_[4 * i + 1:4 * i + 4])
                                             for i in range(nv.value)]
                out.sensitivity_rows = [tuple(rows[4 * i + 1:4 * i + 4])
                                        for i in range(nr.value)]
        count = u32()
        fn = self.core.ZSolverLimitsReport
        if fn(h, 0, None, ctypes.byref(count)) == 0:
            data = (ctypes.c_double * max(4 * count.value, 1))()
            if fn(h, count.value, data, ctypes.byref(count)) == 0:
                out.limits = [tuple(data[4 * i:4 * i + 4]) for i in range(count.value)]
