// Checks for the matrix library's failures: the exact exception type (a
// std::out_of_range is a std::logic_error, so catching by base is not enough)
// and the exact message, plus a snapshot to show that a failing call changed
// nothing.
#ifndef ZSOLVER_TESTS_MATRIX_EXPECT_ERROR_H
#define ZSOLVER_TESTS_MATRIX_EXPECT_ERROR_H

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "matrix/ZMatrix.h"

namespace matrix_testing {

// Passes when call() throws an exception whose dynamic type is exactly
// `type` and whose what() is exactly `message` (ignored when null).
template <typename F>
::testing::AssertionResult throwsExactly(F&& call, const std::type_info& type,
                                         const char* message) {
  try {
    call();
  } catch (const std::exception& e) {
    if (typeid(e) != type) {
      return ::testing::AssertionFailure()
             << "threw " << typeid(e).name() << " (\"" << e.what()
             << "\"), expected " << type.name();
    }
    if (message != nullptr && std::string(e.what()) != message) {
      return ::testing::AssertionFailure()
             << "message \"" << e.what() << "\", expected \"" << message
             << "\"";
    }
    return ::testing::AssertionSuccess();
  } catch (...) {
    return ::testing::AssertionFailure() << "threw a non-std exception";
  }
  return ::testing::AssertionFailure() << "did not throw";
}

// Shape, array address and contents of a matrix. Two snapshots compare
// equal bit for bit, so NaN elements and signed zeros count too.
struct Snapshot {
  explicit Snapshot(const ZMatrix& m)
      : rows(m.rowCount()),
        cols(m.colCount()),
        storage(m.storage()),
        values(m.storage(),
               m.storage() + (m.storage() ? m.elementCount() : 0)) {}
  bool operator==(const Snapshot& o) const {
    return rows == o.rows && cols == o.cols && storage == o.storage &&
           values.size() == o.values.size() &&
           (values.empty() || std::memcmp(values.data(), o.values.data(),
                                          values.size() * sizeof(double)) == 0);
  }
  unsigned rows;
  unsigned cols;
  const double* storage;
  std::vector<double> values;
};

inline std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  os << s.rows << "x" << s.cols << " @" << s.storage << " {";
  for (double v : s.values) os << " " << v;
  return os << " }";
}

// Row-major elements of a matrix, for EXPECT_EQ against a literal list.
inline std::vector<double> elements(const ZMatrix& m) {
  std::vector<double> out;
  for (unsigned i = 0; i < m.rowCount(); ++i) {
    for (unsigned j = 0; j < m.colCount(); ++j) out.push_back(m.at(i, j));
  }
  return out;
}

}  // namespace matrix_testing

#endif  // ZSOLVER_TESTS_MATRIX_EXPECT_ERROR_H
