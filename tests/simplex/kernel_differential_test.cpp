// The tableau's pass kernels against plain reference loops, pass by pass.
//
// Pricing, the ratio test and the pivot are written for speed (vectorised
// sweeps, work skipped where a factor is exactly zero, the reduced costs of
// a pass accumulated during the previous pivot). Every value they produce
// must still be the one of the literal formulas:
//
//   z_j = cB[i] * A[i][j] + z_j from 0.0 over the rows in order,
//   sigma_j = c_j - z_j, the largest entry of column j row by row,
//   pivot row r times 1.0 / p, every other row 1.0 * t + f * s.
//
// The reference below keeps a mirror of the tableau in plain arrays, set
// once from the tableau after it is built and from then on advanced only by
// its own loops. At every pass the entering column, the leaving row, the
// result, sigma, theta and then the whole tableau must agree bit for bit; a
// zero may differ only in its sign, and NaNs compare equal to each other.
// Seeded random models cover both phases, free variables, negative
// right-hand sides and equality rows; an engine solving the same model must
// end with the same result, pass count, solution and objective. MIPs are
// followed through the search: every subproblem engine is built as the
// reference builds it and every one of its passes is mirrored.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "branch/BranchNode.h"
#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
#include "simplex/SimplexTableau.h"
#include "simplex/kernels.h"
#include "support/engine_harness.h"
#include "support/solve.h"

namespace {

using testing_support::EngineHarness;
using testing_support::lp;
using testing_support::Rel;
using testing_support::TestModel;

constexpr double kEps = 1e-12;

// ------------------------------------------------------------- reference

// The tableau in plain arrays (a is m x n, row by row).
struct Mirror {
  unsigned m = 0, n = 0, columnCount = 0;
  std::vector<double> a, b, c, cb, sigma, theta, saved;
  std::vector<unsigned> basis;
  std::vector<std::uint32_t> kinds;
  std::set<unsigned> rejected;
  std::map<unsigned, unsigned> artificialToSlack;
  bool degenerate = false, phaseTwo = false;

