// The revised engine against the tableau engine: the engine choice and its
// rules, a table of small models of every kind solved by both (same status,
// optimum within 1e-9 relative, a point that satisfies the model), seeded
// random LPs, the sensitivity report at unique non-degenerate optima, and
// the step contract (limits reported once, stepEachPass, Stop, no result).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/solve.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::EQ;
using testing_support::GE;
using testing_support::LE;
using testing_support::lp;
using testing_support::Outcome;
using testing_support::TestModel;

Outcome solveOn(int engine, const TestModel& m) {
  return testing_support::solve(
      m, [engine](ZSolverSystem& s) { s.SetEngine(engine); });
}

// Loads the model into s on the engine, sets up and steps to a final
// result (limits continued).
int solveHere(ZSolverSystem& s, const TestModel& m, int engine) {
  testing_support::load(s, m);
  s.SetEngine(engine);
  if (s.SetupProblem() != InProgress) return -1;
  int r = InProgress;
  do {
    r = s.NextStep();
  } while (r == InProgress || r == IterationLimit || r == TimeLimit ||
           r == SubproblemLimit);
  return r;
}

// 1 and 2 both say optimal; which optimum of a tie is reported, and so
// whether a zero reduced cost is seen, differs between the engines.
int statusClass(int r) { return r == OptimalAlternative ? Optimal : r; }

void expectSameAnswer(const TestModel& m, const std::string& name) {
  SCOPED_TRACE(name);
  const Outcome t = solveOn(0, m);
  const Outcome r = solveOn(1, m);
  ASSERT_EQ(r.setup, t.setup);
  ASSERT_EQ(statusClass(r.result), statusClass(t.result));
  if (statusClass(t.result) != Optimal) return;
  EXPECT_NEAR(r.objective, t.objective,
              1e-9 * std::max(1.0, std::fabs(t.objective)));
  EXPECT_LE(testing_support::maxViolation(m, r.x), 1e-9);
  EXPECT_NEAR(testing_support::objectiveOf(m, r.x), r.objective,
              1e-9 * std::max(1.0, std::fabs(r.objective)));
}

TEST(RevisedEngine, ChoiceFollowsItsRules) {
  ZSolverSystem s;
  EXPECT_EQ(s.GetEngine(), ZSOLVER_ENGINE_TABLEAU);
  EXPECT_EQ(s.SetEngine(ZSOLVER_ENGINE_REVISED), 0);
  EXPECT_EQ(s.GetEngine(), ZSOLVER_ENGINE_REVISED);
  for (int bad : {2, -1, 1000}) {
    EXPECT_EQ(s.SetEngine(bad), InvalidModel);
    EXPECT_EQ(s.GetEngine(), ZSOLVER_ENGINE_REVISED);
  }
  s.ResetBaseModel();
  EXPECT_EQ(s.GetEngine(), ZSOLVER_ENGINE_REVISED);
  const ZSolverSystem copy(s);
  EXPECT_EQ(copy.GetEngine(), ZSOLVER_ENGINE_REVISED);
  EXPECT_EQ(s.SetEngine(ZSOLVER_ENGINE_TABLEAU), 0);
  EXPECT_EQ(s.GetEngine(), ZSOLVER_ENGINE_TABLEAU);

  EXPECT_EQ(SolverSetEngine(nullptr, 1), 8);
  EXPECT_EQ(SolverGetEngine(nullptr), 0);
  ZSolverHandle h = CreateInstance();
  EXPECT_EQ(SolverSetEngine(h, 1), 0);
  EXPECT_EQ(SolverGetEngine(h), 1);
  EXPECT_EQ(SolverSetEngine(h, 7), 8);
  EXPECT_EQ(SolverGetEngine(h), 1);
  ReleaseInstance(h);
}

