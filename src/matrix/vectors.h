// RowVector and ColVector: ZMatrix with a type and a one-index access. The
// 1 x n and n x 1 shapes are a convention kept by the constructors and
// conversions; the inherited operations can give a vector any shape.
#ifndef ZSOLVER_MATRIX_VECTORS_H
#define ZSOLVER_MATRIX_VECTORS_H

#include "matrix/ZMatrix.h"

class ColVector;

class RowVector : public ZMatrix {
 public:
  RowVector() = default;
  explicit RowVector(unsigned n);  // 1 x n zeros
  // Converts a matrix of exactly one row; std::logic_error otherwise.
  RowVector(const ZMatrix& m);  // NOLINT: implicit by design
  RowVector(const RowVector&) = default;
  RowVector(RowVector&&) noexcept = default;
  RowVector& operator=(const RowVector&) = default;
  RowVector& operator=(RowVector&&) noexcept = default;
  ~RowVector() override = default;

  using ZMatrix::setMatrix;
  // m must have exactly one row; the vector becomes 1 x m.cols. On failure
  // the vector is unchanged.
  void setMatrix(const ZMatrix& m);

  // Element i; checks i against the column count only.
  double& operator[](unsigned i);
  const double& operator[](unsigned i) const;

  // this * m as a RowVector.
  RowVector operator*(const ZMatrix& m) const;
  // Element (0, 0) of this * v.
  double dot(const ColVector& v) const;
};

class ColVector : public ZMatrix {
 public:
  ColVector() = default;
  explicit ColVector(unsigned n);               // n x 1 zeros
  ColVector(unsigned n, const double* values);  // n x 1 copy
  ColVector(const ColVector&) = default;
  ColVector(ColVector&&) noexcept = default;
  ColVector& operator=(const ColVector&) = default;
  ColVector& operator=(ColVector&&) noexcept = default;
  ~ColVector() override = default;

  using ZMatrix::setMatrix;
  // m must have exactly one column; the vector becomes m.rows x 1.
  void setMatrix(const ZMatrix& m);

  // Element i; checks i against the row count only.
  double& operator[](unsigned i);
  const double& operator[](unsigned i) const;

  RowVector transposeToRow() const;
};

#endif  // ZSOLVER_MATRIX_VECTORS_H
