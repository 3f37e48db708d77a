// The pieces of the search that can be checked without solving anything:
// the integrality predicates, tighten-only node bounds, the open-node heap,
// the branching rule and the relative-gap test.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "branch/BranchNode.h"
#include "branch/BranchTree.h"
#include "branch/integrality.h"
#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

ColVector column(const std::vector<double>& values) {
  return ColVector(static_cast<unsigned>(values.size()), values.data());
}

// An engine that has "solved" to the given solution with objective c, as
// the owner of a tree sees it; no tableau work is needed for these tests.
struct OwnerFixture {
  OwnerFixture(std::vector<double> x, std::vector<double> c,
               std::vector<bool> integer) {
    settings.integerTolerance = 0.01;
    engine = std::make_unique<ZLinearEngine>(&settings, &model);
    engine->variableCount = static_cast<unsigned>(x.size());
    engine->run.solution = x;
    engine->matrixC.setMatrix(1, static_cast<unsigned>(c.size()), c.data());
    engine->integerFlags = std::move(integer);
  }
  PublicSetting settings{};
  BaseModel model;
  std::unique_ptr<ZLinearEngine> engine;
};

TEST(Integrality, PredicatesUseTheAbsoluteTolerance) {
  EXPECT_TRUE(isIntegral(2.0 + 1e-13, true));
  EXPECT_TRUE(isIntegral(3.0 - 1e-13, true));
  EXPECT_TRUE(isIntegral(-4.0, true));
  EXPECT_FALSE(isIntegral(2.0 + 1e-9, true));
  EXPECT_FALSE(isIntegral(2.5, true));
  EXPECT_FALSE(isIntegral(kNaN, true));

  double below3 = 3.0 - 1e-13;
  EXPECT_TRUE(roundIfIntegral(below3, true));
  EXPECT_EQ(below3, 3.0);
  double above2 = 2.0 + 1e-13;
  EXPECT_TRUE(roundIfIntegral(above2, true));
  EXPECT_EQ(above2, 2.0);
  double negative = -7.0 + 5e-13;
  EXPECT_TRUE(roundIfIntegral(negative, true));
  EXPECT_EQ(negative, -7.0);
  double fractional = 2.0 + 1e-9;
  EXPECT_FALSE(roundIfIntegral(fractional, true));
  EXPECT_EQ(fractional, 2.0 + 1e-9);
}

