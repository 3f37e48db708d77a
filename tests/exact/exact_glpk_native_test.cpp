// The exact settle against GLPK's exact simplex (glp_exact): afiro solved
// by the library with every claim settled exactly gives an optimum whose
// fraction is the one GLPK's exact basis gives, and GLPK's double is that
// fraction rounded.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exact/ExactLp.h"
#include "support/solve.h"
#include "zsolver/ZSolverSystem.h"

namespace {

using testing_support::TestModel;

// afiro as GLPK reads it; every row one-sided or fixed and every column
// x >= 0, so that the model is the same for both solvers.
struct Afiro {
  glp_prob* lp = nullptr;
  TestModel model;
  Afiro() {
    glp_term_out(GLP_OFF);
    lp = glp_create_prob();
    const std::string path =
        std::string(ZSOLVER_TEST_DATA_DIR) + "/lp/afiro.mps";
    if (glp_read_mps(lp, GLP_MPS_DECK, nullptr, path.c_str()) != 0) return;
    const int m = glp_get_num_rows(lp);
    const int n = glp_get_num_cols(lp);
    model.rows = static_cast<unsigned>(m);
    model.cols = static_cast<unsigned>(n);
    model.sense = glp_get_obj_dir(lp) == GLP_MIN ? 2 : 1;
    model.a.assign(model.rows * model.cols, 0.0);
    std::vector<int> index(static_cast<std::size_t>(n) + 1);
    std::vector<double> value(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= m; ++i) {
      const int type = glp_get_row_type(lp, i);
      model.relations.push_back(type == GLP_UP   ? ZSolverSetting::LessEqual
                                : type == GLP_LO ? ZSolverSetting::GreaterEqual
                                                 : ZSolverSetting::Equal);
      model.b.push_back(type == GLP_LO ? glp_get_row_lb(lp, i)
                                       : glp_get_row_ub(lp, i));
      const int len = glp_get_mat_row(lp, i, index.data(), value.data());
      for (int k = 1; k <= len; ++k) {
        model.a[static_cast<std::size_t>(i - 1) * model.cols +
                static_cast<std::size_t>(index[k] - 1)] = value[k];
      }
    }
    for (int j = 1; j <= n; ++j) model.c.push_back(glp_get_obj_coef(lp, j));
  }
  ~Afiro() { glp_delete_prob(lp); }
  bool plain() const {
    if (model.rows == 0) return false;
    for (int i = 1; i <= glp_get_num_rows(lp); ++i) {
      const int type = glp_get_row_type(lp, i);
      if (type != GLP_UP && type != GLP_LO && type != GLP_FX) return false;
    }
    for (int j = 1; j <= glp_get_num_cols(lp); ++j) {
      if (glp_get_col_type(lp, j) != GLP_LO || glp_get_col_lb(lp, j) != 0.0) {
        return false;
      }
    }
    return glp_get_obj_coef(lp, 0) == 0.0;
  }
};

// The exact problem the settle reads, maximised as the engine solves it.
exact::Problem exactProblem(const TestModel& t) {
  exact::Problem p;
  p.rows = t.rows;
  p.columns = t.cols;
  p.a = t.a;
  p.b = t.b;
  for (double c : t.c) p.c.push_back(t.sense == 2 ? -c : c);
  for (auto r : t.relations) {
    p.relations.push_back(
        r == ZSolverSetting::LessEqual      ? exact::Relation::LessEqual
        : r == ZSolverSetting::GreaterEqual ? exact::Relation::GreaterEqual
                                            : exact::Relation::Equal);
  }
  p.nonNegative.assign(t.cols, true);
  p.negateObjective = t.sense == 2;
  return p;
}

TEST(ExactGlpk, AfiroOptimumIsTheFractionOfGlpkExactsBasis) {
  Afiro afiro;
  ASSERT_TRUE(afiro.plain());

  // The library, every final claim settled exactly.
  ZSolverSystem system;
  system.SetExact(true);
  const ZSolverResult r = testing_support::solveIn(system, afiro.model);
  ASSERT_TRUE(r == Optimal || r == OptimalAlternative) << r;
  const std::string fraction = system.GetExactObjective();
  ASSERT_FALSE(fraction.empty());
  EXPECT_EQ(system.GetOptimalValue(), exact::nearestDouble(fraction));

  // GLPK's exact simplex, and its final basis in the standard form's
  // columns (a basic row's auxiliary variable is that row's slack).
  glp_smcp params;
  glp_init_smcp(&params);
  params.msg_lev = GLP_MSG_OFF;
  glp_std_basis(afiro.lp);
  ASSERT_EQ(glp_exact(afiro.lp, &params), 0);
  ASSERT_EQ(glp_get_status(afiro.lp), GLP_OPT);
  std::vector<int> basis;
  for (int j = 1; j <= glp_get_num_cols(afiro.lp); ++j) {
    if (glp_get_col_stat(afiro.lp, j) == GLP_BS) basis.push_back(j - 1);
  }
  int slack = glp_get_num_cols(afiro.lp);
  for (int i = 1; i <= glp_get_num_rows(afiro.lp); ++i) {
    const bool equality = glp_get_row_type(afiro.lp, i) == GLP_FX;
    if (glp_get_row_stat(afiro.lp, i) == GLP_BS) {
      basis.push_back(equality ? -1 : slack);
    }
    if (!equality) ++slack;
  }

  // GLPK's basis is optimal in exact arithmetic as it stands (no pivot),
  // and its optimum is the library's fraction.
  const exact::Answer fromGlpk =
      exact::settle(exactProblem(afiro.model), basis);
  ASSERT_TRUE(fromGlpk.outcome == exact::Outcome::Optimal ||
              fromGlpk.outcome == exact::Outcome::OptimalAlternative);
  EXPECT_EQ(fromGlpk.pivots, 0u);
  EXPECT_EQ(fromGlpk.objectiveText, fraction);

  // glp_exact's double is that fraction rounded: to the nearest double, or
  // the next one toward zero (GMP's mpq_get_d truncates).
  const double nearest = exact::nearestDouble(fraction);
  const double glpk = glp_get_obj_val(afiro.lp);
  EXPECT_TRUE(glpk == nearest || glpk == std::nextafter(nearest, 0.0))
      << glpk << " against " << nearest << " (" << fraction << ")";
  EXPECT_NEAR(nearest, -464.7531428571, 1e-9);

  // The revised engine settles nothing exactly yet: no fraction, and the
  // same optimum to its tolerances.
  ZSolverSystem revised;
  revised.SetExact(true);
  testing_support::load(revised, afiro.model);
  ASSERT_EQ(revised.SetEngine(1), 0);
  ZSolverResult rr = revised.SetupProblem();
  while (rr == InProgress) rr = revised.NextStep();
  ASSERT_TRUE(rr == Optimal || rr == OptimalAlternative) << rr;
  EXPECT_EQ(revised.GetExactObjective(), "");
  EXPECT_NEAR(revised.GetOptimalValue(), nearest, 1e-9);
}

}  // namespace
