// The public LPs of tests/data/lp through the model functions: each file
// read by GLPK's MPS reader (an oracle here, never part of the library) and
// handed over column-wise, as a host with its own reader would. The
// library's optimum must be GLPK's, the report of the model functions must
// answer, and whether the optimum is unique must be what GLPK finds on the
// optimal face built from its own duals (columns with a reduced cost and
// rows with a price held, a generic objective maximised and minimised);
// where the library's basis is GLPK's, every reduced cost, price and range
// of the model functions must be GLPK's (glp_analyze_coef,
// glp_analyze_bound). By
// that oracle 12 of the 26 optima are unique; recipe and brandy are not:
// their optimal faces are unbounded (a point 10,000 units from the optimum
// meets every row and bound with the same objective).
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "zsolver/zsolver.h"

namespace {

const std::string kData = ZSOLVER_TEST_DATA_DIR;

struct Loaded {
  ZSolverHandle h = nullptr;
  double glpkOptimum = 0.0;
  bool glpkUnique = false;
  // GLPK's basis, prices and ranges at its optimum (4 doubles per column:
  // status, reduced cost, cost increase, cost decrease; per row: status,
  // price, limit increase, limit decrease; ranges of basic columns and
  // non-basic rows only, else NaN).
  std::vector<double> glpkColumns, glpkRows;
  unsigned rows = 0, cols = 0;
};

// GLPK's answer on whether the optimum of the solved lp is unique: its
// optimal face (complementary slackness with GLPK's duals) maximised and
// minimised in a generic objective.
bool glpkFaceIsAPoint(glp_prob* lp, const std::vector<double>& cost,
                      const std::vector<double>& colLower,
                      const std::vector<double>& colUpper) {
  glp_prob* face = glp_create_prob();
  glp_copy_prob(face, lp, GLP_OFF);
  const int m = glp_get_num_rows(lp), n = glp_get_num_cols(lp);
  for (int j = 1; j <= n; ++j) {
    const double x = glp_get_col_prim(lp, j);
    const double scale = std::max(1.0, std::fabs(cost[j - 1]));
    if (std::fabs(glp_get_col_dual(lp, j)) > 1e-9 * scale ||
        colLower[j - 1] == colUpper[j - 1]) {
      glp_set_col_bnds(face, j, GLP_FX, x, x);
    }
    glp_set_obj_coef(face, j, 1.0 + (j * 7919 % 1000) / 1000.0);
  }
  glp_set_obj_coef(face, 0, 0.0);
  for (int i = 1; i <= m; ++i) {
    const double activity = glp_get_row_prim(lp, i);
    if (std::fabs(glp_get_row_dual(lp, i)) > 1e-9) {
      glp_set_row_bnds(face, i, GLP_FX, activity, activity);
    }
  }
  glp_smcp sp;
  glp_init_smcp(&sp);
  sp.msg_lev = GLP_MSG_OFF;
  double value[2];
  bool bounded = true;
  for (int k = 0; k < 2; ++k) {
    glp_set_obj_dir(face, k == 0 ? GLP_MAX : GLP_MIN);
    glp_simplex(face, &sp);
    bounded = bounded && glp_get_status(face) == GLP_OPT;
    value[k] = glp_get_obj_val(face);
  }
  glp_delete_prob(face);
  return bounded && value[0] - value[1] <= 1e-9 * (1 + std::fabs(value[0]));
}

double bound(glp_prob* lp, int type, bool lower, double value) {
  if (type == GLP_FR) return lower ? -HUGE_VAL : HUGE_VAL;
  if (type == GLP_LO) return lower ? value : HUGE_VAL;
  if (type == GLP_UP) return lower ? -HUGE_VAL : value;
  (void)lp;
  return value;
}

// GLPK's +-DBL_MAX for no limit as +-infinity.
double unlimited(double v) {
  if (v >= 1e300) return HUGE_VAL;
  return v <= -1e300 ? -HUGE_VAL : v;
}

void glpkRanges(glp_prob* lp, const std::vector<double>& cost,
                const std::vector<double>& rowLower,
                const std::vector<double>& rowUpper,
                std::vector<double>& columns, std::vector<double>& rows) {
  const int m = glp_get_num_rows(lp), n = glp_get_num_cols(lp);
  const double nan = std::nan("");
  glp_factorize(lp);
  for (int j = 1; j <= n; ++j) {
    const int stat = glp_get_col_stat(lp, j);
    double inc = nan, dec = nan;
    if (stat == GLP_BS) {
      double coef1, value1, coef2, value2;
      int var1, var2;
      glp_analyze_coef(lp, m + j, &coef1, &var1, &value1, &coef2, &var2,
                       &value2);
      inc = unlimited(coef2) == HUGE_VAL ? HUGE_VAL : coef2 - cost[j - 1];
      dec = unlimited(coef1) == -HUGE_VAL ? HUGE_VAL : cost[j - 1] - coef1;
    }
    columns.insert(columns.end(),
                   {double(stat), glp_get_col_dual(lp, j), inc, dec});
  }
  for (int i = 1; i <= m; ++i) {
    const int stat = glp_get_row_stat(lp, i);
    double inc = nan, dec = nan;
    if (stat != GLP_BS) {
      double value1, value2;
      int var1, var2;
      glp_analyze_bound(lp, i, &value1, &var1, &value2, &var2);
      const double limit = stat == GLP_NU ? rowUpper[i - 1] : rowLower[i - 1];
      dec = unlimited(value1) == -HUGE_VAL ? HUGE_VAL : limit - value1;
      inc = unlimited(value2) == HUGE_VAL ? HUGE_VAL : value2 - limit;
    }
    rows.insert(rows.end(), {double(stat), glp_get_row_dual(lp, i), inc, dec});
  }
}

// Reads the file with GLPK, solves it there, and loads it into a new
// instance through ZSolverLoadSparseModel (CSC).
Loaded load(const std::string& name) {
  Loaded out;
  glp_term_out(GLP_OFF);
  glp_prob* lp = glp_create_prob();
  const std::string path = kData + "/lp/" + name + ".mps";
  EXPECT_EQ(glp_read_mps(lp, GLP_MPS_DECK, nullptr, path.c_str()), 0) << path;
  const int m = glp_get_num_rows(lp), n = glp_get_num_cols(lp);
  std::vector<double> cost(n), colLower(n), colUpper(n), rowLower(m),
      rowUpper(m), value;
  std::vector<int32_t> start, index;
  std::vector<int> ind(static_cast<std::size_t>(m) + 1);
  std::vector<double> val(static_cast<std::size_t>(m) + 1);
  for (int j = 1; j <= n; ++j) {
    cost[j - 1] = glp_get_obj_coef(lp, j);
    const int type = glp_get_col_type(lp, j);
    colLower[j - 1] = bound(lp, type, true, glp_get_col_lb(lp, j));
    colUpper[j - 1] = bound(lp, type, false, glp_get_col_ub(lp, j));
    start.push_back(static_cast<int32_t>(value.size()));
    const int len = glp_get_mat_col(lp, j, ind.data(), val.data());
    for (int k = 1; k <= len; ++k) {
      index.push_back(ind[k] - 1);
      value.push_back(val[k]);
    }
  }
  for (int i = 1; i <= m; ++i) {
    const int type = glp_get_row_type(lp, i);
    rowLower[i - 1] = bound(lp, type, true, glp_get_row_lb(lp, i));
    rowUpper[i - 1] = bound(lp, type, false, glp_get_row_ub(lp, i));
  }
  glp_smcp sp;
  glp_init_smcp(&sp);
  sp.msg_lev = GLP_MSG_OFF;
  glp_simplex(lp, &sp);
  EXPECT_EQ(glp_get_status(lp), GLP_OPT) << name;
  out.glpkOptimum = glp_get_obj_val(lp);
  out.glpkUnique = glpkFaceIsAPoint(lp, cost, colLower, colUpper);
  glpkRanges(lp, cost, rowLower, rowUpper, out.glpkColumns, out.glpkRows);
  const int sense =
      glp_get_obj_dir(lp) == GLP_MAX ? ZSOLVER_MAXIMIZE : ZSOLVER_MINIMIZE;
  const double offset = glp_get_obj_coef(lp, 0);
  glp_delete_prob(lp);
  out.h = CreateInstance();
  out.rows = static_cast<unsigned>(m);
  out.cols = static_cast<unsigned>(n);
  static_cast<ZSolverPublicSetting*>(GetPublicSetting(out.h))->maxIterations =
      0;
  EXPECT_EQ(
      ZSolverLoadSparseModel(
          out.h, out.cols, out.rows, static_cast<uint32_t>(value.size()),
          ZSOLVER_MATRIX_COLUMNWISE, sense, offset, cost.data(),
          colLower.data(), colUpper.data(), rowLower.data(), rowUpper.data(),
          start.data(), index.data(), value.data(), nullptr),
      0)
      << name;
  return out;
}

TEST(PublicLps, SolvedThroughTheModelFunctions) {
  const char* const names[] = {
      "afiro",   "sc50a",   "sc50b",  "kb2",      "adlittle", "blend",
      "share2b", "recipe",  "sc105",  "stocfor1", "scagr7",   "israel",
      "share1b", "vtpbase", "sc205",  "beaconfd", "grow7",    "lotfi",
      "brandy",  "e226",    "bore3d", "capri",    "bandm",    "sctap1",
      "boeing2", "forplan"};
  int unique = 0, sameBases = 0;
  std::string sameNames;
  for (const char* name : names) {
    Loaded l = load(name);
    int32_t r = SetupProblem(l.h);
    while (r == ZSOLVER_IN_PROGRESS) r = SolveNextStep(l.h);
    ASSERT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE)
        << name << ": result " << r;
    EXPECT_NEAR(GetOptimalValue(l.h), l.glpkOptimum,
                1e-6 * (1 + std::fabs(l.glpkOptimum)))
        << name;
    uint32_t nc = 0, nr = 0;
    std::vector<double> cols(4 * l.cols), rows(4 * l.rows);
    EXPECT_EQ(ZSolverModelSensitivity(l.h, l.cols, cols.data(), l.rows,
                                      rows.data(), &nc, &nr),
              ZSOLVER_REPORT_OK)
        << name;
    EXPECT_EQ(nc, l.cols) << name;
    EXPECT_EQ(nr, l.rows) << name;
    // Allowances that rounding noise made finite (5.3e17, 1.985e11, 2.1e13
    // before), unlimited by GLPK's ranging: unlimited.
    struct Noise {
      const char* model;
      bool row;
      unsigned index;
      unsigned field;  // 2 increase, 3 decrease
    };
    const Noise noise[] = {{"share1b", true, 10, 3},
                           {"capri", false, 128, 2},
                           {"vtpbase", true, 6, 3}};
    for (const Noise& z : noise) {
      if (std::string(z.model) != name) continue;
      const std::vector<double>& items = z.row ? rows : cols;
      EXPECT_EQ(items[4 * z.index + z.field], ZSOLVER_NO_LIMIT) << name;
    }
    // Where the library's basis is GLPK's, every price and range is too.
    std::vector<int32_t> colStat(l.cols), rowStat(l.rows);
    uint32_t bc = 0, br = 0;
    ASSERT_EQ(ZSolverModelBasis(l.h, l.cols, colStat.data(), l.rows,
                                rowStat.data(), &bc, &br),
              ZSOLVER_REPORT_OK);
    bool sameBasis = true;
    for (unsigned j = 0; j < l.cols; ++j)
      sameBasis = sameBasis && colStat[j] == l.glpkColumns[4 * j];
    for (unsigned i = 0; i < l.rows; ++i)
      sameBasis = sameBasis && rowStat[i] == l.glpkRows[4 * i];
    if (sameBasis) {
      ++sameBases;
      sameNames += std::string(" ") + name;
      auto same = [](double a, double b) {
        if (std::isnan(b)) return true;  // GLPK ranges no such cell
        if (a >= 1e29 || b == HUGE_VAL) return a >= 1e29 && b == HUGE_VAL;
        return std::fabs(a - b) <= 1e-6 * (1 + std::fabs(b));
      };
      for (unsigned k = 0; k < 4 * l.cols; ++k) {
        if (k % 4 == 0) continue;
        EXPECT_PRED2(same, cols[k], l.glpkColumns[k])
            << name << ": column " << k / 4 << " field " << k % 4;
      }
      for (unsigned k = 0; k < 4 * l.rows; ++k) {
        if (k % 4 == 0) continue;
        EXPECT_PRED2(same, rows[k], l.glpkRows[k])
            << name << ": row " << k / 4 << " field " << k % 4;
      }
    }
    const int32_t status = ZSolverOptimumStatus(l.h);
    EXPECT_EQ(status, l.glpkUnique ? ZSOLVER_OPTIMUM_UNIQUE
                                   : ZSOLVER_OPTIMUM_NOT_UNIQUE)
        << name;
    unique += status == ZSOLVER_OPTIMUM_UNIQUE ? 1 : 0;
    ReleaseInstance(l.h);
  }
  EXPECT_EQ(unique, 12);
  std::printf("the library's basis is GLPK's on %d of 26 public LPs:%s\n",
              sameBases, sameNames.c_str());
}