// With the safeguards a value within 1e-13 * max(1, |x|) of an integer is
// integral too (and rounds onto it); the plain rule sees only 1e-12.
TEST(Integrality, SafeguardsAddARelativeTolerance) {
  struct Case {
    double x;
    bool plain, guarded;
    double rounded;  // when guarded
  };
  const Case cases[] = {
      {511.99999999999898, false, true, 512.0},  // 1.02e-12 below 512
      {-644.99999999999989, true, true, -645.0},
      {1000.0 + 2e-10, false, false, 0.0},
      {1.0000000000021, false, false, 0.0},  // 2.1e-12 at size 1
      {1e9 + 0.5, false, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
    EXPECT_EQ(isIntegral(c.x, false), c.plain);
    EXPECT_EQ(isIntegral(c.x, true), c.guarded);
    double x = c.x;
    EXPECT_EQ(roundIfIntegral(x, true), c.guarded);
    if (c.guarded) {
      EXPECT_EQ(x, c.rounded);
    }
  }
}

TEST(Integrality, FeasibilityLooksOnlyAtIntegerVariables) {
  OwnerFixture owner({0, 0, 0}, {0, 0, 0}, {true, false, true});
  const ZLinearEngine& e = *owner.engine;
  EXPECT_TRUE(isIntegerFeasible(e, column({1, 0.5, -2})));
  EXPECT_FALSE(isIntegerFeasible(e, column({1, 0.5, 2.5})));
  EXPECT_FALSE(isIntegerFeasible(e, column({kNaN, 0, 0})));
  EXPECT_TRUE(isIntegerFeasible(e, ColVector()));
  // Entries past the flags (a longer vector) are never integer variables.
  EXPECT_TRUE(isIntegerFeasible(e, column({1, 0.5, 2, 0.25})));
}

struct TightenCase {
  const char* name;
  bool upper;       // TightenUpperBound, else TightenLowerBound
  double existing;  // NaN-free unless the case says otherwise
  bool hasExisting;
  double bound;
  double stored;  // the map's entry afterwards
  bool notTightened;
};

TEST(BranchNode, BoundsOnlyTighten) {
  const TightenCase cases[] = {
      {"upper new", true, 0, false, 3.0, 3.0, false},
      {"upper equal", true, 3.0, true, 3.0, 3.0, true},
      {"upper looser", true, 3.0, true, 4.0, 3.0, true},
      {"upper tighter", true, 3.0, true, 2.0, 2.0, false},
      {"upper NaN bound", true, 3.0, true, kNaN, 3.0, true},
      {"lower new", false, 0, false, 4.0, 4.0, false},
      {"lower equal", false, 4.0, true, 4.0, 4.0, true},
      {"lower looser", false, 5.0, true, 4.0, 5.0, true},
      {"lower tighter", false, 3.0, true, 4.0, 4.0, false},
      {"lower NaN bound", false, 3.0, true, kNaN, 3.0, true},
  };
  for (const TightenCase& c : cases) {
    SCOPED_TRACE(c.name);
    BranchNode node(column({0, 0, 0}));
    auto& map = c.upper ? node.upperBounds : node.lowerBounds;
    if (c.hasExisting) map[2] = c.existing;
    if (c.upper) {
      node.TightenUpperBound(2, c.bound);
    } else {
      node.TightenLowerBound(2, c.bound);
    }
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(2), c.stored);
    EXPECT_EQ(node.notTightened, c.notTightened);
    EXPECT_TRUE((c.upper ? node.lowerBounds : node.upperBounds).empty());
  }

  // An existing NaN entry compares unordered: never replaced.
  BranchNode node(column({0}));
  node.upperBounds[0] = kNaN;
  node.TightenUpperBound(0, 1.0);
  EXPECT_TRUE(std::isnan(node.upperBounds.at(0)));
  EXPECT_TRUE(node.notTightened);

  // A tightening that succeeds leaves an earlier notTightened standing.
  node.lowerBounds[0] = 1.0;
  node.TightenLowerBound(0, 2.0);
  EXPECT_EQ(node.lowerBounds.at(0), 2.0);
  EXPECT_TRUE(node.notTightened);
}

TEST(BranchNode, ChildCopyKeepsBoundsAndResetsFlagAndValue) {
  BranchNode parent(column({1.5, 2.0}));
  parent.upperBounds[0] = 1.0;
  parent.lowerBounds[1] = 2.0;
  parent.notTightened = true;
  parent.value = 7.5;
  const BranchNode child(parent);
  EXPECT_FALSE(child.notTightened);
  EXPECT_EQ(child.value, 0.0);
  EXPECT_EQ(child.upperBounds, parent.upperBounds);
  EXPECT_EQ(child.lowerBounds, parent.lowerBounds);
  ASSERT_EQ(child.solution.rowCount(), 2u);
  EXPECT_EQ(child.solution[0], 1.5);
  EXPECT_EQ(child.solution[1], 2.0);
  // Deep copies: changing the child leaves the parent alone.
  BranchNode other(parent);
  other.upperBounds[0] = -1.0;
  other.solution[0] = 9.0;
  EXPECT_EQ(parent.upperBounds.at(0), 1.0);
  EXPECT_EQ(parent.solution[0], 1.5);
}

TEST(BranchTree, NewTreeAndHeapOrder) {
  OwnerFixture owner({1.5, 2.0}, {2.0, 1.0}, {true, false});
  BranchTree tree(owner.engine.get(), column({1.5, 2.0}), Optimal);
  EXPECT_EQ(tree.bestBound, 5.0);  // the owner's c . x
  EXPECT_EQ(tree.incumbentValue, -DBL_MAX);
  EXPECT_EQ(tree.state, BranchIdle);
  EXPECT_EQ(tree.GetSubproblemCount(), 0);
  EXPECT_EQ(tree.GetSubIteration(), 0);
  const ColVector current = tree.GetCurrentSolution();
  ASSERT_EQ(current.rowCount(), 2u);
  EXPECT_EQ(current[0], 1.5);

  for (double v : {1.0, 5.0, 3.0}) {
    auto* node = new BranchNode(column({v}));
    node->value = v;
    tree.PushNode(node);
  }
  std::vector<double> popped;
  while (!tree.openNodes.empty()) {
    std::unique_ptr<BranchNode> top(tree.openNodes.top());
    tree.PopNode();
    popped.push_back(top->value);
  }
  EXPECT_EQ(popped, (std::vector<double>{5.0, 3.0, 1.0}));

  // Nodes left in the queue belong to the tree (the sanitizer build checks
  // that the destructor frees them).
  tree.PushNode(new BranchNode(column({0.5})));
  tree.PushNode(new BranchNode(column({0.5})));
}

