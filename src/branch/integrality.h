// Integrality predicates shared by the step driver and the search.
//
// The plain rule is nearlyEqual (|a - b| < 1e-12) against floor(x) or
// ceil(x). With the numerical safeguards on (the safeguards argument, or
// the engine's switch; simplex/safeguards/numerics.h), a value
// also counts as integral when it lies within kIntegralityTolerance times
// max(1, |x|) of the nearest integer, and the search reads a value that a
// node's branching bounds cut off as boundedValue says (docs/numerics.md).
#ifndef ZSOLVER_BRANCH_INTEGRALITY_H
#define ZSOLVER_BRANCH_INTEGRALITY_H

#include "matrix/vectors.h"

class BranchNode;
class ZLinearEngine;

// x is within the tolerance of floor(x) or ceil(x).
bool isIntegral(double x, bool safeguards);
// Snaps x onto floor(x) or ceil(x) when within the tolerance (floor first);
// returns whether it did.
bool roundIfIntegral(double& x, bool safeguards);
// Every entry j of values (below its row count) whose variable the engine
// marks integer is integral; true for an empty vector.
bool isIntegerFeasible(const ZLinearEngine& engine, const ColVector& values);

// The value the search reads for variable j of a solution of node (null for
// the relaxation): x itself under the plain rules and inside the node's
// branching bounds on j. With the safeguards, a value past one of those
// bounds (an error of the subproblem's solve) reads as the bound when it
// lies within kBoundReadTolerance * max(1, |bound|) of it or the bounds fix
// the variable, and otherwise as that bound moved half a unit inwards: a
// fractional value whose branch splits the range at the bound (x <= u - 1
// and x >= u, or x <= l and x >= l + 1), so that every branch tightens a
// bound and no integer point is lost.
double boundedValue(const BranchNode* node, unsigned j, double x,
                    bool safeguards);
// With the safeguards: some integer variable that the node's bounds fix
// lies further than that from its value. No integer point can be read off
// such a solution.
bool pastFixedBound(const ZLinearEngine& engine, const BranchNode& node,
                    const ColVector& values);
// isIntegerFeasible on the values boundedValue reads.
bool isIntegerFeasible(const ZLinearEngine& engine, const BranchNode* node,
                       const ColVector& values);

// A proof that the engine's working model has no integer point: the index
// of an equality row (bindingRelation) whose non-zero coefficients all
// belong to integer variables and which no integers satisfy, or -1 when no
// row proves it. Each row is scaled by the power of two that makes its
// coefficients integers (exact in binary floating point); the row has no
// integer solution when the scaled right-hand side lies off every multiple
// of the gcd of the scaled coefficients (an integer or not). The proof is
// exact; it is taken only when the right-hand side misses every multiple by
// more than 1e-9 of the row's largest value, so that a row that integers
// meet to rounding size (0.1 x + 0.2 y = 0.3) is left to the search. A row
// whose scaled coefficients pass 2^62 proves nothing.
int rowWithoutIntegerPoint(const ZLinearEngine& engine);

#endif  // ZSOLVER_BRANCH_INTEGRALITY_H
