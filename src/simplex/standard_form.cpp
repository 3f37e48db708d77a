// Building the tableau: standard form and the starting basis.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// The one place the tableau reads its owning engine: initialize builds the
// tableau from the owner's preprocessed model and settings, and copies the
// owner's switches. Nothing else in simplex/ includes the engine.
#include "engine/ZLinearEngine.h"
#include "matrix/tolerance.h"
#include "model/model_edits.h"
#include "simplex/SimplexTableau.h"

void SimplexTableau::initialize() {
  resetWorkingState();
  copyOwnerModel();

  normalizeRightHandSides();

  if (matrixA.storage() == nullptr || matrixA.rowCount() == 0 ||
      matrixA.colCount() == 0) {
    // No constraints: solve the single row 0 . x >= 0.
    matrixA.resize(1, matrixC.colCount(), 0.0);
    matrixB.resize(1, 1, 0.0);
    if (relations.empty()) relations.push_back(ZSolverSetting::GreaterEqual);
    relations.resize(1);
  }

  columnCount = owner->variableCount;
  columnKinds.assign(columnCount, Structural);
  variableColumns.resize(columnCount);
  for (unsigned j = 0; j < columnCount; ++j) variableColumns[j] = j;

  std::vector<unsigned> freeVariables;
  for (unsigned j = 0; j < columnCount; ++j) {
    if (!owner->nonNegative.at(j)) freeVariables.push_back(j);
  }
  if (!freeVariables.empty()) splitFreeVariables(freeVariables);

  const std::map<unsigned, unsigned> unitColumns = addLogicalColumns();
  setStartingBasis(unitColumns);
}

void SimplexTableau::resetWorkingState() {
  pricedValid = false;
  phaseTwo = false;
  degenerate = false;
  guarded = false;
  needsRefactor = false;
  tinyPivotRefused = false;
  passesSinceRefactor = 0;
  sigmaTracked = false;
  standardA = ZMatrix();
  standardB = ColVector();
  rejectedColumns.clear();
  artificialToSlack.clear();
}

void SimplexTableau::copyOwnerModel() {
  matrixA = owner->matrixA;
  matrixB = owner->matrixB;
  matrixC = owner->matrixC;
  relations.assign(owner->relations.begin(), owner->relations.end());
  sense = owner->settings->objectiveSense;
  safeguards = owner->safeguards;
  wideVectors = owner->wideVectors;
  // The guarded tolerances are measured against the owner's objective.
  ownerObjectiveMax = 0.0;
  for (unsigned j = 0; j < owner->matrixC.colCount(); ++j) {
    ownerObjectiveMax =
        std::max(ownerObjectiveMax, std::fabs(owner->matrixC[j]));
  }
}

// Slack and surplus columns in row order, then the artificial columns that
// rows without a unit column need; returns each row's lowest unit column.
std::map<unsigned, unsigned> SimplexTableau::addLogicalColumns() {
  std::vector<ColumnEntry> entries;
  const unsigned m = matrixA.rowCount();
  for (unsigned i = 0; i < relations.size(); ++i) {
    const unsigned column = columnCount + static_cast<unsigned>(entries.size());
    if (relations[i] == ZSolverSetting::LessEqual) {
      entries.push_back({column, Slack, 1.0, i});
    } else if (relations[i] == ZSolverSetting::GreaterEqual) {
      entries.push_back({column, Slack, -1.0, i});
    }
  }
  appendColumns(entries);

  std::map<unsigned, unsigned> unitColumns = findUnitColumns();
  if (unitColumns.size() < m) {
    const std::size_t slackEntries = entries.size();
    unsigned k = static_cast<unsigned>(slackEntries);
    for (unsigned r = 0; r < m; ++r) {
      if (unitColumns.count(r) != 0) continue;
      const unsigned column = columnCount + k;
      entries.push_back({column, Artificial, 1.0, r});
      ++k;
      for (std::size_t e = 0; e < slackEntries; ++e) {
        if (entries[e].row == r) {
          artificialToSlack[column] = entries[e].column;
          break;
        }
      }
    }
    appendColumns(entries);
    unitColumns = findUnitColumns();
  }
  columnCount += static_cast<unsigned>(entries.size());
  return unitColumns;
}

