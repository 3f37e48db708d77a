// The basis factorization on real bases, against GLPK's own.
//
// GLPK solves each public LP of tests/data/lp; its optimal basis is
// factorized here and every solve is compared with glp_ftran and
// glp_btran on the same basis. GLPK's basis is made of the columns of
// (I | -A), ours of [A | I], so a structural position differs in sign:
// with D = diag(-1 on structural positions, 1 on slacks), B_glpk = B D,
// hence glp_ftran(b) = D Ftran(b) and glp_btran(y) = Btran(D y).
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "revised/BasisFactor.h"

namespace {

using revised::BasisFactor;
using revised::ColumnMatrixView;
using revised::FactorStatus;

std::string LpDir() {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/../data/lp/";
}

struct GlpkBasis {
  glp_prob* lp = nullptr;
  std::int32_t m = 0, n = 0;
  std::vector<std::int32_t> start{0}, index, basis;
  std::vector<double> value;
  ~GlpkBasis() {
    if (lp != nullptr) glp_delete_prob(lp);
  }
  ColumnMatrixView View() const {
    ColumnMatrixView v;
    v.rows = m;
    v.cols = n;
    v.start = start.data();
    v.index = index.data();
    v.value = value.data();
    return v;
  }
};

bool Load(const std::string& name, GlpkBasis& g) {
  glp_term_out(GLP_OFF);
  g.lp = glp_create_prob();
  const std::string path = LpDir() + name + ".mps";
  if (glp_read_mps(g.lp, GLP_MPS_FILE, nullptr, path.c_str()) != 0 &&
      glp_read_mps(g.lp, GLP_MPS_DECK, nullptr, path.c_str()) != 0)
    return false;
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  if (glp_simplex(g.lp, &parm) != 0 || !glp_bf_exists(g.lp)) return false;
  g.m = glp_get_num_rows(g.lp);
  g.n = glp_get_num_cols(g.lp);
  std::vector<int> ind(g.m + 1);
  std::vector<double> val(g.m + 1);
  for (std::int32_t j = 0; j < g.n; ++j) {
    const int len = glp_get_mat_col(g.lp, j + 1, ind.data(), val.data());
    for (int t = 1; t <= len; ++t) {
      g.index.push_back(ind[t] - 1);
      g.value.push_back(val[t]);
    }
    g.start.push_back(static_cast<std::int32_t>(g.index.size()));
  }
  for (std::int32_t i = 0; i < g.m; ++i) {
    const int k = glp_get_bhead(g.lp, i + 1);
    g.basis.push_back(k <= g.m ? g.n + (k - 1) : k - g.m - 1);
  }
  return true;
}

void ExpectClose(const std::vector<double>& ours,
                 const std::vector<double>& theirs, const std::string& what) {
  double scale = 1.0;
  for (double v : theirs) scale = std::max(scale, std::fabs(v));
  for (std::size_t i = 0; i < ours.size(); ++i)
    ASSERT_NEAR(ours[i], theirs[i], 1e-9 * scale) << what << " entry " << i;
}

TEST(BasisFactorOnPublicLps, SolvesAgreeWithGlpk) {
  const char* names[] = {"afiro",  "sc205", "share1b", "israel",
                         "bandm",  "grow7", "capri",   "forplan",
                         "sctap1", "e226",  "boeing2", "vtpbase"};
  for (const char* name : names) {
    GlpkBasis g;
    ASSERT_TRUE(Load(name, g)) << name;
    std::vector<std::int32_t> basis = g.basis;
    BasisFactor f;
    ASSERT_EQ(f.Factorize(g.View(), basis), FactorStatus::Ok) << name;
    std::vector<double> sign(g.m);
    for (std::int32_t p = 0; p < g.m; ++p) sign[p] = g.basis[p] < g.n ? -1 : 1;

    std::vector<double> x(g.m), gx(g.m + 1);
    for (std::int32_t j = 0; j < g.n; j += 1 + g.n / 15) {
      // Ftran of a structural column.
      std::fill(x.begin(), x.end(), 0.0);
      std::fill(gx.begin(), gx.end(), 0.0);
      for (std::int32_t q = g.start[j]; q < g.start[j + 1]; ++q) {
        x[g.index[q]] = g.value[q];
        gx[g.index[q] + 1] = g.value[q];
      }
      f.Ftran(x);
      glp_ftran(g.lp, gx.data());
      std::vector<double> theirs(gx.begin() + 1, gx.end());
      for (std::int32_t p = 0; p < g.m; ++p) x[p] *= sign[p];
      ExpectClose(x, theirs, std::string(name) + " ftran");

      // Btran of a unit vector and of a dense one.
      for (int dense = 0; dense < 2; ++dense) {
        for (std::int32_t p = 0; p < g.m; ++p) {
          const double v = dense ? 1.0 + (p % 7) : (p == j % g.m ? 1.0 : 0.0);
          gx[p + 1] = v;
          x[p] = v * sign[p];
        }
        f.Btran(x);
        glp_btran(g.lp, gx.data());
        std::vector<double> btheirs(gx.begin() + 1, gx.end());
        ExpectClose(x, btheirs, std::string(name) + " btran");
      }
    }
  }
}

}  // namespace
