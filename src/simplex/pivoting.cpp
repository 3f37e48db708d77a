// Pivots and the two phases.
#include <cassert>
#include <cstddef>

#include "matrix/tolerance.h"
#include "simplex/SimplexTableau.h"
#include "simplex/kernels.h"

void SimplexTableau::pivot(unsigned row, unsigned column) {
  // Whether the sums and maxima of the last pricing still describe the
  // tableau, asked before anything here touches it; and the basic cost the
  // pivot row had.
  const bool knownSums = lastPricingHolds(row);
  const ZMatrix& costsBefore = basicCosts;
  const double oldCost = knownSums ? costsBefore.storage()[row] : 0.0;
  const double p = matrixA.at(row, column);
  if (p == 0.0) {
    rejectedColumns.insert(column);
    return;
  }
  if (safeguards && !guarded && isTinyPivot(row, column)) {
    // A noise-sized element: the plain pivot would scale its row by the
    // reciprocal. Refuse it and let the guarded rules take over.
    tinyPivotRefused = true;
    enterGuardedMode();
    return;
  }
  rejectedColumns.clear();
  basis.at(row) = column;
  basicCosts[row] = matrixC[column];
  unsigned changed = 0;
  const bool rowFinite = scalePivotRow(row, p, changed);

  // Every other row i: row_i := 1.0 * row_i + f * row_r with f = -A(i, c)
  // read before row i changes.
  const unsigned m = static_cast<unsigned>(rowCount);
  if (matrixA.rowCount() < m || matrixB.rowCount() < m) {
    // Let the matrix library raise its own range error.
    eliminateCheckedRows(row, column);
    return;
  }
  // matrixA's storage, taken once for the steps below: each non-const
  // access counts as a change of the matrix (revision()).
  double* a = matrixA.storage();
  const double factorCheck = eliminateValues(row, column, a, rowFinite);
  const bool price = startPricedSums();
  // Where the pivot row is sparse, only its non-zero columns are swept:
  // every other column keeps its entries (a finite factor times a zero
  // changes only the sign of a zero) and so its sum and maximum from the
  // last pricing, whose pivot-row term was a zero and is one again under
  // the new basic cost, as long as both costs are finite.
  const ZMatrix& cb = basicCosts;
  const double newCost = price ? cb.storage()[row] : 0.0;
  const bool unchangedKnown = price && knownSums && rowFinite &&
                              factorCheck == 0.0 && oldCost - oldCost == 0.0 &&
                              newCost - newCost == 0.0;
  sweepRows(row, a, price, unchangedKnown, changed);
#ifndef NDEBUG
  assert(static_cast<const ColVector&>(basicCosts)[row] ==
         static_cast<const RowVector&>(matrixC)[basis[row]]);
#endif
}

bool SimplexTableau::lastPricingHolds(unsigned row) const {
  const ZMatrix& before = matrixA;
  const ZMatrix& costsBefore = basicCosts;
  return pricedValid && pricedA == before.revision() &&
         pricedCosts == costsBefore.revision() &&
         pricedZ.size() == before.colCount() &&
         columnMax.size() == before.colCount() && costsBefore.colCount() == 1 &&
         row < costsBefore.rowCount();
}

bool SimplexTableau::scalePivotRow(unsigned row, double p, unsigned& changed) {
  // The pivot row is multiplied by the reciprocal, not divided by p (the
  // row of matrixA exists: at(row, column) has just read it).
  // The scaling lists the columns where the pivot row is not 0: the only
  // ones the elimination can change.
  const double k = 1.0 / p;
  matrixB.constMulRow(row, k);
  pivotColumns.resize(matrixA.colCount());
  return tableau_kernels::scaleRow(
      matrixA.storage() + static_cast<std::size_t>(row) * matrixA.colCount(),
      matrixA.colCount(), k, pivotColumns.data(), changed, wideVectors);
}

void SimplexTableau::eliminateCheckedRows(unsigned row, unsigned column) {
  const unsigned m = static_cast<unsigned>(rowCount);
  for (unsigned i = 0; i < m; ++i) {
    if (i == row) continue;
    const double f = -matrixA.at(i, column);
    matrixA.linearTransInRow(i, 1.0, row, f);
    matrixB.linearTransInRow(i, 1.0, row, f);
  }
}

