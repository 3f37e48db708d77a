// The branch-and-bound search end to end, on small models whose search tree
// was worked out by hand: the hand-over from the relaxation, the subproblem
// limit, the gap test, pruning, rounding of the incumbent, limits passed up
// from subproblem engines, subproblem loading, and searches abandoned in the
// middle (the sanitizer build checks that nothing leaks).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

#include "branch/BranchNode.h"
#include "branch/BranchTree.h"
#include "branch/integrality.h"
#include "support/engine_harness.h"
#include "support/rng.h"
#include "support/solve.h"

namespace {

using testing_support::EngineHarness;
using testing_support::EQ;
using testing_support::GE;
using testing_support::knapsack;
using testing_support::LE;
using testing_support::lp;
using testing_support::Rel;
using testing_support::TestModel;

// The product mix with x and y integer. The relaxation ends at (3, 1.5),
// value 21. Branching on y: y <= 1 gives (10/3, 1) at 20.67, y >= 2 gives
// the integral (2, 2) at 18. Expanding the first: x <= 3 gives (3, 1) at
// 19, x >= 4 gives (4, 0) at 20. Two expansions.
TestModel integerProductMix() {
  TestModel t = testing_support::productMix();
  t.integers = {0, 1};
  return t;
}

TEST(BranchSearch, IntegralRelaxationBuildsNoTree) {
  EngineHarness h(lp(1, 2, {1, 1}, {4}, {2, 1}, {LE}, {0, 1}));
  EXPECT_EQ(h.run(), Optimal);
  EXPECT_EQ(h.engine->branchTree, nullptr);
  EXPECT_EQ(h.engine->GetSubproblemCount(), 0);
  EXPECT_EQ(h.solution(), (std::vector<double>{4, 0}));
}

TEST(BranchSearch, FractionalRelaxationHandsOverToTheSearch) {
  EngineHarness h(integerProductMix());
  h.settings.stepEachPass = 1;
  // Every call is one pass and returns 0 until the search ends; the call
  // whose pass finished the relaxation does not return its 1.
  ZSolverResult r = InProgress;
  int calls = 0;
  bool sawSearch = false;
  while ((r = h.engine->NextStep()) == InProgress) {
    ++calls;
    ASSERT_LT(calls, 1000);
    if (h.engine->run.state != BranchAndBound) continue;
    sawSearch = true;
    // While searching the host sees the subproblem stepped last.
    BranchTree& tree = *h.engine->branchTree;
    if (tree.state != BranchIdle) {
      EXPECT_EQ(h.solution().size(), tree.currentSolution.rowCount());
      EXPECT_EQ(h.engine->GetSolution()[0], tree.currentSolution[0]);
    }
  }
  EXPECT_TRUE(sawSearch);
  EXPECT_EQ(r, Optimal);
  EXPECT_EQ(h.engine->GetSubproblemCount(), 2);
  EXPECT_EQ(h.solution(), (std::vector<double>{4, 0}));
  EXPECT_EQ(h.engine->GetOptimalValue(), 20.0);
  EXPECT_FALSE(h.engine->IsRunning());
  // The tree stays readable after the search.
  ASSERT_NE(h.engine->branchTree, nullptr);
  EXPECT_TRUE(h.engine->branchTree->openNodes.empty());
  EXPECT_EQ(h.engine->branchTree->downEngine, nullptr);
}

TEST(BranchSearch, SubproblemLimitFiresOnceAtTheSecondPass) {
  for (int limit : {1, -3}) {
    SCOPED_TRACE(limit);
    EngineHarness h(integerProductMix());
    h.settings.maxSubproblems = limit;
    // Pass 1 of the search expands the root and solves its down child;
    // pass 2 notices the limit before stepping anything.
    EXPECT_EQ(h.engine->NextStep(), SubproblemLimit);
    EXPECT_TRUE(h.engine->IsRunning());
    BranchTree& tree = *h.engine->branchTree;
    EXPECT_EQ(tree.GetSubproblemCount(), 1);
    EXPECT_EQ(tree.state, BranchSolveUp);
    EXPECT_TRUE(tree.limitReported);
    EXPECT_TRUE(tree.openNodes.empty());
    ASSERT_NE(tree.downEngine, nullptr);
    ASSERT_NE(tree.upEngine, nullptr);
    EXPECT_FALSE(static_cast<ISolverEngine*>(tree.downEngine)->IsRunning());
    EXPECT_EQ(static_cast<ISolverEngine*>(tree.upEngine)->GetIteration(), 0);

    // The next call finishes the pair and goes on below it without limit.
    h.seen.clear();
    EXPECT_EQ(h.run(), Optimal);
    EXPECT_EQ(h.seen, (std::vector<ZSolverResult>{Optimal}));
    EXPECT_EQ(h.engine->GetSubproblemCount(), 2);
    EXPECT_EQ(h.solution(), (std::vector<double>{4, 0}));
  }

  EngineHarness unlimited(integerProductMix());
  unlimited.settings.maxSubproblems = 0;
  EXPECT_EQ(unlimited.run(), Optimal);
  EXPECT_EQ(unlimited.seen, (std::vector<ZSolverResult>{Optimal}));
  EXPECT_EQ(unlimited.engine->GetSubproblemCount(), 2);
}

// max 28x + 37y, 7x + 21y <= 44.5, 25x + 25y <= 73.5, x and y integer: the
// optimum is (0, 2) at 74. With maxSubproblems 2 the limit comes while
// nodes are open; they are kept, so the continued search is the whole one.
TestModel limitedPair() {
  return lp(2, 2, {7, 21, 25, 25}, {44.5, 73.5}, {28, 37}, {LE, LE}, {0, 1});
}

TEST(BranchSearch, SearchContinuedAfterTheSubproblemLimitIsComplete) {
  EngineHarness h(limitedPair());
  h.settings.maxSubproblems = 2;
  h.settings.integerTolerance = 0.0;
  ASSERT_EQ(h.engine->NextStep(), SubproblemLimit);
  EXPECT_FALSE(h.engine->branchTree->openNodes.empty());
  h.seen.clear();
  EXPECT_EQ(h.run(), Optimal);
  EXPECT_EQ(h.seen, (std::vector<ZSolverResult>{Optimal}));
  EXPECT_EQ(h.solution(), (std::vector<double>{0, 2}));
  EXPECT_EQ(h.engine->GetOptimalValue(), 74.0);

  EngineHarness unlimited(limitedPair());
  unlimited.settings.integerTolerance = 0.0;
  EXPECT_EQ(unlimited.run(), Optimal);
  EXPECT_EQ(unlimited.engine->GetSubproblemCount(),
            h.engine->GetSubproblemCount());
}

// An integerTolerance outside [0, 1) never ends a search before it has an
// incumbent: at least 1 (or +infinity) reads as 1 - 2^-53 and stops at the
// first integral solution; below 0, -infinity and NaN read as 0.
TEST(BranchSearch, ToleranceOutsideTheUnitIntervalStillSearches) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double tolerance;
    bool exact;  // the search runs to the optimum
  };
  const Case cases[] = {{1e308, false},      {inf, false}, {1.0, false},
                        {-inf, true},        {-0.5, true}, {-1e308, true},
                        {std::nan(""), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    EngineHarness h(limitedPair());
    h.settings.integerTolerance = c.tolerance;
    ASSERT_EQ(h.run(), Optimal);
    const std::vector<double> x = h.solution();
    EXPECT_LE(7 * x[0] + 21 * x[1], 44.5);
    EXPECT_LE(25 * x[0] + 25 * x[1], 73.5);
    EXPECT_EQ(x[0], std::round(x[0]));
    EXPECT_EQ(x[1], std::round(x[1]));
    if (c.exact) {
      EXPECT_EQ(h.engine->GetOptimalValue(), 74.0);
    }
  }
}

