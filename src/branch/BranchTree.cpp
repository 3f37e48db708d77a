/*
 * Runs a branch-and-bound search that maximizes the objective, one engine step per call. Step
 * starts a search when the root's optimal solution is not integer feasible. Advance then cycles
 * through three states: Expand splits the top open node into a down and an up child, each child's
 * engine is stepped until its result is no longer pending, and EvaluateChildren compares both with
 * the incumbent and either queues or deletes them. The search ends when the queue is empty, the
 * gap closes or the expansion budget runs out. Open nodes, the current pair and the spare engines
 * belong to the tree.
 */
#include "branch/BranchTree.h"

#include <cfloat>
#include <memory>
#include <string>

#include "branch/BranchNode.h"
#include "branch/integrality.h"
// Back to the owning engine, by design: the tree loads its subproblem
// engines from the owner's model and drives them as the host drives it.
#include "engine/ZLinearEngine.h"
#include "matrix/tolerance.h"

namespace {

bool isPending(ZSolverResult r) {
  return r == InProgress || r == IterationLimit || r == TimeLimit;
}

bool isOptimal(ZSolverResult r) {
  return r == Optimal || r == OptimalAlternative;
}

}  // namespace

// Ranks nodes by value alone. A heap ordered this way, such as std::priority_queue, keeps the
// greatest value on top, which EvaluateChildren relies on when it reads bestBound from the top
// node.
bool BranchNodeLess::operator()(const BranchNode* a,
                                const BranchNode* b) const {
  return a->value < b->value;
}

// Until an incumbent is found, incumbentValue is the sentinel -DBL_MAX and bestSolution holds the
// root's solution; GapClosed tests the former and Advance the latter.
BranchTree::BranchTree(ZLinearEngine* owner, const ColVector& rootSolution,
                       ZSolverResult rootResult)
    : owner(owner),
      incumbentValue(-DBL_MAX),
      bestBound(owner->ObjectiveValue()),
      bestSolution(rootSolution),
      result(rootResult) {}

BranchTree::~BranchTree() {
  ClearOpenNodes();
  delete downChild;
  delete upChild;
  delete static_cast<ISolverEngine*>(downEngine);
  delete static_cast<ISolverEngine*>(upEngine);
  for (ZLinearEngine*& spare : spareEngines) {
    delete static_cast<ISolverEngine*>(spare);
    spare = nullptr;
  }
}

// A subproblem engine over the owner's settings block and store: one of an
// evaluated pair when there is one (recycled: everything a new engine has,
// with the storage of the last subproblem), else a new one.
ZLinearEngine* BranchTree::NewEngine() {
  for (ZLinearEngine*& spare : spareEngines) {
    if (spare == nullptr) continue;
    ZLinearEngine* engine = spare;
    // The slot is emptied before the engine is handed out, since an engine in both a slot and
    // downEngine or upEngine would be deleted twice.
    spare = nullptr;
    engine->Recycle();
    return engine;
  }
  return new ZLinearEngine(owner->settings, owner->baseModel);
}

void BranchTree::RetireEngine(ZLinearEngine* engine) {
  for (ZLinearEngine*& spare : spareEngines) {
    if (spare == nullptr) {
      spare = engine;
      return;
    }
  }
  delete static_cast<ISolverEngine*>(engine);
}

void BranchTree::ClearOpenNodes() {
  while (!openNodes.empty()) {
    BranchNode* top = openNodes.top();
    openNodes.pop();
    delete top;
  }
}

// While the up child is being solved, the down engine's count is reported until the up engine has
// one of its own. Between pairs both pointers are null and the count is 0.
int BranchTree::GetSubIteration() const {
  auto count = [](ZLinearEngine* engine) {
    return engine != nullptr
               ? static_cast<ISolverEngine*>(engine)->GetIteration()
               : 0;
  };
  switch (state) {
    case BranchSolveUp: {
      const int up = count(upEngine);
      return up != 0 ? up : count(downEngine);
    }
    case BranchExpand:
      return count(upEngine);
    default:
      return count(downEngine);
  }
}

ColVector BranchTree::GetCurrentSolution() const { return CurrentSolution(); }

ZSolverResult BranchTree::Step() {
  if (state != BranchIdle) {
    // The limit is reported once; limitReported lets the next call carry on from the unchanged
    // state.
    if (subproblemLimit != 0 && !limitReported &&
        expandedCount >= subproblemLimit) {
      // The open nodes stay: a host that goes on gets the whole search.
      limitReported = true;
      return SubproblemLimit;
    }
    return Advance();
  }
  const ZSolverResult r = result;
  if (isOptimal(r) && !isIntegerFeasible(*owner, bestSolution)) {
    state = BranchExpand;
    std::unique_ptr<BranchNode> root(new BranchNode(bestSolution));
    root->value = owner->ObjectiveValue();
    PushNode(root.get());
    root.release();  // the queue owns it now
    return Advance();
  }
  return r;
}