std::vector<std::pair<std::string, TestModel>> smallModels() {
  std::vector<std::pair<std::string, TestModel>> list;
  auto add = [&](const std::string& name, TestModel t) {
    list.emplace_back(name, std::move(t));
  };
  add("product_mix", testing_support::productMix());
  add("cycling", lp(3, 4, {0.25, -8, -1, 9, 0.5, -12, -0.5, 3, 0, 0, 1, 0},
                    {0, 0, 1}, {0.75, -20, 0.5, -6}, {LE, LE, LE}));
  add("equality_and_ge", lp(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 0}, {EQ, GE}));
  add("infeasible", lp(2, 2, {1, 1, 1, 1}, {1, 3}, {1, 1}, {LE, GE}));
  add("redundant_equalities", lp(2, 2, {1, 1, 2, 2}, {2, 4}, {0, 1}, {EQ, EQ}));
  add("unbounded", lp(1, 2, {1, -1}, {1}, {1, 0}, {LE}));
  add("no_rows", lp(0, 2, {}, {}, {-1, -2}, {}));
  add("no_rows_unbounded", lp(0, 2, {}, {}, {1, 2}, {}));
  {
    TestModel t = lp(1, 2, {-1, -1}, {-2}, {1, 3}, {LE});
    t.sense = 2;
    add("minimise_negative_rhs", t);
  }
  {
    TestModel t = lp(1, 2, {1, 1}, {10}, {1, 0}, {LE});
    t.upper = {{0, 5.0}};  // an entry, not a row: x still reaches 10
    add("upper_entry_is_no_bound", t);
  }
  {
    TestModel t = lp(1, 1, {1}, {-4}, {1}, {GE});
    t.sense = 2;
    t.lower = {{0, 2.0}};  // frees x, binds nothing
    t.constant = 1.5;
    add("lower_entry_frees", t);
  }
  {
    TestModel t = lp(2, 2, {1, -1, 1, 1}, {3, 1}, {1, -1}, {LE, EQ});
    t.assumeNonNegative = false;
    add("all_free", t);
  }
  {
    TestModel t = lp(1, 2, {1, 0}, {3}, {1, 2}, {LE});
    t.sense = 3;
    t.target = 10;
    t.constant = 4;
    add("target_value", t);
  }
  {
    // Single-entry rows as hosts write bounds: 1 <= x <= 4, -2 y >= -6
    // (y <= 3), 2 z = 5, and a free w with w >= -7 from a row.
    TestModel t =
        lp(6, 4, {1, 0,  0, 0,  //
                  1, 0,  0, 0,  //
                  0, -2, 0, 0,  //
                  0, 0,  2, 0,  //
                  0, 0,  0, 1,  //
                  1, 1,  1, 1},
           {1, 4, -6, 5, -7, 20}, {2, 3, -1, 1}, {GE, LE, GE, EQ, GE, LE});
    t.sense = 2;
    t.lower = {{3, 0.0}};
    add("bound_rows", t);
  }
  {
    TestModel t = lp(2, 1, {1, 1}, {5, 3}, {1}, {GE, LE});
    add("crossed_bound_rows", t);
  }
  {
    TestModel t = lp(2, 2, {0, 0, 1, 1}, {-1, 4}, {1, 1}, {GE, LE});
    add("empty_row_holds", t);
    TestModel u = lp(2, 2, {0, 0, 1, 1}, {1, 4}, {1, 1}, {GE, LE});
    add("empty_row_fails", u);
  }
  {
    TestModel t = testing_support::knapsack();
    add("knapsack_search", t);  // handed to the tableau engine
  }
  {
    TestModel t = lp(1, 2, {1, 1}, {3}, {2, 1}, {LE});
    t.binaries = {0};
    t.upper = {{0, -1.0}};
    add("binary_conflict", t);
    TestModel u = lp(1, 2, {1, 1}, {3}, {2, 1}, {LE});
    u.lower = {{1, 2.0}};
    u.upper = {{1, 1.0}};
    add("bounds_conflict", u);
  }
  return list;
}

