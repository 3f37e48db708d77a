// Seeded random integer programs checked against exhaustive enumeration.
//
// Every model is bounded by construction: each general integer variable has
// explicit rows lo <= x <= hi, each binary variable gets its 0/1 rows from
// preprocessing, and every variable is integer, so the optimum is the best
// of finitely many points, which the test enumerates. The rows mix all three
// relations, negative right-hand sides and both objective senses; some
// models have variables below zero (assumeNonNegative off) and some are
// infeasible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/rng.h"
#include "support/solve.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::Outcome;
using testing_support::Rel;
using testing_support::TestModel;

struct RandomMip {
  TestModel model;
  std::vector<int> lo, hi;  // the box each variable lies in
};

RandomMip generate(std::uint64_t seed) {
  testing_support::Rng rng(seed, 1);
  RandomMip out;
  TestModel& t = out.model;
  const unsigned n = static_cast<unsigned>(rng.range(2, 8));
  // Now and then the last variable is a binary one in no row with a large
  // coefficient: it lifts every value of interest by about 100, so that the
  // steps between integer points are near 1% and the gap can end a search
  // early.
  const bool offset = n >= 3 && rng.chance(40);
  t.cols = n;
  t.assumeNonNegative = !rng.chance(25);
  t.sense = rng.chance(50) ? 1 : 2;
  std::vector<std::vector<double>> rows;
  auto addRow = [&](std::vector<double> a, Rel rel, double b) {
    rows.push_back(std::move(a));
    t.relations.push_back(rel);
    t.b.push_back(b);
  };
  long points = 1;
  for (unsigned j = 0; j < n; ++j) {
    const bool binary = (offset && j == n - 1) || rng.chance(40);
    int lo = 0;
    int hi = 1;
    if (binary) {
      t.binaries.push_back(j);
    } else {
      t.integers.push_back(j);
      hi = rng.range(1, points > 2000 ? 1 : 4);
      if (!t.assumeNonNegative) lo = -rng.range(0, 2);
      std::vector<double> unit(n, 0.0);
      unit[j] = 1.0;
      if (rng.chance(30)) {
        // The same bound written with a negative right-hand side.
        std::vector<double> neg(n, 0.0);
        neg[j] = -1.0;
        addRow(neg, ZSolverSetting::GreaterEqual, -hi);
      } else {
        addRow(unit, ZSolverSetting::LessEqual, hi);
      }
      if (!t.assumeNonNegative) addRow(unit, ZSolverSetting::GreaterEqual, lo);
    }
    out.lo.push_back(lo);
    out.hi.push_back(hi);
    points *= hi - lo + 1;
  }

  // Constraint rows through a random point of the box, loosened or (rarely)
  // shifted so that the point, or every point, may be cut off.
  const int k = rng.range(1, 4);
  for (int r = 0; r < k; ++r) {
    std::vector<double> a(n, 0.0);
    double at = 0.0;
    for (unsigned j = 0; j < n; ++j) {
      const bool none = (offset && j == n - 1) || rng.chance(25);
      a[j] = none ? 0.0 : rng.range(-4, 4);
      at += a[j] * rng.range(out.lo[j], out.hi[j]);
    }
    const int which = rng.range(0, 2);
    const double half = rng.chance(40) ? 0.5 : 0.0;
    if (which == 0) {
      addRow(a, ZSolverSetting::LessEqual, at + rng.range(0, 3) + half);
    } else if (which == 1) {
      addRow(a, ZSolverSetting::GreaterEqual, at - rng.range(0, 3) - half);
    } else {
      addRow(a, ZSolverSetting::Equal, at + (rng.chance(15) ? 0.5 : 0.0));
    }
    if (rng.chance(8)) t.b.back() += rng.chance(50) ? 7 : -7;
  }

  for (unsigned j = 0; j < n; ++j) {
    t.c.push_back(rng.range(-6, 6) + (rng.chance(30) ? 0.5 : 0.0));
  }
  if (offset) t.c[n - 1] = t.sense == 1 ? 100.0 : -100.0;
  t.rows = static_cast<unsigned>(rows.size());
  for (const auto& row : rows) t.a.insert(t.a.end(), row.begin(), row.end());
  return out;
}