  double& at(unsigned i, unsigned j) {
    return a[static_cast<std::size_t>(i) * n + j];
  }
};

std::vector<double> valuesOf(const ZMatrix& x) {
  return std::vector<double>(x.storage(), x.storage() + x.elementCount());
}

Mirror snapshot(const SimplexTableau& t) {
  Mirror r;
  r.m = t.matrixA.rowCount();
  r.n = t.matrixA.colCount();
  r.columnCount = t.columnCount;
  r.a = valuesOf(t.matrixA);
  r.b = valuesOf(t.matrixB);
  r.c = valuesOf(t.matrixC);
  r.cb = valuesOf(t.basicCosts);
  r.saved = valuesOf(t.savedObjective);
  r.basis = t.basis;
  r.kinds = t.columnKinds;
  r.rejected = t.rejectedColumns;
  r.artificialToSlack = t.artificialToSlack;
  r.degenerate = t.degenerate;
  r.phaseTwo = t.phaseTwo;
  return r;
}

bool eligible(const Mirror& t, unsigned j) {
  if (t.phaseTwo && t.kinds[j] == Artificial) return false;
  return t.rejected.count(j) == 0;
}

// computeSigma; -1 stands for the out_of_range of a pass without an
// eligible column.
int refSigma(Mirror& t, int& entering) {
  t.sigma.assign(t.n, 0.0);
  for (unsigned j = 0; j < t.n; ++j) {
    double z = 0.0;
    for (unsigned i = 0; i < t.m; ++i) z = t.cb[i] * t.at(i, j) + z;
    t.sigma[j] = t.c[j] - z;
  }
  double best = -DBL_MAX;
  int chosen = -1;
  for (unsigned j = 0; j < t.n; ++j) {
    if (eligible(t, j) && t.sigma[j] > best) {
      best = t.sigma[j];
      chosen = static_cast<int>(j);
    }
  }
  if (chosen < 0) return -1;
  if (t.sigma[static_cast<unsigned>(chosen)] < kEps) return 1;
  int result = 0;
  entering = -1;
  for (unsigned j = 0; j < t.n; ++j) {
    if (!eligible(t, j) || !(t.sigma[j] > kEps)) continue;
    double top = t.at(0, j);
    for (unsigned i = 1; i < t.m; ++i) {
      if (t.at(i, j) > top) top = t.at(i, j);
    }
    if (t.degenerate && entering == -1 && top > kEps) {
      chosen = static_cast<int>(j);
      entering = static_cast<int>(j);
    }
    if (top < -kEps || std::fabs(top - 0.0) < kEps) result = 2;
  }
  entering = chosen;
  return result;
}

void refTheta(Mirror& t, unsigned c, int& leaving) {
  t.theta.assign(t.m, 0.0);
  int basisPosition = -1;
  for (unsigned i = 0; i < t.m; ++i) {
    if (t.basis[i] == c) {
      basisPosition = static_cast<int>(i);
      break;
    }
  }
  for (unsigned i = 0; i < t.m; ++i) {
    const double a = t.at(i, c);
    t.theta[i] =
        !(std::fabs(a - 0.0) < kEps) && !(a < 0) ? t.b[i] / a : DBL_MAX;
  }
  double best = DBL_MAX;
  unsigned r = 0;
  for (unsigned i = 0; i < t.m; ++i) {
    if (t.theta[i] < best) {
      best = t.theta[i];
      r = i;
    }
  }
  if (t.phaseTwo) {
    for (unsigned i = 0; i < t.m; ++i) {
      if (t.kinds[t.basis[i]] != Artificial) continue;
      const double entry = t.at(i, c);
      if (!(std::fabs(entry - 0.0) < kEps) && t.b[r] * entry != 0.0) {
        r = i;
        break;
      }
    }
  }
  leaving = basisPosition >= 0 ? basisPosition : static_cast<int>(r);
  unsigned count = 0;
  for (double v : t.theta) {
    count += std::fabs(v - t.theta[static_cast<unsigned>(leaving)]) < kEps;
  }
  if (count != 1) t.degenerate = true;
}

void refPivot(Mirror& t, unsigned r, unsigned c) {
  const double p = t.at(r, c);
  if (p == 0.0) {
    t.rejected.insert(c);
    return;
  }
  t.rejected.clear();
  t.basis[r] = c;
  t.cb[r] = t.c[c];
  const double k = 1.0 / p;
  t.b[r] = t.b[r] * k;
  for (unsigned j = 0; j < t.n; ++j) t.at(r, j) = t.at(r, j) * k;
  for (unsigned i = 0; i < t.m; ++i) {
    if (i == r) continue;
    const double f = -t.at(i, c);
    for (unsigned j = 0; j < t.n; ++j) {
      t.at(i, j) = 1.0 * t.at(i, j) + f * t.at(r, j);
    }
    t.b[i] = 1.0 * t.b[i] + f * t.b[r];
  }
}

void refSecondPhase(Mirror& t) {
  t.phaseTwo = true;
  for (unsigned i = 0; i < t.m; ++i) {
    auto partner = t.artificialToSlack.find(t.basis[i]);
    if (t.kinds[t.basis[i]] == Artificial &&
        partner != t.artificialToSlack.end()) {
      refPivot(t, i, partner->second);
    }
  }
  for (std::size_t j = 0; j < t.kinds.size(); ++j) {
    t.c[j] = t.kinds[j] != Artificial ? t.saved[j] : 0.0;
  }
  for (unsigned i = 0; i < t.m; ++i) t.cb[i] = t.c[t.basis[i]];
}

bool artificialBasic(const Mirror& t, bool nonZeroOnly) {
  for (unsigned i = 0; i < t.m; ++i) {
    if (t.kinds[t.basis[i]] == Artificial &&
        (!nonZeroOnly || !(std::fabs(t.b[i]) < kEps))) {
      return true;
    }
  }
  return false;
}

bool alternativeOptimum(const Mirror& t) {
  for (unsigned j = 0; j < t.columnCount && j < t.n; ++j) {
    bool basic = false;
    for (unsigned column : t.basis) basic = basic || column == j;
    if (!basic && t.sigma[j] == 0.0) return true;
  }
  return false;
}

// RefreshSolution: the variables' values in the host's terms.
std::vector<double> solutionOf(const Mirror& t,
                               const std::vector<bool>& nonNegative) {
  std::vector<double> columns(t.columnCount, 0.0);
  for (unsigned i = 0; i < t.m; ++i) {
    if (t.basis[i] < t.columnCount) columns[t.basis[i]] = t.b[i];
  }
  auto value = [&](std::size_t k) {
    return k < columns.size() ? columns[k] : 0.0;
  };
  std::vector<double> x;
  std::size_t k = 0;
  for (bool plain : nonNegative) {
    x.push_back(plain ? value(k) : value(k) - value(k + 1));
    k += plain ? 1 : 2;
  }
  return x;
}

// ------------------------------------------------------------ comparison

bool sameBits(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  if (x == 0.0 && y == 0.0) return true;
  std::uint64_t bx, by;
  std::memcpy(&bx, &x, sizeof bx);
  std::memcpy(&by, &y, sizeof by);
  return bx == by;
}

::testing::AssertionResult sameValues(const char* what,
                                      const std::vector<double>& expected,
                                      const std::vector<double>& actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << what << ": " << actual.size() << " values, expected "
           << expected.size();
  }
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (!sameBits(expected[k], actual[k])) {
      return ::testing::AssertionFailure()
             << what << "[" << k << "] is " << actual[k] << ", expected "
             << expected[k] << " (difference " << actual[k] - expected[k]
             << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameTableau(const Mirror& expected,
                                       const SimplexTableau& t) {
  const Mirror actual = snapshot(t);
  for (auto [what, e, a] :
       {std::make_tuple("matrixA", &expected.a, &actual.a),
        std::make_tuple("matrixB", &expected.b, &actual.b),
        std::make_tuple("matrixC", &expected.c, &actual.c),
        std::make_tuple("basicCosts", &expected.cb, &actual.cb)}) {
    ::testing::AssertionResult same = sameValues(what, *e, *a);
    if (!same) return same;
  }
  if (expected.basis != actual.basis)
    return ::testing::AssertionFailure() << "basis differs";
  if (expected.rejected != actual.rejected) {
    return ::testing::AssertionFailure() << "rejectedColumns differ";
  }
  if (expected.degenerate != actual.degenerate ||
      expected.phaseTwo != actual.phaseTwo) {
    return ::testing::AssertionFailure() << "degenerate or phaseTwo differs";
  }
  return ::testing::AssertionSuccess();
}

// --------------------------------------------------------------- driving

// How the optimised tableau is exercised between a pivot and the next
// pricing: as the engine does it (nothing touches the tableau), or with a
// write access to matrixA, which must make pricing start from scratch.
enum class Between { Nothing, TouchMatrix };

// What a mirrored solve ends with.
struct Track {
  int result = -1;
  int passes = 0;
  std::vector<double> solution;
};

// One pass of the step driver (SimplexPass) on the mirror and, when t is
// given, on the tableau too, each kernel's output compared as it comes.
// Returns the pass result (0 to go on), or -1 after a failed comparison; a
// pass without an eligible column (pricing throws) counts as a failure too,
// since the models here never reach one.
int pass(Mirror& ref, bool firstPhase, SimplexTableau* t, Between between) {
  if (firstPhase && !artificialBasic(ref, false)) {
    if (t != nullptr) {
      EXPECT_FALSE(t->hasArtificialInBasis());
    }
    return Optimal;
  }
  if (t != nullptr && between == Between::TouchMatrix) t->matrixA.storage();
  int expectedColumn = -7, column = -7;
  const int expected = refSigma(ref, expectedColumn);
  if (expected < 0) {
    if (t != nullptr) {
      EXPECT_THROW(t->computeSigma(column), std::out_of_range);
    }
    return -1;
  }
  if (t != nullptr) {
    const int r = t->computeSigma(column);
    EXPECT_EQ(r, expected);
    EXPECT_EQ(column, expectedColumn);
    EXPECT_TRUE(sameValues("sigma", ref.sigma, valuesOf(t->sigma)));
    if (r != expected || column != expectedColumn) return -1;
  }
  if (expected == 1) {
    if (artificialBasic(ref, true)) return Infeasible;
    return alternativeOptimum(ref) ? OptimalAlternative : Optimal;
  }
  if (expected == 2) return Unbounded;
  int expectedRow = -7, row = -7;
  refTheta(ref, static_cast<unsigned>(expectedColumn), expectedRow);
  refPivot(ref, static_cast<unsigned>(expectedRow),
           static_cast<unsigned>(expectedColumn));
  if (t != nullptr) {
    t->computeTheta(column, row);
    EXPECT_EQ(row, expectedRow);
    EXPECT_TRUE(sameValues("theta", ref.theta, valuesOf(t->theta)));
    if (row != expectedRow) return -1;
    t->pivot(static_cast<unsigned>(row), static_cast<unsigned>(column));
    const ::testing::AssertionResult same = sameTableau(ref, *t);
    EXPECT_TRUE(same);
    if (!same) return -1;
  }
  return InProgress;
}

// What one call of the engine's Iterate does with stepEachPass set: a pass,
// the solution record, and the switch to the second phase. Returns what the
// engine returns (0 to go on, or the final result), -1 after a failure.
int step(Mirror& ref, bool& firstPhase, SimplexTableau* t, Between between,
         const std::vector<bool>& nonNegative, Track& out) {
  ++out.passes;
  const int r = pass(ref, firstPhase, t, between);
  if (r < 0) return -1;
  out.solution = solutionOf(ref, nonNegative);
  if (t != nullptr) {
    std::vector<double> values;
    t->getColumnValues(values);
    std::vector<double> expectedValues(ref.columnCount, 0.0);
    for (unsigned i = 0; i < ref.m; ++i) {
      if (ref.basis[i] < ref.columnCount)
        expectedValues[ref.basis[i]] = ref.b[i];
    }
    if (!sameValues("column values", expectedValues, values)) {
      ADD_FAILURE() << "getColumnValues after pass " << out.passes;
      return -1;
    }
  }
  if (r == InProgress) return InProgress;
  if (firstPhase) {
    refSecondPhase(ref);
    if (t != nullptr) {
      t->setPhase(false);
      const ::testing::AssertionResult same = sameTableau(ref, *t);
      EXPECT_TRUE(same) << "after setPhase(false)";
      if (!same) return -1;
    }
    if ((r == Optimal || r == OptimalAlternative) &&
        !artificialBasic(ref, true)) {
      firstPhase = false;
      return InProgress;
    }
  }
  out.result = r;
  return r;
}

// Loads and preprocesses the engine's model, builds its tableau and starts
// the first phase where needed, as NextStep does. False when preprocessing
// refuses the start.
bool start(ZLinearEngine& engine, Mirror& ref, bool& firstPhase) {
  engine.LoadModel();
  if (!engine.Preprocess()) return false;
  SimplexTableau& t = *engine.tableau;
  t.initialize();
  firstPhase = t.hasArtificialInBasis();
  if (firstPhase) t.setPhase(true);
  ref = snapshot(t);
  return true;
}

// The whole solve of the engine's model on its tableau and the mirror in
// lock step. False after a failed comparison.
bool mirroredSolve(ZLinearEngine& engine, Between between, Track& out) {
  Mirror ref;
  bool firstPhase = false;
  if (!start(engine, ref, firstPhase)) {
    ADD_FAILURE() << "the model was refused";
    return false;
  }
  for (int k = 0; k < 5000; ++k) {
    const int r =
        step(ref, firstPhase, engine.tableau, between, engine.nonNegative, out);
    if (r < 0) return false;
    if (r != InProgress) return true;
  }
  ADD_FAILURE() << "no result after 5000 passes";
  return false;
}

// ------------------------------------------------------------- the models

struct Rng {
  explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 7) {}
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
  int range(int lo, int hi) {
    return lo +
           static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  bool chance(int percent) { return range(1, 100) <= percent; }
  std::uint64_t state;
};

// A coefficient: often exactly zero (so that factors of zero occur), small
// integers (ties and degenerate passes), sometimes a fraction with a long
// binary expansion (rounding in every pivot).
double coefficient(Rng& rng, int zeroPercent) {
  if (rng.chance(zeroPercent)) return 0.0;
  if (rng.chance(70)) return rng.range(-4, 6);
  return rng.range(-900, 1100) / 137.0;
}

// Shapes from 1 x 1 to 14 x 20 (and wider with the rows below), so that
// the column sweeps meet every remainder of their vector width; all three
// relations, negative right-hand sides, both senses, some variables free
// (a lower bound frees a variable) or all of them (assumeNonNegative off).
// Most models get a budget row over all variables and rows that box their
// free variables, so that optima are more common than unbounded rays.
TestModel randomLp(std::uint64_t seed) {
  Rng rng(seed);
  TestModel t;
  t.rows = static_cast<unsigned>(rng.range(1, 14));
  t.cols = static_cast<unsigned>(rng.range(1, 20));
  const int zeros = rng.range(0, 60);
  t.sense = rng.chance(55) ? 1 : 2;
  t.assumeNonNegative = !rng.chance(10);
  auto addRow = [&](std::vector<double> row, Rel rel, double b) {
    t.a.insert(t.a.end(), row.begin(), row.end());
    t.relations.push_back(rel);
    t.b.push_back(b);
  };
  for (unsigned i = 0; i < t.rows; ++i) {
    std::vector<double> row;
    for (unsigned j = 0; j < t.cols; ++j)
      row.push_back(coefficient(rng, zeros));
    const int kind = rng.range(1, 10);
    const bool negative = rng.chance(20);
    addRow(row,
           kind <= 5   ? ZSolverSetting::LessEqual
           : kind <= 8 ? ZSolverSetting::GreaterEqual
                       : ZSolverSetting::Equal,
           negative ? -rng.range(0, 12) : rng.range(0, kind <= 5 ? 30 : 8));
  }
  for (unsigned j = 0; j < t.cols; ++j) {
    t.c.push_back(coefficient(rng, zeros / 2));
    if (rng.chance(12)) t.lower[j] = -rng.range(1, 5);
  }
  if (rng.chance(75)) {
    std::vector<double> budget;
    for (unsigned j = 0; j < t.cols; ++j) budget.push_back(rng.range(1, 3));
    addRow(budget, ZSolverSetting::LessEqual, rng.range(10, 40));
    for (unsigned j = 0; j < t.cols; ++j) {
      if (t.assumeNonNegative && t.lower.count(j) == 0) continue;
      std::vector<double> unit(t.cols, 0.0);
      unit[j] =
          -1.0;  // -x_j <= 6, with a negative right-hand side now and then
      addRow(unit, ZSolverSetting::LessEqual, rng.chance(30) ? -1 : 6);
    }
  }
  t.rows = static_cast<unsigned>(t.b.size());
  return t;
}

// Every variable integer and boxed by a row of its own (binaries by
// preprocessing), so that the search ends; rows of all relations.
TestModel randomMip(std::uint64_t seed) {
  Rng rng(seed);
  TestModel t;
  const unsigned n = static_cast<unsigned>(rng.range(2, 6));
  const unsigned rows = static_cast<unsigned>(rng.range(1, 4));
  t.cols = n;
  t.sense = rng.chance(70) ? 1 : 2;
  for (unsigned i = 0; i < rows; ++i) {
    for (unsigned j = 0; j < n; ++j)
      t.a.push_back(rng.range(0, 9) + rng.range(0, 3) / 4.0);
    const bool ge = rng.chance(25);
    t.relations.push_back(ge ? ZSolverSetting::GreaterEqual
                             : ZSolverSetting::LessEqual);
    t.b.push_back(ge ? rng.range(0, 6) : rng.range(5, 40) + 0.5);
  }
  for (unsigned j = 0; j < n; ++j) {
    t.c.push_back(t.sense == 1 ? rng.range(1, 12) : rng.range(-12, -1) + 0.25);
    if (rng.chance(50)) {
      t.binaries.push_back(j);
    } else {
      t.integers.push_back(j);
      std::vector<double> unit(n, 0.0);
      unit[j] = 1.0;
      t.a.insert(t.a.end(), unit.begin(), unit.end());
      t.relations.push_back(ZSolverSetting::LessEqual);
      t.b.push_back(rng.range(1, 5) + 0.5);
    }
  }
  t.rows = static_cast<unsigned>(t.b.size());
  return t;
}

// Sparse rows (two to four entries each, at most 60 columns), so that most
// pivot rows are sparse and the pivots sweep only their columns.
TestModel randomSparseLp(std::uint64_t seed) {
  Rng rng(seed);
  TestModel t;
  t.rows = static_cast<unsigned>(rng.range(8, 36));
  t.cols = static_cast<unsigned>(rng.range(10, 60));
  t.sense = rng.chance(50) ? 1 : 2;
  for (unsigned i = 0; i < t.rows; ++i) {
    std::vector<double> row(t.cols, 0.0);
    for (int e = rng.range(2, 4); e > 0; --e) {
      row[static_cast<unsigned>(rng.range(0, static_cast<int>(t.cols) - 1))] =
          rng.chance(80) ? rng.range(1, 6) : rng.range(-400, 900) / 137.0;
    }
    t.a.insert(t.a.end(), row.begin(), row.end());
    const int kind = rng.range(1, 10);
    t.relations.push_back(kind <= 6   ? ZSolverSetting::LessEqual
                          : kind <= 9 ? ZSolverSetting::GreaterEqual
                                      : ZSolverSetting::Equal);
    t.b.push_back(kind <= 6 ? rng.range(2, 30) : rng.range(0, 4));
  }
  for (unsigned j = 0; j < t.cols; ++j) {
    t.c.push_back(t.sense == 1 ? rng.range(-2, 8) : rng.range(1, 9));
  }
  // A budget row keeps the maximisations bounded.
  for (unsigned j = 0; j < t.cols; ++j) t.a.push_back(1.0);
  t.relations.push_back(ZSolverSetting::LessEqual);
  t.b.push_back(rng.range(20, 80));
  t.rows = static_cast<unsigned>(t.b.size());
  return t;
}

// A transportation model: supplies (<=) and demands (=) over every route,
// two entries per column.
TestModel transportation(std::uint64_t seed) {
  Rng rng(seed);
  const unsigned sources = static_cast<unsigned>(rng.range(2, 6));
  const unsigned sinks = static_cast<unsigned>(rng.range(2, 8));
  TestModel t;
  t.cols = sources * sinks;
  t.sense = 2;
  std::vector<int> demand(sinks);
  int total = 0;
  for (int& d : demand) total += d = rng.range(1, 20);
  for (unsigned s = 0; s < sources; ++s) {
    std::vector<double> row(t.cols, 0.0);
    for (unsigned d = 0; d < sinks; ++d) row[s * sinks + d] = 1.0;
    t.a.insert(t.a.end(), row.begin(), row.end());
    t.relations.push_back(ZSolverSetting::LessEqual);
    t.b.push_back(total / static_cast<int>(sources) + rng.range(1, 10));
  }
  for (unsigned d = 0; d < sinks; ++d) {
    std::vector<double> row(t.cols, 0.0);
    for (unsigned s = 0; s < sources; ++s) row[s * sinks + d] = 1.0;
    t.a.insert(t.a.end(), row.begin(), row.end());
    t.relations.push_back(ZSolverSetting::Equal);
    t.b.push_back(demand[d]);
  }
  for (unsigned j = 0; j < t.cols; ++j) t.c.push_back(rng.range(1, 30));
  t.rows = static_cast<unsigned>(t.b.size());
  return t;
}

// Binaries only, under one or two knapsack rows: every subproblem carries
// two bound rows per variable and the branching rows on top.
TestModel randomBinaryMip(std::uint64_t seed) {
  Rng rng(seed);
  TestModel t;
  const unsigned n = static_cast<unsigned>(rng.range(6, 12));
  t.cols = n;
  t.sense = 1;
  for (int rows = rng.range(1, 2); rows > 0; --rows) {
    double total = 0.0;
    for (unsigned j = 0; j < n; ++j) {
      const double w = rng.range(10, 60);
      t.a.push_back(w);
      total += w;
    }
    t.relations.push_back(ZSolverSetting::LessEqual);
    t.b.push_back(std::floor(total / 2) + 0.5);
  }
  for (unsigned j = 0; j < n; ++j) {
    t.c.push_back(t.a[j] + rng.range(-5, 15));
    t.binaries.push_back(j);
  }
  t.rows = static_cast<unsigned>(t.b.size());
  return t;
}

// ----------------------------------------------------------------- tests

// Every test runs on the baseline vectors and, where the processor has
// them, on the wide ones; and with the pivot's choice between the dense
// sweep and the sweep of the pivot row's columns left to its threshold,
// with the full dense sweep only, with the dense sweep that skips the
// strips where the pivot row is 0, and with the column sweep wherever it
// applies.
constexpr unsigned kThreshold = ~0u;
constexpr unsigned kDenseSkipping = ~0u - 1;

class KernelDifferential
    : public ::testing::TestWithParam<std::tuple<bool, unsigned>> {
 protected:
  void SetUp() override {
    const auto [wide, percent] = GetParam();
    if (wide && !tableau_kernels::wideVectorsSupported()) {
      GTEST_SKIP() << "no AVX2 here";
    }
  }

  // The test's vectors and sweeps on an engine; its subproblems and its
  // tableau take them from it.
  void configure(ZLinearEngine& engine) const {
    const auto [wide, percent] = GetParam();
    engine.wideVectors = wide;
    if (percent == kDenseSkipping) {
      engine.sparsePercent = 0;
    } else if (percent != kThreshold) {
      engine.sparsePercent = percent;
      engine.skipZeroStrips = percent != 0;
    }
  }

  // Adds what the pivots of the engine's tableau did to the test's counts.
  void count(const ZLinearEngine& engine) {
    if (engine.tableau == nullptr) return;
    columnSweeps += engine.tableau->columnSweeps;
    skippedStrips += engine.tableau->skippedStrips;
  }

  // The column sweep ran (or, with the dense sweep only, did not) in the
  // tableaux counted.
  void expectColumnSweeps() const {
    const unsigned percent = std::get<1>(GetParam());
    if (percent == 0 || percent == kDenseSkipping) {
      EXPECT_EQ(columnSweeps, 0u);
    } else if (percent == 100) {
      EXPECT_GT(columnSweeps, 0u);
    }
    if (percent == 0) {
      EXPECT_EQ(skippedStrips, 0u);
    } else if (percent == kDenseSkipping) {
      EXPECT_GT(skippedStrips, 0u);
    }
  }

  // The search of model, every subproblem and every pass compared; adds the
  // subproblems and the passes seen (defined below).
  void searchCompared(const TestModel& model, int& subproblems, int& passes);

  unsigned long long columnSweeps = 0;
  unsigned long long skippedStrips = 0;
};

std::string kernelsName(
    const ::testing::TestParamInfo<std::tuple<bool, unsigned>>& info) {
  const unsigned percent = std::get<1>(info.param);
  return std::string(std::get<0>(info.param) ? "Wide" : "Baseline") +
         (percent == kThreshold       ? "Threshold"
          : percent == 0              ? "DenseOnly"
          : percent == kDenseSkipping ? "DenseSkippingZeroStrips"
                                      : "ColumnsWherePossible");
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, KernelDifferential,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(kThreshold, 0u, kDenseSkipping, 100u)),
    kernelsName);

constexpr int kLpSeeds = 300;

TEST_P(KernelDifferential, RandomLpsPassByPass) {
  int bothPhases = 0, free = 0, negative = 0, equality = 0;
  for (int seed = 0; seed < kLpSeeds; ++seed) {
    const TestModel model = randomLp(static_cast<std::uint64_t>(seed));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " +
                 std::to_string(model.rows) + " x " +
                 std::to_string(model.cols));
    for (Between between : {Between::Nothing, Between::TouchMatrix}) {
      EngineHarness rig(model);
      configure(*rig.engine);
      Track track;
      ASSERT_TRUE(mirroredSolve(*rig.engine, between, track));
      count(*rig.engine);
      if (between == Between::TouchMatrix) continue;
      bothPhases += rig.engine->tableau->phaseTwo;
      free += !model.lower.empty() || !model.assumeNonNegative;
      for (double v : model.b) negative += v < 0;
      for (Rel r : model.relations) equality += r == ZSolverSetting::Equal;

      // The engine's own solve of the same model ends where the mirror did.
      EngineHarness solver(model);
      configure(*solver.engine);
      EXPECT_EQ(static_cast<int>(solver.run()), track.result);
      count(*solver.engine);
      EXPECT_EQ(solver.engine->GetIteration(), track.passes);
      EXPECT_TRUE(sameValues("solution", track.solution, solver.solution()));
      const ZLinearEngine& e = *solver.engine;
      double objective = 0.0;
      for (unsigned k = 0;
           k < e.matrixC.colCount() && k < track.solution.size(); ++k) {
        objective = e.matrixC.at(0, k) * track.solution[k] + objective;
      }
      if (model.sense == 2) objective = -objective;
      EXPECT_TRUE(sameBits(objective + model.constant,
                           solver.engine->GetOptimalValue()));
    }
  }
  // The generator reaches what it is meant to.
  EXPECT_GT(bothPhases, kLpSeeds / 4);
  EXPECT_GT(free, kLpSeeds / 10);
  EXPECT_GT(negative, kLpSeeds / 10);
  EXPECT_GT(equality, kLpSeeds / 10);
  expectColumnSweeps();
}

