/*
 * Keeps each matrix in one heap array of its own, with shape, capacity and change counter updated
 * together. A shape that needs storage goes through checkedCount, and grownCapacity and makeRoom
 * then settle whether the old array is reused or replaced. Where an array has to grow, the new one
 * is allocated before the old one is deleted, so a failed allocation leaves shape and elements as
 * they were. Operations that may write raise the counter, which is how a cache built from a matrix
 * notices that it is stale.
 */
#include "matrix/ZMatrix.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "matrix/tolerance.h"

namespace {
// Allows 536870911 doubles: 23170 x 23170 still fits, 23171 x 23171 does not.
constexpr std::uint64_t kMaxBytes = 0xFFFFFFFFull;
}  // namespace

unsigned ZMatrix::checkedCount(unsigned rows, unsigned cols) {
  // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits and pass for an empty
  // matrix.
  const std::uint64_t count =
      static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
  if (count * sizeof(double) > kMaxBytes) throw std::bad_alloc();
  return static_cast<unsigned>(count);
}

double* ZMatrix::allocate(unsigned count) {
  // Null for an empty matrix needs no special case later, as delete[] accepts null.
  return count == 0 ? nullptr : new double[count];
}

unsigned ZMatrix::grownCapacity(unsigned count) const {
  // A first allocation is exact; only a matrix that already had an array gets spare room. With a
  // capacity of 100, a request for 120 yields 150.
  if (capacity == 0) return count;
  const std::uint64_t grown =
      static_cast<std::uint64_t>(count) + static_cast<std::uint64_t>(count) / 4;
  // Caps the spare room at the byte limit: 500000000 elements would grow to 625000000 and get
  // 536870911 instead. The result does not fall below count when count has passed checkedCount.
  const std::uint64_t limit = kMaxBytes / sizeof(double);
  return static_cast<unsigned>(grown < limit ? grown : limit);
}

void ZMatrix::makeRoom(unsigned count) {
  if (count <= capacity && data != nullptr) return;
  const unsigned room = grownCapacity(count);
  // Allocated before the delete, so if new throws, data and capacity still describe the old array.
  // The old elements are not carried over, and both callers overwrite all count elements
  // afterwards.
  double* fresh = allocate(room);
  delete[] data;
  data = fresh;
  capacity = room;
}

ZMatrix::ZMatrix() : rows(0), cols(0), data(nullptr) {}

ZMatrix::ZMatrix(unsigned rows, unsigned cols)
    : rows(0), cols(0), data(nullptr) {
  const unsigned count = checkedCount(rows, cols);
  data = allocate(count);
  capacity = count;
  std::fill(data, data + count, 0.0);
  // The parameters hide the members, hence this->. The shape is set last, once the array behind it
  // exists.
  this->rows = rows;
  this->cols = cols;
}

ZMatrix::ZMatrix(unsigned rows, unsigned cols, const double* values)
    : rows(0), cols(0), data(nullptr) {
  const unsigned count = checkedCount(rows, cols);
  data = allocate(count);
  capacity = count;
  if (count != 0) {
    if (values != nullptr) {
      std::memcpy(data, values, count * sizeof(double));
    } else {
      std::fill(data, data + count, 0.0);
    }
  }
  this->rows = rows;
  this->cols = cols;
}

ZMatrix::ZMatrix(const ZMatrix& source)
    : rows(source.rows), cols(source.cols), data(nullptr) {
  const unsigned count = source.elementCount();
  data = allocate(count);
  // The copy takes only the elements in use, not the source's spare room, and its change counter
  // starts at 0, unrelated to the source's.
  capacity = count;
  if (count != 0) std::memcpy(data, source.data, count * sizeof(double));
}

ZMatrix::ZMatrix(ZMatrix&& source) noexcept
    : rows(source.rows),
      cols(source.cols),
      data(source.data),
      capacity(source.capacity) {
  // The source loses its elements, so caches computed from it must become stale too.
  ++source.changes;
  source.rows = 0;
  source.cols = 0;
  // Without this both destructors would delete the same array.
  source.data = nullptr;
  source.capacity = 0;
}

