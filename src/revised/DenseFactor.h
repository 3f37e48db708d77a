// A dense LU of a simplex basis with product-form (eta) updates: the same
// contract as BasisFactor (BasisFactor.h), for small bases and as an
// independent check of the sparse factorization in the tests. Partial
// pivoting by rows, the smallest row index on ties; every sum in a fixed
// order.
#ifndef ZSOLVER_REVISED_DENSEFACTOR_H
#define ZSOLVER_REVISED_DENSEFACTOR_H

#include <cstdint>
#include <vector>

#include "revised/BasisFactor.h"

namespace revised {

class DenseFactor {
 public:
  FactorStatus Factorize(const ColumnMatrixView& a,
                         std::vector<std::int32_t>& basis);
  void Ftran(std::vector<double>& x) const;
  void Btran(std::vector<double>& y) const;
  UpdateStatus Update(std::int32_t position,
                      const std::vector<double>& enteringFtran);
  std::int32_t updatesSinceFactorize() const {
    return static_cast<std::int32_t>(etaPosition_.size());
  }
  const std::vector<std::int32_t>& replacedPositions() const {
    return replaced_;
  }
  void setPivotThreshold(double) {}
  void setUpdateLimit(std::int32_t k) { updateLimit_ = k; }

 private:
  bool TryFactorize(const ColumnMatrixView& a,
                    const std::vector<std::int32_t>& basis,
                    std::int32_t& failedPosition,
                    std::vector<char>& rowUsed);

  std::int32_t m_ = 0;
  std::int32_t updateLimit_ = 100;
  std::vector<double> lu_;          // m x m, row-major: L below, U on/above
  std::vector<std::int32_t> perm_;  // perm_[r]: the row pivoted at step r
  std::vector<std::int32_t> etaPosition_;
  std::vector<std::vector<double>> etaColumn_;
  std::vector<std::int32_t> replaced_;
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_DENSEFACTOR_H
