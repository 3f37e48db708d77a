/* Test models stored through the flat functions alone. Plain C, so that the
 * C host shares them with the C++ tests. */
#ifndef ZSOLVER_TESTS_SUPPORT_FLAT_MODELS_H
#define ZSOLVER_TESTS_SUPPORT_FLAT_MODELS_H

#include <stdint.h>

#include "zsolver/zsolver.h"

/* Max 5x + 4y subject to 6x + 4y <= 24 and x + 2y <= 6: x = 3, y = 1.5,
 * value 21. */
static inline void storeProductMix(ZSolverHandle h) {
  const double a[] = {6, 4, 1, 2};
  const double b[] = {24, 6};
  const double c[] = {5, 4};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL, ZSOLVER_LESS_EQUAL};
  SolverSetMatrixA(h, 2, 2, a);
  SolverSetMatrixB(h, 2, b);
  SolverSetMatrixC(h, 2, c);
  SolverSetRelations(h, 2, rel);
}

#endif /* ZSOLVER_TESTS_SUPPORT_FLAT_MODELS_H */
