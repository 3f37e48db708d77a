// The cycle watch: after each plain pivot, whether the phase objective made
// progress, and whether a basis has come back often enough without it to be
// a cycle (simplex/safeguards/numerics.h, docs/numerics.md).
#include <cfloat>
#include <cmath>

#include "engine/ZLinearEngine.h"
#include "simplex/SimplexTableau.h"
#include "simplex/safeguards/numerics.h"

int ZLinearEngine::ProgressKey() const {
  // A basis met again counts as a cycle only under the same rules: the
  // phase, the plain pricing's switch to the lowest-index rule after a tie,
  // and the guarded rules.
  return run.state * 4 + (tableau->degenerate ? 2 : 0) +
         (tableau->guarded ? 1 : 0);
}

void ZLinearEngine::ResetProgress() {
  progressBest = -DBL_MAX;
  progressState = ProgressKey();
  stallPasses = 0;
  seenBases.clear();
}

int ZLinearEngine::WatchProgress() {
  if (progressState != ProgressKey()) ResetProgress();
  const double z = tableau->phaseObjective();
  if (progressBest == -DBL_MAX) {
    // The first pass under these rules: a reference, not progress.
    progressBest = z;
    return 1;
  }
  if (z > progressBest + 1e-12 * (1.0 + std::fabs(progressBest))) {
    progressBest = z;
    stallPasses = 0;
    seenBases.clear();
    return 0;
  }
  ++stallPasses;
  // Rounding can steer the plain rules out of a basis met once more (a tie
  // between ratios of exactly 0 and of rounding size breaks differently), so
  // a cycle needs one basis met kCycleVisits times. Short degenerate
  // stretches, the common case, are not recorded at all.
  if (stallPasses > numerics::kCycleWatchDelay &&
      ++seenBases[tableau->basisHash()] >= numerics::kCycleVisits) {
    return 2;
  }
  return stallPasses > numerics::kStallPasses ? 2 : 1;
}