struct BranchCase {
  const char* name;
  std::vector<double> x;
  std::vector<bool> integer;
  unsigned var;
  double down;  // the down child's upper bound
  double up;    // the up child's lower bound
};

TEST(BranchNode, BranchesOnLargestFractionalMagnitude) {
  const BranchCase cases[] = {
      {"larger magnitude wins", {2.5, -3.5}, {true, true}, 1, -4.0, -3.0},
      {"equal magnitude: lower index", {2.5, -2.5}, {true, true}, 0, 2.0, 3.0},
      {"largest value, not largest fraction",
       {0.5, 10.1},
       {true, true},
       1,
       10.0,
       11.0},
      {"continuous and integral values skipped",
       {9.5, 7.0, 1.25},
       {false, true, true},
       2,
       1.0,
       2.0},
      {"negative just above an integer", {-0.25}, {true}, 0, -1.0, 0.0},
      // floor/ceil inside the 32-bit range pass through it unchanged.
      {"int32 edge inside",
       {2147483646.5},
       {true},
       0,
       2147483646.0,
       2147483647.0},
      // Outside the range the bound is kept exact as a double.
      {"ceil beyond int32 max",
       {2147483647.5},
       {true},
       0,
       2147483647.0,
       2147483648.0},
      {"floor below int32 min",
       {-2147483648.5},
       {true},
       0,
       -2147483649.0,
       -2147483648.0},
      {"far outside", {3e9 + 0.5}, {true}, 0, 3e9, 3e9 + 1},
      {"far outside negative", {-3e9 - 0.5}, {true}, 0, -3e9 - 1, -3e9},
  };
  for (const BranchCase& c : cases) {
    SCOPED_TRACE(c.name);
    OwnerFixture owner(c.x, std::vector<double>(c.x.size(), 0.0), c.integer);
    const BranchNode node(column(c.x));
    BranchNode down(node);
    BranchNode up(node);
    EXPECT_EQ(node.Branch(down, up, *owner.engine), 2);
    ASSERT_EQ(down.upperBounds.size(), 1u);
    ASSERT_EQ(up.lowerBounds.size(), 1u);
    EXPECT_TRUE(down.lowerBounds.empty());
    EXPECT_TRUE(up.upperBounds.empty());
    EXPECT_EQ(down.upperBounds.begin()->first, c.var);
    EXPECT_EQ(up.lowerBounds.begin()->first, c.var);
    EXPECT_EQ(down.upperBounds.begin()->second, c.down);
    EXPECT_EQ(up.lowerBounds.begin()->second, c.up);
    EXPECT_FALSE(down.notTightened);
    EXPECT_FALSE(up.notTightened);
  }

  // Nothing fractional: 0 and nothing written.
  OwnerFixture owner({1.0, 0.5}, {0, 0}, {true, false});
  const BranchNode node(column({1.0, 0.5}));
  BranchNode down(node);
  BranchNode up(node);
  EXPECT_EQ(node.Branch(down, up, *owner.engine), 0);
  EXPECT_TRUE(down.upperBounds.empty());
  EXPECT_TRUE(up.lowerBounds.empty());
}

TEST(BranchNode, BranchingAgainstAnInheritedBoundMarksTheChild) {
  // Plain rules: the parent's solution exceeds its own bound x0 <= 2 (by
  // more than the tolerance), so floor(2.5) = 2 is not strictly tighter.
  OwnerFixture owner({2.5}, {0}, {true});
  owner.engine->safeguards = false;
  BranchNode node(column({2.5}));
  node.upperBounds[0] = 2.0;
  BranchNode down(node);
  BranchNode up(node);
  node.Branch(down, up, *owner.engine);
  EXPECT_TRUE(down.notTightened);
  EXPECT_EQ(down.upperBounds.at(0), 2.0);
  EXPECT_FALSE(up.notTightened);
  EXPECT_EQ(up.lowerBounds.at(0), 3.0);
}

