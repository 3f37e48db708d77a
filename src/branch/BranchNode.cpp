#include "branch/BranchNode.h"

#include <cmath>
#include <cstdint>

#include "branch/integrality.h"
// Back to the owning engine, by design: branching asks it which variables
// are integer.
#include "engine/ZLinearEngine.h"
#include "model/model_edits.h"

namespace {

// floor or ceil of a branching value passes through a 32-bit integer where
// it fits; outside that range the double is kept as it is (already integral).
double throughInt32(double v) {
  if (v >= -2147483648.0 && v <= 2147483647.0) {
    return static_cast<double>(static_cast<std::int32_t>(v));
  }
  return v;
}

}  // namespace

BranchNode::BranchNode(const ColVector& solution) : solution(solution) {}

BranchNode::BranchNode(const BranchNode& parent)
    : solution(parent.solution),
      upperBounds(parent.upperBounds),
      lowerBounds(parent.lowerBounds) {}

void BranchNode::TightenUpperBound(unsigned var, double bound) {
  if (!tightenUpperBound(upperBounds, var, bound)) notTightened = true;
}

void BranchNode::TightenLowerBound(unsigned var, double bound) {
  if (!tightenLowerBound(lowerBounds, var, bound)) notTightened = true;
}

int BranchNode::Branch(BranchNode& down, BranchNode& up,
                       const ZLinearEngine& engine) const {
  double best = 0.0;
  int chosen = -1;
  const unsigned n = solution.rowCount();
  for (unsigned j = 0; j < n; ++j) {
    if (!engine.IsIntegerVariable(j)) continue;
    const double x = boundedValue(this, j, solution[j], engine.safeguards);
    if (!isIntegral(x, engine.safeguards) && std::fabs(x) > best) {
      best = std::fabs(x);
      chosen = static_cast<int>(j);
    }
  }
  if (chosen < 0) return 0;
  const unsigned var = static_cast<unsigned>(chosen);
  const double x = boundedValue(this, var, solution[var], engine.safeguards);
  down.TightenUpperBound(var, throughInt32(std::floor(x)));
  up.TightenLowerBound(var, throughInt32(std::ceil(x)));
  return 2;
}