ZMatrix::~ZMatrix() { delete[] data; }

ZMatrix& ZMatrix::operator=(const ZMatrix& source) {
  if (this == &source) return *this;
  ++changes;
  const unsigned count = source.elementCount();
  // A 0 x 5 source gives a 0 x 0 target here, whereas the copy constructor keeps 0 x 5.
  if (count == 0) {
    delete[] data;
    data = nullptr;
    capacity = 0;
    rows = 0;
    cols = 0;
    return *this;
  }
  // Comes before the shape is changed: if it throws, the old shape still matches the old array.
  makeRoom(count);
  rows = source.rows;
  cols = source.cols;
  std::memcpy(data, source.data, count * sizeof(double));
  return *this;
}

ZMatrix& ZMatrix::operator=(ZMatrix&& source) noexcept {
  if (this == &source) return *this;
  // The target goes on with its own counter. Taking over the source's could bring back a revision
  // that a cache of the target has already recorded.
  ++changes;
  delete[] data;
  if (source.data != nullptr && source.rows != 0 && source.cols != 0) {
    rows = source.rows;
    cols = source.cols;
    data = source.data;
    capacity = source.capacity;
    ++source.changes;
    source.rows = 0;
    source.cols = 0;
    source.data = nullptr;
    source.capacity = 0;
  } else {
    rows = 0;
    cols = 0;
    data = nullptr;
    capacity = 0;
  }
  return *this;
}

void ZMatrix::adopt(unsigned rows, unsigned cols, double*& buffer) {
  // Throws before anything is released, so the caller still owns the buffer after a failure.
  if (buffer != nullptr) checkedCount(rows, cols);
  ++changes;
  delete[] data;
  if (buffer != nullptr) {
    // The array will be freed with delete[], so it must come from new double[].
    data = buffer;
    capacity = rows * cols;
    this->rows = rows;
    this->cols = cols;
    // Cleared through the reference, so the caller no longer holds a pointer to an array it has
    // given away.
    buffer = nullptr;
  } else {
    data = nullptr;
    capacity = 0;
    this->rows = 0;
    this->cols = 0;
  }
}

double& ZMatrix::at(unsigned i, unsigned j) {
  if (i >= rows || j >= cols) throw std::out_of_range(zmatrix_messages::kAt);
  // Counted even if the caller only reads, since the returned reference allows a write. Reading
  // through a const matrix keeps caches valid.
  ++changes;
  return data[i * cols + j];
}

const double& ZMatrix::at(unsigned i, unsigned j) const {
  if (i >= rows || j >= cols) {
    throw std::out_of_range(zmatrix_messages::kAtConst);
  }
  return data[i * cols + j];
}

void ZMatrix::setMatrix(unsigned rows, unsigned cols, const double* values) {
  const unsigned count = checkedCount(rows, cols);
  // The requested shape is still recorded below, so 0 x 4 stays 0 x 4, unlike in resize, which
  // turns it into 0 x 0.
  if (count == 0) {
    delete[] data;
    data = nullptr;
    capacity = 0;
  } else if (count > capacity || data == nullptr) {
    // values may lie inside the old array: copied before it goes.
    const unsigned room = grownCapacity(count);
    double* fresh = allocate(room);
    if (values != nullptr) std::memcpy(fresh, values, count * sizeof(double));
    delete[] data;
    data = fresh;
    capacity = room;
    // Marks the copy as done. The pointer may have led into the array just deleted, and the
    // memmove below must not read it.
    values = nullptr;
  }
  ++changes;
  this->rows = rows;
  this->cols = cols;
  if (count != 0 && values != nullptr) {
    // memmove and not memcpy, because values may overlap the array that is being reused.
    std::memmove(data, values, count * sizeof(double));
  }
}

void ZMatrix::reset(unsigned rows, unsigned cols) {
  const unsigned count = checkedCount(rows, cols);
  if (count == 0) throw std::logic_error(zmatrix_messages::kReset);
  makeRoom(count);
  ++changes;
  this->rows = rows;
  this->cols = cols;
  std::fill(data, data + count, 0.0);
}

