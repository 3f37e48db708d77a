// The engine's side of the guarded rules: the recovery after a failed
// claim, the restart from the starting basis, the rebuild that falls back on
// it, and one pass under the guarded rules (simplex/safeguards/numerics.h,
// docs/numerics.md).
#include <vector>

#include "engine/ZLinearEngine.h"
#include "simplex/SimplexTableau.h"
#include "simplex/safeguards/numerics.h"

int ZLinearEngine::CleanupLimit() const {
  return 2 * static_cast<int>(matrixA.rowCount()) + 20;
}

void ZLinearEngine::Recover() {
  tableau->enterGuardedMode();
  if (!tableau->refactor() || !tableau->basisFitsPhase()) Restart();
  ResetProgress();
  lowestIndexRule = false;
}

void ZLinearEngine::Restart() {
  ++restarts;
  SimplexTableau& t = *tableau;
  t.initializeAsStandardForm();
  if (t.hasArtificialInBasis()) {
    run.state = PhaseOne;
    t.setPhase(true);
  } else {
    run.state = PhaseTwo;
  }
  t.enterGuardedModeFresh();
}

void ZLinearEngine::RefreshGuardedSigma() {
  tableau->refreshGuardedSigma();
  guardedState = run.state;
}

bool ZLinearEngine::RebuildGuarded() {
  SimplexTableau& t = *tableau;
  if (t.refactor() && t.basisFitsPhase()) return true;
  // The basis is numerically singular, or its values have drifted out of
  // the phase's feasible set: start again from the starting basis.
  if (restarts >= 3) {
    failureReason =
        "the tableau could not be rebuilt for a basis that fits its phase, "
        "and the three restarts from the starting basis were used up";
    return false;
  }
  Restart();
  ResetProgress();
  return true;
}

ZSolverResult ZLinearEngine::GuardedPass() {
  SimplexTableau& t = *tableau;
  if (t.needsRefactor || t.passesSinceRefactor >= numerics::kRefactorInterval) {
    if (!RebuildGuarded()) return Failed;
  }
  std::vector<char> excluded;
  for (;;) {
    const double tolerance = run.state == PhaseOne
                                 ? 2.0 * numerics::kDualTolerance
                                 : t.dualTolerance;
    // sigma follows the guarded pivots; it is recomputed in full at a new
    // phase, after a rebuild, every kSigmaInterval passes and before the
    // phase ends.
    if (!t.sigmaTracked || guardedState != run.state ||
        t.passesSinceSigma >= numerics::kSigmaInterval) {
      RefreshGuardedSigma();
    }
    excluded.assign(t.sigma.colCount(), 0);
    int c = t.guardedEntering(excluded, lowestIndexRule, tolerance);
    int row = -1;
    for (; c >= 0;
         c = t.guardedEntering(excluded, lowestIndexRule, tolerance)) {
      row = t.guardedLeaving(static_cast<unsigned>(c), lowestIndexRule);
      if (row >= 0) break;
      // No acceptable pivot: a ray if it holds against the model, else a
      // column of noise that is passed over in this pass.
      if (run.state == PhaseTwo && t.passesSinceRefactor == 0 &&
          RayHolds(static_cast<unsigned>(c))) {
        break;
      }
      excluded[static_cast<unsigned>(c)] = 1;
    }
    if (row < 0) {
      // The phase ends here (or with a ray). Every such decision is made on
      // a tableau freshly rebuilt from the model.
      if (t.passesSinceRefactor > 0 || t.passesSinceSigma > 0) {
        if (t.passesSinceRefactor > 0 && !RebuildGuarded()) return Failed;
        RefreshGuardedSigma();
        continue;
      }
      if (c >= 0) {
        claimColumn = c;
        return SettleClaim(Unbounded);
      }
      if (t.hasNonZeroArtificial()) return SettleClaim(Infeasible);
      if (run.state == PhaseOne) return Optimal;
      return GuardedOptimum();
    }
    t.guardedStep(static_cast<unsigned>(row), static_cast<unsigned>(c));
    const int progress = WatchProgress();
    if (progress == 0) lowestIndexRule = false;
    if (progress == 2) lowestIndexRule = true;
    return InProgress;
  }
}

ZSolverResult ZLinearEngine::GuardedOptimum() {
  SimplexTableau& t = *tableau;
  t.refineBasicValues();
  // A basic value outside its own column's tolerance (a variable below
  // 0, a row's slack below 0, an artificial off 0) leaves by a dual
  // ratio test, which keeps the reduced costs optimal.
  if (cleanupPasses < CleanupLimit()) {
    const int out = t.cleanupLeaving();
    const int in = out < 0 ? -1 : t.cleanupEntering(static_cast<unsigned>(out));
    // A column that has just left comes straight back only when no
    // basis of this row has its value in range: give up then.
    if (in >= 0 && in != cleanupLeft) {
      ++cleanupPasses;
      cleanupLeft = static_cast<int>(t.basis[static_cast<unsigned>(out)]);
      t.guardedStep(static_cast<unsigned>(out), static_cast<unsigned>(in));
      return InProgress;
    }
    // A column whose reduced cost, recomputed from the model with the
    // tableau's multipliers, still improves enters by the ratio test.
    const int priced = ModelPricedColumn();
    const int leaving =
        priced < 0
            ? -1
            : t.guardedLeaving(static_cast<unsigned>(priced), lowestIndexRule);
    if (leaving >= 0) {
      ++cleanupPasses;
      t.guardedStep(static_cast<unsigned>(leaving),
                    static_cast<unsigned>(priced));
      return InProgress;
    }
  }
  // Variables at rounding size below 0 are set to 0; the check then
  // measures every row at the point reported.
  t.clampVariableValues();
  return SettleClaim(t.hasGuardedAlternative() ? OptimalAlternative : Optimal);
}
