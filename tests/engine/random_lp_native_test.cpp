// Seeded random linear programs, checked against GLPK's exact simplex.
//
// Each model is feasible and bounded by construction, and its data are
// small dyadic numbers (multiples of 1/8), so that every product and sum
// below is exact in doubles and the constructions hold exactly:
//   feasible: a point x0 is chosen first and every right-hand side is
//     A_i x0 plus a slack on the side its relation allows (0 for =);
//   bounded: a dual solution y is chosen (y_i >= 0 for <=, <= 0 for >=,
//     free for =) and c = A^T y - d with d >= 0 on the non-negative
//     variables and d = 0 on the free ones, so the dual is feasible.
// Relations of all three kinds, negative right-hand sides and free
// variables (by lower-bound entries under assumeNonNegative, or with
// assumeNonNegative clear) all occur. Every optimum must satisfy every row
// and every non-negativity and match GLPK's optimal value.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/glpk_model.h"
#include "support/solve.h"

namespace {

using testing_support::Rel;
using testing_support::TestModel;

struct RandomLp {
  TestModel model;
  std::vector<bool> free;  // per variable
};

RandomLp generate(unsigned seed) {
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  auto chance = [&](double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p;
  };

  RandomLp r;
  TestModel& t = r.model;
  t.rows = static_cast<unsigned>(uniform(1, 30));
  t.cols = static_cast<unsigned>(uniform(1, 30));
  const unsigned m = t.rows;
  const unsigned n = t.cols;
  const double density = uniform(3, 10) / 10.0;

  // Free variables: every third seed with assumeNonNegative clear, the
  // others through lower-bound entries (whose values do not matter).
  t.assumeNonNegative = seed % 3 != 0;
  r.free.assign(n, !t.assumeNonNegative);
  if (t.assumeNonNegative) {
    for (unsigned j = 0; j < n; ++j) {
      if (chance(0.3)) {
        r.free[j] = true;
        t.lower[j] = uniform(-8, 8) / 2.0;
      }
    }
  }

  t.a.assign(m * n, 0.0);
  for (double& v : t.a) {
    if (chance(density)) v = uniform(-40, 40) / 8.0;
  }

  std::vector<double> x0(n);
  for (unsigned j = 0; j < n; ++j) {
    x0[j] =
        r.free[j] ? uniform(-8, 8) / 2.0 : std::max(0, uniform(-2, 8)) / 2.0;
  }
  std::vector<double> y(m);
  for (unsigned i = 0; i < m; ++i) {
    const int kind = uniform(1, 3);
    t.relations.push_back(static_cast<Rel>(kind));
    double lhs = 0.0;
    for (unsigned j = 0; j < n; ++j) lhs += t.a[i * n + j] * x0[j];
    const double slack = std::max(0, uniform(-3, 6)) / 2.0;
    const double dual = std::max(0, uniform(-1, 4)) / 2.0;
    if (kind == ZSolverSetting::LessEqual) {
      t.b.push_back(lhs + slack);
      y[i] = dual;
    } else if (kind == ZSolverSetting::GreaterEqual) {
      t.b.push_back(lhs - slack);
      y[i] = -dual;
    } else {
      t.b.push_back(lhs);
      y[i] = uniform(-4, 4) / 2.0;
    }
  }
  for (unsigned j = 0; j < n; ++j) {
    double aty = 0.0;
    for (unsigned i = 0; i < m; ++i) aty += t.a[i * n + j] * y[i];
    const double d = r.free[j] ? 0.0 : std::max(0, uniform(-2, 6)) / 4.0;
    t.c.push_back(aty - d);
  }
  return r;
}

// GLPK's optimal value, primal simplex then the exact rational simplex.
double glpkOptimum(const RandomLp& r) {
  const TestModel& t = r.model;
  glp_prob* lp = testing_support::glpkProblem(t, r.free);
  glp_smcp params;
  glp_init_smcp(&params);
  params.msg_lev = GLP_MSG_OFF;
  glp_simplex(lp, &params);
  glp_exact(lp, &params);
  EXPECT_EQ(glp_get_status(lp), GLP_OPT)
      << "GLPK disagrees with the construction";
  const double value = glp_get_obj_val(lp);
  glp_delete_prob(lp);
  return value;
}

class RandomLpTest : public ::testing::TestWithParam<int> {};

void checkSeed(unsigned seed) {
  const RandomLp r = generate(seed);
  const TestModel& t = r.model;
  const double expected = glpkOptimum(r);

  // One call runs the whole solve; a limit far above any pass count these
  // sizes need stops passes that cycle.
  ZSolverSystem system;
  testing_support::load(system, t);
  system.publicSetting.maxIterations = 20000;
  ASSERT_EQ(system.SetupProblem(), InProgress);
  testing_support::Outcome out;
  out.result = system.NextStep();
  ASSERT_NE(out.result, IterationLimit) << "no end after 20000 passes";
  ASSERT_TRUE(out.result == Optimal || out.result == OptimalAlternative)
      << "result " << out.result << " on a feasible, bounded model (" << t.rows
      << " x " << t.cols << ")";
  out.x = system.GetSolution();
  out.objective = system.GetOptimalValue();
  ASSERT_EQ(out.x.size(), t.cols);
  EXPECT_LE(testing_support::maxViolation(t, out.x), 1e-6);
  EXPECT_NEAR(out.objective, expected,
              1e-6 * std::max(1.0, std::fabs(expected)));
  EXPECT_NEAR(testing_support::objectiveOf(t, out.x), out.objective,
              1e-9 * std::max(1.0, std::fabs(expected)));
}

TEST_P(RandomLpTest, OptimumSatisfiesTheRowsAndMatchesGlpk) {
  checkSeed(static_cast<unsigned>(GetParam()));
}

// The long sweep, run by hand: ZSOLVER_RANDOM_LP_SEEDS=20000 (with
// ZSOLVER_TEST_ENGINE=revised for the revised engine). Each seed's failures
// name it.
TEST(RandomLp, Sweep) {
  const char* env = std::getenv("ZSOLVER_RANDOM_LP_SEEDS");
  if (env == nullptr) GTEST_SKIP() << "set ZSOLVER_RANDOM_LP_SEEDS";
  const unsigned count = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
  int failures = 0;
  for (unsigned seed = 0; seed < count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int before = ::testing::UnitTest::GetInstance()
                           ->current_test_info()
                           ->result()
                           ->total_part_count();
    checkSeed(seed);
    const int after = ::testing::UnitTest::GetInstance()
                          ->current_test_info()
                          ->result()
                          ->total_part_count();
    if (after != before) ++failures;
  }
  std::printf("random LPs: %u seeds, %d with a failed expectation\n", count,
              failures);
}

// Seeds 0 to 39 all pass. Of seeds 0 to 29999, 25 models expose limits of
// the plain tableau rules (one absolute tolerance 1e-12, no pivot
// tolerance); they are named here by seed as cases for numerical
// safeguards (the generator above must stay as it is for the seeds to keep
// their models):
//   - Unbounded, an Equal row's artificial in the way (seeds 518, 4390,
//     9299, 11543, 13837, 21399, 23969, 26780): the artificial stays basic
//     at 0 after the first phase (it has no surplus to be pivoted onto) and
//     an improving column's only entries are negative ones, among them the
//     artificial's row; the unboundedness test of the pricing reads that as
//     a ray. Seed 518 is the smallest: max 2.25 x1 - 0.25 x2 subject to
//     -1.25 x1 = 0, x >= 0.
//   - Unbounded from rounding (seeds 12261, 15690, 16694, 17500, 17910,
//     19173, 20220, 20874, 22216, 23411, 24573, 25389): at the optimum a
//     reduced cost of rounding size (1e-12 to 1.2e-11) counts as improving,
//     and its column has no entry of at least 1e-12.
//   - Infeasible on a feasible model (seeds 4476, 5038, 7084, 22043, 24113):
//     second-phase pivots leave basic artificials at rounding size (1e-12
//     to 5e-12), above the infeasibility tolerance.
//   - A wrong optimum (seed 12630): after a tie the lowest-index rule enters
//     a column whose only entry of at least 1e-12 is rounding noise
//     (1.15e-12); the pivot on it leaves the basis infeasible by 2, and the
//     reported optimum violates a row by 0.69.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomLpTest, ::testing::Range(0, 40));

}  // namespace
