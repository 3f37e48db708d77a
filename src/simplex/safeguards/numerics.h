// Numerical safeguards of the simplex engine (docs/numerics.md).
//
// The tableau is updated in place pass after pass with an absolute tolerance
// and no scaling; on badly scaled or degenerate models its error can grow
// until its decisions are noise. The safeguards watch for that and step in
// only then:
//
//   - every final claim (Optimal, OptimalAlternative, Infeasible, Unbounded)
//     is checked against the engine's own working model before it is
//     returned; a claim that fails sends the engine into recovery, a second
//     failure restarts the solve from the starting basis under the guarded
//     rules, a third ends it with Failed (with the reason);
//   - a pivot element that is tiny against the largest entry of its column,
//     and a basis that repeats without progress (a cycle), switch the engine
//     to the guarded rules for the rest of the solve;
//   - under the guarded rules the tableau is rebuilt from the standard form
//     for its basis by Gauss-Jordan elimination with partial pivoting, and
//     the ratio test, pricing and unboundedness test use tolerances relative
//     to the model's size.
//
// On a model where none of this fires, the solve is the plain algorithm,
// pass for pass and bit for bit.
#ifndef ZSOLVER_SIMPLEX_SAFEGUARDS_NUMERICS_H
#define ZSOLVER_SIMPLEX_SAFEGUARDS_NUMERICS_H

namespace numerics {

// A pivot element p with 0 < |p| < kTinyPivot * max_i |A(i, c)| is taken for
// noise: the plain rules would scale its row by the reciprocal.
constexpr double kTinyPivot = 1e-8;
// Guarded rules: entries of the entering column at or below
// max(kPivotRelative * max |column|, kPivotAbsolute) are never pivots.
constexpr double kPivotRelative = 1e-8;
constexpr double kPivotAbsolute = 1e-11;
// Guarded rules: primal and dual tolerances, relative to the largest
// right-hand side and the largest objective coefficient.
constexpr double kPrimalTolerance = 1e-9;
constexpr double kDualTolerance = 1e-9;
// Claim checks: relative tolerance against the working model.
constexpr double kCheckTolerance = 1e-7;
// Claim checks: a ray (scaled to largest component 1) may grow a row by at
// most kRayNoise times the row's largest coefficient beyond the rounding of
// its terms: ten times the rounding seen in tableau entries that should be 0
// (about 1e-14), which a rebuilt tableau keeps below that.
constexpr double kRayNoise = 1e-13;
// A Farkas certificate's bound y . b must also fall below 0 by more than
// its combination's wrong-signed parts at this many times a solution's
// estimated size (engine/safeguards/claim_checks.cpp, FarkasHolds).
constexpr double kCertificateSizeFactor = 100.0;
// Claim checks: a variable's reduced cost, relative to |c_j| and the terms
// of y . A_j. Tighter than the rest: a reduced cost is multiplied by the
// variable's value, which may be large, in what it costs the objective.
constexpr double kReducedCostTolerance = 1e-9;
// Guarded rules, at the optimum: a basic value further than this outside
// its own column's scale (kCheckTolerance / 10) leaves by a dual ratio
// test before the claim is checked.
constexpr double kCleanupTolerance = 1e-8;
// Guarded rules: the tableau is rebuilt at least this often (passes), and
// before every decision that ends a phase; the reduced costs, which follow
// the pivots in between, are recomputed every kSigmaInterval passes.
constexpr int kRefactorInterval = 500;
constexpr int kSigmaInterval = 50;
// Cycle watch: without progress of the phase objective, a basis met this
// many times is a cycle; so is a stall of kStallPasses passes.
constexpr int kCycleVisits = 3;
// Bases are recorded only once a stall has lasted this many passes.
constexpr int kCycleWatchDelay = 50;
constexpr int kStallPasses = 20000;
// Integrality: a value within kIntegralityTolerance * max(1, |x|) of an
// integer is integral (the plain rule: within 1e-12).
constexpr double kIntegralityTolerance = 1e-13;
// The search reads a value past one of its node's branching bounds b by at
// most kBoundReadTolerance * max(1, |b|) as b (branch/integrality.h).
constexpr double kBoundReadTolerance = 1e-9;

}  // namespace numerics

#endif  // ZSOLVER_SIMPLEX_SAFEGUARDS_NUMERICS_H
