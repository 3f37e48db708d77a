// The tableau rows of a BoundedSimplex's current basis for the Gomory
// separator. The simplex must hold the LP the separator is given, in the
// same units (an unscaled load) and after an Optimal verdict; the adapter
// keeps a reference, so the simplex must outlive it and must not pivot
// while a separation runs.
#ifndef ZSOLVER_REVISED_SEARCH_CUTS_SIMPLEX_H
#define ZSOLVER_REVISED_SEARCH_CUTS_SIMPLEX_H

#include <cstdint>
#include <vector>

#include "revised/BoundedSimplex.h"
#include "revised/search/cuts.h"

namespace revised {

class SimplexTableauRows final : public TableauRows {
 public:
  // rowScale (optional, one entry per row of the simplex): the simplex's
  // row i is rowScale[i] times the separator's row i (columns scaled too
  // are fine: a column's scale cancels in rho . [A I]_j once the separator
  // reads its own columns), so rho is returned times rowScale.
  explicit SimplexTableauRows(const BoundedSimplex& simplex,
                              const std::vector<double>* rowScale = nullptr)
      : simplex_(simplex), rowScale_(rowScale) {}
  std::int32_t Positions() const override { return simplex_.rows(); }
  std::int32_t BasicVariable(std::int32_t p) const override {
    return simplex_.basis()[static_cast<std::size_t>(p)];
  }
  void RowMultipliers(std::int32_t p, std::vector<double>& rho) const override {
    simplex_.RowOfInverse(p, rho);
    if (rowScale_ == nullptr) return;
    for (std::size_t i = 0; i < rho.size() && i < rowScale_->size(); ++i) {
      rho[i] *= (*rowScale_)[i];
    }
  }

 private:
  const BoundedSimplex& simplex_;
  const std::vector<double>* rowScale_;
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_SEARCH_CUTS_SIMPLEX_H
