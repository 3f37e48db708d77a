// The two report records are plain values: empty when default-constructed,
// and copies are independent with equal contents.
#include <gtest/gtest.h>

#include <vector>

#include "zsolver/ZSolverSystem.h"

namespace {

// Checks that the report records own their contents. The sensitivity lists go through a
// member-by-member comparison, while the limit vectors of doubles are compared directly. Each copy
// test fills a record, copies or assigns it, changes one side and then reads the other.
bool sameItems(const std::vector<SensitivityItem>& a,
               const std::vector<SensitivityItem>& b) {
  // Comparing sizes first keeps the index valid for both lists.
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    // Exact comparison is right here because a copy must reproduce each double, with no rounding
    // involved.
    if (a[k].value != b[k].value ||
        a[k].allowableIncrease != b[k].allowableIncrease ||
        a[k].allowableDecrease != b[k].allowableDecrease) {
      return false;
    }
  }
  return true;
}

TEST(ReportRecords, DefaultConstructedRecordsAreEmpty) {
  const SensitivityReportData sensitivity;
  EXPECT_TRUE(sensitivity.variables.empty());
  EXPECT_TRUE(sensitivity.constraints.empty());
  const LimitReportData limits;
  EXPECT_TRUE(limits.lowerLimit.empty());
  EXPECT_TRUE(limits.upperLimit.empty());
  EXPECT_TRUE(limits.objectiveAtLower.empty());
  EXPECT_TRUE(limits.objectiveAtUpper.empty());
}

TEST(ReportRecords, CopiesAreIndependentWithEqualContents) {
  SensitivityReportData sensitivity;
  // Each triple is value, allowable increase, allowable decrease; the first item may rise without
  // limit and fall by 2.
  sensitivity.variables = {{1.0, kNoLimit, 2.0}, {-0.5, 3.0, kNoLimit}};
  sensitivity.constraints = {{4.0, 5.0, 6.0}};
  SensitivityReportData copy = sensitivity;
  EXPECT_TRUE(sameItems(copy.variables, sensitivity.variables));
  EXPECT_TRUE(sameItems(copy.constraints, sensitivity.constraints));
  // Editing an element and emptying a list cover both ways in which shared storage would show in
  // the source.
  copy.variables[0].value = 9.0;
  copy.constraints.clear();
  EXPECT_EQ(sensitivity.variables[0].value, 1.0);
  EXPECT_EQ(sensitivity.constraints.size(), 1u);

  SensitivityReportData assigned;
  assigned = sensitivity;
  EXPECT_TRUE(sameItems(assigned.variables, sensitivity.variables));

  LimitReportData limits;
  // The second entries are the largest finite doubles of either sign, which must also survive
  // copying exactly.
  limits.lowerLimit = {0.0, -1.7976931348623157e308};
  limits.upperLimit = {4.0, 1.7976931348623157e308};
  limits.objectiveAtLower = {1.0, 2.0};
  limits.objectiveAtUpper = {3.0, 4.0};
  LimitReportData limitCopy = limits;
  EXPECT_EQ(limitCopy.lowerLimit, limits.lowerLimit);
  EXPECT_EQ(limitCopy.upperLimit, limits.upperLimit);
  EXPECT_EQ(limitCopy.objectiveAtLower, limits.objectiveAtLower);
  EXPECT_EQ(limitCopy.objectiveAtUpper, limits.objectiveAtUpper);
  limitCopy.upperLimit[0] = -1.0;
  LimitReportData limitAssigned;
  limitAssigned = limits;
  // Here the source changes after the assignment, the opposite direction to the edit of limitCopy.
  limits.objectiveAtLower.clear();
  EXPECT_EQ(limits.upperLimit[0], 4.0);
  EXPECT_EQ(limitAssigned.objectiveAtLower, std::vector<double>({1.0, 2.0}));
}

}  // namespace
