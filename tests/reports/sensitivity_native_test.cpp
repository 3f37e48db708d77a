// The sensitivity report against GLPK's own ranging on seeded random linear
// programs that have a unique, non-degenerate optimum (every basic variable
// strictly inside its bounds, every non-basic reduced cost non-zero), where
// textbook ranging has one answer:
//   - reduced costs: glp_get_col_dual (0 for basic columns);
//   - a basic variable's cost range: glp_analyze_coef; a non-basic one may
//     move by |reduced cost| towards entering and without limit the other
//     way;
//   - shadow prices: glp_get_row_dual;
//   - an active row's right-hand-side range: glp_analyze_bound; an inactive
//     row may move by its slack towards the row and without limit away.
// The report holds a row with a negative right-hand side multiplied by -1,
// so for such rows the expected shadow price is negated and the two
// allowances trade places. Both objective senses and all three relations
// occur.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/glpk_model.h"
#include "support/rng.h"
#include "support/solve.h"

namespace {

using testing_support::Rel;
using testing_support::TestModel;

constexpr double kNone = 1e30;

// Feasible at a point p > 0 and bounded by row 0 (all coefficients
// positive, every variable non-negative).
TestModel generate(std::uint64_t seed) {
  testing_support::Rng rng(seed, 7);
  TestModel t;
  t.cols = static_cast<unsigned>(rng.range(2, 5));
  t.rows = static_cast<unsigned>(rng.range(2, 5));
  t.sense = rng.range(0, 1) == 0 ? 1 : 2;
  std::vector<double> p(t.cols);
  for (double& v : p) v = rng.range(1, 8) / 4.0;
  for (unsigned i = 0; i < t.rows; ++i) {
    double at = 0.0;
    for (unsigned j = 0; j < t.cols; ++j) {
      const double a = i == 0 ? rng.range(1, 6) : rng.range(-5, 6);
      t.a.push_back(a);
      at += a * p[j];
    }
    const int kind = i == 0 ? 0 : rng.range(0, 5);
    if (kind <= 2) {
      t.relations.push_back(ZSolverSetting::LessEqual);
      t.b.push_back(at + rng.range(1, 12) / 4.0);
    } else if (kind <= 4) {
      t.relations.push_back(ZSolverSetting::GreaterEqual);
      t.b.push_back(at - rng.range(1, 12) / 4.0);
    } else {
      t.relations.push_back(ZSolverSetting::Equal);
      t.b.push_back(at);
    }
  }
  for (unsigned j = 0; j < t.cols; ++j) t.c.push_back(rng.range(-6, 9));
  return t;
}

// GLPK's view of the optimum, or nothing when the model is not suitable.
struct Oracle {
  bool usable = false;
  double objective = 0.0;
  std::vector<double> x;
  std::vector<SensitivityItem> variables;
  std::vector<SensitivityItem> constraints;
};

double allowance(double limit, double at, bool up) {
  if (limit == DBL_MAX || limit == -DBL_MAX) return kNone;
  return up ? limit - at : at - limit;
}

Oracle oracle(const TestModel& t) {
  Oracle o;
  glp_prob* lp = testing_support::glpkProblem(t);
  const int m = static_cast<int>(t.rows);
  const int n = static_cast<int>(t.cols);
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  if (glp_simplex(lp, &parm) != 0 || glp_get_status(lp) != GLP_OPT) {
    glp_delete_prob(lp);
    return o;
  }
  if (!glp_bf_exists(lp)) glp_factorize(lp);

  // Non-degenerate and unique: basic values away from their bounds, every
  // non-basic reduced cost away from zero.
  const double gap = 1e-7;
  bool usable = true;
  for (int i = 1; i <= m && usable; ++i) {
    const double v = glp_get_row_prim(lp, i);
    if (glp_get_row_stat(lp, i) == GLP_BS) {
      usable = std::fabs(v - t.b[i - 1]) > gap;
    } else {
      usable = std::fabs(glp_get_row_dual(lp, i)) > gap;
    }
  }
  for (int j = 1; j <= n && usable; ++j) {
    if (glp_get_col_stat(lp, j) == GLP_BS) {
      usable = glp_get_col_prim(lp, j) > gap;
    } else {
      usable = std::fabs(glp_get_col_dual(lp, j)) > gap;
    }
  }
  if (!usable) {
    glp_delete_prob(lp);
    return o;
  }

  o.usable = true;
  o.objective = glp_get_obj_val(lp);
  const bool minimize = t.sense == 2;
  for (int j = 1; j <= n; ++j) {
    o.x.push_back(glp_get_col_prim(lp, j));
    const double c = t.c[j - 1];
    SensitivityItem item;
    if (glp_get_col_stat(lp, j) == GLP_BS) {
      double coef1, value1, coef2, value2;
      int var1, var2;
      glp_analyze_coef(lp, m + j, &coef1, &var1, &value1, &coef2, &var2,
                       &value2);
      item.value = 0.0;
      item.allowableIncrease = allowance(coef2, c, true);
      item.allowableDecrease = allowance(coef1, c, false);
    } else {
      const double d = glp_get_col_dual(lp, j);
      item.value = d;
      item.allowableIncrease = minimize ? kNone : std::fabs(d);
      item.allowableDecrease = minimize ? std::fabs(d) : kNone;
    }
    o.variables.push_back(item);
  }
  for (int i = 1; i <= m; ++i) {
    const double b = t.b[i - 1];
    SensitivityItem item;
    item.value = glp_get_row_dual(lp, i);
    if (glp_get_row_stat(lp, i) == GLP_BS) {
      const double slack = std::fabs(b - glp_get_row_prim(lp, i));
      const bool lessEqual = t.relations[i - 1] == ZSolverSetting::LessEqual;
      item.allowableIncrease = lessEqual ? kNone : slack;
      item.allowableDecrease = lessEqual ? slack : kNone;
    } else {
      double value1, value2;
      int var1, var2;
      glp_analyze_bound(lp, i, &value1, &var1, &value2, &var2);
      item.allowableIncrease = allowance(value2, b, true);
      item.allowableDecrease = allowance(value1, b, false);
    }
    if (b < 0) {  // reported as the negated row
      item.value = -item.value;
      const double up = item.allowableIncrease;
      item.allowableIncrease = item.allowableDecrease;
      item.allowableDecrease = up;
    }
    o.constraints.push_back(item);
  }
  glp_delete_prob(lp);
  return o;
}

void expectNear(double got, double want, const char* what) {
  if (want == kNone) {
    EXPECT_EQ(got, kNone) << what;
  } else {
    EXPECT_NEAR(got, want, 1e-7 * (1 + std::fabs(want))) << what;
  }
}

void expectItem(const SensitivityItem& got, const SensitivityItem& want) {
  expectNear(got.value, want.value, "value");
  expectNear(got.allowableIncrease, want.allowableIncrease, "increase");
  expectNear(got.allowableDecrease, want.allowableDecrease, "decrease");
}

TEST(SensitivityAgainstGlpk, RandomNonDegenerateLps) {
  glp_term_out(GLP_OFF);
  int checked = 0;
  int negativeRows = 0;
  int minimized = 0;
  for (std::uint64_t seed = 1; seed <= 400 && checked < 40; ++seed) {
    const TestModel t = generate(seed);
    const Oracle want = oracle(t);
    if (!want.usable) continue;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ++checked;
    if (t.sense == 2) ++minimized;
    for (double b : t.b) negativeRows += b < 0;

    ZSolverSystem s;
    testing_support::load(s, t);
    ASSERT_EQ(s.SetupProblem(), InProgress);
    ZSolverResult r = InProgress;
    for (int i = 0; i < 1000 && r == InProgress; ++i) r = s.NextStep();
    // 2 when a >= row's surplus is basic: its artificial column then has a
    // reduced cost of exactly 0.
    ASSERT_TRUE(r == Optimal || r == OptimalAlternative) << r;
    EXPECT_NEAR(s.GetOptimalValue(), want.objective,
                1e-9 * (1 + std::fabs(want.objective)));
    const std::vector<double> x = s.GetSolution();
    for (unsigned j = 0; j < t.cols; ++j) EXPECT_NEAR(x[j], want.x[j], 1e-9);

    const SensitivityReportData got = s.GetSensitivityReportData();
    ASSERT_EQ(got.variables.size(), want.variables.size());
    ASSERT_EQ(got.constraints.size(), want.constraints.size());
    for (std::size_t j = 0; j < want.variables.size(); ++j) {
      SCOPED_TRACE(testing::Message() << "variable " << j);
      expectItem(got.variables[j], want.variables[j]);
    }
    for (std::size_t i = 0; i < want.constraints.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "constraint " << i);
      expectItem(got.constraints[i], want.constraints[i]);
    }
  }
  EXPECT_GE(checked, 20);
  EXPECT_GT(negativeRows, 0);
  EXPECT_GT(minimized, 0);
}

}  // namespace
