/* A host written in C: it includes nothing of the library but the flat
 * header (the test model of support/flat_models.h uses nothing else either)
 * and links nothing but the shared library. It solves a small linear
 * program and a small integer program and checks the null-handle answers. */
#undef NDEBUG
#include <assert.h>
#include <stdio.h>
#include <string.h>
#include <zsolver/zsolver.h>

#include "support/flat_models.h"

#define NEAR(a, b) ((a) - (b) < 1e-9 && (b) - (a) < 1e-9)

/* Offsets in the public settings block. */
#define OFFSET_OBJECTIVE_SENSE 0
#define OFFSET_MAX_ITERATIONS 24

static void put_int32(void* block, size_t offset, int32_t value) {
  memcpy((char*)block + offset, &value, sizeof value);
}

static int32_t get_int32(const void* block, size_t offset) {
  int32_t value;
  memcpy(&value, (const char*)block + offset, sizeof value);
  return value;
}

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
  assert(get_int32(h, OFFSET_MAX_ITERATIONS) == 100);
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

  /* Minimise the same objective through a copied block: x = y = 0. */
  {
    unsigned char block[64];
    memcpy(block, GetPublicSetting(h), sizeof block);
    put_int32(block, OFFSET_OBJECTIVE_SENSE, ZSOLVER_MINIMIZE);
    SetPublicSetting(h, block);
    assert(memcmp(GetPublicSetting(h), block, sizeof block) == 0);
  }
  assert(run(h) == ZSOLVER_OPTIMAL);
  assert(SolverGetSolution(h, 2, x) == 2 && x[0] == 0.0 && x[1] == 0.0);
  assert(NEAR(GetOptimalValue(h), 1.0));
  SolverReset(h);
  assert(get_int32(h, OFFSET_OBJECTIVE_SENSE) == ZSOLVER_MAXIMIZE);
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

int main(void) {
  null_handle_answers();
  linear_program();
  integer_program();
  puts("c host: ok");
  return 0;
}
