// The edits that several layers make to a model, each in one place: the
// tighten-only bound update (the problem store's setters, the binary rows,
// the branch nodes, the subproblems' bound rows), the row that binds one
// variable to a bound, the relation a stored relation value binds with, and
// the relation a row takes once it is negated.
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

// A branching bound on variable index entered into a subproblem's bound
// maps, which start as the model's own entries (they bind nothing by
// themselves: a lower entry frees the variable, the rows do the rest). The
// bound tightens its own map as tightenLowerBound does; an opposite entry it
// crosses gives way (is erased), so that the subproblem is limited only by
// its rows and the branching bounds, never refused for a model entry. For
// an upper bound, crossesOwn says that the opposite entry it crosses is a
// branching bound itself (then it stays, and the bounds conflict).
void branchLowerBound(std::map<unsigned, double>& lower,
                      std::map<unsigned, double>& upper, unsigned index,
                      double value);
void branchUpperBound(std::map<unsigned, double>& upper,
                      std::map<unsigned, double>& lower, unsigned index,
                      double value, bool crossesOwn);

// Writes row `row` of model, already sized and zero, as the bound row
// x_variable (relation) value: a 1.0 in the variable's column, value as its
// right-hand side, relation as its relation (range-checked like at()).
void setBoundRow(ZLinearModel& model,
                 std::vector<ZSolverSetting::RelationType>& relations,
                 unsigned row, unsigned variable, double value,
                 ZSolverSetting::RelationType relation);

// The relation a row's stored value binds with, for every reader of a
// relation (the tableau's build, the claim checks, the reports): 1 (<=) and
// 3 (>=) as they are, 2 and every other value (0, negative, above 3) as an
// equality.
inline ZSolverSetting::RelationType bindingRelation(std::int32_t relation) {
  if (relation == ZSolverSetting::LessEqual) return ZSolverSetting::LessEqual;
  if (relation == ZSolverSetting::GreaterEqual)
    return ZSolverSetting::GreaterEqual;
  return ZSolverSetting::Equal;
}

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
