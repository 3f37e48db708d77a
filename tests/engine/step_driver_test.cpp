// The engine's solve start, its step driver and its results: iteration
// counts, the once-only limits, one pass per call, refused starts, Stop, the
// time limit inside one long call, and the preprocessing of the working
// model (sense, target row, binary rows, non-negativity and integer flags).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
#include "simplex/SimplexTableau.h"
#include "support/engine_harness.h"
#include "support/solve.h"

namespace {

using testing_support::EQ;
using testing_support::GE;
using testing_support::LE;
using testing_support::lp;
using testing_support::productMix;
using testing_support::TestModel;

// The Klee-Minty cube of dimension n, every row doubled so that no variable
// column is a unit column: the largest-coefficient rule visits all 2^n
// vertices from the slack start, so it needs 2^n - 1 pivots.
TestModel kleeMinty(unsigned n) {
  TestModel t;
  t.rows = n;
  t.cols = n;
  t.a.assign(n * n, 0.0);
  for (unsigned i = 0; i < n; ++i) {
    for (unsigned j = 0; j < i; ++j) {
      t.a[i * n + j] = 4.0 * std::pow(10.0, static_cast<double>(i - j));
    }
    t.a[i * n + i] = 2.0;
    t.b.push_back(2.0 * std::pow(100.0, static_cast<double>(i)));
    t.c.push_back(std::pow(10.0, static_cast<double>(n - 1 - i)));
    t.relations.push_back(LE);
  }
  return t;
}

// An engine over a problem store and a settings block of its own; the
// engine is driven directly, without the facade.
struct Rig {
  ZSolverSystem system;  // only for its default settings block
  BaseModel model;
  ZLinearEngine engine{&system.publicSetting, &model};
  PublicSetting& settings = system.publicSetting;

  explicit Rig(const TestModel& t) { store(t); }

  void store(const TestModel& t) {
    testing_support::applySettings(settings, t);
    testing_support::store(model, t);
  }

  std::vector<double> solution() { return testing_support::solutionOf(engine); }

