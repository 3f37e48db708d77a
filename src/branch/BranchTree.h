// BranchTree: the best-first branch-and-bound search that takes over when
// the relaxation ends with a fractional integer variable.
//
// Each Step is one pass: it expands the open node of largest value (the
// internal, maximised objective), or steps one of the two subproblem engines
// of the pair being solved. Every child is solved from scratch by a
// ZLinearEngine loaded from the owner's model plus one row per branching
// bound: a new one, or one of the last evaluated pair, recycled so that its
// tableau is built into the storage it already has. The tree keeps an
// incumbent, prunes children that cannot beat it, stops when the relative gap
// closes, and reports the subproblem limit once (keeping its open nodes, so
// that a search continued after it is complete).
//
// The tree owns its open nodes, the two children while they are outside the
// queue, the two subproblem engines and the two spare ones; it never owns
// its owner. Exceptions pass through Step unchanged. Not copyable.
#ifndef ZSOLVER_BRANCH_BRANCHTREE_H
#define ZSOLVER_BRANCH_BRANCHTREE_H

#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "matrix/vectors.h"
#include "zsolver/types.h"

class BranchNode;
class ZLinearEngine;

enum BranchState : std::int32_t {
  BranchIdle = 0,       // no pass yet, or the search has ended
  BranchExpand = 1,     // the next pass expands the top open node
  BranchSolveDown = 2,  // the next pass steps downEngine
  BranchSolveUp = 3     // the next pass steps upEngine
};

struct BranchNodeLess {
  bool operator()(const BranchNode* a, const BranchNode* b) const;
};

class BranchTree {
 public:
  // bestBound starts as owner->ObjectiveValue(); bestSolution as
  // rootSolution; result as rootResult.
  BranchTree(ZLinearEngine* owner, const ColVector& rootSolution,
             ZSolverResult rootResult);
  ~BranchTree();
  BranchTree(const BranchTree&) = delete;
  BranchTree& operator=(const BranchTree&) = delete;

  // Maximum number of expansions; 0 means none.
  void SetSubproblemLimit(int limit) { subproblemLimit = limit; }
  // The search's own end, independent of the host's limits: once budget
  // nodes are expanded, the next pass that would expand another ends the
  // search with Failed and a reason that names the budget (0: none). The
  // search for an integer point of an unbounded relaxation uses it, whose
  // branches need never close.
  void SetExpansionBudget(int budget) { expansionBudget = budget; }
  // One pass: 0 while the search goes on, 5 or 6 passed up from a
  // subproblem engine, 7 once when the limit is reached (the open nodes are
  // kept, so that further passes go on with the whole search), 1 or 3 at the
  // end, or the root's own result when it was neither 1 nor 2.
  ZSolverResult Step();

  int GetSubproblemCount() const { return expandedCount; }
  // Iterations of the subproblem being solved (0 without one).
  int GetSubIteration() const;
  // The subproblem stepped last while searching; the best solution after.
  ColVector GetCurrentSolution() const;
  // The vector GetCurrentSolution copies, by reference (valid until the
  // next Step).
  const ColVector& CurrentSolution() const {
    return state == BranchIdle ? bestSolution : currentSolution;
  }

  void PushNode(BranchNode* node) { openNodes.push(node); }
  void PopNode() { openNodes.pop(); }
  void ClearOpenNodes();
  // The relative-gap test with the integerTolerance read now: true when
  // WithinGap(bestBound, incumbentValue, t), t as GapTolerance reads it.
  // Never true before an incumbent exists.
  bool GapClosed() const;
  // The gap measured on the bound's magnitude: bound - incumbent <=
  // t * |bound|, as factor * bound - incumbent < -1e-12 with factor 1 - t
  // for a bound >= 0 (the same bits as the test on the bound alone) and
  // 1 + t below 0 (a minimisation's positive costs).
  static bool WithinGap(double bound, double incumbent, double t);
  // The tolerance the gap test uses for a setting t: t itself in [0, 1); 0
  // for a negative t or NaN; 1 - 2^-53 for t >= 1 and +infinity.
  static double GapTolerance(double t);

  ZLinearEngine* owner;
  std::priority_queue<BranchNode*, std::vector<BranchNode*>, BranchNodeLess>
      openNodes;
  double incumbentValue;
  double bestBound;
  ColVector currentSolution;
  ColVector bestSolution;
  ZSolverResult result;
  std::int32_t subproblemLimit = 0;
  std::int32_t expansionBudget = 0;
  std::int32_t expandedCount = 0;
  bool limitReported = false;
  BranchState state = BranchIdle;
  ZLinearEngine* downEngine = nullptr;
  ZLinearEngine* upEngine = nullptr;
  BranchNode* downChild = nullptr;
  BranchNode* upChild = nullptr;
  // Some child was dropped because its engine answered Failed (its claim
  // did not survive the checks): without an incumbent the search cannot
  // claim Infeasible and answers Failed.
  bool childFailed = false;
  // The last evaluation ended the search through the gap test (read by the
  // host's view of the search; the search itself never reads it).
  bool gapStopped = false;
  std::string childFailure;  // the first Failed child's reason
  // The largest bound of a region the search left unresolved: a child whose
  // engine answered Failed (bounded by its parent's value) or whose solution
  // left an integer variable that its bounds fix too far from its value
  // (pastFixedBound; bounded by its own value). While such a region could
  // beat the incumbent by more than the gap, a finished search answers
  // Failed rather than claim what it did not prove; the incumbent, if any,
  // stays readable.
  double unresolvedBound = -1.7976931348623157e308;
  double pairBound = 0.0;  // the value of the node the pair was expanded from

 private:
  ZSolverResult Advance();
  void Expand();
  ZSolverResult EvaluateChildren();
  void UpdateBestBound(ZSolverResult r, double value);
  // A child's solution is read through boundedValue with the child's
  // bounds (branch/integrality.h).
  void TryIncumbent(const BranchNode& child, ZSolverResult r, double value,
                    const ColVector& solution);
  // An optimal child whose solution no integer point can be read off
  // (pastFixedBound) is recorded in unresolvedBound and taken as Failed.
  void SetAsideUnreadable(const BranchNode& child, ZSolverResult& r,
                          double value, const ColVector& solution);
  bool UnresolvedRegionOpen() const;
  bool ShouldPrune(const BranchNode& child, ZSolverResult r,
                   const ColVector& solution, double value) const;
  void roundIntegerValues(const BranchNode& child, ColVector& values) const;
  ZLinearEngine* NewEngine();
  void RetireEngine(ZLinearEngine* engine);

  // The engines of the last evaluated pair, owned, kept for the next pair
  // so that its tableaux are built into storage that already exists.
  ZLinearEngine* spareEngines[2] = {nullptr, nullptr};
};

#endif  // ZSOLVER_BRANCH_BRANCHTREE_H
