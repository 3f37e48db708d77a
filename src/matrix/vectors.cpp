/*
 * Guards the vector shapes where a general matrix enters: setMatrix tests the row or column count
 * and throws before touching the base class, so a rejected matrix leaves the vector as it was.
 * Element access indexes the flat storage directly after checking one dimension. Products are
 * formed by ZMatrix and then narrowed to a row or a single number.
 */
#include "matrix/vectors.h"

#include <stdexcept>
#include <utility>

RowVector::RowVector(unsigned n) : ZMatrix(1, n) {}

RowVector::RowVector(const ZMatrix& m) : ZMatrix() { setMatrix(m); }

void RowVector::setMatrix(const ZMatrix& m) {
  if (m.rowCount() != 1) {
    throw std::logic_error(zmatrix_messages::kRowSetMatrix);
  }
  ZMatrix::setMatrix(1, m.colCount(), m.storage());
}

double& RowVector::operator[](unsigned i) {
  if (i >= cols) throw std::out_of_range(zmatrix_messages::kRowIndex);
  // Counted when the reference is handed out, since a later write through it cannot be seen here.
  ++changes;
  return data[i];
}

const double& RowVector::operator[](unsigned i) const {
  if (i >= cols) throw std::out_of_range(zmatrix_messages::kRowIndex);
  return data[i];
}

RowVector RowVector::operator*(const ZMatrix& m) const {
  ZMatrix product = ZMatrix::operator*(m);
  if (product.rowCount() != 1) {
    throw std::logic_error(zmatrix_messages::kRowSetMatrix);
  }
  RowVector result;
  // A matrix with no columns gives a 1 x 0 product, whose shape is set below without any values.
  if (product.elementCount() != 0) {
    static_cast<ZMatrix&>(result) = std::move(product);
  } else {
    result.ZMatrix::setMatrix(1, product.colCount(), nullptr);
  }
  return result;
}

double RowVector::dot(const ColVector& v) const {
  ZMatrix product = ZMatrix::operator*(v);
  return product.at(0, 0);
}

ColVector::ColVector(unsigned n) : ZMatrix(n, 1) {}

ColVector::ColVector(unsigned n, const double* values)
    : ZMatrix(n, 1, values) {}

void ColVector::setMatrix(const ZMatrix& m) {
  if (m.colCount() != 1) {
    throw std::logic_error(zmatrix_messages::kColSetMatrix);
  }
  ZMatrix::setMatrix(m.rowCount(), 1, m.storage());
}

double& ColVector::operator[](unsigned i) {
  if (i >= rows) throw std::out_of_range(zmatrix_messages::kColIndex);
  ++changes;
  return data[i];
}

const double& ColVector::operator[](unsigned i) const {
  if (i >= rows) throw std::out_of_range(zmatrix_messages::kColIndex);
  return data[i];
}

RowVector ColVector::transposeToRow() const { return RowVector(transpose()); }
