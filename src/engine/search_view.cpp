// The integer search as a host reads it: incumbent, bound, gap and open
// nodes, read off the tree without touching it.
#include <cfloat>
#include <cmath>

#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"

bool ZLinearEngine::HasIncumbent() const {
  // The point a search for an integer point finds has no objective value
  // to offer: the integer model is unbounded.
  if (feasibilitySearch) return false;
  return branchTree != nullptr && branchTree->incumbentValue != -DBL_MAX;
}

const ColVector* ZLinearEngine::IncumbentSolution() const {
  return HasIncumbent() ? &branchTree->bestSolution : nullptr;
}

double ZLinearEngine::SearchBound() {
  if (branchTree == nullptr) {
    // No search: the current solution's value (which throws before there
    // is one); a solve that ended infeasible leaves no objective to reach.
    const double value = ObjectiveValue();
    return lastResult == Infeasible ? -HUGE_VAL : value;
  }
  const BranchTree& tree = *branchTree;
  if (feasibilitySearch) {
    // No finite bound while the relaxation's ray stands; none at all once
    // the search has shown that there is no integer point.
    return lastResult == Infeasible ? -HUGE_VAL : HUGE_VAL;
  }
  const bool incumbent = HasIncumbent();
  // A search that ran to an empty queue has proven its incumbent optimal,
  // or that there is no integer solution (the subproblem limit keeps the
  // open nodes, so a search continued after it is complete too); not so one
  // that stopped at the gap or left a failed child's region unresolved.
  const bool ended = tree.state == BranchIdle && tree.expandedCount > 0;
  if (ended && !tree.gapStopped && !tree.childFailed) {
    return incumbent ? tree.incumbentValue : -HUGE_VAL;
  }
  if (incumbent && tree.bestBound < tree.incumbentValue) {
    return tree.incumbentValue;
  }
  return tree.bestBound;
}

double ZLinearEngine::SearchGap() {
  if (!HasIncumbent()) return HUGE_VAL;
  const double bound = SearchBound();
  const double difference = bound - branchTree->incumbentValue;
  if (difference == 0.0) return 0.0;
  if (bound == 0.0) return HUGE_VAL;
  return difference / std::fabs(bound);
}

int ZLinearEngine::OpenNodeCount() const {
  return branchTree != nullptr ? static_cast<int>(branchTree->openNodes.size())
                               : 0;
}

double ZLinearEngine::HostObjective(double internal) const {
  double v = internal;
  // The sense the solve ran with, as GetOptimalValue reads it.
  if (sense == Minimize) v = -v;
  return v + baseModel->objectiveConstant;
}
