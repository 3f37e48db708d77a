/*
 * Keeps a best-first search tree in flat storage: nodes in one vector, their bound changes in a
 * shared pool, and the open ids in a set ordered by looking into the node vector. Push adds a
 * child, Best names the next node, Take removes it from the set, and Release gives it up once its
 * children have been pushed. Releasing frees a node only when no child is alive, then climbs to
 * its ancestors, and freed slots are reused by later pushes.
 */
#include "revised/search/node_queue.h"

#include <algorithm>

namespace revised {

namespace {

// Room for `needed` elements, growing geometrically.
template <class T>
void grow(std::vector<T>& v, std::size_t needed) {
  // Reserving the exact size each time would reallocate on nearly every push; doubling spreads
  // that cost.
  if (v.capacity() < needed) v.reserve(std::max(needed, 2 * v.capacity()));
}

}  // namespace

// The set calls this with ids alone, so a node must be written before its id is inserted, and its
// bound and depth must stay fixed while it is open. The final id comparison keeps equal nodes
// distinct.
bool NodeQueue::Order::operator()(NodeId a, NodeId b) const {
  const Node& x = (*nodes)[a];
  const Node& y = (*nodes)[b];
  if (x.bound != y.bound) return x.bound < y.bound;
  if (x.depth != y.depth) return x.depth > y.depth;
  return a < b;
}

NodeQueue::NodeQueue(double rootBound) : open_(Order{&nodes_}) {
  Node root;
  root.bound = rootBound;
  nodes_.push_back(root);
  open_.insert(kRoot);
  live_ = 1;
}

NodeQueue::NodeId NodeQueue::Push(NodeId parent,
                                  const std::vector<BoundChange>& changes,
                                  double bound) {
  // Reserve first, so that a failed allocation changes nothing.
  if (freeNodes_.empty()) grow(nodes_, nodes_.size() + 1);
  grow(pool_, pool_.size() + changes.size());
  Node n;
  n.parent = parent;
  n.depth = nodes_[parent].depth + 1;
  n.firstChange = static_cast<std::int32_t>(pool_.size());
  n.changeCount = static_cast<std::int32_t>(changes.size());
  n.bound = bound;
  const bool appended = freeNodes_.empty();
  const NodeId id =
      appended ? static_cast<NodeId>(nodes_.size()) : freeNodes_.back();
  if (appended) {
    nodes_.push_back(n);  // reserved above: cannot throw
  } else {
    nodes_[id] = n;
  }
  try {
    open_.insert(id);
  } catch (...) {
    // Undoes the node write; the free list, pool and counters are touched only after the insert
    // succeeds.
    if (appended) {
      nodes_.pop_back();
    } else {
      nodes_[id] = Node{};
      nodes_[id].released = true;
    }
    throw;
  }
  if (!appended) freeNodes_.pop_back();
  pool_.insert(pool_.end(), changes.begin(), changes.end());
  ++nodes_[parent].children;
  ++live_;
  return id;
}

NodeQueue::NodeId NodeQueue::Best() const {
  return open_.empty() ? kNone : *open_.begin();
}

void NodeQueue::Take(NodeId id) { open_.erase(id); }

// The erase does nothing for a node already taken, which lets pruning release open nodes through
// the same path.
void NodeQueue::Release(NodeId id) {
  open_.erase(id);
  nodes_[id].released = true;
  freeUpwards(id);
}

std::size_t NodeQueue::PruneAtOrAbove(double cutoff) {
  std::vector<NodeId> doomed;
  // Walks from the worst bound down and stops at the first one below cutoff: with bounds 7, 9, 10,
  // 12 and cutoff 10, two are dropped. Ids are collected first because Release erases from the set
  // being walked.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if (nodes_[*it].bound < cutoff) break;
    doomed.push_back(*it);
  }
  for (NodeId id : doomed) Release(id);
  return doomed.size();
}

void NodeQueue::freeUpwards(NodeId id) {
  // A released parent with two live children stays until the second is freed, then goes in the
  // same climb.
  while (id != kNone && nodes_[id].released && nodes_[id].children == 0) {
    Node& n = nodes_[id];
    garbage_ += static_cast<std::size_t>(n.changeCount);
    n.changeCount = 0;
    const NodeId up = n.parent;
    n.parent = kNone;
    freeNodes_.push_back(id);
    --live_;
    if (up != kNone) --nodes_[up].children;
    id = up;
  }
  // The floor of 1024 spares small pools frequent copying.
  if (garbage_ > 1024 && 2 * garbage_ > pool_.size()) compactPool();
}

void NodeQueue::compactPool() {
  // Live nodes keep their records, in node order; freed ones hold none.
  std::vector<BoundChange> packed;
  packed.reserve(pool_.size() - garbage_);
  for (Node& n : nodes_) {
    if (n.changeCount == 0) {
      n.firstChange = static_cast<std::int32_t>(packed.size());
      continue;
    }
    const auto first = pool_.begin() + n.firstChange;
    n.firstChange = static_cast<std::int32_t>(packed.size());
    packed.insert(packed.end(), first, first + n.changeCount);
  }
  pool_.swap(packed);
  garbage_ = 0;
}

void NodeQueue::Bounds(NodeId id, const std::vector<double>& rootLower,
                       const std::vector<double>& rootUpper,
                       std::vector<double>& lower,
                       std::vector<double>& upper) const {
  lower = rootLower;
  upper = rootUpper;
  std::vector<NodeId> path;
  // Ids are gathered leaf to root and replayed in reverse, so the deepest change to a bound wins.
  for (NodeId n = id; n != kNone; n = nodes_[n].parent) path.push_back(n);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Node& n = nodes_[*it];
    for (std::int32_t k = 0; k < n.changeCount; ++k) {
      const BoundChange& c = pool_[n.firstChange + k];
      (c.upper ? upper : lower)[c.column] = c.value;
    }
  }
}

double NodeQueue::bestOpenBound() const {
  return open_.empty() ? HUGE_VAL : nodes_[*open_.begin()].bound;
}

// The set's share is an estimate of one id and four pointers per entry.
std::size_t NodeQueue::bytesHeld() const {
  return nodes_.capacity() * sizeof(Node) +
         pool_.capacity() * sizeof(BoundChange) +
         freeNodes_.capacity() * sizeof(NodeId) +
         open_.size() * (sizeof(NodeId) + 4 * sizeof(void*));
}

}  // namespace revised
