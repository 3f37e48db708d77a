// The limits report: the one-variable ratio test over the host's rows, and
// the report as the host receives it (objective in host terms, recomputed
// from the live problem store on every call).
#include "reports/limits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/no_result.h"
#include "model/BaseModel.h"
#include "support/engine_harness.h"
#include "support/solve.h"

namespace {

using testing_support::EQ;
using testing_support::GE;
using testing_support::LE;
using testing_support::Rel;
using testing_support::solveIn;
using testing_support::TestModel;

struct LimitCase {
  const char* name;
  std::vector<std::vector<double>> rows;  // over two variables
  std::vector<double> b;
  std::vector<Rel> rel;
  std::vector<double> x;
  bool assumeNonNegative;
  double lower, upper;  // limits of x0
};

TEST(LimitsReport, VariableLimitsOfOneVariable) {
  const double inf = DBL_MAX;
  const LimitCase cases[] = {
      {"in no row", {{0, 1}}, {9}, {LE}, {2, 4}, false, -inf, inf},
      {"in no row, non-negative", {{0, 1}}, {9}, {LE}, {2, 4}, true, 0, inf},
      {"x0 + x1 <= 10 with x1 = 4",
       {{1, 1}},
       {10},
       {LE},
       {2, 4},
       false,
       -inf,
       6},
      {"-x0 <= -2 counts as x0 >= 2",
       {{-1, 0}},
       {-2},
       {LE},
       {2, 4},
       false,
       2,
       inf},
      {"-x0 >= -5 counts as x0 <= 5",
       {{-1, 0}},
       {-5},
       {GE},
       {2, 4},
       false,
       -inf,
       5},
      {"tightest rows win",
       {{1, 1}, {1, 0}, {1, 0}, {2, 0}},
       {10, 8, 1, 3},
       {LE, LE, GE, GE},
       {2, 4},
       false,
       1.5,
       6},
      // Counted, this row would give x0 <= 4.
      {"coefficient under 1e-12 ignored",
       {{5e-13, 1}},
       {4 + 2e-12},
       {LE},
       {2, 4},
       false,
       -inf,
       inf},
      {"coefficient of 1e-12 counts",
       {{1e-12, 0}},
       {3e-12},
       {LE},
       {2, 4},
       false,
       -inf,
       3},
      // The Equal row ends the scan: neither the later row nor the
      // non-negativity setting applies.
      {"Equal row",
       {{1, 0}, {1, 1}, {1, 0}},
       {5, 6, 100},
       {LE, EQ, GE},
       {-1, 7},
       true,
       -1,
       -1},
      {"crossed limits collapse",
       {{1, 0}, {1, 0}},
       {1, 3},
       {LE, GE},
       {2, 4},
       true,
       2,
       2},
      // Collapse first, then the non-negativity setting lifts the lower end.
      {"collapse below zero",
       {{1, 0}, {1, 0}},
       {-2, 0},
       {LE, GE},
       {-1, 4},
       true,
       0,
       -1},
      // A value outside 1..3 binds as an equality, as the engine solves it.
      {"unknown relation binds as an equality",
       {{1, 0}},
       {1},
       {static_cast<Rel>(7)},
       {2, 4},
       false,
       2,
       2},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    PublicSetting settings{};
    settings.variableCount = 2;
    settings.assumeNonNegative = c.assumeNonNegative ? 1 : 0;
    BaseModel model;
    std::vector<double> a;
    for (const auto& row : c.rows) a.insert(a.end(), row.begin(), row.end());
    model.SetMatrixA(static_cast<unsigned>(c.rows.size()), 2, a.data());
    model.SetMatrixB(static_cast<unsigned>(c.b.size()), c.b.data());
    const double cost[] = {1, 1};
    model.SetMatrixC(2, cost);
    const ColVector x(2, c.x.data());
    double lower = 0.0;
    double upper = 0.0;
    variableLimits(settings, model, c.rel, x, 0, lower, upper);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.upper);

    // An index past the variables writes nothing.
    double untouchedLow = 123.0;
    double untouchedHigh = 456.0;
    variableLimits(settings, model, c.rel, x, 2, untouchedLow, untouchedHigh);
    EXPECT_EQ(untouchedLow, 123.0);
    EXPECT_EQ(untouchedHigh, 456.0);
  }
}

