/* The Windows half of the Calc extension, called as the engine's ctypes
 * binding calls it on Windows x64: zsolver.dll loaded by full path from the
 * extension's lib\windows_x86_64 folder (with the flags Python's ctypes
 * uses), the flat functions and the report functions resolved by name, and
 * the product mix solved one pass per step with both reports read back.
 *
 * Usage: zsolver_oxt_host <folder holding zsolver.dll>  (exit status 0: ok) */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* Resolves the solver's functions from the library into typed pointers, sends one small model
   through them and compares the solution and both reports with known values. A missing name ends
   main before the first solver call, because its pointer would be null. From then on a mismatch is
   only counted, so one run can list several, and the count decides the exit status. The handle
   carries the model through the setters, SetupProblem, the steps and the reports until it is
   released, and the library has to stay loaded until the last call through a pointer. */
typedef void* (*CreateFn)(void);
typedef void (*HandleFn)(void*);
typedef void* (*BlockFn)(void*);
typedef void (*MatrixAFn)(void*, unsigned, unsigned, const double*);
typedef void (*DoublesFn)(void*, unsigned, const double*);
typedef void (*RelationsFn)(void*, unsigned, const int32_t*);
typedef int32_t (*ResultFn)(void*);
typedef unsigned (*SolutionFn)(void*, unsigned, double*);
typedef double (*ValueFn)(void*);
typedef int32_t (*SensitivityFn)(void*, uint32_t, double*, uint32_t, double*,
                                 uint32_t*, uint32_t*);
typedef int32_t (*LimitsFn)(void*, uint32_t, double*, uint32_t*);

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    printf("FAIL: %s\n", what);
    ++failures;
  }
}

/* The tolerance is absolute, and a NaN on either side makes the comparison false, so it counts as
   a failure. */
static int closeTo(double a, double b) { return fabs(a - b) <= 1e-9; }

/* Returns null after counting the failure instead of stopping, so main can list every missing name
   before it gives up. */
static FARPROC need(HMODULE m, const char* name) {
  FARPROC p = GetProcAddress(m, name);
  if (p == NULL) {
    printf("FAIL: %s is not exported\n", name);
    ++failures;
  }
  return p;
}

/* The variable gets the same name as the export, so later calls read like direct ones. The cast
   through void (*)(void) avoids compiler warnings about incompatible function types. */
#define RESOLVE(module, type, name) \
  type name = (type)(void (*)(void))need(module, #name)

/* LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR adds the library's own folder to the search for its
   dependencies and requires a fully qualified path, so folder must not be relative. */
static HMODULE load(const char* folder, const char* file) {
  char path[MAX_PATH];
  HMODULE m;
  snprintf(path, sizeof path, "%s\\%s", folder, file);
  m = LoadLibraryExA(
      path, NULL,
      LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
  if (m == NULL) {
    printf("FAIL: LoadLibraryEx(\"%s\") failed, error %lu\n", path,
           (unsigned long)GetLastError());
  }
  return m;
}

int main(int argc, char** argv) {
  /* Maximize 5x + 4y subject to 6x + 4y <= 24 and x + 2y <= 6, with the matrix row by row. Both
     rows bind at (3, 1.5): 18 + 6 = 24 and 3 + 3 = 6, which gives 15 + 6 = 21. */
  const double a[] = {6, 4, 1, 2};
  const double b[] = {24, 6};
  const double c[] = {5, 4};
  const int32_t rel[] = {1, 1};
  double x[2] = {0, 0};
  double vars[6], rows[6], limits[8];
  uint32_t nv = 0, nr = 0, nl = 0;
  unsigned char* block;
  void* h;
  int32_t r;
  HMODULE core;
  if (argc < 2) {
    printf("usage: zsolver_oxt_host <folder>\n");
    return 2;
  }
  core = load(argv[1], "zsolver.dll");
  if (core == NULL) return 1;
  {
    RESOLVE(core, CreateFn, CreateInstance);
    RESOLVE(core, HandleFn, ReleaseInstance);
    RESOLVE(core, BlockFn, GetPublicSetting);
    RESOLVE(core, MatrixAFn, SolverSetMatrixA);
    RESOLVE(core, DoublesFn, SolverSetMatrixB);
    RESOLVE(core, DoublesFn, SolverSetMatrixC);
    RESOLVE(core, RelationsFn, SolverSetRelations);
    RESOLVE(core, ResultFn, SetupProblem);
    RESOLVE(core, ResultFn, SolveNextStep);
    RESOLVE(core, SolutionFn, SolverGetSolution);
    RESOLVE(core, ValueFn, GetOptimalValue);
    RESOLVE(core, SensitivityFn, ZSolverSensitivityReport);
    RESOLVE(core, LimitsFn, ZSolverLimitsReport);
    if (failures != 0) return 1;

    h = CreateInstance();
    SolverSetMatrixA(h, 2, 2, a);
    SolverSetMatrixB(h, 2, b);
    SolverSetMatrixC(h, 2, c);
    SolverSetRelations(h, 2, rel);
    block = (unsigned char*)GetPublicSetting(h);
    block[50] = 1; /* stepEachPass, as the engine sets it */
    r = SetupProblem(h);
    while (r == 0) r = SolveNextStep(h);
    check(r == 1, "the product mix is optimal");
    check(SolverGetSolution(h, 2, x) == 2 && closeTo(x[0], 3) &&
              closeTo(x[1], 1.5),
          "x = (3, 1.5)");
    check(closeTo(GetOptimalValue(h), 21), "objective 21");

    /* With no buffers the call only delivers the counts. The second call passes room for two
       entries of three doubles each, which fills vars and rows exactly. */
    check(ZSolverSensitivityReport(h, 0, NULL, 0, NULL, &nv, &nr) == 0 &&
              nv == 2 && nr == 2,
          "sensitivity sizes: 2 variables, 2 rows");
    check(ZSolverSensitivityReport(h, 2, vars, 2, rows, &nv, &nr) == 0,
          "sensitivity report read");
    /* Each row takes three doubles, so the second price is at index 3. The prices account for the
       whole objective: 24 * 0.75 + 6 * 0.5 = 21. */
    check(closeTo(rows[0], 0.75) && closeTo(rows[3], 0.5),
          "shadow prices 0.75 and 0.5");
    check(closeTo(vars[1], 1) && closeTo(vars[2], 3),
          "x's cost may rise by 1 and fall by 3");
    check(ZSolverLimitsReport(h, 2, limits, &nl) == 0 && nl == 2,
          "limits report read");
    /* Each variable takes four doubles, so index 6 belongs to y. With x kept at 3, lowering y to 0
       leaves 5 * 3 = 15. */
    check(closeTo(limits[1], 3) && closeTo(limits[3], 21) &&
              closeTo(limits[6], 15),
          "limits: x up to 3 (objective 21), y down to 0 (objective 15)");
    ReleaseInstance(h);
    check(ZSolverLimitsReport(NULL, 0, NULL, &nl) == 2,
          "a null handle answers 2");
  }
  FreeLibrary(core);
  if (failures != 0) {
    printf("%d failure(s)\n", failures);
    return 1;
  }
  printf("all checks passed\n");
  return 0;
}