TEST(BranchSearch, RelativeGapEndsTheSearchEarly) {
  // max x + 3y + 100z, -3x + y <= 2.5, 3x + y <= 11.5, z <= 1; x, y integer.
  // Root (1.5, 7); x <= 1 gives (1, 5.5) at 117.5, x >= 2 gives (2, 5.5) at
  // 118.5. Expanding (2, 5.5): y <= 5 gives (13/6, 5) at 117.17, y >= 6 is
  // infeasible. Expanding (1, 5.5): y <= 5 gives the integral (1, 5) at 116.
  // The best bound is then 117.17 and 0.99 * 117.17 < 116, so a 1% gap
  // stops there; without a gap the search goes on to (2, 5) at 117.
  const TestModel t = lp(3, 3, {-3, 1, 0, 3, 1, 0, 0, 0, 1}, {2.5, 11.5, 1},
                         {1, 3, 100}, {LE, LE, LE}, {0, 1});
  EngineHarness gap(t);
  EXPECT_EQ(gap.run(), Optimal);
  EXPECT_EQ(gap.solution(), (std::vector<double>{1, 5, 1}));
  EXPECT_EQ(gap.engine->GetSubproblemCount(), 3);
  EXPECT_NEAR(gap.engine->branchTree->bestBound, 100 + 13.0 / 6 + 15, 1e-9);
  EXPECT_EQ(gap.engine->branchTree->incumbentValue, 116.0);

  EngineHarness exact(t);
  exact.settings.integerTolerance = 0.0;
  EXPECT_EQ(exact.run(), Optimal);
  EXPECT_EQ(exact.solution(), (std::vector<double>{2, 5, 1}));
  EXPECT_EQ(exact.engine->GetSubproblemCount(), 4);
}

