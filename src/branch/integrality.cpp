#include "branch/integrality.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "branch/BranchNode.h"
// Back to the owning engine, by design: it knows which variables are
// integer, and carries the safeguards' switch.
#include "engine/ZLinearEngine.h"
#include "matrix/tolerance.h"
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
