#include "branch/integrality.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "branch/BranchNode.h"
// Back to the owning engine, by design: it knows which variables are
// integer, and carries the safeguards' switch.
#include "engine/ZLinearEngine.h"
#include "matrix/tolerance.h"
#include "model/model_edits.h"
#include "simplex/safeguards/numerics.h"

namespace {

// The safeguarded rule: within the relative tolerance of the integer r.
bool closeTo(double x, double r) {
  return std::fabs(x - r) <=
         numerics::kIntegralityTolerance * std::max(1.0, std::fabs(x));
}

}  // namespace

bool isIntegral(double x, bool safeguards) {
  if (nearlyEqual(x, std::floor(x)) || nearlyEqual(x, std::ceil(x))) {
    return true;
  }
  return safeguards && (closeTo(x, std::floor(x)) || closeTo(x, std::ceil(x)));
}

bool roundIfIntegral(double& x, bool safeguards) {
  const double down = std::floor(x);
  if (nearlyEqual(x, down)) {
    x = down;
    return true;
  }
  const double up = std::ceil(x);
  if (nearlyEqual(x, up)) {
    x = up;
    return true;
  }
  if (safeguards) {
    const double nearest = x - down <= up - x ? down : up;
    if (closeTo(x, nearest)) {
      x = nearest;
      return true;
    }
  }
  return false;
}

bool isIntegerFeasible(const ZLinearEngine& engine, const ColVector& values) {
  return isIntegerFeasible(engine, nullptr, values);
}

namespace {

struct NodeRange {
  double lower, upper;
};

NodeRange rangeOf(const BranchNode& node, unsigned j) {
  const double inf = std::numeric_limits<double>::infinity();
  auto lowerEntry = node.lowerBounds.find(j);
  auto upperEntry = node.upperBounds.find(j);
  return {lowerEntry != node.lowerBounds.end() ? lowerEntry->second : -inf,
          upperEntry != node.upperBounds.end() ? upperEntry->second : inf};
}

// x lies past bound by no more than the subproblem's rounding.
bool nearBound(double x, double bound) {
  return std::fabs(x - bound) <=
         numerics::kBoundReadTolerance * std::max(1.0, std::fabs(bound));
}

}  // namespace

double boundedValue(const BranchNode* node, unsigned j, double x,
                    bool safeguards) {
  if (!safeguards || node == nullptr) return x;
  const NodeRange range = rangeOf(*node, j);
  // Past a bound: on it when near it or when the bounds fix the variable;
  // otherwise half a unit inside it, so that the branch splits the node's
  // range at that bound.
  if (x > range.upper) {
    if (nearBound(x, range.upper) || !(range.lower < range.upper)) {
      return range.upper;
    }
    return range.upper - 0.5;
  }
  if (x < range.lower) {
    if (nearBound(x, range.lower) || !(range.lower < range.upper)) {
      return range.lower;
    }
    return range.lower + 0.5;
  }
  return x;
}

bool pastFixedBound(const ZLinearEngine& engine, const BranchNode& node,
                    const ColVector& values) {
  if (!engine.safeguards) return false;
  const unsigned n = values.rowCount();
  for (unsigned j = 0; j < n; ++j) {
    if (!engine.IsIntegerVariable(j)) continue;
    const NodeRange range = rangeOf(node, j);
    if (range.lower < range.upper) continue;
    const double x = values[j];
    if ((x > range.upper && !nearBound(x, range.upper)) ||
        (x < range.lower && !nearBound(x, range.lower))) {
      return true;
    }
  }
  return false;
}

bool isIntegerFeasible(const ZLinearEngine& engine, const BranchNode* node,
                       const ColVector& values) {
  const unsigned n = values.rowCount();
  for (unsigned j = 0; j < n; ++j) {
    if (engine.IsIntegerVariable(j) &&
        !isIntegral(boundedValue(node, j, values[j], engine.safeguards),
                    engine.safeguards)) {
      return false;
    }
  }
  return true;
}

namespace {

// The exponent of a finite non-zero x's lowest set bit: x = odd * 2^e.
int lowestBitExponent(double x) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);
  // fraction * 2^53 is an integer below 2^53: x = that * 2^(exponent - 53).
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int e = exponent - 53;
  while ((mantissa & 1u) == 0) {
    mantissa >>= 1;
    ++e;
  }
  return e;
}

std::uint64_t gcd(std::uint64_t a, std::uint64_t b) {
  while (b != 0) {
    const std::uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

constexpr double kScaledLimit = 4611686018427387904.0;  // 2^62
constexpr double kGcdMargin = 1e-9;

// True when row k proves that no integer point exists, false when it
// proves nothing.
bool rowExcludesIntegers(const ZLinearEngine& engine, unsigned k) {
  const unsigned n = engine.matrixA.colCount();
  const double* row =
      engine.matrixA.storage() + static_cast<std::size_t>(k) * n;
  const double b = engine.matrixB[k];
  if (!std::isfinite(b)) return false;
  int least = 0;  // the scale 2^-least makes every coefficient an integer
  bool any = false;
  for (unsigned j = 0; j < n; ++j) {
    const double a = row[j];
    if (a == 0.0) continue;
    if (!std::isfinite(a) || !engine.IsIntegerVariable(j)) return false;
    const int e = lowestBitExponent(a);
    least = any ? std::min(least, e) : e;
    any = true;
  }
  if (!any) return false;
  const int shift = least < 0 ? -least : 0;
  std::uint64_t g = 0;
  double largest = 0.0;
  for (unsigned j = 0; j < n; ++j) {
    if (row[j] == 0.0) continue;
    const double scaled = std::ldexp(std::fabs(row[j]), shift);
    if (!(scaled < kScaledLimit)) return false;
    g = gcd(g, static_cast<std::uint64_t>(scaled));
    largest = std::max(largest, scaled);
  }
  const double rhs = std::ldexp(std::fabs(b), shift);
  if (!std::isfinite(rhs)) return false;
  // Scaling by a power of two is exact (short of overflow, ruled out above
  // for the coefficients and by isfinite for the right-hand side), so the
  // scaled row has integer coefficients with gcd g, and its left-hand side
  // takes only multiples of g at integer points; fmod is exact. A distance
  // from rhs to the nearest multiple of rounding size against the row's own
  // data (0.1 x + 0.2 y = 0.3, which x = y = 1 meets to 6e-17) proves
  // nothing a spreadsheet user would accept: the row must miss every
  // multiple by more than kGcdMargin of its largest value.
  const double gd = static_cast<double>(g);
  const double r = std::fmod(rhs, gd);
  const double distance = std::min(r, gd - r);
  return distance > kGcdMargin * std::max(rhs, largest);
}

}  // namespace

int rowWithoutIntegerPoint(const ZLinearEngine& engine) {
  const unsigned m = engine.matrixA.rowCount();
  for (unsigned k = 0; k < m && k < engine.relations.size(); ++k) {
    if (bindingRelation(engine.relations[k]) != ZSolverSetting::Equal) continue;
    if (k >= engine.matrixB.rowCount()) break;
    if (rowExcludesIntegers(engine, k)) return static_cast<int>(k);
  }
  return -1;
}
