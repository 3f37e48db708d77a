// ZLinearModel: the working model of a linear program, maximised.
#ifndef ZSOLVER_MODEL_ZLINEARMODEL_H
#define ZSOLVER_MODEL_ZLINEARMODEL_H

#include <cstdint>

#include "matrix/ZMatrix.h"
#include "matrix/vectors.h"

// Objective sense as the host writes it into PublicSetting::objectiveSense.
enum ObjectiveSense : std::int32_t {
  Maximize = 1,    // maximise c . x (the default)
  Minimize = 2,    // the objective row is negated before solving
  TargetValue = 3  // the objective becomes an Equal row; c . x is maximised
};

struct ZLinearModel {
  std::int32_t sense = Maximize;
  ZMatrix matrixA;    // m x n constraint coefficients
  ColVector matrixB;  // m right-hand sides
  RowVector matrixC;  // n objective coefficients
};

#endif  // ZSOLVER_MODEL_ZLINEARMODEL_H