double SimplexTableau::eliminateValues(unsigned row, unsigned column,
                                       const double* a, bool rowFinite) {
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = matrixA.colCount();
  double* b = matrixB.storage();
  const unsigned bCols = matrixB.colCount();
  const double* pivotB = b + static_cast<std::size_t>(row) * bCols;
  // A row of matrixA whose factor is exactly 0 (either sign) is left
  // alone: t + 0 * s is t unless s is infinite or NaN (0 * inf is NaN), and
  // only the sign of a zero t could change. So rows are skipped only when
  // the pivot row is finite, which its scaling has found out.
  // matrixB, one value a row, is updated in every row as it always was.
  pivotFactors.resize(m);
  pivotUpdates.resize(m);
  double factorCheck = 0.0;  // 0 exactly when every factor is finite
  for (unsigned i = 0; i < m; ++i) {
    const double f = -a[static_cast<std::size_t>(i) * n + column];
    pivotFactors[i] = f;
    factorCheck += f - f;
    pivotUpdates[i] = i != row && !(f == 0.0 && rowFinite);
    if (i == row) continue;
    double* targetB = b + static_cast<std::size_t>(i) * bCols;
    for (unsigned j = 0; j < bCols; ++j) {
      targetB[j] = 1.0 * targetB[j] + f * pivotB[j];
    }
  }
  return factorCheck;
}

bool SimplexTableau::startPricedSums() {
  // While the rows go by, the elimination also forms what the next
  // computeSigma needs from them: z_j over the new basic costs and the
  // column maxima of the new tableau, each in ascending row order as
  // pricing would form them. That pricing then reads no row at all, as
  // long as matrixA and basicCosts have not changed since (revision()).
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = matrixA.colCount();
  const ZMatrix& cb = basicCosts;
  const bool price =
      matrixA.rowCount() == m && cb.rowCount() == m && cb.colCount() == 1;
  if (price) {
    pricedZ.resize(n);
    columnMax.resize(n);
  }
  return price;
}

void SimplexTableau::sweepRows(unsigned row, double* a, bool price,
                               bool unchangedKnown, unsigned changed) {
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = matrixA.colCount();
  const ZMatrix& cb = basicCosts;
  const bool columnsOnly =
      unchangedKnown && static_cast<unsigned long long>(changed) * 100 <=
                            static_cast<unsigned long long>(sparsePercent) * n;
  if (columnsOnly) {
    ++columnSweeps;
    tableau_kernels::eliminateColumns(
        a, m, n, row, pivotFactors.data(), pivotUpdates.data(), cb.storage(),
        pivotColumns.data(), changed, pricedZ.data(), columnMax.data());
  } else {
    // The dense sweep skips the strips where the pivot row is all 0, on
    // the same grounds.
    skippedStrips += tableau_kernels::eliminate(
        a, m, n, row, pivotFactors.data(), pivotUpdates.data(), cb.storage(),
        price ? pricedZ.data() : nullptr, price ? columnMax.data() : nullptr,
        unchangedKnown && skipZeroStrips, wideVectors);
  }
  pricedValid = price;
  pricedA = matrixA.revision();
  pricedCosts = basicCosts.revision();
}

void SimplexTableau::setPhase(bool firstPhase) {
  pricedValid = false;
  if (firstPhase) {
    savedObjective = matrixC;
    for (unsigned j = 0; j < columnCount; ++j) {
      matrixC.at(0, j) = columnKinds.at(j) == Artificial ? -1.0 : 0.0;
    }
    const unsigned m = basicCosts.rowCount();
    for (unsigned i = 0; i < m; ++i) {
      basicCosts.at(i, 0) = matrixC[basis.at(i)];
    }
    return;
  }
  phaseTwo = true;
  driveOutArtificials();
  for (std::size_t j = 0; j < columnKinds.size(); ++j) {
    const unsigned col = static_cast<unsigned>(j);
    matrixC.at(0, col) =
        columnKinds[j] != Artificial ? savedObjective[col] : 0.0;
  }
  const unsigned m = static_cast<unsigned>(rowCount);
  for (unsigned i = 0; i < m; ++i) {
    basicCosts.at(i, 0) = matrixC[basis.at(i)];
  }
}

void SimplexTableau::driveOutArtificials() {
  const unsigned m = static_cast<unsigned>(rowCount);
  for (unsigned i = 0; i < m; ++i) {
    const unsigned column = basis.at(i);
    if (columnKinds.at(column) != Artificial) continue;
    auto partner = artificialToSlack.find(column);
    if (partner == artificialToSlack.end()) continue;
    // Under the guarded rules a noise-sized entry is no pivot: the
    // artificial then stays basic at (about) zero.
    if (guarded && isTinyPivot(i, partner->second)) continue;
    pivot(i, partner->second);
  }
}
