// The revised engine's own integer search through the class and the flat
// functions: the same optima as the tableau engine's search at an exact gap
// (a table of small models and seeded knapsacks), the step contract
// (stepEachPass returns after every pass; each limit is reported once and
// a further NextStep continues the same search to the same answer; Stop),
// and the search readers at every result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/rng.h"
#include "support/solve.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::EQ;
using testing_support::GE;
using testing_support::LE;
using testing_support::lp;
using testing_support::TestModel;

// Steps to a final result, continuing the limits; counts the calls.
int drive(ZSolverSystem& s, int* calls = nullptr) {
  int r = InProgress;
  int n = 0;
  do {
    r = s.NextStep();
    ++n;
  } while (r == InProgress || r == IterationLimit || r == TimeLimit ||
           r == SubproblemLimit);
  if (calls != nullptr) *calls = n;
  return r;
}

int solveOn(ZSolverSystem& s, const TestModel& m, int engine,
            double tolerance = 0.0) {
  testing_support::load(s, m);
  s.SetEngine(engine);
  s.publicSetting.integerTolerance = tolerance;
  s.publicSetting.maxSubproblems = 0;
  if (s.SetupProblem() != InProgress) return -1;
  return drive(s);
}

// A seeded 0/1 knapsack of n items, maximised; hard enough to branch.
TestModel seededKnapsack(std::uint64_t seed, unsigned n) {
  testing_support::Rng rng(seed, 7);
  std::vector<double> w(n), c(n);
  double total = 0.0;
  for (unsigned j = 0; j < n; ++j) {
    w[j] = rng.range(10, 60);
    c[j] = w[j] + rng.range(0, 9);
    total += w[j];
  }
  std::vector<unsigned> none;
  TestModel t = lp(1, n, w, {std::floor(total / 2)}, c, {LE}, none);
  for (unsigned j = 0; j < n; ++j) t.binaries.push_back(j);
  return t;
}

struct Named {
  std::string name;
  TestModel model;
};

std::vector<Named> integerTable() {
  std::vector<Named> out;
  out.push_back({"knapsack", testing_support::knapsack()});
  // max x + y, 2x + 2y = 3, both integer: no integer point.
  out.push_back(
      {"no integer point", lp(1, 2, {2, 2}, {3}, {1, 1}, {EQ}, {0, 1})});
  // min 3x + 2y, x + y >= 3.5, x - y <= 1.5: general integers, minimised.
  {
    TestModel t = lp(2, 2, {1, 1, 1, -1}, {3.5, 1.5}, {3, 2}, {GE, LE}, {0, 1});
    t.sense = 2;
    out.push_back({"minimised general integers", t});
  }
  // Mixed: max 5x + 4y + 3z, 2x + 3y + z <= 5.5, 4x + y + 2z <= 11.2,
  // 3x + 4y + 2z <= 8, x and z integer, y continuous.
  out.push_back({"mixed", lp(3, 3, {2, 3, 1, 4, 1, 2, 3, 4, 2}, {5.5, 11.2, 8},
                             {5, 4, 3}, {LE, LE, LE}, {0, 2})});
  // Free integers (no sign): max x - y, x + y <= 2.5, x - 2y >= -4.5,
  // -x + 3y >= -6.2.
  {
    TestModel t = lp(3, 2, {1, 1, 1, -2, -1, 3}, {2.5, -4.5, -6.2}, {1, -1},
                     {LE, GE, GE}, {0, 1});
    t.assumeNonNegative = false;
    out.push_back({"free integers", t});
  }
  // Reaching a target value with integers: 3x + 5y = 17 at x + y <= 5.
  {
    TestModel t = lp(1, 2, {1, 1}, {5}, {3, 5}, {LE}, {0, 1});
    t.sense = 3;
    t.target = 17;
    out.push_back({"target", t});
  }
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    out.push_back({"knapsack seed " + std::to_string(seed),
                   seededKnapsack(seed, 8 + static_cast<unsigned>(seed))});
  }
  return out;
}

