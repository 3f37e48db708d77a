/* A host in plain C that uses zsolver.dll the way a spreadsheet does: it
 * loads the library at run time, resolves the flat functions (the 25, the
 * reports, the version, the search readers and the failure reason) by their
 * undecorated names and calls each through a pointer of its documented
 * calling convention. Around every call it reads the stack pointer; a callee
 * that pops more or fewer argument bytes than the pointer's convention
 * expects moves it, which is how a convention mismatch shows.
 *
 * Usage: zsolver_win32_host [path of zsolver.dll]   (exit status 0: all ok) */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "zsolver/zsolver.h"

/* The documented conventions, written out independently of the header. */
typedef ZSolverHandle(__stdcall* CreateInstanceFn)(void);
typedef void(__stdcall* ReleaseInstanceFn)(ZSolverHandle);
typedef void*(__stdcall* GetBlockFn)(ZSolverHandle);
typedef void(__stdcall* SetBlockFn)(ZSolverHandle, const void*);
typedef void(__stdcall* HandleOnlyFn)(ZSolverHandle);
typedef void(__stdcall* SetMatrixAFn)(ZSolverHandle, unsigned, unsigned,
                                      const double*);
typedef void(__stdcall* SetDoublesFn)(ZSolverHandle, unsigned, const double*);
typedef void(__stdcall* SetRelationsFn)(ZSolverHandle, unsigned,
                                        const int32_t*);
typedef void(__stdcall* SetIndicesFn)(ZSolverHandle, unsigned, const unsigned*);
typedef void(__stdcall* SetBoundFn)(ZSolverHandle, unsigned, double);
typedef void(__cdecl* SetConstantFn)(ZSolverHandle, double);
typedef int32_t(__stdcall* ResultFn)(ZSolverHandle);
typedef unsigned(__stdcall* GetSolutionFn)(ZSolverHandle, unsigned, double*);
typedef double(__cdecl* GetOptimalValueFn)(ZSolverHandle);
typedef int32_t(__stdcall* CounterFn)(ZSolverHandle);
typedef double(__stdcall* GetTotalTimeFn)(ZSolverHandle);
typedef int32_t(__stdcall* SensitivityReportFn)(ZSolverHandle, uint32_t,
                                                double*, uint32_t, double*,
                                                uint32_t*, uint32_t*);
typedef int32_t(__stdcall* LimitsReportFn)(ZSolverHandle, uint32_t, double*,
                                           uint32_t*);
typedef const char*(__stdcall* VersionFn)(int32_t*, int32_t*, int32_t*);
typedef double(__stdcall* SearchValueFn)(ZSolverHandle);
typedef unsigned(__stdcall* GetFailureReasonFn)(ZSolverHandle, unsigned, char*);
typedef int32_t(__stdcall* SetExactFn)(ZSolverHandle, int32_t);

/* The header's declarations must have the same types, conventions included
 * (GCC treats a differing convention attribute as an incompatible type). */
