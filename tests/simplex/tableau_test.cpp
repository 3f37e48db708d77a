// SimplexTableau: the standard-form build, pricing, the ratio test, pivots,
// the phase switch and the termination tests, each on a tableau either built
// by initialize from a small model or set up by hand in a chosen state.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
#include "simplex/SimplexTableau.h"
#include "zsolver/types.h"

namespace {

using Rel = ZSolverSetting::RelationType;
constexpr Rel LE = ZSolverSetting::LessEqual;
constexpr Rel EQ = ZSolverSetting::Equal;
constexpr Rel GE = ZSolverSetting::GreaterEqual;
constexpr std::uint32_t S = Structural;
constexpr std::uint32_t N = NegativePart;
constexpr std::uint32_t L = Slack;
constexpr std::uint32_t A = Artificial;

// The settings the build reads, as a new instance has them: maximise,
// variables without a lower bound non-negative.
PublicSetting buildSettings() {
  PublicSetting settings{};
  settings.objectiveSense = Maximize;
  settings.method = 2;
  settings.assumeNonNegative = 1;
  return settings;
}

// An engine over its own settings and problem store; the tableau under test
// is the engine's.
struct Rig {
  PublicSetting settings = buildSettings();
  BaseModel model;
  ZLinearEngine engine{&settings, &model};
  SimplexTableau& t = *engine.tableau;

  // Stores the model, loads and preprocesses it, and builds the tableau.
  void build(unsigned m, unsigned n, std::vector<double> a,
             std::vector<double> b, std::vector<double> c, std::vector<Rel> rel,
             std::vector<unsigned> freeVariables = {}) {
    model.SetMatrixA(m, n, a.empty() ? nullptr : a.data());
    model.SetMatrixB(static_cast<unsigned>(b.size()),
                     b.empty() ? nullptr : b.data());
    model.SetMatrixC(static_cast<unsigned>(c.size()), c.data());
    model.SetRelations(static_cast<unsigned>(rel.size()),
                       rel.empty() ? nullptr : rel.data());
    for (unsigned j : freeVariables) model.SetLowerBound(j, -5.0);
    engine.LoadModel();
    ASSERT_TRUE(engine.Preprocess());
    t.initialize();
  }