TEST(RevisedSearch, SameAnswerAsTheTableauSearchAtAnExactGap) {
  for (const Named& c : integerTable()) {
    SCOPED_TRACE(c.name);
    ZSolverSystem tableau, revised;
    const int rt = solveOn(tableau, c.model, 0);
    const int rr = solveOn(revised, c.model, 1);
    ASSERT_EQ(rr == OptimalAlternative ? Optimal : rr,
              rt == OptimalAlternative ? Optimal : rt);
    if (rt != Optimal && rt != OptimalAlternative) continue;
    EXPECT_NEAR(revised.GetOptimalValue(), tableau.GetOptimalValue(),
                1e-9 * std::max(1.0, std::fabs(tableau.GetOptimalValue())));
    const std::vector<double> x = revised.GetSolution();
    EXPECT_LE(testing_support::maxViolation(c.model, x), 1e-9);
    for (unsigned j : c.model.integers) EXPECT_EQ(x[j], std::round(x[j]));
    for (unsigned j : c.model.binaries) {
      EXPECT_TRUE(x[j] == 0.0 || x[j] == 1.0);
    }
    // The readers at the end of a complete search: the incumbent is the
    // answer, the bound meets it, nothing is left open.
    EXPECT_TRUE(revised.HasIncumbent());
    EXPECT_EQ(revised.GetIncumbentValue(), revised.GetOptimalValue());
    EXPECT_EQ(revised.GetBestBound(), revised.GetIncumbentValue());
    EXPECT_EQ(revised.GetRelativeGap(), 0.0);
    EXPECT_EQ(revised.GetOpenNodeCount(), 0);
    EXPECT_EQ(revised.GetIncumbent(), x);
  }
}

TEST(RevisedSearch, InfeasibleSearchReadsNoIncumbent) {
  ZSolverSystem s;
  ASSERT_EQ(solveOn(s, lp(1, 2, {2, 2}, {3}, {1, 1}, {EQ}, {0, 1}), 1),
            Infeasible);
  EXPECT_GT(s.GetSubproblemCount(), 0);
  EXPECT_FALSE(s.HasIncumbent());
  EXPECT_TRUE(s.GetIncumbent().empty());
  EXPECT_EQ(s.GetBestBound(), -HUGE_VAL);  // maximised: nothing to reach
  EXPECT_EQ(s.GetRelativeGap(), HUGE_VAL);
  EXPECT_EQ(s.GetOpenNodeCount(), 0);
}

// Each limit of the table stops the search once, with the readers in a
// consistent state, and continuing gives the unlimited search's answer.
TEST(RevisedSearch, EachLimitOnceThenTheSameSearchGoesOn) {
  const TestModel m = seededKnapsack(5, 16);
  ZSolverSystem reference;
  ASSERT_EQ(solveOn(reference, m, 1), Optimal);
  const double optimum = reference.GetOptimalValue();
  const int nodes = reference.GetSubproblemCount();
  ASSERT_GT(nodes, 10);
  struct Limit {
    const char* name;
    int result;
    void (*set)(PublicSetting&);
  };
  const Limit limits[] = {
      {"subproblems", SubproblemLimit,
       [](PublicSetting& p) { p.maxSubproblems = 5; }},
      {"iterations", IterationLimit,
       [](PublicSetting& p) { p.maxIterations = 7; }},
      // A limit already past fires at the first check.
      {"time", TimeLimit, [](PublicSetting& p) { p.maxTimeSeconds = -1; }},
  };
  for (const Limit& limit : limits) {
    SCOPED_TRACE(limit.name);
    ZSolverSystem s;
    testing_support::load(s, m);
    s.SetEngine(1);
    s.publicSetting.integerTolerance = 0.0;
    s.publicSetting.maxSubproblems = 0;
    limit.set(s.publicSetting);
    ASSERT_EQ(s.SetupProblem(), InProgress);
    int r = InProgress;
    int seen = 0;
    for (int calls = 0; calls < 1000000; ++calls) {
      r = s.NextStep();
      if (r == limit.result) {
        ++seen;
        EXPECT_TRUE(s.IsRunning());
        EXPECT_GE(s.GetOpenNodeCount(), 0);
        if (s.HasIncumbent()) {
          EXPECT_LE(s.GetIncumbentValue(), optimum);
          EXPECT_GE(s.GetBestBound(), optimum);
        }
        continue;
      }
      if (r != InProgress) break;
    }
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(r, Optimal);
    EXPECT_EQ(s.GetOptimalValue(), optimum);
    EXPECT_EQ(s.GetSubproblemCount(), nodes);
  }
}

