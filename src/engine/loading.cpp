// Model loading and preprocessing at every solve start.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
#include "model/model_edits.h"

bool ZLinearEngine::StoreIsConsistent() {
  // The host may change the store after SetupProblem; copying a store whose
  // arrays disagree with its dimensions would read outside them.
  if (!baseModel->IsValid()) {
    failureReason =
        "the problem store changed after SetupProblem and its dimensions no "
        "longer agree";
    return false;
  }
  // Later code reads one relation per row, as PrimalHolds does with relations[k]; with 2 relations
  // for 3 rows, row 2 would read past the end.
  if (baseModel->relations.size() != baseModel->rowCount) {
    failureReason = "the problem store changed after SetupProblem: it holds " +
                    std::to_string(baseModel->relations.size()) +
                    " relations for " + std::to_string(baseModel->rowCount) +
                    " rows";
    return false;
  }
  return true;
}

// For a subproblem only the flags, run and the sizes are reset, since LoadSubproblem has already
// supplied the model. Otherwise everything is copied afresh, which undoes the changes Preprocess
// made at the previous start.
void ZLinearEngine::LoadModel() {
  timeLimitReported = false;
  iterationLimitReported = false;
  if (!isSubproblem) {
    const BaseModel& model = *baseModel;
    matrixA.setMatrix(model.rowCount, model.columnCount,
                      model.originMatrixA.data());
    // A store without rows passes IsValid whatever B holds; its right-hand
    // sides belong to no row and are left out.
    const unsigned rhsCount =
        model.rowCount == 0 ? 0u
                            : static_cast<unsigned>(model.originMatrixB.size());
    matrixB.setMatrix(rhsCount, 1, model.originMatrixB.data());
    matrixC.setMatrix(1, static_cast<unsigned>(model.originMatrixC.size()),
                      model.originMatrixC.data());
    upperBounds = model.upperBounds;
    lowerBounds = model.lowerBounds;
    relations = model.relations;
    integerFlags.assign(model.originMatrixC.size(), false);
    binaryVariables = model.binaryVariables;
    sense = settings->objectiveSense;
    for (unsigned index : model.integerVariables) {
      // An index at or past the number of cost entries is skipped, as writing it would fall
      // outside the vector.
      if (index < integerFlags.size()) integerFlags[index] = true;
    }
  }
  run.state = Idle;
  run.iteration = 0;
  run.startClock = 0;
  run.elapsedMs = 0;
  run.solution.clear();
  // The wider matrix decides: 4 cost entries over 3 columns of A give 4 variables, the last one in
  // no constraint yet.
  variableCount = matrixC.colCount() > matrixA.colCount() ? matrixC.colCount()
                                                          : matrixA.colCount();
  nonNegative.resize(variableCount, false);
  run.solution.resize(variableCount, 0.0);
  integerFlags.resize(variableCount, false);
}

bool ZLinearEngine::Preprocess() {
  if (!isSubproblem) {
    // Negates in place, so it must run once per LoadModel: minimising 3x becomes maximising -3x,
    // and a second run would restore 3x. Subproblems inherit the negated row.
    if (sense == Minimize) matrixC.constMulRow(0, -1.0);
    AddTargetRow();
    if (!AddBinaryRows()) {
      lastResult = BinaryBoundsConflict;
      return false;
    }
    const bool assume = settings->assumeNonNegative != 0;
    for (std::size_t j = 0; j < nonNegative.size(); ++j)
      nonNegative[j] = assume;
    // Runs after AddBinaryRows, whose bounds are in the map by now, so binary variables lose the
    // flag too and rely on their x >= 0 row.
    for (const auto& entry : lowerBounds) {
      if (entry.first < variableCount) nonNegative[entry.first] = false;
    }
  }
  // Subproblems are tested as well, since a node's bounds can contradict those it inherited.
  if (!CheckBounds()) {
    lastResult = BoundsConflict;
    return false;
  }
  return true;
}

void ZLinearEngine::AddTargetRow() {
  if (settings->objectiveSense != TargetValue) return;
  const double target = settings->targetValue;
  const unsigned r = matrixA.rowCount() + 1;
  matrixA.resize(r, variableCount, 0.0);
  matrixB.resize(r, 1, target);
  const unsigned n = matrixC.colCount();
  for (unsigned j = 0; j < n; ++j) matrixA.at(r - 1, j) = matrixC[j];
  // The constant is not part of the row, so it is taken off the target: target 100 with constant
  // 10 asks the cost terms to sum to 90.
  matrixB[r - 1] = target - baseModel->objectiveConstant;
  relations.push_back(ZSolverSetting::Equal);
}

bool ZLinearEngine::AddBinaryRows() {
  // An index past the variables fails before anything is written, with the
  // range error the first write would have raised.
  for (unsigned j : binaryVariables) {
    if (j >= variableCount) throw std::out_of_range(zmatrix_messages::kAt);
  }
  const unsigned k = static_cast<unsigned>(binaryVariables.size());
  unsigned r = matrixA.rowCount();
  // Two rows per binary variable are added in one resize: 5 rows and 2 binaries give 9, the first
  // pair in rows 5 and 6. Without binaries the call can still widen A to variableCount columns.
  matrixA.resize(r + 2 * k, variableCount, 0.0);
  matrixB.resize(matrixB.rowCount() + 2 * k, 1, 0.0);
  relations.resize(relations.size() + 2 * k);
  for (unsigned j : binaryVariables) {
    integerFlags[j] = true;
    setBoundRow(*this, relations, r++, j, 0.0, ZSolverSetting::GreaterEqual);
    setBoundRow(*this, relations, r++, j, 1.0, ZSolverSetting::LessEqual);
    tightenUpperBound(upperBounds, j, 1.0);
    tightenLowerBound(lowerBounds, j, 0.0);
    // Bounds that exclude the whole range 0 to 1 end the start; the rows written so far stay until
    // the next LoadModel replaces them.
    if (upperBounds[j] < 0.0 || lowerBounds[j] > 1.0) return false;
  }
  return true;
}

bool ZLinearEngine::CheckBounds() const {
  for (const auto& [j, upper] : upperBounds) {
    auto lower = lowerBounds.find(j);
    // Equal bounds pass and fix the variable; a variable with a bound on one side only cannot
    // conflict.
    if (lower != lowerBounds.end() && lower->second > upper) return false;
  }
  return true;
}
