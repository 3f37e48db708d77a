#include "branch/BranchTree.h"

#include <cfloat>
#include <memory>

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

bool BranchNodeLess::operator()(const BranchNode* a,
                                const BranchNode* b) const {
  return a->value < b->value;
}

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
}

void BranchTree::ClearOpenNodes() {
  while (!openNodes.empty()) {
    BranchNode* top = openNodes.top();
    openNodes.pop();
    delete top;
  }
}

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
    if (subproblemLimit != 0 && !limitReported &&
        expandedCount >= subproblemLimit) {
      limitReported = true;
      ClearOpenNodes();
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

ZSolverResult BranchTree::Advance() {
  if (state == BranchExpand) {
    Expand();
    state = BranchSolveDown;
  }
  ZLinearEngine* engine = state == BranchSolveDown ? downEngine : upEngine;
  ISolverEngine* stepped = engine;
  const ZSolverResult r = stepped->NextStep();
  currentSolution = stepped->GetSolution();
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
  if (!isIntegerFeasible(*owner, bestSolution)) {
    e = childFailed ? Failed : Infeasible;
    if (e == Failed) {
      owner->failureReason =
          "a subproblem of the search failed and no integer solution was "
          "found: " +
          childFailure;
    }
  }
  state = BranchIdle;
  return e;
}

void BranchTree::Expand() {
  downEngine = new ZLinearEngine(owner->settings, owner->baseModel);
  upEngine = new ZLinearEngine(owner->settings, owner->baseModel);
  std::unique_ptr<BranchNode> node(openNodes.top());
  PopNode();
  ++expandedCount;
  downChild = new BranchNode(*node);
  upChild = new BranchNode(*node);
  node->Branch(*downChild, *upChild, *owner);
  node.reset();
  owner->LoadSubproblem(*downChild, *downEngine);
  owner->LoadSubproblem(*upChild, *upEngine);
}

void BranchTree::UpdateBestBound(ZSolverResult r, double value) {
  if (isOptimal(r) && bestBound <= value) bestBound = value;
}

void BranchTree::TryIncumbent(ZSolverResult r, double value,
                              const ColVector& solution) {
  if (isOptimal(r) && isIntegerFeasible(*owner, solution) &&
      incumbentValue < value) {
    bestSolution = solution;
    roundIntegerValues(bestSolution);
    incumbentValue = value;
    result = Optimal;
  }
}

bool BranchTree::GapClosed() const {
  const double t = owner->settings->integerTolerance;
  return isNegative((1.0 - t) * bestBound - incumbentValue);
}

bool BranchTree::ShouldPrune(ZSolverResult r, const ColVector& solution,
                             double value) const {
  if (!isOptimal(r)) return true;
  if (!(incumbentValue < value)) return true;
  return isIntegerFeasible(*owner, solution);
}

void BranchTree::roundIntegerValues(ColVector& values) const {
  const unsigned n = values.rowCount();
  for (unsigned j = 0; j < n; ++j) {
    if (owner->IsIntegerVariable(j)) roundIfIntegral(values[j]);
  }
}

ZSolverResult BranchTree::EvaluateChildren() {
  ISolverEngine* down = downEngine;
  ISolverEngine* up = upEngine;
  const ZSolverResult downResult =
      downChild->notTightened ? Infeasible : down->GetLastResult();
  const ZSolverResult upResult =
      upChild->notTightened ? Infeasible : up->GetLastResult();
  if (downResult == Failed || upResult == Failed) {
    if (!childFailed) {
      childFailure = (downResult == Failed ? down : up)->GetFailureReason();
    }
    childFailed = true;
  }
  const ColVector downSolution = down->GetSolution();
  const ColVector upSolution = up->GetSolution();
  downChild->solution.setMatrix(downSolution);
  upChild->solution.setMatrix(upSolution);
  const double downValue = downEngine->ObjectiveValue();
  const double upValue = upEngine->ObjectiveValue();
  downChild->value = downValue;
  upChild->value = upValue;

  bestBound = openNodes.empty() ? downValue : openNodes.top()->value;
  UpdateBestBound(downResult, downValue);
  UpdateBestBound(upResult, upValue);
  TryIncumbent(downResult, downValue, downSolution);
  TryIncumbent(upResult, upValue, upSolution);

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
    release(downChild, !downChild->notTightened &&
                           !ShouldPrune(downResult, downSolution, downValue));
    release(upChild, !upChild->notTightened &&
                         !ShouldPrune(upResult, upSolution, upValue));
    outcome = openNodes.empty() ? result : InProgress;
  }
  delete down;
  delete up;
  downEngine = nullptr;
  upEngine = nullptr;
  return outcome;
}
