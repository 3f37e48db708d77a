// Checks of the simplex's final claims against the engine's working model,
// and what follows a failed one (simplex/safeguards/numerics.h,
// docs/numerics.md); the recovery and the guarded pass are in
// guarded_pass.cpp, the cycle watch in cycle_watch.cpp.
//
// The checks read the engine's own preprocessed model (matrixA, matrixB,
// matrixC, relations, nonNegative), never the tableau's body: the tableau
// only supplies the basis, the basic values and the multipliers, and a claim
// holds when those satisfy the model itself. Every relation is read through
// bindingRelation: a value outside 1..3 is an equality, as the tableau
// built it.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ZLinearEngine.h"
#include "matrix/tolerance.h"
#include "model/model_edits.h"
#include "simplex/SimplexTableau.h"
#include "simplex/safeguards/numerics.h"

namespace {

constexpr double kTol = numerics::kCheckTolerance;
constexpr double kSizeFactor = numerics::kCertificateSizeFactor;

// Largest |c_j| of the working objective.
double objectiveScale(const RowVector& c) {
  double top = 0.0;
  for (unsigned j = 0; j < c.colCount(); ++j)
    top = std::max(top, std::fabs(c[j]));
  return top;
}

}  // namespace

bool ZLinearEngine::CheckFails(const char* format, ...) {
  char text[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  checkFailure = text;
  return false;
}

bool ZLinearEngine::PrimalHolds() {
  RefreshSolution();
  const std::vector<double>& x = run.solution;
  const unsigned m = matrixA.rowCount();
  const unsigned n = matrixA.colCount();
  if (x.size() < n) return false;
  // Each variable against its own bound, each row against its own scale:
  // the largest of |b_k|, |a_kj x_j| and |a_kj| (a row's largest
  // coefficient is what a unit of x means for it).
  for (unsigned j = 0; j < variableCount && j < x.size(); ++j) {
    if (!std::isfinite(x[j])) return CheckFails("variable %u is %g", j, x[j]);
    if (nonNegative[j] && x[j] < -kTol) {
      return CheckFails(
          "variable %u is %.3g, below its bound 0 by more than %g", j, x[j],
          kTol);
    }
  }
  const double* a = matrixA.storage();
  for (unsigned k = 0; k < m; ++k) {
    const double* row = a + static_cast<std::size_t>(k) * n;
    double lhs = 0.0;
    double scale = std::fabs(matrixB[k]);
    for (unsigned j = 0; j < n; ++j) {
      const double term = row[j] * x[j];
      lhs += term;
      scale = std::max(scale, std::max(std::fabs(term), std::fabs(row[j])));
    }
    const double gap = lhs - matrixB[k];
    double violation = 0.0;
    switch (bindingRelation(relations[k])) {
      case ZSolverSetting::LessEqual:
        violation = gap;
        break;
      case ZSolverSetting::GreaterEqual:
        violation = -gap;
        break;
      default:
        violation = std::fabs(gap);
        break;
    }
    if (!(violation <= kTol * scale)) {
      return CheckFails(
          "row %u is violated by %.3g, more than %g of its scale %.3g", k,
          violation, kTol, scale);
    }
  }
  return true;
}

void ZLinearEngine::ModelDuals(std::vector<double>& duals) const {
  // y_k = c(initialBasis[k]) - sigma(initialBasis[k]): the starting basis
  // was a unit matrix, so its columns now hold the basis inverse. A row the
  // tableau negated to make its right-hand side non-negative has its
  // multiplier negated back.
  const SimplexTableau& t = *tableau;
  const unsigned m = matrixA.rowCount();
  duals.assign(m, 0.0);
  for (unsigned k = 0; k < m && k < t.initialBasis.size(); ++k) {
    const unsigned col = t.initialBasis[k];
    const double y = t.matrixC[col] - t.sigma[col];
    duals[k] = matrixB[k] < 0 ? -y : y;
  }
}

void ZLinearEngine::ModelDirection(unsigned column,
                                   std::vector<double>& direction) const {
  const SimplexTableau& t = *tableau;
  std::vector<double> step(t.columnCount, 0.0);
  step[column] = 1.0;
  for (unsigned i = 0; i < t.basis.size(); ++i) {
    step[t.basis[i]] -= t.matrixA.at(i, column);
  }
  direction.assign(variableCount, 0.0);
  for (unsigned v = 0; v < variableCount; ++v) {
    const unsigned col = t.variableColumns[v];
    direction[v] = nonNegative[v] ? step[col] : step[col] - step[col + 1];
  }
}

double ZLinearEngine::ModelReducedCost(unsigned v, const std::vector<double>& u,
                                       double& limit) const {
  const unsigned m = matrixA.rowCount();
  const unsigned n = matrixA.colCount();
  const double* a = matrixA.storage();
  double g = 0.0;
  double scale = std::fabs(matrixC[v]);
  for (unsigned k = 0; k < m; ++k) {
    const double term = u[k] * a[static_cast<std::size_t>(k) * n + v];
    g += term;
    scale += std::fabs(term);
  }
  limit = numerics::kReducedCostTolerance * (1.0 + scale);
  return matrixC[v] - g;  // reduced cost of x_v (maximising)
}

int ZLinearEngine::SlackPricing(unsigned k, double& limit) const {
  // Slack and surplus columns follow the variable columns in row order.
  if (bindingRelation(relations[k]) == ZSolverSetting::Equal) return -1;
  const SimplexTableau& t = *tableau;
  unsigned slack = variableCount;
  for (unsigned v = 0; v < variableCount; ++v) {
    if (!nonNegative[v]) ++slack;
  }
  for (unsigned i = 0; i < k; ++i) {
    if (bindingRelation(relations[i]) != ZSolverSetting::Equal) ++slack;
  }
  // The multiplier was read off the tableau as a sum of basic costs times
  // the basis inverse's column k: its rounding is relative to those terms.
  double scale = 0.0;
  if (k < t.initialBasis.size()) {
    const unsigned col = t.initialBasis[k];
    for (unsigned i = 0; i < t.basis.size(); ++i) {
      scale += std::fabs(t.basicCosts[i] * t.matrixA.at(i, col));
    }
  }
  limit = numerics::kReducedCostTolerance * (1.0 + scale);
  return static_cast<int>(slack);
}

double ZLinearEngine::SlackReducedCost(unsigned k,
                                       const std::vector<double>& u) const {
  // The slack of a <= row enters a . x + s = b, the surplus of a >= row
  // a . x - s = b: its reduced cost is -y_k or y_k.
  return bindingRelation(relations[k]) == ZSolverSetting::LessEqual ? -u[k]
                                                                    : u[k];
}

int ZLinearEngine::ModelPricedColumn() const {
  const SimplexTableau& t = *tableau;
  const unsigned n = matrixA.colCount();
  std::vector<double> u;
  ModelDuals(u);
  const std::vector<char> isBasic = t.basicMask(t.columnCount);
  int pick = -1;
  double worst = 1.0;
  auto consider = [&](unsigned col, double excess, double limit) {
    if (isBasic[col] || !t.columnEligible(col) || !(excess > worst * limit)) {
      return;
    }
    worst = excess / limit;
    pick = static_cast<int>(col);
  };
  for (unsigned v = 0; v < n && v < variableCount; ++v) {
    double limit = 0.0;
    const double d = ModelReducedCost(v, u, limit);
    const unsigned col = t.variableColumns[v];
    consider(col, d, limit);
    if (!nonNegative[v]) consider(col + 1, -d, limit);
  }
  for (unsigned k = 0; k < matrixA.rowCount(); ++k) {
    double limit = 0.0;
    const int slack = SlackPricing(k, limit);
    if (slack >= 0 && static_cast<unsigned>(slack) < t.columnCount) {
      consider(static_cast<unsigned>(slack), SlackReducedCost(k, u), limit);
    }
  }
  return pick;
}

bool ZLinearEngine::DualHolds() {
  const SimplexTableau& t = *tableau;
  const unsigned m = matrixA.rowCount();
  const unsigned n = matrixA.colCount();
  std::vector<double> u;
  ModelDuals(u);
  for (unsigned v = 0; v < n && v < variableCount; ++v) {
    double limit = 0.0;
    const double d = ModelReducedCost(v, u, limit);
    const unsigned col = t.variableColumns[v];
    const bool up = t.columnEligible(col) && !(d <= limit);
    if (up ||
        (!nonNegative[v] && t.columnEligible(col + 1) && !(-d <= limit))) {
      return CheckFails("variable %u has reduced cost %.3g, beyond %.3g", v, d,
                        limit);
    }
  }
  for (unsigned k = 0; k < m; ++k) {
    double limit = 0.0;
    const int slack = SlackPricing(k, limit);
    if (slack >= 0 && t.columnEligible(static_cast<unsigned>(slack)) &&
        !(SlackReducedCost(k, u) <= limit)) {
      return CheckFails("row %u has a multiplier of the wrong sign, %.3g", k,
                        u[k]);
    }
  }
  // No gap between the primal and the dual objective.
  double primal = 0.0;
  double scale = 1.0;
  for (unsigned v = 0; v < variableCount; ++v) {
    const double term = matrixC[v] * run.solution[v];
    primal += term;
    scale += std::fabs(term);
  }
  double dual = 0.0;
  for (unsigned k = 0; k < m; ++k) {
    const double term = u[k] * matrixB[k];
    dual += term;
    scale += std::fabs(term);
  }
  if (std::fabs(primal - dual) <= kTol * scale) return true;
  return CheckFails(
      "the objective %.10g and its dual bound %.10g differ by %.3g, more "
      "than %g of their size %.3g",
      primal, dual, std::fabs(primal - dual), kTol, scale);
}

bool ZLinearEngine::RayHolds(unsigned column) const {
  std::vector<double> d;
  ModelDirection(column, d);
  double dmax = 0.0;
  for (double v : d) {
    if (!std::isfinite(v)) return false;
    dmax = std::max(dmax, std::fabs(v));
  }
  // A direction of noise size is no ray (the other half of a split free
  // variable whose first half is basic moves the variable by nothing).
  if (!(dmax > 1e-9)) return false;
  for (double& v : d) v /= dmax;
  for (unsigned v = 0; v < variableCount; ++v) {
    if (nonNegative[v] && d[v] < -kTol) return false;
  }
  const unsigned m = matrixA.rowCount();
  const unsigned n = matrixA.colCount();
  const double* a = matrixA.storage();
  for (unsigned k = 0; k < m; ++k) {
    const double* row = a + static_cast<std::size_t>(k) * n;
    double ad = 0.0;
    double scale = 0.0;
    double rowMax = 0.0;
    for (unsigned j = 0; j < n; ++j) {
      const double term = row[j] * d[j];
      ad += term;
      scale += std::fabs(term);
      rowMax = std::max(rowMax, std::fabs(row[j]));
    }
    // The direction is scaled to largest component 1; components of
    // rounding size (from entries that should be 0, about 1e-14) are
    // measured against the row's largest coefficient. A larger growth is
    // real and ends the ray: with u - 5e6 y <= 0, y <= 1 and
    // u + 1e-6 v >= 2000080, v moving down lifts y by 2e-13 per unit, which
    // a limit of 1e-7 times the row's largest coefficient took for noise (a
    // false Unbounded).
    const double limit = kTol * scale + numerics::kRayNoise * rowMax;
    switch (bindingRelation(relations[k])) {
      case ZSolverSetting::LessEqual:
        if (!(ad <= limit)) return false;
        break;
      case ZSolverSetting::GreaterEqual:
        if (!(ad >= -limit)) return false;
        break;
      default:
        if (!(std::fabs(ad) <= limit)) return false;
        break;
    }
  }
  double gain = 0.0;
  double scale = 0.0;
  for (unsigned v = 0; v < variableCount; ++v) {
    const double term = matrixC[v] * d[v];
    gain += term;
    scale += std::fabs(term);
  }
  return gain > kTol * scale && gain > 1e-12 * objectiveScale(matrixC);
}

bool ZLinearEngine::UnboundedHolds() {
  const SimplexTableau& t = *tableau;
  if (claimColumn >= 0) {
    if (RayHolds(static_cast<unsigned>(claimColumn))) return true;
    return CheckFails("column %d carries no ray of the model", claimColumn);
  }
  // The plain pricing's criterion: an eligible column with a reduced cost
  // above kEpsilon whose largest entry is below kEpsilon.
  const unsigned m = static_cast<unsigned>(t.rowCount);
  for (unsigned j = 0; j < t.sigma.colCount(); ++j) {
    if (!t.columnEligible(j) || !isPositive(t.sigma[j])) continue;
    double top = t.matrixA.at(0, j);
    for (unsigned i = 1; i < m; ++i) top = std::max(top, t.matrixA.at(i, j));
    if (!(top < kEpsilon)) continue;
    if (RayHolds(j)) return true;
  }
  return CheckFails("no column taken for a ray carries one");
}

bool ZLinearEngine::FarkasHolds() {
  // At the end of the first phase, y from the phase's own reduced costs
  // satisfies y . A(j) >= 0 for every column but the artificial ones and
  // y . b < 0: no x >= 0 meets the rows.
  std::vector<double> u;
  if (!FarkasMultipliers(u)) return false;
  double slack = 0.0;        // what the combination's wrong-signed parts allow
  double columnLeast = 0.0;  // the smallest non-zero column maximum
  if (!FarkasColumnsHold(u, slack, columnLeast)) return false;
  return FarkasBoundHolds(u, slack, columnLeast);
}

bool ZLinearEngine::FarkasMultipliers(std::vector<double>& u) {
  ModelDuals(u);
  double umax = 0.0;
  for (double v : u) {
    if (!std::isfinite(v)) return CheckFails("a multiplier is %g", v);
    umax = std::max(umax, std::fabs(v));
  }
  if (!(umax > 0.0)) return CheckFails("every multiplier is 0");
  for (double& v : u) v /= umax;
  return true;
}

bool ZLinearEngine::FarkasColumnsHold(const std::vector<double>& u,
                                      double& slack, double& columnLeast) {
  const unsigned m = matrixA.rowCount();
  const unsigned n = matrixA.colCount();
  const double* a = matrixA.storage();
  for (unsigned v = 0; v < n && v < variableCount; ++v) {
    double g = 0.0;
    double scale = 0.0;
    double columnMax = 0.0;
    for (unsigned k = 0; k < m; ++k) {
      const double entry = a[static_cast<std::size_t>(k) * n + v];
      const double term = u[k] * entry;
      g += term;
      scale += std::fabs(term);
      columnMax = std::max(columnMax, std::fabs(entry));
    }
    // The multipliers are scaled to largest 1; multipliers of rounding size
    // are measured against the column's largest coefficient.
    const double limit = kTol * (scale + columnMax);
    if (nonNegative[v] ? !(g >= -limit) : !(std::fabs(g) <= limit)) {
      return CheckFails(
          "the certificate's combination of column %u is %.3g, beyond %.3g", v,
          g, limit);
    }
    slack += nonNegative[v] ? std::max(0.0, -g) : std::fabs(g);
    if (columnMax > 0.0 && (columnLeast == 0.0 || columnMax < columnLeast)) {
      columnLeast = columnMax;
    }
  }
  return true;
}

bool ZLinearEngine::FarkasBoundHolds(const std::vector<double>& u, double slack,
                                     double columnLeast) {
  // The bound y . b must fall short of 0 by more than a point feasible to
  // the checks' tolerance could reach (kTol of its terms' magnitudes), and
  // by more than the combination's wrong-signed parts allow: on a feasible
  // model, a "certificate" whose y . A has rounding-size negative entries
  // gives a y . b of that size times the solution's. A solution's size is
  // measured as the largest right-hand side over the smallest column
  // maximum (what one row allows one column), with a factor kSizeFactor to
  // spare.
  const unsigned m = matrixA.rowCount();
  double ub = 0.0;
  double scale = 0.0;
  double bmax = 0.0;
  for (unsigned k = 0; k < m; ++k) bmax = std::max(bmax, std::fabs(matrixB[k]));
  for (unsigned k = 0; k < m; ++k) {
    const ZSolverSetting::RelationType relation = bindingRelation(relations[k]);
    if ((relation == ZSolverSetting::LessEqual && !(u[k] >= -kTol)) ||
        (relation == ZSolverSetting::GreaterEqual && !(u[k] <= kTol))) {
      return CheckFails(
          "the certificate's multiplier of row %u has the wrong "
          "sign, %.3g",
          k, u[k]);
    }
    // A multiplier of the wrong sign within the tolerance meets the row's
    // slack or surplus column like a wrong-signed part of the combination.
    if (relation == ZSolverSetting::LessEqual) slack += std::max(0.0, -u[k]);
    if (relation == ZSolverSetting::GreaterEqual) {
      slack += std::max(0.0, u[k]);
    }
    const double term = u[k] * matrixB[k];
    ub += term;
    scale += std::fabs(term);
  }
  const double size = columnLeast > 0.0 ? std::max(1.0, bmax / columnLeast)
                                        : std::max(1.0, bmax);
  const double margin = kTol * scale + kSizeFactor * slack * size;
  if (ub < -margin && ub < 0.0) return true;
  return CheckFails(
      "the certificate's bound %.3g is not below 0 by %.3g (%g of %.3g, "
      "and its combination's wrong-signed parts %.3g times %g times a "
      "solution's size %.3g)",
      ub, margin, kTol, scale, slack, kSizeFactor, size);
}

ZSolverResult ZLinearEngine::SettleClaim(ZSolverResult claim) {
  if (!safeguards) return claim;
  bool holds = false;
  const char* what = "optimum";
  switch (claim) {
    case Optimal:
    case OptimalAlternative:
      // The end of the first phase is no claim: the second one follows.
      if (run.state == PhaseOne) return claim;
      holds = PrimalHolds() && DualHolds();
      break;
    case Infeasible:
      what = "infeasibility";
      checkFailure = "it arose in the second phase";
      holds = run.state == PhaseOne && FarkasHolds();
      break;
    case Unbounded:
      what = "unboundedness";
      checkFailure = "it arose in the first phase";
      holds = run.state == PhaseTwo && PrimalHolds() && UnboundedHolds();
      break;
    default:
      return claim;
  }
  claimColumn = -1;
  if (holds) return claim;
  ++failedChecks;
  if (failedChecks == 1) {
    Recover();
    return InProgress;
  }
  // A second failure after the rebuild: the passes since the start have
  // left more error than a rebuild of their basis removes; the solve starts
  // again from the starting basis under the guarded rules, once.
  if (failedChecks == 2 && restarts < 3) {
    Restart();
    ResetProgress();
    lowestIndexRule = false;
    return InProgress;
  }
  failureReason =
      std::string("the claim of ") + what +
      " failed its check again after recovery and a restart: " + checkFailure;
  return Failed;
}
