#include "revised/BasisFactor.h"

#include <algorithm>
#include <cassert>
#include <cmath>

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

FactorStatus BasisFactor::Factorize(const ColumnMatrixView& a,
                                    std::vector<std::int32_t>& basis) {
  assert(static_cast<std::int32_t>(basis.size()) == a.rows);
  const std::int32_t m = a.rows;
  updates_ = 0;
  etaRow_.clear();
  etaStart_.assign(1, 0);
  etaIndex_.clear();
  etaValue_.clear();
  work_.assign(m, 0.0);
  work2_.assign(m, 0.0);
  spike_.assign(m, 0.0);
  markowitz_.Run(a, basis.data(), threshold_, lu_, replaced_, replacementRows_);
  for (std::size_t t = 0; t < replaced_.size(); ++t)
    basis[replaced_[t]] = a.cols + replacementRows_[t];
  order_.resize(m);
  pivotOfPos_.resize(m);
  for (std::int32_t k = 0; k < m; ++k) {
    order_[k] = k;
    pivotOfPos_[lu_.pivotPos[k]] = k;
  }
  ucToUr_.resize(lu_.urToUc.size());
  for (std::size_t q = 0; q < lu_.urToUc.size(); ++q)
    ucToUr_[lu_.urToUc[q]] = static_cast<std::int32_t>(q);
  return replaced_.empty() ? FactorStatus::Ok : FactorStatus::Singular;
}

void BasisFactor::Ftran(std::vector<double>& x) const {
  assert(static_cast<std::int32_t>(x.size()) == lu_.m);
  double* v = x.data();
  const std::int32_t lEtas = static_cast<std::int32_t>(lu_.lRow.size());
  for (std::int32_t e = 0; e < lEtas; ++e) {
    const double a = v[lu_.lRow[e]];
    if (a == 0.0) continue;
    for (std::int32_t q = lu_.lStart[e]; q < lu_.lStart[e + 1]; ++q)
      v[lu_.lIndex[q]] -= lu_.lValue[q] * a;
  }
  const std::int32_t rEtas = static_cast<std::int32_t>(etaRow_.size());
  for (std::int32_t t = 0; t < rEtas; ++t) {
    double s = v[etaRow_[t]];
    for (std::int32_t q = etaStart_[t]; q < etaStart_[t + 1]; ++q)
      s -= etaValue_[q] * v[etaIndex_[q]];
    v[etaRow_[t]] = s;
  }
  double* z = work_.data();
  for (std::size_t idx = order_.size(); idx-- > 0;) {
    const std::int32_t k = order_[idx];
    double a = v[lu_.pivotRow[k]];
    if (a != 0.0) {
      a /= lu_.pivotValue[k];
      for (std::int32_t q = lu_.ucStart[k]; q < lu_.ucStart[k + 1]; ++q)
        v[lu_.ucIndex[q]] -= lu_.ucValue[q] * a;
    }
    z[lu_.pivotPos[k]] = a;
  }
  std::copy(work_.begin(), work_.end(), x.begin());
}

// w (row-indexed, zero on entry) := the solution of U^T w = y over the
// pivots order_[from..]; y (position-indexed) is used as work space.
void BasisFactor::SolveUTransposed(double* y, double* w,
                                   std::size_t from) const {
  const std::int32_t m = lu_.m;
  for (std::size_t idx = from; idx < order_.size(); ++idx) {
    const std::int32_t k = order_[idx];
    if (k < m) {
      double a = y[lu_.pivotPos[k]];
      if (a != 0.0) {
        a /= lu_.pivotValue[k];
        for (std::int32_t q = lu_.urStart[k]; q < lu_.urStart[k + 1]; ++q)
          y[lu_.urIndex[q]] -= lu_.urValue[q] * a;
      }
      w[lu_.pivotRow[k]] = a;
    } else {
      double s = y[lu_.pivotPos[k]];
      for (std::int32_t q = lu_.ucStart[k]; q < lu_.ucStart[k + 1]; ++q)
        s -= lu_.ucValue[q] * w[lu_.ucIndex[q]];
      w[lu_.pivotRow[k]] = s / lu_.pivotValue[k];
    }
  }
}

void BasisFactor::Btran(std::vector<double>& y) const {
  assert(static_cast<std::int32_t>(y.size()) == lu_.m);
  double* w = work_.data();
  if (!etaRow_.empty()) std::fill(work_.begin(), work_.end(), 0.0);
  SolveUTransposed(y.data(), w, 0);
  for (std::int32_t t = static_cast<std::int32_t>(etaRow_.size()) - 1; t >= 0;
       --t) {
    const double a = w[etaRow_[t]];
    if (a == 0.0) continue;
    for (std::int32_t q = etaStart_[t]; q < etaStart_[t + 1]; ++q)
      w[etaIndex_[q]] -= etaValue_[q] * a;
  }
  for (std::int32_t e = static_cast<std::int32_t>(lu_.lRow.size()) - 1; e >= 0;
       --e) {
    double s = w[lu_.lRow[e]];
    for (std::int32_t q = lu_.lStart[e]; q < lu_.lStart[e + 1]; ++q)
      s -= lu_.lValue[q] * w[lu_.lIndex[q]];
    w[lu_.lRow[e]] = s;
  }
  std::copy(work_.begin(), work_.end(), y.begin());
}