#define SAME_TYPE(fn, type)                                           \
  _Static_assert(__builtin_types_compatible_p(__typeof__(&fn), type), \
                 #fn " is declared with another type")
SAME_TYPE(CreateInstance, CreateInstanceFn);
SAME_TYPE(ReleaseInstance, ReleaseInstanceFn);
SAME_TYPE(GetPublicSetting, GetBlockFn);
SAME_TYPE(GetNonlinearSetting, GetBlockFn);
SAME_TYPE(SetPublicSetting, SetBlockFn);
SAME_TYPE(SetNonlinearSetting, SetBlockFn);
SAME_TYPE(SolverReset, HandleOnlyFn);
SAME_TYPE(SolverSetMatrixA, SetMatrixAFn);
SAME_TYPE(SolverSetMatrixB, SetDoublesFn);
SAME_TYPE(SolverSetMatrixC, SetDoublesFn);
SAME_TYPE(SolverSetRelations, SetRelationsFn);
SAME_TYPE(SolverSetIntVariables, SetIndicesFn);
SAME_TYPE(SolverSetBinVariables, SetIndicesFn);
SAME_TYPE(SolverSetUpperBound, SetBoundFn);
SAME_TYPE(SolverSetLowerBound, SetBoundFn);
SAME_TYPE(SetObjectiveConstaint, SetConstantFn);
SAME_TYPE(SetupProblem, ResultFn);
SAME_TYPE(SolveNextStep, ResultFn);
SAME_TYPE(SolverGetSolution, GetSolutionFn);
SAME_TYPE(GetLastResult, ResultFn);
SAME_TYPE(GetOptimalValue, GetOptimalValueFn);
SAME_TYPE(GetIteration, CounterFn);
SAME_TYPE(GetSubproblemCount, CounterFn);
SAME_TYPE(GetSubIteration, CounterFn);
SAME_TYPE(GetTotalTime, GetTotalTimeFn);
SAME_TYPE(ZSolverSensitivityReport, SensitivityReportFn);
SAME_TYPE(ZSolverLimitsReport, LimitsReportFn);
SAME_TYPE(ZSolverVersion, VersionFn);
SAME_TYPE(HasIncumbent, CounterFn);
SAME_TYPE(GetIncumbentValue, SearchValueFn);
SAME_TYPE(SolverGetIncumbent, GetSolutionFn);
SAME_TYPE(GetBestBound, SearchValueFn);
SAME_TYPE(GetRelativeGap, SearchValueFn);
SAME_TYPE(GetOpenNodeCount, CounterFn);
SAME_TYPE(SolverGetFailureReason, GetFailureReasonFn);
SAME_TYPE(SolverSetExact, SetExactFn);
SAME_TYPE(SolverGetExactObjective, GetFailureReasonFn);

static struct {
  CreateInstanceFn CreateInstance;
  ReleaseInstanceFn ReleaseInstance;
  GetBlockFn GetPublicSetting;
  GetBlockFn GetNonlinearSetting;
  SetBlockFn SetPublicSetting;
  SetBlockFn SetNonlinearSetting;
  HandleOnlyFn SolverReset;
  SetMatrixAFn SolverSetMatrixA;
  SetDoublesFn SolverSetMatrixB;
  SetDoublesFn SolverSetMatrixC;
  SetRelationsFn SolverSetRelations;
  SetIndicesFn SolverSetIntVariables;
  SetIndicesFn SolverSetBinVariables;
  SetBoundFn SolverSetUpperBound;
  SetBoundFn SolverSetLowerBound;
  SetConstantFn SetObjectiveConstaint;
  ResultFn SetupProblem;
  ResultFn SolveNextStep;
  GetSolutionFn SolverGetSolution;
  ResultFn GetLastResult;
  GetOptimalValueFn GetOptimalValue;
  CounterFn GetIteration;
  CounterFn GetSubproblemCount;
  CounterFn GetSubIteration;
  GetTotalTimeFn GetTotalTime;
  SensitivityReportFn ZSolverSensitivityReport;
  LimitsReportFn ZSolverLimitsReport;
  VersionFn ZSolverVersion;
  CounterFn HasIncumbent;
  SearchValueFn GetIncumbentValue;
  GetSolutionFn SolverGetIncumbent;
  SearchValueFn GetBestBound;
  SearchValueFn GetRelativeGap;
  CounterFn GetOpenNodeCount;
  GetFailureReasonFn SolverGetFailureReason;
  SetExactFn SolverSetExact;
  GetFailureReasonFn SolverGetExactObjective;
} api;

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    printf("FAIL: %s\n", what);
    ++failures;
  }
}

static int closeTo(double a, double b) { return fabs(a - b) <= 1e-9; }

/* The file is compiled without optimisation (see tests.cmake), so the
 * compiler neither defers argument pops past the second read nor addresses
 * locals through a stack pointer that a faulty callee left displaced. On
 * x64 there is one convention (the caller owns the argument area), so the
 * stack pointer must come back unchanged from every call as well. */
#if defined(_WIN64)
#define READ_ESP(v) __asm__ __volatile__("movq %%rsp, %0" : "=r"(v))
#else
#define READ_ESP(v) __asm__ __volatile__("movl %%esp, %0" : "=r"(v))
#endif

