// The integer search as a host reads it (incumbent, bound, gap, open nodes)
// on searches worked out by hand, through the class and the flat functions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/solve.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::LE;
using testing_support::lp;
using testing_support::TestModel;

// What the six readers answer at one moment.
struct View {
  bool has = false;
  double incumbent = 0.0;
  std::vector<double> x;
  double bound = 0.0;
  double gap = 0.0;
  int open = 0;
};

View read(const ZSolverSystem& system) {
  View v;
  v.has = system.HasIncumbent();
  v.incumbent = system.GetIncumbentValue();
  v.x = system.GetIncumbent();
  v.bound = system.GetBestBound();
  v.gap = system.GetRelativeGap();
  v.open = system.GetOpenNodeCount();
  // The flat face answers the same, bit for bit.
  ZSolverHandle h = const_cast<ZSolverSystem*>(&system);
  EXPECT_EQ(HasIncumbent(h), v.has ? 1 : 0);
  EXPECT_EQ(GetIncumbentValue(h), v.incumbent);
  std::vector<double> flat(SolverGetIncumbent(h, 0, nullptr));
  EXPECT_EQ(
      SolverGetIncumbent(h, static_cast<unsigned>(flat.size()), flat.data()),
      flat.size());
  EXPECT_EQ(flat, v.x);
  EXPECT_EQ(GetBestBound(h), v.bound);
  EXPECT_EQ(GetRelativeGap(h), v.gap);
  EXPECT_EQ(GetOpenNodeCount(h), v.open);
  return v;
}

// The product mix with x and y integer (tests/branch/branch_search_test):
// root (3, 1.5) at 21; y <= 1 gives (10/3, 1) at 62/3, y >= 2 the integral
// (2, 2) at 18; then x <= 3 gives (3, 1) at 19 and x >= 4 (4, 0) at 20.
TestModel integerProductMix() {
  TestModel t = testing_support::productMix();
  t.integers = {0, 1};
  return t;
}

TEST(SearchView, NoEngineAndNoSearch) {
  ZSolverSystem system;
  const View none = read(system);
  EXPECT_FALSE(none.has);
  EXPECT_TRUE(none.x.empty());
  EXPECT_EQ(none.bound, 0.0);
  EXPECT_EQ(none.gap, HUGE_VAL);
  EXPECT_EQ(none.open, 0);

  // A linear program: no incumbent, the bound is the optimum's value, also
  // minimised and with a constant.
  TestModel t = testing_support::productMix();
  t.sense = 2;
  t.c = {-5, -4};
  t.constant = 7;
  ASSERT_EQ(testing_support::solveIn(system, t), Optimal);
  const View lpView = read(system);
  EXPECT_FALSE(lpView.has);
  EXPECT_EQ(lpView.incumbent, 0.0);
  EXPECT_EQ(lpView.bound, system.GetOptimalValue());
  EXPECT_DOUBLE_EQ(lpView.bound, -21 + 7);
  EXPECT_EQ(lpView.gap, HUGE_VAL);

  // Set up but not stepped: the engine holds no solution yet.
  ASSERT_EQ(system.SetupProblem(), InProgress);
  EXPECT_THROW(system.GetBestBound(), std::logic_error);
  EXPECT_EQ(GetBestBound(&system), 0.0);
}

TEST(SearchView, EveryPassOfAWorkedSearch) {
  ZSolverSystem system;
  testing_support::load(system, integerProductMix());
  system.publicSetting.stepEachPass = 1;
  system.publicSetting.integerTolerance = 0.0;
  ASSERT_EQ(system.SetupProblem(), InProgress);
  std::vector<int> seenSubproblems;
  ZSolverResult r;
  int calls = 0;
  while ((r = system.NextStep()) == InProgress) {
    ASSERT_LT(++calls, 1000);
    const View v = read(system);
    const int expanded = system.GetSubproblemCount();
    if (expanded == 0) {
      // The relaxation, and the first pass that expands nothing yet.
      EXPECT_FALSE(v.has);
      continue;
    }
    if (!v.has) {
      // Solving the first pair: the bound is still the root's.
      EXPECT_DOUBLE_EQ(v.bound, 21.0);
      EXPECT_EQ(v.open, 0);
      continue;
    }
    EXPECT_EQ(v.x.size(), 2u);
    if (v.incumbent == 18.0) {
      EXPECT_EQ(v.x, (std::vector<double>{2, 2}));
      EXPECT_DOUBLE_EQ(v.bound, 62.0 / 3);
      EXPECT_DOUBLE_EQ(v.gap, (62.0 / 3 - 18) / (62.0 / 3));
    }
  }
  EXPECT_EQ(r, Optimal);
  const View end = read(system);
  EXPECT_TRUE(end.has);
  EXPECT_EQ(end.x, (std::vector<double>{4, 0}));
  EXPECT_EQ(end.incumbent, system.GetOptimalValue());
  EXPECT_EQ(end.incumbent, 20.0);
  EXPECT_EQ(end.bound, 20.0);
  EXPECT_EQ(end.gap, 0.0);
  EXPECT_EQ(end.open, 0);
}

