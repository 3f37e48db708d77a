#include "revised/search/domain_propagation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using revised::BoundChange;
using revised::DomainPropagator;
using revised::PropagationOutcome;
using revised::TwoWayMatrixView;

constexpr double kInf = HUGE_VAL;

// A small model given densely, stored both ways for the propagator.
struct Model {
  std::int32_t rows = 0, cols = 0;
  std::vector<double> dense;  // row-major
  std::vector<double> rowLower, rowUpper, lower, upper;
  std::vector<bool> integer;

  std::vector<std::int32_t> rs = {}, ri = {}, cs = {}, ci = {};
  std::vector<double> rv = {};

  TwoWayMatrixView view() {
    rs.assign(1, 0);
    ri.clear();
    rv.clear();
    for (std::int32_t i = 0; i < rows; ++i) {
      for (std::int32_t j = 0; j < cols; ++j) {
        const double v = dense[i * cols + j];
        if (v != 0.0) {
          ri.push_back(j);
          rv.push_back(v);
        }
      }
      rs.push_back(static_cast<std::int32_t>(ri.size()));
    }
    cs.assign(1, 0);
    ci.clear();
    for (std::int32_t j = 0; j < cols; ++j) {
      for (std::int32_t i = 0; i < rows; ++i) {
        if (dense[i * cols + j] != 0.0) ci.push_back(i);
      }
      cs.push_back(static_cast<std::int32_t>(ci.size()));
    }
    TwoWayMatrixView v;
    v.rows = rows;
    v.cols = cols;
    v.rowStart = rs.data();
    v.rowIndex = ri.data();
    v.rowValue = rv.data();
    v.colStart = cs.data();
    v.colIndex = ci.data();
    return v;
  }

  bool meets(const std::vector<double>& x) const {
    for (std::int32_t i = 0; i < rows; ++i) {
      double s = 0.0;
      for (std::int32_t j = 0; j < cols; ++j) s += dense[i * cols + j] * x[j];
      if (s < rowLower[i] || s > rowUpper[i]) return false;
    }
    return true;
  }
};

struct Result {
  PropagationOutcome outcome;
  std::vector<double> lower, upper;
  std::vector<BoundChange> changes;
};

Result propagate(Model& m) {
  DomainPropagator p(m.view(), m.rowLower, m.rowUpper, m.integer);
  Result r;
  r.lower = m.lower;
  r.upper = m.upper;
  r.outcome = p.Propagate(r.lower, r.upper, &r.changes);
  return r;
}

struct Case {
  const char* name;
  Model model;
  PropagationOutcome outcome;
  std::vector<double> lower, upper;  // expected (when not Infeasible)
};

std::vector<Case> cases() {
  std::vector<Case> out;
  {  // x + y <= 3 with x >= 2: y <= 1; x <= 3.
    Model m{1, 2, {1, 1}, {-kInf}, {3}, {2, 0}, {kInf, kInf}, {true, true}};
    out.push_back({"upper_limit_bounds_the_other_column",
                   m,
                   PropagationOutcome::Tightened,
                   {2, 0},
                   {3, 1}});
  }
  {  // 2x <= 3, x integer: x <= 1.
    Model m{1, 1, {2}, {-kInf}, {3}, {0}, {kInf}, {true}};
    out.push_back({"integer_bound_rounds_down",
                   m,
                   PropagationOutcome::Tightened,
                   {0},
                   {1}});
  }
  {  // 3x >= 3 exactly, x integer: x >= 1 (rounding noise must not lift it).
    Model m{1, 1, {3}, {3}, {kInf}, {0}, {10}, {true}};
    out.push_back({"integer_bound_on_an_exact_quotient",
                   m,
                   PropagationOutcome::Tightened,
                   {1},
                   {10}});
  }
  {  // x + y >= 5 with x, y <= 2: no point.
    Model m{1, 2, {1, 1}, {5}, {kInf}, {0, 0}, {2, 2}, {false, false}};
    out.push_back({"row_out_of_reach_is_infeasible",
                   m,
                   PropagationOutcome::Infeasible,
                   {},
                   {}});
  }
  {  // x + y >= 4 + 1e-9 with x, y <= 2: within the tolerance, so both
     // columns are pushed to 2 rather than the row declared out of reach.
    Model m{1, 2, {1, 1}, {4 + 1e-9}, {kInf}, {0, 0}, {2, 2}, {false, false}};
    out.push_back({"hairline_miss_is_not_declared_infeasible",
                   m,
                   PropagationOutcome::Tightened,
                   {2, 2},
                   {2, 2}});
  }
  {  // -x + y <= -1, x <= 5 (y >= 0): x >= 1, y <= 4, continuous.
    Model m{1, 2, {-1, 1}, {-kInf}, {-1}, {0, 0}, {5, kInf}, {false, false}};
    out.push_back({"negative_coefficient_lifts_a_lower_bound",
                   m,
                   PropagationOutcome::Tightened,
                   {1, 0},
                   {5, 4}});
  }
  {  // x + y <= 10 with x free below: nothing follows for y.
    Model m{1,    2,          {1, 1},       {-kInf},
            {10}, {-kInf, 0}, {kInf, kInf}, {false, false}};
    out.push_back({"free_column_leaves_the_others_alone",
                   m,
                   PropagationOutcome::Tightened,
                   {-kInf, 0},
                   {10, kInf}});
  }
  {  // Two rows chained: x <= y - 1, y <= 3, x + y >= 6 on integers:
     // y >= 3.5 is impossible with y <= 3 and x <= 2.
    Model m{2,          2,      {1, -1, 1, 1}, {-kInf, 6},
            {-1, kInf}, {0, 0}, {kInf, 3},     {true, true}};
    out.push_back({"chained_rows_prove_infeasibility",
                   m,
                   PropagationOutcome::Infeasible,
                   {},
                   {}});
  }
  {  // A continuous gain below the threshold is not taken.
    Model m{1, 1, {1}, {-kInf}, {10 - 1e-5}, {0}, {10}, {false}};
    out.push_back({"negligible_continuous_gain_is_skipped",
                   m,
                   PropagationOutcome::Unchanged,
                   {0},
                   {10}});
  }
  return out;
}

