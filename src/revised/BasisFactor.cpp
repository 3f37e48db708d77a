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

}  // namespace

FactorStatus BasisFactor::Factorize(const ColumnMatrixView& a,
                                    std::vector<std::int32_t>& basis) {
  assert(static_cast<std::int32_t>(basis.size()) == a.rows);
  updates_ = 0;
  etaPos_.clear();
  etaStart_.assign(1, 0);
  etaIndex_.clear();
  etaPivot_.clear();
  etaValue_.clear();
  work_.assign(a.rows, 0.0);
  markowitz_.Run(a, basis.data(), threshold_, lu_, replaced_, replacementRows_);
  for (std::size_t t = 0; t < replaced_.size(); ++t)
    basis[replaced_[t]] = a.cols + replacementRows_[t];
  return replaced_.empty() ? FactorStatus::Ok : FactorStatus::Singular;
}

void BasisFactor::Ftran(std::vector<double>& x) const {
  assert(static_cast<std::int32_t>(x.size()) == lu_.m);
  double* z = work_.data();
  lu_.Forward(x.data(), z);
  const std::int32_t etas = static_cast<std::int32_t>(etaPos_.size());
  for (std::int32_t t = 0; t < etas; ++t) {
    const std::int32_t p = etaPos_[t];
    double v = z[p];
    if (v == 0.0) continue;
    v /= etaPivot_[t];
    z[p] = v;
    for (std::int32_t q = etaStart_[t]; q < etaStart_[t + 1]; ++q)
      z[etaIndex_[q]] -= etaValue_[q] * v;
  }
  std::copy(work_.begin(), work_.end(), x.begin());
}

void BasisFactor::Btran(std::vector<double>& y) const {
  assert(static_cast<std::int32_t>(y.size()) == lu_.m);
  double* v = y.data();
  for (std::int32_t t = static_cast<std::int32_t>(etaPos_.size()) - 1; t >= 0;
       --t) {
    const std::int32_t p = etaPos_[t];
    double s = v[p];
    for (std::int32_t q = etaStart_[t]; q < etaStart_[t + 1]; ++q)
      s -= etaValue_[q] * v[etaIndex_[q]];
    v[p] = s / etaPivot_[t];
  }
  lu_.Backward(v, work_.data());
  std::copy(work_.begin(), work_.end(), y.begin());
}

UpdateStatus BasisFactor::Update(std::int32_t position,
                                 const std::vector<double>& enteringFtran) {
  assert(static_cast<std::int32_t>(enteringFtran.size()) == lu_.m);
  assert(position >= 0 && position < lu_.m);
  if (updates_ >= updateLimit_) return UpdateStatus::NeedsRefactor;
  const double pivot = enteringFtran[position];
  double big = 0.0;
  for (double v : enteringFtran) big = std::max(big, std::fabs(v));
  if (!std::isfinite(big) || !(std::fabs(pivot) > kUpdatePivotTolerance * big))
    return UpdateStatus::NeedsRefactor;
  const std::int32_t m = lu_.m;
  const std::size_t entries = etaIndex_.size(), etas = etaPos_.size();
  try {
    for (std::int32_t i = 0; i < m; ++i) {
      const double v = enteringFtran[i];
      if (i == position || v == 0.0) continue;
      etaIndex_.push_back(i);
      etaValue_.push_back(v);
    }
    etaStart_.push_back(static_cast<std::int32_t>(etaIndex_.size()));
    etaPos_.push_back(position);
    etaPivot_.push_back(pivot);
  } catch (...) {  // out of memory: the factors stay those of the old basis
    etaIndex_.resize(entries);
    etaValue_.resize(entries);
    etaStart_.resize(etas + 1);
    etaPos_.resize(etas);
    etaPivot_.resize(etas);
    throw;
  }
  ++updates_;
  return UpdateStatus::Ok;
}

}  // namespace revised