struct Enumerated {
  bool feasible = false;
  double best = 0.0;  // host objective
};

Enumerated enumerate(const RandomMip& mip) {
  const TestModel& t = mip.model;
  Enumerated e;
  std::vector<int> x(mip.lo);
  std::vector<double> xd(t.cols);
  for (;;) {
    for (unsigned j = 0; j < t.cols; ++j) xd[j] = x[j];
    if (testing_support::maxViolation(t, xd) <= 1e-9) {
      const double v = testing_support::objectiveOf(t, xd);
      const bool better = t.sense == 1 ? v > e.best : v < e.best;
      if (!e.feasible || better) e.best = v;
      e.feasible = true;
    }
    unsigned j = 0;
    while (j < t.cols && x[j] == mip.hi[j]) {
      x[j] = mip.lo[j];
      ++j;
    }
    if (j == t.cols) break;
    ++x[j];
  }
  return e;
}

constexpr int kModels = 400;

void checkSolution(const RandomMip& mip, const Outcome& out) {
  ASSERT_EQ(out.x.size(), mip.model.cols);
  EXPECT_LE(testing_support::maxViolation(mip.model, out.x), 1e-9);
  for (unsigned j = 0; j < mip.model.cols; ++j) {
    EXPECT_NEAR(out.x[j], std::round(out.x[j]), 1e-9) << "x" << j;
  }
  EXPECT_NEAR(out.objective, testing_support::objectiveOf(mip.model, out.x),
              1e-9);
}

// Each model is solved twice: with integerTolerance 0 the search must find
// the enumerated optimum; with the default 0.01 it may stop early, but only
// within the relative gap of the maximised objective it works on.
TEST(RandomMip, SearchAgreesWithEnumeration) {
  int feasible = 0;
  int searched = 0;
  int gapEnded = 0;
  for (int seed = 1; seed <= kModels; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const RandomMip mip = generate(seed);
    const Enumerated truth = enumerate(mip);
    const Outcome exact = testing_support::solve(
        mip.model,
        [](ZSolverSystem& s) { s.publicSetting.integerTolerance = 0.0; });
    const Outcome gap = testing_support::solve(mip.model);
    ASSERT_EQ(exact.setup, InProgress);
    if (!truth.feasible) {
      EXPECT_EQ(exact.result, Infeasible);
      EXPECT_EQ(gap.result, Infeasible);
      continue;
    }
    ++feasible;
    if (exact.subproblems > 0) ++searched;

    ASSERT_TRUE(exact.result == Optimal || exact.result == OptimalAlternative)
        << "result " << exact.result << ", optimum " << truth.best;
    EXPECT_NEAR(exact.objective, truth.best,
                1e-9 * (1 + std::fabs(truth.best)));
    checkSolution(mip, exact);

    ASSERT_TRUE(gap.result == Optimal || gap.result == OptimalAlternative)
        << "result " << gap.result;
    checkSolution(mip, gap);
    const double sign = mip.model.sense == 2 ? -1.0 : 1.0;
    const double optimum = sign * truth.best;
    const double found = sign * gap.objective;
    EXPECT_LE(found, optimum + 1e-9);
    EXPECT_LE(optimum - found, 0.01 * std::fabs(optimum) + 1e-9)
        << "optimum " << truth.best << ", found " << gap.objective;
    if (gap.subproblems < exact.subproblems) ++gapEnded;
  }
  // The generator must keep producing every kind of case: infeasible
  // models, searches, and searches that the gap ended with nodes left.
  EXPECT_GT(feasible, kModels / 2);
  EXPECT_LT(feasible, kModels);
  EXPECT_GT(searched, feasible / 4);
  EXPECT_GT(gapEnded, 0);
}

