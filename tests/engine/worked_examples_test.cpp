// Worked examples: small models whose result, solution and objective were
// derived by hand, solved end to end through the exported class.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/solve.h"

namespace {

using testing_support::Outcome;
using testing_support::Rel;
using testing_support::TestModel;

struct Example {
  std::string name;
  TestModel model;
  int result;
  std::vector<double> x;
  double objective;
};

TestModel lp(unsigned m, unsigned n, std::vector<double> a,
             std::vector<double> b, std::vector<double> c,
             std::vector<Rel> rel) {
  TestModel t;
  t.rows = m;
  t.cols = n;
  t.a = std::move(a);
  t.b = std::move(b);
  t.c = std::move(c);
  t.relations = std::move(rel);
  return t;
}

std::vector<Example> examples() {
  const Rel LE = ZSolverSetting::LessEqual;
  const Rel EQ = ZSolverSetting::Equal;
  const Rel GE = ZSolverSetting::GreaterEqual;
  std::vector<Example> list;
  // Beale's cycling example for the largest-coefficient rule.
  list.push_back({"cycling",
                  lp(3, 4, {0.25, -8, -1, 9, 0.5, -12, -0.5, 3, 0, 0, 1, 0},
                     {0, 0, 1}, {0.75, -20, 0.5, -6}, {LE, LE, LE}),
                  Optimal, {1, 0, 1, 0}, 1.25});
  // Both rows need artificials; the equality row's artificial ends
  // non-basic with reduced cost exactly 0.
  list.push_back({"two_phase_alternative",
                  lp(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 0}, {EQ, GE}),
                  OptimalAlternative, {4, 0}, 4.0});
  list.push_back({"infeasible", lp(2, 2, {1, 1, 1, 1}, {1, 3}, {1, 1}, {LE, GE}),
                  Infeasible, {}, 0.0});
  list.push_back({"redundant_row",
                  lp(2, 2, {1, 1, 2, 2}, {2, 4}, {0, 1}, {EQ, EQ}), Optimal,
                  {0, 2}, 2.0});
  list.push_back({"unbounded", lp(1, 2, {1, -1}, {1}, {1, 0}, {LE}), Unbounded,
                  {}, 0.0});
  list.push_back({"no_constraints", lp(0, 2, {}, {}, {-1, -2}, {}),
                  OptimalAlternative, {0, 0}, 0.0});
  list.push_back({"no_constraints_unbounded", lp(0, 2, {}, {}, {1, 2}, {}),
                  Unbounded, {}, 0.0});
  // Product mix: max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6.
  list.push_back({"product_mix", lp(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE}),
                  Optimal, {3, 1.5}, 21.0});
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
  return list;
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
    EXPECT_NEAR(out.objective, e.objective, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExample, ::testing::ValuesIn(examples()),
    [](const ::testing::TestParamInfo<Example>& info) { return info.param.name; });

}  // namespace
