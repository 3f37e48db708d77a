/*
 * Stores the host's arrays and bounds field by field and leaves agreement between them to a later
 * check. Each array setter touches only its own data, so the setters can run in any order before
 * IsValid compares the sizes. Bounds pass through the tighten-only edits, so repeated setter calls
 * can narrow them but not widen them until ResetBaseModel empties the maps.
 */
#include "model/BaseModel.h"

#include <cstdint>

#include "model/model_edits.h"

namespace {

template <typename T>
void applyArrayRule(std::vector<T>& field, unsigned count, const T* values) {
  if (values != nullptr) {
    // values must not point into field itself, because assign needs a source outside the vector it
    // overwrites.
    field.assign(values, values + count);
  } else if (count == 0) {
    field.clear();
  }
}

}  // namespace

void BaseModel::SetMatrixA(unsigned rows, unsigned cols, const double* values) {
  const unsigned count = rows * cols;  // 32-bit product, by contract
  if (values != nullptr) {
    rowCount = rows;
    columnCount = cols;
    // Clearing first means that a failed allocation in assign leaves the new dimensions over an
    // empty A, which IsValid rejects.
    originMatrixA.clear();
    originMatrixA.assign(values, values + count);
  } else if (count == 0) {
    rowCount = 0;
    columnCount = 0;
    originMatrixA.clear();
  }
}

void BaseModel::SetMatrixB(unsigned count, const double* values) {
  applyArrayRule(originMatrixB, count, values);
}

void BaseModel::SetMatrixC(unsigned count, const double* values) {
  applyArrayRule(originMatrixC, count, values);
}

void BaseModel::SetRelations(unsigned count,
                             const ZSolverSetting::RelationType* values) {
  applyArrayRule(relations, count, values);
}

void BaseModel::SetIntegerVariables(unsigned count, const unsigned* values) {
  applyArrayRule(integerVariables, count, values);
}

void BaseModel::SetBinaryVariables(unsigned count, const unsigned* values) {
  applyArrayRule(binaryVariables, count, values);
}

void BaseModel::SetUpperBound(unsigned index, double value) {
  tightenUpperBound(upperBounds, index, value);
}

void BaseModel::SetLowerBound(unsigned index, double value) {
  tightenLowerBound(lowerBounds, index, value);
}

void BaseModel::ResetBaseModel() {
  rowCount = 0;
  columnCount = 0;
  relations.clear();
  integerVariables.clear();
  binaryVariables.clear();
  originMatrixA.clear();
  originMatrixB.clear();
  originMatrixC.clear();
  upperBounds.clear();
  lowerBounds.clear();
  layer.Clear();
}

bool BaseModel::IsValid() const {
  // One factor is widened before multiplying: 65536 x 65536 gives 4294967296 here, where the
  // 32-bit product would be 0 and match an empty A.
  const std::uint64_t product =
      static_cast<std::uint64_t>(rowCount) * columnCount;
  // A product that does not fit in 32 bits would wrap onto a smaller array.
  if (product > 0xFFFFFFFFull) return false;
  if (product != originMatrixA.size()) return false;
  if (originMatrixC.empty()) return false;
  // A zero dimension skips its own comparison: with 0 rows and 5 columns, A must be empty and C
  // must hold 5 values, while B may have any size.
  if (columnCount != 0 && columnCount != originMatrixC.size()) return false;
  if (rowCount != 0 && rowCount != originMatrixB.size()) return false;
  return true;
}