void SimplexTableau::setStartingBasis(
    const std::map<unsigned, unsigned>& unitColumns) {
  rowCount = static_cast<std::int32_t>(matrixA.rowCount());
  basis.resize(static_cast<std::size_t>(rowCount));
  basicCosts.resize(static_cast<unsigned>(rowCount), 1, 0.0);
  for (const auto& [row, column] : unitColumns) {
    basis.at(row) = column;
    basicCosts[row] = matrixC[column];
  }
  initialBasis = basis;
}

void SimplexTableau::normalizeRightHandSides() {
  const unsigned m = matrixA.rowCount();
  for (unsigned i = 0; i < m; ++i) {
    if (matrixB[i] < 0) {
      matrixB[i] = -matrixB[i];
      matrixA.constMulRow(i, -1.0);
      std::int32_t& relation = relations.at(i);
      relation = flippedRelation(relation);
    }
  }
}

void SimplexTableau::splitFreeVariables(
    const std::vector<unsigned>& freeVariables) {
  columnCount += static_cast<unsigned>(freeVariables.size());
  columnKinds.resize(columnCount, Structural);

  const unsigned m = matrixA.rowCount();
  const unsigned oldWidth = matrixC.colCount();
  const unsigned width = static_cast<unsigned>(freeVariables.size()) + oldWidth;

  // Position of each old column in the new layout.
  std::vector<unsigned> position(oldWidth);
  std::vector<bool> isFree(oldWidth, false);
  for (unsigned j : freeVariables) {
    if (j < oldWidth) isFree[j] = true;
  }
  {
    unsigned next = 0;
    for (unsigned c = 0; c < oldWidth; ++c) {
      position[c] = next;
      next += isFree[c] ? 2 : 1;
    }
  }

  const unsigned long long size = static_cast<unsigned long long>(m) * width;
  if (size * sizeof(double) > 0xFFFFFFFFull) throw std::bad_alloc();
  std::unique_ptr<double[]> body(new double[size == 0 ? 1 : size]);
  for (unsigned r = 0; r < m; ++r) {
    double* out = body.get() + static_cast<std::size_t>(r) * width;
    for (unsigned c = 0; c < oldWidth; ++c) {
      const double v = matrixA.at(r, c);
      out[position[c]] = v;
      if (isFree[c]) out[position[c] + 1] = -v;
    }
  }
  RowVector objective(width);
  for (unsigned c = 0; c < oldWidth; ++c) {
    const double v = matrixC[c];
    objective[position[c]] = v;
    columnKinds.at(position[c]) = Structural;
    if (isFree[c]) {
      objective[position[c] + 1] = -v;
      columnKinds.at(position[c] + 1) = NegativePart;
    }
  }
  for (std::size_t c = 0; c < variableColumns.size(); ++c) {
    if (c < oldWidth) variableColumns[c] = position[c];
  }
  matrixC = objective;
  double* buffer = body.release();
  matrixA.adopt(m, width, buffer);
}

void SimplexTableau::appendColumns(const std::vector<ColumnEntry>& entries) {
  const unsigned n = columnCount + static_cast<unsigned>(entries.size());
  matrixA.resize(matrixA.rowCount(), n, 0.0);
  matrixC.resize(1, n, 0.0);
  columnKinds.resize(n, Structural);
  for (const ColumnEntry& entry : entries) {
    matrixA.at(entry.row, entry.column) = entry.value;
    columnKinds.at(entry.column) = entry.kind;
  }
}

std::map<unsigned, unsigned> SimplexTableau::findUnitColumns() const {
  const unsigned m = matrixA.rowCount();
  const unsigned n = matrixA.colCount();
  // One sweep row by row; per column: how many entries are near 1, in
  // which row, and whether every other entry is near 0.
  std::vector<unsigned> ones(n, 0);
  std::vector<unsigned> unitRow(n, 0);
  std::vector<bool> othersZero(n, true);
  const double* a = matrixA.storage();
  for (unsigned r = 0; r < m; ++r) {
    const double* row = a + static_cast<std::size_t>(r) * n;
    for (unsigned c = 0; c < n; ++c) {
      if (nearlyEqual(row[c], 1)) {
        ++ones[c];
        unitRow[c] = r;
      } else if (!nearlyEqual(row[c], 0)) {
        othersZero[c] = false;
      }
    }
  }
  std::map<unsigned, unsigned> unitColumns;
  for (unsigned c = 0; c < n; ++c) {
    if (ones[c] == 1 && othersZero[c]) unitColumns.emplace(unitRow[c], c);
  }
  return unitColumns;
}