// One call steps one engine at most once. A pending result, including an iteration or time limit,
// leaves the state as it is, so the next call resumes the same child.
ZSolverResult BranchTree::Advance() {
  if (state == BranchExpand && expansionBudget != 0 &&
      expandedCount >= expansionBudget) {
    ClearOpenNodes();
    state = BranchIdle;
    owner->failureReason =
        "the search found no integer point in its budget of " +
        std::to_string(expansionBudget) + " subproblems";
    return Failed;
  }
  if (state == BranchExpand) {
    Expand();
    state = BranchSolveDown;
  }
  ZLinearEngine* engine = state == BranchSolveDown ? downEngine : upEngine;
  ISolverEngine* stepped = engine;
  const ZSolverResult r = stepped->NextStep();
  engine->CopySolution(currentSolution);  // GetSolution, without a temporary
  if (isPending(r)) return r;
  if (state == BranchSolveDown) {
    state = BranchSolveUp;
    return InProgress;
  }
  ZSolverResult e = EvaluateChildren();
  if (e == InProgress) {
    state = BranchExpand;
    return InProgress;
  }
  ClearOpenNodes();
  // With no incumbent, bestSolution is still the root's fractional solution, so this test fails
  // and the search ends as Infeasible, or as Failed if a child failed.
  if (!isIntegerFeasible(*owner, bestSolution)) {
    e = childFailed ? Failed : Infeasible;
    if (e == Failed) {
      owner->failureReason =
          "a subproblem of the search failed and no integer solution was "
          "found: " +
          childFailure;
    }
  }
  // Checked only at the end, because a later incumbent may have overtaken the unresolved region.
  // It also turns Infeasible into Failed when a region was set aside without a child failure.
  if (e != Failed && UnresolvedRegionOpen()) {
    e = Failed;
    owner->failureReason =
        "the search left a region unresolved that could still beat its "
        "incumbent, so the incumbent is not proven optimal: " +
        (childFailure.empty()
             ? std::string(
                   "a subproblem's solution left a fixed integer variable "
                   "off its bound")
             : "a subproblem failed: " + childFailure);
  }
  state = BranchIdle;
  return e;
}

void BranchTree::Expand() {
  downEngine = NewEngine();
  upEngine = NewEngine();
  std::unique_ptr<BranchNode> node(openNodes.top());
  PopNode();
  ++expandedCount;
  // Kept because the node is deleted below, while EvaluateChildren may need its value to bound a
  // failed child's region.
  pairBound = node->value;
  downChild = new BranchNode(*node);
  upChild = new BranchNode(*node);
  node->Branch(*downChild, *upChild, *owner);
  node.reset();
  owner->LoadSubproblem(*downChild, *downEngine);
  owner->LoadSubproblem(*upChild, *upEngine);
  downEngine->searchOwner = owner;
  upEngine->searchOwner = owner;
}

void BranchTree::UpdateBestBound(ZSolverResult r, double value) {
  if (isOptimal(r) && bestBound <= value) bestBound = value;
}

// The strict comparison keeps the earlier incumbent on a tie. Only the stored solution is rounded;
// incumbentValue remains the engine's own value.
void BranchTree::TryIncumbent(const BranchNode& child, ZSolverResult r,
                              double value, const ColVector& solution) {
  if (isOptimal(r) && isIntegerFeasible(*owner, &child, solution) &&
      incumbentValue < value) {
    bestSolution = solution;
    roundIntegerValues(child, bestSolution);
    incumbentValue = value;
    result = Optimal;
  }
}

double BranchTree::GapTolerance(double t) {
  if (!(t >= 0.0)) return 0.0;  // negative or NaN
  // The largest double below 1, which keeps the factor 1 - t in WithinGap above zero.
  if (!(t < 1.0)) return 1.0 - DBL_EPSILON / 2.0;
  return t;
}

bool BranchTree::WithinGap(double bound, double incumbent, double t) {
  // bound - incumbent <= t * |bound|: (1 - t) * bound for a bound of either
  // sign from 0 up, (1 + t) * bound below it.
  const double factor = bound < 0.0 ? 1.0 + t : 1.0 - t;
  // With t = 0.05, bound 100 and incumbent 96 give 95 - 96 = -1, so the gap is closed. Bound -100
  // and incumbent -104 give -105 + 104 = -1, closed as well; a factor of 0.95 would give 9 there.
  return isNegative(factor * bound - incumbent);
}

bool BranchTree::GapClosed() const {
  if (incumbentValue == -DBL_MAX) return false;  // no incumbent yet
  const double t = GapTolerance(owner->settings->integerTolerance);
  return WithinGap(bestBound, incumbentValue, t);
}

// Changing r to Failed keeps the child from becoming the incumbent or being queued, while
// unresolvedBound keeps the highest value set aside. childFailure is not touched, so Advance can
// tell this case from an engine failure.
void BranchTree::SetAsideUnreadable(const BranchNode& child, ZSolverResult& r,
                                    double value, const ColVector& solution) {
  if (!isOptimal(r) || !pastFixedBound(*owner, child, solution)) return;
  if (unresolvedBound < value) unresolvedBound = value;
  r = Failed;
}