void ZMatrix::reserve(unsigned count) {
  if (count <= capacity) return;
  double* fresh = allocate(count);
  const unsigned kept = elementCount();
  if (kept != 0) std::memcpy(fresh, data, kept * sizeof(double));
  delete[] data;
  // The counter stays as it is, since shape and elements are the same, but pointers taken earlier
  // from storage() are now dead.
  data = fresh;
  capacity = count;
}

void ZMatrix::resize(unsigned rows, unsigned cols, double fill) {
  if (rows == this->rows && cols == this->cols) return;
  const unsigned count = checkedCount(rows, cols);
  ++changes;
  if (count == 0) {
    delete[] data;
    data = nullptr;
    capacity = 0;
    this->rows = 0;
    this->cols = 0;
    return;
  }
  const unsigned keepRows = std::min(rows, this->rows);
  const unsigned keepCols = std::min(cols, this->cols);
  if (count <= capacity && data != nullptr) {
    // In place: rows that move right go from the last one back, rows that
    // move left from the first one on, so that no row is overwritten
    // before it has moved.
    if (cols > this->cols) {
      // Going from 2 x 3 to 2 x 4, row 1 moves from 3..5 to 4..6 before row 0 writes its fill into
      // slot 3, where row 1 began. The test i-- > 0 lets the unsigned index reach 0 without
      // wrapping.
      for (unsigned i = keepRows; i-- > 0;) {
        double* target = data + static_cast<std::size_t>(i) * cols;
        const double* source = data + static_cast<std::size_t>(i) * this->cols;
        std::memmove(target, source, keepCols * sizeof(double));
        std::fill(target + keepCols, target + cols, fill);
      }
    } else {
      // Going from 3 x 4 to 3 x 3, row 1 moves from 4..6 to 3..5, then row 2 from 8..10 to 6..8.
      // Here keepCols equals cols, so the fill range is empty.
      for (unsigned i = 0; i < keepRows; ++i) {
        double* target = data + static_cast<std::size_t>(i) * cols;
        const double* source = data + static_cast<std::size_t>(i) * this->cols;
        std::memmove(target, source, keepCols * sizeof(double));
        std::fill(target + keepCols, target + cols, fill);
      }
    }
    // Fills the rows added at the bottom; when the row count shrinks or stays, keepRows equals
    // rows and the range is empty.
    std::fill(data + static_cast<std::size_t>(keepRows) * cols, data + count,
              fill);
    this->rows = rows;
    this->cols = cols;
    return;
  }
  // Exactly the new count: a resize is how a tableau gets its columns, and
  // the largest tableaux need every byte (the rebuilt ones reserve room).
  double* fresh = allocate(count);
  // The source stride is the old column count and the target stride the new one, so the members
  // must keep the old shape until the loop is done.
  for (unsigned i = 0; i < keepRows; ++i) {
    double* target = fresh + static_cast<std::size_t>(i) * cols;
    const double* source = data + static_cast<std::size_t>(i) * this->cols;
    std::copy(source, source + keepCols, target);
    std::fill(target + keepCols, target + cols, fill);
  }
  std::fill(fresh + static_cast<std::size_t>(keepRows) * cols, fresh + count,
            fill);
  delete[] data;
  data = fresh;
  capacity = count;
  this->rows = rows;
  this->cols = cols;
}

unsigned ZMatrix::countNearlyEqual(double value) const {
  unsigned count = 0;
  const unsigned n = elementCount();
  for (unsigned k = 0; k < n; ++k) {
    if (nearlyEqual(data[k], value)) ++count;
  }
  return count;
}

void ZMatrix::constMulRow(unsigned row, double factor) {
  if (row >= rows) throw std::out_of_range(zmatrix_messages::kConstMulRow);
  ++changes;
  double* p = data + static_cast<std::size_t>(row) * cols;
  for (unsigned j = 0; j < cols; ++j) p[j] = p[j] * factor;
}

