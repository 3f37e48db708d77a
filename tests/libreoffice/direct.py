"""The library called directly, with no office in between: the tests' own
ctypes calls of the flat functions and of the report functions, written apart
from the engine's binding so that a mistake there does not hide here."""
import ctypes
import os

_D = ctypes.c_double


class Result:
    def __init__(self, code, x, objective, sensitivity_vars, sensitivity_rows, limits):
        self.code, self.x, self.objective = code, x, objective
        self.sensitivity_vars, self.sensitivity_rows = sensitivity_vars, sensitivity_rows
        self.limits = limits


class Direct:
    def __init__(self, lib_dir):
        self.z = ctypes.CDLL(os.path.join(lib_dir, "libzsolver.so.0"))
        self.r = self.z
        z = self.z
        z.CreateInstance.restype = ctypes.c_void_p
        for name in ("ReleaseInstance", "SetupProblem", "SolveNextStep", "SolverGetSolution",
                     "SolverSetMatrixA", "SolverSetMatrixB", "SolverSetMatrixC",
                     "SolverSetRelations", "SolverSetIntVariables", "SolverSetBinVariables",
                     "SetObjectiveConstaint", "GetOptimalValue", "GetPublicSetting"):
            getattr(z, name).argtypes = None
        z.ReleaseInstance.argtypes = [ctypes.c_void_p]
        z.SetupProblem.argtypes = z.SolveNextStep.argtypes = [ctypes.c_void_p]
        z.GetOptimalValue.restype = _D
        z.GetOptimalValue.argtypes = [ctypes.c_void_p]
        z.SetObjectiveConstaint.argtypes = [ctypes.c_void_p, _D]
        z.GetPublicSetting.restype = ctypes.c_void_p
        z.GetPublicSetting.argtypes = [ctypes.c_void_p]

    def solve(self, c, rows, rhs, rel, maximize=True, integers=(), binaries=(),
              constant=0.0, non_negative=True, integer_tolerance=0.0):
        """rel: '<=', '=' or '>=' per row. Runs without limits."""
        z = self.z
        n, m = len(c), len(rows)
        h = ctypes.c_void_p(z.CreateInstance())
        try:
            flat = [v for row in rows for v in row]
            z.SolverSetMatrixA(h, ctypes.c_uint(m), ctypes.c_uint(n), (_D * max(len(flat), 1))(*flat))
            z.SolverSetMatrixB(h, ctypes.c_uint(m), (_D * max(m, 1))(*rhs))
            z.SolverSetMatrixC(h, ctypes.c_uint(n), (_D * n)(*c))
            codes = [{"<=": 1, "=": 2, ">=": 3}[r] for r in rel]
            z.SolverSetRelations(h, ctypes.c_uint(m), (ctypes.c_int32 * max(m, 1))(*codes))
            if integers:
                z.SolverSetIntVariables(h, ctypes.c_uint(len(integers)),
                                        (ctypes.c_uint * len(integers))(*integers))
            if binaries:
                z.SolverSetBinVariables(h, ctypes.c_uint(len(binaries)),
                                        (ctypes.c_uint * len(binaries))(*binaries))
            z.SetObjectiveConstaint(h, constant)
            block = z.GetPublicSetting(h)
            # PublicSetting: objectiveSense at 0, maxIterations at 24,
            # assumeNonNegative at 51, integerTolerance at 56.
            ctypes.c_int32.from_address(block).value = 1 if maximize else 2
            ctypes.c_int32.from_address(block + 24).value = 0
            ctypes.c_uint8.from_address(block + 51).value = 1 if non_negative else 0
            ctypes.c_double.from_address(block + 56).value = integer_tolerance
            code = z.SetupProblem(h)
            while code == 0:
                code = z.SolveNextStep(h)
            x = (_D * n)()
            got = z.SolverGetSolution(h, ctypes.c_uint(n), x)
            objective = z.GetOptimalValue(h)
            sv = sr = lim = None
            if code in (1, 2):
                sv, sr, lim = self._reports(h)
            return Result(code, list(x) if got else None, objective, sv, sr, lim)
        finally:
            z.ReleaseInstance(h)

    def _reports(self, h):
        u = ctypes.c_uint32
        nv, nr, nl = u(), u(), u()
        self.r.ZSolverSensitivityReport(h, u(0), None, u(0), None, ctypes.byref(nv),
                                        ctypes.byref(nr))
        v, r = (_D * (3 * nv.value + 1))(), (_D * (3 * nr.value + 1))()
        assert self.r.ZSolverSensitivityReport(h, nv, v, nr, r, ctypes.byref(nv),
                                               ctypes.byref(nr)) == 0
        self.r.ZSolverLimitsReport(h, u(0), None, ctypes.byref(nl))
        lim = (_D * (4 * nl.value + 1))()
        assert self.r.ZSolverLimitsReport(h, nl, lim, ctypes.byref(nl)) == 0
        triple = lambda a, k: [tuple(a[3 * i:3 * i + 3]) for i in range(k)]
        return (triple(v, nv.value), triple(r, nr.value),
                [tuple(lim[4 * i:4 * i + 4]) for i in range(nl.value)])
