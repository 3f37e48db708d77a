// Pricing (the entering column) and the ratio test (the leaving row).
#include <algorithm>
#include <cfloat>
#include <cstdint>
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
                                    pricedZ.data(), columnMax.data(),
                                    wideVectors);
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
  // isEligible, with the set looked up only when it holds a column.
  const std::uint32_t* kinds = columnKinds.data();
  const bool artificialsOut = phaseTwo;
  const bool noneRejected = rejectedColumns.empty();
  auto eligible = [&](unsigned j) {
    return !(artificialsOut && kinds[j] == Artificial) &&
           (noneRejected || rejectedColumns.count(j) == 0);
  };

  // Largest eligible reduced cost; the lowest index among equals. Four
  // interleaved scans (columns j = l mod 4) each keep the first column of
  // their largest value; of the four, the lowest column with the largest
  // value is the one a single scan from the left would keep. (A NaN never
  // enters any scan; equal values, zeros of either sign included, keep
  // the lower column.)
  double best[4] = {-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
  int first[4] = {-1, -1, -1, -1};
  auto scan = [&](unsigned l, unsigned j) {
    const double v = s[j];
    const bool take = (v > best[l]) & eligible(j);
    best[l] = take ? v : best[l];
    first[l] = take ? static_cast<int>(j) : first[l];
  };
  unsigned j4 = 0;
  for (; j4 + 4 <= n; j4 += 4) {
    scan(0, j4);
    scan(1, j4 + 1);
    scan(2, j4 + 2);
    scan(3, j4 + 3);
  }
  for (unsigned l = 0; j4 + l < n; ++l) scan(l, j4 + l);
  int chosen = -1;
  for (unsigned l = 0; l < 4; ++l) {
    if (first[l] < 0) continue;
    const double v = best[l];
    if (chosen < 0 || v > s[chosen] || (v == s[chosen] && first[l] < chosen)) {
      chosen = first[l];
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
  const double* tops = columnMax.data();
  if (degenerate) {
    for (unsigned j = 0; j < n; ++j) {
      if (eligible(j) && isPositive(s[j]) && isPositive(tops[j])) {
        chosen = static_cast<int>(j);
        break;
      }
    }
  }
  bool unbounded = false;
  for (unsigned j = 0; j < n; ++j) {
    const double top = tops[j];
    // Bitwise on purpose: no branch per column.
    const unsigned noEntry = static_cast<unsigned>(isNegative(top)) |
                             static_cast<unsigned>(nearlyEqual(top, 0));
    unbounded |=
        (static_cast<unsigned>(isPositive(s[j])) & noEntry) != 0 && eligible(j);
  }
  enteringColumn = chosen;
  return unbounded ? 2 : 0;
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

  // Row i reads matrixA.at(i, c) and writes theta[i]; their range checks
  // are made once here, and a row that would fail raises the same error
  // as the checked loop, after the rows before it have been written.
  const unsigned rowsB = matrixB.rowCount();
  const ZMatrix& a = matrixA;
  const unsigned n = a.colCount();
  const unsigned rowsA = c < n ? a.rowCount() : 0;
  const unsigned rowsTheta = theta.rowCount();
  const unsigned safe = std::min(rowsB, std::min(rowsA, rowsTheta));
  const double* column = safe != 0 ? a.storage() + c : nullptr;
  const double* b = static_cast<const ColVector&>(matrixB).storage();
  double* ratio = theta.storage();
  for (unsigned i = 0; i < safe; ++i) {
    const double entry = column[static_cast<std::size_t>(i) * n];
    ratio[i] = !nearlyEqual(entry, 0) && !(entry < 0) ? b[i] / entry : DBL_MAX;
  }
  if (safe < rowsB) {
    throw std::out_of_range(safe >= rowsA ? zmatrix_messages::kAt
                                          : zmatrix_messages::kColIndex);
  }
  unsigned r = theta.minRowInCol(0);

  if (phaseTwo) {
    // A basic artificial in a row the entering column really touches must
    // leave, so that it never grows away from 0.
    for (int i = 0; i < rowCount; ++i) {
      const unsigned row = static_cast<unsigned>(i);
      if (columnKinds[basis[row]] != Artificial) continue;
      // Read through the const view where it is in range, so that the
      // pivot still finds the sums of this pass current.
      const double entry =
          row < a.rowCount() && c < n
              ? a.storage()[static_cast<std::size_t>(row) * n + c]
              : matrixA.at(row, c);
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