// Sparse models, where most pivot rows are sparse: the tableau pass by pass
// and the engine's own solve.
TEST_P(KernelDifferential, SparseLpsPassByPass) {
  const std::vector<std::pair<const char*, TestModel (*)(std::uint64_t)>>
      generators = {{"sparse", randomSparseLp},
                    {"transportation", transportation}};
  for (const auto& [name, generate] : generators) {
    int solved = 0;
    for (int seed = 0; seed < 40; ++seed) {
      const TestModel model = generate(static_cast<std::uint64_t>(seed));
      SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
      EngineHarness rig(model);
      configure(*rig.engine);
      Track track;
      ASSERT_TRUE(mirroredSolve(*rig.engine, Between::Nothing, track));
      count(*rig.engine);
      EngineHarness solver(model);
      configure(*solver.engine);
      EXPECT_EQ(static_cast<int>(solver.run()), track.result);
      count(*solver.engine);
      EXPECT_EQ(solver.engine->GetIteration(), track.passes);
      EXPECT_TRUE(sameValues("solution", track.solution, solver.solution()));
      solved += track.result == Optimal || track.result == OptimalAlternative;
    }
    EXPECT_GT(solved, 20) << name;
  }
  expectColumnSweeps();
}

// 0 * inf is NaN: a row whose factor is zero must still be updated when the
// pivot row holds an infinity, and a basic cost of zero still turns an
// infinite entry into a NaN reduced cost.
TEST_P(KernelDifferential, InfiniteEntriesAreNeverSkipped) {
  const double inf = std::numeric_limits<double>::infinity();
  const Rel LE = ZSolverSetting::LessEqual, GE = ZSolverSetting::GreaterEqual;
  const std::vector<std::pair<const char*, TestModel>> cases = {
      // x0 enters in row 0, whose inf meets row 1's zero factor.
      {"pivot_row_infinite",
       lp(2, 2, {1, inf, 0, 1}, {1, 1}, {1, 0}, {LE, LE})},
      // The same across a row wider than a vector, with -inf.
      {"pivot_row_infinite_wide",
       lp(3, 9, {2, 0, 0, 0, 0, 0, 0, 0, -inf, 0, 1, 1, 1, 1,
                 1, 1, 1, 1, 0, 1, 0, 1, 0,    1, 0, 1, 0},
          {4, 5, 6}, {3, 1, 1, 1, 1, 1, 1, 1, 1}, {LE, LE, LE})},
      // A zero-cost basic row with an infinite entry in the first phase.
      {"zero_cost_row_infinite",
       lp(2, 3, {1, 1, 0, 0, inf, 1}, {2, 1}, {1, 1, 1}, {GE, LE})},
      {"nan_entry",
       lp(2, 2, {1, std::nan(""), 0, 1}, {1, 1}, {1, 1}, {LE, LE})},
      // A slack-basic row (basic cost 0) with an infinity in a column the
      // pivot row changes: its NaN term belongs in that column's sum.
      {"zero_cost_row_infinite_changed_column",
       lp(2, 4, {2, 1, 0, 0, 0, inf, 0, 1}, {2, 1}, {1, 0, 0, 0}, {LE, LE})},
  };
  for (const auto& [name, model] : cases) {
    SCOPED_TRACE(name);
    EngineHarness rig(model);
    configure(*rig.engine);
    Track track;
    EXPECT_TRUE(mirroredSolve(*rig.engine, Between::Nothing, track));
  }
  // An infinite factor (-inf in the entering column, off the pivot row)
  // meets the pivot row's zeros: inf * 0 is NaN in every column. Only the
  // plain rules pivot on such a column (the safeguards call its finite
  // entries tiny).
  EngineHarness rig(
      lp(2, 3, {2, 1, 0, -inf, 0, 1}, {2, 1}, {1, 0, 1}, {LE, LE}));
  configure(*rig.engine);
  rig.engine->safeguards = false;
  Track track;
  // The pivot is compared; the pass after it finds every reduced cost NaN
  // and no column to price, on both sides, which ends the solve.
  mirroredSolve(*rig.engine, Between::Nothing, track);
  EXPECT_EQ(track.passes, 2) << "infinite factor";
}

