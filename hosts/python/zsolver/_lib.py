"""Finding and loading the zsolver library, and the C functions' signatures.

The library is looked for, in this order:

1. the path in the environment variable ZSOLVER_LIBRARY (nothing else is
   tried when it is set: a wrong path is an error, not a fall-through);
2. beside this package (a libzsolver.so.0, libzsolver.so, zsolver.dll or
   libzsolver.dylib copied into the package's folder);
3. pkg-config's libdir for zsolver (an installed prefix);
4. the system's search path (ctypes.util.find_library, then the loader's
   own search for libzsolver.so.0).

`load()` answers the Library of the first that loads and remembers it.
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys

_HERE = os.path.dirname(os.path.abspath(__file__))

if sys.platform == "win32":
    _BESIDE = ("zsolver.dll",)
elif sys.platform == "darwin":
    _BESIDE = ("libzsolver.dylib", "libzsolver.0.dylib")
else:
    _BESIDE = ("libzsolver.so.0", "libzsolver.so")

u8, i32, u32, dbl = ctypes.c_uint8, ctypes.c_int32, ctypes.c_uint32, ctypes.c_double
_h = ctypes.c_void_p
_P = ctypes.POINTER


class PublicSetting(ctypes.Structure):
    """ZSolverPublicSetting: 64 bytes at the handle (see zsolver.h)."""
    _fields_ = [("objectiveSense", i32), ("padding4", u8 * 4),
                ("targetValue", dbl), ("method", i32), ("variableCount", i32),
                ("maxIterations", i32), ("reserved28", i32),
                ("maxSubproblems", i32), ("maxTimeSeconds", i32),
                ("reserved40", dbl), ("ignoreIntegers", u8), ("reserved49", u8),
                ("stepEachPass", u8), ("assumeNonNegative", u8),
                ("padding52", u8 * 4), ("integerTolerance", dbl)]


assert ctypes.sizeof(PublicSetting) == 64
assert PublicSetting.integerTolerance.offset == 56

# name: (restype, argtypes). Every one of these must be exported.
_REQUIRED = {
    "CreateInstance": (_h, []),
    "ReleaseInstance": (None, [_h]),
    "GetPublicSetting": (ctypes.c_void_p, [_h]),
    "SolverSetMatrixA": (None, [_h, ctypes.c_uint, ctypes.c_uint, _P(dbl)]),
    "SolverSetMatrixB": (None, [_h, ctypes.c_uint, _P(dbl)]),
    "SolverSetMatrixC": (None, [_h, ctypes.c_uint, _P(dbl)]),
    "SolverSetRelations": (None, [_h, ctypes.c_uint, _P(i32)]),
    "SolverSetIntVariables": (None, [_h, ctypes.c_uint, _P(ctypes.c_uint)]),
    "SolverSetBinVariables": (None, [_h, ctypes.c_uint, _P(ctypes.c_uint)]),
    "SolverSetUpperBound": (None, [_h, ctypes.c_uint, dbl]),
    "SolverSetLowerBound": (None, [_h, ctypes.c_uint, dbl]),
    "SetupProblem": (i32, [_h]),
    "SolveNextStep": (i32, [_h]),
    "GetLastResult": (i32, [_h]),
    "SolverGetSolution": (ctypes.c_uint, [_h, ctypes.c_uint, _P(dbl)]),
    "GetIteration": (i32, [_h]),
    "GetSubproblemCount": (i32, [_h]),
    "GetTotalTime": (dbl, [_h]),
    "SolverGetFailureReason": (ctypes.c_uint, [_h, ctypes.c_uint, ctypes.c_char_p]),
    "ZSolverSensitivityReport": (i32, [_h, u32, _P(dbl), u32, _P(dbl), _P(u32), _P(u32)]),
    "ZSolverLimitsReport": (i32, [_h, u32, _P(dbl), _P(u32)]),
    "ZSolverVersion": (ctypes.c_char_p, [_P(i32), _P(i32), _P(i32)]),
    "HasIncumbent": (i32, [_h]),
    "GetIncumbentValue": (dbl, [_h]),
    "SolverGetIncumbent": (ctypes.c_uint, [_h, ctypes.c_uint, _P(dbl)]),
    "GetBestBound": (dbl, [_h]),
    "GetRelativeGap": (dbl, [_h]),
    "GetOpenNodeCount": (i32, [_h]),
}
# The two functions that use the C calling convention on 32-bit Windows.
_CDECL = {
    "SetObjectiveConstaint": (None, [_h, dbl]),
    "GetOptimalValue": (dbl, [_h]),
}
# Functions of newer libraries: None on the Library when not exported.
_OPTIONAL = {
    "SolverSetEngine": (i32, [_h, i32]),
    "SolverGetEngine": (i32, [_h]),
    "ZSolverSetColumnBounds": (i32, [_h, u32, dbl, dbl]),
    "ZSolverSetRowBounds": (i32, [_h, u32, dbl, dbl]),
    "ZSolverResultText": (ctypes.c_char_p, [i32]),
    "ZSolverModelSensitivity": (i32, [_h, u32, _P(dbl), u32, _P(dbl), _P(u32), _P(u32)]),
    "ZSolverLoadDenseModel": (i32, [_h, u32, u32, i32, dbl] + [_P(dbl)] * 6 + [_P(i32)]),
    "ZSolverLoadSparseModel": (i32, [_h, u32, u32, u32, i32, i32, dbl] + [_P(dbl)] * 5
                               + [_P(i32), _P(i32), _P(dbl), _P(i32)]),
}


class Library:
    """The loaded library: one attribute per C function, with restype and
    argtypes declared (a handle is a c_void_p, never a C int), and `path`,
    the file it was loaded from."""

    def __init__(self, path):
        # On 32-bit Windows all functions but two are __stdcall.
        stdcall = sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4
        cdecl = ctypes.CDLL(path)
        main = ctypes.WinDLL(path) if stdcall else cdecl
        for table, dll, required in ((_REQUIRED, main, True), (_CDECL, cdecl, True),
                                     (_OPTIONAL, main, False)):
            for name, (restype, argtypes) in table.items():
                try:
                    fn = getattr(dll, name)
                except AttributeError:
                    if required:
                        raise OSError("%s does not export %s: not a zsolver library, "
                                      "or one too old" % (path, name))
                    fn = None
                else:
                    fn.restype, fn.argtypes = restype, argtypes
                setattr(self, name, fn)
        self.version = self.ZSolverVersion(None, None, None).decode("ascii")
        self.path = _loaded_file(path)


def _loaded_file(path):
    """The file the loader took for `path`: a name it searched for becomes
    the path of the mapped file where the system says (Linux's
    /proc/self/maps), else stays as it was."""
    if os.path.isabs(path):
        return path
    try:
        with open("/proc/self/maps") as maps:
            for line in maps:
                fields = line.split(None, 5)
                if len(fields) == 6 and os.path.basename(fields[5].strip()).startswith(
                        path.split(".so")[0]):
                    return fields[5].strip()
    except OSError:
        pass
    return path


def _pkg_config_libdir():
    try:
        out = subprocess.run(["pkg-config", "--variable=libdir", "zsolver"],
                             capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.SubprocessError):
        return None
    libdir = out.stdout.strip()
    return libdir if out.returncode == 0 and libdir else None


def _candidates():
    """(where, path) pairs in the order of the module's comment."""
    for name in _BESIDE:
        yield "beside the package", os.path.join(_HERE, name)
    libdir = _pkg_config_libdir()
    if libdir:
        for name in _BESIDE:
            yield "pkg-config", os.path.join(libdir, name)
    found = ctypes.util.find_library("zsolver")
    if found:
        yield "the system's search path", found
    yield "the system's search path", _BESIDE[0]


_loaded = None


def load():
    """The Library, loaded on the first call. Raises OSError naming every
    place that was tried when none holds a library that loads."""
    global _loaded
    if _loaded is not None:
        return _loaded
    env = os.environ.get("ZSOLVER_LIBRARY")
    if env:
        try:
            _loaded = Library(env)
        except OSError as e:
            raise OSError("ZSOLVER_LIBRARY=%s cannot be loaded: %s" % (env, e)) from None
        return _loaded
    tried = []
    for where, path in _candidates():
        if os.path.isabs(path) and not os.path.exists(path):
            continue
        try:
            _loaded = Library(path)
            return _loaded
        except OSError as e:
            tried.append("%s (%s): %s" % (path, where, e))
    raise OSError("no zsolver library found: set ZSOLVER_LIBRARY to its path, "
                  "copy it beside the package, or install it where pkg-config or "
                  "the loader finds it. Tried: " + ("; ".join(tried) or "nothing"))
