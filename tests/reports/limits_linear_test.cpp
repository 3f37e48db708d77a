// The limits report computed row by row (linear in the store's size) against
// the per-variable computation it replaced, kept here as the reference: the
// same doubles, bit for bit, on seeded stores with cancelling sums, signed
// zeros, tiny coefficients, non-finite values and stores that no longer
// agree with the solution.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "matrix/tolerance.h"
#include "model/BaseModel.h"
#include "reports/limits.h"
#include "support/rng.h"

namespace {

using Rel = ZSolverSetting::RelationType;

// The computation as it was: for every variable, each row it occurs in is
// copied whole and multiplied by the solution.
namespace reference {

void oldVariableLimits(const PublicSetting& settings, const BaseModel& model,
                       const std::vector<Rel>& relations, const ColVector& x,
                       unsigned k, double& lower, double& upper) {
  const unsigned n = static_cast<unsigned>(settings.variableCount);
  if (k >= n) return;
  RowVector row(n);
  lower = -DBL_MAX;
  upper = DBL_MAX;
  const unsigned m = model.rowCount;
  const unsigned nc = model.columnCount;
  for (unsigned i = 0; i < m; ++i) {
    const std::size_t base = static_cast<std::size_t>(i) * nc;
    if (base + k >= model.originMatrixA.size()) {
      throw std::out_of_range(zmatrix_messages::kRowIndex);
    }
    double a = model.originMatrixA[base + k];
    if (nearlyEqual(a, 0)) continue;
    for (unsigned j = 0; j < nc; ++j) row[j] = model.originMatrixA[base + j];
    a = row[k];
    row[k] = 0.0;
    const double s = row.dot(x);
    // A missing relation leaves the row out; a value outside 1..3 binds as
    // an equality.
    std::int32_t rel = i < relations.size() ? relations[i] : 0;
    if (i < relations.size() && rel != ZSolverSetting::LessEqual &&
        rel != ZSolverSetting::GreaterEqual) {
      rel = ZSolverSetting::Equal;
    }
    if (!(0 <= a)) {
      if (rel == ZSolverSetting::LessEqual) {
        rel = ZSolverSetting::GreaterEqual;
      } else if (rel == ZSolverSetting::GreaterEqual) {
        rel = ZSolverSetting::LessEqual;
      }
    }
    if (i >= model.originMatrixB.size()) {
      throw std::out_of_range(zmatrix_messages::kColIndex);
    }
    const double r = (model.originMatrixB[i] - s) / a;
    if (rel == ZSolverSetting::LessEqual) {
      if (r < upper) upper = r;
    } else if (rel == ZSolverSetting::GreaterEqual) {
      if (r > lower) lower = r;
    } else if (rel == ZSolverSetting::Equal) {
      lower = x[k];
      upper = x[k];
      return;
    }
  }
  if (!(upper >= lower)) {
    lower = x[k];
    upper = x[k];
  }
  if (settings.assumeNonNegative != 0 && lower < 0.0) lower = 0.0;
}

void oldComputeLimits(const PublicSetting& settings, const BaseModel& model,
                      const std::vector<Rel>& relations,
                      const ColVector& solution, LimitReportData& out) {
  const unsigned n = static_cast<unsigned>(settings.variableCount);
  if (settings.variableCount < 0 || n > solution.rowCount()) {
    throw std::out_of_range(zmatrix_messages::kRowIndex);
  }
  sizeLimitRecord(settings, out);
  RowVector xRow = solution.transposeToRow();
  ColVector c(n);
  for (unsigned j = 0; j < n && j < model.originMatrixC.size(); ++j) {
    c[j] = model.originMatrixC[j];
  }
  for (unsigned k = 0; k < n; ++k) {
    double lo = 0.0;
    double hi = 0.0;
    oldVariableLimits(settings, model, relations, solution, k, lo, hi);
    out.lowerLimit[k] = lo;
    out.upperLimit[k] = hi;
    const double kept = xRow[k];
    xRow[k] = lo;
    out.objectiveAtLower[k] = xRow.dot(c) + model.objectiveConstant;
    xRow[k] = hi;
    out.objectiveAtUpper[k] = xRow.dot(c) + model.objectiveConstant;
    xRow[k] = kept;
  }
}

}  // namespace reference

std::uint64_t bits(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

// Same bits, except that a NaN matches any NaN: which operand's sign and
// payload an addition of two NaNs keeps is the compiler's choice (it may
// swap the operands), in the old computation as in the new one.
void expectSameBits(const std::vector<double>& got,
                    const std::vector<double>& want, const char* field) {
  ASSERT_EQ(got.size(), want.size()) << field;
  for (std::size_t k = 0; k < got.size(); ++k) {
    if (std::isnan(got[k]) && std::isnan(want[k])) continue;
    EXPECT_EQ(bits(got[k]), bits(want[k]))
        << field << "[" << k << "]: " << got[k] << " vs " << want[k];
  }
}

// What one computation gave: the record, or the exception it threw.
struct Outcome {
  LimitReportData record;
  std::string error;  // type and message; empty when nothing was thrown
};

template <typename Compute>
Outcome run(Compute compute) {
  Outcome o;
  try {
    compute(o.record);
  } catch (const std::exception& e) {
    o.error = std::string(typeid(e).name()) + ": " + e.what();
  }
  return o;
}

struct Store {
  PublicSetting settings{};
  BaseModel model;
  std::vector<Rel> relations;
  std::vector<double> x;
};

// Values chosen so that the order of a sum shows (1e16 + 1 - 1e16), zeros
// carry a sign, coefficients straddle the 1e-12 cut, and products overflow.
Store seededStore(std::uint64_t seed) {
  static const double kEntries[] = {
      0.0,  -0.0,  1.0,   -1.0,   2.5,  -3.0,  0.1,   1.0 / 3,
      7.0,  5e-13, 1e-12, -2e-12, 1e16, -1e16, 1e300, -1e-300,
      1e-7, 123.0, 0.0,   0.0,    0.0,  0.0,   0.0,   0.0};
  static const double kValues[] = {0.0,  -0.0, 1.0,   -2.0,   0.1,  3.7,
                                   1e16, 1.0,  -1e16, 1e-300, 0.0,  0.0,
                                   0.0,  4.0,  1e300, 0.5,    -0.5, 0.0};
  static const Rel kRelations[] = {
      ZSolverSetting::LessEqual, ZSolverSetting::GreaterEqual,
      ZSolverSetting::LessEqual, ZSolverSetting::GreaterEqual,
      ZSolverSetting::Equal,     static_cast<Rel>(7)};
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  testing_support::Rng rng(seed, 0x11A175);
  const auto pick = [&rng](const auto& table) {
    const int size = static_cast<int>(sizeof table / sizeof table[0]);
    return table[rng.range(0, size - 1)];
  };
  Store s;
  const unsigned m = static_cast<unsigned>(rng.range(0, 7));
  const unsigned n = static_cast<unsigned>(rng.range(1, 11));
  const bool special = rng.chance(15);  // infinities and NaN in the store
  std::vector<double> a(static_cast<std::size_t>(m) * n);
  for (double& v : a) {
    v = pick(kEntries);
    if (special && rng.chance(5)) v = rng.chance(50) ? inf : nan;
  }
  std::vector<double> b(m);
  for (double& v : b) v = rng.range(-20, 20) * 0.5;
  std::vector<double> c(n);
  for (double& v : c) v = pick(kValues);
  s.x.resize(n);
  for (double& v : s.x) {
    v = pick(kValues);
    if (special && rng.chance(5)) v = rng.chance(50) ? -inf : nan;
  }
  for (unsigned i = 0; i < m; ++i) s.relations.push_back(pick(kRelations));
  if (m > 0 && rng.chance(10)) s.relations.pop_back();  // relations short

  s.settings.variableCount = static_cast<std::int32_t>(n);
  s.settings.assumeNonNegative = rng.chance(50) ? 1 : 0;
  s.model.SetMatrixA(m, n, a.data());
  s.model.SetMatrixB(m, b.data());
  s.model.SetMatrixC(n, c.data());
  s.model.objectiveConstant = rng.chance(50) ? 0.0 : rng.range(-9, 9) * 0.25;
  // Stores the host changed after the solve so that they no longer agree.
  switch (rng.range(0, 19)) {
    case 0:  // B short by one row
      if (m > 0) s.model.originMatrixB.pop_back();
      break;
    case 1:  // fewer columns than variables
      if (n > 1 && m > 0) {
        std::vector<double> narrower(static_cast<std::size_t>(m) * (n - 1));
        s.model.SetMatrixA(m, n - 1, narrower.data());
      }
      break;
    case 2:  // a longer solution than variableCount
      s.x.push_back(1.0);
      break;
    case 3:  // c short
      s.model.originMatrixC.resize(n / 2);
      break;
    default:
      break;
  }
  return s;
}

TEST(LimitsLinear, SameBitsAsThePerVariableComputation) {
  int agreeing = 0;
  int thrown = 0;
  for (std::uint64_t seed = 0; seed < 3000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Store s = seededStore(seed);
    const ColVector x(static_cast<unsigned>(s.x.size()), s.x.data());
    const Outcome want = run([&](LimitReportData& out) {
      reference::oldComputeLimits(s.settings, s.model, s.relations, x, out);
    });
    const Outcome got = run([&](LimitReportData& out) {
      computeLimits(s.settings, s.model, s.relations, x, out);
    });
    ASSERT_EQ(got.error, want.error);
    if (!want.error.empty()) {
      ++thrown;
      continue;
    }
    ++agreeing;
    expectSameBits(got.record.lowerLimit, want.record.lowerLimit, "lower");
    expectSameBits(got.record.upperLimit, want.record.upperLimit, "upper");
    expectSameBits(got.record.objectiveAtLower, want.record.objectiveAtLower,
                   "objectiveAtLower");
    expectSameBits(got.record.objectiveAtUpper, want.record.objectiveAtUpper,
                   "objectiveAtUpper");
    if (HasFailure()) return;
  }
  // Both kinds of store occur.
  EXPECT_GT(thrown, 10);
  EXPECT_GT(agreeing, 2500);
}

// One row over many columns, as a free MPS file with a single constraint
// gives: the per-variable computation copied the row for every variable
// (100,000 columns took about 100 s); row by row it takes milliseconds.
TEST(LimitsLinear, OneRowOverManyColumnsIsFast) {
  const unsigned n = 100000;
  std::vector<double> a(n, 1.0);
  a[7] = -2.0;
  const double b = 50.0;
  std::vector<double> c(n, 1.0);
  std::vector<double> xs(n, 0.0);
  xs[3] = 40.0;
  xs[n - 1] = 5.0;
  PublicSetting settings{};
  settings.variableCount = static_cast<std::int32_t>(n);
  settings.assumeNonNegative = 1;
  BaseModel model;
  model.SetMatrixA(1, n, a.data());
  model.SetMatrixB(1, &b);
  model.SetMatrixC(n, c.data());
  const std::vector<Rel> relations = {ZSolverSetting::LessEqual};
  const ColVector x(n, xs.data());

  LimitReportData out;
  const auto start = std::chrono::steady_clock::now();
  computeLimits(settings, model, relations, x, out);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_LT(seconds, 1.0);
  // x0 <= 50 - 45; x3 <= 50 - 5; -2 x7 <= 5 is x7 >= -2.5, cut at 0.
  EXPECT_EQ(out.upperLimit[0], 5.0);
  EXPECT_EQ(out.upperLimit[3], 45.0);
  EXPECT_EQ(out.lowerLimit[7], 0.0);
  EXPECT_EQ(out.upperLimit[7], DBL_MAX);
  EXPECT_EQ(out.objectiveAtUpper[0], 50.0);
  EXPECT_EQ(out.objectiveAtLower[3], 5.0);
}

}  // namespace