TEST(RevisedSearch, StepEachPassReturnsAfterEveryPassWithTheSameAnswer) {
  const TestModel m = seededKnapsack(3, 14);
  ZSolverSystem whole, stepped;
  ASSERT_EQ(solveOn(whole, m, 1), Optimal);
  testing_support::load(stepped, m);
  stepped.SetEngine(1);
  stepped.publicSetting.integerTolerance = 0.0;
  stepped.publicSetting.maxSubproblems = 0;
  stepped.publicSetting.stepEachPass = 1;
  ASSERT_EQ(stepped.SetupProblem(), InProgress);
  int calls = 0;
  int previousNodes = 0;
  int r = InProgress;
  while ((r = stepped.NextStep()) == InProgress) {
    ++calls;
    // One pass moves the node count by at most one.
    const int nodes = stepped.GetSubproblemCount();
    EXPECT_LE(nodes - previousNodes, 1);
    previousNodes = nodes;
  }
  ASSERT_EQ(r, Optimal);
  EXPECT_GT(calls, stepped.GetSubproblemCount());
  EXPECT_EQ(stepped.GetOptimalValue(), whole.GetOptimalValue());
  EXPECT_EQ(stepped.GetSubproblemCount(), whole.GetSubproblemCount());
  EXPECT_EQ(stepped.GetSolution(), whole.GetSolution());
}

TEST(RevisedSearch, StopEndsTheSearchAndKeepsItsReaders) {
  ZSolverSystem s;
  testing_support::load(s, seededKnapsack(9, 18));
  s.SetEngine(1);
  s.publicSetting.integerTolerance = 0.0;
  s.publicSetting.stepEachPass = 1;
  ASSERT_EQ(s.SetupProblem(), InProgress);
  while (s.NextStep() == InProgress && !s.HasIncumbent()) {
  }
  ASSERT_TRUE(s.HasIncumbent());
  const double incumbent = s.GetIncumbentValue();
  s.Stop();
  EXPECT_FALSE(s.IsRunning());
  EXPECT_TRUE(s.HasIncumbent());
  EXPECT_EQ(s.GetIncumbentValue(), incumbent);
  EXPECT_GE(s.GetBestBound(), incumbent);
}

TEST(RevisedSearch, GapToleranceStopsWithinTheGapOfTheBound) {
  // 1 % on a knapsack: the answer is within 1 % of the bound the search
  // reports, and of the exact optimum.
  const TestModel m = seededKnapsack(11, 24);
  ZSolverSystem exact, gap;
  ASSERT_EQ(solveOn(exact, m, 1), Optimal);
  ASSERT_EQ(solveOn(gap, m, 1, 0.01), Optimal);
  EXPECT_LE(gap.GetSubproblemCount(), exact.GetSubproblemCount());
  EXPECT_LE(gap.GetOptimalValue(), exact.GetOptimalValue());
  EXPECT_GE(gap.GetOptimalValue(), 0.99 * exact.GetOptimalValue() - 1e-9);
  EXPECT_GE(gap.GetBestBound(), exact.GetOptimalValue() - 1e-9);
  EXPECT_LE(gap.GetRelativeGap(), 0.01);
}

}  // namespace
