// Allocations once a solve runs. This program counts every call of the
// global allocation functions: a linear pass after the first makes none, a
// recycled subproblem engine builds its tableau and solves its subproblem
// without one, and the search, once warm, allocates only for the nodes it
// keeps (a node, its bound maps and its solution vector).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>
#include <vector>

#include "branch/BranchNode.h"
#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "support/engine_harness.h"
#include "support/solve.h"

namespace {
long long allocations = 0;

void* allocate(std::size_t size) {
  ++allocations;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using testing_support::EngineHarness;
using testing_support::Rel;
using testing_support::TestModel;

// A dense product mix: m rows, n columns, all <=.
TestModel productMix(unsigned m, unsigned n) {
  TestModel t;
  t.rows = m;
  t.cols = n;
  for (unsigned i = 0; i < m; ++i) {
    for (unsigned j = 0; j < n; ++j) {
      t.a.push_back(1 + (i * j * 7 + i * 3 + j) % 10);
    }
    t.b.push_back(100 + (i * 13) % 50);
    t.relations.push_back(ZSolverSetting::LessEqual);
  }
  for (unsigned j = 0; j < n; ++j) t.c.push_back(1 + (j * j) % 9);
  return t;
}

// A 0-1 knapsack of n items.
TestModel knapsack(unsigned n) {
  TestModel t;
  t.rows = 1;
  t.cols = n;
  double total = 0.0;
  for (unsigned j = 0; j < n; ++j) {
    const double w = 10 + (j * 37) % 61;
    t.a.push_back(w);
    t.c.push_back(w + (j * 13) % 11);
    t.binaries.push_back(j);
    total += w;
  }
  t.b.push_back(total / 2 + 0.5);
  t.relations.push_back(ZSolverSetting::LessEqual);
  return t;
}

TEST(Allocations, LinearPassesAfterTheFirstMakeNone) {
  // Both phases: >= rows bring artificial columns.
  TestModel diet = productMix(20, 30);
  diet.sense = 2;
  for (Rel& r : diet.relations) r = ZSolverSetting::GreaterEqual;
  for (const TestModel& model : {productMix(20, 30), diet}) {
    EngineHarness rig(model);
    rig.settings.stepEachPass = 1;
    ASSERT_EQ(rig.engine->NextStep(), InProgress);  // build and first pass
    int passes = 0;
    for (;;) {
      const long long before = allocations;
      const ZSolverResult r = rig.engine->NextStep();
      if (r != InProgress) break;  // the final claim is checked: not a pass
      EXPECT_EQ(allocations - before, 0) << "pass " << passes + 2;
      ++passes;
    }
    EXPECT_GT(passes, 5) << "sense " << model.sense;
  }
}

// One engine, recycled for subproblem after subproblem as the search does
// it, against a new engine for each: the same results, and no allocation
// once its storage has grown to the largest subproblem.
TEST(Allocations, RecycledSubproblemEngineBuildsAndSolvesWithoutAny) {
  EngineHarness rig(knapsack(12));
  rig.settings.ignoreIntegers = 1;
  const ZSolverResult relaxed = rig.run();  // the owner's model is preprocessed
  ASSERT_TRUE(relaxed == Optimal || relaxed == OptimalAlternative);
  ZLinearEngine& owner = *rig.engine;

  // Nodes with up to four branching bounds, the largest first.
  std::vector<BranchNode> nodes;
  const ColVector none(12);
  for (int variant = 0; variant < 12; ++variant) {
    BranchNode node(none);
    const int depth = variant == 0 ? 4 : variant % 5;
    for (int d = 0; d < depth; ++d) {
      const unsigned j = static_cast<unsigned>((variant + 3 * d) % 12);
      if ((variant + d) % 2 == 0) {
        node.TightenUpperBound(j, 0.0);
      } else {
        node.TightenLowerBound(j, 1.0);
      }
    }
    nodes.push_back(node);
  }

  // The plain rules make no final checks (which allocate); the safeguards
  // check each subproblem's claim, and what that costs is printed.
  for (bool safeguards : {false, true}) {
    owner.safeguards = safeguards;  // the subproblems take the owner's
    long long checked = 0;
    ZLinearEngine recycled(&rig.settings, &rig.model);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      SCOPED_TRACE("node " + std::to_string(k) +
                   (safeguards ? " safeguards" : " plain rules"));
      const long long before = allocations;
      recycled.Recycle();
      owner.LoadSubproblem(nodes[k], recycled);
      ZSolverResult r = InProgress;
      while (r == InProgress) r = recycled.NextStep();
      const long long made = allocations - before;
      if (k >= 2 && !safeguards) {
        EXPECT_EQ(made, 0);
      }
      if (k >= 2) checked += made;

      ZLinearEngine fresh(&rig.settings, &rig.model);
      owner.LoadSubproblem(nodes[k], fresh);
      ZSolverResult expected = InProgress;
      while (expected == InProgress) expected = fresh.NextStep();
      ASSERT_EQ(r, expected);
      EXPECT_EQ(recycled.GetIteration(), fresh.GetIteration());
      if (r == Optimal || r == OptimalAlternative) {
        const ColVector x = recycled.GetSolution();
        const ColVector y = fresh.GetSolution();
        ASSERT_EQ(x.rowCount(), y.rowCount());
        for (unsigned j = 0; j < x.rowCount(); ++j) EXPECT_EQ(x[j], y[j]);
        EXPECT_EQ(recycled.ObjectiveValue(), fresh.ObjectiveValue());
      }
    }
    if (safeguards) {
      std::cout << "recycled engine with the safeguards: "
                << static_cast<double>(checked) / (nodes.size() - 2)
                << " allocations per subproblem (its final checks)\n";
    }
  }
}

// The whole search, a pass at a time. A pass that continues a subproblem
// (neither builds its engine's tableau nor ends it, nor expands a node)
// allocates nothing, but for the cycle watch (it records the bases of a
// long degenerate stretch), which the plain rules leave out; and a build of
// a subproblem no larger than one before it allocates nothing either (the
// recycled engines' storage holds it). The checks of each final claim
// allocate a little, the expansions their nodes; those counts are printed.
TEST(Allocations, SearchPassesAllocateNothing) {
  for (bool safeguards : {true, false}) {
    SCOPED_TRACE(safeguards ? "safeguards" : "plain rules");
    EngineHarness rig(knapsack(16));
    rig.engine->safeguards = safeguards;
    rig.settings.stepEachPass = 1;
    rig.settings.maxSubproblems = 0;
    rig.settings.integerTolerance = 0.0;
    ZLinearEngine& owner = *rig.engine;
    long long expanding = 0, building = 0, ending = 0, others = 0;
    long long buildingSmaller = 0;  // builds of no more rows than before
    int expansions = 0, builds = 0, ends = 0, passes = 0;
    unsigned mostRows = 0;
    for (int k = 0; k < 1000000; ++k) {
      const BranchTree* tree =
          owner.run.state == BranchAndBound ? owner.branchTree : nullptr;
      const int stateBefore = tree != nullptr ? tree->state : -1;
      const ZLinearEngine* stepped =
          stateBefore == BranchSolveDown ? tree->downEngine
          : stateBefore == BranchSolveUp ? tree->upEngine
                                         : nullptr;
      const bool buildsTableau =
          stepped != nullptr && stepped->run.iteration == 0;
      const long long before = allocations;
      const ZSolverResult r = owner.NextStep();
      const long long made = allocations - before;
      if (r != InProgress) {
        EXPECT_EQ(r, Optimal);
        break;
      }
      if (tree == nullptr || tree->GetSubproblemCount() < 4) continue;
      if (stateBefore == BranchExpand) {
        expanding += made;
        ++expansions;
      } else if (buildsTableau) {
        building += made;
        ++builds;
        const unsigned rows = stepped->matrixA.rowCount();
        if (rows <= mostRows) buildingSmaller += made;
        mostRows = rows > mostRows ? rows : mostRows;
      } else if (tree->state != stateBefore) {
        ending += made;  // a subproblem ended (and maybe its pair)
        ++ends;
      } else {
        others += made;
        ++passes;
      }
    }
    EXPECT_GT(expansions, 10);
    EXPECT_GT(passes, 10 * expansions);
    if (!safeguards) {
      EXPECT_EQ(others, 0);
      EXPECT_EQ(buildingSmaller, 0);
    }
    std::cout << (safeguards ? "safeguards" : "plain rules") << ": "
              << expansions << " expansions, "
              << static_cast<double>(expanding) / expansions
              << " allocations each (with the down engine's build); " << builds
              << " up-engine builds, " << static_cast<double>(building) / builds
              << " each; " << ends << " subproblem ends, "
              << static_cast<double>(ending) / ends << " each; " << passes
              << " other passes, " << others << " allocations\n";
  }
}

}  // namespace