// Whatever is written into the tableau between a pivot and the next pricing,
// and however, that pricing sees it.
TEST_P(KernelDifferential, WritesAfterAPivotReachThePricing) {
  const std::vector<std::pair<const char*, void (*)(SimplexTableau&)>> writes =
      {
          {"matrixA.at", [](SimplexTableau& t) { t.matrixA.at(1, 2) = 7.5; }},
          {"matrixA assigned",
           [](SimplexTableau& t) {
             ZMatrix copy = t.matrixA;
             copy.at(0, 0) = -3.0;
             t.matrixA = copy;
           }},
          {"matrixA row operation",
           [](SimplexTableau& t) { t.matrixA.constMulRow(2, 2.0); }},
          {"matrixA setMatrix",
           [](SimplexTableau& t) {
             std::vector<double> v = valuesOf(t.matrixA);
             v[3] += 1.0;
             t.matrixA.setMatrix(t.matrixA.rowCount(), t.matrixA.colCount(),
                                 v.data());
           }},
          {"matrixA storage",
           [](SimplexTableau& t) { t.matrixA.storage()[4] = 0.5; }},
          {"basicCosts[]", [](SimplexTableau& t) { t.basicCosts[0] = 4.0; }},
          {"basicCosts assigned",
           [](SimplexTableau& t) {
             ColVector cb = t.basicCosts;
             cb[1] = -2.0;
             t.basicCosts = cb;
           }},
          {"matrixC[]", [](SimplexTableau& t) { t.matrixC[1] = 9.0; }},
      };
  const TestModel model =
      lp(3, 3, {1, 2, 1, 3, 1, 2, 1, 1, 4}, {10, 12, 9}, {3, 2, 4},
         {ZSolverSetting::LessEqual, ZSolverSetting::LessEqual,
          ZSolverSetting::LessEqual});
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    EngineHarness rig(model);
    configure(*rig.engine);
    Mirror ref;
    bool firstPhase = false;
    ASSERT_TRUE(start(*rig.engine, ref, firstPhase));
    SimplexTableau& t = *rig.engine->tableau;
    int column = 0, row = 0;
    ASSERT_EQ(t.computeSigma(column), 0);
    t.computeTheta(column, row);
    t.pivot(static_cast<unsigned>(row), static_cast<unsigned>(column));
    write(t);
    ref = snapshot(t);
    int expectedColumn = -7;
    const int expected = refSigma(ref, expectedColumn);
    column = -7;
    EXPECT_EQ(t.computeSigma(column), expected);
    EXPECT_EQ(column, expectedColumn);
    EXPECT_TRUE(sameValues("sigma", ref.sigma, valuesOf(t.sigma)));
  }
}

