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
  if (owner->isSubproblem) reserveRoom();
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

  std::vector<unsigned>& freeVariables = buildFree;
  freeVariables.clear();
  for (unsigned j = 0; j < columnCount; ++j) {
    if (!owner->nonNegative.at(j)) freeVariables.push_back(j);
  }
  if (!freeVariables.empty()) splitFreeVariables(freeVariables);

  const std::vector<unsigned>& unitColumns = addLogicalColumns();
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
  // The map's nodes wait in spareNodes for the next entries.
  while (!artificialToSlack.empty()) {
    spareNodes.push_back(artificialToSlack.extract(artificialToSlack.begin()));
  }
}

void SimplexTableau::copyOwnerModel() {
  matrixA = owner->matrixA;
  matrixB = owner->matrixB;
  matrixC = owner->matrixC;
  relations.assign(owner->relations.begin(), owner->relations.end());
  sense = owner->settings->objectiveSense;
  safeguards = owner->safeguards;
  wideVectors = owner->wideVectors;
  sparsePercent = owner->sparsePercent;
  skipZeroStrips = owner->skipZeroStrips;
  // The guarded tolerances are measured against the owner's objective.
  ownerObjectiveMax = 0.0;
  for (unsigned j = 0; j < owner->matrixC.colCount(); ++j) {
    ownerObjectiveMax =
        std::max(ownerObjectiveMax, std::fabs(owner->matrixC[j]));
  }
}

// Slack and surplus columns in row order, then the artificial columns that
// rows without a unit column need; returns each row's lowest unit column
// (kNoUnitColumn for none), held in unitColumnOfRow.
const std::vector<unsigned>& SimplexTableau::addLogicalColumns() {
  std::vector<ColumnEntry>& entries = buildEntries;
  entries.clear();
  // At most a slack and an artificial column per row: one allocation, not
  // one per doubling.
  entries.reserve(2 *
                  static_cast<std::size_t>(relations.size() > matrixA.rowCount()
                                               ? relations.size()
                                               : matrixA.rowCount()));
  const unsigned m = matrixA.rowCount();
  for (unsigned i = 0; i < relations.size(); ++i) {
    const unsigned column = columnCount + static_cast<unsigned>(entries.size());
    const ZSolverSetting::RelationType relation = bindingRelation(relations[i]);
    if (relation == ZSolverSetting::LessEqual) {
      entries.push_back({column, Slack, 1.0, i});
    } else if (relation == ZSolverSetting::GreaterEqual) {
      entries.push_back({column, Slack, -1.0, i});
    }
  }
  appendColumns(entries);

  std::vector<unsigned>& unitColumns = unitColumnOfRow;
  if (findUnitColumns(unitColumns) < m) {
    const std::size_t slackEntries = entries.size();
    unsigned k = static_cast<unsigned>(slackEntries);
    for (unsigned r = 0; r < m; ++r) {
      if (unitColumns[r] != kNoUnitColumn) continue;
      const unsigned column = columnCount + k;
      entries.push_back({column, Artificial, 1.0, r});
      ++k;
      for (std::size_t e = 0; e < slackEntries; ++e) {
        if (entries[e].row == r) {
          setArtificialPartner(column, entries[e].column);
          break;
        }
      }
    }
    appendColumns(entries);
    // The sweep again would find the same: the old columns keep what they
    // were, and each new artificial column is the unit column of its row,
    // the only one that row has.
    for (std::size_t e = slackEntries; e < entries.size(); ++e) {
      unitColumns[entries[e].row] = entries[e].column;
    }
  }
  columnCount += static_cast<unsigned>(entries.size());
  return unitColumns;
}

void SimplexTableau::setStartingBasis(
    const std::vector<unsigned>& unitColumns) {
  rowCount = static_cast<std::int32_t>(matrixA.rowCount());
  basis.resize(static_cast<std::size_t>(rowCount));
  basicCosts.resize(static_cast<unsigned>(rowCount), 1, 0.0);
  for (unsigned row = 0; row < unitColumns.size(); ++row) {
    const unsigned column = unitColumns[row];
    if (column == kNoUnitColumn) continue;
    basis.at(row) = column;
    basicCosts[row] = matrixC[column];
  }
  initialBasis = basis;
  // The search's final checks then find their scratch in place.
  if (owner->isSubproblem) basicScratch.reserve(columnCount);
}

