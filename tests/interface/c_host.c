/* A host written in C: it includes nothing of the library but the flat
 * header (the test model of support/flat_models.h uses nothing else either)
 * and links nothing but the shared library. It solves a small linear
 * program and a small integer program, reads the settings through the
 * header's structs and the reports through the C functions, and checks the
 * null-handle answers. */
#undef NDEBUG
#include <assert.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <zsolver/zsolver.h>

#include "support/flat_models.h"

#define NEAR(a, b) ((a) - (b) < 1e-9 && (b) - (a) < 1e-9)

static int32_t run(ZSolverHandle h) {
  int32_t r;
  assert(SetupProblem(h) == ZSOLVER_IN_PROGRESS);
  do {
    r = SolveNextStep(h);
  } while (r == ZSOLVER_IN_PROGRESS || r == ZSOLVER_ITERATION_LIMIT ||
           r == ZSOLVER_TIME_LIMIT || r == ZSOLVER_SUBPROBLEM_LIMIT);
  return r;
}

static void null_handle_answers(void) {
  double out[2] = {7, 7};
  ReleaseInstance(NULL);
  assert(GetPublicSetting(NULL) == NULL);
  assert(GetNonlinearSetting(NULL) == NULL);
  SetPublicSetting(NULL, out);
  SolverReset(NULL);
  SetObjectiveConstaint(NULL, 1.0);
  assert(SetupProblem(NULL) == ZSOLVER_FAILED);
  assert(SolveNextStep(NULL) == ZSOLVER_FAILED);
  assert(GetLastResult(NULL) == ZSOLVER_FAILED);
  assert(SolverGetSolution(NULL, 2, out) == 0 && out[0] == 7);
  assert(GetOptimalValue(NULL) == 0.0);
  assert(GetIteration(NULL) == 0);
  assert(GetSubproblemCount(NULL) == 0);
  assert(GetSubIteration(NULL) == 0);
  assert(GetTotalTime(NULL) == 0.0);
  {
    uint32_t n = 5;
    assert(ZSolverLimitsReport(NULL, 2, out, &n) == ZSOLVER_REPORT_FAILED);
    assert(n == 0 && out[0] == 7);
  }
  assert(HasIncumbent(NULL) == 0);
  assert(GetIncumbentValue(NULL) == 0.0);
  assert(SolverGetIncumbent(NULL, 2, out) == 0 && out[0] == 7);
  assert(GetBestBound(NULL) == 0.0);
  assert(GetRelativeGap(NULL) > 1e308); /* +infinity */
  assert(GetOpenNodeCount(NULL) == 0);
  {
    char text[2] = "x";
    assert(SolverGetFailureReason(NULL, 2, text) == 0 && text[0] == 'x');
  }
}