// The kernels check their ranges once, before their loops; a bad index
// must still raise the error of the first checked access that would have
// failed, after the rows before it have been written.
TEST_P(KernelDifferential, BadShapesRaiseTheCheckedAccessErrors) {
  struct Case {
    const char* name;
    void (*spoil)(SimplexTableau&);
    int entering;  // -1: computeSigma, else computeTheta on this column
    const char* message;
  };
  const std::vector<Case> cases = {
      // matrixB longer than matrixA: row 3 of the entering column is the
      // first at() that fails.
      {"theta_rhs_longer",
       [](SimplexTableau& t) { t.matrixB.resize(4, 1, 1.0); }, 0,
       zmatrix_messages::kAt},
      {"theta_column_past_the_end", [](SimplexTableau&) {}, 6,
       zmatrix_messages::kAt},
      // rowCount below the rows of matrixB: theta is too short.
      {"theta_short", [](SimplexTableau& t) { t.rowCount = 2; }, 0,
       zmatrix_messages::kColIndex},
      {"sigma_kinds_short", [](SimplexTableau& t) { t.columnKinds.resize(2); },
       -1, zmatrix_messages::kRowIndex},
      {"sigma_costs_not_a_column",
       [](SimplexTableau& t) { t.basicCosts.resize(3, 2, 0.0); }, -1,
       zmatrix_messages::kRowSetMatrix},
      {"sigma_costs_short",
       [](SimplexTableau& t) { t.basicCosts.resize(2, 1, 0.0); }, -1,
       zmatrix_messages::kMultiply},
      {"sigma_objective_short",
       [](SimplexTableau& t) { t.matrixC.resize(1, 5, 0.0); }, -1,
       zmatrix_messages::kSubtract},
  };
  const TestModel model =
      lp(3, 3, {1, 2, 1, 3, 1, 2, 1, 1, 4}, {10, 12, 9}, {3, 2, 4},
         {ZSolverSetting::LessEqual, ZSolverSetting::LessEqual,
          ZSolverSetting::LessEqual});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness rig(model);
    configure(*rig.engine);
    Mirror ref;
    bool firstPhase = false;
    ASSERT_TRUE(start(*rig.engine, ref, firstPhase));
    SimplexTableau& t = *rig.engine->tableau;
    int column = 0;
    ASSERT_EQ(t.computeSigma(column), 0);  // a valid pass first: sums cached
    c.spoil(t);
    std::string what;
    try {
      int out = 0;
      if (c.entering < 0) {
        t.computeSigma(out);
      } else {
        t.computeTheta(c.entering, out);
      }
    } catch (const std::exception& e) {
      what = e.what();
    }
    EXPECT_EQ(what, c.message);
    if (std::string(c.name) == "theta_rhs_longer") {
      // Rows 0 to 2 were written before row 3 failed: 10/1, 12/3, 9/1.
      EXPECT_TRUE(sameValues("theta", {10.0, 4.0, 9.0}, valuesOf(t.theta)));
    }
  }
}

