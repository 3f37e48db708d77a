// The sensitivity report: textbook ranging read off the final dense tableau.
//
// With T the tableau body, b the basic values, Binv the current contents of
// the starting unit-basis columns (the inverse of the basis matrix), c_B the
// basic costs and sigma the reduced costs:
//   - row j's shadow price is (c_B^T Binv)_j; its right-hand side may move
//     by any delta keeping b + delta * Binv(., j) >= 0;
//   - a basic variable's coefficient may rise by the least sigma_j / T(p, j)
//     over T(p, j) < 0 and fall by the largest over T(p, j) > 0; a non-basic
//     one may rise by -sigma and fall without limit.
// For Minimize the signs of reduced costs and shadow prices are flipped and
// the two cost allowances trade places. kNoLimit (1e30) marks no limit.
#ifndef ZSOLVER_REPORTS_SENSITIVITY_H
#define ZSOLVER_REPORTS_SENSITIVITY_H

#include <cstdint>

#include "zsolver/types.h"

class SimplexTableau;

// Appends one constraint item per tableau row and one variable item per
// variable (out must be empty). The tableau must have been built.
void computeSensitivity(const SimplexTableau& tableau, std::int32_t sense,
                        unsigned variableCount, SensitivityReportData& out);

#endif  // ZSOLVER_REPORTS_SENSITIVITY_H
