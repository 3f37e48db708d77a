/*
 * Keeps bound maps narrowing and writes single-variable bound rows. The branch functions first
 * tighten their own map through the shared helpers, then look for an opposite entry that the
 * resulting bound crosses.
 */
#include "model/model_edits.h"

bool tightenUpperBound(std::map<unsigned, double>& bounds, unsigned index,
                       double value) {
  auto found = bounds.find(index);
  if (found == bounds.end()) {
    bounds.emplace(index, value);
  } else if (found->second > value) {
    // With 10 stored, 7 replaces it; a later 8 returns false and 7 stays.
    found->second = value;
  } else {
    return false;
  }
  return true;
}

bool tightenLowerBound(std::map<unsigned, double>& bounds, unsigned index,
                       double value) {
  auto found = bounds.find(index);
  if (found == bounds.end()) {
    bounds.emplace(index, value);
  } else if (found->second < value) {
    found->second = value;
  } else {
    return false;
  }
  return true;
}

void branchLowerBound(std::map<unsigned, double>& lower,
                      std::map<unsigned, double>& upper, unsigned index,
                      double value) {
  tightenLowerBound(lower, index, value);
  // Lower bounds come first: an upper entry here is the model's.
  auto opposite = upper.find(index);
  // The comparison uses the stored bound, not value, since an earlier one may be tighter: with 5
  // stored and value 4, an upper entry of 4.5 is erased. Equal bounds stay and fix the variable.
  if (opposite != upper.end() && opposite->second < lower[index]) {
    upper.erase(opposite);
  }
}

void branchUpperBound(std::map<unsigned, double>& upper,
                      std::map<unsigned, double>& lower, unsigned index,
                      double value, bool crossesOwn) {
  tightenUpperBound(upper, index, value);
  auto opposite = lower.find(index);
  // The call above guarantees an entry for index, so upper[index] cannot insert a zero.
  if (!crossesOwn && opposite != lower.end() &&
      opposite->second > upper[index]) {
    lower.erase(opposite);
  }
}

void setBoundRow(ZLinearModel& model,
                 std::vector<ZSolverSetting::RelationType>& relations,
                 unsigned row, unsigned variable, double value,
                 ZSolverSetting::RelationType relation) {
  // Only this coefficient is written, so the row must already be zero: for variable 2 and value 5,
  // column 2 gets 1.0 and the right-hand side 5.
  model.matrixA.at(row, variable) = 1.0;
  model.matrixB[row] = value;
  relations.at(row) = relation;
}
