/*
 * Reads the inverse basis once and uses it for both the right-hand-side ranges and the shadow
 * prices. The ranges come first because they append the constraint items whose values the price
 * loop then fills in. Variable items follow, taken from the tableau's costRange.
 */
#include "reports/sensitivity.h"

#include <cmath>

#include "matrix/tolerance.h"
#include "model/ZLinearModel.h"
#include "simplex/SimplexTableau.h"

namespace {

// Right-hand-side ranges, one item per column of Binv.
void computeRhsRanges(const SimplexTableau& tableau, const ZMatrix& inverse,
                      SensitivityReportData& out) {
  const unsigned m = inverse.rowCount();
  for (unsigned j = 0; j < m; ++j) {
    // With basic values 4 and 6 and column entries 2 and -1, the ratios are -2 and 6, so the
    // right-hand side may fall by 2 or rise by 6.
    double lo = -kNoLimit;
    double hi = kNoLimit;
    for (unsigned i = 0; i < m; ++i) {
      const double a = inverse.at(i, j);
      if (nearlyEqual(a, 0)) continue;
      const double r = tableau.matrixB[i] * -1.0 / a;
      if (a > 0) {
        if (r > lo) lo = r;
      } else if (a < 0) {
        if (r < hi) hi = r;
      }
    }
    SensitivityItem item;
    item.allowableIncrease = hi;
    // An untouched lo becomes +kNoLimit here, which marks an unlimited decrease.
    item.allowableDecrease = std::fabs(lo);
    out.constraints.push_back(item);
  }
}

}  // namespace

void computeSensitivity(const SimplexTableau& tableau, std::int32_t sense,
                        unsigned variableCount, SensitivityReportData& out) {
  const ZMatrix inverse = tableau.inverseBasis();
  computeRhsRanges(tableau, inverse, out);

  const RowVector prices = tableau.basicCosts.transposeToRow() * inverse;
  const unsigned priceCount = prices.colCount();
  for (unsigned j = 0; j < priceCount && j < out.constraints.size(); ++j) {
    out.constraints[j].value = sense == Minimize ? -prices[j] : prices[j];
  }

  for (unsigned k = 0; k < variableCount; ++k) {
    double inc = 0.0;
    double dec = 0.0;
    double rc = 0.0;
    tableau.costRange(k, inc, dec, rc);
    SensitivityItem item;
    item.value = rc;
    item.allowableIncrease = std::fabs(inc);
    item.allowableDecrease = std::fabs(dec);
    out.variables.push_back(item);
  }
}
