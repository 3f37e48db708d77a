/* A host in C: it builds a small production plan with one integer variable,
 * sets every field of both settings blocks through the structs of
 * <zsolver/zsolver.h>, runs the step protocol, and prints the result, the
 * solution and both reports (through the C report functions).
 *
 *   cc c_host.c $(pkg-config --cflags --libs zsolver) -o c_host
 *
 * The C++ and Python hosts beside it print the same lines for the same
 * model; the test command compares the three. */
#include <stdio.h>
#include <stdlib.h>
#include <zsolver/zsolver.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#define VARS 3
#define ROWS 3

static const char* result_name(int32_t r) {
  static const char* names[] = {"InProgress",          "Optimal",
                                "OptimalAlternative",  "Infeasible",
                                "Unbounded",           "IterationLimit",
                                "TimeLimit",           "SubproblemLimit",
                                "InvalidModel",        "Failed",
                                "OutOfMemory",         "BoundsConflict",
                                "BinaryBoundsConflict"};
  return r >= 0 && r <= 12 ? names[r] : "?";
}

/* Every field of both blocks, defaults included, so that nothing depends on
 * what CreateInstance wrote. */
static void write_settings(ZSolverHandle h) {
  ZSolverPublicSetting* s = GetPublicSetting(h);
  ZSolverNonlinearSetting* n = GetNonlinearSetting(h);
  s->objectiveSense = ZSOLVER_MAXIMIZE;
  s->targetValue = 0.0;
  s->method = 2;
  s->variableCount = 0; /* SetupProblem writes it */
  s->maxIterations = 0; /* no limit: the default of 100 stops larger models */
  s->reserved28 = 0;
  s->maxSubproblems = 1000;
  s->maxTimeSeconds = 10;
  s->reserved40 = 0.000001;
  s->ignoreIntegers = 0;
  s->reserved49 = 1;
  s->stepEachPass = 0;
  s->assumeNonNegative = 1;
  s->integerTolerance = 0.0; /* prove the integer optimum */
  n->option0 = 0.0001;
  n->option8 = 1;
  n->option16 = 0.0;
  n->option24 = 100.0;
  n->option32 = 1;
  n->option36 = 1;
  n->option40 = 1;
  n->option44 = 0;
  n->acceptAnyMethod = 0;
  n->option52 = 0;
  n->option56 = 30;
  n->option64 = 0.075;
}

/* The step protocol: 0 means "call again"; 5, 6 and 7 are limits, which a
 * host may answer by calling again (this one gives up after three); every
 * other value is final. */
static int32_t solve(ZSolverHandle h) {
  int32_t r = SetupProblem(h);
  int limits = 0;
  if (r != ZSOLVER_IN_PROGRESS) return r;
  for (;;) {
    r = SolveNextStep(h);
    if (r == ZSOLVER_IN_PROGRESS) continue;
    if ((r == ZSOLVER_ITERATION_LIMIT || r == ZSOLVER_TIME_LIMIT ||
         r == ZSOLVER_SUBPROBLEM_LIMIT) &&
        ++limits < 3) {
      continue;
    }
    return r;
  }
}

static void print_reports(ZSolverHandle h) {
  uint32_t nv = 0, nr = 0, n = 0, i;
  double *vars, *rows, *limits;
  if (ZSolverSensitivityReport(h, 0, NULL, 0, NULL, &nv, &nr) !=
      ZSOLVER_REPORT_OK) {
    puts("no sensitivity report");
    return;
  }
  vars = malloc(3 * (nv + 1) * sizeof *vars);
  rows = malloc(3 * (nr + 1) * sizeof *rows);
  if (vars != NULL && rows != NULL &&
      ZSolverSensitivityReport(h, nv, vars, nr, rows, &nv, &nr) ==
          ZSOLVER_REPORT_OK) {
    for (i = 0; i < nv; ++i) {
      printf("sensitivity variable %u: %.17g %.17g %.17g\n", (unsigned)i,
             vars[3 * i], vars[3 * i + 1], vars[3 * i + 2]);
    }
    for (i = 0; i < nr; ++i) {
      printf("sensitivity row %u: %.17g %.17g %.17g\n", (unsigned)i,
             rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]);
    }
  }
  free(vars);
  free(rows);
  if (ZSolverLimitsReport(h, 0, NULL, &n) != ZSOLVER_REPORT_OK) {
    puts("no limits report");
    return;
  }
  limits = malloc(4 * (n + 1) * sizeof *limits);
  if (limits != NULL &&
      ZSolverLimitsReport(h, n, limits, &n) == ZSOLVER_REPORT_OK) {
    for (i = 0; i < n; ++i) {
      printf("limits variable %u: %.17g %.17g %.17g %.17g\n", (unsigned)i,
             limits[4 * i], limits[4 * i + 1], limits[4 * i + 2],
             limits[4 * i + 3]);
    }
  }
  free(limits);
}

int main(void) {
  /* Maximise 5x + 9y + 3z subject to the three rows below, y integer. */
  const double a[ROWS * VARS] = {2, 3, 1, 4, 1, 2, 3, 4, 2};
  const double b[ROWS] = {5, 11, 8};
  const double c[VARS] = {5, 9, 3};
  const int32_t rel[ROWS] = {ZSOLVER_LESS_EQUAL, ZSOLVER_LESS_EQUAL,
                             ZSOLVER_LESS_EQUAL};
  const unsigned integers[] = {1};
  double x[VARS];
  int32_t r;
  unsigned i, count;
  ZSolverHandle h;

#ifdef _WIN32
  /* The same bytes on every platform: no CR before each LF. */
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  printf("zsolver %s\n", ZSolverVersion(NULL, NULL, NULL));
  h = CreateInstance();
  if (h == NULL) {
    fputs("out of memory\n", stderr);
    return 1;
  }
  SolverSetMatrixA(h, ROWS, VARS, a);
  SolverSetMatrixB(h, ROWS, b);
  SolverSetMatrixC(h, VARS, c);
  SolverSetRelations(h, ROWS, rel);
  SolverSetIntVariables(h, 1, integers);
  SetObjectiveConstaint(h, 1.0);
  write_settings(h);

  r = solve(h);
  printf("result %d %s\n", (int)r, result_name(r));
  printf("iterations %d subproblems %d\n", (int)GetIteration(h),
         (int)GetSubproblemCount(h));
  if (r != ZSOLVER_OPTIMAL && r != ZSOLVER_OPTIMAL_ALTERNATIVE) {
    ReleaseInstance(h);
    return 2;
  }
  count = SolverGetSolution(h, VARS, x);
  printf("objective %.17g\n", GetOptimalValue(h));
  for (i = 0; i < count && i < VARS; ++i) printf("x[%u] = %.17g\n", i, x[i]);
  print_reports(h);
  ReleaseInstance(h);
  return 0;
}