UpdateStatus BasisFactor::Update(std::int32_t position,
                                 const std::vector<double>& enteringFtran) {
  const std::int32_t m = lu_.m;
  assert(static_cast<std::int32_t>(enteringFtran.size()) == m);
  assert(position >= 0 && position < m);
  if (updates_ >= updateLimit_) return UpdateStatus::NeedsRefactor;
  const double alpha = enteringFtran[position];
  double big = 0.0;
  for (double v : enteringFtran) big = std::max(big, std::fabs(v));
  if (!std::isfinite(big) || !(std::fabs(alpha) > kUpdatePivotTolerance * big))
    return UpdateStatus::NeedsRefactor;

  const std::int32_t kp = pivotOfPos_[position];
  const std::int32_t r = lu_.pivotRow[kp];
  const std::size_t at = static_cast<std::size_t>(
      std::find(order_.begin(), order_.end(), kp) - order_.begin());

  // The spike s = U z, row-indexed, summed pivot by pivot in order.
  double* s = spike_.data();
  std::fill(spike_.begin(), spike_.end(), 0.0);
  for (std::size_t idx = 0; idx < order_.size(); ++idx) {
    const std::int32_t k = order_[idx];
    const double a = enteringFtran[lu_.pivotPos[k]];
    if (a == 0.0) continue;
    s[lu_.pivotRow[k]] += lu_.pivotValue[k] * a;
    for (std::int32_t q = lu_.ucStart[k]; q < lu_.ucStart[k + 1]; ++q)
      s[lu_.ucIndex[q]] += lu_.ucValue[q] * a;
  }

  // Row r's entries in the pivots after kp, position-indexed into y; the
  // multipliers solve U^T mult = that row over those pivots.
  double* y = work_.data();
  double* w = work2_.data();
  std::fill(work_.begin(), work_.end(), 0.0);
  std::fill(work2_.begin(), work2_.end(), 0.0);
  if (kp < m) {
    for (std::int32_t q = lu_.urStart[kp]; q < lu_.urStart[kp + 1]; ++q)
      y[lu_.urIndex[q]] += lu_.urValue[q];
  }
  for (std::size_t idx = at + 1; idx < order_.size(); ++idx) {
    const std::int32_t k = order_[idx];
    if (k < m) continue;
    for (std::int32_t q = lu_.ucStart[k]; q < lu_.ucStart[k + 1]; ++q)
      if (lu_.ucIndex[q] == r) y[lu_.pivotPos[k]] += lu_.ucValue[q];
  }
  SolveUTransposed(y, w, at + 1);
  double diag = s[r];
  for (std::size_t idx = at + 1; idx < order_.size(); ++idx) {
    const std::int32_t row = lu_.pivotRow[order_[idx]];
    if (w[row] != 0.0) diag -= w[row] * s[row];
  }
  const double expected = alpha * lu_.pivotValue[kp];
  if (!std::isfinite(diag) || diag == 0.0 ||
      std::fabs(diag - expected) >
          kUpdateAccuracy * std::max(std::fabs(diag), std::fabs(expected)))
    return UpdateStatus::NeedsRefactor;

  // Accepted: from here on the factors change.
  const std::size_t etaEntries = etaIndex_.size();
  const std::size_t ucEntries = lu_.ucIndex.size();
  try {
    for (std::size_t idx = at + 1; idx < order_.size(); ++idx) {
      const std::int32_t row = lu_.pivotRow[order_[idx]];
      if (w[row] == 0.0) continue;
      etaIndex_.push_back(row);
      etaValue_.push_back(w[row]);
    }
    for (std::size_t idx = 0; idx < order_.size(); ++idx) {
      const std::int32_t row = lu_.pivotRow[order_[idx]];
      if (row == r || s[row] == 0.0) continue;
      lu_.ucIndex.push_back(row);
      lu_.ucValue.push_back(s[row]);
    }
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
    for (std::int32_t q = lu_.ucStart[kp]; q < lu_.ucStart[kp + 1]; ++q)
      lu_.urValue[ucToUr_[q]] = 0.0;
  }
  for (std::size_t idx = at + 1; idx < order_.size(); ++idx) {
    const std::int32_t k = order_[idx];
    if (k < m) continue;
    for (std::int32_t q = lu_.ucStart[k]; q < lu_.ucStart[k + 1]; ++q)
      if (lu_.ucIndex[q] == r) lu_.ucValue[q] = 0.0;
  }
  const std::int32_t id = static_cast<std::int32_t>(lu_.pivotRow.size()) - 1;
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(at));
  order_.push_back(id);
  pivotOfPos_[position] = id;
  ++updates_;
  return UpdateStatus::Ok;
}

}  // namespace revised
