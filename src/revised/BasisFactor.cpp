/*
 * Solves linear systems with a square basis matrix and with its transpose, using sparse triangular
 * factors that contain a dense block, and swaps single basis columns without starting over.
 * Factorize must come first: it has MarkowitzLu fill lu_, then derives the row-wise, ordering and
 * list structures the other methods read. Ftran and FtranEntering share Solve, while Btran and
 * Update share SolveUTransposed. Inside the factors vectors are indexed by row, outside by basis
 * position on one side, and pivotRow and pivotPos link the two for each pivot. Both forward solves
 * leave behind a partial result that a following Update can install as a new column of U.
 */
#include "revised/BasisFactor.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "revised/dense_kernels.h"

namespace revised {

namespace {

// An update whose pivot is this share of the entering column's largest
// entry or less is refused: the new basis would be near-singular in the
// factors' eyes, and a fresh factorization judges it better.
constexpr double kUpdatePivotTolerance = 1e-9;
// The new diagonal of U must equal alpha_p times the old one; a relative
// difference above this says the factors have lost accuracy.
constexpr double kUpdateAccuracy = 1e-7;

}  // namespace

// Drops all update state before the new factors are built, because etas, spikes and remembered
// Ftran results describe the old ones. recentNext_ can stay where it is, since every slot is
// marked empty.
FactorStatus BasisFactor::Factorize(const ColumnMatrixView& a,
                                    std::vector<std::int32_t>& basis) {
  assert(static_cast<std::int32_t>(basis.size()) == a.rows);
  const std::int32_t m = a.rows;
  updates_ = 0;
  spikeKept_ = false;
  std::fill(recentValid_, recentValid_ + kRecent, 0);
  recentSpike_.assign(static_cast<std::size_t>(kRecent) * m, 0.0);
  recentOut_.assign(static_cast<std::size_t>(kRecent) * m, 0.0);
  etaRow_.clear();
  // The leading 0 lets eta t span etaStart_[t] to etaStart_[t + 1] from the first one on.
  etaStart_.assign(1, 0);
  etaIndex_.clear();
  etaValue_.clear();
  work_.assign(m, 0.0);
  work2_.assign(m, 0.0);
  spike_.assign(m, 0.0);
  markowitz_.Run(a, basis.data(), threshold_, lu_, replaced_, replacementRows_);
  // Slack columns are numbered after the structural ones, so with 5 columns in a, a position
  // repaired with row 2 gets basis entry 7.
  for (std::size_t t = 0; t < replaced_.size(); ++t)
    basis[replaced_[t]] = a.cols + replacementRows_[t];
  pivotOfPos_.resize(m);
  for (std::int32_t k = 0; k < m; ++k) pivotOfPos_[lu_.pivotPos[k]] = k;
  // Counting sort of L's entries by row. Counts go in one place late so that the running sum turns
  // them into start offsets: with m = 3 and entries in rows 2, 0, 2 the array becomes 0, 1, 1, 3.
  lrStart_.assign(m + 1, 0);
  for (std::int32_t i : lu_.lIndex) ++lrStart_[i + 1];
  for (std::int32_t i = 0; i < m; ++i) lrStart_[i + 1] += lrStart_[i];
  lrIndex_.resize(lu_.lIndex.size());
  lrValue_.resize(lu_.lIndex.size());
  // order_ only lends its storage here, as the next free slot of each row; it gets its real
  // contents further down.
  std::vector<std::int32_t>& cursor = order_;  // filled below
  cursor.assign(lrStart_.begin(), lrStart_.end() - 1);
  for (std::size_t e = 0; e + 1 < lu_.lStart.size(); ++e) {
    for (std::int32_t q = lu_.lStart[e]; q < lu_.lStart[e + 1]; ++q) {
      const std::int32_t t = cursor[lu_.lIndex[q]]++;
      lrIndex_[t] = lu_.lRow[e];
      lrValue_[t] = lu_.lValue[q];
    }
  }
  ucToUr_.resize(lu_.urToUc.size());
  for (std::size_t q = 0; q < lu_.urToUc.size(); ++q)
    ucToUr_[lu_.urToUc[q]] = static_cast<std::int32_t>(q);
  order_.resize(m);
  for (std::int32_t k = 0; k < m; ++k) order_[k] = k;
  denseDead_.assign(lu_.denseCount, 0);
  denseLive_ = lu_.denseCount;
  denseAt_ = lu_.denseFirst;
  denseWork_.assign(lu_.denseLd, 0.0);
  // Spike entries are appended to the column form behind this mark, so entry t of appNext_ and
  // appCol_ belongs to ucIndex[appBase_ + t].
  appBase_ = static_cast<std::int32_t>(lu_.ucIndex.size());
  appHead_.assign(m, -1);
  appNext_.clear();
  appCol_.clear();
  return replaced_.empty() ? FactorStatus::Ok : FactorStatus::Singular;
}

// Although const, this overwrites the oldest slot of a ring of kRecent results. The partial
// transform and the finished result are stored as a pair, because Update finds the first by
// comparing the second with its argument.
void BasisFactor::Ftran(std::vector<double>& x) const {
  const std::size_t m = static_cast<std::size_t>(lu_.m);
  const int slot = recentNext_;
  Solve(x, recentSpike_.data() + m * slot);
  std::copy(x.begin(), x.end(),
            recentOut_.begin() + static_cast<std::ptrdiff_t>(m * slot));
  recentValid_[slot] = 1;
  recentNext_ = (slot + 1) % kRecent;
}

void BasisFactor::FtranEntering(std::vector<double>& x) {
  Solve(x, spike_.data());
  spikeKept_ = true;
}

// Runs x through L, the dense block's L, the row etas and then U backwards. If spike is not null
// it receives the vector as it stands just before U, which is the form a column of U must have.
void BasisFactor::Solve(std::vector<double>& x, double* spike) const {
  assert(static_cast<std::int32_t>(x.size()) == lu_.m);
  double* v = x.data();
  const std::int32_t lEtas = static_cast<std::int32_t>(lu_.lRow.size());
  for (std::int32_t e = 0; e < lEtas; ++e) {
    const double a = v[lu_.lRow[e]];
    if (a == 0.0) continue;
    for (std::int32_t q = lu_.lStart[e]; q < lu_.lStart[e + 1]; ++q)
      v[lu_.lIndex[q]] -= lu_.lValue[q] * a;
  }
  const std::int32_t nd = lu_.denseCount, ld = lu_.denseLd;
  double* xd = denseWork_.data();
  double* z = work_.data();
  if (nd > 0) {
    // The dense block works on a gathered copy of its ld rows. Only the first nd of them carry
    // dense pivots, but elimination also reaches the remaining ones, so all ld are scattered back.
    for (std::int32_t i = 0; i < ld; ++i) xd[i] = v[lu_.denseRows[i]];
    for (std::int32_t d = 0; d < nd; ++d) {
      const double a = xd[d];
      if (a == 0.0) continue;
      SubtractMultiple(xd + d + 1, DenseColumn(d) + d + 1, a, ld - d - 1);
    }
    for (std::int32_t i = 0; i < ld; ++i) v[lu_.denseRows[i]] = xd[i];
  }
  const std::int32_t rEtas = static_cast<std::int32_t>(etaRow_.size());
  for (std::int32_t t = 0; t < rEtas; ++t) {
    double s = v[etaRow_[t]];
    for (std::int32_t q = etaStart_[t]; q < etaStart_[t + 1]; ++q)
      s -= etaValue_[q] * v[etaIndex_[q]];
    v[etaRow_[t]] = s;
  }
  if (spike != nullptr) std::copy(x.begin(), x.end(), spike);
  // The pivots after the dense run, the run, the pivots before it.
  const std::size_t runEnd = static_cast<std::size_t>(denseAt_ + denseLive_);
  UBackward(v, z, runEnd, order_.size());
  if (denseLive_ > 0) {
    // Gathered again because the later pivots have changed these rows in v since the L step.
    for (std::int32_t d = 0; d < nd; ++d) xd[d] = v[lu_.denseRows[d]];
    for (std::int32_t d = nd - 1; d >= 0; --d) {
      // A dead pivot's row is now solved by the spike pivot that replaced it, which sits after the
      // run and has already been handled. Dividing by the old pivot would overwrite that
      // position's result.
      if (denseDead_[d]) continue;
      const std::int32_t id = lu_.denseFirst + d;
      double a = xd[d];
      if (a != 0.0) {
        a /= lu_.pivotValue[id];
        SubtractMultiple(xd, DenseColumn(d), a, d);
        for (std::int32_t q = lu_.ucStart[id]; q < lu_.ucStart[id + 1]; ++q)
          v[lu_.ucIndex[q]] -= lu_.ucValue[q] * a;
      }
      z[lu_.pivotPos[id]] = a;
    }
  }
  UBackward(v, z, 0, static_cast<std::size_t>(denseAt_));
  // Every basis position has exactly one live pivot, so the three passes have written all of work_
  // and it needs no clearing beforehand.
  std::copy(work_.begin(), work_.end(), x.begin());
}

// The column-wise U solve over the sparse pivots order_[lo..hi), last
// first.
void BasisFactor::UBackward(double* v, double* z, std::size_t lo,
                            std::size_t hi) const {
  const std::int32_t* order = order_.data();
  const std::int32_t* row = lu_.pivotRow.data();
  const std::int32_t* pos = lu_.pivotPos.data();
  const double* piv = lu_.pivotValue.data();
  const std::int32_t* start = lu_.ucStart.data();
  const std::int32_t* index = lu_.ucIndex.data();
  const double* value = lu_.ucValue.data();
  // The test before the decrement lets the unsigned index stop correctly at lo = 0. For rows (2 1)
  // and (0 4) with v = (4, 8), the last pivot gives 8 / 4 = 2, v[0] becomes 4 - 1 * 2 = 2, and the
  // first gives 2 / 2 = 1.
  for (std::size_t idx = hi; idx-- > lo;) {
    const std::int32_t k = order[idx];
    double a = v[row[k]];
    if (a != 0.0) {
      a /= piv[k];
      for (std::int32_t q = start[k]; q < start[k + 1]; ++q)
        v[index[q]] -= value[q] * a;
    }
    z[pos[k]] = a;
  }
}

// w (row-indexed, zero on entry) := the solution of U^T w = y over the
// pivots order_[from..]; y (position-indexed) is used as work space.
void BasisFactor::SolveUTransposed(double* y, double* w,
                                   std::size_t from) const {
  // The order splits into sparse pivots, the live dense run and the pivots after it, and each part
  // needs the results of those before. When from lies inside the run, the block starts at that
  // pivot's own dense column.
  const std::size_t runBegin = static_cast<std::size_t>(denseAt_);
  const std::size_t runEnd = runBegin + static_cast<std::size_t>(denseLive_);
  if (from < runBegin) UForward(y, w, from, runBegin);
  if (denseLive_ > 0 && from < runEnd) {  // the dense part, by dot products
    double* wd = denseWork_.data();
    const std::int32_t first =
        from <= runBegin ? 0 : order_[from] - lu_.denseFirst;
    std::fill(wd, wd + first, 0.0);
    for (std::int32_t d = first; d < lu_.denseCount; ++d) {
      // The zero keeps the dead column out of the dot products of later dense columns, which run
      // over all d leading entries.
      if (denseDead_[d]) {
        wd[d] = 0.0;
        continue;
      }
      const std::int32_t id = lu_.denseFirst + d;
      const double a = (y[lu_.pivotPos[id]] - Dot(DenseColumn(d), wd, d)) /
                       lu_.pivotValue[id];
      wd[d] = a;
      w[lu_.denseRows[d]] = a;
    }
  }
  UForward(y, w, std::max(from, runEnd), order_.size());
}

// The transposed U solve over the sparse pivots order_[lo..hi), first
// first: a factorization's pivot scatters its row, a spike's pivot takes a
// dot product over its column.
void BasisFactor::UForward(double* y, double* w, std::size_t lo,
                           std::size_t hi) const {
  const std::int32_t m = lu_.m;
  const std::int32_t* order = order_.data();
  const std::int32_t* row = lu_.pivotRow.data();
  const std::int32_t* pos = lu_.pivotPos.data();
  const double* piv = lu_.pivotValue.data();
  const std::int32_t* rStart = lu_.urStart.data();
  const std::int32_t* rIndex = lu_.urIndex.data();
  const double* rValue = lu_.urValue.data();
  for (std::size_t idx = lo; idx < hi; ++idx) {
    const std::int32_t k = order[idx];
    if (k < m) {
      double a = y[pos[k]];
      if (a != 0.0) {
        a /= piv[k];
        for (std::int32_t q = rStart[k]; q < rStart[k + 1]; ++q)
          y[rIndex[q]] -= rValue[q] * a;
      }
      w[row[k]] = a;
    } else {
      // The column can name rows whose pivots come before the starting point. Their w is still
      // zero from the caller, so they add nothing and the partial solve stays correct.
      double s = y[pos[k]];
      for (std::int32_t q = lu_.ucStart[k]; q < lu_.ucStart[k + 1]; ++q)
        s -= lu_.ucValue[q] * w[lu_.ucIndex[q]];
      w[row[k]] = s / piv[k];
    }
  }
}

void BasisFactor::Btran(std::vector<double>& y) const {
  assert(static_cast<std::int32_t>(y.size()) == lu_.m);
  double* w = work_.data();
  // Without updates each entry of w is written before it is read. A spike's dot product, however,
  // may touch a retired zero entry whose row is now solved later, and zero times a leftover
  // infinity would give NaN.
  if (!etaRow_.empty()) std::fill(work_.begin(), work_.end(), 0.0);
  SolveUTransposed(y.data(), w, 0);
  for (std::int32_t t = static_cast<std::int32_t>(etaRow_.size()) - 1; t >= 0;
       --t) {
    const double a = w[etaRow_[t]];
    if (a == 0.0) continue;
    for (std::int32_t q = etaStart_[t]; q < etaStart_[t + 1]; ++q)
      w[etaIndex_[q]] -= etaValue_[q] * a;
  }
  const std::int32_t nd = lu_.denseCount, ld = lu_.denseLd;
  if (nd > 0) {
    double* wd = denseWork_.data();
    for (std::int32_t i = 0; i < ld; ++i) wd[i] = w[lu_.denseRows[i]];
    // Goes backwards because each dense pivot needs the finished values below it. Rows from nd on
    // are only read, so just the first nd are written back.
    for (std::int32_t d = nd - 1; d >= 0; --d)
      wd[d] -= Dot(DenseColumn(d) + d + 1, wd + d + 1, ld - d - 1);
    for (std::int32_t d = 0; d < nd; ++d) w[lu_.denseRows[d]] = wd[d];
  }
  // L never changes after Factorize, so this follows the original pivot ids 0 to m - 1 and not
  // order_, which updates rearrange.
  for (std::int32_t k = lu_.m - 1; k >= 0; --k) {
    const std::int32_t i = lu_.pivotRow[k];
    const double a = w[i];
    if (a == 0.0) continue;
    for (std::int32_t q = lrStart_[i]; q < lrStart_[i + 1]; ++q)
      w[lrIndex_[q]] -= lrValue_[q] * a;
  }
  std::copy(work_.begin(), work_.end(), y.begin());
}

// Works in two phases: up to the accuracy check only work arrays and the spike are written, so a
// refusal leaves the factors intact. After it, storage is secured first and the factors are
// changed last.
UpdateStatus BasisFactor::Update(std::int32_t position,
                                 const std::vector<double>& enteringFtran) {
  const std::int32_t m = lu_.m;
  assert(static_cast<std::int32_t>(enteringFtran.size()) == m);
  assert(position >= 0 && position < m);
  if (updates_ >= updateLimit_) return UpdateStatus::NeedsRefactor;
  const double alpha = enteringFtran[position];
  double big = 0.0;
  for (double v : enteringFtran) big = std::max(big, std::fabs(v));
  // The comparison is negated so that a NaN pivot is refused too, as is an all-zero column, where
  // 0 > 0 fails. With a largest entry of 1e4, the pivot must exceed 1e-5 in size.
  if (!std::isfinite(big) || !(std::fabs(alpha) > kUpdatePivotTolerance * big))
    return UpdateStatus::NeedsRefactor;

  const std::int32_t kp = pivotOfPos_[position];
  const std::int32_t r = lu_.pivotRow[kp];
  const std::size_t at = static_cast<std::size_t>(
      std::find(order_.begin(), order_.end(), kp) - order_.begin());

  // The spike: kept by FtranEntering or by one of the last few Ftran
  // calls whose result is this column bit for bit, or else s = U z,
  // row-indexed, summed pivot by pivot in order.
  double* s = spike_.data();
  // Looks from the newest slot back: with recentNext_ = 1 the order is 0, 3, 2, 1. The comparison
  // is on bits, so a 0.0 against -0.0 counts as a miss and merely leads to the recomputation
  // below.
  for (int back = 1; back <= kRecent && !spikeKept_; ++back) {
    const int slot = (recentNext_ + kRecent - back) % kRecent;
    const std::size_t at0 = static_cast<std::size_t>(m) * slot;
    if (recentValid_[slot] &&
        std::memcmp(recentOut_.data() + at0, enteringFtran.data(),
                    sizeof(double) * static_cast<std::size_t>(m)) == 0) {
      std::copy(recentSpike_.begin() + static_cast<std::ptrdiff_t>(at0),
                recentSpike_.begin() + static_cast<std::ptrdiff_t>(at0 + m),
                spike_.begin());
      spikeKept_ = true;
    }
  }
  // A spike rebuilt as U z makes the later diagonal agree with alpha times the old one for
  // whatever z holds, apart from rounding. The check then tests the triangular solve, not z
  // itself.
  if (!spikeKept_) std::fill(spike_.begin(), spike_.end(), 0.0);
  for (std::size_t idx = 0; !spikeKept_ && idx < order_.size(); ++idx) {
    const std::int32_t k = order_[idx];
    const double a = enteringFtran[lu_.pivotPos[k]];
    if (a == 0.0) continue;
    s[lu_.pivotRow[k]] += lu_.pivotValue[k] * a;
    if (IsDense(k)) {
      const std::int32_t d = k - lu_.denseFirst;
      const double* col = DenseColumn(d);
      for (std::int32_t i = 0; i < d; ++i) s[lu_.denseRows[i]] += col[i] * a;
    }
    for (std::int32_t q = lu_.ucStart[k]; q < lu_.ucStart[k + 1]; ++q)
      s[lu_.ucIndex[q]] += lu_.ucValue[q] * a;
  }

  // Row r's entries in the pivots after kp, position-indexed into y; the
  // multipliers solve U^T mult = that row over those pivots.
  double* y = work_.data();
  double* w = work2_.data();
  std::fill(work_.begin(), work_.end(), 0.0);
  std::fill(work2_.begin(), work2_.end(), 0.0);
  if (IsDense(kp)) {
    const std::int32_t d0 = kp - lu_.denseFirst;
    for (std::int32_t d = d0 + 1; d < lu_.denseCount; ++d)
      if (!denseDead_[d])
        y[lu_.pivotPos[lu_.denseFirst + d]] = DenseColumn(d)[d0];
  } else if (kp < m) {
    for (std::int32_t q = lu_.urStart[kp]; q < lu_.urStart[kp + 1]; ++q)
      y[lu_.urIndex[q]] += lu_.urValue[q];
  }
  for (std::int32_t t = appHead_[r]; t >= 0; t = appNext_[t]) {
    const std::int32_t k = appCol_[t];
    // A replaced spike stays linked in the lists of other rows. Its position now belongs to a
    // newer pivot, so without the liveness test its stale value could overwrite that pivot's entry
    // in y.
    if (k > kp && pivotOfPos_[lu_.pivotPos[k]] == k)
      y[lu_.pivotPos[k]] = lu_.ucValue[appBase_ + t];
  }
  SolveUTransposed(y, w, at + 1);
  // Eliminating row r changes only its entry in the new last column: with s[r] = 5, one multiplier
  // 0.5 and a spike entry 6 in that row, diag is 5 - 3 = 2.
  double diag = s[r];
  for (std::size_t idx = at + 1; idx < order_.size(); ++idx) {
    const std::int32_t row = lu_.pivotRow[order_[idx]];
    if (w[row] != 0.0) diag -= w[row] * s[row];
  }
  // For alpha 0.5 and an old pivot of 4 the expected value is 2; a computed 2.000001 is off by
  // 1e-6, more than the allowed 2e-7, and is refused.
  const double expected = alpha * lu_.pivotValue[kp];
  if (!std::isfinite(diag) || diag == 0.0 ||
      std::fabs(diag - expected) >
          kUpdateAccuracy * std::max(std::fabs(diag), std::fabs(expected)))
    return UpdateStatus::NeedsRefactor;

  // Accepted: from here on the factors change.
  const std::size_t etaEntries = etaIndex_.size();
  const std::size_t ucEntries = lu_.ucIndex.size();
  // Everything that can run out of memory happens here. Entries pushed past the last start offset
  // are not yet visible to the solves, and the reserves ensure that the later push_back calls
  // cannot throw halfway through the change.
  try {
    for (std::size_t idx = at + 1; idx < order_.size(); ++idx) {
      const std::int32_t row = lu_.pivotRow[order_[idx]];
      if (w[row] == 0.0) continue;
      etaIndex_.push_back(row);
      etaValue_.push_back(w[row]);
    }
    // The new pivot goes last in the order, so entries in any other live row keep U triangular.
    // Row r itself is left out because its value is stored as the pivot.
    for (std::size_t idx = 0; idx < order_.size(); ++idx) {
      const std::int32_t row = lu_.pivotRow[order_[idx]];
      if (row == r || s[row] == 0.0) continue;
      lu_.ucIndex.push_back(row);
      lu_.ucValue.push_back(s[row]);
    }
    appNext_.reserve(lu_.ucIndex.size() - appBase_);
    appCol_.reserve(lu_.ucIndex.size() - appBase_);
    etaStart_.reserve(etaStart_.size() + 1);
    etaRow_.reserve(etaRow_.size() + 1);
    lu_.ucStart.reserve(lu_.ucStart.size() + 1);
    lu_.pivotRow.reserve(lu_.pivotRow.size() + 1);
    lu_.pivotPos.reserve(lu_.pivotPos.size() + 1);
    lu_.pivotValue.reserve(lu_.pivotValue.size() + 1);
  } catch (...) {  // out of memory: the factors stay those of the old basis
    etaIndex_.resize(etaEntries);
    etaValue_.resize(etaEntries);
    lu_.ucIndex.resize(ucEntries);
    lu_.ucValue.resize(ucEntries);
    throw;
  }
  etaStart_.push_back(static_cast<std::int32_t>(etaIndex_.size()));
  etaRow_.push_back(r);
  lu_.ucStart.push_back(static_cast<std::int32_t>(lu_.ucIndex.size()));
  lu_.pivotRow.push_back(r);
  lu_.pivotPos.push_back(position);
  lu_.pivotValue.push_back(diag);

  // Retire row r's entries in the later columns, and the old column's
  // entries in the rows before it.
  if (kp < m) {
    for (std::int32_t q = lu_.urStart[kp]; q < lu_.urStart[kp + 1]; ++q) {
      lu_.ucValue[lu_.urToUc[q]] = 0.0;
      lu_.urValue[q] = 0.0;
    }
    // The transposed solve scatters rows into y by position, and the spike takes over this
    // position. Old row-form values left here would be subtracted from the new column's right-hand
    // side.
    for (std::int32_t q = lu_.ucStart[kp]; q < lu_.ucStart[kp + 1]; ++q)
      lu_.urValue[ucToUr_[q]] = 0.0;
  }
  if (IsDense(kp)) {
    // Its column is never read again; its row is, by the later columns.
    const std::int32_t d0 = kp - lu_.denseFirst;
    // Only columns to the right of the diagonal are cleared, since row d0's entries to the left
    // belong to L and are still used by both solves.
    for (std::int32_t d = d0 + 1; d < lu_.denseCount; ++d)
      lu_.dense[static_cast<std::size_t>(lu_.denseLd) * d + d0] = 0.0;
    denseDead_[d0] = 1;
    --denseLive_;
  }
  for (std::int32_t t = appHead_[r]; t >= 0; t = appNext_[t])
    lu_.ucValue[appBase_ + t] = 0.0;
  appHead_[r] = -1;  // none of those entries can come alive again
  const std::int32_t id = static_cast<std::int32_t>(lu_.pivotRow.size()) - 1;
  // Puts each new spike entry at the head of its row's list, in the same sequence as in ucIndex,
  // which keeps the appBase_ + t correspondence.
  for (std::int32_t q = static_cast<std::int32_t>(ucEntries);
       q < lu_.ucStart[id + 1]; ++q) {
    const std::int32_t row = lu_.ucIndex[q];
    appNext_.push_back(appHead_[row]);
    appCol_.push_back(id);
    appHead_[row] = static_cast<std::int32_t>(appNext_.size()) - 1;
  }
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(at));
  // Removing a pivot ahead of the dense run shifts the run down by one: from order 0 1 2 3 with 2
  // and 3 dense, replacing pivot 0 gives 1 2 3 4 and denseAt_ goes from 2 to 1. Removal inside the
  // run was already counted in denseLive_.
  if (static_cast<std::int32_t>(at) < denseAt_) --denseAt_;
  order_.push_back(id);
  pivotOfPos_[position] = id;
  // Remembered transforms came from the factors before this change, so even a bitwise match would
  // no longer identify a valid spike.
  spikeKept_ = false;
  std::fill(recentValid_, recentValid_ + kRecent, 0);
  ++updates_;
  return UpdateStatus::Ok;
}

}  // namespace revised
