// The model functions beyond the spreadsheet interface: every refusal with
// its reason, the default blocks, the result texts, binding bounds kept by
// a copy and checked again at set-up, and a call that overlaps another on
// the same instance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "interface/call_guard.h"
#include "support/flat_handle.h"
#include "support/flat_models.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

using flat_test::Handle;
using flat_test::reason;
using flat_test::solve;

TEST(ModelFunctions, SetupRefusalsSayWhy) {
  const double two[] = {1, 2};
  const int32_t one[] = {ZSOLVER_LESS_EQUAL};
  struct Case {
    const char* reason;
    std::function<void(ZSolverHandle)> spoil;
  };
  const std::vector<Case> cases = {
      {"B holds 1 values for 2 rows",
       [&](ZSolverHandle h) { SolverSetMatrixB(h, 1, two); }},
      {"C holds 1 values for 2 columns",
       [&](ZSolverHandle h) { SolverSetMatrixC(h, 1, two); }},
      {"the objective C is empty",
       [&](ZSolverHandle h) { SolverSetMatrixC(h, 0, nullptr); }},
      {"the relations hold 1 values for 2 rows",
       [&](ZSolverHandle h) { SolverSetRelations(h, 1, one); }},
      {"the method is 3; only 2 (the simplex method) is served unless "
       "acceptAnyMethod is set",
       [&](ZSolverHandle h) {
         static_cast<ZSolverPublicSetting*>(GetPublicSetting(h))->method = 3;
       }},
      {"the method is 0; only 2 (the simplex method) is served unless "
       "acceptAnyMethod is set",
       [&](ZSolverHandle h) {
         const unsigned char zero[64] = {0};
         SetPublicSetting(h, zero);  // a zeroed block
       }},
  };
  for (const Case& c : cases) {
    Handle inst;
    storeProductMix(inst.h);
    c.spoil(inst.h);
    const int32_t r = SetupProblem(inst.h);
    EXPECT_EQ(r, ZSOLVER_INVALID_MODEL) << c.reason;
    EXPECT_EQ(reason(inst.h), c.reason);
  }
}

TEST(ModelFunctions, DefaultBlocksAreANewInstancesBytes) {
  Handle inst;
  unsigned char block[64], options[72];
  std::memset(block, 0xAB, sizeof block);
  std::memset(options, 0xAB, sizeof options);
  ZSolverDefaultPublicSetting(reinterpret_cast<ZSolverPublicSetting*>(block));
  ZSolverDefaultNonlinearSetting(
      reinterpret_cast<ZSolverNonlinearSetting*>(options));
  EXPECT_EQ(std::memcmp(block, GetPublicSetting(inst.h), 64), 0);
  EXPECT_EQ(std::memcmp(options, GetNonlinearSetting(inst.h), 72), 0);
  ZSolverDefaultPublicSetting(nullptr);
  ZSolverDefaultNonlinearSetting(nullptr);
}

TEST(ModelFunctions, ResultTexts) {
  EXPECT_STREQ(ZSolverResultText(ZSOLVER_OPTIMAL),
               "optimal: an optimal solution was found");
  EXPECT_STREQ(ZSolverResultText(ZSOLVER_BINARY_BOUNDS_CONFLICT),
               "refused: a binary variable's bounds leave neither 0 nor 1");
  EXPECT_STREQ(ZSolverResultText(-1), "unknown result");
  EXPECT_STREQ(ZSolverResultText(13), "unknown result");
}

// The product mix (max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6) with x <= 2
// binding: x = 2, y = 2, objective 18.
TEST(ModelFunctions, BindingBoundsSurviveACopyAndAreCheckedAtSetup) {
  Handle inst;
  storeProductMix(inst.h);
  ASSERT_EQ(ZSolverSetColumnBounds(inst.h, 0, 0.0, 2.0), 0);
  ZSolverSystem copy(inst.system());
  for (ZSolverHandle h : {inst.h, static_cast<ZSolverHandle>(&copy)}) {
    const int32_t r = solve(h);
    EXPECT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE);
    EXPECT_DOUBLE_EQ(GetOptimalValue(h), 18.0);
  }
  // The problem shrinks to one column: the bound on column 0 still names
  // it; one on column 1 no longer does.
  ASSERT_EQ(ZSolverSetColumnBounds(inst.h, 1, 0.0, 1.0), 0);
  const double a[] = {6, 1}, c[] = {5};
  SolverSetMatrixA(inst.h, 2, 1, a);
  SolverSetMatrixC(inst.h, 1, c);
  EXPECT_EQ(SetupProblem(inst.h), ZSOLVER_INVALID_MODEL);
  EXPECT_EQ(reason(inst.h), "column 1 has bounds but the model has 1 columns");
  // ResetBaseModel drops them.
  inst.system().ResetBaseModel();
  storeProductMix(inst.h);
  EXPECT_EQ(solve(inst.h), ZSOLVER_OPTIMAL);
  EXPECT_DOUBLE_EQ(GetOptimalValue(inst.h), 21.0);
}

