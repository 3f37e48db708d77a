// ZMatrix: the dense row-major matrix of doubles the whole solver computes on.
//
// Element (i, j) is data[i * cols + j]. Every element access through at() is
// checked against the shape and a bad index raises std::out_of_range with a
// fixed message (the constants below). The element count rows * cols must fit
// in 32 bits, and the byte size of an allocation too: a larger shape raises
// std::bad_alloc before anything is allocated or changed. Copies are deep; no
// two matrices share storage. setMatrix, reset, resize and copy assignment
// reuse the array when the new elements fit in it, so that a matrix
// reshaped again and again (a tableau rebuilt for one subproblem after
// another) stops allocating once its array is large enough. reset,
// setMatrix and copy assignment give an array that has to grow again a
// quarter more room than asked for; resize allocates exactly.
//
// An operation that throws because of a bad argument has changed nothing.
//
// Every matrix counts the accesses that may change it (revision()): each
// non-const element or storage access, row operation, reshape and
// assignment adds one. A cache computed from a matrix is valid while the
// revision it recorded is current; a write through a pointer or reference
// obtained before the record is not seen.
#ifndef ZSOLVER_MATRIX_ZMATRIX_H
#define ZSOLVER_MATRIX_ZMATRIX_H

namespace zmatrix_messages {
inline constexpr const char* kAt = "Matrix out of range in at()";
inline constexpr const char* kAtConst = "Matrix out of range in 'at() const'";
inline constexpr const char* kReset = "size error in reset()";
inline constexpr const char* kConstMulRow =
    "Matrix row out of range in constMulRow()";
inline constexpr const char* kLinearTransInRow =
    "Matrix row out of range in linearTransInRow()";
inline constexpr const char* kMinRowInCol =
    "Matrix col out of range in minRowInCol()";
inline constexpr const char* kMaxValInCol =
    "Matrix col out of range in maxValInCol()";
inline constexpr const char* kSubtract = "incongruous dimension in operator-()";
inline constexpr const char* kMultiply = "incongruous dimension in operator*()";
inline constexpr const char* kRowSetMatrix =
    "incongruous dimension in RowVector::setMatrix()";
inline constexpr const char* kColSetMatrix =
    "incongruous dimension in ColVector::setMatrix";
inline constexpr const char* kRowIndex = "out of range in RowVector operator[]";
inline constexpr const char* kColIndex =
    "out of range in ColVector::operator[]";
}  // namespace zmatrix_messages

class ZMatrix {
 public:
  ZMatrix();                              // 0 x 0, no array
  ZMatrix(unsigned rows, unsigned cols);  // all elements 0.0
  ZMatrix(unsigned rows, unsigned cols, const double* values);  // row order
  ZMatrix(const ZMatrix& source);      // deep copy, same shape
  ZMatrix(ZMatrix&& source) noexcept;  // source left 0 x 0
  virtual ~ZMatrix();

  // Same shape as the source afterwards (a 2 x 3 target assigned a 3 x 2
  // source becomes 3 x 2); an empty source empties the target.
  ZMatrix& operator=(const ZMatrix& source);
  // Takes the source's array when it has one and neither dimension is 0
  // (the source is left 0 x 0); otherwise the target becomes 0 x 0 and the
  // source is unchanged. Moving onto itself changes nothing.
  ZMatrix& operator=(ZMatrix&& source) noexcept;
  // Releases the array and takes buffer (an array of at least rows * cols
  // doubles) with the given shape, nulling buffer; a null buffer empties.
  void adopt(unsigned rows, unsigned cols, double*& buffer);

  double& at(unsigned i, unsigned j);
  const double& at(unsigned i, unsigned j) const;

  unsigned rowCount() const { return rows; }
  unsigned colCount() const { return cols; }
  unsigned elementCount() const { return rows * cols; }
  // Unchecked row-major storage, for loops whose bounds were checked once.
  double* storage() {
    ++changes;
    return data;
  }
  const double* storage() const { return data; }
  // Grows with every access that may change the matrix (see above).
  unsigned long long revision() const { return changes; }

  // The shape becomes rows x cols and rows * cols values are copied from
  // values (nothing is copied from a null pointer).
  void setMatrix(unsigned rows, unsigned cols, const double* values);
  // The shape becomes rows x cols, every element 0.0. rows * cols == 0
  // raises std::logic_error before anything changes.
  void reset(unsigned rows, unsigned cols);
  // Makes the array hold at least count elements, keeping shape and
  // elements (a larger array is allocated only when the current one is
  // smaller).
  void reserve(unsigned count);
  // Keeps element (i, j) for i and j below both old and new dimensions; every
  // other element becomes fill. The same shape changes nothing; a zero count
  // empties the matrix.
  void resize(unsigned rows, unsigned cols, double fill);
  // How many elements are nearlyEqual to value.
  unsigned countNearlyEqual(double value) const;

  // Row row := row * factor.
  void constMulRow(unsigned row, double factor);
  // For each column j ascending: (target, j) := targetFactor * (target, j) +
  // sourceFactor * (source, j). target may equal source.
  void linearTransInRow(unsigned target, double targetFactor, unsigned source,
                        double sourceFactor);
  // Row of the strictly smallest value of column col below DBL_MAX; the first
  // row among ties, 0 when none is below DBL_MAX or there are no rows.
  unsigned minRowInCol(unsigned col) const;
  // Largest value of column col (strict, ordered: a NaN in row 0 is kept, a
  // NaN elsewhere never taken). A matrix without rows raises the at() const
  // error.
  double maxValInCol(unsigned col) const;

  // Product: element (i, j) = sum over k ascending of this(i, k) * b(k, j),
  // accumulated as s := this(i, k) * b(k, j) + s from 0.0.
  ZMatrix operator*(const ZMatrix& b) const;
  ZMatrix transpose() const;

 protected:
  // Element count of a shape; std::bad_alloc when it or its byte size does
  // not fit in 32 bits.
  static unsigned checkedCount(unsigned rows, unsigned cols);
  // A new array of count doubles (null for 0), elements not initialised.
  static double* allocate(unsigned count);
  // The array size for count elements when the array must grow: count for
  // a matrix that had none, a quarter more for one that is growing again
  // (a matrix reused for shapes that grow a little at a time).
  unsigned grownCapacity(unsigned count) const;
  // An array of at least count elements, the old one when it is large
  // enough; the elements are not kept.
  void makeRoom(unsigned count);

  unsigned rows;
  unsigned cols;
  double* data;
  unsigned capacity = 0;  // elements the array holds (at least rows * cols)
  unsigned long long changes = 0;
};

// a - b, element by element in row order. Shapes must agree.
ZMatrix operator-(const ZMatrix& a, const ZMatrix& b);

#endif  // ZSOLVER_MATRIX_ZMATRIX_H