TEST(RevisedEngine, SmallModelsAnswerAsTheTableauEngine) {
  for (const auto& [name, model] : smallModels()) expectSameAnswer(model, name);
  {
    // A relation value outside 1..3 binds as an equality: max x + 2y with
    // x + y = 4, x - y <= 1 is 8 at (0, 4).
    const TestModel t = lp(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 2},
                           {static_cast<testing_support::Rel>(7), LE});
    const Outcome r = solveOn(1, t);
    EXPECT_EQ(statusClass(r.result), Optimal);
    EXPECT_NEAR(r.objective, 8.0, 1e-12);
  }
  // Binaries with ignoreIntegers: the relaxation, on the revised engine.
  TestModel k = testing_support::knapsack();
  SCOPED_TRACE("knapsack relaxation");
  auto relax = [](int engine) {
    return [engine](ZSolverSystem& s) {
      s.SetEngine(engine);
      s.publicSetting.ignoreIntegers = 1;
    };
  };
  const Outcome t = testing_support::solve(k, relax(0));
  const Outcome r = testing_support::solve(k, relax(1));
  EXPECT_EQ(statusClass(r.result), statusClass(t.result));
  EXPECT_NEAR(r.objective, t.objective, 1e-9 * std::fabs(t.objective));
}

// Random LPs with small dyadic data: every kind of row, free variables,
// some infeasible or unbounded ones.
TestModel randomLp(unsigned seed) {
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  TestModel t;
  t.rows = static_cast<unsigned>(uniform(1, 12));
  t.cols = static_cast<unsigned>(uniform(1, 12));
  t.sense = uniform(1, 2);
  t.assumeNonNegative = seed % 4 != 0;
  for (unsigned i = 0; i < t.rows * t.cols; ++i) {
    t.a.push_back(uniform(0, 2) == 0 ? 0.0 : uniform(-16, 16) / 4.0);
  }
  for (unsigned i = 0; i < t.rows; ++i) {
    t.b.push_back(uniform(-8, 24) / 2.0);
    t.relations.push_back(static_cast<testing_support::Rel>(uniform(1, 3)));
  }
  for (unsigned j = 0; j < t.cols; ++j) t.c.push_back(uniform(-8, 8) / 2.0);
  if (t.assumeNonNegative && t.cols > 1) t.lower[0] = -1.0;
  return t;
}

// Adversarial seed 7178: x3 - x4 <= 0 and x3 - x4 >= 1e-8 among other
// rows. A point 1e-8 off passes the claim check's 1e-7 of the row's scale,
// so the first phase must not take that infeasibility for rounding.
TEST(RevisedEngine, HairlineInfeasibilityIsNoOptimum) {
  TestModel t = lp(14, 9, {1,  0,  0,  0,  -2, 2,  -1, 0, 0,   //
                           -2, 0,  -2, 3,  3,  0,  1,  0, 0,   //
                           -2, 0,  -2, -1, -2, 1,  0,  0, -2,  //
                           0,  0,  0,  1,  -1, -1, 0,  0, 3,   //
                           0,  -3, 0,  1,  0,  0,  -2, 0, 0,   //
                           0,  0,  3,  -3, -2, 0,  -1, 0, -3,  //
                           0,  0,  0,  0,  -1, 0,  0,  1, 0,   //
                           0,  0,  0,  1,  -1, 0,  0,  0, 0,   //
                           0,  0,  0,  0,  0,  0,  0,  0, 0,   //
                           1,  0,  0,  0,  -2, 2,  -1, 0, 0,   //
                           1,  0,  3,  -3, -4, 2,  -2, 0, -3,  //
                           0,  0,  0,  0,  0,  0,  0,  0, 0,   //
                           -2, 0,  -2, 3,  3,  0,  1,  0, 0,   //
                           0,  0,  0,  1,  -1, 0,  0,  0, 0},
                   {4, -6, -5, -1, 0, 0, 3, 0, 0, 4, 4, 0, -6, 1e-8},
                   {-2, 11, 12, -7, 0, 1, 4, 2, -16},
                   {GE, EQ, EQ, EQ, EQ, GE, GE, LE, LE, GE, GE, EQ, EQ, GE});
  t.sense = 2;
  const Outcome r = solveOn(1, t);
  EXPECT_EQ(r.result, Infeasible);
}

