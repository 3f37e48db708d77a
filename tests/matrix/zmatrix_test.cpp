// ZMatrix: checked access and its fixed messages, the shape operations
// (setMatrix, reset, resize) with array reuse, copy and move rules, the
// refusal of shapes that do not fit in 32 bits, and the row and column
// operations of the tableau.
#include "matrix/ZMatrix.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "matrix/expect_error.h"

namespace {

using matrix_testing::elements;
using matrix_testing::Snapshot;
using matrix_testing::throwsExactly;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ZMatrix make(unsigned rows, unsigned cols, std::vector<double> values) {
  return ZMatrix(rows, cols, values.data());
}

TEST(ZMatrix, ConstructionGivesShapeAndRowMajorElements) {
  const ZMatrix empty;
  EXPECT_EQ(empty.rowCount(), 0u);
  EXPECT_EQ(empty.colCount(), 0u);
  EXPECT_EQ(empty.storage(), nullptr);

  const ZMatrix zeros(2, 3);
  EXPECT_EQ(zeros.rowCount(), 2u);
  EXPECT_EQ(zeros.colCount(), 3u);
  EXPECT_EQ(elements(zeros), std::vector<double>(6, 0.0));

  const ZMatrix m = make(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(m.at(0, 2), 3.0);
  EXPECT_EQ(m.at(1, 0), 4.0);
  EXPECT_EQ(m.storage()[1 * 3 + 2], 6.0);  // element (i, j) at i * cols + j

  ZMatrix writable(2, 2);
  writable.at(1, 0) = 7.0;
  EXPECT_EQ(writable.storage()[2], 7.0);
}

// Every failure of ZMatrix: exact type, exact text, and nothing changed.
TEST(ZMatrix, EachFailureHasItsTypeAndMessageAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(ZMatrix&)> call;
    const std::type_info& type;
    const char* message;
  };
  const Case cases[] = {
      {"at row", [](ZMatrix& m) { m.at(2, 0); }, typeid(std::out_of_range),
       "Matrix out of range in at()"},
      {"at col", [](ZMatrix& m) { m.at(0, 3); }, typeid(std::out_of_range),
       "Matrix out of range in at()"},
      {"at const row",
       [](ZMatrix& m) { static_cast<const ZMatrix&>(m).at(2, 0); },
       typeid(std::out_of_range), "Matrix out of range in 'at() const'"},
      {"at const col",
       [](ZMatrix& m) { static_cast<const ZMatrix&>(m).at(0, 3); },
       typeid(std::out_of_range), "Matrix out of range in 'at() const'"},
      {"reset 0 rows", [](ZMatrix& m) { m.reset(0, 5); },
       typeid(std::logic_error), "size error in reset()"},
      {"reset 0 cols", [](ZMatrix& m) { m.reset(4, 0); },
       typeid(std::logic_error), "size error in reset()"},
      {"constMulRow", [](ZMatrix& m) { m.constMulRow(2, 3.0); },
       typeid(std::out_of_range), "Matrix row out of range in constMulRow()"},
      {"linearTransInRow target",
       [](ZMatrix& m) { m.linearTransInRow(2, 1.0, 0, 1.0); },
       typeid(std::out_of_range),
       "Matrix row out of range in linearTransInRow()"},
      {"linearTransInRow source",
       [](ZMatrix& m) { m.linearTransInRow(0, 2.0, 2, 1.0); },
       typeid(std::out_of_range),
       "Matrix row out of range in linearTransInRow()"},
      {"minRowInCol", [](ZMatrix& m) { m.minRowInCol(3); },
       typeid(std::out_of_range), "Matrix col out of range in minRowInCol()"},
      {"maxValInCol", [](ZMatrix& m) { m.maxValInCol(3); },
       typeid(std::out_of_range), "Matrix col out of range in maxValInCol()"},
      {"product", [](ZMatrix& m) { m* ZMatrix(2, 3); },
       typeid(std::logic_error), "incongruous dimension in operator*()"},
      {"difference rows", [](ZMatrix& m) { m - ZMatrix(3, 3); },
       typeid(std::logic_error), "incongruous dimension in operator-()"},
      {"difference cols", [](ZMatrix& m) { m - ZMatrix(2, 2); },
       typeid(std::logic_error), "incongruous dimension in operator-()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZMatrix m = make(2, 3, {1, 2, 3, 4, 5, 6});
    const Snapshot before(m);
    EXPECT_TRUE(throwsExactly([&] { c.call(m); }, c.type, c.message));
    EXPECT_EQ(Snapshot(m), before);
  }
}

TEST(ZMatrix, MaxValInColChecksTheColumnBeforeTheRows) {
  const ZMatrix noRows(0, 2);
  EXPECT_TRUE(throwsExactly([&] { noRows.maxValInCol(0); },
                            typeid(std::out_of_range),
                            "Matrix out of range in 'at() const'"));
  EXPECT_TRUE(throwsExactly([&] { noRows.maxValInCol(2); },
                            typeid(std::out_of_range),
                            "Matrix col out of range in maxValInCol()"));
}

// Shapes whose element count, or byte size, does not fit in 32 bits would
// wrap onto an array smaller than the shape indexes. Each operation that
// takes a shape refuses them with std::bad_alloc before it allocates (under
// AddressSanitizer a real attempt of that size would abort the test).
TEST(ZMatrix, ShapesBeyondThirtyTwoBitsAreRefusedBeforeAllocating) {
  struct Shape {
    unsigned rows, cols;
  };
  const Shape shapes[] = {
      {65536u, 65536u},   // count wraps to exactly 0
      {65537u, 65537u},   // count wraps to 131073
      {0x80000000u, 2u},  // count wraps to 0
      {1u << 29, 1u},     // count fits, byte size 2^32 does not
      {1u, 0xFFFFFFFFu},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.rows << " x " << s.cols);
    const auto refused = [](const std::function<void()>& call) {
      return throwsExactly(call, typeid(std::bad_alloc), nullptr);
    };
    EXPECT_TRUE(refused([&] { ZMatrix m(s.rows, s.cols); }));
    const double one = 1.0;
    EXPECT_TRUE(refused([&] { ZMatrix m(s.rows, s.cols, &one); }));

    ZMatrix m = make(2, 2, {1, 2, 3, 4});
    const Snapshot before(m);
    EXPECT_TRUE(refused([&] { m.setMatrix(s.rows, s.cols, &one); }));
    EXPECT_EQ(Snapshot(m), before);
    EXPECT_TRUE(refused([&] { m.reset(s.rows, s.cols); }));
    EXPECT_EQ(Snapshot(m), before);
    EXPECT_TRUE(refused([&] { m.resize(s.rows, s.cols, 9.0); }));
    EXPECT_EQ(Snapshot(m), before);

    double* buffer = new double[4]();
    double* const given = buffer;
    EXPECT_TRUE(refused([&] { m.adopt(s.rows, s.cols, buffer); }));
    EXPECT_EQ(buffer, given);  // still the caller's
    EXPECT_EQ(Snapshot(m), before);
    delete[] buffer;
  }
}

TEST(ZMatrix, SetMatrixReusesTheArrayWhenTheCountIsUnchanged) {
  ZMatrix m = make(2, 3, {1, 2, 3, 4, 5, 6});
  const double* array = m.storage();
  const double six[] = {6, 5, 4, 3, 2, 1};
  m.setMatrix(3, 2, six);
  EXPECT_EQ(m.storage(), array);
  EXPECT_EQ(m.rowCount(), 3u);
  EXPECT_EQ(m.colCount(), 2u);
  EXPECT_EQ(elements(m), std::vector<double>({6, 5, 4, 3, 2, 1}));

  const double four[] = {7, 8, 9, 10};
  m.setMatrix(1, 4, four);
  EXPECT_EQ(m.rowCount(), 1u);
  EXPECT_EQ(m.colCount(), 4u);
  EXPECT_EQ(elements(m), std::vector<double>({7, 8, 9, 10}));

  m.setMatrix(0, 7, four);  // an empty shape keeps its dimensions
  EXPECT_EQ(m.rowCount(), 0u);
  EXPECT_EQ(m.colCount(), 7u);
  EXPECT_EQ(m.elementCount(), 0u);
}

TEST(ZMatrix, ResetZeroesAndReusesTheArrayWhenTheCountIsUnchanged) {
  ZMatrix m = make(2, 3, {1, 2, 3, 4, 5, 6});
  const double* array = m.storage();
  m.reset(1, 6);
  EXPECT_EQ(m.storage(), array);
  EXPECT_EQ(m.rowCount(), 1u);
  EXPECT_EQ(m.colCount(), 6u);
  EXPECT_EQ(elements(m), std::vector<double>(6, 0.0));

  m.reset(3, 3);
  EXPECT_EQ(m.rowCount(), 3u);
  EXPECT_EQ(elements(m), std::vector<double>(9, 0.0));
}

TEST(ZMatrix, ResizeKeepsTheCommonBlockAndFillsTheRest) {
  // The worked case first, then every shape change among small shapes
  // against the rule: (i, j) keeps its value when i and j are below both the
  // old and the new dimensions, and every other element is the fill.
  ZMatrix two = make(2, 2, {1, 2, 3, 4});
  two.resize(3, 4, 9.0);
  EXPECT_EQ(elements(two),
            std::vector<double>({1, 2, 9, 9, 3, 4, 9, 9, 9, 9, 9, 9}));

  // Roomy: the matrix was 4 x 4 before, so every new shape fits in its
  // array and the elements move within it.
  for (bool roomy : {false, true}) {
    for (unsigned oldRows = 0; oldRows <= 3; ++oldRows) {
      for (unsigned oldCols = 0; oldCols <= 3; ++oldCols) {
        for (unsigned newRows = 0; newRows <= 3; ++newRows) {
          for (unsigned newCols = 0; newCols <= 3; ++newCols) {
            SCOPED_TRACE(testing::Message()
                         << oldRows << "x" << oldCols << " -> " << newRows
                         << "x" << newCols << (roomy ? " roomy" : ""));
            if (roomy && oldRows * oldCols == 0) continue;
            ZMatrix m(roomy ? 4 : oldRows, roomy ? 4 : oldCols);
            if (roomy) m.setMatrix(oldRows, oldCols, nullptr);
            const double* array = m.storage();
            for (unsigned i = 0; i < oldRows; ++i) {
              for (unsigned j = 0; j < oldCols; ++j) m.at(i, j) = 10.0 * i + j;
            }
            const Snapshot before(m);
            m.resize(newRows, newCols, -1.0);
            if (newRows == oldRows && newCols == oldCols) {
              EXPECT_EQ(Snapshot(m), before);  // same shape: nothing at all
              continue;
            }
            if (newRows * newCols == 0) {
              EXPECT_EQ(m.rowCount(), 0u);
              EXPECT_EQ(m.colCount(), 0u);
              EXPECT_EQ(m.storage(), nullptr);
              continue;
            }
            ASSERT_EQ(m.rowCount(), newRows);
            ASSERT_EQ(m.colCount(), newCols);
            for (unsigned i = 0; i < newRows; ++i) {
              for (unsigned j = 0; j < newCols; ++j) {
                const bool kept = i < oldRows && j < oldCols;
                EXPECT_EQ(m.at(i, j), kept ? 10.0 * i + j : -1.0)
                    << "(" << i << ", " << j << ")";
              }
            }
            if (roomy) {
              EXPECT_EQ(m.storage(), array);
            }
          }
        }
      }
    }
  }
}

TEST(ZMatrix, ResizeToTheSameShapeWritesNoFill) {
  // Also for an empty shape with dimensions, which a zero-count branch
  // taken first would turn into 0 x 0.
  ZMatrix flat(0, 4);
  flat.resize(0, 4, 9.0);
  EXPECT_EQ(flat.colCount(), 4u);

  ZMatrix m = make(1, 2, {kNaN, -0.0});
  const Snapshot before(m);
  m.resize(1, 2, 9.0);
  EXPECT_EQ(Snapshot(m), before);
}

TEST(ZMatrix, CopiesAreDeep) {
  const ZMatrix source = make(2, 2, {1, 2, 3, 4});
  ZMatrix copy(source);
  EXPECT_NE(copy.storage(), source.storage());
  copy.at(0, 0) = 99.0;
  EXPECT_EQ(source.at(0, 0), 1.0);
  EXPECT_EQ(elements(copy), std::vector<double>({99, 2, 3, 4}));

  const ZMatrix flat(0, 3);  // same shape, still without elements
  const ZMatrix flatCopy(flat);
  EXPECT_EQ(flatCopy.rowCount(), 0u);
  EXPECT_EQ(flatCopy.colCount(), 3u);
}

TEST(ZMatrix, CopyAssignmentTakesTheShapeAndReusesAnArrayOfEqualCount) {
  ZMatrix target = make(2, 3, {1, 2, 3, 4, 5, 6});
  const double* array = target.storage();
  const ZMatrix tall = make(3, 2, {6, 5, 4, 3, 2, 1});
  target = tall;
  EXPECT_EQ(target.storage(), array);
  EXPECT_NE(target.storage(), tall.storage());
  EXPECT_EQ(target.rowCount(), 3u);
  EXPECT_EQ(target.colCount(), 2u);
  EXPECT_EQ(elements(target), elements(tall));

  const ZMatrix small = make(1, 2, {7, 8});
  target = small;
  EXPECT_EQ(target.rowCount(), 1u);
  EXPECT_EQ(elements(target), std::vector<double>({7, 8}));

  ZMatrix& alias = target;
  const Snapshot before(target);
  target = alias;  // self-assignment changes nothing
  EXPECT_EQ(Snapshot(target), before);

  // A source without elements empties the target, dimensions included.
  for (const ZMatrix& empty : {ZMatrix(), ZMatrix(0, 5), ZMatrix(5, 0)}) {
    ZMatrix t = make(1, 1, {1});
    t = empty;
    EXPECT_EQ(t.rowCount(), 0u);
    EXPECT_EQ(t.colCount(), 0u);
    EXPECT_EQ(t.storage(), nullptr);
  }
}

TEST(ZMatrix, MoveTakesTheArrayAndLeavesTheSourceEmpty) {
  ZMatrix source = make(2, 3, {1, 2, 3, 4, 5, 6});
  const double* array = source.storage();
  ZMatrix moved(std::move(source));
  EXPECT_EQ(moved.storage(), array);
  EXPECT_EQ(moved.rowCount(), 2u);
  EXPECT_EQ(moved.colCount(), 3u);
  EXPECT_EQ(source.rowCount(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(source.colCount(), 0u);
  EXPECT_EQ(source.storage(), nullptr);

  ZMatrix target = make(1, 1, {5});
  target = std::move(moved);
  EXPECT_EQ(target.storage(), array);
  EXPECT_EQ(elements(target), std::vector<double>({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(moved.rowCount(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved.storage(), nullptr);

  ZMatrix& alias = target;
  target = std::move(alias);  // moving onto itself changes nothing
  EXPECT_EQ(target.storage(), array);
  EXPECT_EQ(target.rowCount(), 2u);
}

TEST(ZMatrix, MoveAssignmentFromAnEmptySourceEmptiesOnlyTheTarget) {
  ZMatrix flat(0, 5);
  ZMatrix target = make(2, 2, {1, 2, 3, 4});
  target = std::move(flat);
  EXPECT_EQ(target.rowCount(), 0u);
  EXPECT_EQ(target.colCount(), 0u);
  EXPECT_EQ(target.storage(), nullptr);
  EXPECT_EQ(flat.colCount(), 5u);  // NOLINT(bugprone-use-after-move)

  // An adopted array with a zero dimension is not taken either.
  double* buffer = new double[1]();
  ZMatrix holder;
  holder.adopt(0, 1, buffer);
  const double* held = holder.storage();
  ZMatrix other = make(1, 1, {3});
  other = std::move(holder);
  EXPECT_EQ(other.storage(), nullptr);
  EXPECT_EQ(holder.storage(), held);  // NOLINT(bugprone-use-after-move)
}

TEST(ZMatrix, AdoptTakesTheBufferOrEmptiesOnNull) {
  ZMatrix m = make(1, 1, {1});
  double* buffer = new double[6]{1, 2, 3, 4, 5, 6};
  double* const given = buffer;
  m.adopt(3, 2, buffer);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(m.storage(), given);
  EXPECT_EQ(m.at(2, 1), 6.0);

  double* none = nullptr;
  m.adopt(4, 4, none);
  EXPECT_EQ(m.rowCount(), 0u);
  EXPECT_EQ(m.colCount(), 0u);
  EXPECT_EQ(m.storage(), nullptr);
}

TEST(ZMatrix, CountNearlyEqualUsesTheStrictTolerance) {
  const ZMatrix m = make(2, 4, {0, 1e-13, -9e-13, 1e-12, kNaN, 1, -0.0, 2e-12});
  EXPECT_EQ(m.countNearlyEqual(0.0), 4u);  // 1e-12 is not below the tolerance
  EXPECT_EQ(m.countNearlyEqual(1.0), 1u);
  EXPECT_EQ(m.countNearlyEqual(kNaN), 0u);
  EXPECT_EQ(ZMatrix().countNearlyEqual(0.0), 0u);
}

TEST(ZMatrix, ConstMulRowScalesOneRow) {
  ZMatrix m = make(2, 3, {1, 2, 3, 4, 5, 6});
  m.constMulRow(1, -0.5);
  EXPECT_EQ(elements(m), std::vector<double>({1, 2, 3, -2, -2.5, -3}));
}

TEST(ZMatrix, LinearTransInRowReadsBothElementsBeforeWriting) {
  ZMatrix m = make(2, 2, {1, 2, 3, 4});
  m.linearTransInRow(0, 1.0, 1, -2.0);
  EXPECT_EQ(elements(m), std::vector<double>({-5, -6, 3, 4}));

  m.linearTransInRow(1, 2.0, 1, 3.0);  // target == source: 5 * row
  EXPECT_EQ(elements(m), std::vector<double>({-5, -6, 15, 20}));
}

// Column 1 holds the case; column 0 holds smaller values, so a wrong stride
// or column shows.
ZMatrix column(const std::vector<double>& values) {
  ZMatrix m(static_cast<unsigned>(values.size()), 2);
  for (unsigned i = 0; i < values.size(); ++i) {
    m.at(i, 0) = -1e300;
    m.at(i, 1) = values[i];
  }
  return m;
}

TEST(ZMatrix, MinRowInColTakesTheFirstStrictMinimumBelowDblMax) {
  struct Case {
    std::vector<double> values;
    unsigned row;
  };
  const Case cases[] = {
      {{5, 2, 2, 7}, 1},  // ties keep the first row
      {{DBL_MAX, DBL_MAX, DBL_MAX}, 0},
      {{DBL_MAX, kInf, DBL_MAX}, 0},  // nothing below DBL_MAX: row 0
      {{kInf, DBL_MAX}, 0},  // the search starts at DBL_MAX, not infinity
      {{kInf, DBL_MAX, 3}, 2},
      {{kNaN, 3, 1}, 2},  // a NaN is never chosen
      {{3, kNaN, 1}, 2},
      {{kNaN, kNaN}, 0},
      {{0.0, -0.0}, 0},  // -0.0 is not below 0.0
      {{4, -kInf, -kInf}, 1},
      {{}, 0},  // no rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    EXPECT_EQ(column(c.values).minRowInCol(1), c.row);
  }
}

TEST(ZMatrix, MaxValInColTakesTheLargestByStrictOrderedComparison) {
  struct Case {
    std::vector<double> values;
    double expected;
  };
  const Case cases[] = {
      {{-3, 4, 4, 1}, 4.0}, {{-7}, -7.0}, {{-kInf, -DBL_MAX}, -DBL_MAX},
      {{5, kNaN, 2}, 5.0},   // a NaN after row 0 is never taken
      {{kNaN, 5, 7}, kNaN},  // a NaN in row 0 is kept
      {{-0.0, 0.0}, -0.0},   // 0.0 is not greater than -0.0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    const double got = column(c.values).maxValInCol(1);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, c.expected);
      EXPECT_EQ(std::signbit(got), std::signbit(c.expected));
    }
  }
}

}  // namespace
