// GLPK: glp_simplex (primal, dual, or primal after its presolver) for the
// linear classes, glp_intopt with presolve and a zero gap for the integer
// ones. Terminal output is off.
#include <glpk.h>

#include "solvers.h"

namespace bench {
namespace {

// Chooses the variant for linear models. The MIP branch of runGlpk doesn't look at it.
enum class Method { Primal, Dual, Presolve };

Outcome runGlpk(const Model& m, Method method) {
  // 1-based triplets, prepared before the clock starts.
  std::vector<int> ia(1, 0), ja(1, 0);
  // GLPK reads its arrays from index 1, so element 0 of each is a placeholder.
  std::vector<double> ar(1, 0.0);
  for (unsigned j = 0; j < m.cols; ++j) {
    // Column j owns the entries from columnStart[j] up to, but not including, columnStart[j + 1];
    // an empty column adds none.
    for (int k = m.columnStart[j]; k < m.columnStart[j + 1]; ++k) {
      ia.push_back(m.rowIndex[k] + 1);
      ja.push_back(static_cast<int>(j) + 1);
      ar.push_back(m.value[k]);
    }
  }
  // The placeholder is not counted: three nonzeros give vectors of size 4 and ne = 3.
  const int ne = static_cast<int>(ia.size()) - 1;
  Outcome out;
  const auto t0 = Clock::now();
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, m.maximize ? GLP_MAX : GLP_MIN);
  glp_add_rows(lp, static_cast<int>(m.rows));
  for (unsigned i = 0; i < m.rows; ++i) {
    const int row = static_cast<int>(i) + 1;
    const double b = m.b[i];
    // For a one-sided bound GLPK ignores the other argument, so the 0 here and in the next line is
    // no limit.
    if (m.relations[i] == LessEqual) glp_set_row_bnds(lp, row, GLP_UP, 0, b);
    if (m.relations[i] == GreaterEqual) glp_set_row_bnds(lp, row, GLP_LO, b, 0);
    if (m.relations[i] == Equal) glp_set_row_bnds(lp, row, GLP_FX, b, b);
  }
  glp_add_cols(lp, static_cast<int>(m.cols));
  for (unsigned j = 0; j < m.cols; ++j) {
    const int col = static_cast<int>(j) + 1;
    // A new GLPK column is fixed at zero, so without this call the variables could not move.
    glp_set_col_bnds(lp, col, GLP_LO, 0.0, 0.0);
    glp_set_obj_coef(lp, col, m.c[j]);
  }
  for (unsigned j : m.integers)
    glp_set_col_kind(lp, static_cast<int>(j) + 1, GLP_IV);
  // GLP_BV also sets the bounds to [0, 1]. It must follow the loop that sets GLP_LO, which would
  // otherwise remove the upper bound again.
  for (unsigned j : m.binaries)
    glp_set_col_kind(lp, static_cast<int>(j) + 1, GLP_BV);
  glp_load_matrix(lp, ne, ia.data(), ja.data(), ar.data());
  const auto t1 = Clock::now();
  bool optimal = false;
  if (m.isMip()) {
    glp_iocp parm;
    glp_init_iocp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    // With the presolver on, glp_intopt can start from the bare problem. Without it, an optimal
    // basis of the relaxation would be needed first.
    parm.presolve = GLP_ON;
    parm.mip_gap = 0.0;
    // A zero return only says that the search ended normally, so the status is checked too.
    optimal = glp_intopt(lp, &parm) == 0 && glp_mip_status(lp) == GLP_OPT;
  } else {
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    // GLP_DUALP starts with the dual simplex and switches to the primal one if that fails.
    if (method == Method::Dual) parm.meth = GLP_DUALP;
    if (method == Method::Presolve) parm.presolve = GLP_ON;
    optimal = glp_simplex(lp, &parm) == 0 && glp_get_status(lp) == GLP_OPT;
  }
  const auto t2 = Clock::now();
  out.totalSeconds = seconds(t0, t2);
  out.solveSeconds = seconds(t1, t2);
  if (optimal) {
    out.ok = true;
    out.x.resize(m.cols);
    for (unsigned j = 0; j < m.cols; ++j) {
      const int col = static_cast<int>(j) + 1;
      out.x[j] =
          m.isMip() ? glp_mip_col_val(lp, col) : glp_get_col_prim(lp, col);
    }
    out.objective = objectiveOf(m, out.x);
  } else {
    out.error = "no optimum";
  }
  // Both outcomes reach this call, after the values have been read from lp.
  glp_delete_prob(lp);
  return out;
}

Outcome runPrimal(const Model& m) { return runGlpk(m, Method::Primal); }
Outcome runDual(const Model& m) { return runGlpk(m, Method::Dual); }
Outcome runPresolve(const Model& m) { return runGlpk(m, Method::Presolve); }

}  // namespace

void addGlpk(std::vector<Solver>& out) {
  // This setting belongs to the GLPK environment, not to one problem, so doing it once here covers
  // the later runs.
  glp_term_out(GLP_OFF);
  out.push_back({"glpk", true, true, runPrimal});
  out.push_back({"glpk-dual", true, false, runDual});
  out.push_back({"glpk-presolve", true, false, runPresolve});
}

}  // namespace bench
