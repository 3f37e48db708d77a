// Pricing (the entering column) and the ratio test (the leaving row).
#include <algorithm>
#include <cfloat>
#include <iostream>
#include <new>
#include <stdexcept>

#include "matrix/tolerance.h"
#include "simplex/SimplexTableau.h"
#include "simplex/kernels.h"

bool SimplexTableau::isEligible(unsigned j) const {
  if (phaseTwo && columnKinds[j] == Artificial) return false;
  return rejectedColumns.count(j) == 0;
}

// sigma := matrixC - basicCosts^T * matrixA. For each column j the product
// term z_j is accumulated over the rows in ascending order from 0.0, as
// z := basicCosts[i] * A(i, j) + z, then sigma_j = c_j - z_j. One sweep of
// column strips (tableau_kernels::priceColumns) gives every z_j, each with
// its own order of terms, and the largest entry of every column with it;
// the last pivot has made that sweep already when neither matrixA nor
// basicCosts has changed since.
void SimplexTableau::computeReducedCosts() {
  // The dimension checks of the transpose, the product and the difference.
  if (basicCosts.colCount() != 1) {
    throw std::logic_error(zmatrix_messages::kRowSetMatrix);
  }
  const unsigned m = basicCosts.rowCount();
  if (m != matrixA.rowCount()) {
    throw std::logic_error(zmatrix_messages::kMultiply);
  }
  const unsigned n = matrixA.colCount();
  if (matrixC.rowCount() != 1 || matrixC.colCount() != n) {
    throw std::logic_error(zmatrix_messages::kSubtract);
  }
  if (sigma.rowCount() != 1 || sigma.colCount() != n) sigma.reset(1, n);
  // Read through const views: reading must not count as a change.
  const ZMatrix& a = matrixA;
  const ZMatrix& cb = basicCosts;
  const ZMatrix& c = matrixC;
  const bool priced = pricedValid && pricedA == a.revision() &&
                      pricedCosts == cb.revision() && pricedZ.size() == n;
  if (!priced) {
    pricedZ.resize(n);
    columnMax.resize(n);
    if (m == 0) {
      std::fill(pricedZ.begin(), pricedZ.end(), 0.0);
    } else {
      tableau_kernels::priceColumns(a.storage(), m, n, cb.storage(),
                                    pricedZ.data(), columnMax.data());
    }
    pricedValid = m != 0;
    pricedA = a.revision();
    pricedCosts = cb.revision();
  }
  double* s = sigma.storage();
  const double* cost = c.storage();
  for (unsigned j = 0; j < n; ++j) s[j] = cost[j] - pricedZ[j];
}

int SimplexTableau::computeSigmaBody(int& enteringColumn) {
  computeReducedCosts();
  const unsigned n = sigma.colCount();
  if (columnKinds.size() < n) {
    throw std::out_of_range(zmatrix_messages::kRowIndex);
  }
  const double* s = static_cast<const RowVector&>(sigma).storage();

  // Largest eligible reduced cost; the lowest index among equals.
  double best = -DBL_MAX;
  int chosen = -1;
  for (unsigned j = 0; j < n; ++j) {
    if (isEligible(j) && s[j] > best) {
      best = s[j];
      chosen = static_cast<int>(j);
    }
  }
  if (chosen < 0) throw std::out_of_range(zmatrix_messages::kRowIndex);
  if (isBelowEpsilon(s[chosen])) return 1;

  // Every improving column is tested for unboundedness; after a degenerate
  // ratio test the lowest improving column with a positive entry enters.
  // The largest entry of each column (maxValInCol) came with the sums.
  if (matrixA.rowCount() == 0) {
    throw std::out_of_range(zmatrix_messages::kAtConst);
  }
  int result = 0;
  enteringColumn = -1;
  for (unsigned j = 0; j < n; ++j) {
    if (!isEligible(j) || !isPositive(s[j])) continue;
    const double top = columnMax[j];
    if (degenerate && enteringColumn == -1 && isPositive(top)) {
      chosen = static_cast<int>(j);
      enteringColumn = static_cast<int>(j);
    }
    if (isNegative(top) || nearlyEqual(top, 0)) result = 2;
  }
  enteringColumn = chosen;
  return result;
}

int SimplexTableau::computeSigma(int& enteringColumn) {
  try {
    return computeSigmaBody(enteringColumn);
  } catch (const std::logic_error& error) {
    std::cerr << kSigmaDiagnostic << error.what() << std::endl;
    throw;
  }
}

void SimplexTableau::computeTheta(int enteringColumn, int& leavingRow) {
  const unsigned c = static_cast<unsigned>(enteringColumn);
  theta.reset(static_cast<unsigned>(rowCount), 1);

  int basisPosition = -1;
  for (std::size_t i = 0; i < basis.size(); ++i) {
    if (basis[i] == c) {
      basisPosition = static_cast<int>(i);
      break;
    }
  }

  const unsigned rowsB = matrixB.rowCount();
  for (unsigned i = 0; i < rowsB; ++i) {
    const double a = matrixA.at(i, c);
    if (!nearlyEqual(a, 0) && !(a < 0)) {
      theta[i] = matrixB[i] / a;
    } else {
      theta[i] = DBL_MAX;
    }
  }
  unsigned r = theta.minRowInCol(0);

  if (phaseTwo) {
    // A basic artificial in a row the entering column really touches must
    // leave, so that it never grows away from 0.
    for (int i = 0; i < rowCount; ++i) {
      const unsigned row = static_cast<unsigned>(i);
      if (columnKinds[basis[row]] != Artificial) continue;
      const double entry = matrixA.at(row, c);
      if (!nearlyEqual(entry, 0) && matrixB[r] * entry != 0.0) {
        r = row;
        break;
      }
    }
  }

  leavingRow = basisPosition >= 0 ? basisPosition : static_cast<int>(r);
  const unsigned count =
      theta.countNearlyEqual(theta[static_cast<unsigned>(leavingRow)]);
  if (count != 1) degenerate = true;
}