void SimplexTableau::setArtificialPartner(unsigned artificial, unsigned slack) {
  if (artificialToSlack.count(artificial) == 0 && !spareNodes.empty()) {
    auto node = std::move(spareNodes.back());
    spareNodes.pop_back();
    node.key() = artificial;
    node.mapped() = slack;
    artificialToSlack.insert(std::move(node));
    return;
  }
  artificialToSlack[artificial] = slack;
}

// Room for the widest tableau the build can make of the owner's model (a
// second column for every variable, a slack and an artificial column for
// every row), so that the copy, the split and the appended columns of a
// subproblem stay in the arrays its recycled engine's tableau already has.
void SimplexTableau::reserveRoom() {
  const ZLinearEngine& model = *owner;
  const unsigned long long m =
      model.matrixA.rowCount() == 0 ? 1 : model.matrixA.rowCount();
  const unsigned long long vars = model.matrixC.colCount() > model.variableCount
                                      ? model.matrixC.colCount()
                                      : model.variableCount;
  const unsigned long long n = 2 * vars + 2 * m;
  if (m * n * sizeof(double) > 0xFFFFFFFFull) return;
  matrixA.reserve(static_cast<unsigned>(m * n));
  splitBody.reserve(static_cast<unsigned>(m * n));
  matrixC.reserve(static_cast<unsigned>(n));
  splitObjective.reserve(static_cast<unsigned>(n));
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
  std::vector<unsigned>& position = splitPosition;
  std::vector<char>& isFree = splitIsFree;
  position.assign(oldWidth, 0);
  isFree.assign(oldWidth, 0);
  for (unsigned j : freeVariables) {
    if (j < oldWidth) isFree[j] = 1;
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
  // The split body goes into splitBody's array (kept from the last build),
  // then into matrixA's (m and width are at least 1 here).
  splitBody.reset(m, width);
  double* body = splitBody.storage();
  for (unsigned r = 0; r < m; ++r) {
    double* out = body + static_cast<std::size_t>(r) * width;
    for (unsigned c = 0; c < oldWidth; ++c) {
      const double v = matrixA.at(r, c);
      out[position[c]] = v;
      if (isFree[c]) out[position[c] + 1] = -v;
    }
  }
  RowVector& objective = splitObjective;
  objective.reset(1, width);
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
  matrixA = splitBody;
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

unsigned SimplexTableau::findUnitColumns(std::vector<unsigned>& unitColumns) {
  const ZMatrix& body = matrixA;
  const unsigned m = body.rowCount();
  const unsigned n = body.colCount();
  // One sweep row by row; per column: how many entries are near 1, in
  // which row, and whether every other entry is near 0.
  std::vector<unsigned>& ones = unitOnes;
  std::vector<unsigned>& unitRow = unitRows;
  std::vector<char>& othersZero = unitOthersZero;
  ones.assign(n, 0);
  unitRow.assign(n, 0);
  othersZero.assign(n, 1);
  const double* a = body.storage();
  for (unsigned r = 0; r < m; ++r) {
    const double* row = a + static_cast<std::size_t>(r) * n;
    for (unsigned c = 0; c < n; ++c) {
      if (row[c] == 0.0) continue;  // near 0, not near 1: nothing to note
      if (nearlyEqual(row[c], 1)) {
        ++ones[c];
        unitRow[c] = r;
      } else if (!nearlyEqual(row[c], 0)) {
        othersZero[c] = 0;
      }
    }
  }
  // Each row takes its lowest unit column.
  unitColumns.assign(m, kNoUnitColumn);
  unsigned found = 0;
  for (unsigned c = 0; c < n; ++c) {
    if (ones[c] == 1 && othersZero[c] &&
        unitColumns[unitRow[c]] == kNoUnitColumn) {
      unitColumns[unitRow[c]] = c;
      ++found;
    }
  }
  return found;
}