// The subproblem the search builds for node, written out plainly: the
// owner's model plus one row per bound, lower bounds first.
void expectSubproblemModel(const ZLinearEngine& owner, const BranchNode& node,
                           const ZLinearEngine& sub) {
  std::vector<double> a = valuesOf(owner.matrixA), b = valuesOf(owner.matrixB);
  std::vector<ZSolverSetting::RelationType> relations = owner.relations;
  std::map<unsigned, double> lower = owner.lowerBounds,
                             upper = owner.upperBounds;
  const unsigned n = owner.matrixA.colCount();
  auto addRow = [&](unsigned j, double v, ZSolverSetting::RelationType rel) {
    std::vector<double> row(n, 0.0);
    row[j] = 1.0;
    a.insert(a.end(), row.begin(), row.end());
    b.push_back(v);
    relations.push_back(rel);
  };
  for (const auto& [j, v] : node.lowerBounds) {
    addRow(j, v, ZSolverSetting::GreaterEqual);
    if (lower.count(j) == 0 || lower[j] < v) lower[j] = v;
  }
  for (const auto& [j, v] : node.upperBounds) {
    addRow(j, v, ZSolverSetting::LessEqual);
    if (upper.count(j) == 0 || upper[j] > v) upper[j] = v;
  }
  EXPECT_TRUE(sameValues("subproblem matrixA", a, valuesOf(sub.matrixA)));
  EXPECT_EQ(sub.matrixA.colCount(), n);
  EXPECT_TRUE(sameValues("subproblem matrixB", b, valuesOf(sub.matrixB)));
  EXPECT_EQ(sub.matrixB.colCount(), 1u);
  EXPECT_TRUE(sameValues("subproblem matrixC", valuesOf(owner.matrixC),
                         valuesOf(sub.matrixC)));
  EXPECT_EQ(sub.relations, relations);
  EXPECT_EQ(sub.lowerBounds, lower);
  EXPECT_EQ(sub.upperBounds, upper);
  EXPECT_EQ(sub.nonNegative, owner.nonNegative);
  EXPECT_EQ(sub.integerFlags, owner.integerFlags);
  EXPECT_EQ(sub.variableCount, owner.variableCount);
  EXPECT_EQ(sub.sense, owner.sense);
  EXPECT_TRUE(sub.isSubproblem);
}