// A call that finds another one running on the instance does not touch it:
// calls with a result answer 9 and the reason says why, setters do
// nothing, readers give their null-handle answers, release keeps the
// instance. The running call is stood in for by holding the instance's
// guard, as the call itself does.
TEST(ModelFunctions, AnOverlappingCallIsRefused) {
  Handle inst;
  storeProductMix(inst.h);
  ASSERT_EQ(solve(inst.h), ZSOLVER_OPTIMAL);
  const std::string overlap =
      "another call on this instance was running: calls on one instance "
      "must not overlap";
  {
    CallGuard running(inst.system());
    ASSERT_TRUE(running.entered());
    EXPECT_EQ(SetupProblem(inst.h), ZSOLVER_FAILED);
    EXPECT_EQ(SolveNextStep(inst.h), ZSOLVER_FAILED);
    EXPECT_EQ(ZSolverSetColumnBounds(inst.h, 0, 0, 1), ZSOLVER_FAILED);
    EXPECT_EQ(ZSolverSetRowBounds(inst.h, 0, 0, 1), ZSOLVER_FAILED);
    EXPECT_EQ(GetLastResult(inst.h), ZSOLVER_FAILED);
    EXPECT_EQ(GetOptimalValue(inst.h), 0.0);
    EXPECT_EQ(GetIteration(inst.h), 0);
    double x[2] = {7, 7};
    EXPECT_EQ(SolverGetSolution(inst.h, 2, x), 0u);
    uint32_t n = 9;
    EXPECT_EQ(ZSolverLimitsReport(inst.h, 0, nullptr, &n),
              ZSOLVER_REPORT_FAILED);
    const double b[] = {1, 1};
    SolverSetMatrixB(inst.h, 2, b);  // ignored
    ReleaseInstance(inst.h);         // ignored
    EXPECT_EQ(reason(inst.h), overlap);
  }
  // The mark stays for the readers and goes with the next call that runs.
  EXPECT_EQ(reason(inst.h), overlap);
  EXPECT_EQ(GetLastResult(inst.h), ZSOLVER_OPTIMAL);
  EXPECT_EQ(solve(inst.h), ZSOLVER_OPTIMAL);
  EXPECT_DOUBLE_EQ(GetOptimalValue(inst.h), 21.0);  // B as it was
  EXPECT_EQ(reason(inst.h), "");
}

// The reports answer only after an optimum; otherwise "no optimum" and the
// reason. The best bound of an infeasible linear program is the one of a
// search that found nothing.
TEST(ModelFunctions, ReportsNeedAnOptimum) {
  struct Case {
    const char* name;
    double rhs;      // of the second row: -1 makes the model infeasible
    bool unbounded;  // rows x - y <= 24, y - x <= 6
    int32_t maxIterations;
    int32_t result;
    const char* reason;
  };
  const Case cases[] = {
      {"infeasible", -1, false, 0, ZSOLVER_INFEASIBLE,
       "no optimum: the last result is 3 (infeasible: no feasible solution "
       "exists)"},
      {"unbounded", 6, true, 0, ZSOLVER_UNBOUNDED,
       "no optimum: the last result is 4 (unbounded: the objective improves "
       "without limit)"},
      {"iteration limit", 6, false, 1, ZSOLVER_ITERATION_LIMIT,
       "no optimum: the last result is 5 (stopped at the iteration limit; the "
       "next step continues)"},
  };
  for (const Case& c : cases) {
    Handle inst;
    storeProductMix(inst.h);
    const double a[] = {6, 4, 1, 2}, free[] = {1, -1, -1, 1};
    const double b[] = {24, c.rhs};
    SolverSetMatrixA(inst.h, 2, 2, c.unbounded ? free : a);
    SolverSetMatrixB(inst.h, 2, b);
    static_cast<ZSolverPublicSetting*>(GetPublicSetting(inst.h))
        ->maxIterations = c.maxIterations;
    ASSERT_EQ(SetupProblem(inst.h), 0);
    int32_t r;
    do {
      r = SolveNextStep(inst.h);
    } while (r == ZSOLVER_IN_PROGRESS);
    ASSERT_EQ(r, c.result) << c.name;
    uint32_t nv = 9, nr = 9, n = 9;
    double item[4];
    EXPECT_EQ(ZSolverSensitivityReport(inst.h, 1, item, 1, item, &nv, &nr),
              ZSOLVER_REPORT_NO_OPTIMUM)
        << c.name;
    EXPECT_EQ(ZSolverLimitsReport(inst.h, 1, item, &n),
              ZSOLVER_REPORT_NO_OPTIMUM);
    EXPECT_EQ(nv + nr + n, 0u);
    EXPECT_EQ(reason(inst.h), c.reason);
    if (r == ZSOLVER_INFEASIBLE) {
      EXPECT_EQ(GetBestBound(inst.h), -HUGE_VAL);
      static_cast<ZSolverPublicSetting*>(GetPublicSetting(inst.h))
          ->objectiveSense = ZSOLVER_MINIMIZE;
      EXPECT_EQ(solve(inst.h), ZSOLVER_INFEASIBLE);
      EXPECT_EQ(GetBestBound(inst.h), HUGE_VAL);
    }
  }
}