TEST(RevisedEngine, SeededRandomLpsAnswerAsTheTableauEngine) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    expectSameAnswer(randomLp(seed), "seed " + std::to_string(seed));
  }
}

// Product-mix (max, <=) and diet (min, >=) models with integer data, a
// bound row here and there: feasible and bounded, mostly with a unique
// optimum.
TestModel mixOrDiet(unsigned seed) {
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  const bool diet = seed % 2 == 1;
  TestModel t;
  t.rows = static_cast<unsigned>(uniform(2, 9));
  t.cols = static_cast<unsigned>(uniform(2, 9));
  t.sense = diet ? 2 : 1;
  for (unsigned i = 0; i < t.rows * t.cols; ++i) {
    t.a.push_back(uniform(0, 3) == 0 ? 0.0 : uniform(1, 9));
  }
  for (unsigned i = 0; i < t.rows; ++i) {
    t.b.push_back(uniform(10, 99));
    t.relations.push_back(diet ? GE : LE);
  }
  for (unsigned j = 0; j < t.cols; ++j) t.c.push_back(uniform(1, 20));
  // A bound row x_j <= u (or x_j >= l for a diet).
  const unsigned j =
      static_cast<unsigned>(uniform(0, static_cast<int>(t.cols) - 1));
  std::vector<double> row(t.cols, 0.0);
  row[j] = 1.0;
  t.a.insert(t.a.end(), row.begin(), row.end());
  t.b.push_back(uniform(1, 6));
  t.relations.push_back(diet ? GE : LE);
  ++t.rows;
  return t;
}

