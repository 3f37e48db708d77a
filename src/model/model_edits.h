// The edits that several layers make to a model, each in one place: the
// tighten-only bound update (the problem store's setters, the binary rows,
// the branch nodes, the subproblems' bound rows), the row that binds one
// variable to a bound, and the relation a row takes once it is negated.
#ifndef ZSOLVER_MODEL_MODEL_EDITS_H
#define ZSOLVER_MODEL_MODEL_EDITS_H

#include <cstdint>
#include <map>
#include <vector>

#include "model/ZLinearModel.h"
#include "zsolver/types.h"

// Tighten only: without an entry for index, stores value (a NaN included);
// otherwise replaces the stored upper bound only by a strictly smaller
// value, the lower bound only by a strictly larger one (a NaN never
// replaces a bound). True when the map changed.
bool tightenUpperBound(std::map<unsigned, double>& bounds, unsigned index,
                       double value);
bool tightenLowerBound(std::map<unsigned, double>& bounds, unsigned index,
                       double value);

// Writes row `row` of model, already sized and zero, as the bound row
// x_variable (relation) value: a 1.0 in the variable's column, value as its
// right-hand side, relation as its relation (range-checked like at()).
void setBoundRow(ZLinearModel& model,
                 std::vector<ZSolverSetting::RelationType>& relations,
                 unsigned row, unsigned variable, double value,
                 ZSolverSetting::RelationType relation);

// The relation of a row multiplied by a negative number: <= and >= trade
// places; = and any other value stay.
inline std::int32_t flippedRelation(std::int32_t relation) {
  if (relation == ZSolverSetting::LessEqual)
    return ZSolverSetting::GreaterEqual;
  if (relation == ZSolverSetting::GreaterEqual)
    return ZSolverSetting::LessEqual;
  return relation;
}

#endif  // ZSOLVER_MODEL_MODEL_EDITS_H