// Where the optimal face is a segment, the check says so; where it is a
// point, result 2 notwithstanding, it says unique.
TEST(PublicLps, OptimumStatusOfSmallModels) {
  struct Case {
    const char* name;
    double cost[2];
    double lower[2];
    int32_t expected;
  };
  // max c . x, x + y <= 4, x + 3y <= 6, x >= lower (binding).
  const Case cases[] = {
      {"a vertex", {3, 2}, {0, 0}, ZSOLVER_OPTIMUM_UNIQUE},
      {"a vertex of shifted columns",
       {3, 2},
       {0.5, 0.5},
       ZSOLVER_OPTIMUM_UNIQUE},
      {"an edge of the first row", {1, 1}, {0, 0}, ZSOLVER_OPTIMUM_NOT_UNIQUE},
      {"an edge with free columns",
       {1, 1},
       {-HUGE_VAL, -HUGE_VAL},
       ZSOLVER_OPTIMUM_NOT_UNIQUE},
  };
  const double up[] = {HUGE_VAL, HUGE_VAL}, rowUpper[] = {4, 6};
  const double a[] = {1, 1, 1, 3};
  for (const Case& c : cases) {
    ZSolverHandle h = CreateInstance();
    ASSERT_EQ(ZSolverLoadDenseModel(h, 2, 2, ZSOLVER_MAXIMIZE, 0, c.cost,
                                    c.lower, up, nullptr, rowUpper, a, nullptr),
              0);
    EXPECT_EQ(ZSolverOptimumStatus(h), ZSOLVER_OPTIMUM_NONE) << c.name;
    int32_t r = SetupProblem(h);
    while (r == ZSOLVER_IN_PROGRESS) r = SolveNextStep(h);
    ASSERT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE);
    EXPECT_EQ(ZSolverOptimumStatus(h), c.expected) << c.name;
    char how[200];
    SolverGetFailureReason(h, sizeof how, how);
    EXPECT_NE(std::string(how).find("checked"), std::string::npos) << how;
    ReleaseInstance(h);
  }
}

}  // namespace