  // Steps until a result other than 0, 5, 6 and 7.
  ZSolverResult finish() {
    ZSolverResult r = InProgress;
    do {
      r = engine.NextStep();
    } while (r == InProgress || r == IterationLimit || r == TimeLimit ||
             r == SubproblemLimit);
    return r;
  }
};

// --------------------------------------------------------- pass counting

struct CountCase {
  std::string name;
  TestModel model;
  ZSolverResult result;
  int iterations;
};

std::vector<CountCase> countCases() {
  return {
      // Slack start: pivots + 1 (the pass that finds no improving column).
      {"slack_start", productMix(), Optimal, 3},
      // x + y = 4, x - y >= 1, max x: two first-phase pivots, the pass that
      // sees no basic artificial, one second-phase pivot, the final pass.
      {"two_phases", lp(2, 2, {1, 1, 1, -1}, {4, 1}, {1, 0}, {EQ, GE}),
       OptimalAlternative, 5},
      {"klee_minty_5", kleeMinty(5), Optimal, 32},
      {"unbounded_first_pass", lp(1, 2, {1, -1}, {1}, {1, 0}, {LE}), Unbounded,
       1},
  };
}

class PassCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(PassCount, OneCallRunsTheWholeSolve) {
  Rig rig(GetParam().model);
  EXPECT_EQ(rig.engine.NextStep(), GetParam().result);
  EXPECT_EQ(rig.engine.GetIteration(), GetParam().iterations);
  EXPECT_EQ(rig.engine.GetSubIteration(), GetParam().iterations);
  EXPECT_FALSE(rig.engine.IsRunning());
}

TEST_P(PassCount, StepEachPassMakesOnePassPerCall) {
  Rig rig(GetParam().model);
  rig.settings.stepEachPass = 1;
  for (int call = 1; call < GetParam().iterations; ++call) {
    ASSERT_EQ(rig.engine.NextStep(), InProgress) << "call " << call;
    ASSERT_EQ(rig.engine.GetIteration(), call);
    ASSERT_TRUE(rig.engine.IsRunning());
    ASSERT_EQ(rig.engine.GetLastResult(), InProgress);
  }
  EXPECT_EQ(rig.engine.NextStep(), GetParam().result);
  EXPECT_EQ(rig.engine.GetIteration(), GetParam().iterations);
  EXPECT_FALSE(rig.engine.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Models, PassCount, ::testing::ValuesIn(countCases()),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                           return info.param.name;
                         });

TEST(StepDriver, KleeMintySolution) {
  Rig rig(kleeMinty(5));
  ASSERT_EQ(rig.engine.NextStep(), Optimal);
  EXPECT_EQ(rig.solution(), (std::vector<double>{0, 0, 0, 0, 1e8}));
  EXPECT_EQ(rig.engine.GetOptimalValue(), 1e8);
}

// ----------------------------------------------------------------- limits

struct LimitCase {
  std::string name;
  std::int32_t maxIterations, maxTimeSeconds;
  ZSolverResult first;  // result of the first call
  int iterationsAtFirst;
};

class Limits : public ::testing::TestWithParam<LimitCase> {};

// Klee-Minty 5 needs 32 passes. A limit is reported once, leaves the solve
// running, and the next call goes on to the end without stopping again.
TEST_P(Limits, ReportedOnceThenContinued) {
  const LimitCase& p = GetParam();
  Rig rig(kleeMinty(5));
  rig.settings.maxIterations = p.maxIterations;
  rig.settings.maxTimeSeconds = p.maxTimeSeconds;
  EXPECT_EQ(rig.engine.NextStep(), p.first);
  EXPECT_EQ(rig.engine.GetIteration(), p.iterationsAtFirst);
  EXPECT_EQ(rig.engine.GetLastResult(), p.first);
  if (p.first != Optimal) {
    EXPECT_TRUE(rig.engine.IsRunning());
    EXPECT_EQ(rig.engine.NextStep(), Optimal);
    EXPECT_EQ(rig.engine.GetIteration(), 32);
  }
  EXPECT_FALSE(rig.engine.IsRunning());
  EXPECT_EQ(rig.solution(), (std::vector<double>{0, 0, 0, 0, 1e8}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Limits,
    ::testing::Values(
        LimitCase{"iterations_10", 10, 0, IterationLimit, 10},
        LimitCase{"iterations_31", 31, 0, IterationLimit, 31},
        // The last pass gives a result: no limit test follows it.
        LimitCase{"iterations_32_never_fire", 32, 0, Optimal, 32},
        LimitCase{"negative_iterations_fire_at_once", -1, 0, IterationLimit, 1},
        LimitCase{"negative_time_fires_at_once", 0, -1, TimeLimit, 1}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
      return info.param.name;
    });

TEST(StepDriver, BothLimitsEachReportedOnce) {
  Rig rig(kleeMinty(5));
  rig.settings.maxIterations = -3;
  rig.settings.maxTimeSeconds = -1;
  EXPECT_EQ(rig.engine.NextStep(), IterationLimit);
  EXPECT_EQ(rig.engine.NextStep(), TimeLimit);
  EXPECT_EQ(rig.engine.GetIteration(), 2);
  EXPECT_EQ(rig.engine.NextStep(), Optimal);
  // A new solve reports them again.
  EXPECT_EQ(rig.engine.NextStep(), IterationLimit);
  EXPECT_EQ(rig.engine.GetIteration(), 1);
}

// max sum x_j subject to 2 x_j <= 2 (no unit column, so the start is all
// slack): n pivots, each touching the whole dense n x 2n tableau, so the
// solve time grows as n^3.
TestModel unitBox(unsigned n) {
  TestModel t;
  t.rows = n;
  t.cols = n;
  t.a.assign(static_cast<std::size_t>(n) * n, 0.0);
  for (unsigned i = 0; i < n; ++i)
    t.a[static_cast<std::size_t>(i) * n + i] = 2.0;
  t.b.assign(n, 2.0);
  t.c.assign(n, 1.0);
  t.relations.assign(n, LE);
  return t;
}

// The unit box with every row coupled to every variable: 2 x_i + d sum_j x_j
// <= 2 + n d, d = 1/1024. Summing the rows gives sum_j x_j <= n, so x = 1 is
// still the one optimum, but every pivot column is dense, so each pivot
// updates the whole n x 2n tableau and the solve time grows as n^3 (the
// plain unit box's pivots touch one row each, and a model sized to take a
// second needs more memory than a 32-bit process has).
TestModel coupledBox(unsigned n) {
  constexpr double d = 1.0 / 1024;
  TestModel t = unitBox(n);
  for (double& a : t.a) a += d;
  t.b.assign(n, 2.0 + n * d);
  return t;
}

double secondsToSolve(unsigned n) {
  Rig rig(coupledBox(n));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rig.engine.NextStep(), Optimal);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// The size of a coupled box whose solve takes about `target` seconds, from
// short calibration solves (the time grows as n^3).
unsigned coupledBoxTaking(double target) {
  unsigned n = 50;
  double seconds = secondsToSolve(n);
  while (seconds < 0.08) {
    n = n * 3 / 2;
    seconds = secondsToSolve(n);
  }
  return static_cast<unsigned>(n * std::cbrt(target / seconds));
}

// With stepEachPass clear one NextStep runs the whole solve, so the limit
// has to fire inside that call. The model is sized from short calibration
// solves to need about 1.3 s; should it finish early on a fast machine, a
// larger one is tried. Only the order of events is asserted, never a time.
TEST(StepDriver, TimeLimitFiresInsideOneLongCall) {
  unsigned n = coupledBoxTaking(1.3);
  for (int attempt = 0; attempt < 4; ++attempt) {
    Rig rig(coupledBox(n));
    rig.settings.maxTimeSeconds = 1;
    const ZSolverResult first = rig.engine.NextStep();
    if (first == Optimal) {
      n = n * 13 / 10;  // finished within the second: try a larger model
      continue;
    }
    ASSERT_EQ(first, TimeLimit);
    EXPECT_TRUE(rig.engine.IsRunning());
    const int passes = rig.engine.GetIteration();
    EXPECT_GT(passes, 0);
    EXPECT_GE(rig.engine.GetTotalTime(), 1.0);

    const ZSolverResult second = rig.engine.NextStep();
    EXPECT_EQ(second, Optimal);
    EXPECT_GT(rig.engine.GetIteration(), passes);
    const std::vector<double> x = rig.solution();
    ASSERT_EQ(x.size(), n);
    for (double v : x) EXPECT_NEAR(v, 1.0, 1e-9);

    // GetTotalTime is the time measured when the last call returned.
    const double total = rig.engine.GetTotalTime();
    EXPECT_GE(total, 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(rig.engine.GetTotalTime(), total);
    return;
  }
  FAIL() << "no model ran long enough to reach the time limit";
}

// The unit box with one more variable y, integer, and the row 2y <= 3: the
// relaxation ends at y = 1.5 and each child of the search solves the whole
// box again, so one subproblem takes as long as the relaxation.
TestModel boxWithFractionalInteger(unsigned n) {
  TestModel t = unitBox(n);
  const unsigned cols = n + 1;
  std::vector<double> a;
  for (unsigned i = 0; i < n; ++i) {
    a.insert(a.end(), t.a.begin() + i * n, t.a.begin() + (i + 1) * n);
    a.push_back(0.0);
  }
  a.insert(a.end(), n, 0.0);
  a.push_back(2.0);
  t.a = a;
  t.rows = n + 1;
  t.cols = cols;
  t.b.push_back(3.0);
  t.c.push_back(1.0);
  t.relations.push_back(LE);
  t.integers = {n};
  return t;
}

// The limit of the whole solve fires inside a subproblem's solve, within a
// pass of it, rather than when that subproblem has ended: each subproblem
// measures the whole solve's time, not its own. The search is stepped pass
// by pass without a limit; just before the first subproblem starts, the test
// waits 1.2 s, then steps on until that subproblem is part way through. A
// limit of 1 s is then set and one call runs on: the whole solve has passed
// it, the subproblem's own few passes have not, and the next check, one pass
// later, must be inside the subproblem. Only the order of events is
// asserted.
TEST(StepDriver, TimeLimitFiresInsideALongSubproblem) {
  const unsigned n = 60;
  Rig rig(boxWithFractionalInteger(n));
  rig.settings.stepEachPass = 1;
  bool waited = false;
  ISolverEngine* stepped = nullptr;
  for (int pass = 0; pass < 100000 && stepped == nullptr; ++pass) {
    ASSERT_EQ(rig.engine.NextStep(), InProgress);
    BranchTree* tree = rig.engine.branchTree;
    if (rig.engine.run.state != BranchAndBound || tree == nullptr) continue;
    if (!waited) {
      ASSERT_EQ(tree->GetSubproblemCount(), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      waited = true;
      continue;
    }
    ISolverEngine* e = tree->state == BranchSolveDown ? tree->downEngine
                       : tree->state == BranchSolveUp ? tree->upEngine
                                                      : nullptr;
    if (e != nullptr && e->IsRunning() && e->GetIteration() >= 3) stepped = e;
  }
  ASSERT_NE(stepped, nullptr) << "no subproblem was seen part way through";
  const int before = stepped->GetIteration();
  rig.settings.stepEachPass = 0;
  rig.settings.maxTimeSeconds = 1;
  ASSERT_EQ(rig.engine.NextStep(), TimeLimit);
  ASSERT_EQ(rig.engine.run.state, BranchAndBound);
  const BranchTree& tree = *rig.engine.branchTree;
  const ISolverEngine* now = tree.state == BranchSolveDown ? tree.downEngine
                             : tree.state == BranchSolveUp ? tree.upEngine
                                                           : nullptr;
  ASSERT_EQ(now, stepped);
  EXPECT_TRUE(stepped->IsRunning());
  EXPECT_EQ(stepped->GetIteration(), before + 1);
  EXPECT_GE(rig.engine.GetTotalTime(), 1.0);
  // Continued, the search ends as it would have without the limit.
  EXPECT_EQ(rig.finish(), Optimal);
  EXPECT_EQ(rig.solution().back(), 1.0);
}

// ------------------------------------------------ start, stop and results

TEST(StepDriver, NewEngine) {
  ZSolverSystem system;
  BaseModel model;
  ZLinearEngine engine(&system.publicSetting, &model);
  system.publicSetting.method = 1;
  EXPECT_EQ(engine.GetLastResult(), Infeasible);
  EXPECT_FALSE(engine.IsRunning());
  EXPECT_EQ(engine.GetIteration(), 0);
  EXPECT_EQ(engine.GetSubproblemCount(), 0);
  EXPECT_EQ(engine.GetSubIteration(), 0);
  EXPECT_EQ(engine.GetTotalTime(), 0.0);
  EXPECT_EQ(engine.GetEngineType(), 2);
  EXPECT_EQ(engine.Iterate(), Failed);
  EXPECT_EQ(engine.GetLastResult(), Infeasible);
  for (const std::function<void()>& call : std::vector<std::function<void()>>{
           [&] { engine.GetSolution(); }, [&] { engine.GetOptimalValue(); },
           [&] { engine.ObjectiveValue(); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "no result");
    }
  }
}

struct RefusalCase {
  std::string name;
  std::map<unsigned, double> lower, upper;
  std::vector<unsigned> binaries;
  std::int32_t sense;
  ZSolverResult result;
};

class RefusedStart : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedStart, LeavesZerosAndTheConstant) {
  const RefusalCase& p = GetParam();
  TestModel t = productMix();
  t.lower = p.lower;
  t.upper = p.upper;
  t.binaries = p.binaries;
  t.sense = p.sense;
  t.constant = 4.5;
  Rig rig(t);
  EXPECT_EQ(rig.engine.NextStep(), p.result);
  EXPECT_EQ(rig.engine.GetLastResult(), p.result);
  EXPECT_FALSE(rig.engine.IsRunning());
  EXPECT_EQ(rig.engine.GetIteration(), 0);
  EXPECT_EQ(rig.engine.GetTotalTime(), 0.0);
  EXPECT_EQ(rig.solution(), (std::vector<double>{0, 0}));
  EXPECT_EQ(rig.engine.GetOptimalValue(), 4.5);
  // The same refusal again: nothing accumulated from the first start.
  EXPECT_EQ(rig.engine.NextStep(), p.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStart,
    ::testing::Values(
        RefusalCase{
            "lower_above_upper", {{1, 3}}, {{1, 2}}, {}, 1, BoundsConflict},
        RefusalCase{"lower_above_upper_minimise",
                    {{0, 3}},
                    {{0, 2}},
                    {},
                    2,
                    BoundsConflict},
        // Bounds at an index past the variables are checked like any
        // others: crossed ones refuse the start.
        RefusalCase{"lower_above_upper_past_the_variables",
                    {{5, 3}},
                    {{5, 2}},
                    {},
                    1,
                    BoundsConflict},
        RefusalCase{"binary_upper_below_0",
                    {},
                    {{0, -1}},
                    {0},
                    1,
                    BinaryBoundsConflict},
        RefusalCase{"binary_lower_above_1",
                    {{1, 2}},
                    {},
                    {1},
                    2,
                    BinaryBoundsConflict}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
      return info.param.name;
    });

TEST(StepDriver, StopEndsTheSolveAndTheNextCallStartsAgain) {
  Rig rig(kleeMinty(5));
  rig.settings.stepEachPass = 1;
  for (int k = 0; k < 3; ++k) ASSERT_EQ(rig.engine.NextStep(), InProgress);
  const std::vector<double> during = rig.solution();
  rig.engine.Stop();
  EXPECT_FALSE(rig.engine.IsRunning());
  EXPECT_EQ(rig.engine.GetIteration(), 3);
  EXPECT_EQ(rig.solution(), during);
  EXPECT_EQ(rig.engine.NextStep(), InProgress);
  EXPECT_EQ(rig.engine.GetIteration(), 1);  // a new solve
  rig.settings.stepEachPass = 0;
  EXPECT_EQ(rig.engine.NextStep(), Optimal);
  EXPECT_EQ(rig.engine.GetIteration(), 32);
}

TEST(StepDriver, FinalResultsRepeatOnANewSolve) {
  Rig infeasible(lp(2, 2, {1, 1, 1, 1}, {1, 3}, {1, 1}, {LE, GE}));
  EXPECT_EQ(infeasible.engine.NextStep(), Infeasible);
  EXPECT_FALSE(infeasible.engine.IsRunning());
  EXPECT_EQ(infeasible.engine.NextStep(), Infeasible);

  // Minimise x + 3y subject to x + y >= 2: negated once per solve.
  TestModel t = lp(1, 2, {1, 1}, {2}, {1, 3}, {GE});
  t.sense = Minimize;
  Rig rig(t);
  for (int solve = 0; solve < 2; ++solve) {
    EXPECT_EQ(rig.engine.NextStep(), Optimal);
    EXPECT_EQ(rig.solution(), (std::vector<double>{2, 0}));
    EXPECT_EQ(rig.engine.ObjectiveValue(), -2.0);
    EXPECT_EQ(rig.engine.GetOptimalValue(), 2.0);
    EXPECT_EQ(std::vector<double>(rig.engine.matrixC.storage(),
                                  rig.engine.matrixC.storage() + 2),
              (std::vector<double>{-1, -3}));
  }
  // The constant is read when asked; the sign is the one the solve ran
  // with, so a sense changed after the solve does not negate the value.
  rig.model.SetObjectiveConstaint(10.0);
  EXPECT_EQ(rig.engine.GetOptimalValue(), 12.0);
  rig.settings.objectiveSense = Maximize;
  EXPECT_EQ(rig.engine.GetOptimalValue(), 12.0);
}

// ----------------------------------------------------------- preprocessing

TEST(Preprocessing, TargetValueBecomesAnEqualityRow) {
  // x + y <= 10, x <= 3, objective x + 2y, target 10, constant 4.
  TestModel t = lp(2, 2, {1, 1, 1, 0}, {10, 3}, {1, 2}, {LE, LE});
  t.sense = TargetValue;
  t.target = 10;
  t.constant = 4;
  Rig rig(t);
  rig.engine.LoadModel();
  ASSERT_TRUE(rig.engine.Preprocess());
  const ZLinearEngine& e = rig.engine;
  ASSERT_EQ(e.matrixA.rowCount(), 3u);
  EXPECT_EQ(e.matrixA.at(2, 0), 1.0);
  EXPECT_EQ(e.matrixA.at(2, 1), 2.0);
  EXPECT_EQ(e.matrixB[2], 6.0);
  EXPECT_EQ(e.relations.back(), EQ);
  EXPECT_EQ(e.matrixC[0], 1.0);
  EXPECT_EQ(e.matrixC[1], 2.0);

  const ZSolverResult r = rig.finish();
  EXPECT_TRUE(r == Optimal || r == OptimalAlternative) << r;
  EXPECT_NEAR(rig.engine.ObjectiveValue(), 6.0, 1e-12);
  EXPECT_NEAR(rig.engine.GetOptimalValue(), 10.0, 1e-12);
}

struct BinaryCase {
  std::string name;
  std::map<unsigned, double> lower, upper;  // on variable 0
  bool accepted;
  double clampedLower, clampedUpper;
};

class BinaryClamping : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryClamping, ClampsToTheUnitInterval) {
  const BinaryCase& p = GetParam();
  TestModel t = productMix();
  t.binaries = {0};
  t.lower = p.lower;
  t.upper = p.upper;
  Rig rig(t);
  rig.engine.LoadModel();
  EXPECT_EQ(rig.engine.Preprocess(), p.accepted);
  EXPECT_EQ(rig.engine.lowerBounds.at(0), p.clampedLower);
  EXPECT_EQ(rig.engine.upperBounds.at(0), p.clampedUpper);
  // The two bound rows come after the model's own.
  ASSERT_EQ(rig.engine.matrixA.rowCount(), 4u);
  EXPECT_EQ(rig.engine.matrixA.at(2, 0), 1.0);
  EXPECT_EQ(rig.engine.matrixA.at(2, 1), 0.0);
  EXPECT_EQ(rig.engine.matrixB[2], 0.0);
  EXPECT_EQ(rig.engine.matrixB[3], 1.0);
  EXPECT_EQ(rig.engine.relations[2], GE);
  EXPECT_EQ(rig.engine.relations[3], LE);
  EXPECT_TRUE(rig.engine.integerFlags[0]);
  if (p.accepted) {
    EXPECT_FALSE(rig.engine.nonNegative[0]);
    EXPECT_TRUE(rig.engine.nonNegative[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryClamping,
    ::testing::Values(
        BinaryCase{"no_bounds", {}, {}, true, 0.0, 1.0},
        BinaryCase{"upper_half_kept", {}, {{0, 0.5}}, true, 0.0, 0.5},
        BinaryCase{"wide_bounds_clamped", {{0, -3}}, {{0, 5}}, true, 0.0, 1.0},
        BinaryCase{"upper_exactly_0", {}, {{0, 0}}, true, 0.0, 0.0},
        BinaryCase{"lower_exactly_1", {{0, 1}}, {}, true, 1.0, 1.0},
        BinaryCase{"upper_below_0", {}, {{0, -1}}, false, 0.0, -1.0},
        BinaryCase{"lower_above_1", {{0, 2}}, {}, false, 2.0, 1.0}),
    [](const ::testing::TestParamInfo<BinaryCase>& info) {
      return info.param.name;
    });

TEST(Preprocessing, RepeatedBinaryIndexGetsTwoPairs) {
  TestModel t = productMix();
  t.binaries = {1, 1};
  Rig rig(t);
  rig.engine.LoadModel();
  ASSERT_TRUE(rig.engine.Preprocess());
  EXPECT_EQ(rig.engine.matrixA.rowCount(), 6u);
  EXPECT_EQ(rig.engine.relations.size(), 6u);
}

// Regression: the integer flag used to be written before the index was
// checked, outside the flag vector.
TEST(Preprocessing, BinaryIndexPastTheVariablesFailsCleanly) {
  TestModel t = productMix();
  t.binaries = {0, 2};
  Rig rig(t);
  try {
    rig.engine.NextStep();
    FAIL() << "no exception";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "Matrix out of range in at()");
  }
  EXPECT_EQ(rig.engine.integerFlags, (std::vector<bool>{false, false}));
  EXPECT_EQ(rig.engine.matrixA.rowCount(), 2u);
  EXPECT_EQ(rig.engine.relations.size(), 2u);
}

TEST(Preprocessing, NonNegativityFlags) {
  struct Case {
    bool assume;
    std::map<unsigned, double> lower;
    std::vector<bool> expected;
  };
  for (const Case& c : {Case{true, {}, {true, true, true}},
                        // Any lower-bound entry makes its variable free, even a
                        // positive one; an entry past the variables is skipped.
                        Case{true, {{1, 2.0}, {9, 1.0}}, {true, false, true}},
                        Case{false, {}, {false, false, false}}}) {
    TestModel t = lp(1, 3, {1, 1, 1}, {4}, {1, 1, 1}, {LE});
    t.assumeNonNegative = c.assume;
    t.lower = c.lower;
    Rig rig(t);
    rig.engine.LoadModel();
    ASSERT_TRUE(rig.engine.Preprocess());
    EXPECT_EQ(rig.engine.nonNegative, c.expected);
  }
}

// A store without rows passes IsValid whatever B holds; those right-hand
// sides belong to no row and the solve leaves them out (it used to copy them
// into a tableau of rows without coefficients and end with Failed).
TEST(Preprocessing, RightHandSidesWithoutRowsAreLeftOut) {
  for (const std::vector<double>& c :
       {std::vector<double>{-1, -2}, std::vector<double>{1, -2}}) {
    TestModel t;
    t.c = c;
    Rig empty(t);
    t.b = {3, 4};
    Rig stray(t);
    const ZSolverResult expected = empty.finish();
    EXPECT_EQ(stray.finish(), expected);
    EXPECT_NE(expected, Failed);
    EXPECT_EQ(stray.engine.matrixB.rowCount(), 0u);
    EXPECT_EQ(stray.solution(), empty.solution());
  }
}

TEST(Preprocessing, IntegerFlagsFollowTheStore) {
  TestModel t = lp(1, 3, {1, 1, 1}, {4}, {1, 1, 1}, {LE});
  t.integers = {1, 3, 7};  // 3 and 7 lie past the objective: ignored
  Rig rig(t);
  rig.engine.LoadModel();
  EXPECT_EQ(rig.engine.integerFlags, (std::vector<bool>{false, true, false}));
  rig.model.SetIntegerVariables(0, nullptr);
  rig.model.SetBinaryVariables(1, std::vector<unsigned>{2}.data());
  rig.engine.LoadModel();
  ASSERT_TRUE(rig.engine.Preprocess());
  EXPECT_EQ(rig.engine.integerFlags, (std::vector<bool>{false, false, true}));
}

}  // namespace