// An integer model's report is that of the model with its integers held at
// their values: the product mix of zsolve's built-in example (chairs <= 30
// as a binding bound, tables integer), whose numbers zsolve prints from a
// solve of its own; the held integer column's cost may move without limit.
TEST(ModelFunctions, IntegerModelsReportWithTheirIntegersFixed) {
  const double cost[] = {50, 110, 70}, up[] = {30, HUGE_VAL, HUGE_VAL};
  const double rowUpper[] = {400, 440, 135};
  const double a[] = {4, 17, 10, 8, 13, 11, 2, 5, 3};
  const int32_t kind[] = {0, 1, 0};
  Handle inst;
  static_cast<ZSolverPublicSetting*>(GetPublicSetting(inst.h))->maxIterations =
      0;
  static_cast<ZSolverPublicSetting*>(GetPublicSetting(inst.h))
      ->integerTolerance = 0;
  ASSERT_EQ(ZSolverLoadDenseModel(inst.h, 3, 3, ZSOLVER_MAXIMIZE, 0, cost,
                                  nullptr, up, nullptr, rowUpper, a, kind),
            0);
  const int32_t r = solve(inst.h);
  ASSERT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE);
  EXPECT_DOUBLE_EQ(GetOptimalValue(inst.h), 3155.0);
  double cols[12], rows[12];
  uint32_t nc = 0, nr = 0;
  ASSERT_EQ(ZSolverModelSensitivity(inst.h, 3, cols, 3, rows, &nc, &nr),
            ZSOLVER_REPORT_OK);
  ASSERT_EQ(nc, 3u);
  ASSERT_EQ(nr, 3u);
  const double none = ZSOLVER_NO_LIMIT;
  const double expectColumns[12] = {29.5, 0,  10.0 / 11, 10.0 / 3,  //
                                    14,   20, none,      none,      //
                                    2,    0,  5,         1.25};
  const double expectRows[12] = {376, 0, none,    24,  //
                                 440, 5, 1.0 / 3, 6,   //
                                 135, 5, 4.0 / 3, 1.0 / 11};
  for (int k = 0; k < 12; ++k) {
    EXPECT_NEAR(cols[k], expectColumns[k], 1e-9 * (1 + expectColumns[k]))
        << "column " << k / 4 << " field " << k % 4;
    EXPECT_NEAR(rows[k], expectRows[k], 1e-9 * (1 + expectRows[k]))
        << "row " << k / 4 << " field " << k % 4;
  }
}

// The limits report stays within each column's own domain: an integer's
// limits are integers, a binary's within [0, 1], a bound is honoured, and
// the objective there moves with the limit.
TEST(ModelFunctions, LimitsStayWithinEachColumnsDomain) {
  struct Case {
    const char* name;
    int32_t kind;
    double upper;      // of x
    double limits[4];  // of x: lower, upper, objective at each
  };
  // max 8x + 11y, 5x + 7y <= 14, y binary.
  const Case cases[] = {
      {"a binary", 2, 1, {0, 1, 11, 19}},
      {"an integer", 1, HUGE_VAL, {0, 1, 11, 19}},
      {"a continuous column bounded by 1", 0, 1, {0, 1, 11, 19}},
  };
  for (const Case& c : cases) {
    const double cost[] = {8, 11}, up[] = {c.upper, 1}, rowUpper[] = {14};
    const double a[] = {5, 7};
    const int32_t kind[] = {c.kind, 2};
    Handle inst;
    static_cast<ZSolverPublicSetting*>(GetPublicSetting(inst.h))
        ->integerTolerance = 0;
    ASSERT_EQ(ZSolverLoadDenseModel(inst.h, 2, 1, ZSOLVER_MAXIMIZE, 0, cost,
                                    nullptr, up, nullptr, rowUpper, a, kind),
              0);
    const int32_t r = solve(inst.h);
    ASSERT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE);
    double limits[8];
    uint32_t n = 0;
    ASSERT_EQ(ZSolverLimitsReport(inst.h, 2, limits, &n), ZSOLVER_REPORT_OK);
    ASSERT_EQ(n, 2u);
    // The row alone would let x rise to 1.4.
    for (int k = 0; k < 4; ++k) {
      EXPECT_DOUBLE_EQ(limits[k], c.limits[k]) << c.name << ", field " << k;
    }
    // y, binary at 1: from 0 to 1.
    EXPECT_DOUBLE_EQ(limits[4], 0.0) << c.name;
    EXPECT_DOUBLE_EQ(limits[5], 1.0) << c.name;
  }
}

}  // namespace
