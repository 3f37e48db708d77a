// Integrality predicates shared by the step driver and the search, built on
// nearlyEqual (|a - b| < 1e-12).
#ifndef ZSOLVER_BRANCH_INTEGRALITY_H
#define ZSOLVER_BRANCH_INTEGRALITY_H

#include "matrix/vectors.h"

class ZLinearEngine;

// x is within the tolerance of floor(x) or ceil(x).
bool isIntegral(double x);
// Snaps x onto floor(x) or ceil(x) when within the tolerance (floor first);
// returns whether it did.
bool roundIfIntegral(double& x);
// Every entry j of values (below its row count) whose variable the engine
// marks integer is integral; true for an empty vector.
bool isIntegerFeasible(const ZLinearEngine& engine, const ColVector& values);

#endif  // ZSOLVER_BRANCH_INTEGRALITY_H