// min x0 - x1 + x2 + 10, x0 + x1 <= 10, -x0 <= -2, x1 <= 4; x2 is in no
// row. Optimum (2, 4, 0) at 8.
TestModel reportModel() {
  TestModel t;
  t.rows = 3;
  t.cols = 3;
  t.a = {1, 1, 0, -1, 0, 0, 0, 1, 0};
  t.b = {10, -2, 4};
  t.c = {1, -1, 1};
  t.relations = {LE, LE, LE};
  t.sense = 2;
  t.constant = 10;
  return t;
}

TEST(LimitsReport, HostObjectiveAtEachLimit) {
  ZSolverSystem s;
  ASSERT_EQ(solveIn(s, reportModel()), Optimal);
  ASSERT_EQ(s.GetSolution(), (std::vector<double>{2, 4, 0}));
  ASSERT_EQ(s.GetOptimalValue(), 8.0);

  const LimitReportData report = s.GetLimitReportData();
  EXPECT_EQ(report.lowerLimit, (std::vector<double>{2, 0, 0}));
  EXPECT_EQ(report.upperLimit, (std::vector<double>{6, 4, DBL_MAX}));
  // Host coefficients, not the negated ones the solve used, plus the
  // constant; x2 at +DBL_MAX gives 2 - 4 + DBL_MAX + 10, which is DBL_MAX.
  EXPECT_EQ(report.objectiveAtLower, (std::vector<double>{8, 12, 8}));
  EXPECT_EQ(report.objectiveAtUpper, (std::vector<double>{12, 8, DBL_MAX}));
}

TEST(LimitsReport, ReadsTheStoreAtEachCall) {
  ZSolverSystem s;
  ASSERT_EQ(solveIn(s, reportModel()), Optimal);
  // A, B, c and the constant are read at the call; the solution and the
  // relations stay those of the solve.
  const double b[] = {10, -7, 4};  // x0 >= 7 now crosses x0 <= 6
  s.SetMatrixB(3, b);
  const double c[] = {2, -1, 1};
  s.SetMatrixC(3, c);
  s.SetObjectiveConstaint(0.0);
  const ZSolverSetting::RelationType rel[] = {LE, LE, EQ};
  s.SetRelations(3, rel);

  const LimitReportData report = s.GetLimitReportData();
  EXPECT_EQ(report.lowerLimit, (std::vector<double>{2, 0, 0}));
  EXPECT_EQ(report.upperLimit, (std::vector<double>{2, 4, DBL_MAX}));
  EXPECT_EQ(report.objectiveAtLower, (std::vector<double>{0, 4, 0}));
  EXPECT_EQ(report.objectiveAtUpper, (std::vector<double>{0, 0, DBL_MAX}));
  EXPECT_EQ(s.GetSolution(), (std::vector<double>{2, 4, 0}));
}

TEST(LimitsReport, NeedsASolution) {
  {
    ZSolverSystem s;  // no engine: empty records
    testing_support::load(s, reportModel());
    const LimitReportData report = s.GetLimitReportData();
    EXPECT_TRUE(report.lowerLimit.empty());
    EXPECT_TRUE(report.upperLimit.empty());
    EXPECT_TRUE(report.objectiveAtLower.empty());
    EXPECT_TRUE(report.objectiveAtUpper.empty());
  }
  {
    ZSolverSystem s;  // an engine without a solution
    testing_support::load(s, reportModel());
    ASSERT_EQ(s.SetupProblem(), InProgress);
    try {
      s.GetLimitReportData();
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      // A logic error to the host; its own type, so that the library's C
      // functions tell it from the other logic errors.
      EXPECT_EQ(typeid(e), typeid(NoResultError));
      EXPECT_EQ(std::string(e.what()), "no result");
    }
  }
  // The engine's record has been sized before the solution is read.
  testing_support::EngineHarness h(reportModel());
  EXPECT_THROW(h.engine->GetLimitReportData(), std::logic_error);
  EXPECT_EQ(h.engine->limitData.lowerLimit.size(), 3u);
  EXPECT_EQ(h.engine->limitData.objectiveAtUpper.size(), 3u);
}

}  // namespace
