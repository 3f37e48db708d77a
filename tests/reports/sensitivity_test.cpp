// The sensitivity report on small models whose final tableau was worked out
// by hand. Conventions the tables below follow:
//   - constraints are the rows as the tableau holds them: a row whose
//     right-hand side was negative is reported multiplied by -1;
//   - with Minimize, reduced costs and shadow prices are in the host's sign
//     and the two cost allowances of a variable trade places (the constraint
//     allowances do not);
//   - a non-basic variable may rise by |reduced cost| and fall without
//     limit (for Minimize: the other way round);
//   - 1e30 stands for "no limit".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/solve.h"

namespace {

using testing_support::EQ;
using testing_support::GE;
using testing_support::LE;
using testing_support::lp;
using testing_support::solveIn;
using testing_support::TestModel;

constexpr double kNone = 1e30;

void expectItems(const std::vector<SensitivityItem>& got,
                 const std::vector<SensitivityItem>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << what << " " << i);
    EXPECT_NEAR(got[i].value, want[i].value, 1e-12);
    EXPECT_NEAR(got[i].allowableIncrease, want[i].allowableIncrease, 1e-12);
    EXPECT_NEAR(got[i].allowableDecrease, want[i].allowableDecrease, 1e-12);
  }
}

struct Worked {
  std::string name;
  TestModel model;
  std::vector<double> x;
  std::vector<SensitivityItem> variables;    // {value, increase, decrease}
  std::vector<SensitivityItem> constraints;  // {value, increase, decrease}
};

std::vector<Worked> worked() {
  std::vector<Worked> list;
  // Product mix: max 5x + 4y + z, 6x + 4y + 2z <= 24, x + 2y + 2z <= 6,
  // x <= 5. Basis {x, y, s3}; B^-1 of the first two rows is
  // [[1/4, -1/2], [-1/8, 3/4]], shadow prices (3/4, 1/2, 0), and z's
  // reduced cost 1 - (3/4 * 2 + 1/2 * 2) = -3/2. The objective gradient
  // may turn between the normals (6, 4) and (1, 2): 2 <= c_x <= 6 and
  // 10/3 <= c_y <= 10. Right-hand sides: 12 <= b1 <= 32 (s3 = 2 - b1/4
  // after the change ends it at +8), 4 <= b2 <= 12, b3 >= 3.
  list.push_back({"product mix",
                  lp(3, 3, {6, 4, 2, 1, 2, 2, 1, 0, 0}, {24, 6, 5}, {5, 4, 1},
                     {LE, LE, LE}),
                  {3, 1.5, 0},
                  {{0, 1, 3}, {0, 6, 2.0 / 3}, {-1.5, 1.5, kNone}},
                  {{0.75, 8, 12}, {0.5, 6, 2}, {0, kNone, 2}}});
  // Minimize 2x + 3y + 5z, x + y + z >= 4, x + 3y + z >= 6: optimum (3, 1, 0)
  // at 9 with duals (3/2, 1/2). In host terms 1 <= c_x <= 3 and
  // 2 <= c_y <= 6; z's reduced cost is 5 - 2 = 3, so it may fall by 3 and
  // rise without limit. Right-hand sides: 2 <= b1 <= 6, 4 <= b2 <= 12.
  {
    TestModel t = lp(2, 3, {1, 1, 1, 1, 3, 1}, {4, 6}, {2, 3, 5}, {GE, GE});
    t.sense = 2;
    list.push_back({"minimize",
                    t,
                    {3, 1, 0},
                    {{0, 1, 1}, {0, 3, 1}, {3, kNone, 3}},
                    {{1.5, 2, 2}, {0.5, 6, 2}}});
  }
  // max 3x + 2y, -x - y >= -4, x + 3y <= 10, x <= 3: optimum (3, 1) at 11.
  // The first row is held (and reported) as x + y <= 4: shadow price 2, its
  // right-hand side 4 may rise by 4/3 (s2 = 4 - 3 delta) and fall by 1
  // (y = 1 + delta). c_x >= 2 keeps the corner; 0 <= c_y <= 3.
  list.push_back(
      {"negative right-hand side",
       lp(3, 2, {-1, -1, 1, 3, 1, 0}, {-4, 10, 3}, {3, 2}, {GE, LE, LE}),
       {3, 1},
       {{0, kNone, 1}, {0, 1, 2}},
       {{2, 4.0 / 3, 1}, {0, kNone, 4}, {1, 1, 2}}});
  // max x + y, x = 5, y <= 3. The row of x holds only an artificial column
  // besides x, so nothing limits c_x.
  list.push_back({"equality row",
                  lp(2, 2, {1, 0, 0, 1}, {5, 3}, {1, 1}, {EQ, LE}),
                  {5, 3},
                  {{0, kNone, kNone}, {0, kNone, 1}},
                  {{1, kNone, 5}, {1, kNone, 3}}});
  // Free variables (lower-bound entries make x and w free): max 2x + y - w,
  // x + y <= 4, x - y <= 2, -w <= 3; optimum x = 3, y = 1, w = -3, duals
  // (3/2, 1/2, 1). x's positive part is basic: its ratio scan includes its
  // negative part, whose entry is -1 and whose reduced cost is 0, so the
  // allowable increase is 0. w's negative part is basic, so w is ranged as
  // a non-basic variable with reduced cost 0. y ranges as usual:
  // -2 <= c_y <= 2.
  {
    TestModel t = lp(3, 3, {1, 1, 0, 1, -1, 0, 0, 0, -1}, {4, 2, 3}, {2, 1, -1},
                     {LE, LE, LE});
    t.lower = {{0, -100.0}, {2, -100.0}};
    list.push_back({"free variables",
                    t,
                    {3, 1, -3},
                    {{0, 0, 1}, {0, 1, 3}, {0, 0, kNone}},
                    {{1.5, kNone, 2}, {0.5, 2, 6}, {1, kNone, 3}}});
  }
  return list;
}

