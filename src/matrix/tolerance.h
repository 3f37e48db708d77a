// Tolerance predicates. Every floating-point decision that needs a tolerance
// goes through these, with one absolute constant: no scaling by the size of
// the numbers compared. All comparisons are ordered, so a NaN argument (or a
// NaN difference, as between two equal infinities) makes every predicate
// false.
#ifndef ZSOLVER_MATRIX_TOLERANCE_H
#define ZSOLVER_MATRIX_TOLERANCE_H

#include <cmath>
#include <cstdint>

constexpr double kEpsilon = 1e-12;

// |a - b| < kEpsilon (strict).
inline bool nearlyEqual(double a, double b) {
  return std::fabs(a - b) < kEpsilon;
}
// The same with b converted to double first (used with 0 and 1).
inline bool nearlyEqual(double a, std::int32_t b) {
  return nearlyEqual(a, static_cast<double>(b));
}
// |x| <= kEpsilon (not strict).
inline bool isZero(double x) { return std::fabs(x) <= kEpsilon; }
// x > kEpsilon.
inline bool isPositive(double x) { return x > kEpsilon; }
// x < -kEpsilon.
inline bool isNegative(double x) { return x < -kEpsilon; }
// x < kEpsilon; true for every negative number.
inline bool isBelowEpsilon(double x) { return x < kEpsilon; }

#endif  // ZSOLVER_MATRIX_TOLERANCE_H
