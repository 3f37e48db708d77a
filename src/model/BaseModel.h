// BaseModel: the problem store. It holds the program exactly as the host
// handed it over, in plain arrays and maps, before any transformation; the
// engine copies everything out of it at every solve start. It never sorts,
// de-duplicates or checks what it is given; IsValid checks the dimensions
// when SetupProblem asks.
#ifndef ZSOLVER_MODEL_BASEMODEL_H
#define ZSOLVER_MODEL_BASEMODEL_H

#include <map>
#include <vector>

#include "model/ModelLayer.h"
#include "zsolver/types.h"

class BaseModel {
 public:
  // Array setters share one rule: a non-null pointer replaces the vector
  // with `count` values; a null pointer with count 0 empties it; a null
  // pointer with a non-zero count changes nothing. Allocation failures
  // (std::bad_alloc, std::length_error) pass to the caller.
  void SetMatrixA(unsigned rows, unsigned cols, const double* values);
  void SetMatrixB(unsigned count, const double* values);
  void SetMatrixC(unsigned count, const double* values);
  void SetRelations(unsigned count, const ZSolverSetting::RelationType* values);
  void SetIntegerVariables(unsigned count, const unsigned* values);
  void SetBinaryVariables(unsigned count, const unsigned* values);
  // Tighten only: no entry stores value; otherwise an upper bound is
  // replaced only by a strictly smaller value, a lower bound only by a
  // strictly larger one. A NaN on either side keeps the stored bound.
  void SetUpperBound(unsigned index, double value);
  void SetLowerBound(unsigned index, double value);
  void SetObjectiveConstaint(double value) { objectiveConstant = value; }
  // Empties every vector and both maps, and drops the binding bounds and a
  // loaded model; the objective constant stays.
  void ResetBaseModel();

  // True exactly when, in this order: rowCount * columnCount (which must fit
  // in 32 bits) equals the size of A; C is not empty; columnCount is 0 or
  // equals the size of C; rowCount is 0 or equals the size of B.
  bool IsValid() const;

  unsigned rowCount = 0;
  unsigned columnCount = 0;
  double objectiveConstant = 0.0;
  std::vector<ZSolverSetting::RelationType> relations;
  std::vector<unsigned> integerVariables;
  std::vector<unsigned> binaryVariables;
  std::vector<double> originMatrixA;
  std::vector<double> originMatrixB;
  std::vector<double> originMatrixC;
  std::map<unsigned, double> upperBounds;
  std::map<unsigned, double> lowerBounds;
  // The engine SetupProblem creates: 0 the tableau engine, 1 the revised
  // engine. Not part of the problem: ResetBaseModel keeps it.
  int engineChoice = 0;

  // The problem in the model's terms, the engine's view of it, and the
  // state of the instance's calls.
  ModelLayer layer;
};

#endif  // ZSOLVER_MODEL_BASEMODEL_H
