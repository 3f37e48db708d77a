/*
 * Applies single edits to bound maps and model rows. The two tightening functions mirror each
 * other and report whether the map changed.
 */
#include "model/model_edits.h"

bool tightenUpperBound(std::map<unsigned, double>& bounds, unsigned index,
                       double value) {
  auto found = bounds.find(index);
  if (found == bounds.end()) {
    bounds.emplace(index, value);
  } else if (found->second > value) {
    // With 5 stored, 3 replaces it, while 5 or 7 returns false.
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

void setBoundRow(ZLinearModel& model,
                 std::vector<ZSolverSetting::RelationType>& relations,
                 unsigned row, unsigned variable, double value,
                 ZSolverSetting::RelationType relation) {
  // relations is checked last, so a vector too short for row throws after the matrix and
  // right-hand side are written.
  model.matrixA.at(row, variable) = 1.0;
  model.matrixB[row] = value;
  relations.at(row) = relation;
}
