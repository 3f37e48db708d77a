// The limits report: for each variable, how far it alone can move with every
// other variable at its solution value and every row of the host's model
// satisfied, and the host's objective at each end. Only the host's rows and
// the general non-negativity setting count: not the per-variable bounds,
// binary rows, the target row or integrality. An unlimited direction is
// -DBL_MAX (lower) or +DBL_MAX (upper).
#ifndef ZSOLVER_REPORTS_LIMITS_H
#define ZSOLVER_REPORTS_LIMITS_H

#include <vector>

#include "matrix/vectors.h"
#include "zsolver/types.h"

class BaseModel;

// Limits of variable k (below settings.variableCount; otherwise nothing is
// written). relations must hold the host's rows first.
void variableLimits(const PublicSetting& settings, const BaseModel& model,
                    const std::vector<ZSolverSetting::RelationType>& relations,
                    const ColVector& solution, unsigned k, double& lower,
                    double& upper);

// Gives each of the four vectors settings.variableCount entries (nothing
// for a negative count); computeLimits then overwrites them all. The engine
// sizes the record first, before it reads its solution, which may throw.
void sizeLimitRecord(const PublicSetting& settings, LimitReportData& out);

// Fills all four vectors with settings.variableCount entries. Throws the
// matrix library's errors when the solution or the store does not match
// variableCount.
void computeLimits(const PublicSetting& settings, const BaseModel& model,
                   const std::vector<ZSolverSetting::RelationType>& relations,
                   const ColVector& solution, LimitReportData& out);

#endif  // ZSOLVER_REPORTS_LIMITS_H