// A subproblem engine followed by a mirror.
struct Followed {
  Mirror ref;
  bool firstPhase = false;
  bool refused = false;  // its start ended at the bound check
  std::vector<bool> nonNegative;
  Track track;
};

// The mirror of a subproblem engine that has not started yet, built from a
// plain copy of its model.
Followed follow(ZLinearEngine& owner, const ZLinearEngine& sub) {
  ZLinearEngine twin(owner.settings, owner.baseModel);
  twin.matrixA = sub.matrixA;
  twin.matrixB = sub.matrixB;
  twin.matrixC = sub.matrixC;
  twin.relations = sub.relations;
  twin.nonNegative = sub.nonNegative;
  twin.integerFlags = sub.integerFlags;
  twin.upperBounds = sub.upperBounds;
  twin.lowerBounds = sub.lowerBounds;
  twin.variableCount = sub.variableCount;
  twin.sense = sub.sense;
  twin.isSubproblem = true;
  twin.wideVectors = sub.wideVectors;
  twin.sparsePercent = sub.sparsePercent;
  twin.skipZeroStrips = sub.skipZeroStrips;
  Followed f;
  f.refused = !start(twin, f.ref, f.firstPhase);
  f.nonNegative = twin.nonNegative;
  return f;
}

// A MIP's search with stepEachPass set, so that each step of the owning
// engine makes one pass of one subproblem engine. Every subproblem model is
// checked against its node, and every pass of every subproblem against its
// mirror: the solution the tree records after the pass, and the whole
// tableau while the engine still exists.
constexpr int kMipSeeds = 40;

