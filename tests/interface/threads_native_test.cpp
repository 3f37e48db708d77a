// Instances share nothing: two threads, each solving its own models in its
// own instances (through the exported class, and through engines with the
// safeguards and the wide vectors switched off and on), get what the same
// solves give one after the other. EngineRun under ThreadSanitizer in CI
// (scripts/steps/22-threads.sh), which also reports any state the threads
// would share.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_harness.h"
#include "support/rng.h"
#include "support/solve.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::EngineHarness;
using testing_support::Rng;
using testing_support::TestModel;

// Dense random rows of every relation, some variables integer: the plain
// passes, the search and (on the degenerate ones) the safeguards all run.
TestModel randomModel(std::uint64_t seed) {
  Rng rng(seed, 0x7468726561647321ull);
  TestModel t;
  t.rows = static_cast<unsigned>(rng.range(2, 7));
  t.cols = static_cast<unsigned>(rng.range(2, 7));
  for (unsigned i = 0; i < t.rows; ++i) {
    for (unsigned j = 0; j < t.cols; ++j) {
      t.a.push_back(rng.chance(30) ? 0.0 : rng.range(-3, 9) / 2.0);
    }
    const int r = rng.range(1, 10);
    t.relations.push_back(
        r <= 7 ? testing_support::LE
               : (r <= 9 ? testing_support::GE : testing_support::EQ));
    t.b.push_back(rng.range(0, 20) + (rng.chance(20) ? 0.5 : 0.0));
  }
  for (unsigned j = 0; j < t.cols; ++j) {
    t.c.push_back(rng.range(-2, 8));
    if (rng.chance(50)) t.integers.push_back(j);
  }
  t.sense = rng.chance(25) ? 2 : 1;
  return t;
}

using testing_support::EngineRun;
using testing_support::sameBits;

EngineRun throughTheClass(const TestModel& t) {
  ZSolverSystem system;
  EngineRun run;
  run.result = testing_support::solveIn(system, t);
  run.iterations = system.GetIteration();
  run.subproblems = system.GetSubproblemCount();
  if (run.result >= Optimal && run.result <= Unbounded) {
    run.x = system.GetSolution();
    run.objective = system.GetOptimalValue();
  }
  return run;
}

EngineRun throughTheRevisedEngine(const TestModel& t) {
  ZSolverSystem system;
  testing_support::load(system, t);
  system.SetEngine(1);
  EngineRun run;
  run.result = system.SetupProblem();
  if (run.result == InProgress) {
    do {
      run.result = system.NextStep();
    } while (run.result == InProgress || run.result == IterationLimit ||
             run.result == TimeLimit || run.result == SubproblemLimit);
  }
  run.iterations = system.GetIteration();
  run.subproblems = system.GetSubproblemCount();
  if (run.result >= Optimal && run.result <= Unbounded) {
    run.x = system.GetSolution();
    run.objective = system.GetOptimalValue();
  }
  return run;
}

EngineRun throughAnEngine(const TestModel& t, bool safeguards, bool wide) {
  EngineHarness rig(t);
  rig.engine->safeguards = safeguards;
  rig.engine->wideVectors = wide;
  const int result = rig.run();
  return testing_support::recordOf(*rig.engine, result);
}

// One thread's share: the class, the engine under its own switches, and
// the revised engine.
std::vector<EngineRun> solveAll(const std::vector<TestModel>& models,
                                bool switchesOn) {
  std::vector<EngineRun> runs;
  for (const TestModel& t : models) {
    runs.push_back(throughTheClass(t));
    runs.push_back(throughAnEngine(t, switchesOn, switchesOn));
    runs.push_back(throughTheRevisedEngine(t));
  }
  return runs;
}

TEST(Threads, TwoInstancesGiveTheirSequentialResults) {
  std::vector<TestModel> models;
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    models.push_back(randomModel(seed));
  }
  models.push_back(testing_support::knapsack());
  const std::vector<EngineRun> onAlone = solveAll(models, true);
  const std::vector<EngineRun> offAlone = solveAll(models, false);

  std::vector<EngineRun> on, off;
  std::thread a([&] { on = solveAll(models, true); });
  std::thread b([&] { off = solveAll(models, false); });
  a.join();
  b.join();

  ASSERT_EQ(on.size(), onAlone.size());
  ASSERT_EQ(off.size(), offAlone.size());
  int searches = 0;
  for (std::size_t k = 0; k < on.size(); ++k) {
    SCOPED_TRACE("model " + std::to_string(k / 2) +
                 (k % 2 == 0 ? ", the class" : ", an engine"));
    EXPECT_TRUE(sameBits(on[k], onAlone[k]));
    EXPECT_TRUE(sameBits(off[k], offAlone[k]));
    searches += on[k].subproblems > 0;
  }
  // The models reach the search, where subproblem engines are made.
  EXPECT_GT(searches, 5);
}

// Two threads calling one instance at once (which the interface forbids)
// get refusals instead of a crash: every call either runs whole or answers
// 9 (or its null-handle answer) without touching the instance, and
// ThreadSanitizer sees no state the two calls share unguarded. A refused
// call's reason says so while the other call still runs.
TEST(Threads, OverlappingCallsOnOneInstanceAreRefused) {
  ZSolverHandle h = CreateInstance();
  ASSERT_NE(h, nullptr);
  const double a[] = {6, 4, 1, 2}, b[] = {24, 6}, c[] = {5, 4};
  const int32_t rel[] = {1, 1};
  SolverSetMatrixA(h, 2, 2, a);
  SolverSetMatrixB(h, 2, b);
  SolverSetMatrixC(h, 2, c);
  SolverSetRelations(h, 2, rel);
  static_cast<ZSolverPublicSetting*>(GetPublicSetting(h))->stepEachPass = 1;
  std::atomic<int> refused{0}, unexpected{0}, ready{0};
  auto hammer = [&](bool withBounds) {
    ++ready;
    while (ready.load() < 2) {
    }
    for (int round = 0; round < 3000; ++round) {
      if (withBounds) {
        const int32_t r = ZSolverSetColumnBounds(h, 0, 0.0, 10.0);
        if (r == ZSOLVER_FAILED) ++refused;
      }
      int32_t r = SetupProblem(h);
      while (r == ZSOLVER_IN_PROGRESS) {
        r = SolveNextStep(h);
        double x[2];
        (void)SolverGetSolution(h, 2, x);
        (void)GetIteration(h);
      }
      if (r == ZSOLVER_FAILED) {
        ++refused;
      } else if (r != ZSOLVER_OPTIMAL && r != ZSOLVER_OPTIMAL_ALTERNATIVE) {
        ++unexpected;
      }
      char text[160];
      (void)SolverGetFailureReason(h, sizeof text, text);
    }
  };
  std::thread first(hammer, false), second(hammer, true);
  first.join();
  second.join();
  EXPECT_EQ(unexpected.load(), 0);
  // Alone again, the instance solves as ever (x <= 10 does not bind).
  int32_t r = SetupProblem(h);
  while (r == ZSOLVER_IN_PROGRESS) r = SolveNextStep(h);
  EXPECT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE);
  EXPECT_DOUBLE_EQ(GetOptimalValue(h), 21.0);
  ReleaseInstance(h);
  std::printf("overlapping calls refused: %d\n", refused.load());
}

}  // namespace