// The same models driven pass by pass, reading the search through the
// flat functions after every pass: the incumbent is integral, satisfies the
// rows and never gets worse; the bound is never below the incumbent nor
// below the enumerated optimum (maximised form); the gap is the ratio the
// stopping test compares with the tolerance, so the search never goes on
// with a gap below it; a finished search proves its answer (gap 0), unless
// the gap test ended it. Also stopped by the subproblem limit, once.
TEST(RandomMip, SearchViewAtEveryPass) {
  int withIncumbent = 0;
  int gapStopped = 0;
  int limitStopped = 0;
  for (int seed = 1; seed <= kModels; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const RandomMip mip = generate(seed);
    const TestModel& t = mip.model;
    const Enumerated truth = enumerate(mip);
    const double sign = t.sense == 2 ? -1.0 : 1.0;
    for (const int limit : {0, 3}) {
      for (const double tolerance : {0.0, 0.01}) {
        SCOPED_TRACE(testing::Message()
                     << "limit " << limit << " tolerance " << tolerance);
        ZSolverSystem system;
        testing_support::load(system, t);
        system.publicSetting.stepEachPass = 1;
        system.publicSetting.maxSubproblems = limit;
        system.publicSetting.integerTolerance = tolerance;
        ZSolverHandle h = &system;
        ASSERT_EQ(SetupProblem(h), InProgress);
        double best = -HUGE_VAL;  // maximised incumbent so far
        int r;
        int passes = 0;
        std::vector<double> x(t.cols);
        for (;;) {
          r = SolveNextStep(h);
          ASSERT_LT(++passes, 100000);
          const bool has = HasIncumbent(h) == 1;
          const double bound = sign * (GetBestBound(h) - t.constant);
          const double gap = GetRelativeGap(h);
          EXPECT_GE(GetOpenNodeCount(h), 0);
          // The bound bounds something once the relaxation has ended.
          const bool searching = GetSubproblemCount(h) > 0;
          if (truth.feasible && (searching || r != InProgress) &&
              r != Infeasible) {
            EXPECT_GE(bound, sign * truth.best - 1e-9);
          }
          if (!has) {
            EXPECT_EQ(SolverGetIncumbent(h, 0, nullptr), 0u);
            EXPECT_EQ(gap, HUGE_VAL);
          } else {
            ASSERT_EQ(SolverGetIncumbent(h, t.cols, x.data()), t.cols);
            for (unsigned j = 0; j < t.cols; ++j) {
              EXPECT_EQ(x[j], std::round(x[j])) << "x" << j;
            }
            EXPECT_LE(testing_support::maxViolation(t, x), 1e-9);
            const double value = GetIncumbentValue(h);
            EXPECT_NEAR(value, testing_support::objectiveOf(t, x), 1e-9);
            const double incumbent = sign * (value - t.constant);
            EXPECT_GE(incumbent, best);
            best = incumbent;
            EXPECT_LE(incumbent, sign * truth.best + 1e-9);
            EXPECT_GE(bound, incumbent - 1e-9);
            EXPECT_GE(gap, 0.0);
            // While the search goes on, the gap test has not held.
            if (r == InProgress && tolerance > 0 && bound > 1e-6) {
              EXPECT_GE(gap, tolerance - 1e-9);
            }
          }
          if (r != InProgress) break;
        }
        if (r == SubproblemLimit) {
          ++limitStopped;
          continue;
        }
        EXPECT_EQ(GetOpenNodeCount(h), 0);
        if (r == Infeasible) {
          EXPECT_FALSE(truth.feasible && GetSubproblemCount(h) == 0);
          continue;
        }
        ASSERT_TRUE(r == Optimal || r == OptimalAlternative) << r;
        if (GetSubproblemCount(h) == 0) continue;  // no search ran
        ASSERT_EQ(HasIncumbent(h), 1);
        ++withIncumbent;
        EXPECT_EQ(GetIncumbentValue(h), GetOptimalValue(h));
        const double gap = GetRelativeGap(h);
        if (gap == 0.0) {
          EXPECT_NEAR(GetOptimalValue(h), truth.best,
                      1e-9 * (1 + std::fabs(truth.best)));
        } else {
          ++gapStopped;
          EXPECT_GT(tolerance, 0.0);
          EXPECT_LT(gap, tolerance);
        }
      }
    }
  }
  EXPECT_GT(withIncumbent, kModels / 2);
  EXPECT_GT(gapStopped, 0);
  EXPECT_GT(limitStopped, 0);
}

}  // namespace
