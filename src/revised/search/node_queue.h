// The open nodes of the integer search, stored compactly.
//
// A node is its parent plus the bound changes made on the way to it (the
// branching change, and whatever propagation tightened after it): nodes
// form a tree in one arena, each holding an index to its parent and a run
// of BoundChange records in a shared pool, so that a node costs a few dozen
// bytes however many columns the model has. The bounds of a node are the
// root's bounds with the changes of every ancestor applied from the root
// down (Bounds).
//
// Selection is best bound first: the open node with the best (lowest, the
// search minimises) LP bound, ties broken by the greater depth and then the
// smaller node number, so the order never depends on anything but the
// values pushed. A node that is closed (solved, pruned or branched) is
// released; the storage of a released node with no open descendants is
// reused, so memory follows the open part of the tree.
//
// The change records of released nodes are reclaimed by compacting the
// pool once they make up more than half of it, so the pool holds at most
// twice the records of the live nodes.
//
// Not thread-safe. This type is neither copyable nor movable (its order
// refers to its own node arena).
#ifndef ZSOLVER_REVISED_SEARCH_NODE_QUEUE_H
#define ZSOLVER_REVISED_SEARCH_NODE_QUEUE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "revised/search/domain_propagation.h"

namespace revised {

class NodeQueue {
 public:
  using NodeId = std::int32_t;
  static constexpr NodeId kRoot = 0;
  static constexpr NodeId kNone = -1;

  // The root is node 0, open, with no changes and the given bound.
  explicit NodeQueue(double rootBound = -HUGE_VAL);
  NodeQueue(const NodeQueue&) = delete;
  NodeQueue& operator=(const NodeQueue&) = delete;

  // Adds a child of parent (open or not, but not released) with the given
  // changes against the parent and the parent's LP bound as its estimate;
  // returns its id. Throws std::bad_alloc only, with nothing changed.
  NodeId Push(NodeId parent, const std::vector<BoundChange>& changes,
              double bound);

  // The open node that selection takes next (kNone when none is open).
  NodeId Best() const;
  // Takes node id out of the open set (it is being solved); its bounds
  // stay readable until Release.
  void Take(NodeId id);
  // Done with a node that was taken: its storage may be reused once no
  // node below it is alive.
  void Release(NodeId id);
  // Drops every open node whose bound is not below cutoff (minimising: a
  // node that cannot beat the incumbent); returns how many.
  std::size_t PruneAtOrAbove(double cutoff);

  // root bounds with the changes of every ancestor of id, and id's own,
  // applied from the root down.
  void Bounds(NodeId id, const std::vector<double>& rootLower,
              const std::vector<double>& rootUpper, std::vector<double>& lower,
              std::vector<double>& upper) const;

  double bound(NodeId id) const { return nodes_[id].bound; }
  std::int32_t depth(NodeId id) const { return nodes_[id].depth; }
  NodeId parent(NodeId id) const { return nodes_[id].parent; }
  std::size_t openCount() const { return open_.size(); }
  // The smallest bound of an open node (+HUGE_VAL when none is open).
  double bestOpenBound() const;
  // Nodes alive (open, taken, or holding a live descendant).
  std::size_t liveCount() const { return live_; }
  // Bytes held by the arena and the change pool.
  std::size_t bytesHeld() const;

 private:
  struct Node {
    NodeId parent = kNone;
    std::int32_t depth = 0;
    std::int32_t firstChange = 0;  // in pool_
    std::int32_t changeCount = 0;
    std::int32_t children = 0;  // alive children
    bool released = false;
    double bound = 0.0;
  };
  struct Order {
    const std::vector<Node>* nodes;
    bool operator()(NodeId a, NodeId b) const;
  };

  void freeUpwards(NodeId id);
  void compactPool();

  std::vector<Node> nodes_;
  std::vector<BoundChange> pool_;
  std::vector<NodeId> freeNodes_;
  std::set<NodeId, Order> open_;
  std::size_t live_ = 0;
  std::size_t garbage_ = 0;  // records of freed nodes still in pool_
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_SEARCH_NODE_QUEUE_H
