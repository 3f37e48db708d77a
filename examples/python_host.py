#!/usr/bin/env python3
"""A host in Python through ctypes: the model of c_host.c, every setting
written through a ctypes copy of the header's ZSolverPublicSetting and
ZSolverNonlinearSetting, the step protocol, and both reports through the C
report functions. It prints the same lines as the C host.

    python3 python_host.py [PATH/TO/libzsolver.so.0]

Without an argument it loads libzsolver.so.0 through the dynamic loader's
search path (LD_LIBRARY_PATH, then the system's folders).
"""
import ctypes
import sys

IN_PROGRESS, OPTIMAL, OPTIMAL_ALTERNATIVE = 0, 1, 2
LIMITS = (5, 6, 7)  # iteration, time, subproblem limit: a host may go on
RESULT_NAMES = ["InProgress", "Optimal", "OptimalAlternative", "Infeasible",
                "Unbounded", "IterationLimit", "TimeLimit", "SubproblemLimit",
                "InvalidModel", "Failed", "OutOfMemory", "BoundsConflict",
                "BinaryBoundsConflict"]
LESS_EQUAL, MAXIMIZE = 1, 1
REPORT_OK = 0

u8, i32, u32, dbl = ctypes.c_uint8, ctypes.c_int32, ctypes.c_uint32, ctypes.c_double


class PublicSetting(ctypes.Structure):
    """ZSolverPublicSetting: 64 bytes at the handle."""
    _fields_ = [("objectiveSense", i32), ("padding4", u8 * 4),
                ("targetValue", dbl), ("method", i32), ("variableCount", i32),
                ("maxIterations", i32), ("reserved28", i32),
                ("maxSubproblems", i32), ("maxTimeSeconds", i32),
                ("reserved40", dbl), ("ignoreIntegers", u8), ("reserved49", u8),
                ("stepEachPass", u8), ("assumeNonNegative", u8),
                ("padding52", u8 * 4), ("integerTolerance", dbl)]


class NonlinearSetting(ctypes.Structure):
    """ZSolverNonlinearSetting: 72 bytes at the handle plus 64."""
    _fields_ = [("option0", dbl), ("option8", u8), ("padding9", u8 * 7),
                ("option16", dbl), ("option24", dbl), ("option32", i32),
                ("option36", i32), ("option40", i32), ("option44", u8),
                ("padding45", u8 * 3), ("acceptAnyMethod", i32),
                ("option52", i32), ("option56", i32), ("padding60", u8 * 4),
                ("option64", dbl)]


assert ctypes.sizeof(PublicSetting) == 64
assert PublicSetting.integerTolerance.offset == 56
assert ctypes.sizeof(NonlinearSetting) == 72
assert NonlinearSetting.acceptAnyMethod.offset == 48


def load(path):
    lib = ctypes.CDLL(path)
    h, u, p = ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER
    signatures = {
        "CreateInstance": (h, []),
        "ReleaseInstance": (None, [h]),
        "GetPublicSetting": (ctypes.c_void_p, [h]),
        "GetNonlinearSetting": (ctypes.c_void_p, [h]),
        "SolverSetMatrixA": (None, [h, u, u, p(dbl)]),
        "SolverSetMatrixB": (None, [h, u, p(dbl)]),
        "SolverSetMatrixC": (None, [h, u, p(dbl)]),
        "SolverSetRelations": (None, [h, u, p(i32)]),
        "SolverSetIntVariables": (None, [h, u, p(u)]),
        "SetObjectiveConstaint": (None, [h, dbl]),
        "SetupProblem": (i32, [h]),
        "SolveNextStep": (i32, [h]),
        "SolverGetSolution": (u, [h, u, p(dbl)]),
        "GetOptimalValue": (dbl, [h]),
        "GetIteration": (i32, [h]),
        "GetSubproblemCount": (i32, [h]),
        "ZSolverSensitivityReport": (i32, [h, u32, p(dbl), u32, p(dbl), p(u32), p(u32)]),
        "ZSolverLimitsReport": (i32, [h, u32, p(dbl), p(u32)]),
        "ZSolverVersion": (ctypes.c_char_p, [p(i32), p(i32), p(i32)]),
    }
    for name, (restype, argtypes) in signatures.items():
        fn = getattr(lib, name)
        fn.restype, fn.argtypes = restype, argtypes
    return lib


def doubles(values):
    return (dbl * max(len(values), 1))(*values)


