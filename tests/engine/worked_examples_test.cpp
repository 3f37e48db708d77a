// Worked examples: small models whose result, solution and objective were
// derived by hand, solved end to end through the exported class and again
// through the flat functions alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/solve.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::EQ;
using testing_support::GE;
using testing_support::LE;
using testing_support::lp;
using testing_support::Outcome;
using testing_support::TestModel;

struct Example {
  std::string name;
  TestModel model;
  int result;
  std::vector<double> x;
  double objective;
};

std::vector<Example> examples() {
  std::vector<Example> list;
  // Beale's cycling example for the largest-coefficient rule.
  list.push_back({"cycling",
                  lp(3, 4, {0.25, -8, -1, 9, 0.5, -12, -0.5, 3, 0, 0, 1, 0},
                     {0, 0, 1}, {0.75, -20, 0.5, -6}, {LE, LE, LE}),
                  Optimal,
                  {1, 0, 1, 0},
                  1.25});
  // Both rows need artificials; the equality row's artificial ends
  // non-basic with reduced cost exactly 0.
  list.push_back({"two_phase_alternative",
                  lp(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 0}, {EQ, GE}),
                  OptimalAlternative,
                  {4, 0},
                  4.0});
  list.push_back({"infeasible",
                  lp(2, 2, {1, 1, 1, 1}, {1, 3}, {1, 1}, {LE, GE}),
                  Infeasible,
                  {},
                  0.0});
  list.push_back({"redundant_row",
                  lp(2, 2, {1, 1, 2, 2}, {2, 4}, {0, 1}, {EQ, EQ}),
                  Optimal,
                  {0, 2},
                  2.0});
  list.push_back(
      {"unbounded", lp(1, 2, {1, -1}, {1}, {1, 0}, {LE}), Unbounded, {}, 0.0});
  list.push_back({"no_constraints",
                  lp(0, 2, {}, {}, {-1, -2}, {}),
                  OptimalAlternative,
                  {0, 0},
                  0.0});
  list.push_back({"no_constraints_unbounded",
                  lp(0, 2, {}, {}, {1, 2}, {}),
                  Unbounded,
                  {},
                  0.0});
  // Product mix: max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6.
  list.push_back({"product_mix",
                  lp(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE}),
                  Optimal,
                  {3, 1.5},
                  21.0});
  {
    TestModel t = lp(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE});
    t.integers = {0, 1};
    list.push_back({"product_mix_integer", t, Optimal, {4, 0}, 20.0});
  }
  {
    // Negative right-hand side: -x - y <= -2 is x + y >= 2; minimise.
    TestModel t = lp(1, 2, {-1, -1}, {-2}, {1, 3}, {LE});
    t.sense = 2;
    list.push_back({"minimise_negative_rhs", t, Optimal, {2, 0}, 2.0});
  }
  {
    // A stored upper bound is no row: max x subject to x + y <= 10 with
    // x <= 5 stored as a bound still reaches x = 10.
    TestModel t = lp(1, 2, {1, 1}, {10}, {1, 0}, {LE});
    t.upper = {{0, 5.0}};
    list.push_back({"upper_bound_is_not_a_row", t, Optimal, {10, 0}, 10.0});
  }
  {
    // A lower bound of 2 frees x: min x subject to x >= -4 goes to -4.
    // A free variable basic at the optimum leaves its negative part
    // non-basic with reduced cost exactly 0.0: OptimalAlternative.
    TestModel t = lp(1, 1, {1}, {-4}, {1}, {GE});
    t.sense = 2;
    t.lower = {{0, 2.0}};
    t.constant = 1.5;
    list.push_back(
        {"lower_bound_frees_the_variable", t, OptimalAlternative, {-4}, -2.5});
  }
  {
    // Every variable free: max x - y subject to x - y <= 3, x + y = 1.
    TestModel t = lp(2, 2, {1, -1, 1, 1}, {3, 1}, {1, -1}, {LE, EQ});
    t.assumeNonNegative = false;
    list.push_back({"free_variables", t, OptimalAlternative, {2, -1}, 3.0});
  }
  {
    // Target value: x + 2y reaches 10 (constant 4, so c . x = 6) on the
    // segment x + 2y = 6, x <= 3; maximised, x + 2y stays 6.
    TestModel t = lp(1, 2, {1, 0}, {3}, {1, 2}, {LE});
    t.sense = 3;
    t.target = 10;
    t.constant = 4;
    list.push_back({"target_value", t, OptimalAlternative, {}, 10.0});
  }
  return list;
}

