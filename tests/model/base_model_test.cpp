// BaseModel, the problem store: the array rule on each of the six array
// setters, SetMatrixA's dimensions, tighten-only bounds (NaN included), the
// dimension check with its 32-bit overflow refusal, and ResetBaseModel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "model/BaseModel.h"
#include "zsolver/types.h"

namespace {

using Rel = ZSolverSetting::RelationType;

// Ordered comparisons with NaN are false and NaN does not equal itself, so tests that end with a
// stored NaN check it with std::isnan instead of EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One array setter seen generically: fill it from doubles, and read the
// field back as doubles.
struct ArrayField {
  const char* name;
  // A null vector pointer stands for a null array. The count travels separately, so a test can
  // pair null with a nonzero count.
  std::function<void(BaseModel&, unsigned, const std::vector<double>*)> set;
  std::function<std::vector<double>(const BaseModel&)> get;
};

// The range constructor converts element by element, relations included, because their enum
// converts implicitly. The small whole numbers used here are exact as doubles, so the tests can
// compare with ==.
template <typename T>
std::vector<double> asDoubles(const std::vector<T>& v) {
  return std::vector<double>(v.begin(), v.end());
}

// Pairs a setter with the vector it should fill. T is the element type of that vector, and Setter
// is deduced as the matching member function pointer. The returned object holds copies of both
// pointers, so it stays usable after this call.
template <typename T, typename Setter>
ArrayField field(const char* name, Setter setter,
                 std::vector<T> BaseModel::*member) {
  ArrayField f;
  f.name = name;
  f.set = [setter](BaseModel& m, unsigned count,
                   const std::vector<double>* values) {
    // This buffer dies when the lambda returns, so what a test reads back afterwards must be the
    // model's own copy.
    std::vector<T> typed;
    if (values != nullptr) {
      for (double v : *values) typed.push_back(static_cast<T>(v));
    }
    // A non-null pointer even for an empty list: the rule keys on the
    // pointer, not on the count.
    static const T anchor{};
    (m.*setter)(count, values == nullptr
                           ? nullptr
                           : (typed.empty() ? &anchor : typed.data()));
  };
  f.get = [member](const BaseModel& m) { return asDoubles(m.*member); };
  return f;
}

std::vector<ArrayField> arrayFields() {
  // SetMatrixA takes two dimensions instead of one count, so it does not fit this signature and
  // has its own test.
  return {
      field<double>("B", &BaseModel::SetMatrixB, &BaseModel::originMatrixB),
      field<double>("C", &BaseModel::SetMatrixC, &BaseModel::originMatrixC),
      field<Rel>("relations", &BaseModel::SetRelations, &BaseModel::relations),
      field<unsigned>("integers", &BaseModel::SetIntegerVariables,
                      &BaseModel::integerVariables),
      field<unsigned>("binaries", &BaseModel::SetBinaryVariables,
                      &BaseModel::binaryVariables),
  };
}

TEST(BaseModel, ArrayRuleOnEveryArraySetter) {
  const std::vector<double> old = {3, 1, 3};  // kept unsorted, duplicates too
  // Shorter than the old contents and different from them: appending would give five elements, and
  // overwriting in place would leave 2, 7, 3.
  const std::vector<double> fresh = {2, 7};
  const std::vector<double> none;
  for (const ArrayField& f : arrayFields()) {
    SCOPED_TRACE(f.name);
    BaseModel m;
    f.set(m, 3, &old);
    EXPECT_EQ(f.get(m), old);

    f.set(m, 2, &fresh);  // 1. a pointer replaces the contents
    EXPECT_EQ(f.get(m), fresh);
    // Runs before the emptying step because "nothing changes" can be seen only while the field
    // still holds elements.
    f.set(m, 5, nullptr);  // 3. null with a count: nothing changes
    EXPECT_EQ(f.get(m), fresh);
    f.set(m, 0, nullptr);  // 2. null with count 0 empties
    EXPECT_EQ(f.get(m), none);

    // Refilled first, since the previous step left the field empty and a call that did nothing
    // would pass.
    f.set(m, 3, &old);
    f.set(m, 0, &none);  // a pointer with count 0 empties as well
    EXPECT_EQ(f.get(m), none);
  }
}

TEST(BaseModel, RelationsAreStoredUnchecked) {
  BaseModel m;
  // Casting plain integers gives values that a setter with a range check would reject or alter.
  // They must come back as they went in.
  const Rel values[] = {static_cast<Rel>(7), static_cast<Rel>(-1),
                        ZSolverSetting::Equal};
  m.SetRelations(3, values);
  ASSERT_EQ(m.relations.size(), 3u);
  EXPECT_EQ(m.relations[0], 7);
  EXPECT_EQ(m.relations[1], -1);
  EXPECT_EQ(m.relations[2], ZSolverSetting::Equal);
}

TEST(BaseModel, SetMatrixAFollowsTheArrayRuleAndSetsTheDimensions) {
  const double six[] = {1, 2, 3, 4, 5, 6};
  BaseModel m;
  m.SetMatrixA(2, 3, six);
  EXPECT_EQ(m.rowCount, 2u);
  EXPECT_EQ(m.columnCount, 3u);
  EXPECT_EQ(m.originMatrixA, std::vector<double>(six, six + 6));

  // Had the dimensions been stored before the pointer was tested, the model would claim 4 x 4 = 16
  // elements while A holds 6.
  m.SetMatrixA(4, 4, nullptr);  // null with a count: nothing changes
  EXPECT_EQ(m.rowCount, 2u);
  EXPECT_EQ(m.columnCount, 3u);
  EXPECT_EQ(m.originMatrixA.size(), 6u);

  m.SetMatrixA(3, 2, six);  // same count, new shape
  EXPECT_EQ(m.rowCount, 3u);
  EXPECT_EQ(m.columnCount, 2u);

  // The product 0 * 5 is 0, so no element is copied, yet both dimensions are stored as given.
  m.SetMatrixA(0, 5, six);  // a pointer with count 0: m 0, n 5, A empty
  EXPECT_EQ(m.rowCount, 0u);
  EXPECT_EQ(m.columnCount, 5u);
  EXPECT_TRUE(m.originMatrixA.empty());

  m.SetMatrixA(2, 3, six);
  // Unlike the 5 in the call with a pointer, the 7 is not kept: the null branch sets both
  // dimensions to 0.
  m.SetMatrixA(0, 7, nullptr);  // null with count 0: dimensions become 0
  EXPECT_EQ(m.rowCount, 0u);
  EXPECT_EQ(m.columnCount, 0u);
  EXPECT_TRUE(m.originMatrixA.empty());
}

TEST(BaseModel, BoundsOnlyTighten) {
  struct Call {
    bool upper;
    unsigned index;
    double value;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;
    // The complete expected maps, so a bound written under a wrong index or into the other map
    // fails the case too.
    std::map<unsigned, double> upper, lower;
  };
  const Case cases[] = {
      {"upper keeps the smallest",
       {{true, 4, 10.0}, {true, 4, 12.0}, {true, 4, 10.0}},
       {{4, 10.0}},
       {}},
      {"upper replaced by a smaller value",
       {{true, 4, 10.0}, {true, 4, 12.0}, {true, 4, 7.5}},
       {{4, 7.5}},
       {}},
      {"lower keeps the largest",
       {{false, 4, -1.0}, {false, 4, -3.0}},
       {},
       {{4, -1.0}}},
      {"lower replaced by a larger value",
       {{false, 4, -1.0}, {false, 4, 2.0}},
       {},
       {{4, 2.0}}},
      {"infinities are ordinary values",
       {{true, 0, kInf}, {true, 0, 5.0}, {false, 0, -kInf}, {false, 0, -2.0}},
       {{0, 5.0}},
       {{0, -2.0}}},
      {"indices are independent; upper and lower are separate maps",
       {{true, 1, 3.0}, {true, 2, 9.0}, {false, 1, 8.0}, {true, 2, 1.0}},
       {{1, 3.0}, {2, 1.0}},
       {{1, 8.0}}},
      {"a NaN does not replace a bound",
       {{true, 3, 6.0}, {true, 3, kNaN}, {false, 3, 1.0}, {false, 3, kNaN}},
       {{3, 6.0}},
       {{3, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseModel m;
    // Order matters, as each call is judged against what the earlier ones left: upper 10, 12, 7.5
    // goes 10, 10, 7.5.
    for (const Call& call : c.calls) {
      if (call.upper) {
        m.SetUpperBound(call.index, call.value);
      } else {
        m.SetLowerBound(call.index, call.value);
      }
    }
    EXPECT_EQ(m.upperBounds, c.upper);
    EXPECT_EQ(m.lowerBounds, c.lower);
  }
}

// The first bound for an index is stored without a comparison, so NaN gets in. Later calls ask
// whether the new value is smaller (upper) or larger (lower) than NaN, which is false for any
// number, so even -1e300 and 1e300 leave it in place.
TEST(BaseModel, NaNIsStoredWhenNoBoundExistsAndThenNeverReplaced) {
  BaseModel m;
  m.SetUpperBound(2, kNaN);
  m.SetLowerBound(2, kNaN);
  // Asserted first because at() throws std::out_of_range when the key is absent.
  ASSERT_EQ(m.upperBounds.count(2), 1u);
  ASSERT_EQ(m.lowerBounds.count(2), 1u);
  m.SetUpperBound(2, -1e300);
  m.SetLowerBound(2, 1e300);
  EXPECT_TRUE(std::isnan(m.upperBounds.at(2)));
  EXPECT_TRUE(std::isnan(m.lowerBounds.at(2)));
}

TEST(BaseModel, AnEqualBoundIsKept) {
  // -0.0 equals 0.0, so it does not replace it (ordered comparison, strict).
  BaseModel m;
  m.SetUpperBound(0, 0.0);
  m.SetUpperBound(0, -0.0);
  m.SetLowerBound(0, -0.0);
  m.SetLowerBound(0, 0.0);
  // EXPECT_EQ treats 0.0 and -0.0 as equal, so only the sign bit shows which was kept. A
  // comparison with <= or >= would have let the second value in.
  EXPECT_FALSE(std::signbit(m.upperBounds.at(0)));
  EXPECT_TRUE(std::signbit(m.lowerBounds.at(0)));
}

// A store described by its dimensions and the sizes of A, B and C.
struct Dimensions {
  const char* name;
  unsigned rows, cols;
  // Sizes are given apart from the dimensions so that a case can make them disagree.
  std::size_t a, b, c;
  bool valid;
};

// Writes the fields directly, since SetMatrixA sets A and the dimensions together and could not
// build most of the mismatches. The element value 1.0 plays no part; only the sizes count.
BaseModel storeWith(const Dimensions& d) {
  BaseModel m;
  m.rowCount = d.rows;
  m.columnCount = d.cols;
  m.originMatrixA.assign(d.a, 1.0);
  m.originMatrixB.assign(d.b, 1.0);
  m.originMatrixC.assign(d.c, 1.0);
  return m;
}

TEST(BaseModel, IsValidChecksTheFourDimensionConditions) {
  // The leading number names the condition a case is about: 1. A holds rows * cols elements; 2. C
  // is not empty; 3. with columns, C has one cost for each; 4. with rows, B has one value for
  // each. An empty C with three columns breaks both 2 and 3, so the 0 x 0 case tests 2 alone.
  const Dimensions cases[] = {
      {"2 x 3 with 2 rhs and 3 costs", 2, 3, 6, 2, 3, true},
      {"1. A too short", 2, 3, 5, 2, 3, false},
      {"1. A too long", 2, 3, 7, 2, 3, false},
      {"2. no objective", 2, 3, 6, 2, 0, false},
      {"2. no objective, nothing else", 0, 0, 0, 0, 0, false},
      {"3. two costs for three columns", 2, 3, 6, 2, 2, false},
      {"3. four costs for three columns", 2, 3, 6, 2, 4, false},
      {"3. no columns: any number of costs", 2, 0, 0, 2, 4, true},
      {"4. three rhs for two rows", 2, 3, 6, 3, 3, false},
      {"4. no rhs for two rows", 2, 3, 6, 0, 3, false},
      {"4. no rows: any number of rhs", 0, 5, 0, 0, 5, true},
      {"never set: C is enough", 0, 0, 0, 7, 1, true},
  };
  for (const Dimensions& d : cases) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(storeWith(d).IsValid(), d.valid);
  }
}

TEST(BaseModel, IsValidRefusesADimensionProductBeyondThirtyTwoBits) {
  // Everything else agrees, and the 32-bit product matches A's size: only
  // the overflow refuses the model.
  const Dimensions cases[] = {
      {"65536 x 65536 wraps to 0", 65536, 65536, 0, 65536, 65536, false},
      {"65537 x 65537 wraps to 131073", 65537, 65537, 131073, 65537, 65537,
       false},
  };
  for (const Dimensions& d : cases) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(storeWith(d).IsValid(), d.valid);
  }

  // The same through the setter, which forms the product in 32 bits.
  BaseModel m;
  // One element is enough: the wrapped count is 0, so the setter reads nothing through the
  // pointer.
  const double one = 1.0;
  m.SetMatrixA(65536, 65536, &one);
  EXPECT_EQ(m.rowCount, 65536u);
  EXPECT_EQ(m.columnCount, 65536u);
  EXPECT_TRUE(m.originMatrixA.empty());
  // B and C are brought in line with the dimensions; otherwise their sizes alone would make the
  // model invalid.
  m.originMatrixB.assign(65536, 1.0);
  m.originMatrixC.assign(65536, 1.0);
  EXPECT_FALSE(m.IsValid());
}

TEST(BaseModel, ValidityIgnoresRelationsListsAndBounds) {
  const double six[] = {1, 2, 3, 4, 5, 6};
  BaseModel m;
  m.SetMatrixA(2, 3, six);
  m.SetMatrixB(2, six);
  m.SetMatrixC(3, six);
  const Rel one[] = {ZSolverSetting::LessEqual};
  m.SetRelations(1, one);  // fewer relations than rows
  // Index 99 lies far beyond the three columns, and the bounds set on it below contradict each
  // other (upper -5, lower 5). Neither affects the result, which depends on the dimensions and the
  // sizes of A, B and C.
  const unsigned far[] = {99};
  m.SetBinaryVariables(1, far);
  m.SetIntegerVariables(1, far);
  m.SetUpperBound(99, -5.0);
  m.SetLowerBound(99, 5.0);
  EXPECT_TRUE(m.IsValid());
}

TEST(BaseModel, ResetEmptiesEverythingButTheObjectiveConstant) {
  const double six[] = {1, 2, 3, 4, 5, 6};
  const unsigned idx[] = {0, 1};
  const Rel rel[] = {ZSolverSetting::LessEqual, ZSolverSetting::Equal};
  // Each field is filled first, so that finding it empty afterwards can be credited to the reset.
  BaseModel m;
  m.SetMatrixA(2, 3, six);
  m.SetMatrixB(2, six);
  m.SetMatrixC(3, six);
  m.SetRelations(2, rel);
  m.SetIntegerVariables(2, idx);
  m.SetBinaryVariables(2, idx);
  m.SetUpperBound(0, 4.0);
  m.SetLowerBound(1, 1.0);
  m.SetObjectiveConstaint(5.0);

  m.ResetBaseModel();
  EXPECT_EQ(m.rowCount, 0u);
  EXPECT_EQ(m.columnCount, 0u);
  EXPECT_TRUE(m.originMatrixA.empty());
  EXPECT_TRUE(m.originMatrixB.empty());
  EXPECT_TRUE(m.originMatrixC.empty());
  EXPECT_TRUE(m.relations.empty());
  EXPECT_TRUE(m.integerVariables.empty());
  EXPECT_TRUE(m.binaryVariables.empty());
  EXPECT_TRUE(m.upperBounds.empty());
  EXPECT_TRUE(m.lowerBounds.empty());
  // The constant outlives the reset, so a caller reusing the store for another problem must set it
  // again if it should differ.
  EXPECT_EQ(m.objectiveConstant, 5.0);

  // Bounds can be loosened only by a reset.
  m.SetUpperBound(0, 9.0);
  // The earlier upper bound on index 0 was 4.0. Had its entry survived, 9.0 would have been
  // ignored as looser.
  EXPECT_EQ(m.upperBounds.at(0), 9.0);
}

}  // namespace