// The same search as a minimisation whose costs outweigh its gains:
// minimise 200 w - x - 3y - 100z with w = 1, so every value the search
// maximises is 200 below the one above. At the same point the bound is
// -82.83 and the incumbent -84, a gap of 1.17 / 82.83 = 1.41 % of the
// bound's magnitude: a 2 % tolerance stops there. The test on the bound
// alone, (1 - t) * bound - incumbent < 0, moved the threshold the wrong way
// for a negative bound and never stopped.
TEST(BranchSearch, RelativeGapOnANegativeBound) {
  TestModel t =
      lp(4, 4, {-3, 1, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {2.5, 11.5, 1, 1}, {-1, -3, -100, 200}, {LE, LE, LE, EQ}, {0, 1});
  t.sense = 2;
  struct Case {
    double tolerance;
    int subproblems;
    std::vector<double> x;
  };
  const Case cases[] = {
      {0.02, 3, {1, 5, 1, 1}}, {0.01, 4, {2, 5, 1, 1}}, {0.0, 4, {2, 5, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    EngineHarness h(t);
    h.settings.integerTolerance = c.tolerance;
    EXPECT_EQ(h.run(), Optimal);
    EXPECT_EQ(h.solution(), c.x);
    EXPECT_EQ(h.engine->GetSubproblemCount(), c.subproblems);
    if (c.subproblems == 3) {
      EXPECT_TRUE(h.engine->branchTree->gapStopped);
    }
  }
  EXPECT_TRUE(BranchTree::WithinGap(-82.83, -84.0, 0.02));
  EXPECT_FALSE(BranchTree::WithinGap(-82.83, -84.0, 0.01));
  EXPECT_TRUE(BranchTree::WithinGap(100.0, 99.0, 0.02));
  EXPECT_FALSE(BranchTree::WithinGap(100.0, 97.0, 0.02));
}

TEST(BranchSearch, EqualIntegralChildrenKeepTheDownChild) {
  // max y, -x + y <= 1, x + y <= 4, only x integer: the relaxation's peak
  // is (1.5, 2.5); x <= 1 gives (1, 2) and x >= 2 gives (2, 2), both
  // integer-feasible with value 2.
  EngineHarness h(lp(2, 2, {-1, 1, 1, 1}, {1, 4}, {0, 1}, {LE, LE}, {0}));
  EXPECT_EQ(h.run(), Optimal);
  EXPECT_EQ(h.engine->GetSubproblemCount(), 1);
  EXPECT_EQ(h.solution(), (std::vector<double>{1, 2}));
}

TEST(BranchSearch, BothChildrenInfeasibleWithoutIncumbent) {
  // 2x = 3 with x integer: x <= 1 and x >= 2 are both infeasible.
  EngineHarness h(lp(1, 1, {2}, {3}, {1}, {EQ}, {0}));
  EXPECT_EQ(h.run(), Infeasible);
  EXPECT_EQ(h.engine->GetSubproblemCount(), 1);
  EXPECT_EQ(h.solution(), (std::vector<double>{1.5}));
  EXPECT_EQ(h.engine->branchTree->state, BranchIdle);
}

// A relaxation that ends Unbounded says the integer model is unbounded only
// when the model has an integer point, and nothing when it has none; at a
// fractional point the search looks for one, with a zero objective.
TEST(BranchSearch, UnboundedRelaxationNeedsAnIntegerPoint) {
  struct Case {
    const char* name;
    TestModel model;
    ZSolverResult result;
    int subproblems;  // -1: at least one
  };
  const Case cases[] = {
      // 2x = 3 fixes x at 1.5; y is in no row and raises the objective:
      // there is no integer x at all, which the row's gcd shows at once.
      {"no integer point", lp(1, 2, {2, 0}, {3}, {0, 1}, {EQ}, {0}), Infeasible,
       0},
      // max x + y, 2x - 2y = 3, x integer: the first phase ends at x = 1.5,
      // y = 0, where y's column has no entry left; (2, 0.5) is an integer
      // point.
      {"fractional ray point", lp(1, 2, {2, -2}, {3}, {1, 1}, {EQ}, {0}),
       Unbounded, -1},
      // max x + y, 2x - 2y = 1, x and y integer: the row's gcd 2 does not
      // divide 1, which settles it before any subproblem; so does a row
      // whose coefficients need a power of two to be integers (0.5x +
      // 1.5y = 0.25: 2x + 6y = 1).
      {"gcd of an equality row", lp(1, 2, {2, -2}, {1}, {1, 1}, {EQ}, {0, 1}),
       Infeasible, 0},
      {"gcd after scaling", lp(1, 2, {0.5, -1.5}, {0.25}, {1, 1}, {EQ}, {0, 1}),
       Infeasible, 0},
      // max x + y, x - y <= 1: the ray starts at the integer point (1, 0),
      // so no search is needed.
      {"integer ray point", lp(1, 2, {1, -1}, {1}, {1, 1}, {LE}, {0, 1}),
       Unbounded, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h(c.model);
    EXPECT_EQ(h.run(), c.result);
    EXPECT_FALSE(h.engine->IsRunning());
    const int count = h.engine->GetSubproblemCount();
    if (c.subproblems < 0) {
      EXPECT_GT(count, 0);
    } else {
      EXPECT_EQ(count, c.subproblems);
    }
    // An unbounded integer model has no incumbent value, and after a
    // search no finite bound; its solution is an integer point (the
    // witness).
    EXPECT_FALSE(h.engine->HasIncumbent());
    if (c.result == Unbounded) {
      const std::vector<double> x = h.solution();
      for (unsigned j : c.model.integers) EXPECT_EQ(x[j], std::round(x[j]));
      if (count > 0) {
        EXPECT_EQ(h.engine->SearchBound(), HUGE_VAL);
      }
    }
  }
}

// The gcd proof on single rows: x and y integer, z continuous.
TEST(BranchSearch, EqualityRowsWithoutAnIntegerPoint) {
  struct Case {
    const char* name;
    std::vector<double> row;  // over x, y, z
    double rhs;
    Rel relation;
    bool proof;
  };
  const Case cases[] = {
      {"gcd 2 against 1", {2, -2, 0}, 1, EQ, true},
      {"gcd 2 divides 6", {2, 4, 0}, 6, EQ, false},
      {"gcd 3 against -7", {3, 6, 0}, -7, EQ, true},
      {"a power of two: 2x + 6y = 1", {0.5, 1.5, 0}, 0.25, EQ, true},
      {"a power of two: x + 3y = 3", {0.5, 1.5, 0}, 1.5, EQ, false},
      {"rhs between integers", {1, 1, 0}, 2.5, EQ, true},
      // Exactly, no integers meet it (0.1 + 0.2 is not 0.3 in binary), but
      // x = y = 1 misses it by 6e-17: no proof.
      {"rounding size", {0.1, 0.2, 0}, 0.3, EQ, false},
      {"a continuous variable", {2, -2, 1}, 1, EQ, false},
      {"an inequality", {2, -2, 0}, 1, LE, false},
      {"a relation outside 1..3 is an equality", {2, -2, 0}, 1, Rel(7), true},
      {"coefficients 2^1000 apart", {1e-300, 1, 0}, 0.5, EQ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h(lp(1, 3, c.row, {c.rhs}, {1, 1, 1}, {c.relation}, {0, 1}));
    h.engine->LoadModel();
    ASSERT_TRUE(h.engine->Preprocess());
    EXPECT_EQ(rowWithoutIntegerPoint(*h.engine), c.proof ? 0 : -1);
  }
}

// The gcd proof against integer arithmetic: rows whose coefficients and
// right-hand side are k * 2^e (|k| small, e in [-8, 8]) become integers
// when multiplied by 2^8, and an integer point exists exactly when the gcd
// of the coefficients divides the right-hand side.
TEST(BranchSearch, GcdProofAgreesWithIntegerArithmetic) {
  int proofs = 0;
  for (std::uint64_t seed = 0; seed < 2000; ++seed) {
    testing_support::Rng rng(seed, 0x6CD);
    const unsigned n = static_cast<unsigned>(rng.range(1, 4));
    std::vector<double> row(n);
    std::int64_t g = 0;
    for (double& a : row) {
      const int k = rng.chance(20) ? 0 : rng.range(-30, 30);
      const int e = rng.range(-8, 8);
      a = std::ldexp(k, e);
      g = std::gcd(g,
                   static_cast<std::int64_t>(std::ldexp(std::abs(k), e + 8)));
    }
    const int kb = rng.range(-200, 200);
    const int eb = rng.range(-8, 8);
    const double rhs = std::ldexp(kb, eb);
    const auto scaledRhs = static_cast<std::int64_t>(std::ldexp(kb, eb + 8));
    const bool none = g != 0 && scaledRhs % g != 0;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    EngineHarness h(lp(1, n, row, {rhs}, std::vector<double>(n, 1.0), {EQ},
                       std::vector<unsigned>{0, 1, 2, 3}));
    h.engine->LoadModel();
    ASSERT_TRUE(h.engine->Preprocess());
    EXPECT_EQ(rowWithoutIntegerPoint(*h.engine), none ? 0 : -1);
    proofs += none ? 1 : 0;
  }
  EXPECT_GT(proofs, 200);  // both answers occur
}

// max x + y, 2x - 2y - z = 1, z <= 0.5, x and y integer: 2(x - y) would
// lie in [1, 1.5], so there is no integer point, but z is continuous and no
// row's gcd shows it; the search branches on x and y without end. Its
// budget ends it with Failed, whatever the host's limits; the subproblem
// limit still stops it on the way and the host continues it.
TEST(BranchSearch, SearchForAnIntegerPointEndsAtItsBudget) {
  const TestModel t =
      lp(2, 3, {2, -2, -1, 0, 0, 1}, {1, 0.5}, {1, 1, 0}, {EQ, LE}, {0, 1});
  for (int limit : {0, 7000}) {
    SCOPED_TRACE(limit);
    EngineHarness h(t);
    h.settings.maxSubproblems = limit;
    ZSolverResult r = h.engine->NextStep();
    int stops = 0;
    while (r == InProgress || r == SubproblemLimit) {
      if (r == SubproblemLimit) ++stops;
      r = h.engine->NextStep();
    }
    EXPECT_EQ(r, Failed);
    EXPECT_EQ(stops, limit == 0 ? 0 : 1);
    EXPECT_EQ(h.engine->GetSubproblemCount(),
              ZLinearEngine::kFeasibilityBudget);
    EXPECT_NE(h.engine->GetFailureReason().find("budget of 20000"),
              std::string::npos)
        << h.engine->GetFailureReason();
    EXPECT_FALSE(h.engine->IsRunning());
  }
}

// max x, 2x <= 3, x integer. The search is set up by hand with an open node
// that already carries x <= 1 although its solution is 1.5, as a parent
// whose solution overshoots its own bound row would.
BranchTree& searchFromOvershootingNode(EngineHarness& h) {
  h.settings.stepEachPass = 1;
  while (h.engine->run.state != BranchAndBound) {
    EXPECT_EQ(h.engine->NextStep(), InProgress);
  }
  BranchTree& tree = *h.engine->branchTree;
  EXPECT_EQ(tree.state, BranchIdle);
  auto* node = new BranchNode(tree.bestSolution);
  node->upperBounds[0] = 1.0;
  node->value = 1.5;
  tree.PushNode(node);
  tree.state = BranchExpand;
  return tree;
}

TEST(BranchSearch, ChildWhoseBoundIsNotTighterIsDropped) {
  // Plain rules: the down child's x <= 1 is not tighter. That child's engine
  // is still built and solves to the integral x = 1, but the child counts as
  // infeasible; the up child (x >= 2 against x <= 1) is a bounds conflict:
  // the region that holds the optimum is lost.
  EngineHarness h(lp(1, 1, {2}, {3}, {1}, {LE}, {0}));
  h.engine->safeguards = false;
  BranchTree& tree = searchFromOvershootingNode(h);
  while (tree.state != BranchSolveUp) {
    ASSERT_EQ(h.engine->NextStep(), InProgress);
  }
  ASSERT_TRUE(tree.downChild->notTightened);
  EXPECT_EQ(static_cast<ISolverEngine*>(tree.downEngine)->GetLastResult(),
            Optimal);
  EXPECT_EQ(tree.currentSolution[0], 1.0);

  h.settings.stepEachPass = 0;
  EXPECT_EQ(h.engine->NextStep(), Infeasible);
  EXPECT_EQ(tree.GetSubproblemCount(), 1);
  EXPECT_EQ(tree.incumbentValue, -DBL_MAX);
  EXPECT_EQ(h.solution(), (std::vector<double>{1.5}));
}

TEST(BranchSearch, SafeguardsSplitAtTheOvershotBound) {
  // The same node with the safeguards: 1.5 lies past x <= 1 and reads as
  // 0.5, so the children are x <= 0 and x >= 1 (with x <= 1: x = 1), and
  // the search finds the optimum x = 1.
  EngineHarness h(lp(1, 1, {2}, {3}, {1}, {LE}, {0}));
  BranchTree& tree = searchFromOvershootingNode(h);
  h.settings.stepEachPass = 0;
  EXPECT_EQ(h.engine->NextStep(), Optimal);
  EXPECT_EQ(tree.GetSubproblemCount(), 1);
  EXPECT_EQ(h.solution(), (std::vector<double>{1.0}));
  EXPECT_EQ(h.engine->GetOptimalValue(), 1.0);
}

TEST(BranchSearch, IncumbentIsRoundedToExactIntegers) {
  // 1.83 y <= 3.66 leaves y = 1.9999999999999998, integral within the
  // tolerance; 2x <= 3 makes x fractional, so the search runs and the down
  // child (x <= 1) becomes the incumbent.
  const TestModel t =
      lp(2, 2, {1.83, 0, 0, 2}, {3.66, 3}, {1, 1}, {LE, LE}, {0, 1});
  EngineHarness h(t);
  h.settings.stepEachPass = 1;
  while (h.engine->NextStep() == InProgress &&
         !(h.engine->branchTree != nullptr &&
           h.engine->branchTree->state == BranchSolveUp)) {
  }
  ASSERT_NE(h.engine->branchTree, nullptr);
  const ColVector raw = h.engine->branchTree->currentSolution;  // down child
  ASSERT_EQ(raw.rowCount(), 2u);
  ASSERT_NE(raw[0], 2.0) << "the fixture needs an inexact value";
  ASSERT_TRUE(isIntegral(raw[0], true));
  EXPECT_EQ(raw[1], 1.0);

  h.settings.stepEachPass = 0;
  EXPECT_EQ(h.run(), Optimal);
  const std::vector<double> x = h.solution();
  EXPECT_EQ(x[0], 2.0);
  EXPECT_EQ(x[1], 1.0);
  EXPECT_EQ(h.engine->GetOptimalValue(), 3.0);
}

TEST(BranchSearch, SubproblemIterationLimitReachesTheHostOnce) {
  // The relaxation's own pass count, so that the limit lies just above it.
  EngineHarness relaxation(knapsack());
  relaxation.settings.ignoreIntegers = 1;
  const ZSolverResult root = relaxation.run();
  ASSERT_TRUE(root == Optimal || root == OptimalAlternative) << root;
  const int rootPasses = relaxation.engine->GetIteration();

  EngineHarness h(knapsack());
  h.settings.maxIterations = rootPasses + 1;
  EXPECT_EQ(h.engine->NextStep(), IterationLimit);
  // It came from a subproblem engine, not from the relaxation.
  ASSERT_EQ(h.engine->run.state, BranchAndBound);
  EXPECT_EQ(h.engine->GetIteration(), rootPasses);
  EXPECT_GE(h.engine->GetSubIteration(), rootPasses + 1);
  // Several later subproblems run past the limit too; they go on silently.
  h.seen.clear();
  EXPECT_EQ(h.run(), Optimal);
  EXPECT_EQ(h.seen, (std::vector<ZSolverResult>{Optimal}));
  EXPECT_EQ(h.engine->GetOptimalValue(), 21.0);
  EXPECT_EQ(h.engine->GetIteration(), rootPasses);
}

TEST(BranchSearch, SubproblemGetsTheOwnersModelPlusBoundRows) {
  TestModel t =
      lp(2, 4, {1, 1, 1, 1, 0, 1, 0, 0}, {20, 10}, {1, 1, 1, 1}, {LE, LE});
  t.binaries = {3};
  t.lower = {{1, 6.0}};
  t.upper = {{0, 0.5}};
  EngineHarness h(t);
  ZLinearEngine& source = *h.engine;
  source.LoadModel();
  ASSERT_TRUE(source.Preprocess());
  const unsigned m = source.matrixB.rowCount();
  ASSERT_EQ(m, 4u);  // two host rows and the binary variable's two rows

  BranchNode node(ColVector(4));
  node.lowerBounds = {{2, 3.0}, {1, 5.0}};
  node.upperBounds = {{0, 1.0}};
  ZLinearEngine target(&h.settings, &h.model);
  source.LoadSubproblem(node, target);

  EXPECT_TRUE(target.isSubproblem);
  ASSERT_EQ(target.matrixA.rowCount(), m + 3);
  ASSERT_EQ(target.matrixA.colCount(), 4u);
  ASSERT_EQ(target.relations.size(), m + 3);
  for (unsigned i = 0; i < m; ++i) {
    EXPECT_EQ(target.relations[i], source.relations[i]);
    EXPECT_EQ(target.matrixB[i], source.matrixB[i]);
    for (unsigned j = 0; j < 4; ++j) {
      EXPECT_EQ(target.matrixA.at(i, j), source.matrixA.at(i, j));
    }
  }
  // Lower bounds first, then upper bounds, each in ascending variable order.
  const struct {
    unsigned var;
    Rel rel;
    double rhs;
  } added[] = {{1, GE, 5.0}, {2, GE, 3.0}, {0, LE, 1.0}};
  for (unsigned k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    for (unsigned j = 0; j < 4; ++j) {
      EXPECT_EQ(target.matrixA.at(m + k, j), j == added[k].var ? 1.0 : 0.0);
    }
    EXPECT_EQ(target.relations[m + k], added[k].rel);
    EXPECT_EQ(target.matrixB[m + k], added[k].rhs);
  }
  // The tighter bound wins in the target's maps; the flags are copied, not
  // recomputed (x2 stays non-negative despite its new lower bound; x1 and
  // the binary x3 were free already).
  EXPECT_EQ(target.lowerBounds,
            (std::map<unsigned, double>{{1, 6.0}, {2, 3.0}, {3, 0.0}}));
  EXPECT_EQ(target.upperBounds,
            (std::map<unsigned, double>{{0, 0.5}, {3, 1.0}}));
  EXPECT_EQ(target.nonNegative, source.nonNegative);
  EXPECT_EQ(target.nonNegative, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(target.integerFlags, source.integerFlags);

  // The subproblem solves its own copy: emptying the store changes nothing.
  h.model.ResetBaseModel();
  const ZSolverResult r = target.NextStep();
  EXPECT_TRUE(r == Optimal || r == OptimalAlternative) << r;
  const ColVector x = target.GetSolution();
  EXPECT_LE(x[0], 1.0 + 1e-9);
  EXPECT_GE(x[1], 5.0 - 1e-9);
  EXPECT_GE(x[2], 3.0 - 1e-9);
  EXPECT_NEAR(target.ObjectiveValue(), 20.0, 1e-9);
}

// The model's own bound entries bind nothing by themselves, in the search
// as in the relaxation: a branching bound that crosses one replaces it in
// the subproblem's bound map; only the node's own bounds can conflict.
TEST(BranchSearch, SubproblemBoundReplacesACrossedModelEntry) {
  TestModel t = lp(1, 2, {1, 1}, {10}, {1, 1}, {LE});
  t.lower = {{1, 6.0}};
  t.upper = {{0, -2.0}};
  struct Case {
    const char* name;
    std::map<unsigned, double> lower, upper;  // the node's branching bounds
    ZSolverResult result;
  };
  const Case cases[] = {
      {"upper bound below the lower entry", {}, {{1, 4.0}}, Optimal},
      {"lower bound above the upper entry", {{0, 3.0}}, {}, Optimal},
      {"both, on two variables", {{0, 3.0}}, {{1, 4.0}}, Optimal},
      {"the node's own bounds cross", {{1, 5.0}}, {{1, 4.0}}, BoundsConflict},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h(t);
    h.engine->LoadModel();
    ASSERT_TRUE(h.engine->Preprocess());
    BranchNode node(ColVector(2));
    node.lowerBounds = c.lower;
    node.upperBounds = c.upper;
    ZLinearEngine target(&h.settings, &h.model);
    h.engine->LoadSubproblem(node, target);
    ZSolverResult r = target.NextStep();
    while (r == InProgress) r = target.NextStep();
    if (c.result == BoundsConflict) {
      EXPECT_EQ(r, BoundsConflict);
      continue;
    }
    EXPECT_TRUE(r == Optimal || r == OptimalAlternative) << r;
    EXPECT_NEAR(target.ObjectiveValue(), 10.0, 1e-9);
    const ColVector x = target.GetSolution();
    for (const auto& [j, v] : c.lower) EXPECT_GE(x[j], v - 1e-9);
    for (const auto& [j, v] : c.upper) EXPECT_LE(x[j], v + 1e-9);
  }
}

// End to end: max x with x <= -5.5, x integer, and a lower-bound entry of
// -5 that only frees x. The relaxation ends at -5.5; the child x <= -6
// crosses the entry and holds the optimum -6 (x >= -5 meets the row).
TEST(BranchSearch, ModelEntryNeverPrunesAChild) {
  TestModel t = lp(1, 1, {1}, {-5.5}, {1}, {LE}, {0});
  t.lower = {{0, -5.0}};
  EngineHarness h(t);
  EXPECT_EQ(h.run(), Optimal);
  EXPECT_EQ(h.solution(), (std::vector<double>{-6}));
  EXPECT_EQ(h.engine->GetSubproblemCount(), 1);
}

// Steps with stepEachPass until the search has expanded `expansions` nodes
// and is solving a down child.
void stepIntoSearch(ZLinearEngine& engine, int expansions) {
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(engine.NextStep(), InProgress);
    const BranchTree* tree = engine.branchTree;
    if (tree != nullptr && tree->expandedCount >= expansions &&
        tree->state == BranchSolveDown) {
      return;
    }
  }
  FAIL() << "search did not get there";
}

TEST(BranchSearch, StopInTheMiddleThenNextStepStartsAfresh) {
  EngineHarness h(knapsack());
  h.settings.stepEachPass = 1;
  stepIntoSearch(*h.engine, 3);
  ASSERT_NE(h.engine->branchTree->downEngine, nullptr);
  ASSERT_FALSE(h.engine->branchTree->openNodes.empty());

  h.engine->Stop();
  EXPECT_FALSE(h.engine->IsRunning());
  // The tree keeps its nodes and engines until the next solve starts.
  ASSERT_NE(h.engine->branchTree, nullptr);
  EXPECT_EQ(h.engine->GetSubproblemCount(), 3);

  EXPECT_EQ(h.engine->NextStep(), InProgress);  // first pass of a new solve
  EXPECT_EQ(h.engine->branchTree, nullptr);
  EXPECT_EQ(h.engine->GetIteration(), 1);
  EXPECT_EQ(h.engine->GetSubproblemCount(), 0);
  EXPECT_EQ(h.run(), Optimal);
  EXPECT_EQ(h.engine->GetOptimalValue(), 21.0);
  EXPECT_EQ(h.engine->GetSubproblemCount(), 6);
}

// Searches left in the middle in every way the host can leave one. Nothing
// is asserted about memory here; the sanitizer build reports any node or
// subproblem engine that is not freed.
TEST(BranchSearch, AbandonedSearchesFreeEverything) {
  auto midSearch = [](ZSolverSystem& s) {
    testing_support::load(s, knapsack());
    s.publicSetting.stepEachPass = 1;
    ASSERT_EQ(s.SetupProblem(), InProgress);
    for (int i = 0; i < 100000 && s.GetSubproblemCount() < 3; ++i) {
      ASSERT_EQ(s.NextStep(), InProgress);
    }
    ASSERT_EQ(s.GetSubproblemCount(), 3);
    ASSERT_TRUE(s.IsRunning());
  };
  {
    ZSolverSystem s;  // destroyed in the middle of a search
    midSearch(s);
  }
  {
    ZSolverSystem s;  // a new engine replaces one in the middle of a search
    midSearch(s);
    ASSERT_EQ(s.SetupProblem(), InProgress);
    EXPECT_EQ(s.GetSubproblemCount(), 0);
  }
  {
    ZSolverSystem s;  // stopped, then a new solve
    midSearch(s);
    s.Stop();
    EXPECT_EQ(s.NextStep(), InProgress);
    EXPECT_EQ(s.GetSubproblemCount(), 0);
  }
  {
    ZSolverSystem s;  // copy assignment destroys the engine
    midSearch(s);
    const ZSolverSystem other;
    s = other;
    EXPECT_FALSE(s.IsRunning());
  }
  {
    ZSolverSystem s;  // left at the subproblem limit, pair still alive
    testing_support::load(s, knapsack());
    s.publicSetting.maxSubproblems = 2;
    ASSERT_EQ(s.SetupProblem(), InProgress);
    EXPECT_EQ(s.NextStep(), SubproblemLimit);
  }
}

}  // namespace
