// The five tolerance predicates: the strict and non-strict edges at kEpsilon,
// the absolute (unscaled) tolerance, and NaN making every predicate false.
#include "matrix/tolerance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct UnaryCase {
  double x;
  bool zero, positive, negative, belowEpsilon;
};

TEST(Tolerance, UnaryPredicatesAtTheirEdges) {
  const UnaryCase cases[] = {
      // x          isZero isPositive isNegative isBelowEpsilon
      {0.0, true, false, false, true},
      {-0.0, true, false, false, true},
      {1e-12, true, false, false, false},  // isZero not strict, others strict
      {-1e-12, true, false, false, true},
      {1.5e-12, false, true, false, false},
      {-1.5e-12, false, false, true, true},
      {1e-13, true, false, false, true},
      {-5.0, false, false, true, true},  // every negative is below epsilon
      {5.0, false, true, false, false},
      {kInf, false, true, false, false},
      {-kInf, false, false, true, true},
      {kNaN, false, false, false, false},  // a NaN is nothing
      {-kNaN, false, false, false, false},
  };
  for (const UnaryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x);
    EXPECT_EQ(isZero(c.x), c.zero);
    EXPECT_EQ(isPositive(c.x), c.positive);
    EXPECT_EQ(isNegative(c.x), c.negative);
    EXPECT_EQ(isBelowEpsilon(c.x), c.belowEpsilon);
  }
}

TEST(Tolerance, NearlyEqualIsStrictAbsoluteAndOrdered) {
  struct Case {
    double a, b;
    bool expected;
  };
  const Case cases[] = {
      {1e-12, 0.0, false},  // exactly at the tolerance: not nearly equal
      {0.0, 1e-12, false},       {9e-13, 0.0, true},   {1.0, 1.0 + 1e-13, true},
      {1e20, 1e20 + 1e5, false},  // absolute: no scaling by magnitude
      {1e20, 1e20, true},        {kInf, kInf, false},  // inf - inf is NaN
      {-kInf, -kInf, false},     {kInf, 1e308, false}, {kNaN, kNaN, false},
      {kNaN, 0.0, false},        {0.0, kNaN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(nearlyEqual(c.a, c.b), c.expected);
  }
}

TEST(Tolerance, NearlyEqualWithAnIntegerConvertsItToDouble) {
  EXPECT_TRUE(nearlyEqual(1.0 - 1e-13, std::int32_t{1}));
  EXPECT_FALSE(nearlyEqual(1.0 - 2e-12, std::int32_t{1}));
  EXPECT_TRUE(nearlyEqual(-0.0, std::int32_t{0}));
  EXPECT_FALSE(nearlyEqual(1e-12, std::int32_t{0}));
  EXPECT_FALSE(nearlyEqual(kNaN, std::int32_t{0}));
  EXPECT_TRUE(nearlyEqual(-2147483648.0, std::int32_t{-2147483647 - 1}));
  EXPECT_TRUE(nearlyEqual(16777217.0, std::int32_t{16777217}));  // not a float
}

}  // namespace