// The same solve with nothing but the flat functions.
testing_support::Outcome solveFlat(const TestModel& m) {
  testing_support::Outcome out;
  ZSolverHandle h = CreateInstance();
  PublicSetting* settings = static_cast<PublicSetting*>(GetPublicSetting(h));
  testing_support::applySettings(*settings, m);
  SolverSetMatrixA(h, m.rows, m.cols, m.a.empty() ? nullptr : m.a.data());
  SolverSetMatrixB(h, static_cast<unsigned>(m.b.size()),
                   m.b.empty() ? nullptr : m.b.data());
  SolverSetMatrixC(h, static_cast<unsigned>(m.c.size()), m.c.data());
  std::vector<int32_t> rel(m.relations.begin(), m.relations.end());
  SolverSetRelations(h, static_cast<unsigned>(rel.size()),
                     rel.empty() ? nullptr : rel.data());
  SolverSetIntVariables(h, static_cast<unsigned>(m.integers.size()),
                        m.integers.empty() ? nullptr : m.integers.data());
  SolverSetBinVariables(h, static_cast<unsigned>(m.binaries.size()),
                        m.binaries.empty() ? nullptr : m.binaries.data());
  for (const auto& [j, v] : m.lower) SolverSetLowerBound(h, j, v);
  for (const auto& [j, v] : m.upper) SolverSetUpperBound(h, j, v);
  SetObjectiveConstaint(h, m.constant);
  out.setup = SetupProblem(h);
  if (out.setup == ZSOLVER_IN_PROGRESS) {
    do {
      out.result = SolveNextStep(h);
    } while (out.result == ZSOLVER_IN_PROGRESS ||
             out.result == ZSOLVER_ITERATION_LIMIT ||
             out.result == ZSOLVER_TIME_LIMIT ||
             out.result == ZSOLVER_SUBPROBLEM_LIMIT);
    out.x.resize(SolverGetSolution(h, 0, nullptr));
    SolverGetSolution(h, static_cast<unsigned>(out.x.size()), out.x.data());
    out.objective = GetOptimalValue(h);
    out.iterations = GetIteration(h);
    out.subproblems = GetSubproblemCount(h);
  }
  ReleaseInstance(h);
  return out;
}

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesTheStatedResult) {
  const Example& e = GetParam();
  const Outcome out = testing_support::solve(e.model);
  ASSERT_EQ(out.setup, InProgress);
  EXPECT_EQ(out.result, e.result);
  if (!e.x.empty()) {
    ASSERT_EQ(out.x.size(), e.x.size());
    for (std::size_t j = 0; j < e.x.size(); ++j) {
      EXPECT_NEAR(out.x[j], e.x[j], 1e-9) << "x" << j;
    }
  }
  if (e.result == Optimal || e.result == OptimalAlternative) {
    EXPECT_NEAR(out.objective, e.objective, 1e-9);
    EXPECT_LE(testing_support::maxViolation(e.model, out.x), 1e-12);
  }
}

// Bit for bit the same solve as through the class.
TEST_P(WorkedExample, SameThroughTheFlatFunctions) {
  const Example& e = GetParam();
  const Outcome viaClass = testing_support::solve(e.model);
  const Outcome viaFlat = solveFlat(e.model);
  EXPECT_EQ(viaFlat.setup, viaClass.setup);
  EXPECT_EQ(viaFlat.result, viaClass.result);
  EXPECT_EQ(viaFlat.x, viaClass.x);
  EXPECT_EQ(
      std::memcmp(&viaFlat.objective, &viaClass.objective, sizeof(double)), 0);
  EXPECT_EQ(viaFlat.iterations, viaClass.iterations);
  EXPECT_EQ(viaFlat.subproblems, viaClass.subproblems);
}

INSTANTIATE_TEST_SUITE_P(Examples, WorkedExample,
                         ::testing::ValuesIn(examples()),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           return info.param.name;
                         });

}  // namespace