def solve(z, h):
    """The step protocol: 0 means call again; a limit may be answered by
    calling again (this host gives up after three); the rest is final."""
    r = z.SetupProblem(h)
    if r != IN_PROGRESS:
        return r
    limits = 0
    while True:
        r = z.SolveNextStep(h)
        if r == IN_PROGRESS:
            continue
        if r in LIMITS:
            limits += 1
            if limits < 3:
                continue
        return r


def g(v):
    return "%.17g" % v


def print_reports(z, h):
    nv, nr, n = u32(), u32(), u32()
    if z.ZSolverSensitivityReport(h, 0, None, 0, None, ctypes.byref(nv),
                                  ctypes.byref(nr)) != REPORT_OK:
        print("no sensitivity report")
        return
    vars_ = (dbl * (3 * nv.value + 1))()
    rows = (dbl * (3 * nr.value + 1))()
    if z.ZSolverSensitivityReport(h, nv, vars_, nr, rows, ctypes.byref(nv),
                                  ctypes.byref(nr)) == REPORT_OK:
        for i in range(nv.value):
            print("sensitivity variable %d: %s" % (i, " ".join(map(g, vars_[3 * i:3 * i + 3]))))
        for i in range(nr.value):
            print("sensitivity row %d: %s" % (i, " ".join(map(g, rows[3 * i:3 * i + 3]))))
    if z.ZSolverLimitsReport(h, 0, None, ctypes.byref(n)) != REPORT_OK:
        print("no limits report")
        return
    limits = (dbl * (4 * n.value + 1))()
    if z.ZSolverLimitsReport(h, n, limits, ctypes.byref(n)) == REPORT_OK:
        for i in range(n.value):
            print("limits variable %d: %s" % (i, " ".join(map(g, limits[4 * i:4 * i + 4]))))


def main(argv):
    z = load(argv[1] if len(argv) > 1 else "libzsolver.so.0")
    print("zsolver %s" % z.ZSolverVersion(None, None, None).decode())
    h = z.CreateInstance()
    if not h:
        print("out of memory", file=sys.stderr)
        return 1
    try:
        a = [2, 3, 1, 4, 1, 2, 3, 4, 2]
        z.SolverSetMatrixA(h, 3, 3, doubles(a))
        z.SolverSetMatrixB(h, 3, doubles([5, 11, 8]))
        z.SolverSetMatrixC(h, 3, doubles([5, 9, 3]))
        z.SolverSetRelations(h, 3, (i32 * 3)(LESS_EQUAL, LESS_EQUAL, LESS_EQUAL))
        z.SolverSetIntVariables(h, 1, (ctypes.c_uint * 1)(1))
        z.SetObjectiveConstaint(h, 1.0)

        # The blocks in place: these objects write the instance's own bytes.
        s = PublicSetting.from_address(z.GetPublicSetting(h))
        n = NonlinearSetting.from_address(z.GetNonlinearSetting(h))
        s.objectiveSense, s.targetValue, s.method = MAXIMIZE, 0.0, 2
        s.maxIterations = 0  # no limit
        s.reserved28, s.maxSubproblems, s.maxTimeSeconds = 0, 1000, 10
        s.reserved40, s.ignoreIntegers, s.reserved49 = 0.000001, 0, 1
        s.stepEachPass, s.assumeNonNegative = 0, 1
        s.integerTolerance = 0.0  # prove the integer optimum
        n.option0, n.option8, n.option16, n.option24 = 0.0001, 1, 0.0, 100.0
        n.option32 = n.option36 = n.option40 = 1
        n.option44, n.acceptAnyMethod, n.option52 = 0, 0, 0
        n.option56, n.option64 = 30, 0.075

        r = solve(z, h)
        print("result %d %s" % (r, RESULT_NAMES[r] if 0 <= r <= 12 else "?"))
        print("iterations %d subproblems %d" % (z.GetIteration(h), z.GetSubproblemCount(h)))
        if r not in (OPTIMAL, OPTIMAL_ALTERNATIVE):
            return 2
        x = (dbl * 3)()
        count = z.SolverGetSolution(h, 3, x)
        print("objective %s" % g(z.GetOptimalValue(h)))
        for i in range(min(count, 3)):
            print("x[%d] = %s" % (i, g(x[i])))
        print_reports(z, h)
        return 0
    finally:
        z.ReleaseInstance(h)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
