// The step driver: solve start, passes, limits and time accounting.
#include <cfloat>

#include "branch/BranchTree.h"
#include "branch/integrality.h"
#include "engine/ZLinearEngine.h"
#include "engine/clock.h"
#include "simplex/SimplexTableau.h"

std::int32_t ZLinearEngine::ElapsedNow() const {
  return static_cast<std::int32_t>(millisecondClock() - run.startClock);
}

ZSolverResult ZLinearEngine::NextStep() {
  if (run.state != Idle) return Iterate();
  delete branchTree;
  branchTree = nullptr;
  feasibilitySearch = false;
  failureReason.clear();
  if (!isSubproblem && !StoreIsConsistent()) {
    lastResult = Failed;
    return lastResult;
  }
  LoadModel();
  if (!Preprocess()) return lastResult;
  tableau->initialize();
  if (tableau->hasArtificialInBasis()) {
    run.state = PhaseOne;
    tableau->setPhase(true);
  } else {
    run.state = PhaseTwo;
  }
  failedChecks = 0;
  restarts = 0;
  claimColumn = -1;
  cleanupPasses = 0;
  cleanupLeft = -1;
  lowestIndexRule = false;
  ResetProgress();
  run.startClock = millisecondClock();
  return Iterate();
}

ZSolverResult ZLinearEngine::SimplexPass() {
  run.iteration += 1;
  if (run.state == PhaseOne && !tableau->hasArtificialInBasis()) {
    return Optimal;
  }
  if (tableau->guarded) return GuardedPass();
  int column = 0;
  const int r = tableau->computeSigma(column);
  // Each claim is checked against the model before it is made (SettleClaim
  // returns it unchanged when it holds).
  if (r == 1) {
    if (tableau->hasNonZeroArtificial()) return SettleClaim(Infeasible);
    return SettleClaim(tableau->hasAlternativeOptimum() ? OptimalAlternative
                                                        : Optimal);
  }
  if (r == 2) return SettleClaim(Unbounded);
  int row = 0;
  tableau->computeTheta(column, row);
  tableau->pivot(static_cast<unsigned>(row), static_cast<unsigned>(column));
  if (tableau->takeTinyPivotRefusal()) {
    // The pivot element was noise: this pass is made by the guarded rules.
    return GuardedPass();
  }
  if (safeguards && WatchProgress() == 2) {
    // A cycle: the guarded rules take over, starting with the lowest-index
    // choices.
    tableau->enterGuardedMode();
    lowestIndexRule = true;
  }
  return InProgress;
}

ZSolverResult ZLinearEngine::Iterate() {
  if (run.state == Idle) {
    failureReason = "no solve is in progress";
    return Failed;
  }
  ZSolverResult r = InProgress;
  for (;;) {
    if (run.state == BranchAndBound) {
      r = branchTree->Step();
      if ((r == IterationLimit && iterationLimitReported) ||
          (r == TimeLimit && timeLimitReported)) {
        r = InProgress;
      }
    } else {
      r = SimplexPass();
    }
    RefreshSolution();

    if (r != InProgress) {
      r = FollowPassResult(r);
      if (r != InProgress) break;
    }

    // Limits, checked only when the pass left the solve going.
    r = CheckLimits();
    if (r != InProgress) break;
    if (settings->stepEachPass != 0) break;
  }
  run.elapsedMs = ElapsedNow();
  lastResult = r;
  return r;
}

ZSolverResult ZLinearEngine::FollowPassResult(ZSolverResult r) {
  switch (run.state) {
    case PhaseOne:
      tableau->setPhase(false);
      if ((r == Optimal || r == OptimalAlternative) &&
          !tableau->hasNonZeroArtificial()) {
        run.state = PhaseTwo;
        r = InProgress;
      } else {
        run.state = Idle;
      }
      break;
    case PhaseTwo:
      if (r != Failed && !isSubproblem && settings->ignoreIntegers == 0 &&
          !isIntegerFeasible(*this, GetSolution())) {
        // An unbounded relaxation: the search for an integer point starts
        // from the relaxation's point, feasible for a zero objective.
        feasibilitySearch = r == Unbounded;
        branchTree = new BranchTree(this, GetSolution(),
                                    feasibilitySearch ? Optimal : r);
        branchTree->SetSubproblemLimit(settings->maxSubproblems);
        run.state = BranchAndBound;
        r = InProgress;
        if (feasibilitySearch) r = StartFeasibilitySearch();
      } else {
        run.state = Idle;
      }
      break;
    case BranchAndBound:
      if (r == IterationLimit) {
        iterationLimitReported = true;
      } else if (r == TimeLimit) {
        timeLimitReported = true;
      } else if (r != SubproblemLimit) {
        run.state = Idle;
        if (feasibilitySearch) r = EndFeasibilitySearch(r);
      }
      break;
    default:
      run.state = Idle;
      break;
  }
  return r;
}

ZSolverResult ZLinearEngine::StartFeasibilitySearch() {
  // An equality row that no integers satisfy settles it at once; otherwise
  // the search has a budget of its own, since its branches need never
  // close (the region it searches is unbounded).
  if (rowWithoutIntegerPoint(*this) >= 0) {
    run.state = Idle;
    return Infeasible;
  }
  branchTree->SetExpansionBudget(kFeasibilityBudget);
  return InProgress;
}

ZSolverResult ZLinearEngine::EndFeasibilitySearch(ZSolverResult r) {
  // Any integer point the search accepted, even one whose optimality an
  // unresolved region would leave open, is a witness: with the relaxation's
  // checked ray the integer model is unbounded.
  if (branchTree->incumbentValue != -DBL_MAX) {
    failureReason.clear();
    return Unbounded;
  }
  if (r == Failed) {
    failureReason =
        "the relaxation is unbounded and the search for an integer point "
        "ended without one: " +
        failureReason;
  }
  return r;  // Infeasible: no integer point; Failed
}

ZSolverResult ZLinearEngine::CheckLimits() {
  const std::int32_t maxIterations = settings->maxIterations;
  if (!iterationLimitReported && maxIterations != 0 &&
      run.iteration >= maxIterations) {
    iterationLimitReported = true;
    return IterationLimit;
  }
  // A subproblem engine measures the time of the whole solve, on the
  // clock of the engine that owns its search, and stops once that engine
  // has not yet reported the limit: so the limit fires within one pass of
  // a subproblem, however long its solve.
  const ZLinearEngine& clock = searchOwner != nullptr ? *searchOwner : *this;
  const std::int32_t maxTime = settings->maxTimeSeconds;
  if (!clock.timeLimitReported && maxTime != 0 &&
      static_cast<double>(maxTime) <= clock.ElapsedNow() / 1000.0) {
    if (searchOwner == nullptr) timeLimitReported = true;
    return TimeLimit;
  }
  return InProgress;
}
