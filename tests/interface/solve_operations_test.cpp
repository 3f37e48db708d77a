// The solve members of ZSolverSystem: SetupProblem's checks, the answers
// without an engine, the solution copies, and how exceptions that leave a
// step become results 9 and 10.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/solve.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::GE;
using testing_support::LE;
using testing_support::load;
using testing_support::lp;
using testing_support::productMix;
using testing_support::Rel;
using testing_support::TestModel;

// Max x + y + z + w + v subject to x + y <= 2, z + w + v <= 3 and
// y + w <= 1: optimum 5 (several solutions).
TestModel fiveVariables() {
  return lp(3, 5, {1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0}, {2, 3, 1},
            {1, 1, 1, 1, 1}, {LE, LE, LE});
}

TEST(SolveOperations, WithoutAnEngine) {
  ZSolverSystem system;
  EXPECT_EQ(system.NextStep(), Failed);
  EXPECT_EQ(system.GetLastResult(), Failed);
  EXPECT_EQ(system.GetIteration(), 0);
  EXPECT_EQ(system.GetSubproblemCount(), 0);
  EXPECT_EQ(system.GetSubIteration(), 0);
  EXPECT_EQ(system.GetTotalTime(), 0.0);
  EXPECT_EQ(system.GetOptimalValue(), 0.0);
  EXPECT_FALSE(system.IsRunning());
  system.Stop();
  EXPECT_TRUE(system.GetSolution().empty());
  double buffer[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(system.GetSolution(5, buffer), 0u);
  for (double v : buffer) EXPECT_EQ(v, 7.0);
}

struct SetupCase {
  std::string name;
  std::function<void(ZSolverSystem&)> change;
  ZSolverResult result;
};

class Setup : public ::testing::TestWithParam<SetupCase> {};

// A refused setup leaves the engine of the previous setup in place, with
// its finished solve.
TEST_P(Setup, RefusalKeepsTheOldEngine) {
  ZSolverSystem system;
  load(system, productMix());
  ASSERT_EQ(system.SetupProblem(), InProgress);
  ASSERT_EQ(system.NextStep(), Optimal);
  system.publicSetting.variableCount = 99;
  GetParam().change(system);
  EXPECT_EQ(system.SetupProblem(), GetParam().result);
  if (GetParam().result == InvalidModel) {
    EXPECT_EQ(system.GetLastResult(), Optimal);
    EXPECT_EQ(system.GetIteration(), 3);
    EXPECT_EQ(system.publicSetting.variableCount, 99);
  } else {
    // A fresh engine: its last result is 3 until the first step.
    EXPECT_EQ(system.GetLastResult(), Infeasible);
    EXPECT_EQ(system.GetIteration(), 0);
    EXPECT_EQ(system.publicSetting.variableCount, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Setup,
    ::testing::Values(SetupCase{"again", [](ZSolverSystem&) {}, InProgress},
                      SetupCase{"relations_short",
                                [](ZSolverSystem& s) {
                                  const Rel one[] = {LE};
                                  s.SetRelations(1, one);
                                },
                                InvalidModel},
                      SetupCase{"relations_long",
                                [](ZSolverSystem& s) {
                                  const Rel three[] = {LE, LE, GE};
                                  s.SetRelations(3, three);
                                },
                                InvalidModel},
                      SetupCase{"b_short",
                                [](ZSolverSystem& s) {
                                  const double b[] = {24};
                                  s.SetMatrixB(1, b);
                                },
                                InvalidModel},
                      SetupCase{
                          "other_method",
                          [](ZSolverSystem& s) { s.publicSetting.method = 1; },
                          InvalidModel},
                      SetupCase{"other_method_accepted",
                                [](ZSolverSystem& s) {
                                  s.publicSetting.method = 1;
                                  s.nonlinearSetting.acceptAnyMethod = 1;
                                },
                                InProgress}),
    [](const ::testing::TestParamInfo<SetupCase>& info) {
      return info.param.name;
    });

TEST(SolveOperations, VariableCountIsWrittenBySetup) {
  ZSolverSystem system;
  TestModel t;
  t.c = {1, 2, 3, 4, 5, 6, 7};
  load(system, t);
  system.publicSetting.variableCount = 3;
  ASSERT_EQ(system.SetupProblem(), InProgress);
  EXPECT_EQ(system.publicSetting.variableCount, 7);
}

TEST(SolveOperations, SolutionCopies) {
  ZSolverSystem system;
  load(system, fiveVariables());
  ASSERT_EQ(system.SetupProblem(), InProgress);
  // Before the first step the engine has no solution yet.
  try {
    system.GetSolution();
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "no result");
  }
  EXPECT_THROW(system.GetSolution(0, nullptr), std::logic_error);
  EXPECT_THROW(system.GetOptimalValue(), std::logic_error);

  const ZSolverResult r = system.NextStep();
  ASSERT_TRUE(r == Optimal || r == OptimalAlternative) << r;
  const std::vector<double> x = system.GetSolution();
  ASSERT_EQ(x.size(), 5u);
  double two[3] = {-1, -1, -1};
  EXPECT_EQ(system.GetSolution(2, two), 5u);
  EXPECT_EQ(two[0], x[0]);
  EXPECT_EQ(two[1], x[1]);
  EXPECT_EQ(two[2], -1.0);
  EXPECT_EQ(system.GetSolution(0, nullptr), 5u);
  EXPECT_EQ(system.GetSolution(9, nullptr), 5u);
  std::vector<double> all(9, -1);
  EXPECT_EQ(system.GetSolution(9, all.data()), 5u);
  EXPECT_EQ(std::vector<double>(all.begin(), all.begin() + 5), x);
  EXPECT_EQ(all[5], -1.0);
  EXPECT_NEAR(system.GetOptimalValue(), 5.0, 1e-12);
}

// The host changes the store after SetupProblem so that it no longer holds
// one relation per row: that solve ends with 9, nothing is read outside the
// arrays, and the repaired store solves again on the same engine.
TEST(SolveOperations, StoreChangedAfterSetupFailsTheSolveStart) {
  ZSolverSystem system;
  load(system, productMix());
  ASSERT_EQ(system.SetupProblem(), InProgress);
  const Rel one[] = {LE};
  system.SetRelations(1, one);
  EXPECT_EQ(system.NextStep(), Failed);
  EXPECT_FALSE(system.IsRunning());
  const double a[] = {6, 4, 1, 2, 1, 1};
  system.SetMatrixA(3, 2, a);  // three rows, two values of B
  const Rel three[] = {LE, LE, LE};
  system.SetRelations(3, three);
  EXPECT_EQ(system.NextStep(), Failed);

  load(system, productMix());
  EXPECT_EQ(system.NextStep(), Optimal);
  EXPECT_NEAR(system.GetOptimalValue(), 21.0, 1e-12);
}

// Memory exhaustion inside a step, made deterministic: 5000 copies of one
// binary index over 65536 variables ask AddBinaryRows for a 10000 x 65536
// body, more than 4 GiB, which the matrix refuses with std::bad_alloc
// before allocating.
TEST(SolveOperations, OutOfMemoryInAStepDestroysTheEngine) {
  ZSolverSystem system;
  TestModel t;
  t.c.assign(65536, 1.0);
  t.binaries.assign(5000, 0);
  load(system, t);
  ASSERT_EQ(system.SetupProblem(), InProgress);
  EXPECT_EQ(system.NextStep(), OutOfMemory);
  EXPECT_EQ(system.GetLastResult(), Failed);
  EXPECT_FALSE(system.IsRunning());
  EXPECT_EQ(system.GetIteration(), 0);
  EXPECT_TRUE(system.GetSolution().empty());
  EXPECT_EQ(system.NextStep(), Failed);  // no engine until the next setup
  system.SetBinaryVariables(0, nullptr);
  load(system, productMix());
  ASSERT_EQ(system.SetupProblem(), InProgress);
  EXPECT_EQ(system.NextStep(), Optimal);
}

// Any other exception stops the engine and keeps it; the result of the
// solve before stays the last result.
// Every way a step answers 9 says why, through the class (both forms) and
// the flat function; a solve that starts afresh clears the reason.
TEST(SolveOperations, FailedSaysWhy) {
  ZSolverSystem system;
  EXPECT_EQ(system.NextStep(), Failed);
  EXPECT_EQ(system.GetFailureReason(), "no problem is set up");
  char cut[4] = "xyz";
  EXPECT_EQ(system.GetFailureReason(4, cut), 20u);
  EXPECT_STREQ(cut, "no ");
  EXPECT_EQ(SolverGetFailureReason(&system, 0, nullptr), 20u);
  EXPECT_EQ(SolverGetFailureReason(nullptr, 4, cut), 0u);
  EXPECT_STREQ(cut, "no ");

  load(system, productMix());
  ASSERT_EQ(system.SetupProblem(), InProgress);
  EXPECT_EQ(system.GetFailureReason(), "");
  const Rel one[] = {LE};
  system.SetRelations(1, one);
  EXPECT_EQ(system.NextStep(), Failed);
  EXPECT_EQ(system.GetFailureReason(),
            "the problem store changed after SetupProblem: it holds 1 "
            "relations for 2 rows");

  const Rel two[] = {LE, LE};
  system.SetRelations(2, two);
  const unsigned pastTheEnd[] = {2};
  system.SetBinaryVariables(1, pastTheEnd);
  EXPECT_EQ(system.NextStep(), Failed);
  EXPECT_EQ(system.GetFailureReason(),
            "the step stopped on an error: Matrix out of range in at()");

  system.SetBinaryVariables(0, nullptr);
  EXPECT_EQ(system.NextStep(), Optimal);
  EXPECT_EQ(system.GetFailureReason(), "");
}

TEST(SolveOperations, OtherExceptionInAStepStopsTheEngine) {
  ZSolverSystem system;
  load(system, productMix());
  ASSERT_EQ(system.SetupProblem(), InProgress);
  ASSERT_EQ(system.NextStep(), Optimal);
  const unsigned pastTheEnd[] = {2};
  system.SetBinaryVariables(1, pastTheEnd);
  EXPECT_EQ(system.NextStep(), Failed);
  EXPECT_EQ(system.GetLastResult(), Optimal);
  EXPECT_FALSE(system.IsRunning());
  system.SetBinaryVariables(0, nullptr);
  EXPECT_EQ(system.NextStep(), Optimal);
  EXPECT_EQ(system.GetIteration(), 3);
}

}  // namespace