  // A hand-made state: body a (m x n, row by row), right-hand sides b,
  // objective c, column kinds and basis; basicCosts all 0, so that sigma
  // equals c exactly.
  void state(unsigned m, unsigned n, std::vector<double> a,
             std::vector<double> b, std::vector<double> c,
             std::vector<std::uint32_t> kinds, std::vector<unsigned> basis) {
    t.matrixA.setMatrix(m, n, a.data());
    t.matrixB.setMatrix(m, 1, b.data());
    t.matrixC.setMatrix(1, n, c.data());
    t.columnCount = n;
    t.columnKinds = std::move(kinds);
    t.rowCount = static_cast<std::int32_t>(m);
    t.basis = std::move(basis);
    t.basicCosts = ColVector(m);
    t.rejectedColumns.clear();
    t.degenerate = false;
    t.phaseTwo = false;
  }
};

std::vector<double> rowOf(const ZMatrix& m, unsigned i) {
  std::vector<double> row;
  for (unsigned j = 0; j < m.colCount(); ++j) row.push_back(m.at(i, j));
  return row;
}

std::vector<double> values(const ZMatrix& m) {
  return std::vector<double>(m.storage(), m.storage() + m.elementCount());
}

// ---------------------------------------------------------------- building

TEST(TableauBuild, NewTableauIsEmpty) {
  Rig rig;
  EXPECT_EQ(rig.t.columnCount, 0u);
  EXPECT_EQ(rig.t.rowCount, 0);
  EXPECT_EQ(rig.t.matrixA.elementCount(), 0u);
  EXPECT_TRUE(rig.t.basis.empty());
  EXPECT_FALSE(rig.t.degenerate);
  EXPECT_FALSE(rig.t.phaseTwo);
}

// x0 + 2 x1 <= 4; -x0 - x1 <= -2 (flipped to >= 2); 2 x0 + x2 = 5, with x1
// free. The layout is x0, x1+, x1-, x2, slack, surplus, artificial; x2 is
// the Equal row's starting basic column, so only the flipped row needs an
// artificial, which is paired with that row's surplus.
TEST(TableauBuild, StandardFormLayout) {
  Rig rig;
  rig.build(3, 3, {1, 2, 0, -1, -1, 0, 2, 0, 1}, {4, -2, 5}, {3, 7, 11},
            {LE, LE, EQ}, {1});
  const SimplexTableau& t = rig.t;
  EXPECT_EQ(t.columnCount, 7u);
  EXPECT_EQ(t.rowCount, 3);
  EXPECT_EQ(t.columnKinds, (std::vector<std::uint32_t>{S, S, N, S, L, L, A}));
  EXPECT_EQ(t.variableColumns, (std::vector<unsigned>{0, 1, 3}));
  EXPECT_EQ(t.relations, (std::vector<std::int32_t>{LE, GE, EQ}));
  EXPECT_EQ(rowOf(t.matrixA, 0), (std::vector<double>{1, 2, -2, 0, 1, 0, 0}));
  EXPECT_EQ(rowOf(t.matrixA, 1), (std::vector<double>{1, 1, -1, 0, 0, -1, 1}));
  EXPECT_EQ(rowOf(t.matrixA, 2), (std::vector<double>{2, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(values(t.matrixB), (std::vector<double>{4, 2, 5}));
  EXPECT_EQ(values(t.matrixC), (std::vector<double>{3, 7, -7, 11, 0, 0, 0}));
  EXPECT_EQ(t.basis, (std::vector<unsigned>{4, 6, 3}));
  EXPECT_EQ(t.initialBasis, t.basis);
  EXPECT_EQ(t.artificialToSlack, (std::map<unsigned, unsigned>{{6, 5}}));
  EXPECT_EQ(values(t.basicCosts), (std::vector<double>{0, 0, 11}));
  EXPECT_TRUE(t.hasArtificialInBasis());
  EXPECT_TRUE(t.isConsistent());
}

TEST(TableauBuild, NoConstraintsIsTheRowZeroAtLeastZero) {
  Rig rig;
  rig.build(0, 0, {}, {}, {-1, -2}, {});
  const SimplexTableau& t = rig.t;
  EXPECT_EQ(t.rowCount, 1);
  EXPECT_EQ(t.columnKinds, (std::vector<std::uint32_t>{S, S, L, A}));
  EXPECT_EQ(rowOf(t.matrixA, 0), (std::vector<double>{0, 0, -1, 1}));
  EXPECT_EQ(values(t.matrixB), (std::vector<double>{0}));
  EXPECT_EQ(t.relations, (std::vector<std::int32_t>{GE}));
  EXPECT_EQ(t.basis, (std::vector<unsigned>{3}));
  EXPECT_TRUE(t.hasArtificialInBasis());
}

struct UnitCase {
  std::string name;
  unsigned m, n;
  std::vector<double> a, b;
  std::vector<Rel> rel;
  std::vector<unsigned> basis;  // expected starting basis
  unsigned artificials;
};

class UnitColumns : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitColumns, ChooseTheStartingBasis) {
  const UnitCase& u = GetParam();
  Rig rig;
  rig.build(u.m, u.n, u.a, u.b, std::vector<double>(u.n, 1.0), u.rel);
  EXPECT_EQ(rig.t.basis, u.basis);
  unsigned artificials = 0;
  for (std::uint32_t kind : rig.t.columnKinds) artificials += kind == A;
  EXPECT_EQ(artificials, u.artificials);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitColumns,
    ::testing::Values(
        // Column x0 = (1, 1e-13): 1e-13 counts as 0, so x0 is row 0's.
        UnitCase{"near_zero_entry_is_zero",
                 2,
                 2,
                 {1, 1, 1e-13, 2},
                 {3, 4},
                 {EQ, EQ},
                 {0, 2},
                 1},
        // Column x0 = (1, 1) is no unit column: both rows need artificials.
        UnitCase{"two_ones_is_no_unit_column",
                 2,
                 2,
                 {1, 0, 1, 2},
                 {3, 4},
                 {EQ, EQ},
                 {2, 3},
                 2},
        // x0 and x1 are both unit columns of row 0: the lower index wins.
        UnitCase{"lower_index_wins",
                 2,
                 3,
                 {1, 1, 0, 0, 0, 2},
                 {3, 4},
                 {EQ, EQ},
                 {0, 3},
                 1},
        // A variable's unit column comes before the row's own slack, and a
        // >= row with one needs no artificial.
        UnitCase{"variable_before_slack",
                 2,
                 2,
                 {1, 0, 0, 1},
                 {3, 1},
                 {LE, GE},
                 {0, 1},
                 0}),
    [](const ::testing::TestParamInfo<UnitCase>& info) {
      return info.param.name;
    });

TEST(TableauBuild, SecondInitializeMatchesAFreshTableau) {
  Rig used;
  used.build(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 0}, {EQ, GE});
  used.t.setPhase(true);
  int c = 0, r = 0;
  ASSERT_EQ(used.t.computeSigma(c), 0);
  used.t.computeTheta(c, r);
  used.t.pivot(static_cast<unsigned>(r), static_cast<unsigned>(c));
  used.t.setPhase(false);
  used.t.rejectedColumns.insert(1);
  used.t.degenerate = true;
  used.t.initialize();

  Rig fresh;
  fresh.build(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 0}, {EQ, GE});
  EXPECT_EQ(values(used.t.matrixA), values(fresh.t.matrixA));
  EXPECT_EQ(values(used.t.matrixB), values(fresh.t.matrixB));
  EXPECT_EQ(values(used.t.matrixC), values(fresh.t.matrixC));
  EXPECT_EQ(used.t.basis, fresh.t.basis);
  EXPECT_EQ(used.t.columnKinds, fresh.t.columnKinds);
  EXPECT_EQ(used.t.artificialToSlack, fresh.t.artificialToSlack);
  EXPECT_TRUE(used.t.rejectedColumns.empty());
  EXPECT_FALSE(used.t.degenerate);
  EXPECT_FALSE(used.t.phaseTwo);
}

// ----------------------------------------------------------------- pricing

constexpr int kUntouched = 77;

struct PricingCase {
  std::string name;
  unsigned m, n;
  std::vector<double> a;      // body, row by row
  std::vector<double> sigma;  // the objective row; basic costs are 0
  std::vector<std::uint32_t> kinds;
  std::set<unsigned> rejected;
  bool phaseTwo, degenerate;
  int result, entering;
};

class Pricing : public ::testing::TestWithParam<PricingCase> {};

TEST_P(Pricing, ChoosesTheEnteringColumn) {
  const PricingCase& p = GetParam();
  Rig rig;
  std::vector<unsigned> basis(p.m, 0);
  rig.state(p.m, p.n, p.a, std::vector<double>(p.m, 1.0), p.sigma, p.kinds,
            basis);
  rig.t.rejectedColumns = p.rejected;
  rig.t.phaseTwo = p.phaseTwo;
  rig.t.degenerate = p.degenerate;
  int entering = kUntouched;
  EXPECT_EQ(rig.t.computeSigma(entering), p.result);
  EXPECT_EQ(entering, p.entering);
  EXPECT_EQ(values(rig.t.sigma), p.sigma);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pricing,
    ::testing::Values(
        PricingCase{"tie_takes_lower_index",
                    1,
                    3,
                    {1, 1, 1},
                    {3, 5, 5},
                    {S, S, S},
                    {},
                    false,
                    false,
                    0,
                    1},
        PricingCase{"largest_zero_is_optimal",
                    1,
                    2,
                    {1, 1},
                    {0, -1},
                    {S, S},
                    {},
                    false,
                    false,
                    1,
                    kUntouched},
        PricingCase{"largest_1e-13_is_optimal",
                    1,
                    2,
                    {1, 1},
                    {1e-13, -1},
                    {S, S},
                    {},
                    false,
                    false,
                    1,
                    kUntouched},
        // Exactly kEpsilon is not optimal, and too small to be tested for
        // unboundedness: it enters although its column has no entry.
        PricingCase{"exactly_epsilon_enters_untested",
                    1,
                    2,
                    {-1, 1},
                    {1e-12, -1},
                    {S, S},
                    {},
                    false,
                    false,
                    0,
                    0},
        // Column 0 (reduced cost 5) has a ratio, column 1 (3) has no entry
        // of at least 1e-12: unbounded all the same.
        PricingCase{"any_improving_column_without_entry_is_unbounded",
                    2,
                    2,
                    {1, 1e-13, 0.5, -2},
                    {5, 3},
                    {S, S},
                    {},
                    false,
                    false,
                    2,
                    0},
        PricingCase{"largest_rule_before_a_tie",
                    1,
                    6,
                    {0, 0, 1, 0, 0, 1},
                    {0, 0, 0.5, 0, 0, 9},
                    {S, S, S, S, S, S},
                    {},
                    false,
                    false,
                    0,
                    5},
        PricingCase{"lowest_index_after_a_tie",
                    1,
                    6,
                    {0, 0, 1, 0, 0, 1},
                    {0, 0, 0.5, 0, 0, 9},
                    {S, S, S, S, S, S},
                    {},
                    false,
                    true,
                    0,
                    2},
        // After a tie a lower column without a positive entry is passed
        // over (and makes the result unbounded).
        PricingCase{"lowest_index_needs_a_positive_entry",
                    1,
                    3,
                    {0, -1, 1},
                    {0, 2, 1},
                    {S, S, S},
                    {},
                    false,
                    true,
                    2,
                    2},
        PricingCase{"artificial_eligible_in_first_phase",
                    1,
                    2,
                    {1, 1},
                    {1, 4},
                    {S, A},
                    {},
                    false,
                    false,
                    0,
                    1},
        // Passed over in the second phase, and not tested for
        // unboundedness either.
        PricingCase{"artificial_skipped_in_second_phase",
                    1,
                    2,
                    {1, -1},
                    {1, 4},
                    {S, A},
                    {},
                    true,
                    false,
                    0,
                    0},
        PricingCase{"rejected_column_skipped",
                    1,
                    2,
                    {1, -1},
                    {1, 4},
                    {S, S},
                    {1},
                    false,
                    false,
                    0,
                    0}),
    [](const ::testing::TestParamInfo<PricingCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

// No eligible column (all rejected or artificial in the second phase), or
// reduced costs that are all NaN: nothing beats -DBL_MAX, and reading the
// reduced cost of column -1 fails after the diagnostic line.
TEST(Pricing, NoColumnToChooseFailsAfterTheDiagnosticLine) {
  const double nan = std::nan("");
  for (bool allNan : {false, true}) {
    Rig rig;
    rig.state(1, 2, {1, 1}, {1}, {2, 3}, {S, A}, {0});
    if (allNan) {
      rig.t.matrixC.setMatrix(1, 2, std::vector<double>{nan, nan}.data());
    } else {
      rig.t.phaseTwo = true;
      rig.t.rejectedColumns = {0};
    }
    int entering = kUntouched;
    ::testing::internal::CaptureStderr();
    std::string what;
    try {
      rig.t.computeSigma(entering);
    } catch (const std::out_of_range& error) {
      what = error.what();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(what, "out of range in RowVector operator[]");
    EXPECT_EQ(err, "\xBC\xC6\xCB\xE3\x73\x69\x67\x6D\x61\xCA\xB1\xA3\xBA" +
                       what + "\n");
    EXPECT_EQ(entering, kUntouched);
  }
}

TEST(Pricing, DimensionMismatchIsReportedAndRethrown) {
  Rig rig;
  rig.state(1, 2, {1, 1}, {1}, {2, 3}, {S, S}, {0});
  rig.t.matrixC.setMatrix(1, 1, std::vector<double>{2}.data());
  int entering = kUntouched;
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(rig.t.computeSigma(entering), std::logic_error);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, std::string(kSigmaDiagnostic) +
                     "incongruous dimension in operator-()\n");
}

// -------------------------------------------------------------- ratio test

struct RatioCase {
  std::string name;
  std::vector<double> column;  // entries of the entering column 0
  std::vector<double> b;
  std::vector<std::uint32_t> rowKinds;  // kind of each row's basic column
  bool phaseTwo;
  int basicRow;  // row in which column 0 itself is basic, or -1
  int leaving;
  bool degenerate;
};

class RatioTest : public ::testing::TestWithParam<RatioCase> {};

// Column 0 enters; row i's basic column is column 1 + i (or column 0 in
// basicRow), of the kind given.
TEST_P(RatioTest, ChoosesTheLeavingRow) {
  const RatioCase& p = GetParam();
  const unsigned m = static_cast<unsigned>(p.b.size());
  const unsigned n = m + 1;
  std::vector<double> a(m * n, 0.0);
  std::vector<std::uint32_t> kinds(n, S);
  std::vector<unsigned> basis(m);
  for (unsigned i = 0; i < m; ++i) {
    a[i * n] = p.column[i];
    a[i * n + 1 + i] = 1.0;
    kinds[1 + i] = p.rowKinds[i];
    basis[i] = 1 + i;
  }
  if (p.basicRow >= 0) basis[static_cast<unsigned>(p.basicRow)] = 0;
  Rig rig;
  rig.state(m, n, a, p.b, std::vector<double>(n, 0.0), kinds, basis);
  rig.t.phaseTwo = p.phaseTwo;
  int leaving = -1;
  rig.t.computeTheta(0, leaving);
  EXPECT_EQ(leaving, p.leaving);
  EXPECT_EQ(rig.t.degenerate, p.degenerate);
  for (unsigned i = 0; i < m; ++i) {
    if (p.column[i] < 1e-12) {
      EXPECT_EQ(rig.t.theta[i], DBL_MAX) << "row " << i;
    } else {
      EXPECT_EQ(rig.t.theta[i], p.b[i] / p.column[i]) << "row " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RatioTest,
    ::testing::Values(
        RatioCase{"least_ratio",
                  {1, 1, 2},
                  {4, 2, 9},
                  {L, L, L},
                  false,
                  -1,
                  1,
                  false},
        RatioCase{"tie_takes_first_row_and_is_degenerate",
                  {1, 1, 1, 2},
                  {5, 2, 9, 4},
                  {L, L, L, L},
                  false,
                  -1,
                  1,
                  true},
        RatioCase{"near_tie_is_a_tie",
                  {1, 1, 1, 1},
                  {5, 2 + 1e-13, 9, 2},
                  {L, L, L, L},
                  false,
                  -1,
                  3,
                  true},
        RatioCase{"entries_below_epsilon_give_no_ratio",
                  {1e-13, 1, 0.5},
                  {0, 3, 4},
                  {L, L, L},
                  false,
                  -1,
                  1,
                  false},
        RatioCase{"no_ratio_at_all_is_row_0_and_degenerate",
                  {1e-13, -1, 0},
                  {1, 2, 3},
                  {L, L, L},
                  false,
                  -1,
                  0,
                  true},
        RatioCase{"rounded_negative_rhs_wins",
                  {1, 1, 1},
                  {5, -1e-9, 0},
                  {L, L, L},
                  false,
                  -1,
                  1,
                  false},
        RatioCase{"basic_entering_column_keeps_its_row",
                  {1, 0, 1},
                  {1, 5, 9},
                  {L, L, L},
                  false,
                  2,
                  2,
                  false},
        // The artificial basic in row 2 at 0 leaves, although its entry is
        // negative and the least ratio is in row 4.
        RatioCase{"artificial_row_leaves_in_second_phase",
                  {1, 1, -0.5, 1, 1},
                  {10, 20, 0, 30, 3},
                  {L, L, A, L, L},
                  true,
                  -1,
                  2,
                  false},
        RatioCase{"artificial_row_rule_only_in_second_phase",
                  {1, 1, -0.5, 1, 1},
                  {10, 20, 0, 30, 3},
                  {L, L, A, L, L},
                  false,
                  -1,
                  4,
                  false},
        // Rounding noise in the artificial row is no entry: the least-ratio
        // row leaves.
        RatioCase{"noise_entry_in_artificial_row_ignored",
                  {1, 1, 6e-16, 1, 1},
                  {10, 20, 1e-14, 30, 3},
                  {L, L, A, L, L},
                  true,
                  -1,
                  4,
                  false},
        // A least ratio of 0 makes the product 0: the artificial stays.
        RatioCase{"zero_least_ratio_keeps_artificial",
                  {1, 1, -0.5, 1, 1},
                  {10, 20, 0, 30, 0},
                  {L, L, A, L, L},
                  true,
                  -1,
                  4,
                  false}),
    [](const ::testing::TestParamInfo<RatioCase>& info) {
      return info.param.name;
    });

// ------------------------------------------------------------------ pivots

TEST(Pivot, ExactZeroIsRejectedUntilTheNextPivot) {
  Rig rig;
  rig.state(2, 3, {1, 0, 2, 0, 1, 4}, {3, 5}, {1, 2, 3}, {S, S, S}, {0, 1});
  const std::vector<double> before = values(rig.t.matrixA);
  rig.t.pivot(0, 1);
  EXPECT_EQ(rig.t.rejectedColumns, (std::set<unsigned>{1}));
  EXPECT_EQ(values(rig.t.matrixA), before);
  EXPECT_EQ(values(rig.t.matrixB), (std::vector<double>{3, 5}));
  EXPECT_EQ(rig.t.basis, (std::vector<unsigned>{0, 1}));

  rig.t.pivot(1, 2);  // element 4
  EXPECT_TRUE(rig.t.rejectedColumns.empty());
  EXPECT_EQ(rig.t.basis, (std::vector<unsigned>{0, 2}));
  EXPECT_EQ(rig.t.basicCosts[1], 3.0);
  // Row 1 scaled by 1/4, row 0 := row 0 - 2 * row 1.
  EXPECT_EQ(values(rig.t.matrixA),
            (std::vector<double>{1, -0.5, 0, 0, 0.25, 1}));
  EXPECT_EQ(values(rig.t.matrixB), (std::vector<double>{0.5, 1.25}));
}

TEST(Pivot, MinusOneNegatesTheRow) {
  Rig rig;
  rig.state(3, 4, {1, 0, 0, 0, 0, 1, 0, 0, 2, 3, -1, 1}, {1, 2, 4},
            {0, 0, 5, 0}, {S, S, S, L}, {0, 1, 3});
  rig.t.pivot(2, 2);
  EXPECT_EQ(rowOf(rig.t.matrixA, 2), (std::vector<double>{-2, -3, 1, -1}));
  EXPECT_EQ(rig.t.matrixB[2], -4.0);
  EXPECT_EQ(rig.t.basis[2], 2u);
  EXPECT_EQ(rig.t.basicCosts[2], 5.0);
  EXPECT_EQ(rowOf(rig.t.matrixA, 0), (std::vector<double>{1, 0, 0, 0}));
}

// ------------------------------------------------------------------ phases

// x + y = 4, x - y >= 1, maximise x: both rows start on artificials.
TEST(Phases, FirstAndSecondPhaseObjectives) {
  Rig rig;
  rig.build(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 0}, {EQ, GE});
  SimplexTableau& t = rig.t;
  ASSERT_EQ(t.columnKinds, (std::vector<std::uint32_t>{S, S, L, A, A}));
  const std::vector<double> objective = values(t.matrixC);

  t.setPhase(true);
  EXPECT_EQ(values(t.matrixC), (std::vector<double>{0, 0, 0, -1, -1}));
  EXPECT_EQ(values(t.basicCosts), (std::vector<double>{-1, -1}));
  EXPECT_FALSE(t.phaseTwo);

  // Straight back: the >= row's artificial is pivoted out onto its surplus
  // (entry -1), the = row's has no partner and stays.
  t.setPhase(false);
  EXPECT_TRUE(t.phaseTwo);
  EXPECT_EQ(values(t.matrixC), (std::vector<double>{1, 0, 0, 0, 0}));
  EXPECT_EQ(objective, (std::vector<double>{1, 0, 0, 0, 0}));
  EXPECT_EQ(t.basis, (std::vector<unsigned>{3, 2}));
  EXPECT_EQ(values(t.basicCosts), (std::vector<double>{0, 0}));
  EXPECT_EQ(t.matrixB[1], -1.0);
}

TEST(Phases, ZeroSurplusEntryKeepsTheArtificial) {
  // A >= row on its artificial whose surplus entry the passes made 0.
  Rig hand;
  hand.state(1, 3, {1, 0, 1}, {2}, {1, 0, 0}, {S, L, A}, {2});
  hand.t.artificialToSlack = {{2, 1}};
  hand.t.setPhase(true);
  hand.t.setPhase(false);
  EXPECT_EQ(hand.t.basis, (std::vector<unsigned>{2}));
  EXPECT_EQ(hand.t.rejectedColumns, (std::set<unsigned>{1}));
}

// ---------------------------------------------------------- termination

TEST(Termination, AlternativeOptimumNeedsAnExactZero) {
  struct Case {
    double sigma1;
    std::uint32_t kind1;
    bool expected;
  };
  for (const Case& c : {Case{0.0, S, true}, Case{1e-15, S, false},
                        Case{-0.0, A, true}, Case{-1e-15, L, false}}) {
    Rig rig;
    rig.state(1, 3, {1, 1, 1}, {1}, {0, 0, 0}, {S, c.kind1, S}, {0});
    rig.t.sigma.setMatrix(1, 3, std::vector<double>{0.0, c.sigma1, -2}.data());
    EXPECT_EQ(rig.t.hasAlternativeOptimum(), c.expected) << c.sigma1;
  }
  // A basic column's zero does not count.
  Rig rig;
  rig.state(1, 2, {1, 1}, {1}, {0, 0}, {S, S}, {0});
  rig.t.sigma.setMatrix(1, 2, std::vector<double>{0.0, -1}.data());
  EXPECT_FALSE(rig.t.hasAlternativeOptimum());
}

TEST(Termination, NonZeroArtificialUsesTheTolerance) {
  struct Case {
    double value;
    std::uint32_t kind;
    bool expected;
  };
  for (const Case& c :
       {Case{1e-13, A, false}, Case{-1e-13, A, false}, Case{1e-12, A, true},
        Case{-2.0, A, true}, Case{5.0, L, false}}) {
    Rig rig;
    rig.state(2, 3, {1, 0, 0, 0, 1, 0}, {1, c.value}, {0, 0, 0}, {S, c.kind, S},
              {0, 1});
    EXPECT_EQ(rig.t.hasNonZeroArtificial(), c.expected) << c.value;
  }
}

TEST(Termination, ColumnValuesOfASlackBasis) {
  Rig rig;
  rig.build(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE});
  ASSERT_FALSE(rig.t.hasArtificialInBasis());
  std::vector<double> v;
  rig.t.getColumnValues(v);
  EXPECT_EQ(v, (std::vector<double>{0, 0, 24, 6}));
}

}  // namespace
