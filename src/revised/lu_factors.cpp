/*
 * Solves with a stored factorization: Forward applies the L etas and then substitutes through the
 * columns of U from the last pivot to the first. Backward is the transposed solve, so it takes the
 * rows of U from the first pivot and then the etas in reverse. Both use their input as workspace,
 * so input and output must be separate arrays.
 */
#include "revised/lu_factors.h"

namespace revised {

void LuFactors::Forward(double* x, double* z) const {
  const std::int32_t etas = static_cast<std::int32_t>(lRow.size());
  for (std::int32_t e = 0; e < etas; ++e) {
    const double v = x[lRow[e]];
    if (v == 0.0) continue;
    for (std::int32_t q = lStart[e]; q < lStart[e + 1]; ++q)
      x[lIndex[q]] -= lValue[q] * v;
  }
  for (std::int32_t k = m - 1; k >= 0; --k) {
    double v = x[pivotRow[k]];
    if (v != 0.0) {
      v /= pivotValue[k];
      for (std::int32_t q = ucStart[k]; q < ucStart[k + 1]; ++q)
        x[ucIndex[q]] -= ucValue[q] * v;
    }
    z[pivotPos[k]] = v;
  }
}

void LuFactors::Backward(double* y, double* w) const {
  for (std::int32_t k = 0; k < m; ++k) {
    double v = y[pivotPos[k]];
    if (v != 0.0) {
      v /= pivotValue[k];
      for (std::int32_t q = urStart[k]; q < urStart[k + 1]; ++q)
        y[urIndex[q]] -= urValue[q] * v;
    }
    w[pivotRow[k]] = v;
  }
  for (std::int32_t e = static_cast<std::int32_t>(lRow.size()) - 1; e >= 0;
       --e) {
    double s = w[lRow[e]];
    for (std::int32_t q = lStart[e]; q < lStart[e + 1]; ++q)
      s -= lValue[q] * w[lIndex[q]];
    w[lRow[e]] = s;
  }
}

}  // namespace revised
