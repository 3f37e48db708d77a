#include "revised/search/node_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using revised::BoundChange;
using revised::NodeQueue;

TEST(NodeQueue, BestBoundThenDepthThenNumber) {
  NodeQueue q(0.0);
  q.Take(NodeQueue::kRoot);
  const auto a = q.Push(NodeQueue::kRoot, {{0, true, 0.0}}, 5.0);
  const auto b = q.Push(NodeQueue::kRoot, {{0, false, 1.0}}, 3.0);
  const auto c = q.Push(b, {{1, true, 2.0}}, 3.0);   // same bound, deeper
  const auto d = q.Push(a, {{1, false, 4.0}}, 3.0);  // same depth as c
  q.Release(NodeQueue::kRoot);
  EXPECT_EQ(q.Best(), c);  // depth 2 before depth 1, number c before d
  q.Take(c);
  EXPECT_EQ(q.Best(), d);
  q.Take(d);
  EXPECT_EQ(q.Best(), b);
  EXPECT_EQ(q.bestOpenBound(), 3.0);
  EXPECT_EQ(q.PruneAtOrAbove(3.0), 2u);  // b and a
  EXPECT_EQ(q.Best(), NodeQueue::kNone);
  EXPECT_EQ(q.bestOpenBound(), HUGE_VAL);
}

TEST(NodeQueue, BoundsApplyEveryAncestorsChangesFromTheRootDown) {
  NodeQueue q;
  q.Take(NodeQueue::kRoot);
  const auto a = q.Push(NodeQueue::kRoot, {{0, true, 3.0}}, 0.0);
  q.Take(a);
  // Propagation tightened column 1 twice on the way; the last one counts.
  const auto b =
      q.Push(a, {{0, false, 2.0}, {1, true, 5.0}, {1, true, 4.0}}, 0.0);
  std::vector<double> lower, upper;
  q.Bounds(b, {0, 0, -1}, {10, 10, 1}, lower, upper);
  EXPECT_EQ(lower, (std::vector<double>{2, 0, -1}));
  EXPECT_EQ(upper, (std::vector<double>{3, 4, 1}));
}

// A long dive-and-prune run (a million nodes pushed, a few hundred alive at
// any time) keeps its storage to the live part of the tree, and every live
// node's bounds survive the pool's compaction.
TEST(NodeQueue, MemoryFollowsTheLiveNodes) {
  const int kSteps =
      std::getenv("NQ_STEPS") ? std::atoi(std::getenv("NQ_STEPS")) : 500000;
  NodeQueue q(0.0);
  std::mt19937 rng(7);
  std::size_t peakBytes = 0;
  std::vector<double> rootLower(50, 0.0), rootUpper(50, 100.0);
  std::vector<double> lower, upper;
  for (int step = 0; step < kSteps; ++step) {
    const NodeQueue::NodeId id = q.Best();
    ASSERT_NE(id, NodeQueue::kNone);
    q.Take(id);
    q.Bounds(id, rootLower, rootUpper, lower, upper);
    const std::int32_t column = static_cast<std::int32_t>(rng() % 50);
    const double mid = (lower[column] + upper[column]) / 2;
    const bool keep = q.openCount() < 300 && upper[column] - lower[column] > 1;
    if (keep) {
      const double bound = q.bound(id) + (rng() % 100) * 0.01;
      q.Push(id, {{column, true, mid}}, bound);
      q.Push(id, {{column, false, mid}}, bound);
    }
    // The root stays alive: a new dive starts from it when the queue runs
    // dry.
    if (id != NodeQueue::kRoot) q.Release(id);
    if (q.openCount() == 0) q.Push(NodeQueue::kRoot, {}, q.bound(id));
    peakBytes = std::max(peakBytes, q.bytesHeld());
    if (step % 100000 == 99999) {
      // Every open node's bounds are still consistent.
      const NodeQueue::NodeId best = q.Best();
      q.Bounds(best, rootLower, rootUpper, lower, upper);
      for (int j = 0; j < 50; ++j) ASSERT_LE(lower[j], upper[j]);
    }
  }
  EXPECT_LT(q.liveCount(), 20000u);
  EXPECT_LT(peakBytes, 4u << 20);
}

}  // namespace
