/*
 * Turns a simplex basis into sparse LU factors, replacing columns it finds dependent by slacks.
 * Run loads the basis into linked count buckets, pivots on the slack columns, then alternates the
 * pivot search with one elimination step until the positions are settled or the rest is handed to
 * the dense phase. The steps share the active submatrix, held twice (columns with values, rows as
 * a pattern), and append pivots, multipliers and U entries to staged arrays, which Finalize copies
 * out last. A count bucket is found from a list's current length, so a row or column must be
 * unlinked before its list changes and linked again afterwards.
 */
#include "revised/markowitz.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "revised/BasisFactor.h"
#include "revised/dense_kernels.h"

namespace revised {

namespace {

// Removes entry q of a column (values beside) by moving the last one in.
void RemoveAt(std::vector<std::int32_t>& idx, std::vector<double>& val,
              std::size_t q) {
  // Index and value move together, so the pairs stay matched but the order of the column does not.
  // The entry now at q has not been seen by a caller that is walking the column.
  idx[q] = idx.back();
  idx.pop_back();
  val[q] = val.back();
  val.pop_back();
}

// Linear search for v, with the last element filling the gap; a list without v is left as it is.
void RemoveValue(std::vector<std::int32_t>& idx, std::int32_t v) {
  for (std::size_t q = 0; q < idx.size(); ++q) {
    if (idx[q] == v) {
      idx[q] = idx.back();
      idx.pop_back();
      return;
    }
  }
}

}  // namespace

// Pushes column j at the front of the bucket for its present count. The heads have m + 1 slots, so
// counts 0 to m all have a bucket.
void MarkowitzLu::ColLink(std::int32_t j) {
  const std::int32_t c = static_cast<std::int32_t>(colRows_[j].size());
  colPrev_[j] = -1;
  colNext_[j] = colHead_[c];
  if (colHead_[c] >= 0) colPrev_[colHead_[c]] = j;
  colHead_[c] = j;
}

// The count must still be the one j was linked under: when j is the head of its list, a changed
// length would overwrite the head of another bucket. The links of j itself stay stale until
// ColLink sets them again.
void MarkowitzLu::ColUnlink(std::int32_t j) {
  const std::int32_t c = static_cast<std::int32_t>(colRows_[j].size());
  if (colPrev_[j] >= 0)
    colNext_[colPrev_[j]] = colNext_[j];
  else
    colHead_[c] = colNext_[j];
  if (colNext_[j] >= 0) colPrev_[colNext_[j]] = colPrev_[j];
}

void MarkowitzLu::RowLink(std::int32_t i) {
  const std::int32_t c = static_cast<std::int32_t>(rowCols_[i].size());
  rowPrev_[i] = -1;
  rowNext_[i] = rowHead_[c];
  if (rowHead_[c] >= 0) rowPrev_[rowHead_[c]] = i;
  rowHead_[c] = i;
}

// Same precondition as ColUnlink: call it before rowCols_[i] grows or shrinks.
void MarkowitzLu::RowUnlink(std::int32_t i) {
  const std::int32_t c = static_cast<std::int32_t>(rowCols_[i].size());
  if (rowPrev_[i] >= 0)
    rowNext_[rowPrev_[i]] = rowNext_[i];
  else
    rowHead_[c] = rowNext_[i];
  if (rowNext_[i] >= 0) rowPrev_[rowNext_[i]] = rowPrev_[i];
}

void MarkowitzLu::Load(const ColumnMatrixView& a, const std::int32_t* basis) {
  const std::int32_t m = m_;
  colRows_.resize(m);
  colVals_.resize(m);
  rowCols_.resize(m);
  // Clearing the inner vectors one by one keeps their storage for the next factorization.
  for (std::int32_t i = 0; i < m; ++i) {
    colRows_[i].clear();
    colVals_[i].clear();
    rowCols_[i].clear();
  }
  colNorm_.assign(m, 0.0);
  colMax_.assign(m, 0.0);
  colMaxValid_.assign(m, 0);
  colActive_.assign(m, 1);
  rowActive_.assign(m, 1);
  colHead_.assign(m + 1, -1);
  rowHead_.assign(m + 1, -1);
  colNext_.assign(m, -1);
  colPrev_.assign(m, -1);
  rowNext_.assign(m, -1);
  rowPrev_.assign(m, -1);
  rowMark_.assign(m, 0);
  rowSeen_.assign(m, 0);
  stamp_ = 0;
  rowMult_.assign(m, 0.0);
  pivRow_.clear();
  pivCol_.clear();
  pivVal_.clear();
  lStart_.assign(1, 0);
  lIdx_.clear();
  lVal_.clear();
  uStart_.assign(1, 0);
  uIdx_.clear();
  uVal_.clear();
  dependent_.clear();
  activeEntries_ = 0;
  denseFirst_ = 0;
  denseColOf_.clear();

  for (std::int32_t p = 0; p < m; ++p) {
    const std::int32_t col = basis[p];
    // Indices from a.cols up stand for slacks: with 5 columns, basis entry 7 is the unit column of
    // row 2.
    if (col >= a.cols) {
      colRows_[p].push_back(col - a.cols);
      colVals_[p].push_back(1.0);
      colNorm_[p] = 1.0;
    } else {
      for (std::int32_t q = a.start[col]; q < a.start[col + 1]; ++q) {
        const double v = a.value[q];
        // Stored zeros are left out, as they would inflate the counts that steer the pivot choice
        // and the density test.
        if (v == 0.0) continue;
        colRows_[p].push_back(a.index[q]);
        colVals_[p].push_back(v);
        colNorm_[p] = std::max(colNorm_[p], std::fabs(v));
      }
    }
    for (std::int32_t i : colRows_[p]) rowCols_[i].push_back(p);
    activeEntries_ += static_cast<std::int64_t>(colRows_[p].size());
  }
  // Linked by descending index, so that each list reads ascending.
  for (std::int32_t p = m - 1; p >= 0; --p) ColLink(p);
  for (std::int32_t i = m - 1; i >= 0; --i) RowLink(i);
}

// The maximum is cached until Eliminate changes the column and clears the flag; an empty column
// gives 0.
double MarkowitzLu::ColumnMax(std::int32_t col) {
  if (!colMaxValid_[col]) {
    double big = 0.0;
    for (double v : colVals_[col]) big = std::max(big, std::fabs(v));
    colMax_[col] = big;
    colMaxValid_[col] = 1;
  }
  return colMax_[col];
}

// The first test limits growth: with threshold 0.1 and a column maximum of 5, an entry needs at
// least 0.5 in magnitude. The second is strict and measures against the original column, so what
// cancellation left behind cannot become a pivot even if it is the largest entry remaining.
bool MarkowitzLu::Eligible(std::int32_t col, double v) {
  const double f = std::fabs(v);
  return f >= threshold_ * ColumnMax(col) &&
         f > kDependentTolerance * colNorm_[col];
}

// Takes a column out without a pivot. Its rows stay active and move to the bucket one count lower;
// one that is left without a pivot is later covered by a slack in Finalize.
void MarkowitzLu::DropColumn(std::int32_t col) {
  ColUnlink(col);
  colActive_[col] = 0;
  dependent_.push_back(col);
  activeEntries_ -= static_cast<std::int64_t>(colRows_[col].size());
  for (std::int32_t i : colRows_[col]) {
    RowUnlink(i);
    RemoveValue(rowCols_[i], col);
    RowLink(i);
  }
  colRows_[col].clear();
  colVals_[col].clear();
}

bool MarkowitzLu::FindPivot(std::int32_t& row, std::int32_t& col) {
  const std::int64_t none = std::numeric_limits<std::int64_t>::max();
  std::int64_t best = none;
  std::int32_t searched = 0;
  for (std::int32_t k = 1; k <= m_; ++k) {
    const std::int64_t k1 = k - 1;
    for (std::int32_t j = colHead_[k]; j >= 0;) {
      const std::int32_t next = colNext_[j];
      // A column dropped here cannot be the best candidate so far, because Eligible rejects all
      // its entries by the same tolerance.
      if (ColumnMax(j) <= kDependentTolerance * colNorm_[j]) {
        DropColumn(j);
        j = next;
        continue;
      }
      bool offered = false;
      const std::vector<std::int32_t>& rows = colRows_[j];
      const std::vector<double>& vals = colVals_[j];
      for (std::size_t q = 0; q < rows.size(); ++q) {
        if (!Eligible(j, vals[q])) continue;
        offered = true;
        // For a column of 3 entries and a row of 4 the cost is 2 * 3 = 6, the most fill-in this
        // pivot could create.
        const std::int64_t cost =
            k1 * static_cast<std::int64_t>(rowCols_[rows[q]].size() - 1);
        if (cost < best) {
          best = cost;
          row = rows[q];
          col = j;
        }
      }
      if (offered) ++searched;
      // The shorter buckets are done, so what remains is taken to have at least k entries in its
      // row and column, costing (k-1)^2 or more. At k = 3 a candidate of cost 4 ends the search.
      if (best != none && (best <= k1 * k1 || searched >= kSearchLimit))
        return true;
      j = next;
    }
    for (std::int32_t i = rowHead_[k]; i >= 0; i = rowNext_[i]) {
      bool offered = false;
      for (std::int32_t j : rowCols_[i]) {
        const std::vector<std::int32_t>& rows = colRows_[j];
        // The row holds no values, so the entry is looked up in its column. The scan has no end
        // test: it relies on colRows_ and rowCols_ describing the same pattern.
        std::size_t q = 0;
        while (rows[q] != i) ++q;
        if (!Eligible(j, colVals_[j][q])) continue;
        offered = true;
        const std::int64_t cost =
            k1 * static_cast<std::int64_t>(rows.size() - 1);
        if (cost < best) {
          best = cost;
          row = i;
          col = j;
        }
      }
      if (offered) ++searched;
      // The columns of count k are done by now, so the bound rises to (k-1)k, which is 6 at k = 3;
      // once the rows of count k are done too, it is k*k, or 9.
      if (best != none && (best <= k1 * static_cast<std::int64_t>(k) ||
                           searched >= kSearchLimit))
        return true;
    }
    if (best != none && best <= static_cast<std::int64_t>(k) * k) return true;
  }
  // False means that no column is left to pivot on: a column that was not dropped offers at least
  // its largest entry, since the threshold is at most 1.
  return best != none;
}

// Requires an active entry at (row, col); without one piv would stay 0 and the multipliers would
// be divided by it.
void MarkowitzLu::Eliminate(std::int32_t row, std::int32_t col) {
  std::vector<std::int32_t>& pcRows = colRows_[col];
  std::vector<double>& pcVals = colVals_[col];
  double piv = 0.0;
  for (std::size_t q = 0; q < pcRows.size(); ++q)
    if (pcRows[q] == row) piv = pcVals[q];
  ColUnlink(col);
  RowUnlink(row);
  colActive_[col] = 0;
  rowActive_[row] = 0;
  pivRow_.push_back(row);
  pivCol_.push_back(col);
  pivVal_.push_back(piv);

  // The pivot column gives the multipliers (a column of L).
  ++stamp_;
  // Stamps replace clearing the work arrays: rowMark_[i] == mark says that row i has a multiplier
  // of this step in rowMult_. The fresh stamp taken for each updated column leaves this one valid.
  const std::int32_t mark = stamp_;
  lRows_.clear();
  for (std::size_t q = 0; q < pcRows.size(); ++q) {
    const std::int32_t i = pcRows[q];
    if (i == row) continue;
    const double l = pcVals[q] / piv;
    lIdx_.push_back(i);
    lVal_.push_back(l);
    lRows_.push_back(i);
    rowMark_[i] = mark;
    rowMult_[i] = l;
    // These rows stay out of the buckets while fill-in and cancellation change their counts, and
    // are linked again at the end of the step.
    RowUnlink(i);
    RemoveValue(rowCols_[i], col);
  }
  lStart_.push_back(static_cast<std::int32_t>(lIdx_.size()));
  // The pivot lies in both lists and is counted once: a column of 3 and a row of 4 remove 6
  // entries.
  activeEntries_ -=
      static_cast<std::int64_t>(pcRows.size() + rowCols_[row].size() - 1);
  pcRows.clear();
  pcVals.clear();

  // The pivot row gives a row of U, and updates each of its columns.
  for (std::int32_t j : rowCols_[row]) {
    if (j == col) continue;
    std::vector<std::int32_t>& rows = colRows_[j];
    std::vector<double>& vals = colVals_[j];
    ColUnlink(j);
    std::size_t q = 0;
    while (rows[q] != row) ++q;
    const double u = vals[q];
    RemoveAt(rows, vals, q);
    uIdx_.push_back(j);
    uVal_.push_back(u);
    // Needed even when there are no multipliers, because the entry that just moved to U may have
    // been the maximum.
    colMaxValid_[j] = 0;
    if (!lRows_.empty()) {
      ++stamp_;
      const std::int32_t seen = stamp_;
      for (std::size_t t = 0; t < rows.size();) {
        const std::int32_t i = rows[t];
        if (rowMark_[i] != mark) {
          ++t;
          continue;
        }
        // Marked before the cancellation test. Otherwise the loop below would take a cancelled
        // entry for a missing one and add it back as fill-in.
        rowSeen_[i] = seen;
        const double old = vals[t];
        const double prod = rowMult_[i] * u;
        const double v = old - prod;
        if (std::fabs(v) <=
            kCancelTolerance * std::max(std::fabs(old), std::fabs(prod))) {
          // The last entry now sits at t, so t must not advance.
          RemoveAt(rows, vals, t);
          RemoveValue(rowCols_[i], j);
          --activeEntries_;
          continue;
        }
        vals[t] = v;
        ++t;
      }
      for (std::int32_t i : lRows_) {
        if (rowSeen_[i] == seen) continue;
        // Fill-in: the old value is 0, so the update leaves minus the product. A product that
        // underflows to 0 is not stored.
        const double v = -(rowMult_[i] * u);
        if (v == 0.0) continue;
        rows.push_back(i);
        vals.push_back(v);
        rowCols_[i].push_back(j);
        ++activeEntries_;
      }
    }
    // No row lists this column any more, so it needs no DropColumn; it is already unlinked and
    // simply stays out of the buckets.
    if (rows.empty()) {
      colActive_[j] = 0;
      dependent_.push_back(j);
    } else {
      ColLink(j);
    }
  }
  uStart_.push_back(static_cast<std::int32_t>(uIdx_.size()));
  rowCols_[row].clear();
  for (std::int32_t i : lRows_) RowLink(i);
}

bool MarkowitzLu::DenseEnough() const {
  // With m = 100, 60 pivots and 4 dependent columns, 40 rows and 36 columns remain, and the switch
  // needs 0.6 * 1440 = 864 entries.
  const std::int64_t rows = m_ - static_cast<std::int64_t>(pivRow_.size());
  const std::int64_t cols = rows - static_cast<std::int64_t>(dependent_.size());
  return cols >= kDenseMinimum && static_cast<double>(activeEntries_) >=
                                      kDenseShare * static_cast<double>(rows) *
                                          static_cast<double>(cols);
}

void MarkowitzLu::EliminateDense() {
  // The active rows and columns, ascending.
  denseRows_.clear();
  denseCols_.clear();
  for (std::int32_t i = 0; i < m_; ++i)
    if (rowActive_[i]) denseRows_.push_back(i);
  for (std::int32_t p = 0; p < m_; ++p)
    if (colActive_[p]) denseCols_.push_back(p);
  const std::int32_t nr = static_cast<std::int32_t>(denseRows_.size());
  const std::int32_t nc = static_cast<std::int32_t>(denseCols_.size());
  const std::size_t ld = static_cast<std::size_t>(nr);
  dense_.assign(ld * static_cast<std::size_t>(nc), 0.0);
  denseAt_.resize(m_);
  // Maps a row number to its place in the array; used for the scatter below, before any rows are
  // swapped.
  for (std::int32_t i = 0; i < nr; ++i) denseAt_[denseRows_[i]] = i;
  for (std::int32_t t = 0; t < nc; ++t) {
    const std::int32_t p = denseCols_[t];
    double* d = dense_.data() + ld * t;
    for (std::size_t q = 0; q < colRows_[p].size(); ++q)
      d[denseAt_[colRows_[p][q]]] = colVals_[p][q];
    colRows_[p].clear();
    colVals_[p].clear();
    colActive_[p] = 0;
  }
  for (std::int32_t i : denseRows_) rowCols_[i].clear();

  // Row s of the array is the s-th pivot row once chosen (rows swap whole);
  // rows below it are the ones still active. The array stays as the
  // factors of this part: L below the diagonal of each pivot's column, U
  // above it.
  denseFirst_ = static_cast<std::int32_t>(pivRow_.size());
  denseColOf_.clear();
  std::int32_t s = 0;
  for (std::int32_t t = 0; t < nc; ++t) {
    double* d = dense_.data() + ld * t;
    std::int32_t r = -1;
    double big = 0.0;
    for (std::int32_t i = s; i < nr; ++i) {
      if (std::fabs(d[i]) > big) {
        big = std::fabs(d[i]);
        r = i;
      }
    }
    const std::int32_t p = denseCols_[t];
    // A dependent column does not advance s, so the next column competes for the same row. From
    // then on array column t and pivot s differ, which is why denseColOf_ records t.
    if (r < 0 || big <= kDependentTolerance * colNorm_[p]) {
      dependent_.push_back(p);
      continue;
    }
    if (r != s) {
      // The swap covers finished columns too, so the multipliers already stored stay with their
      // row.
      for (std::int32_t u = 0; u < nc; ++u)
        std::swap(dense_[ld * u + r], dense_[ld * u + s]);
      std::swap(denseRows_[r], denseRows_[s]);
    }
    const double piv = d[s];
    pivRow_.push_back(denseRows_[s]);
    pivCol_.push_back(p);
    pivVal_.push_back(piv);
    // Empty ranges keep lStart_ and uStart_ at one step per pivot, as Finalize indexes them by
    // pivot number.
    lStart_.push_back(static_cast<std::int32_t>(lIdx_.size()));
    uStart_.push_back(static_cast<std::int32_t>(uIdx_.size()));
    denseColOf_.push_back(t);
    rowActive_[denseRows_[s]] = 0;
    for (std::int32_t i = s + 1; i < nr; ++i) d[i] /= piv;
    const std::int32_t below = nr - s - 1;
    for (std::int32_t u = t + 1; u < nc; ++u) {
      double* e = dense_.data() + ld * u;
      // This is the U entry of column u in pivot row s; zero means the column needs no update.
      const double v = e[s];
      if (v != 0.0) SubtractMultiple(e + s + 1, d + s + 1, v, below);
    }
    ++s;
  }
}

void MarkowitzLu::Run(const ColumnMatrixView& a, const std::int32_t* basis,
                      double threshold, LuFactors& out,
                      std::vector<std::int32_t>& replacedPositions,
                      std::vector<std::int32_t>& replacementRows) {
  m_ = a.rows;
  threshold_ = std::min(1.0, std::max(threshold, 1e-6));
  Load(a, basis);
  // Slacks first, by position.
  for (std::int32_t p = 0; p < m_; ++p) {
    // If a slack occurs twice in the basis, eliminating the first empties the second, which is
    // then inactive and skipped here.
    if (basis[p] < a.cols || !colActive_[p]) continue;
    const std::int32_t r = basis[p] - a.cols;
    if (rowActive_[r]) {
      Eliminate(r, p);
    }
  }
  // Catches columns that were empty from the start. They sit in bucket 0, which FindPivot does not
  // visit, yet must count as settled for the loop below to end.
  for (std::int32_t p = 0; p < m_; ++p) {
    if (colActive_[p] && colRows_[p].empty()) {
      ColUnlink(p);
      colActive_[p] = 0;
      dependent_.push_back(p);
    }
  }
  std::int32_t row = -1, col = -1;
  while (static_cast<std::int32_t>(pivRow_.size() + dependent_.size()) < m_) {
    if (DenseEnough()) {
      EliminateDense();
      break;
    }
    if (!FindPivot(row, col)) break;
    Eliminate(row, col);
  }
  Finalize(out, replacedPositions, replacementRows);
}

void MarkowitzLu::Finalize(LuFactors& out,
                           std::vector<std::int32_t>& replacedPositions,
                           std::vector<std::int32_t>& replacementRows) {
  const std::int32_t m = m_;
  const std::int32_t eliminated = static_cast<std::int32_t>(pivRow_.size());
  // Dependent positions meet uncovered rows in ascending order.
  replacedPositions.clear();
  replacementRows.clear();
  for (std::int32_t p = 0; p < m; ++p)
    if (colActive_[p]) dependent_.push_back(p);  // none left in practice
  std::sort(dependent_.begin(), dependent_.end());
  dependent_.erase(std::unique(dependent_.begin(), dependent_.end()),
                   dependent_.end());
  replacedPositions = dependent_;
  for (std::int32_t i = 0; i < m; ++i)
    if (rowActive_[i]) replacementRows.push_back(i);

  pivotOfPos_.assign(m, -1);
  for (std::int32_t k = 0; k < eliminated; ++k) pivotOfPos_[pivCol_[k]] = k;

  out.m = m;
  out.pivotRow.assign(pivRow_.begin(), pivRow_.end());
  out.pivotPos.assign(pivCol_.begin(), pivCol_.end());
  out.pivotValue.assign(pivVal_.begin(), pivVal_.end());
  // Both lists have m - eliminated entries, as each pivot uses one row and one position. An
  // uncovered row is no eta's pivot row, so L^-1 leaves its slack unchanged: the pivot is 1, with
  // no L or U entries.
  for (std::size_t t = 0; t < replacedPositions.size(); ++t) {
    out.pivotRow.push_back(replacementRows[t]);
    out.pivotPos.push_back(replacedPositions[t]);
    out.pivotValue.push_back(1.0);
  }

  // The dense part, its pivots' columns only.
  out.denseFirst = denseFirst_;
  out.denseCount = static_cast<std::int32_t>(denseColOf_.size());
  // Without dense pivots the size is 0, so rows that denseRows_ may still hold from an earlier run
  // are not copied.
  out.denseLd =
      out.denseCount > 0 ? static_cast<std::int32_t>(denseRows_.size()) : 0;
  out.denseRows.assign(denseRows_.begin(), denseRows_.begin() + out.denseLd);
  out.dense.resize(static_cast<std::size_t>(out.denseLd) * out.denseCount);
  for (std::int32_t s = 0; s < out.denseCount; ++s)
    std::copy(dense_.begin() +
                  static_cast<std::ptrdiff_t>(out.denseLd) * denseColOf_[s],
              dense_.begin() + static_cast<std::ptrdiff_t>(out.denseLd) *
                                   (denseColOf_[s] + 1),
              out.dense.begin() + static_cast<std::ptrdiff_t>(out.denseLd) * s);

  // L: the non-empty etas.
  out.lRow.clear();
  out.lStart.assign(1, 0);
  out.lIndex.clear();
  out.lValue.clear();
  for (std::int32_t k = 0; k < eliminated; ++k) {
    // Skipping empty etas means that an eta's number in the output is not its pivot's number; lRow
    // supplies the link.
    if (lStart_[k] == lStart_[k + 1]) continue;
    out.lRow.push_back(pivRow_[k]);
    for (std::int32_t q = lStart_[k]; q < lStart_[k + 1]; ++q) {
      out.lIndex.push_back(lIdx_[q]);
      out.lValue.push_back(lVal_[q]);
    }
    out.lStart.push_back(static_cast<std::int32_t>(out.lIndex.size()));
  }

  // U by row, without the entries of dependent columns (their slacks have
  // none in these rows); then by column from it.
  out.urStart.assign(1, 0);
  out.urIndex.clear();
  out.urValue.clear();
  std::vector<std::int32_t>& count = out.ucStart;
  count.assign(m + 1, 0);
  for (std::int32_t k = 0; k < eliminated; ++k) {
    for (std::int32_t q = uStart_[k]; q < uStart_[k + 1]; ++q) {
      const std::int32_t j = uIdx_[q];
      if (pivotOfPos_[j] < 0 || uVal_[q] == 0.0) continue;
      out.urIndex.push_back(j);
      out.urValue.push_back(uVal_[q]);
      // Counting one slot ahead lets the running sum below produce the starts: column counts 2, 0,
      // 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
      ++count[pivotOfPos_[j] + 1];
    }
    out.urStart.push_back(static_cast<std::int32_t>(out.urIndex.size()));
  }
  // The replacement slacks get empty rows, so that urStart has its m + 1 entries.
  for (std::int32_t k = eliminated; k < m; ++k)
    out.urStart.push_back(static_cast<std::int32_t>(out.urIndex.size()));
  for (std::int32_t k = 0; k < m; ++k) count[k + 1] += count[k];
  out.ucIndex.resize(out.urIndex.size());
  out.ucValue.resize(out.urIndex.size());
  out.urToUc.resize(out.urIndex.size());
  // Fill by ascending pivot row; lStart_ is reused as the cursor.
  std::vector<std::int32_t>& cursor = lStart_;
  // This overwrites the staged L starts, so it must come after L has been copied out; Load sets
  // them anew.
  cursor.assign(count.begin(), count.end() - 1);
  for (std::int32_t k = 0; k < eliminated; ++k) {
    for (std::int32_t q = out.urStart[k]; q < out.urStart[k + 1]; ++q) {
      // Takes the next free slot of the column and advances it. As k ascends, each column lists
      // its rows in pivot order.
      const std::int32_t t = cursor[pivotOfPos_[out.urIndex[q]]]++;
      out.urToUc[q] = t;
      out.ucIndex[t] = pivRow_[k];
      out.ucValue[t] = out.urValue[q];
    }
  }
}

}  // namespace revised