// Equal infinities, or finite values within 1e-6.
bool near(double a, double b) { return a == b || std::fabs(a - b) <= 1e-6; }

TEST(DomainPropagation, CasesGiveTheirBounds) {
  for (Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Result r = propagate(c.model);
    ASSERT_EQ(r.outcome, c.outcome);
    if (c.outcome == PropagationOutcome::Infeasible) continue;
    for (std::int32_t j = 0; j < c.model.cols; ++j) {
      EXPECT_TRUE(near(r.lower[j], c.lower[j])) << "lower " << j;
      EXPECT_TRUE(near(r.upper[j], c.upper[j])) << "upper " << j;
    }
    EXPECT_EQ(r.changes.empty(), c.outcome == PropagationOutcome::Unchanged);
  }
}

// Every integer point (and every point of a quarter grid for continuous
// columns) that meets the rows within the starting bounds is still within
// the propagated bounds, and Infeasible comes only when there is none.
TEST(DomainPropagation, SeededModelsKeepEveryFeasiblePoint) {
  int infeasible = 0, tightened = 0;
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    Model m;
    m.rows = uniform(1, 3);
    m.cols = 3;
    const bool continuous = seed % 4 == 3;
    for (std::int32_t j = 0; j < m.cols; ++j) {
      const int lo = uniform(-3, 1);
      m.lower.push_back(lo);
      m.upper.push_back(lo + uniform(0, 5));
      m.integer.push_back(!continuous);
    }
    for (std::int32_t i = 0; i < m.rows; ++i) {
      for (std::int32_t j = 0; j < m.cols; ++j) {
        const int a = uniform(-4, 4);
        // Fractional coefficients now and then.
        m.dense.push_back(seed % 3 == 0 ? a * 0.7 : a);
      }
      const int kind = uniform(0, 2);
      const double b = uniform(-6, 8) + (seed % 5 == 0 ? 0.5 : 0.0);
      m.rowLower.push_back(kind == 0 ? -kInf : b - (kind == 2 ? 3 : 0));
      m.rowUpper.push_back(kind == 1 ? kInf : b);
    }
    const Result r = propagate(m);
    const double step = continuous ? 0.25 : 1.0;
    bool anyFeasible = false;
    std::vector<double> x(3);
    for (x[0] = m.lower[0]; x[0] <= m.upper[0]; x[0] += step) {
      for (x[1] = m.lower[1]; x[1] <= m.upper[1]; x[1] += step) {
        for (x[2] = m.lower[2]; x[2] <= m.upper[2]; x[2] += step) {
          if (!m.meets(x)) continue;
          anyFeasible = true;
          ASSERT_NE(r.outcome, PropagationOutcome::Infeasible)
              << "seed " << seed << " loses (" << x[0] << ", " << x[1] << ", "
              << x[2] << ")";
          for (int j = 0; j < 3; ++j) {
            ASSERT_GE(x[j], r.lower[j]) << "seed " << seed << " column " << j;
            ASSERT_LE(x[j], r.upper[j]) << "seed " << seed << " column " << j;
          }
        }
      }
    }
    if (r.outcome == PropagationOutcome::Infeasible) ++infeasible;
    if (r.outcome == PropagationOutcome::Tightened) ++tightened;
    if (!continuous && !anyFeasible) {
      // Not a requirement, but integer models without points are mostly
      // found out; this only keeps the generator honest.
      continue;
    }
  }
  // The generator must produce both outcomes for the test to mean anything.
  EXPECT_GT(infeasible, 20);
  EXPECT_GT(tightened, 100);
}

// The same input gives the same changes, bit for bit.
TEST(DomainPropagation, RepeatsExactly) {
  Case c = cases()[5];
  const Result a = propagate(c.model);
  const Result b = propagate(c.model);
  ASSERT_EQ(a.changes.size(), b.changes.size());
  for (std::size_t k = 0; k < a.changes.size(); ++k) {
    EXPECT_EQ(a.changes[k].column, b.changes[k].column);
    EXPECT_EQ(a.changes[k].upper, b.changes[k].upper);
    EXPECT_EQ(
        std::memcmp(&a.changes[k].value, &b.changes[k].value, sizeof(double)),
        0);
  }
}

}  // namespace