// Sensitivity: where the tableau engine's optimum is unique (result 1) and
// non-degenerate (no basic value at 0: no range of a row ends at 0), both
// reports agree to 1e-9.
TEST(RevisedEngine, SensitivityEqualsTheTableauEnginesAtUniqueOptima) {
  int compared = 0, skipped = 0;
  for (unsigned seed = 0; seed < 400; ++seed) {
    const TestModel m = mixOrDiet(seed);
    ZSolverSystem a, b;
    if (solveHere(a, m, 0) != Optimal) continue;
    const int rb = solveHere(b, m, 1);
    const SensitivityReportData ta = a.GetSensitivityReportData();
    bool degenerate = false;
    for (const SensitivityItem& c : ta.constraints) {
      if (c.allowableIncrease < 1e-9 || c.allowableDecrease < 1e-9) {
        degenerate = true;
      }
    }
    for (const SensitivityItem& v : ta.variables) {
      if (v.allowableIncrease < 1e-9 || v.allowableDecrease < 1e-9) {
        degenerate = true;
      }
    }
    if (degenerate) {
      ++skipped;
      continue;
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(statusClass(rb), Optimal);
    const SensitivityReportData tb = b.GetSensitivityReportData();
    ASSERT_EQ(tb.variables.size(), ta.variables.size());
    ASSERT_EQ(tb.constraints.size(), ta.constraints.size());
    auto same = [](const SensitivityItem& x, const SensitivityItem& y) {
      auto close = [](double p, double q) {
        return std::fabs(p - q) <= 1e-9 * std::max(1.0, std::fabs(q));
      };
      return close(x.value, y.value) &&
             close(x.allowableIncrease, y.allowableIncrease) &&
             close(x.allowableDecrease, y.allowableDecrease);
    };
    for (std::size_t j = 0; j < ta.variables.size(); ++j) {
      EXPECT_TRUE(same(tb.variables[j], ta.variables[j])) << "variable " << j;
    }
    for (std::size_t i = 0; i < ta.constraints.size(); ++i) {
      EXPECT_TRUE(same(tb.constraints[i], ta.constraints[i]))
          << "constraint " << i;
    }
    // The limits report reads the solution and the store: equal too.
    const LimitReportData la = a.GetLimitReportData();
    const LimitReportData lb = b.GetLimitReportData();
    for (std::size_t j = 0; j < la.lowerLimit.size(); ++j) {
      EXPECT_NEAR(lb.lowerLimit[j], la.lowerLimit[j],
                  1e-9 * std::max(1.0, std::fabs(la.lowerLimit[j])));
      EXPECT_NEAR(lb.upperLimit[j], la.upperLimit[j],
                  1e-9 * std::max(1.0, std::fabs(la.upperLimit[j])));
    }
    ++compared;
  }
  EXPECT_GE(compared, 20) << skipped << " degenerate";
}

// A model that needs many passes: a chain of >= rows, minimised.
TestModel chain(unsigned n) {
  TestModel t;
  t.rows = n;
  t.cols = n;
  t.a.assign(n * n, 0.0);
  for (unsigned i = 0; i < n; ++i) {
    for (unsigned j = 0; j <= i; ++j) t.a[i * n + j] = 1.0 + (i + j) % 3;
    t.b.push_back(1.0 + i);
    t.relations.push_back(GE);
  }
  t.c.assign(n, 1.0);
  t.sense = 2;
  return t;
}

TEST(RevisedEngine, LimitsAreReportedOnceAndTheSolveContinues) {
  const TestModel m = chain(12);
  ZSolverSystem s;
  testing_support::load(s, m);
  s.SetEngine(1);
  s.publicSetting.maxIterations = 3;
  ASSERT_EQ(s.SetupProblem(), InProgress);
  EXPECT_EQ(s.NextStep(), IterationLimit);
  EXPECT_EQ(s.GetIteration(), 3);
  EXPECT_TRUE(s.IsRunning());
  const int r = s.NextStep();
  EXPECT_EQ(statusClass(r), Optimal);
  EXPECT_FALSE(s.IsRunning());
  EXPECT_NEAR(s.GetOptimalValue(), solveOn(0, m).objective, 1e-9);

  // stepEachPass: one pass per call.
  ZSolverSystem e;
  testing_support::load(e, m);
  e.SetEngine(1);
  e.publicSetting.stepEachPass = 1;
  ASSERT_EQ(e.SetupProblem(), InProgress);
  int calls = 0, last = InProgress;
  while ((last = e.NextStep()) == InProgress) {
    ++calls;
    EXPECT_EQ(e.GetIteration(), calls);
  }
  EXPECT_EQ(statusClass(last), Optimal);
  EXPECT_EQ(e.GetIteration(), calls + 1);

  // Stop ends the solve; the next step solves again from the store.
  ZSolverSystem t;
  testing_support::load(t, m);
  t.SetEngine(1);
  t.publicSetting.stepEachPass = 1;
  ASSERT_EQ(t.SetupProblem(), InProgress);
  EXPECT_EQ(t.NextStep(), InProgress);
  t.Stop();
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.NextStep(), InProgress);
  EXPECT_EQ(t.GetIteration(), 1);
}

TEST(RevisedEngine, NoResultBeforeTheFirstStep) {
  ZSolverSystem s;
  testing_support::load(s, testing_support::productMix());
  s.SetEngine(1);
  ASSERT_EQ(s.SetupProblem(), InProgress);
  EXPECT_THROW(s.GetSolution(), std::logic_error);
  EXPECT_THROW(s.GetOptimalValue(), std::logic_error);
  EXPECT_TRUE(s.GetSensitivityReportData().variables.empty());
  EXPECT_FALSE(s.HasIncumbent());
  EXPECT_EQ(s.GetOpenNodeCount(), 0);
}

TEST(RevisedEngine, IntegerModelsRunTheRevisedSearch) {
  ZSolverSystem s;
  ASSERT_EQ(solveHere(s, testing_support::knapsack(), 1), Optimal);
  EXPECT_EQ(s.GetOptimalValue(), 21.0);
  EXPECT_TRUE(s.HasIncumbent());
  EXPECT_EQ(s.GetIncumbentValue(), 21.0);
  EXPECT_GT(s.GetSubproblemCount(), 0);
}

}  // namespace
