/*
 * Answers questions about a tableau that pivoting has already brought to some basis, writing to
 * nothing in it but a scratch buffer. The link is basis: basis[i] names the column basic in row i,
 * so matrixB[i] is that column's value, and a column not listed there has value 0. The methods
 * that read sigma need it computed for the current basis, and isConsistent checks the links the
 * others take for granted.
 */
#include "simplex/SimplexTableau.h"

#include <cfloat>
#include <cmath>

#include "matrix/tolerance.h"
#include "zsolver/types.h"

SimplexTableau::SimplexTableau(ZLinearEngine* owner) : owner(owner) {}

bool SimplexTableau::hasArtificialInBasis() const {
  for (unsigned column : basis) {
    if (columnKinds.at(column) == Artificial) return true;
  }
  return false;
}

bool SimplexTableau::hasNonZeroArtificial() const {
  for (std::size_t i = 0; i < basis.size(); ++i) {
    if (columnKinds.at(basis[i]) != Artificial) continue;
    const double v = matrixB[static_cast<unsigned>(i)];
    // The guarded rules measure "zero" against the model's size.
    if (guarded ? std::fabs(v) > primalTolerance : !nearlyEqual(v, 0)) {
      return true;
    }
  }
  return false;
}

std::vector<char> SimplexTableau::basicMask(unsigned n) const {
  std::vector<char> isBasic;
  basicMask(n, isBasic);
  return isBasic;
}

void SimplexTableau::basicMask(unsigned n, std::vector<char>& isBasic) const {
  isBasic.assign(n, 0);
  for (unsigned column : basis) {
    if (column < n) isBasic[column] = 1;
  }
}

bool SimplexTableau::hasAlternativeOptimum() const {
  const unsigned n =
      columnCount < sigma.colCount() ? columnCount : sigma.colCount();
  // The buffer is shared by calls on the same tableau, so they must not run concurrently even
  // though the method is const.
  std::vector<char>& isBasic = basicScratch;
  basicMask(n, isBasic);
  const double* s = sigma.storage();
  for (unsigned j = 0; j < n; ++j) {
    // Basic columns are skipped because their reduced cost is 0 at every basis and says nothing
    // about a second optimum.
    if (!isBasic[j] && s[j] == 0.0) return true;
  }
  return false;
}

void SimplexTableau::getColumnValues(std::vector<double>& values) const {
  values.assign(columnCount, 0.0);
  // matrixB[i] checked once for the rows it has; rows past them (a
  // tableau out of shape) go through the checked access and its error.
  const std::size_t rows =
      basis.size() < matrixB.rowCount() ? basis.size() : matrixB.rowCount();
  const double* b = matrixB.storage();
  double* out = values.data();
  for (std::size_t i = 0; i < rows; ++i) {
    if (basis[i] < columnCount) out[basis[i]] = b[i];
  }
  for (std::size_t i = rows; i < basis.size(); ++i) {
    if (basis[i] < columnCount) {
      values[basis[i]] = matrixB[static_cast<unsigned>(i)];
    }
  }
}

ZMatrix SimplexTableau::inverseBasis() const {
  const unsigned m = static_cast<unsigned>(rowCount);
  ZMatrix inverse(m, m);
  for (unsigned i = 0; i < m; ++i) {
    for (unsigned j = 0; j < m; ++j) {
      // The starting basis's columns began as unit vectors, so they have accumulated every row
      // operation since and now hold the inverse.
      inverse.at(i, j) = matrixA.at(i, initialBasis.at(j));
    }
  }
  return inverse;
}

void SimplexTableau::costRange(unsigned k, double& inc, double& dec,
                               double& rc) const {
  const unsigned col = variableColumns.at(k);
  int p = -1;
  for (std::size_t i = 0; i < basis.size(); ++i) {
    if (basis[i] == col) {
      p = static_cast<int>(i);
      break;
    }
  }
  if (p >= 0) {
    inc = DBL_MAX;
    dec = -DBL_MAX;
    const unsigned n = sigma.colCount();
    for (unsigned j = 0; j < n; ++j) {
      if (columnKinds.at(j) == Artificial) continue;
      const double a = matrixA.at(static_cast<unsigned>(p), j);
      if (isZero(a)) continue;
      if (j == col) continue;
      // Raising this cost by d turns sigma[j] into sigma[j] - d * a, which must stay <= 0. With
      // sigma[j] = -6, a = 2 gives dec = -3 and a = -3 gives inc = 2; the tightest column wins.
      const double r = sigma[j] / a;
      if (a < 0) {
        if (r < inc) inc = r;
      } else if (a > 0) {
        if (r > dec) dec = r;
      }
    }
    if (dec == -DBL_MAX) dec = -kNoLimit;
    if (inc == DBL_MAX) inc = kNoLimit;
  } else {
    // Not basic: the coefficient may rise by -sigma before the column
    // would enter; it may fall without limit.
    dec = -kNoLimit;
    inc = -sigma[col];
  }
  rc = sigma[col];
  // A rise in a minimised cost is a fall in the maximised one, so the limits trade places but keep
  // their signs: inc 2, dec -3 become inc -3, dec 2.
  if (sense == Minimize) {
    const double swap = inc;
    inc = dec;
    dec = swap;
    rc = -rc;
  }
}

bool SimplexTableau::isConsistent() const {
  const unsigned m = static_cast<unsigned>(rowCount);
  if (matrixA.rowCount() != m || matrixB.rowCount() != m || basis.size() != m ||
      basicCosts.rowCount() != m) {
    return false;
  }
  if (matrixA.colCount() != columnCount || matrixC.colCount() != columnCount ||
      columnKinds.size() != columnCount) {
    return false;
  }
  for (unsigned i = 0; i < m; ++i) {
    // Must precede the lookups below, which index by basis[i].
    if (basis[i] >= columnCount) return false;
    if (!(basicCosts[i] == matrixC[basis[i]])) return false;
    // A column listed for two rows fails here, since it cannot be two different unit vectors.
    for (unsigned r = 0; r < m; ++r) {
      const double expected = r == i ? 1.0 : 0.0;
      const double v = matrixA.at(r, basis[i]);
      if (!(std::fabs(v - expected) <= 1e-6 * (1.0 + std::fabs(v)))) {
        // Rounding can leave unit columns slightly off; only gross drift
        // (or NaN) counts as an inconsistency.
        return false;
      }
    }
  }
  return true;
}