static void linear_program(void) {
  double x[2];
  ZSolverHandle h = CreateInstance();
  assert(h != NULL);
  assert(GetPublicSetting(h) == h);
  assert(GetNonlinearSetting(h) == (char*)h + 64);
  {
    const ZSolverPublicSetting* s = GetPublicSetting(h);
    const ZSolverNonlinearSetting* n = GetNonlinearSetting(h);
    assert(s->objectiveSense == ZSOLVER_MAXIMIZE && s->method == 2);
    assert(s->maxIterations == 100 && s->maxSubproblems == 8000);
    assert(s->reserved40 == 0.000001 && s->reserved49 == 1);
    assert(s->assumeNonNegative == 1 && s->integerTolerance == 0.01);
    assert(n->option0 == 0.0001 && n->option56 == 30 && n->option64 == 0.075);
  }
  storeProductMix(h);
  SetObjectiveConstaint(h, 1.0);
  assert(SolverGetSolution(h, 2, x) == 0);
  assert(run(h) == ZSOLVER_OPTIMAL);
  assert(GetLastResult(h) == ZSOLVER_OPTIMAL);
  assert(GetIteration(h) == 3);
  assert(SolverGetSolution(h, 0, NULL) == 2);
  assert(SolverGetSolution(h, 2, x) == 2);
  assert(NEAR(x[0], 3.0) && NEAR(x[1], 1.5));
  assert(NEAR(GetOptimalValue(h), 22.0));
  assert(GetTotalTime(h) >= 0.0);
  /* No search: no incumbent, the bound is the relaxation's value. */
  assert(HasIncumbent(h) == 0 && SolverGetIncumbent(h, 2, x) == 0);
  assert(NEAR(GetBestBound(h), 22.0));
  assert(GetOpenNodeCount(h) == 0);

  /* Both reports through the C functions: the counts, then the items. */
  {
    uint32_t nv = 0, nr = 0, n = 0;
    double vars[6], rows[6], limits[8];
    assert(ZSolverSensitivityReport(h, 0, NULL, 0, NULL, &nv, &nr) ==
           ZSOLVER_REPORT_OK);
    assert(nv == 2 && nr == 2);
    assert(ZSolverSensitivityReport(h, nv, vars, nr, rows, &nv, &nr) ==
           ZSOLVER_REPORT_OK);
    /* Both rows bind: shadow prices 0.75 and 0.5. */
    assert(NEAR(rows[0], 0.75) && NEAR(rows[3], 0.5));
    assert(ZSolverLimitsReport(h, 2, limits, &n) == ZSOLVER_REPORT_OK);
    assert(n == 2);
    /* x alone may fall to 0 (objective 7, constant included) and rise no
     * further than 3. */
    assert(NEAR(limits[0], 0.0) && NEAR(limits[1], 3.0));
    assert(NEAR(limits[2], 7.0) && NEAR(limits[3], 22.0));
  }

  /* Minimise the same objective through a copied block: x = y = 0. */
  {
    ZSolverPublicSetting block = *(ZSolverPublicSetting*)GetPublicSetting(h);
    block.objectiveSense = ZSOLVER_MINIMIZE;
    SetPublicSetting(h, &block);
    assert(memcmp(GetPublicSetting(h), &block, sizeof block) == 0);
  }
  assert(run(h) == ZSOLVER_OPTIMAL);
  assert(SolverGetSolution(h, 2, x) == 2 && x[0] == 0.0 && x[1] == 0.0);
  assert(NEAR(GetOptimalValue(h), 1.0));
  SolverReset(h);
  assert(((ZSolverPublicSetting*)GetPublicSetting(h))->objectiveSense ==
         ZSOLVER_MAXIMIZE);
  ReleaseInstance(h);
}

static void integer_program(void) {
  const unsigned integers[] = {0, 1};
  const unsigned binaries[] = {1};
  double x[2];
  ZSolverHandle h = CreateInstance();
  assert(h != NULL);
  storeProductMix(h);
  SolverSetIntVariables(h, 2, integers);
  assert(run(h) == ZSOLVER_OPTIMAL);
  assert(SolverGetSolution(h, 2, x) == 2);
  assert(NEAR(x[0], 4.0) && NEAR(x[1], 0.0));
  assert(NEAR(GetOptimalValue(h), 20.0));
  assert(GetSubproblemCount(h) > 0);
  /* The search ran to its end: its incumbent is the optimum, proven. */
  assert(HasIncumbent(h) == 1);
  assert(GetIncumbentValue(h) == GetOptimalValue(h));
  assert(SolverGetIncumbent(h, 0, NULL) == 2);
  assert(SolverGetIncumbent(h, 2, x) == 2 && x[0] == 4.0 && x[1] == 0.0);
  assert(GetBestBound(h) == GetIncumbentValue(h));
  assert(GetRelativeGap(h) == 0.0);
  assert(GetOpenNodeCount(h) == 0);

  /* y binary: y <= 1 as well, same optimum. A lower bound above 1 on it is
   * refused. */
  SolverSetBinVariables(h, 1, binaries);
  assert(run(h) == ZSOLVER_OPTIMAL);
  assert(NEAR(GetOptimalValue(h), 20.0));
  SolverSetLowerBound(h, 1, 2.0);
  assert(SetupProblem(h) == ZSOLVER_IN_PROGRESS);
  assert(SolveNextStep(h) == ZSOLVER_BINARY_BOUNDS_CONFLICT);
  ReleaseInstance(h);
}

/* Result 2 (another optimum may exist) is an optimum too. */
static int optimal(int32_t r) {
  return r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE;
}

/* max 3x + 2y, x + y <= 4, x + 3y <= 6. */
static void storeBoundModel(ZSolverHandle h) {
  const double a[] = {1, 1, 1, 3}, b[] = {4, 6}, c[] = {3, 2};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL, ZSOLVER_LESS_EQUAL};
  SolverSetMatrixA(h, 2, 2, a);
  SolverSetMatrixB(h, 2, b);
  SolverSetMatrixC(h, 2, c);
  SolverSetRelations(h, 2, rel);
  ((ZSolverPublicSetting*)GetPublicSetting(h))->maxIterations = 0;
}