bool BranchTree::UnresolvedRegionOpen() const {
  if (!(incumbentValue < unresolvedBound)) return false;
  const double t = GapTolerance(owner->settings->integerTolerance);
  return !WithinGap(unresolvedBound, incumbentValue, t);
}

// An integer feasible child needs no further branching, as TryIncumbent has already considered it.
// A tie is pruned too: a fractional child at 7 cannot improve on an incumbent of 7.
bool BranchTree::ShouldPrune(const BranchNode& child, ZSolverResult r,
                             const ColVector& solution, double value) const {
  if (!isOptimal(r)) return true;
  if (!(incumbentValue < value)) return true;
  return isIntegerFeasible(*owner, &child, solution);
}

// Reads values through boundedValue with the child's bounds, as Branch does. Continuous variables
// are left as the engine gave them.
void BranchTree::roundIntegerValues(const BranchNode& child,
                                    ColVector& values) const {
  const unsigned n = values.rowCount();
  for (unsigned j = 0; j < n; ++j) {
    if (!owner->IsIntegerVariable(j)) continue;
    values[j] = boundedValue(&child, j, values[j], owner->safeguards);
    roundIfIntegral(values[j], owner->safeguards);
  }
}

ZSolverResult BranchTree::EvaluateChildren() {
  ISolverEngine* down = downEngine;
  ISolverEngine* up = upEngine;
  // A child whose new bound was not tighter counts as Infeasible whatever its engine returned.
  ZSolverResult downResult =
      downChild->notTightened ? Infeasible : down->GetLastResult();
  ZSolverResult upResult =
      upChild->notTightened ? Infeasible : up->GetLastResult();
  if (downResult == Failed || upResult == Failed) {
    // Only the first failure's reason is kept for the final message.
    if (!childFailed) {
      childFailure = (downResult == Failed ? down : up)->GetFailureReason();
    }
    // The child's region is left unresolved, bounded by its parent's value.
    childFailed = true;
    if (unresolvedBound < pairBound) unresolvedBound = pairBound;
  }
  // Each child's solution is its engine's GetSolution(), copied straight
  // into the child (always one column: setMatrix's check cannot fail).
  downEngine->CopySolution(downChild->solution);
  upEngine->CopySolution(upChild->solution);
  const ColVector& downSolution = downChild->solution;
  const ColVector& upSolution = upChild->solution;
  const double downValue = downEngine->ObjectiveValue();
  const double upValue = upEngine->ObjectiveValue();
  downChild->value = downValue;
  upChild->value = upValue;

  // The bound is rebuilt for each pair: with 90 on top of the queue and optimal children at 95 and
  // 88, it becomes 95.
  bestBound = openNodes.empty() ? downValue : openNodes.top()->value;
  UpdateBestBound(downResult, downValue);
  UpdateBestBound(upResult, upValue);
  // Must come after UpdateBestBound, so that the child's value still counts in the bound, and
  // before TryIncumbent, which must see the changed result. Both incumbents are tried before
  // pruning, so either child can prune the other.
  SetAsideUnreadable(*downChild, downResult, downValue, downSolution);
  SetAsideUnreadable(*upChild, upResult, upValue, upSolution);
  TryIncumbent(*downChild, downResult, downValue, downSolution);
  TryIncumbent(*upChild, upResult, upValue, upSolution);

  // Each child pointer is cleared as soon as the queue owns its node or it
  // is deleted, so that an exception never leaves a node owned twice.
  auto release = [this](BranchNode*& child, bool keep) {
    if (keep) {
      PushNode(child);
    } else {
      delete child;
    }
    child = nullptr;
  };
  ZSolverResult outcome;
  if (GapClosed()) {
    gapStopped = true;
    ClearOpenNodes();
    release(downChild, false);
    release(upChild, false);
    outcome = Optimal;
  } else {
    // The keep argument is evaluated before release runs. downSolution refers into downChild and
    // must not be read afterwards.
    release(downChild,
            !downChild->notTightened &&
                !ShouldPrune(*downChild, downResult, downSolution, downValue));
    release(upChild, !upChild->notTightened &&
                         !ShouldPrune(*upChild, upResult, upSolution, upValue));
    // With an empty queue this is the root's result, or Optimal once an incumbent was stored;
    // Advance still checks it.
    outcome = openNodes.empty() ? result : InProgress;
  }
  // The pair is done; its engines wait for the next pair.
  downEngine = nullptr;
  // Both members are cleared before the engines are retired, since RetireEngine stores or deletes
  // them and the destructor would otherwise delete them again.
  upEngine = nullptr;
  RetireEngine(static_cast<ZLinearEngine*>(down));
  RetireEngine(static_cast<ZLinearEngine*>(up));
  return outcome;
}