// With the safeguards a value past one of the node's bounds is read at the
// bound when close to it or when the bounds fix the variable, and otherwise
// half a unit inside, so that the branch splits the range at the bound and
// both children tighten.
TEST(BranchNode, ValuesPastTheNodesBoundsSplitItsRange) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double lower, upper, x;
    double down, up;  // the new bounds; inf when no branch is made
  };
  const Case cases[] = {
      {-inf, 2.0, 2.5, 1.0, 2.0},         // past the upper bound
      {-inf, 2.0, 2.0 + 1e-6, 1.0, 2.0},  // by more than rounding
      {3.0, inf, 2.5, 3.0, 4.0},          // past the lower bound
      {0.0, 5.0, -3e-7, 0.0, 1.0},
      {-inf, 512.0, 512.0 + 4e-7, inf, inf},      // within 1e-9 * 512: on it
      {1.0, 1.0, 1.0 + 1e-6, inf, inf},           // fixed: on it
      {-inf, inf, 511.99999999999898, inf, inf},  // integral (relative)
      {-inf, inf, 1.0000000000021, 1.0, 2.0},     // fractional (relative)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.lower << " <= " << c.x << " <= " << c.upper);
    OwnerFixture owner({c.x}, {0}, {true});
    BranchNode node(column({c.x}));
    if (c.lower != -inf) node.lowerBounds[0] = c.lower;
    if (c.upper != inf) node.upperBounds[0] = c.upper;
    BranchNode down(node);
    BranchNode up(node);
    const int made = node.Branch(down, up, *owner.engine);
    if (c.down == inf) {
      EXPECT_EQ(made, 0);
      continue;
    }
    ASSERT_EQ(made, 2);
    EXPECT_FALSE(down.notTightened);
    EXPECT_FALSE(up.notTightened);
    EXPECT_EQ(down.upperBounds.at(0), c.down);
    EXPECT_EQ(up.lowerBounds.at(0), c.up);
  }
}

TEST(BranchTree, RelativeGapTest) {
  OwnerFixture owner({0.5}, {1}, {true});
  BranchTree tree(owner.engine.get(), column({0.5}), Optimal);
  struct GapCase {
    double tolerance, bound, incumbent;
    bool closed;
  };
  const GapCase cases[] = {
      {0.01, 100.0, 99.5, true},   // 99 - 99.5 = -0.5
      {0.01, 100.0, 98.0, false},  // 99 - 98 = 1
      // A negative bound: the gap is measured on its magnitude,
      // (1 + t) * bound - incumbent.
      {0.01, -100.0, -100.5, true},   // -101 + 100.5 = -0.5
      {0.01, -100.0, -101.5, false},  // -101 + 101.5 = 0.5
      {0.01, -100.0, -98.0, true},    // -101 + 98 = -3
      {0.0, 100.0, 100.0, false},     // equal is not enough
      {0.0, 100.0, 100.0 + 1e-11, true},
      {0.0, 100.0, 100.0 + 1e-13, false},  // within the tolerance
      {0.01, 100.0, -DBL_MAX, false},      // no incumbent yet
      {0.01, -1e300, -DBL_MAX, false},
      // Outside [0, 1): at least 1 reads as 1 - 2^-53, below 0 or NaN as 0;
      // without an incumbent nothing closes the gap.
      {1e308, 100.0, -DBL_MAX, false},  // (1 - t) * b would be -1e310
      {kInf, 100.0, -DBL_MAX, false},
      {kInf, 100.0, 0.5, true},
      {2.0, 100.0, 1.0, true},
      {-kInf, 100.0, -DBL_MAX, false},
      {-1.0, -100.0, -140.0, false},  // as 0; read as -1: -200 + 140 < 0
      {kNaN, 100.0, 99.5, false},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bound << " / " << c.incumbent);
    owner.settings.integerTolerance = c.tolerance;
    tree.bestBound = c.bound;
    tree.incumbentValue = c.incumbent;
    EXPECT_EQ(tree.GapClosed(), c.closed);
  }
}

}  // namespace