void KernelDifferential::searchCompared(const TestModel& model,
                                        int& subproblems, int& passes) {
  {
    EngineHarness rig(model);
    configure(*rig.engine);
    rig.settings.stepEachPass = 1;
    rig.settings.maxSubproblems = 0;
    ZLinearEngine& owner = *rig.engine;
    std::map<const ZLinearEngine*, Followed> followed;
    // Each subproblem tableau's counts, as last read (they only grow while
    // the tableau lives; a recycled engine keeps its tableau).
    std::map<const SimplexTableau*,
             std::pair<unsigned long long, unsigned long long>>
        tableauCounts;
    ZSolverResult r = InProgress;
    for (int k = 0; k < 100000; ++k) {
      BranchTree* tree =
          owner.run.state == BranchAndBound ? owner.branchTree : nullptr;
      // The engine this step makes a pass of: an existing one, or the down
      // engine that the step itself builds.
      ZLinearEngine* stepped = nullptr;
      bool buildsDown = false;
      if (tree != nullptr) {
        if (tree->state == BranchSolveDown) stepped = tree->downEngine;
        if (tree->state == BranchSolveUp) stepped = tree->upEngine;
        buildsDown = tree->state == BranchExpand || tree->state == BranchIdle;
      }
      if (stepped != nullptr && followed.count(stepped) == 0) {
        // The up engine's first step.
        expectSubproblemModel(owner, *tree->upChild, *stepped);
        followed[stepped] = follow(owner, *stepped);
        ++subproblems;
      }
      r = owner.NextStep();
      if (buildsDown && tree->downEngine != nullptr) {
        stepped = tree->downEngine;
        expectSubproblemModel(owner, *tree->downChild, *stepped);
        followed[stepped] = follow(owner, *stepped);
        ++subproblems;
      }
      if (stepped != nullptr) {
        Followed& f = followed[stepped];
        const bool alive =
            tree->downEngine == stepped || tree->upEngine == stepped;
        if (alive && stepped->tableau != nullptr) {
          tableauCounts[stepped->tableau] = {stepped->tableau->columnSweeps,
                                             stepped->tableau->skippedStrips};
        }
        if (f.refused) {
          if (alive) {
            EXPECT_EQ(stepped->GetLastResult(), BoundsConflict);
          }
        } else {
          ++passes;
          const int expected = step(f.ref, f.firstPhase, nullptr,
                                    Between::Nothing, f.nonNegative, f.track);
          ASSERT_GE(expected, 0);
          EXPECT_TRUE(sameValues("subproblem solution", f.track.solution,
                                 valuesOf(tree->currentSolution)));
          if (alive) {
            EXPECT_EQ(static_cast<int>(stepped->GetLastResult()), expected);
            EXPECT_EQ(stepped->GetIteration(), f.track.passes);
            EXPECT_TRUE(sameTableau(f.ref, *stepped->tableau));
            EXPECT_TRUE(sameValues("sigma", f.ref.sigma,
                                   valuesOf(stepped->tableau->sigma)));
          }
        }
      }
      // Engines the step deleted (a pair is deleted once it is evaluated).
      for (auto it = followed.begin(); it != followed.end();) {
        const bool alive = tree != nullptr && (tree->downEngine == it->first ||
                                               tree->upEngine == it->first);
        it = alive ? std::next(it) : followed.erase(it);
      }
      if (::testing::Test::HasFailure()) return;
      if (r != InProgress && r != IterationLimit && r != TimeLimit &&
          r != SubproblemLimit) {
        break;
      }
    }
    EXPECT_TRUE(r == Optimal || r == OptimalAlternative || r == Infeasible)
        << "result " << r;
    count(owner);
    for (const auto& [tableau, counts] : tableauCounts) {
      columnSweeps += counts.first;
      skippedStrips += counts.second;
    }
  }
}

TEST_P(KernelDifferential, RandomMipsThroughTheSearch) {
  int subproblems = 0, passes = 0;
  for (int seed = 0; seed < kMipSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    searchCompared(randomMip(static_cast<std::uint64_t>(seed)), subproblems,
                   passes);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(subproblems, 4 * kMipSeeds);
  EXPECT_GT(passes, subproblems);
  expectColumnSweeps();
}

// Subproblems made mostly of bound rows (two per binary, then the
// branching rows).
TEST_P(KernelDifferential, BinaryMipsThroughTheSearch) {
  int subproblems = 0, passes = 0;
  for (int seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    searchCompared(randomBinaryMip(static_cast<std::uint64_t>(seed)),
                   subproblems, passes);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(subproblems, 100);
  EXPECT_GT(passes, 10 * subproblems);
  expectColumnSweeps();
}

}  // namespace
