#include "branch/integrality.h"

#include <cmath>

// Back to the owning engine, by design: it knows which variables are
// integer.
#include "engine/ZLinearEngine.h"
#include "matrix/tolerance.h"

bool isIntegral(double x) {
  return nearlyEqual(x, std::floor(x)) || nearlyEqual(x, std::ceil(x));
}

bool roundIfIntegral(double& x) {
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
  return false;
}

bool isIntegerFeasible(const ZLinearEngine& engine, const ColVector& values) {
  const unsigned n = values.rowCount();
  for (unsigned j = 0; j < n; ++j) {
    if (engine.IsIntegerVariable(j) && !isIntegral(values[j])) return false;
  }
  return true;
}
