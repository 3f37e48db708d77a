// ZSolverReadModelFromString (and the class member behind it): a model text
// replaces the instance's problem with bounds that bind, a parse error is 8
// with the line in the reason and the old problem kept, and a format word
// or a text of no meaning is refused. Files are the native test's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/flat_handle.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

using flat_test::Handle;
using flat_test::reason;
constexpr auto solve = flat_test::solveUnlimited;

// max 3x + 2y, x + y <= 4, x + 3y <= 6, x <= 2, y >= 0.5: the bounds bind,
// optimum x = 2, y = 4/3, 26/3. The same model in each format.
const char* const kLp =
    "Maximize\n obj: 3 x + 2 y\nSubject To\n r1: x + y <= 4\n"
    " r2: x + 3 y <= 6\nBounds\n x <= 2\n y >= 0.5\nEnd\n";
const char* const kFreeMps =
    "NAME MIX\nROWS\n N obj\n L r1\n L r2\nCOLUMNS\n x obj -3 r1 1\n"
    " x r2 1\n y obj -2 r1 1\n y r2 3\nRHS\n rhs r1 4 r2 6\nBOUNDS\n"
    " UP bnd x 2\n LO bnd y 0.5\nENDATA\n";
const char* const kFixedMps =
    "NAME          MIX\nROWS\n N  obj\n L  r1\n L  r2\nCOLUMNS\n"
    "    x         obj                 -3   r1                   1\n"
    "    x         r2                   1\n"
    "    y         obj                 -2   r1                   1\n"
    "    y         r2                   3\n"
    "RHS\n    rhs       r1                   4   r2                   6\n"
    "BOUNDS\n UP bnd       x                    2\n"
    " LO bnd       y                  0.5\nENDATA\n";

TEST(ReadModel, ATextInEachFormatSolvesWithItsBoundsBinding) {
  const struct {
    const char* text;
    const char* format;
    double optimum;
  } cases[] = {
      {kLp, "lp", 26.0 / 3.0},         {kFreeMps, "free-mps", -26.0 / 3.0},
      {kFreeMps, "mps", -26.0 / 3.0},  {kFixedMps, "fixed-mps", -26.0 / 3.0},
      {kFixedMps, "MPS", -26.0 / 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    Handle h;
    ASSERT_EQ(ZSolverReadModelFromString(h.h, c.text, c.format), 0)
        << reason(h.h);
    const int32_t r = solve(h.h);
    EXPECT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE) << r;
    EXPECT_NEAR(GetOptimalValue(h.h), c.optimum, 1e-9);
    double x[2] = {0, 0};
    EXPECT_EQ(SolverGetSolution(h.h, 2, x), 2u);
    EXPECT_NEAR(x[0], 2.0, 1e-9);
    EXPECT_NEAR(x[1], 4.0 / 3.0, 1e-9);
  }
}

// A model read after another replaces it whole, the sense included; a
// failed read keeps the last good one and says why.
TEST(ReadModel, AFailedReadSaysWhyAndKeepsTheModel) {
  Handle h;
  ASSERT_EQ(ZSolverReadModelFromString(h.h, kLp, "lp"), 0);
  EXPECT_EQ(
      static_cast<ZSolverPublicSetting*>(GetPublicSetting(h.h))->objectiveSense,
      ZSOLVER_MAXIMIZE);
  const struct {
    const char* text;
    const char* format;
    const char* reason;
  } refused[] = {
      {"Minimize\n obj: x\nSubject To\n c1: x >=\nEnd\n", "lp",
       "model:5: missing right-hand side in row 'c1'"},
      {"NAME A\nROWS\n N obj\nCOLUMNS\n x nosuch 1\nENDATA\n", "free-mps",
       "model:5: row 'nosuch' not found"},
      {kLp, "mathprog",
       "the format is 'mathprog', not mps, fixed-mps, free-mps or lp"},
      {kLp, nullptr, "the format is null, not mps, fixed-mps, free-mps or lp"},
      {nullptr, "lp", "the text is null"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(ZSolverReadModelFromString(h.h, c.text, c.format),
              ZSOLVER_INVALID_MODEL);
    EXPECT_EQ(reason(h.h), c.reason);
  }
  EXPECT_EQ(ZSolverReadModel(h.h, nullptr), ZSOLVER_INVALID_MODEL);
  EXPECT_EQ(reason(h.h), "the path is null");
  const int32_t r = solve(h.h);
  ASSERT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE) << r;
  EXPECT_NEAR(GetOptimalValue(h.h), 26.0 / 3.0, 1e-9);

  // An integer model replaces it: min with a binary and a general integer.
  ASSERT_EQ(ZSolverReadModelFromString(
                h.h,
                "Minimize\n cost: 3 b + 2 k\nSubject To\n c1: 2 b + k >= 2.5\n"
                "Bounds\n k <= 1\nGeneral\n k\nBinary\n b\nEnd\n",
                "lp"),
            0);
  EXPECT_EQ(
      static_cast<ZSolverPublicSetting*>(GetPublicSetting(h.h))->objectiveSense,
      ZSOLVER_MINIMIZE);
  ASSERT_EQ(solve(h.h), ZSOLVER_OPTIMAL);
  EXPECT_EQ(GetOptimalValue(h.h), 5.0);  // b = 1, k = 1
}

TEST(ReadModel, NullHandleAnswers9) {
  EXPECT_EQ(ZSolverReadModel(nullptr, "x.lp"), ZSOLVER_FAILED);
  EXPECT_EQ(ZSolverReadModelFromString(nullptr, kLp, "lp"), ZSOLVER_FAILED);
}

}  // namespace
