// Numerical safeguards on the tableau: the tiny-pivot test, the rebuild of
// the tableau from the standard form, and the guarded pricing and ratio
// test (simplex/safeguards/numerics.h, docs/numerics.md).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "simplex/SimplexTableau.h"
#include "simplex/safeguards/numerics.h"

namespace {

double columnAbsMax(const ZMatrix& a, unsigned column) {
  const unsigned m = a.rowCount();
  const unsigned n = a.colCount();
  const double* p = a.storage();
  double top = 0.0;
  for (unsigned i = 0; i < m; ++i) {
    const double v = std::fabs(p[static_cast<std::size_t>(i) * n + column]);
    if (v > top) top = v;
  }
  return top;
}

unsigned long long mix(unsigned long long x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// reduceOnBasis's rows while it runs: work holds m rows of w = n + 1
// values, rowOfPosition[k] the row of work chosen for basis position k;
// used marks the rows taken, placed the positions done, scale[k] the
// largest |entry| of the standard form's column basis[k].
struct BasisReduction {
  BasisReduction(std::vector<double>& rows, std::vector<unsigned>& positions,
                 const std::vector<unsigned>& basic, unsigned rowCount,
                 unsigned columnCount)
      : work(rows),
        rowOfPosition(positions),
        basis(basic),
        m(rowCount),
        n(columnCount),
        w(columnCount + 1),
        used(rowCount, 0),
        placed(rowCount, 0),
        scale(rowCount, 0.0) {}

  std::vector<double>& work;
  std::vector<unsigned>& rowOfPosition;
  const std::vector<unsigned>& basis;
  const unsigned m;
  const unsigned n;
  const unsigned w;
  std::vector<char> used;
  std::vector<char> placed;
  std::vector<double> scale;

  // A basic column with a single entry in a free row of the standard form
  // (standard, n columns) needs no elimination: its row is only scaled.
  void placeSingleEntryColumns(const double* standard);
  // Every other basic column: its pivot row chosen by the largest
  // magnitude among the rows not yet used, then eliminated from the
  // others. False when the basis is numerically singular.
  bool eliminateOtherColumns();
};

void BasisReduction::placeSingleEntryColumns(const double* standard) {
  for (unsigned k = 0; k < m; ++k) {
    const unsigned col = basis[k];
    unsigned entries = 0;
    unsigned at = 0;
    for (unsigned i = 0; i < m; ++i) {
      const double v = standard[static_cast<std::size_t>(i) * n + col];
      if (v == 0.0) continue;
      ++entries;
      at = i;
      scale[k] = std::max(scale[k], std::fabs(v));
    }
    if (entries != 1 || used[at]) continue;
    used[at] = 1;
    placed[k] = 1;
    rowOfPosition[k] = at;
    double* prow = work.data() + static_cast<std::size_t>(at) * w;
    const double inv = 1.0 / prow[col];
    for (unsigned j = 0; j < w; ++j) {
      if (prow[j] != 0.0) prow[j] *= inv;
    }
    prow[col] = 1.0;
  }
}

bool BasisReduction::eliminateOtherColumns() {
  std::vector<unsigned> nonZeros;
  nonZeros.reserve(w);
  for (unsigned k = 0; k < m; ++k) {
    if (placed[k]) continue;
    const unsigned col = basis[k];
    double best = 0.0;
    unsigned pick = m;
    for (unsigned i = 0; i < m; ++i) {
      if (used[i]) continue;
      const double v = std::fabs(work[static_cast<std::size_t>(i) * w + col]);
      if (v > best) {
        best = v;
        pick = i;
      }
    }
    if (pick == m || !(best > 1e-11 * scale[k])) return false;
    used[pick] = 1;
    rowOfPosition[k] = pick;
    double* prow = work.data() + static_cast<std::size_t>(pick) * w;
    const double inv = 1.0 / prow[col];
    nonZeros.clear();
    for (unsigned j = 0; j < w; ++j) {
      if (prow[j] != 0.0) {
        prow[j] *= inv;
        nonZeros.push_back(j);
      }
    }
    prow[col] = 1.0;
    for (unsigned i = 0; i < m; ++i) {
      if (i == pick) continue;
      double* row = work.data() + static_cast<std::size_t>(i) * w;
      const double f = row[col];
      if (f == 0.0) continue;
      for (unsigned j : nonZeros) row[j] -= f * prow[j];
      row[col] = 0.0;
    }
  }
  return true;
}

}  // namespace

bool SimplexTableau::isTinyPivot(unsigned row, unsigned column) const {
  const double p = std::fabs(matrixA.at(row, column));
  if (p == 0.0) return false;
  return p < numerics::kTinyPivot * columnAbsMax(matrixA, column);
}

double SimplexTableau::phaseObjective() const {
  double z = 0.0;
  const unsigned m = static_cast<unsigned>(rowCount);
  for (unsigned i = 0; i < m; ++i) z += basicCosts[i] * matrixB[i];
  return z;
}

unsigned long long SimplexTableau::basisHash() const {
  unsigned long long h = 0;
  for (unsigned column : basis) h += mix(column);
  return h;
}

void SimplexTableau::buildStandardForm() {
  // initialize is deterministic in the owner's model, which does not change
  // during a solve: a scratch tableau gives the standard form exactly.
  SimplexTableau scratch(owner);
  scratch.initialize();
  standardA = std::move(scratch.matrixA);
  standardB = std::move(scratch.matrixB);
}

void SimplexTableau::enterGuardedMode() {
  if (standardA.rowCount() != static_cast<unsigned>(rowCount) ||
      standardA.colCount() != columnCount) {
    buildStandardForm();
  }
  double bmax = 0.0;
  for (unsigned i = 0; i < standardB.rowCount(); ++i) {
    bmax = std::max(bmax, std::fabs(standardB[i]));
  }
  const double cmax = ownerObjectiveMax;
  primalTolerance = numerics::kPrimalTolerance * (1.0 + bmax);
  dualTolerance = numerics::kDualTolerance * (1.0 + cmax);
  // A slack, surplus or artificial column has a single entry, in its row;
  // its value is measured in that row's units.
  const unsigned m = standardA.rowCount();
  const unsigned n = standardA.colCount();
  const double* a = standardA.storage();
  ownScale.assign(n, 1.0);
  for (unsigned i = 0; i < m; ++i) {
    const double* row = a + static_cast<std::size_t>(i) * n;
    double size = std::fabs(standardB[i]);
    for (unsigned j = 0; j < n; ++j) size = std::max(size, std::fabs(row[j]));
    for (unsigned j = 0; j < n; ++j) {
      const bool logical =
          columnKinds[j] == Slack || columnKinds[j] == Artificial;
      if (logical && row[j] != 0.0) {
        ownScale[j] = size;
      }
    }
  }
  guarded = true;
  needsRefactor = true;
}

void SimplexTableau::initializeAsStandardForm() {
  initialize();
  standardA = matrixA;
  standardB = matrixB;
}

void SimplexTableau::enterGuardedModeFresh() {
  enterGuardedMode();
  needsRefactor = false;
}

void SimplexTableau::refreshGuardedSigma() {
  computeReducedCosts();
  sigmaTracked = true;
  passesSinceSigma = 0;
}

void SimplexTableau::guardedStep(unsigned row, unsigned column) {
  guardedPivot(row, column);
  ++passesSinceRefactor;
}

bool SimplexTableau::takeTinyPivotRefusal() {
  const bool refused = tinyPivotRefused;
  tinyPivotRefused = false;
  return refused;
}

bool SimplexTableau::refactor() {
  pricedValid = false;  // the pricing sums of the last pivot no longer hold
  sigmaTracked = false;
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = columnCount;
  if (standardA.rowCount() != m || standardA.colCount() != n) {
    buildStandardForm();
  }
  std::vector<double> work;
  std::vector<unsigned> rowOfPosition;
  if (!reduceOnBasis(work, rowOfPosition)) return false;
  const unsigned w = n + 1;
  for (unsigned k = 0; k < m; ++k) {
    const double* src =
        work.data() + static_cast<std::size_t>(rowOfPosition[k]) * w;
    double* dst = matrixA.storage() + static_cast<std::size_t>(k) * n;
    std::copy(src, src + n, dst);
    matrixB[k] = src[n];
  }
  setExactBasisColumns();
  for (unsigned k = 0; k < m; ++k) basicCosts[k] = matrixC[basis[k]];
  passesSinceRefactor = 0;
  needsRefactor = false;
  return true;
}

bool SimplexTableau::reduceOnBasis(std::vector<double>& work,
                                   std::vector<unsigned>& rowOfPosition) const {
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = columnCount;
  // work = [standardA | standardB]; Gauss-Jordan on the basic columns, the
  // pivot row of each chosen by the largest magnitude among the rows not yet
  // used. A basic column with a single entry in a free row (a slack,
  // surplus or artificial column, mostly) needs no elimination: its row is
  // only scaled, and is taken first.
  const unsigned w = n + 1;
  work.assign(static_cast<std::size_t>(m) * w, 0.0);
  for (unsigned i = 0; i < m; ++i) {
    const double* src = standardA.storage() + static_cast<std::size_t>(i) * n;
    std::copy(src, src + n, work.begin() + static_cast<std::ptrdiff_t>(i) * w);
    work[static_cast<std::size_t>(i) * w + n] = standardB[i];
  }
  rowOfPosition.assign(m, 0);
  BasisReduction reduction(work, rowOfPosition, basis, m, n);
  reduction.placeSingleEntryColumns(standardA.storage());
  return reduction.eliminateOtherColumns();
}

void SimplexTableau::setExactBasisColumns() {
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = columnCount;
  // Exact unit columns for the basis, and the exact negation for the other
  // half of a split free variable whose one half is basic.
  const std::vector<char> isBasic = basicMask(n);
  double* body = matrixA.storage();
  auto setColumn = [&](unsigned col, unsigned row, double value) {
    for (unsigned i = 0; i < m; ++i) {
      body[static_cast<std::size_t>(i) * n + col] = i == row ? value : 0.0;
    }
  };
  for (unsigned k = 0; k < m; ++k) {
    const unsigned col = basis[k];
    setColumn(col, k, 1.0);
    unsigned partner = n;
    if (columnKinds[col] == NegativePart && col > 0) {
      partner = col - 1;
    } else if (col + 1 < n && columnKinds[col + 1] == NegativePart) {
      partner = col + 1;
    }
    if (partner < n && !isBasic[partner]) setColumn(partner, k, -1.0);
  }
}

bool SimplexTableau::basisFitsPhase() const {
  const unsigned m = static_cast<unsigned>(rowCount);
  for (unsigned i = 0; i < m; ++i) {
    const double v = matrixB[i];
    if (!(v >= -primalTolerance)) return false;
    if (phaseTwo && columnKinds[basis[i]] == Artificial &&
        v > primalTolerance) {
      return false;
    }
  }
  return true;
}

int SimplexTableau::guardedEntering(const std::vector<char>& excluded,
                                    bool lowestIndex, double tolerance) const {
  const unsigned n = sigma.colCount();
  const double* s = sigma.storage();
  int chosen = -1;
  double best = tolerance;
  for (unsigned j = 0; j < n; ++j) {
    if (excluded[j] || !isEligible(j) || !(s[j] > best)) continue;
    chosen = static_cast<int>(j);
    if (lowestIndex) break;
    best = s[j];
  }
  return chosen;
}

int SimplexTableau::guardedLeaving(unsigned column, bool lowestIndex) const {
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = matrixA.colCount();
  const double* entries = matrixA.storage() + column;
  const double* values = matrixB.storage();
  auto entry = [&](unsigned i) {
    return entries[static_cast<std::size_t>(i) * n];
  };
  double top = 0.0;
  for (unsigned i = 0; i < m; ++i) top = std::max(top, std::fabs(entry(i)));
  const double tolerance =
      std::max(numerics::kPivotRelative * top, numerics::kPivotAbsolute);

  if (phaseTwo) {
    // A basic artificial must stay at zero: a row of one that the column
    // touches leaves first, whatever the sign of its entry.
    int pick = -1;
    double best = 0.0;
    for (unsigned i = 0; i < m; ++i) {
      if (columnKinds[basis[i]] != Artificial) continue;
      const double a = std::fabs(entry(i));
      if (a > tolerance && a > best) {
        best = a;
        pick = static_cast<int>(i);
      }
    }
    if (pick >= 0) return pick;
  }

  // First pass: the largest step that keeps every row within the primal
  // tolerance. Second pass: among rows whose own ratio fits in that step,
  // the largest pivot (or the lowest basic column index).
  double step = DBL_MAX;
  const bool scaled = ownScale.size() >= columnCount;
  for (unsigned i = 0; i < m; ++i) {
    const double a = entry(i);
    if (!(a > tolerance)) continue;
    const double b = std::max(values[i], 0.0);
    const double slack =
        scaled ? std::min(primalTolerance,
                          numerics::kPrimalTolerance * ownScale[basis[i]])
               : primalTolerance;
    step = std::min(step, (b + slack) / a);
  }
  if (step == DBL_MAX) return -1;
  int pick = -1;
  double best = 0.0;
  for (unsigned i = 0; i < m; ++i) {
    const double a = entry(i);
    if (!(a > tolerance)) continue;
    const double b = std::max(values[i], 0.0);
    if (b / a > step) continue;
    if (pick < 0) {
      pick = static_cast<int>(i);
      best = a;
    } else if (lowestIndex ? basis[i] < basis[static_cast<unsigned>(pick)]
                           : a > best) {
      pick = static_cast<int>(i);
      best = a;
    }
  }
  return pick;
}

int SimplexTableau::cleanupLeaving() const {
  const unsigned m = static_cast<unsigned>(rowCount);
  if (!phaseTwo || ownScale.size() < columnCount) return -1;
  int pick = -1;
  double worst = 1.0;
  for (unsigned i = 0; i < m; ++i) {
    const unsigned col = basis[i];
    const double v = matrixB[i];
    const double out = columnKinds[col] == Artificial ? std::fabs(v) : -v;
    const double units = out / (numerics::kCleanupTolerance * ownScale[col]);
    if (units > worst) {
      worst = units;
      pick = static_cast<int>(i);
    }
  }
  return pick;
}

int SimplexTableau::cleanupEntering(unsigned row) const {
  const unsigned n = matrixA.colCount();
  const double* entries = matrixA.storage() + static_cast<std::size_t>(row) * n;
  // The basic value must rise when it is below 0 and fall when it is an
  // artificial above 0: the row's value is v - a x_j, so the entering
  // column's entry a has the sign of v and enters at v / a > 0.
  const double v = matrixB[row];
  double top = 0.0;
  for (unsigned j = 0; j < n; ++j) top = std::max(top, std::fabs(entries[j]));
  const double tolerance =
      std::max(numerics::kPivotRelative * top, numerics::kPivotAbsolute);
  const std::vector<char> isBasic = basicMask(n);
  int pick = -1;
  double bestRatio = 0.0;
  double bestEntry = 0.0;
  for (unsigned j = 0; j < n && j < sigma.colCount(); ++j) {
    if (isBasic[j] || !isEligible(j)) continue;
    const double a = entries[j];
    if (!(std::fabs(a) > tolerance) || (a < 0.0) != (v < 0.0)) continue;
    const double ratio = std::max(-sigma[j], 0.0) / std::fabs(a);
    if (pick < 0 || ratio < bestRatio ||
        (ratio == bestRatio && std::fabs(a) > bestEntry)) {
      pick = static_cast<int>(j);
      bestRatio = ratio;
      bestEntry = std::fabs(a);
    }
  }
  if (pick < 0) return -1;
  // The pivot must leave the basis fit for its phase (the next rebuild
  // requires it): no other basic value may fall below the primal tolerance,
  // no basic artificial leave it.
  const unsigned m = static_cast<unsigned>(rowCount);
  const double step = v / entries[static_cast<unsigned>(pick)];
  for (unsigned i = 0; i < m; ++i) {
    if (i == row) continue;
    const double after =
        matrixB[i] - matrixA.at(i, static_cast<unsigned>(pick)) * step;
    if (!(after >= -primalTolerance)) return -1;
    if (columnKinds[basis[i]] == Artificial && after > primalTolerance) {
      return -1;
    }
  }
  return pick;
}

void SimplexTableau::refineBasicValues() {
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = columnCount;
  if (standardA.rowCount() != m || standardA.colCount() != n ||
      initialBasis.size() != m) {
    return;
  }
  // The residual of the standard form's rows at the basic values, then the
  // correction B^-1 r; the starting basis's columns hold B^-1.
  const double* a = standardA.storage();
  std::vector<double> residual(m);
  for (unsigned i = 0; i < m; ++i) {
    const double* row = a + static_cast<std::size_t>(i) * n;
    double r = standardB[i];
    for (unsigned k = 0; k < m; ++k) {
      const double entry = row[basis[k]];
      if (entry != 0.0) r -= entry * matrixB[k];
    }
    residual[i] = r;
  }
  for (unsigned k = 0; k < m; ++k) {
    double dx = 0.0;
    for (unsigned i = 0; i < m; ++i) {
      if (residual[i] != 0.0)
        dx += matrixA.at(k, initialBasis[i]) * residual[i];
    }
    matrixB[k] += dx;
  }
}

void SimplexTableau::clampVariableValues() {
  const unsigned m = static_cast<unsigned>(rowCount);
  for (unsigned i = 0; i < m; ++i) {
    const std::uint32_t kind = columnKinds[basis[i]];
    const bool variable = kind == Structural || kind == NegativePart;
    // Only what rounding leaves: a value further below 0 is a violation that
    // the claim check must see, not one to move into the rows.
    if (variable && matrixB[i] < 0.0 &&
        matrixB[i] >= -numerics::kCheckTolerance) {
      matrixB[i] = 0.0;
    }
  }
}

bool SimplexTableau::hasGuardedAlternative() const {
  const unsigned n = std::min(columnCount, sigma.colCount());
  const std::vector<char> isBasic = basicMask(n);
  for (unsigned j = 0; j < n; ++j) {
    if (!isBasic[j] && std::fabs(sigma[j]) <= dualTolerance) return true;
  }
  return false;
}

void SimplexTableau::guardedPivot(unsigned row, unsigned column) {
  const unsigned m = static_cast<unsigned>(rowCount);
  const unsigned n = matrixA.colCount();
  double* a = matrixA.storage();
  double* b = matrixB.storage();
  double* pivotRow = a + static_cast<std::size_t>(row) * n;
  rejectedColumns.clear();
  basis[row] = column;
  basicCosts[row] = matrixC[column];
  const double k = 1.0 / pivotRow[column];
  guardedNonZeros.clear();
  for (unsigned j = 0; j < n; ++j) {
    if (pivotRow[j] != 0.0) {
      pivotRow[j] *= k;
      guardedNonZeros.push_back(j);
    }
  }
  pivotRow[column] = 1.0;
  b[row] *= k;
  const double pivotValue = b[row];
  for (unsigned i = 0; i < m; ++i) {
    if (i == row) continue;
    double* target = a + static_cast<std::size_t>(i) * n;
    const double f = target[column];
    if (f == 0.0) continue;
    for (unsigned j : guardedNonZeros) target[j] -= f * pivotRow[j];
    target[column] = 0.0;
    b[i] -= f * pivotValue;
  }
  if (sigmaTracked && sigma.colCount() == n) {
    double* s = sigma.storage();
    const double d = s[column];
    for (unsigned j : guardedNonZeros) s[j] -= d * pivotRow[j];
    s[column] = 0.0;
    ++passesSinceSigma;
  } else {
    sigmaTracked = false;
  }
}
