// Test helper for the native suites that use GLPK as their oracle: a
// TestModel as a GLPK problem.
#ifndef ZSOLVER_TESTS_SUPPORT_GLPK_MODEL_H
#define ZSOLVER_TESTS_SUPPORT_GLPK_MODEL_H

#include <glpk.h>

#include <vector>

#include "support/solve.h"

namespace testing_support {

// The rows with their relations and right-hand sides, the objective (sense
// 2 minimises, any other maximises) and the columns, each non-negative
// unless free[j] is set (free may be empty). Bounds, integrality and the
// constant are not carried over. The caller deletes the problem.
inline glp_prob* glpkProblem(const TestModel& t,
                             const std::vector<bool>& free = {}) {
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, t.sense == 2 ? GLP_MIN : GLP_MAX);
  glp_add_rows(lp, static_cast<int>(t.rows));
  glp_add_cols(lp, static_cast<int>(t.cols));
  for (unsigned i = 0; i < t.rows; ++i) {
    const int row = static_cast<int>(i) + 1;
    switch (t.relations[i]) {
      case ZSolverSetting::LessEqual:
        glp_set_row_bnds(lp, row, GLP_UP, 0.0, t.b[i]);
        break;
      case ZSolverSetting::GreaterEqual:
        glp_set_row_bnds(lp, row, GLP_LO, t.b[i], 0.0);
        break;
      default:
        glp_set_row_bnds(lp, row, GLP_FX, t.b[i], t.b[i]);
        break;
    }
  }
  for (unsigned j = 0; j < t.cols; ++j) {
    const int col = static_cast<int>(j) + 1;
    const bool isFree = j < free.size() && free[j];
    glp_set_obj_coef(lp, col, t.c[j]);
    glp_set_col_bnds(lp, col, isFree ? GLP_FR : GLP_LO, 0.0, 0.0);
  }
  std::vector<int> ia{0}, ja{0};
  std::vector<double> ar{0.0};
  for (unsigned i = 0; i < t.rows; ++i) {
    for (unsigned j = 0; j < t.cols; ++j) {
      if (t.a[i * t.cols + j] == 0.0) continue;
      ia.push_back(static_cast<int>(i) + 1);
      ja.push_back(static_cast<int>(j) + 1);
      ar.push_back(t.a[i * t.cols + j]);
    }
  }
  glp_load_matrix(lp, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(),
                  ar.data());
  return lp;
}

}  // namespace testing_support

#endif  // ZSOLVER_TESTS_SUPPORT_GLPK_MODEL_H
