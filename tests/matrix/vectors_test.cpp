// RowVector, ColVector and the matrix arithmetic: conversions and their
// messages, one-index access, products (with their summation order), the
// difference, transposes, and the empty-shape corner cases.
#include "matrix/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "matrix/expect_error.h"

namespace {

using matrix_testing::elements;
using matrix_testing::Snapshot;
using matrix_testing::throwsExactly;

// Checks the vector classes and the matrix arithmetic on small literal inputs, down to shapes,
// exact elements and exact exceptions. Operands come from make, row and col, and elements turns a
// result back into a row-major list that is compared without a tolerance. Expected failures run
// through throwsExactly, and the table of failures also takes a Snapshot of both operands before
// and after the call. Each test builds its own operands, so the tests do not depend on their
// order.
static_assert(std::has_virtual_destructor<ZMatrix>::value,
              "vectors are destroyed through ZMatrix pointers");

// The constructor gets only a pointer, so values must hold rows * cols numbers in row-major order;
// nothing here checks the count.
ZMatrix make(unsigned rows, unsigned cols, std::vector<double> values) {
  return ZMatrix(rows, cols, values.data());
}

// Goes through the conversion from a 1 x n matrix, while col uses the constructor taking a count
// and a pointer, so the helpers exercise both ways of building a vector.
RowVector row(std::vector<double> values) {
  return RowVector(make(1, static_cast<unsigned>(values.size()), values));
}

ColVector col(std::vector<double> values) {
  return ColVector(static_cast<unsigned>(values.size()), values.data());
}

TEST(Vectors, ConstructorsKeepTheConventionalShapes) {
  const RowVector r(3);
  EXPECT_EQ(r.rowCount(), 1u);
  EXPECT_EQ(r.colCount(), 3u);
  EXPECT_EQ(elements(r), std::vector<double>(3, 0.0));

  const ColVector c(2);
  EXPECT_EQ(c.rowCount(), 2u);
  EXPECT_EQ(c.colCount(), 1u);
  EXPECT_EQ(elements(c), std::vector<double>(2, 0.0));

  const ColVector v = col({1, 2, 3});
  EXPECT_EQ(v.rowCount(), 3u);
  EXPECT_EQ(v[2], 3.0);

  // The list turns both vectors into plain ZMatrix objects, so one loop can check them. A default
  // vector is 0 x 0, unlike RowVector(0), which is 1 x 0.
  for (const ZMatrix& empty : {ZMatrix(RowVector()), ZMatrix(ColVector())}) {
    EXPECT_EQ(empty.rowCount(), 0u);
    EXPECT_EQ(empty.colCount(), 0u);
  }

  // The reset below deletes the ColVector through a ZMatrix pointer, and the end of the scope does
  // the same with the RowVector.
  std::unique_ptr<ZMatrix> owned(new ColVector(4));
  owned.reset(new RowVector(4));  // virtual destruction; checked under ASan
}

TEST(Vectors, ConversionsAcceptExactlyOneRowOrColumn) {
  const RowVector r(make(1, 3, {1, 2, 3}));
  EXPECT_EQ(r.rowCount(), 1u);
  EXPECT_EQ(elements(r), std::vector<double>({1, 2, 3}));

  ColVector c;
  // c starts as 0 x 0, so the shape checked below can only come from the argument.
  c.setMatrix(make(3, 1, {4, 5, 6}));
  EXPECT_EQ(c.rowCount(), 3u);
  EXPECT_EQ(c.colCount(), 1u);
  EXPECT_EQ(elements(c), std::vector<double>({4, 5, 6}));

  RowVector wide;
  wide.setMatrix(ZMatrix(1, 0));  // one row without columns is a row
  EXPECT_EQ(wide.rowCount(), 1u);
  EXPECT_EQ(wide.colCount(), 0u);
}

// Every failure of the vectors and of the arithmetic on them: exact type,
// exact text, and neither the vector nor an operand changed.
TEST(Vectors, EachFailureHasItsTypeAndMessageAndChangesNothing) {
  // Every call takes both vectors, even if it uses just one, so that a single table and loop serve
  // all cases. The type member can be a reference because type_info objects live until the program
  // ends.
  struct Case {
    const char* name;
    std::function<void(RowVector&, ColVector&)> call;
    const std::type_info& type;
    const char* message;
  };
  // The cases rely on the loop's operands, a row of three and a column of two: indices 3 and 2 are
  // the first ones past the end, and a 1 x 3 row fits neither a 2 x 2 matrix nor a 2 x 1 column.
  // The braces in bad{ZMatrix()} matter, since with parentheses the line would declare a function
  // and throw nothing.
  const Case cases[] = {
      {"RowVector from 2 rows",
       [](RowVector&, ColVector&) { RowVector bad(ZMatrix(2, 3)); },
       typeid(std::logic_error),
       "incongruous dimension in RowVector::setMatrix()"},
      {"RowVector from 0 rows",
       [](RowVector&, ColVector&) { RowVector bad{ZMatrix()}; },
       typeid(std::logic_error),
       "incongruous dimension in RowVector::setMatrix()"},
      {"RowVector::setMatrix",
       [](RowVector& r, ColVector&) { r.setMatrix(ZMatrix(3, 1)); },
       typeid(std::logic_error),
       "incongruous dimension in RowVector::setMatrix()"},
      {"ColVector::setMatrix",
       [](RowVector&, ColVector& c) { c.setMatrix(ZMatrix(3, 2)); },
       typeid(std::logic_error),
       "incongruous dimension in ColVector::setMatrix"},
      {"RowVector[]", [](RowVector& r, ColVector&) { r[3]; },
       typeid(std::out_of_range), "out of range in RowVector operator[]"},
      {"RowVector[] const",
       [](RowVector& r, ColVector&) { static_cast<const RowVector&>(r)[3]; },
       typeid(std::out_of_range), "out of range in RowVector operator[]"},
      {"ColVector[]", [](RowVector&, ColVector& c) { c[2]; },
       typeid(std::out_of_range), "out of range in ColVector::operator[]"},
      {"ColVector[] const",
       [](RowVector&, ColVector& c) { static_cast<const ColVector&>(c)[2]; },
       typeid(std::out_of_range), "out of range in ColVector::operator[]"},
      {"row times matrix", [](RowVector& r, ColVector&) { r* ZMatrix(2, 2); },
       typeid(std::logic_error), "incongruous dimension in operator*()"},
      {"dot", [](RowVector& r, ColVector& c) { r.dot(c); },
       typeid(std::logic_error), "incongruous dimension in operator*()"},
      {"row minus column", [](RowVector& r, ColVector& c) { r - c; },
       typeid(std::logic_error), "incongruous dimension in operator-()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh operands for each case keep a change made by one call from affecting the next.
    RowVector r = row({1, 2, 3});
    ColVector v = col({4, 5});
    // A snapshot also holds the address of the array, so a failing call that replaced the array
    // with an equal copy would be noticed too.
    const Snapshot rowBefore(r);
    const Snapshot colBefore(v);
    EXPECT_TRUE(throwsExactly([&] { c.call(r, v); }, c.type, c.message));
    EXPECT_EQ(Snapshot(r), rowBefore);
    EXPECT_EQ(Snapshot(v), colBefore);
  }
}

TEST(Vectors, OperatorsOutsideTheConventionalShapeFailTheRowConversion) {
  // Inherited operations can give a vector any shape; the row results then
  // refuse it with the conversion's message.
  RowVector tall;
  // The qualified name is needed to reach the inherited setMatrix, which takes a shape and an
  // array and accepts two rows. The temporary vector lives until the end of the statement, so its
  // pointer is valid during the call.
  tall.ZMatrix::setMatrix(2, 2, std::vector<double>{1, 2, 3, 4}.data());
  // 2 x 2 times 2 x 2 is a valid product, so the error comes from turning its two rows into a
  // RowVector, as the expected message shows.
  EXPECT_TRUE(throwsExactly([&] { tall* ZMatrix(2, 2); },
                            typeid(std::logic_error),
                            "incongruous dimension in RowVector::setMatrix()"));

  // Transposing 3 x 2 gives 2 x 3, which again has two rows where the result must have one.
  ColVector wide;
  wide.ZMatrix::setMatrix(3, 2, std::vector<double>(6, 1.0).data());
  EXPECT_TRUE(throwsExactly([&] { wide.transposeToRow(); },
                            typeid(std::logic_error),
                            "incongruous dimension in RowVector::setMatrix()"));
}

TEST(Vectors, IndexAccessReadsAndWritesTheArray) {
  RowVector r(3);
  // Writing through the index and reading through at() shows that both reach the same element:
  // r[1] is (0, 1) and c[2] below is (2, 0).
  r[1] = 5.0;
  EXPECT_EQ(r.at(0, 1), 5.0);
  ColVector c(3);
  c[2] = -1.0;
  EXPECT_EQ(c.at(2, 0), -1.0);
}

TEST(Arithmetic, DifferenceIsElementwise) {
  const ZMatrix d = make(2, 2, {5, 7, 1, 0}) - make(2, 2, {1, 2, 3, -0.5});
  EXPECT_EQ(d.rowCount(), 2u);
  EXPECT_EQ(elements(d), std::vector<double>({4, 5, -2, 0.5}));
  // a - b exactly: equal operands give +0.0, not -(b - a) = -0.0.
  EXPECT_FALSE(std::signbit((make(1, 1, {2}) - make(1, 1, {2})).at(0, 0)));
  // Equal shapes without elements are still valid operands, and the result keeps the four columns
  // instead of collapsing to 0 x 0.
  const ZMatrix none = ZMatrix(0, 4) - ZMatrix(0, 4);
  EXPECT_EQ(none.colCount(), 4u);
  EXPECT_EQ(none.elementCount(), 0u);
}

TEST(Arithmetic, ProductShapeAndValues) {
  const ZMatrix a = make(2, 3, {1, 2, 3, 4, 5, 6});
  const ZMatrix b = make(3, 2, {7, 8, 9, 10, 11, 12});
  // The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58 and the last is 4 * 8 + 5 * 10 + 6 * 12 =
  // 154. The inputs are not square, so a swapped index would show.
  const ZMatrix p = a * b;
  EXPECT_EQ(p.rowCount(), 2u);
  EXPECT_EQ(p.colCount(), 2u);
  EXPECT_EQ(elements(p), std::vector<double>({58, 64, 139, 154}));
  EXPECT_EQ(elements(a), std::vector<double>({1, 2, 3, 4, 5, 6}));  // intact

  const ZMatrix empty = ZMatrix(2, 0) * ZMatrix(0, 3);  // empty sums are 0.0
  EXPECT_EQ(elements(empty), std::vector<double>(6, 0.0));
}

TEST(Arithmetic, ProductSumsInAscendingOrderFromZero) {
  // s := a(i, k) * b(k, j) + s from s = 0.0, k ascending:
  // 1, then 1 + 1e100 = 1e100, then 1e100 - 1e100 = 0. Any other order gives 1.
  const ZMatrix a = make(1, 3, {1, 1e100, -1e100});
  // Multiplying by ones leaves the elements of a unrounded, so the result depends only on how the
  // sum is formed.
  const ZMatrix ones = make(3, 1, {1, 1, 1});
  EXPECT_EQ((a * ones).at(0, 0), 0.0);
  // Starting from +0.0 makes a sum of negative zeros +0.0.
  const double negativeZero = (make(1, 1, {-1}) * make(1, 1, {0})).at(0, 0);
  EXPECT_EQ(negativeZero, 0.0);
  // EXPECT_EQ treats -0.0 and +0.0 as equal, so only the sign bit can tell them apart. The product
  // -1 * 0 is -0.0, and adding it to +0.0 gives +0.0.
  EXPECT_FALSE(std::signbit(negativeZero));
}

TEST(Arithmetic, RowTimesMatrixStaysARow) {
  const RowVector r = row({1, 2});
  // The last element is 1 * 2 + 2 * 3 = 8.
  const RowVector p = r * make(2, 3, {1, 0, 2, 0, 1, 3});
  EXPECT_EQ(p.rowCount(), 1u);
  EXPECT_EQ(elements(p), std::vector<double>({1, 2, 8}));

  // 1 x 0 times 0 x 3 is 1 x 3, with each element an empty sum.
  const RowVector none = RowVector(0) * ZMatrix(0, 3);
  EXPECT_EQ(elements(none), std::vector<double>(3, 0.0));
  const RowVector narrow = r * ZMatrix(2, 0);
  EXPECT_EQ(narrow.rowCount(), 1u);
  EXPECT_EQ(narrow.colCount(), 0u);
}

TEST(Arithmetic, DotIsTheSingleElementOfTheProduct) {
  // 1 * 4 + 2 * -5 + 3 * 6 = 12, exact in doubles, so no tolerance is needed.
  EXPECT_EQ(row({1, 2, 3}).dot(col({4, -5, 6})), 12.0);
  EXPECT_EQ(RowVector(0).dot(ColVector(0)), 0.0);  // 1 x 0 . 0 x 1
  // A 0 x 0 row times a 0 x 1 column is 0 x 1: no element (0, 0).
  EXPECT_TRUE(throwsExactly([] { RowVector().dot(ColVector(0)); },
                            typeid(std::out_of_range),
                            "Matrix out of range in at()"));
}

TEST(Arithmetic, Transposes) {
  const ZMatrix t = make(2, 3, {1, 2, 3, 4, 5, 6}).transpose();
  EXPECT_EQ(t.rowCount(), 3u);
  EXPECT_EQ(t.colCount(), 2u);
  // Element (i, j) moves to (j, i), so the new rows are the old columns: 1 4, 2 5 and 3 6.
  EXPECT_EQ(elements(t), std::vector<double>({1, 4, 2, 5, 3, 6}));

  const RowVector r = col({1, 2, 3}).transposeToRow();
  EXPECT_EQ(r.rowCount(), 1u);
  EXPECT_EQ(elements(r), std::vector<double>({1, 2, 3}));

  // The shape is swapped even when there is no element to move.
  const ZMatrix flat = ZMatrix(0, 2).transpose();
  EXPECT_EQ(flat.rowCount(), 2u);
  EXPECT_EQ(flat.colCount(), 0u);
}

TEST(Arithmetic, ReducedCostsComposeAsPricingUsesThem) {
  // c - (basic costs as a row) * A, the pricing formula.
  const RowVector c = row({3, 2, 0, 0});
  const ColVector basicCosts = col({0, 3});
  const ZMatrix a = make(2, 4, {1, 1, 1, 0, 1, 0, 0, 1});
  // The costs 0 and 3 weight the rows of a: 0 * (1, 1, 1, 0) + 3 * (1, 0, 0, 1) = (3, 0, 0, 3).
  // Taking that from c = (3, 2, 0, 0) leaves (0, 2, 0, -3).
  const ZMatrix sigma = c - basicCosts.transposeToRow() * a;
  EXPECT_EQ(elements(sigma), std::vector<double>({0, 2, 0, -3}));
}

}  // namespace