void ZMatrix::linearTransInRow(unsigned target, double targetFactor,
                               unsigned source, double sourceFactor) {
  if (target >= rows || source >= rows) {
    throw std::out_of_range(zmatrix_messages::kLinearTransInRow);
  }
  ++changes;
  double* t = data + static_cast<std::size_t>(target) * cols;
  const double* s = data + static_cast<std::size_t>(source) * cols;
  for (unsigned j = 0; j < cols; ++j) {
    // Both operands are read before the write, so target == source works: factors 2 and 3 turn 4
    // into 8 + 12 = 20.
    t[j] = targetFactor * t[j] + sourceFactor * s[j];
  }
}

unsigned ZMatrix::minRowInCol(unsigned col) const {
  if (col >= cols) throw std::out_of_range(zmatrix_messages::kMinRowInCol);
  double best = DBL_MAX;
  unsigned bestRow = 0;
  for (unsigned i = 0; i < rows; ++i) {
    const double v = data[static_cast<std::size_t>(i) * cols + col];
    // Strict, so the column 4, 1, 1 gives row 1. A NaN compares false and is passed over.
    if (v < best) {
      best = v;
      bestRow = i;
    }
  }
  return bestRow;
}

double ZMatrix::maxValInCol(unsigned col) const {
  if (col >= cols) throw std::out_of_range(zmatrix_messages::kMaxValInCol);
  // Protects the read of row 0 below, which seeds the search. Starting from 0.0 instead would give
  // a wrong maximum for a column such as -3, -1.
  if (rows == 0) throw std::out_of_range(zmatrix_messages::kAtConst);
  double best = data[col];
  for (unsigned i = 1; i < rows; ++i) {
    const double v = data[static_cast<std::size_t>(i) * cols + col];
    if (v > best) best = v;
  }
  return best;
}

ZMatrix ZMatrix::operator*(const ZMatrix& b) const {
  if (cols != b.rows) throw std::logic_error(zmatrix_messages::kMultiply);
  // The constructor's zeros are the starting sums; with no inner dimension (cols == 0) they are
  // the whole result.
  ZMatrix product(rows, b.cols);
  const unsigned n = b.cols;
  // Row i of the product accumulates over k in ascending order; each element
  // keeps its own sum order, so the columns can be swept together.
  for (unsigned i = 0; i < rows; ++i) {
    double* out = product.data + static_cast<std::size_t>(i) * n;
    const double* a = data + static_cast<std::size_t>(i) * cols;
    for (unsigned k = 0; k < cols; ++k) {
      const double factor = a[k];
      const double* bRow = b.data + static_cast<std::size_t>(k) * n;
      // For the row (1, 2) times the column (3, 4) this gives 3, then 8 + 3 = 11. Zero factors are
      // not skipped, so 0 times infinity still puts a NaN into the sum.
      for (unsigned j = 0; j < n; ++j) out[j] = factor * bRow[j] + out[j];
    }
  }
  return product;
}

ZMatrix ZMatrix::transpose() const {
  ZMatrix result(cols, rows);
  for (unsigned i = 0; i < rows; ++i) {
    for (unsigned j = 0; j < cols; ++j) {
      // The result is rows wide, hence the stride. In a 2 x 3 matrix element (0, 2) moves from
      // slot 2 to slot 2 * 2 + 0 = 4.
      result.data[static_cast<std::size_t>(j) * rows + i] =
          data[static_cast<std::size_t>(i) * cols + j];
    }
  }
  return result;
}

ZMatrix operator-(const ZMatrix& a, const ZMatrix& b) {
  // Compares both dimensions, because 2 x 3 and 3 x 2 have the same element count and would pass a
  // test on that alone.
  if (a.rowCount() != b.rowCount() || a.colCount() != b.colCount()) {
    throw std::logic_error(zmatrix_messages::kSubtract);
  }
  ZMatrix difference(a.rowCount(), a.colCount());
  const unsigned n = a.elementCount();
  double* out = difference.storage();
  const double* x = a.storage();
  const double* y = b.storage();
  for (unsigned k = 0; k < n; ++k) out[k] = x[k] - y[k];
  return difference;
}