/* Bounds that bind: x <= 2 and y >= 0.5 hold x at 2 and y at 4/3
 * (objective 26/3). The bound entries of the spreadsheet interface do not
 * limit the solution: the same limits through them leave x free to 4. */
static void binding_bounds(void) {
  double x[2];
  char reason[96];
  ZSolverHandle h = CreateInstance();
  assert(h != NULL);
  storeBoundModel(h);
  assert(ZSolverSetColumnBounds(h, 0, 0.0, 2.0) == 0);
  assert(ZSolverSetColumnBounds(h, 1, 0.5, HUGE_VAL) == 0);
  assert(optimal(run(h)));
  assert(SolverGetSolution(h, 2, x) == 2);
  assert(NEAR(x[0], 2.0) && NEAR(x[1], 4.0 / 3.0));
  assert(NEAR(GetOptimalValue(h), 26.0 / 3.0));

  /* A ranged row, 2 <= x + 3y <= 3: with y >= 0.5, x = 1.5; with y >= 0
   * again (a second call replaces the first), x = 2 and y = 1/3. */
  assert(ZSolverSetRowBounds(h, 1, 2.0, 3.0) == 0);
  assert(optimal(run(h)));
  assert(SolverGetSolution(h, 2, x) == 2);
  assert(NEAR(x[0], 1.5) && NEAR(x[1], 0.5));
  assert(ZSolverSetColumnBounds(h, 1, 0.0, HUGE_VAL) == 0);
  assert(optimal(run(h)));
  assert(SolverGetSolution(h, 2, x) == 2);
  assert(NEAR(x[0], 2.0) && NEAR(x[1], 1.0 / 3.0));

  /* A refused call answers 8 and says why; nothing changed. */
  assert(ZSolverSetColumnBounds(h, 2, 0.0, 1.0) == ZSOLVER_INVALID_MODEL);
  assert(SolverGetFailureReason(h, sizeof reason, reason) > 0);
  assert(strcmp(reason, "column 2 is past the model's 2 columns") == 0);
  assert(ZSolverSetRowBounds(NULL, 0, 0.0, 1.0) == ZSOLVER_FAILED);
  assert(optimal(run(h)));
  assert(SolverGetSolution(h, 2, x) == 2 && NEAR(x[1], 1.0 / 3.0));
  ReleaseInstance(h);

  h = CreateInstance();
  assert(h != NULL);
  storeBoundModel(h);
  SolverSetUpperBound(h, 0, 2.0);
  SolverSetLowerBound(h, 1, 0.5);
  assert(run(h) == ZSOLVER_UNBOUNDED);
  ReleaseInstance(h);
}

/* A model in CPLEX LP text, read by the library: the same optimum with
 * the bounds binding; a text that does not parse answers 8 with the line. */
static void model_text(void) {
  static const char* const lp =
      "Maximize\n obj: 3 x + 2 y\nSubject To\n r1: x + y <= 4\n"
      " r2: x + 3 y <= 6\nBounds\n x <= 2\n y >= 0.5\nEnd\n";
  char reason[96];
  ZSolverHandle h = CreateInstance();
  assert(h != NULL);
  assert(ZSolverReadModelFromString(h, lp, "lp") == 0);
  ((ZSolverPublicSetting*)GetPublicSetting(h))->maxIterations = 0;
  assert(optimal(run(h)));
  assert(NEAR(GetOptimalValue(h), 26.0 / 3.0));
  assert(ZSolverReadModelFromString(h, "Maximize\n x\n", "lp") ==
         ZSOLVER_INVALID_MODEL);
  assert(SolverGetFailureReason(h, sizeof reason, reason) > 0);
  assert(strcmp(reason, "model:3: missing 'Subject To' after the objective") ==
         0);
  assert(ZSolverReadModel(NULL, "model.lp") == ZSOLVER_FAILED);
  ReleaseInstance(h);
}

int main(void) {
  null_handle_answers();
  linear_program();
  integer_program();
  binding_bounds();
  model_text();
  puts("c host: ok");
  return 0;
}