/* Runs `call`, which makes exactly one call through an api pointer, and
 * checks that the stack pointer is the same afterwards. */
#define CALL(name, call)                                              \
  do {                                                                \
    uintptr_t before_, after_;                                        \
    READ_ESP(before_);                                                \
    call;                                                             \
    READ_ESP(after_);                                                 \
    if (before_ != after_) {                                          \
      printf("FAIL: %s moved the stack pointer by %ld bytes\n", name, \
             (long)(after_ - before_));                               \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

#if !defined(_WIN64)
/* The probe itself: a stdcall function called as cdecl has its argument
 * popped twice (+4), a cdecl function called as stdcall not at all (-4).
 * Each runs in a function of its own, whose frame pointer restores the
 * stack on return. */
static __attribute__((noinline)) long misCallStdcallAsCdecl(void) {
  uintptr_t before, after;
  int32_t(__cdecl * wrong)(ZSolverHandle) =
      (int32_t(__cdecl*)(ZSolverHandle))(void (*)(void))api.GetLastResult;
  READ_ESP(before);
  wrong(NULL);
  READ_ESP(after);
  return (long)(after - before);
}

static __attribute__((noinline)) long misCallCdeclAsStdcall(void) {
  uintptr_t before, after;
  double(__stdcall * wrong)(ZSolverHandle) =
      (double(__stdcall*)(ZSolverHandle))(void (*)(void))api.GetOptimalValue;
  READ_ESP(before);
  wrong(NULL);
  READ_ESP(after);
  return (long)(after - before);
}
#endif

static int resolveAll(HMODULE dll) {
  int missing = 0;
#define RESOLVE(fn)                                                \
  do {                                                             \
    FARPROC p_ = GetProcAddress(dll, #fn);                         \
    if (p_ == NULL) {                                              \
      printf("FAIL: GetProcAddress(\"%s\") found nothing\n", #fn); \
      ++missing;                                                   \
    }                                                              \
    api.fn = (__typeof__(api.fn))(void (*)(void))p_;               \
  } while (0)
  RESOLVE(CreateInstance);
  RESOLVE(ReleaseInstance);
  RESOLVE(GetPublicSetting);
  RESOLVE(GetNonlinearSetting);
  RESOLVE(SetPublicSetting);
  RESOLVE(SetNonlinearSetting);
  RESOLVE(SolverReset);
  RESOLVE(SolverSetMatrixA);
  RESOLVE(SolverSetMatrixB);
  RESOLVE(SolverSetMatrixC);
  RESOLVE(SolverSetRelations);
  RESOLVE(SolverSetIntVariables);
  RESOLVE(SolverSetBinVariables);
  RESOLVE(SolverSetUpperBound);
  RESOLVE(SolverSetLowerBound);
  RESOLVE(SetObjectiveConstaint);
  RESOLVE(SetupProblem);
  RESOLVE(SolveNextStep);
  RESOLVE(SolverGetSolution);
  RESOLVE(GetLastResult);
  RESOLVE(GetOptimalValue);
  RESOLVE(GetIteration);
  RESOLVE(GetSubproblemCount);
  RESOLVE(GetSubIteration);
  RESOLVE(GetTotalTime);
  RESOLVE(ZSolverSensitivityReport);
  RESOLVE(ZSolverLimitsReport);
  RESOLVE(ZSolverVersion);
  RESOLVE(HasIncumbent);
  RESOLVE(GetIncumbentValue);
  RESOLVE(SolverGetIncumbent);
  RESOLVE(GetBestBound);
  RESOLVE(GetRelativeGap);
  RESOLVE(GetOpenNodeCount);
  RESOLVE(SolverGetFailureReason);
  RESOLVE(SolverSetExact);
  RESOLVE(SolverGetExactObjective);
#undef RESOLVE
  failures += missing;
  /* Only the plain names exist: no decorated duplicates (32-bit names;
   * on x64 nothing is ever decorated, so none may exist there either). */
  check(GetProcAddress(dll, "SetupProblem@4") == NULL &&
            GetProcAddress(dll, "_SetupProblem@4") == NULL &&
            GetProcAddress(dll, "SolverSetMatrixA@16") == NULL,
        "decorated names are exported too");
  return missing == 0;
}

/* Every function with a null handle gives its fixed answer. */
static void nullHandleAnswers(void) {
  void* p = (void*)1;
  int32_t r = -1;
  unsigned n = 1;
  double d = -1.0;
  double values[2] = {1.0, 2.0};
  unsigned indices[1] = {0};
  int32_t relations[1] = {1};
  CALL("ReleaseInstance", api.ReleaseInstance(NULL));
  CALL("GetPublicSetting", p = api.GetPublicSetting(NULL));
  check(p == NULL, "GetPublicSetting(null) is null");
  p = (void*)1;
  CALL("GetNonlinearSetting", p = api.GetNonlinearSetting(NULL));
  check(p == NULL, "GetNonlinearSetting(null) is null, not 64");
  CALL("SetPublicSetting", api.SetPublicSetting(NULL, values));
  CALL("SetNonlinearSetting", api.SetNonlinearSetting(NULL, values));
  CALL("SolverReset", api.SolverReset(NULL));
  CALL("SolverSetMatrixA", api.SolverSetMatrixA(NULL, 1, 2, values));
  CALL("SolverSetMatrixB", api.SolverSetMatrixB(NULL, 2, values));
  CALL("SolverSetMatrixC", api.SolverSetMatrixC(NULL, 2, values));
  CALL("SolverSetRelations", api.SolverSetRelations(NULL, 1, relations));
  CALL("SolverSetIntVariables", api.SolverSetIntVariables(NULL, 1, indices));
  CALL("SolverSetBinVariables", api.SolverSetBinVariables(NULL, 1, indices));
  CALL("SolverSetUpperBound", api.SolverSetUpperBound(NULL, 0, 1.0));
  CALL("SolverSetLowerBound", api.SolverSetLowerBound(NULL, 0, 1.0));
  CALL("SetObjectiveConstaint", api.SetObjectiveConstaint(NULL, 1.0));
  CALL("SetupProblem", r = api.SetupProblem(NULL));
  check(r == ZSOLVER_FAILED, "SetupProblem(null) is 9");
  CALL("SolveNextStep", r = api.SolveNextStep(NULL));
  check(r == ZSOLVER_FAILED, "SolveNextStep(null) is 9");
  CALL("GetLastResult", r = api.GetLastResult(NULL));
  check(r == ZSOLVER_FAILED, "GetLastResult(null) is 9");
  CALL("SolverGetSolution", n = api.SolverGetSolution(NULL, 2, values));
  check(n == 0, "SolverGetSolution(null) is 0");
  CALL("GetOptimalValue", d = api.GetOptimalValue(NULL));
  check(d == 0.0, "GetOptimalValue(null) is 0.0");
  r = -1;
  CALL("GetIteration", r = api.GetIteration(NULL));
  check(r == 0, "GetIteration(null) is 0");
  r = -1;
  CALL("GetSubproblemCount", r = api.GetSubproblemCount(NULL));
  check(r == 0, "GetSubproblemCount(null) is 0");
  r = -1;
  CALL("GetSubIteration", r = api.GetSubIteration(NULL));
  check(r == 0, "GetSubIteration(null) is 0");
  d = -1.0;
  CALL("GetTotalTime", d = api.GetTotalTime(NULL));
  check(d == 0.0, "GetTotalTime(null) is 0.0");
  r = -1;
  CALL("HasIncumbent", r = api.HasIncumbent(NULL));
  check(r == 0, "HasIncumbent(null) is 0");
  d = -1.0;
  CALL("GetIncumbentValue", d = api.GetIncumbentValue(NULL));
  check(d == 0.0, "GetIncumbentValue(null) is 0.0");
  n = 1;
  CALL("SolverGetIncumbent", n = api.SolverGetIncumbent(NULL, 2, values));
  check(n == 0, "SolverGetIncumbent(null) is 0");
  d = -1.0;
  CALL("GetBestBound", d = api.GetBestBound(NULL));
  check(d == 0.0, "GetBestBound(null) is 0.0");
  CALL("GetRelativeGap", d = api.GetRelativeGap(NULL));
  check(isinf(d) && d > 0, "GetRelativeGap(null) is +infinity");
  r = -1;
  CALL("GetOpenNodeCount", r = api.GetOpenNodeCount(NULL));
  check(r == 0, "GetOpenNodeCount(null) is 0");
  {
    char text[4] = "abc";
    CALL("SolverGetFailureReason",
         n = api.SolverGetFailureReason(NULL, 4, text));
    check(n == 0 && strcmp(text, "abc") == 0,
          "SolverGetFailureReason(null) is 0, nothing copied");
    CALL("SolverGetExactObjective",
         n = api.SolverGetExactObjective(NULL, 4, text));
    check(n == 0 && strcmp(text, "abc") == 0,
          "SolverGetExactObjective(null) is 0, nothing copied");
  }
  r = -1;
  CALL("SolverSetExact", r = api.SolverSetExact(NULL, 1));
  check(r == 0, "SolverSetExact(null) is 0");
}

/* The blocks are reached by address: the handle and the handle plus 64. */
/* CreateInstance through its pointer; a failed check and NULL when it gives
 * no instance. */
static ZSolverHandle newInstance(void) {
  ZSolverHandle h = NULL;
  CALL("CreateInstance", h = api.CreateInstance());
  check(h != NULL, "CreateInstance gives an instance");
  return h;
}

/* Stores A (rows x cols), rows right-hand sides and relations, and cols
 * costs, one probed call each. */
static void storeRows(ZSolverHandle h, unsigned rows, unsigned cols,
                      const double* a, const double* b, const double* c,
                      const int32_t* rel) {
  CALL("SolverSetMatrixA", api.SolverSetMatrixA(h, rows, cols, a));
  CALL("SolverSetMatrixB", api.SolverSetMatrixB(h, rows, b));
  CALL("SolverSetMatrixC", api.SolverSetMatrixC(h, cols, c));
  CALL("SolverSetRelations", api.SolverSetRelations(h, rows, rel));
}

static void settingsBlocks(void) {
  ZSolverHandle h = NULL;
  unsigned char* pub = NULL;
  unsigned char* nl = NULL;
  unsigned char copy[64];
  int32_t i32;
  double f64;
  h = newInstance();
  if (h == NULL) return;
  CALL("GetPublicSetting", pub = (unsigned char*)api.GetPublicSetting(h));
  CALL("GetNonlinearSetting", nl = (unsigned char*)api.GetNonlinearSetting(h));
  check(pub == (unsigned char*)h, "the public block is at the handle");
  check(nl == (unsigned char*)h + 64, "the nonlinear block is at handle + 64");

  /* A few defaults at their byte offsets, as a host reads them. */
  memcpy(&i32, pub + 0, 4);
  check(i32 == ZSOLVER_MAXIMIZE, "objectiveSense (offset 0) defaults to 1");
  memcpy(&i32, pub + 16, 4);
  check(i32 == 2, "method (offset 16) defaults to 2");
  memcpy(&i32, pub + 24, 4);
  check(i32 == 100, "maxIterations (offset 24) defaults to 100");
  memcpy(&i32, pub + 32, 4);
  check(i32 == 8000, "maxSubproblems (offset 32) defaults to 8000");
  check(pub[49] == 1 && pub[51] == 1, "bytes 49 and 51 default to 1");
  memcpy(&f64, pub + 56, 8);
  check(f64 == 0.01, "integerTolerance (offset 56) defaults to 0.01");
  memcpy(&i32, nl + 56, 4);
  check(i32 == 30, "nonlinear option56 defaults to 30");
  memcpy(&f64, nl + 64, 8);
  check(f64 == 0.075, "nonlinear option64 defaults to 0.075");

  /* SetPublicSetting copies all 64 bytes, padding included; SolverReset
   * writes the defaults back and leaves padding as it is. */
  memcpy(copy, pub, 64);
  i32 = 500;
  memcpy(copy + 24, &i32, 4);
  copy[4] = 0xAB;
  CALL("SetPublicSetting", api.SetPublicSetting(h, copy));
  check(memcmp(pub, copy, 64) == 0, "SetPublicSetting copies 64 bytes");
  CALL("SetPublicSetting", api.SetPublicSetting(h, NULL));
  check(memcmp(pub, copy, 64) == 0,
        "SetPublicSetting(h, null) changes nothing");
  CALL("SolverReset", api.SolverReset(h));
  memcpy(&i32, pub + 24, 4);
  check(i32 == 100 && pub[4] == 0xAB,
        "SolverReset restores maxIterations and keeps padding");
  {
    unsigned char block[72];
    memcpy(block, nl, 72);
    block[71] = 0x5A;
    CALL("SetNonlinearSetting", api.SetNonlinearSetting(h, block));
    check(memcmp(nl, block, 72) == 0, "SetNonlinearSetting copies 72 bytes");
  }
  CALL("ReleaseInstance", api.ReleaseInstance(h));
}

/* Steps to a final result, continuing after limits; -1 if it never ends. */
static int32_t solveToEnd(ZSolverHandle h) {
  int32_t r = ZSOLVER_FAILED;
  int steps;
  for (steps = 0; steps < 10000; ++steps) {
    CALL("SolveNextStep", r = api.SolveNextStep(h));
    if (r != ZSOLVER_IN_PROGRESS && r != ZSOLVER_ITERATION_LIMIT &&
        r != ZSOLVER_TIME_LIMIT && r != ZSOLVER_SUBPROBLEM_LIMIT)
      return r;
  }
  return -1;
}

/* max 5x + 4y + 0.5 subject to 6x + 4y <= 24, x + 2y <= 6: x = 3, y = 1.5,
 * value 21.5. */
static void smallLp(void) {
  const double a[] = {6, 4, 1, 2};
  const double b[] = {24, 6};
  const double c[] = {5, 4};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL, ZSOLVER_LESS_EQUAL};
  double x[2] = {-1, -1};
  ZSolverHandle h = NULL;
  int32_t r = -1;
  unsigned n = 0;
  double value = 0.0;
  int32_t iterations = 0;
  double seconds = -1.0;
  h = newInstance();
  if (h == NULL) return;
  storeRows(h, 2, 2, a, b, c, rel);
  CALL("SetObjectiveConstaint", api.SetObjectiveConstaint(h, 0.5));
  CALL("SetupProblem", r = api.SetupProblem(h));
  check(r == ZSOLVER_IN_PROGRESS, "LP: SetupProblem accepts the model");
  r = solveToEnd(h);
  check(r == ZSOLVER_OPTIMAL, "LP: result 1 (optimal)");
  CALL("GetLastResult", r = api.GetLastResult(h));
  check(r == ZSOLVER_OPTIMAL, "LP: GetLastResult keeps 1");
  CALL("SolverGetSolution", n = api.SolverGetSolution(h, 0, NULL));
  check(n == 2, "LP: SolverGetSolution(h, 0, null) counts 2 values");
  CALL("SolverGetSolution", n = api.SolverGetSolution(h, 2, x));
  check(n == 2 && closeTo(x[0], 3.0) && closeTo(x[1], 1.5), "LP: x = (3, 1.5)");
  CALL("GetOptimalValue", value = api.GetOptimalValue(h));
  check(closeTo(value, 21.5), "LP: optimal value 21.5 (constant included)");
  CALL("GetIteration", iterations = api.GetIteration(h));
  check(iterations > 0, "LP: some iterations counted");
  CALL("GetTotalTime", seconds = api.GetTotalTime(h));
  check(seconds >= 0.0, "LP: elapsed time not negative");
  {
    uint32_t nv = 0, nr = 0, nl = 0;
    double vars[6], rows[6], limits[8];
    int32_t major = -1;
    const char* version = NULL;
    CALL("ZSolverSensitivityReport",
         r = api.ZSolverSensitivityReport(h, 2, vars, 2, rows, &nv, &nr));
    check(r == ZSOLVER_REPORT_OK && nv == 2 && nr == 2 &&
              closeTo(rows[0], 0.75) && closeTo(rows[3], 0.5),
          "LP: sensitivity report, shadow prices 0.75 and 0.5");
    CALL("ZSolverLimitsReport", r = api.ZSolverLimitsReport(h, 2, limits, &nl));
    check(r == ZSOLVER_REPORT_OK && nl == 2 && closeTo(limits[1], 3.0) &&
              closeTo(limits[3], 21.5),
          "LP: limits report, x up to 3 at 21.5");
    CALL("ZSolverVersion", version = api.ZSolverVersion(&major, NULL, NULL));
    check(version != NULL && strcmp(version, ZSOLVER_VERSION_STRING) == 0 &&
              major == ZSOLVER_VERSION_MAJOR,
          "ZSolverVersion matches the header");
  }
  CALL("ReleaseInstance", api.ReleaseInstance(h));
}

/* A store that no longer agrees with itself after SetupProblem (one more
 * right-hand side than rows) fails the solve start with 9, and the reason
 * comes back through the host's buffer, cut to its size. */
static void failureReason(void) {
  const double a[] = {1, 1};
  const double b[] = {4, 5};
  const double c[] = {1, 1};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL};
  const char* expected = "the problem store changed after SetupProblem";
  char text[200];
  char cut[8];
  ZSolverHandle h = newInstance();
  int32_t r = -1;
  unsigned n = 0;
  if (h == NULL) return;
  storeRows(h, 1, 2, a, b, c, rel);
  CALL("SetupProblem", r = api.SetupProblem(h));
  CALL("SolverSetMatrixB", api.SolverSetMatrixB(h, 2, b));
  CALL("SolveNextStep", r = api.SolveNextStep(h));
  check(r == ZSOLVER_FAILED, "changed store: result 9");
  CALL("SolverGetFailureReason", n = api.SolverGetFailureReason(h, 200, text));
  check(n == strlen(text) && strncmp(text, expected, strlen(expected)) == 0,
        "changed store: the reason names the store");
  CALL("SolverGetFailureReason", n = api.SolverGetFailureReason(h, 8, cut));
  check(n == strlen(text) && strlen(cut) == 7 && strncmp(cut, text, 7) == 0,
        "changed store: the reason is cut to the buffer");
  CALL("ReleaseInstance", api.ReleaseInstance(h));
}

/* max 5x + 4y + 3z subject to 6x + 4y + 4z <= 24, x + 2y <= 6, x and y
 * integer, z binary. With z = 1 the best is x = y = 2 (21); with z = 0 it
 * is x = 4, y = 0 (20). The relative gap is set to 0 through the block so
 * that the search proves the optimum. */
static void smallMip(void) {
  const double a[] = {6, 4, 4, 1, 2, 0};
  const double b[] = {24, 6};
  const double c[] = {5, 4, 3};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL, ZSOLVER_LESS_EQUAL};
  const unsigned ints[] = {0, 1};
  const unsigned bins[] = {2};
  const double noGap = 0.0;
  double x[3] = {-1, -1, -1};
  ZSolverHandle h = NULL;
  unsigned char* pub = NULL;
  int32_t r = -1;
  unsigned n = 0;
  double value = 0.0;
  int32_t subproblems = 0;
  int32_t subIteration = -1;
  h = newInstance();
  if (h == NULL) return;
  CALL("GetPublicSetting", pub = (unsigned char*)api.GetPublicSetting(h));
  memcpy(pub + 56, &noGap, 8);
  storeRows(h, 2, 3, a, b, c, rel);
  CALL("SolverSetIntVariables", api.SolverSetIntVariables(h, 2, ints));
  CALL("SolverSetBinVariables", api.SolverSetBinVariables(h, 1, bins));
  CALL("SetupProblem", r = api.SetupProblem(h));
  check(r == ZSOLVER_IN_PROGRESS, "MIP: SetupProblem accepts the model");
  r = solveToEnd(h);
  check(r == ZSOLVER_OPTIMAL, "MIP: result 1 (optimal)");
  CALL("SolverGetSolution", n = api.SolverGetSolution(h, 3, x));
  check(
      n == 3 && closeTo(x[0], 2.0) && closeTo(x[1], 2.0) && closeTo(x[2], 1.0),
      "MIP: x = (2, 2, 1)");
  CALL("GetOptimalValue", value = api.GetOptimalValue(h));
  check(closeTo(value, 21.0), "MIP: optimal value 21");
  CALL("GetSubproblemCount", subproblems = api.GetSubproblemCount(h));
  check(subproblems > 0, "MIP: the search expanded subproblems");
  CALL("GetSubIteration", subIteration = api.GetSubIteration(h));
  check(subIteration >= 0, "MIP: GetSubIteration not negative");
  {
    /* The finished search: its incumbent is the optimum, proven. */
    double incumbent[3] = {-1, -1, -1};
    int32_t has = -1;
    int32_t open = -1;
    double bound = 0.0;
    double gap = -1.0;
    CALL("HasIncumbent", has = api.HasIncumbent(h));
    check(has == 1, "MIP: HasIncumbent is 1");
    CALL("GetIncumbentValue", value = api.GetIncumbentValue(h));
    check(value == 21.0, "MIP: incumbent value 21");
    CALL("SolverGetIncumbent", n = api.SolverGetIncumbent(h, 3, incumbent));
    check(n == 3 && incumbent[0] == 2.0 && incumbent[1] == 2.0 &&
              incumbent[2] == 1.0,
          "MIP: incumbent (2, 2, 1)");
    CALL("GetBestBound", bound = api.GetBestBound(h));
    check(bound == 21.0, "MIP: best bound 21");
    CALL("GetRelativeGap", gap = api.GetRelativeGap(h));
    check(gap == 0.0, "MIP: gap 0");
    CALL("GetOpenNodeCount", open = api.GetOpenNodeCount(h));
    check(open == 0, "MIP: no open nodes");
  }
  CALL("ReleaseInstance", api.ReleaseInstance(h));
}

/* Doubles passed to the stdcall bound setters arrive intact: lower bound 3
 * above upper bound 2 refuses the solve with 11, equal bounds pass. */
static void boundSetters(void) {
  const double a[] = {1, 1};
  const double b[] = {4};
  const double c[] = {1, 1};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL};
  int pass;
  for (pass = 0; pass < 2; ++pass) {
    ZSolverHandle h = NULL;
    int32_t r = -1;
    h = newInstance();
    if (h == NULL) return;
    storeRows(h, 1, 2, a, b, c, rel);
    CALL("SolverSetLowerBound", api.SolverSetLowerBound(h, 1, 3.0));
    CALL("SolverSetUpperBound",
         api.SolverSetUpperBound(h, 1, pass == 0 ? 2.0 : 3.0));
    CALL("SetupProblem", r = api.SetupProblem(h));
    r = solveToEnd(h);
    if (pass == 0)
      check(r == ZSOLVER_BOUNDS_CONFLICT, "bounds 3 > 2 refuse with 11");
    else
      check(r != ZSOLVER_BOUNDS_CONFLICT && r != ZSOLVER_FAILED,
            "equal bounds 3, 3 pass");
    CALL("ReleaseInstance", api.ReleaseInstance(h));
  }
}

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "zsolver.dll";
  HMODULE dll = LoadLibraryA(path);
  long delta;
  if (dll == NULL) {
    printf("FAIL: LoadLibrary(\"%s\") failed, error %lu\n", path,
           (unsigned long)GetLastError());
    return 1;
  }
  if (!resolveAll(dll)) return 1;

#if defined(_WIN64)
  /* One convention: a 64-bit process loads a 64-bit DLL only, and every
   * handle is a full 64-bit pointer. */
  (void)delta;
  check(sizeof(void*) == 8, "a 64-bit host");
#else
  delta = misCallStdcallAsCdecl();
  check(delta == 4, "the probe sees a stdcall callee popped twice (+4)");
  delta = misCallCdeclAsStdcall();
  check(delta == -4, "the probe sees a cdecl callee popped never (-4)");
#endif

  nullHandleAnswers();
  settingsBlocks();
  smallLp();
  failureReason();
  smallMip();
  boundSetters();

  FreeLibrary(dll);
  if (failures != 0) {
    printf("%d failure(s)\n", failures);
    return 1;
  }
  printf("all checks passed\n");
  return 0;
}