TEST(SearchView, GapStoppedSearchKeepsItsBound) {
  // The search of BranchSearch.RelativeGapEndsTheSearchEarly, minimised as
  // the negated objective with a constant: the 1 % gap stops at the
  // incumbent 116 with the best bound 100 + 13/6 + 15.
  TestModel t = lp(3, 3, {-3, 1, 0, 3, 1, 0, 0, 0, 1}, {2.5, 11.5, 1},
                   {-1, -3, -100}, {LE, LE, LE}, {0, 1});
  t.sense = 2;
  t.constant = 1000;
  ZSolverSystem system;
  ASSERT_EQ(testing_support::solveIn(system, t), Optimal);
  const View v = read(system);
  const double bound = 100 + 13.0 / 6 + 15;
  EXPECT_TRUE(v.has);
  EXPECT_EQ(v.x, (std::vector<double>{1, 5, 1}));
  EXPECT_EQ(v.incumbent, 1000 - 116.0);
  EXPECT_EQ(v.incumbent, system.GetOptimalValue());
  EXPECT_NEAR(v.bound, 1000 - bound, 1e-9);
  EXPECT_NEAR(v.gap, (bound - 116) / bound, 1e-12);
  EXPECT_LT(v.gap, 0.01);
}

TEST(SearchView, SearchWithoutIntegerSolution) {
  // max x + y, 2x + 2y = 3 with both integer: no integer point at all.
  ZSolverSystem system;
  TestModel t = lp(1, 2, {2, 2}, {3}, {1, 1}, {testing_support::EQ}, {0, 1});
  ASSERT_EQ(testing_support::solveIn(system, t), Infeasible);
  ASSERT_GT(system.GetSubproblemCount(), 0);
  const View v = read(system);
  EXPECT_FALSE(v.has);
  EXPECT_TRUE(v.x.empty());
  EXPECT_EQ(v.bound, -HUGE_VAL);  // proven: nothing is left to find
  EXPECT_EQ(v.gap, HUGE_VAL);
}

TEST(SearchView, UnboundedRelaxationWithoutIntegerPointUnderTheDefaults) {
  // max x + y, 2x - 2y = 1, x and y integer, through the flat functions
  // with every setting at its default: the relaxation is unbounded, and the
  // row's gcd settles that there is no integer point before any subproblem
  // (the search alone would branch for ever).
  ZSolverHandle h = CreateInstance();
  const double a[] = {2, -2}, b[] = {1}, c[] = {1, 1};
  const int32_t rel[] = {ZSOLVER_EQUAL};
  const unsigned integers[] = {0, 1};
  SolverSetMatrixA(h, 1, 2, a);
  SolverSetMatrixB(h, 1, b);
  SolverSetMatrixC(h, 2, c);
  SolverSetRelations(h, 1, rel);
  SolverSetIntVariables(h, 2, integers);
  int32_t r = SetupProblem(h);
  while (r == ZSOLVER_IN_PROGRESS) r = SolveNextStep(h);
  EXPECT_EQ(r, ZSOLVER_INFEASIBLE);
  EXPECT_EQ(GetSubproblemCount(h), 0);
  EXPECT_EQ(HasIncumbent(h), 0);
  EXPECT_EQ(GetBestBound(h), -HUGE_VAL);
  ReleaseInstance(h);
}

TEST(SearchView, SubproblemLimitKeepsIncumbentAndBound) {
  // The knapsack (optimum 21) stopped after two expansions: the incumbent
  // and the bound stay readable at result 7 and bracket the optimum.
  ZSolverSystem system;
  testing_support::load(system, testing_support::knapsack());
  system.publicSetting.maxSubproblems = 2;
  system.publicSetting.integerTolerance = 0.0;
  ASSERT_EQ(system.SetupProblem(), InProgress);
  ZSolverResult r;
  while ((r = system.NextStep()) == InProgress) {
  }
  ASSERT_EQ(r, SubproblemLimit);
  const View v = read(system);
  EXPECT_LE(v.bound, 8 + 11 + 6 + 4);
  EXPECT_GE(v.bound, 21.0);
  if (v.has) {
    EXPECT_LE(v.incumbent, 21.0);
    EXPECT_EQ(v.x.size(), 4u);
  }
}

}  // namespace