TEST(SensitivityReport, HandWorkedModels) {
  for (const Worked& w : worked()) {
    SCOPED_TRACE(w.name);
    ZSolverSystem s;
    const ZSolverResult r = solveIn(s, w.model);
    ASSERT_TRUE(r == Optimal || r == OptimalAlternative) << r;
    const std::vector<double> x = s.GetSolution();
    ASSERT_EQ(x.size(), w.x.size());
    for (std::size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(x[j], w.x[j], 1e-12);

    const SensitivityReportData report = s.GetSensitivityReportData();
    expectItems(report.variables, w.variables, "variable");
    expectItems(report.constraints, w.constraints, "constraint");

    // Recomputed, not accumulated: a second call gives the same report.
    const SensitivityReportData again = s.GetSensitivityReportData();
    ASSERT_EQ(again.variables.size(), report.variables.size());
    ASSERT_EQ(again.constraints.size(), report.constraints.size());
    for (std::size_t i = 0; i < report.constraints.size(); ++i) {
      EXPECT_EQ(again.constraints[i].value, report.constraints[i].value);
    }
  }
}

TEST(SensitivityReport, EmptyWithoutATableau) {
  const TestModel base = lp(1, 2, {1, 1}, {4}, {1, 2}, {LE});
  {
    ZSolverSystem s;  // no engine
    testing_support::load(s, base);
    const SensitivityReportData report = s.GetSensitivityReportData();
    EXPECT_TRUE(report.variables.empty());
    EXPECT_TRUE(report.constraints.empty());
  }
  {
    ZSolverSystem s;  // an engine, but no step yet
    testing_support::load(s, base);
    ASSERT_EQ(s.SetupProblem(), InProgress);
    const SensitivityReportData report = s.GetSensitivityReportData();
    EXPECT_TRUE(report.variables.empty());
    EXPECT_TRUE(report.constraints.empty());
  }
  // Starts refused by the bound checks never build the tableau.
  TestModel crossed = base;
  crossed.lower = {{0, 3.0}};
  crossed.upper = {{0, 2.0}};
  TestModel binary = base;
  binary.binaries = {1};
  binary.lower = {{1, 2.0}};
  const struct {
    const char* name;
    TestModel model;
    ZSolverResult result;
  } refused[] = {{"bounds", crossed, BoundsConflict},
                 {"binary bounds", binary, BinaryBoundsConflict}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ZSolverSystem s;
    EXPECT_EQ(solveIn(s, c.model), c.result);
    const SensitivityReportData report = s.GetSensitivityReportData();
    EXPECT_TRUE(report.variables.empty());
    EXPECT_TRUE(report.constraints.empty());
  }
}

void expectSameReport(const SensitivityReportData& a,
                      const SensitivityReportData& b) {
  ASSERT_EQ(a.variables.size(), b.variables.size());
  ASSERT_EQ(a.constraints.size(), b.constraints.size());
  for (std::size_t i = 0; i < a.variables.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "variable " << i);
    EXPECT_EQ(a.variables[i].value, b.variables[i].value);
    EXPECT_EQ(a.variables[i].allowableIncrease,
              b.variables[i].allowableIncrease);
    EXPECT_EQ(a.variables[i].allowableDecrease,
              b.variables[i].allowableDecrease);
  }
  for (std::size_t i = 0; i < a.constraints.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "constraint " << i);
    EXPECT_EQ(a.constraints[i].value, b.constraints[i].value);
    EXPECT_EQ(a.constraints[i].allowableIncrease,
              b.constraints[i].allowableIncrease);
    EXPECT_EQ(a.constraints[i].allowableDecrease,
              b.constraints[i].allowableDecrease);
  }
}

TEST(SensitivityReport, AfterASearchDescribesTheRootRelaxation) {
  TestModel mix = testing_support::productMix();
  mix.integers = {0, 1};
  const TestModel knapsack = testing_support::knapsack();
  TestModel minimize =
      lp(2, 3, {1, 1, 1, 1, 3, 1}, {4.5, 6.5}, {2, 3, 5}, {GE, GE});
  minimize.sense = 2;
  minimize.integers = {0, 1, 2};
  const struct {
    const char* name;
    TestModel model;
    unsigned rows;  // tableau rows: the host's plus two per binary variable
  } cases[] = {{"product mix", mix, 2},
               {"knapsack", knapsack, 9},
               {"minimize", minimize, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZSolverSystem searched;
    EXPECT_EQ(solveIn(searched, c.model), Optimal);
    ASSERT_GT(searched.GetSubproblemCount(), 0);
    ZSolverSystem relaxed;
    relaxed.publicSetting.ignoreIntegers = 1;
    const ZSolverResult r = solveIn(relaxed, c.model);
    ASSERT_TRUE(r == Optimal || r == OptimalAlternative) << r;
    const SensitivityReportData report = searched.GetSensitivityReportData();
    EXPECT_EQ(report.constraints.size(), c.rows);
    expectSameReport(report, relaxed.GetSensitivityReportData());
  }
}

}  // namespace
