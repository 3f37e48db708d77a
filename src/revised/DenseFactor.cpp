/*
 * Factorizes a square basis matrix densely, solves systems with it and its transpose, and takes in
 * later column changes without a new factorization. Factorize repeats TryFactorize, putting slacks
 * in place of dependent columns, until perm_ and lu_ hold a full LU. Ftran and Btran combine those
 * triangles with the eta columns that Update appends, so Factorize must come first, and it clears
 * the etas of the old basis. Ftran takes a vector by row and returns it by basis position; Btran
 * does the reverse.
 */
#include "revised/DenseFactor.h"

#include <cmath>
#include <cstddef>

namespace revised {

// Eliminates the basis columns from left to right on a local copy. On failure it hands back the
// position and the rows that already have a pivot, and perm_ and lu_ keep their earlier contents.
bool DenseFactor::TryFactorize(const ColumnMatrixView& a,
                               const std::vector<std::int32_t>& basis,
                               std::int32_t& failedPosition,
                               std::vector<char>& rowUsed) {
  const std::int32_t m = m_;
  const std::size_t mm = static_cast<std::size_t>(m);
  // Work column-major in w (column k = basis column k), then store row-major.
  std::vector<double> w(mm * mm, 0.0);
  for (std::int32_t k = 0; k < m; ++k) {
    const std::int32_t col = basis[static_cast<std::size_t>(k)];
    double* wk = &w[static_cast<std::size_t>(k) * mm];
    if (col < a.cols) {
      for (std::int32_t e = a.start[col]; e < a.start[col + 1]; ++e) {
        wk[a.index[e]] = a.value[e];
      }
    } else {
      wk[col - a.cols] = 1.0;
    }
  }
  std::vector<std::int32_t> rowAt(mm);  // current row order
  for (std::int32_t r = 0; r < m; ++r) rowAt[static_cast<std::size_t>(r)] = r;
  rowUsed.assign(mm, 0);
  for (std::int32_t k = 0; k < m; ++k) {
    double* wk = &w[static_cast<std::size_t>(k) * mm];
    std::int32_t best = -1;
    double top = 0.0;
    double colMax = 0.0;
    // Rows stay in place within w and only rowAt is permuted, so its entries from k on are the
    // rows still without a pivot.
    for (std::int32_t r = k; r < m; ++r) {
      const double v = std::fabs(wk[rowAt[static_cast<std::size_t>(r)]]);
      if (v > top) {
        top = v;
        best = r;
      }
    }
    for (std::int32_t r = 0; r < m; ++r) {
      colMax = std::fmax(colMax, std::fabs(wk[r]));
    }
    // The limit is relative to the whole column, pivoted rows included, and at least 1e-11: a
    // largest entry of 1e4 asks for a pivot above 1e-7.
    if (best < 0 || !(top > 1e-11 * std::fmax(1.0, colMax))) {
      failedPosition = k;
      for (std::int32_t r = k; r < m; ++r) {
        rowUsed[static_cast<std::size_t>(rowAt[static_cast<std::size_t>(r)])] =
            0;
      }
      for (std::int32_t r = 0; r < k; ++r) {
        rowUsed[static_cast<std::size_t>(rowAt[static_cast<std::size_t>(r)])] =
            1;
      }
      return false;
    }
    std::swap(rowAt[static_cast<std::size_t>(k)],
              rowAt[static_cast<std::size_t>(best)]);
    const std::int32_t pr = rowAt[static_cast<std::size_t>(k)];
    const double pivot = wk[pr];
    // Multipliers in column k, then eliminate from the later columns.
    for (std::int32_t r = k + 1; r < m; ++r) {
      const std::int32_t row = rowAt[static_cast<std::size_t>(r)];
      wk[row] /= pivot;
    }
    for (std::int32_t j = k + 1; j < m; ++j) {
      double* wj = &w[static_cast<std::size_t>(j) * mm];
      const double f = wj[pr];
      if (f == 0.0) continue;
      for (std::int32_t r = k + 1; r < m; ++r) {
        const std::int32_t row = rowAt[static_cast<std::size_t>(r)];
        wj[row] -= wk[row] * f;
      }
    }
  }
  perm_ = rowAt;
  lu_.assign(mm * mm, 0.0);
  for (std::int32_t k = 0; k < m; ++k) {
    const double* wk = &w[static_cast<std::size_t>(k) * mm];
    for (std::int32_t r = 0; r < m; ++r) {
      lu_[static_cast<std::size_t>(r) * mm + static_cast<std::size_t>(k)] =
          wk[perm_[static_cast<std::size_t>(r)]];
    }
  }
  return true;
}

FactorStatus DenseFactor::Factorize(const ColumnMatrixView& a,
                                    std::vector<std::int32_t>& basis) {
  m_ = a.rows;
  etaPosition_.clear();
  etaColumn_.clear();
  replaced_.clear();
  std::vector<char> rowUsed;
  // This ends after at most m_ replacements: the earlier elimination steps leave the slack of an
  // uncovered row unchanged, so its entry 1 is accepted at that position and the next failure lies
  // further right.
  for (;;) {
    std::int32_t failed = -1;
    if (TryFactorize(a, basis, failed, rowUsed)) break;
    // Give the failed position the slack of the lowest row no pivot covers.
    std::int32_t row = 0;
    while (row < m_ && rowUsed[static_cast<std::size_t>(row)]) ++row;
    basis[static_cast<std::size_t>(failed)] = a.cols + row;
    replaced_.push_back(failed);
  }
  // After Singular the factors are usable, but they belong to the basis as changed in place.
  return replaced_.empty() ? FactorStatus::Ok : FactorStatus::Singular;
}

void DenseFactor::Ftran(std::vector<double>& x) const {
  const std::size_t m = static_cast<std::size_t>(m_);
  std::vector<double> c(m);
  for (std::size_t r = 0; r < m; ++r) c[r] = x[static_cast<std::size_t>(perm_[r])];
  // L has an implied unit diagonal, because the diagonal of lu_ belongs to U; hence no division in
  // this pass.
  for (std::size_t r = 0; r < m; ++r) {
    double s = c[r];
    const double* row = &lu_[r * m];
    for (std::size_t k = 0; k < r; ++k) s -= row[k] * c[k];
    c[r] = s;
  }
  for (std::size_t r = m; r-- > 0;) {
    double s = c[r];
    const double* row = &lu_[r * m];
    for (std::size_t k = r + 1; k < m; ++k) s -= row[k] * c[k];
    c[r] = s / row[r];
  }
  // Oldest eta first, since a later alpha is expressed in the basis the earlier ones produced.
  // With alpha = (2, 4), p = 0 and c = (6, 5), xp is 3 and c becomes (3, -7).
  for (std::size_t e = 0; e < etaPosition_.size(); ++e) {
    const std::size_t p = static_cast<std::size_t>(etaPosition_[e]);
    const std::vector<double>& alpha = etaColumn_[e];
    const double xp = c[p] / alpha[p];
    for (std::size_t i = 0; i < m; ++i) {
      if (i != p) c[i] -= alpha[i] * xp;
    }
    c[p] = xp;
  }
  x = c;
}

void DenseFactor::Btran(std::vector<double>& y) const {
  const std::size_t m = static_cast<std::size_t>(m_);
  std::vector<double> c = y;
  // Transposing reverses the product, so the newest eta goes first, and an eta changes entry p
  // alone.
  for (std::size_t e = etaPosition_.size(); e-- > 0;) {
    const std::size_t p = static_cast<std::size_t>(etaPosition_[e]);
    const std::vector<double>& alpha = etaColumn_[e];
    double s = c[p];
    for (std::size_t i = 0; i < m; ++i) {
      if (i != p) s -= alpha[i] * c[i];
    }
    c[p] = s / alpha[p];
  }
  // U^T z = c, then L^T w = z, then y[perm[r]] = w[r].
  for (std::size_t r = 0; r < m; ++r) {
    double s = c[r];
    for (std::size_t k = 0; k < r; ++k) s -= lu_[k * m + r] * c[k];
    c[r] = s / lu_[r * m + r];
  }
  for (std::size_t r = m; r-- > 0;) {
    double s = c[r];
    for (std::size_t k = r + 1; k < m; ++k) s -= lu_[k * m + r] * c[k];
    c[r] = s;
  }
  for (std::size_t r = 0; r < m; ++r) y[static_cast<std::size_t>(perm_[r])] = c[r];
}

// Expects enteringFtran to be the entering column after Ftran with the present factors and etas.
// On NeedsRefactor nothing is stored, so the factor still describes the basis before the change.
UpdateStatus DenseFactor::Update(std::int32_t position,
                                 const std::vector<double>& enteringFtran) {
  if (static_cast<std::int32_t>(etaPosition_.size()) >= updateLimit_) {
    return UpdateStatus::NeedsRefactor;
  }
  const double pivot = enteringFtran[static_cast<std::size_t>(position)];
  if (!(std::fabs(pivot) > 1e-11)) return UpdateStatus::NeedsRefactor;
  etaPosition_.push_back(position);
  etaColumn_.push_back(enteringFtran);
  return UpdateStatus::Ok;
}

}  // namespace revised
