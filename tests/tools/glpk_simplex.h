// GLPK's primal simplex as the zsolve tests call it, the oracle for the
// library's optima and shadow prices.
#ifndef ZSOLVE_TESTS_GLPK_SIMPLEX_H
#define ZSOLVE_TESTS_GLPK_SIMPLEX_H

#include <glpk.h>

// glp_simplex on prob with GLPK's messages off; returns glp_simplex's code
// (0 when the solve ran, whatever its status).
inline int glpkSimplex(glp_prob* prob) {
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  return glp_simplex(prob, &parm);
}

#endif  // ZSOLVE_TESTS_GLPK_SIMPLEX_H
