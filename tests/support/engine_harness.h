// Test helper: a ZLinearEngine driven directly over its own settings block
// and problem store, so that a test can look at the engine's tree, tableau
// and report fields between steps.
#ifndef ZSOLVER_TESTS_SUPPORT_ENGINE_HARNESS_H
#define ZSOLVER_TESTS_SUPPORT_ENGINE_HARNESS_H

#include <cstring>
#include <memory>
#include <vector>

#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
#include "support/solve.h"
#include "zsolver/ZSolverSystem.h"

namespace testing_support {

// The engine's solution as a plain vector (GetSolution's rules apply).
inline std::vector<double> solutionOf(ZLinearEngine& engine) {
  const ColVector x = engine.GetSolution();
  return std::vector<double>(x.storage(), x.storage() + x.rowCount());
}

// What a solve ended with, to compare two solves bit for bit.
struct EngineRun {
  int result = -1;
  int iterations = 0;
  int subproblems = 0;
  std::vector<double> x;
  double objective = 0.0;
};

// The engine's counters, solution and objective after a solve that ended
// with result.
inline EngineRun recordOf(ZLinearEngine& engine, int result) {
  EngineRun run;
  run.result = result;
  run.iterations = engine.GetIteration();
  run.subproblems = engine.GetSubproblemCount();
  run.x = solutionOf(engine);
  run.objective = engine.GetOptimalValue();
  return run;
}

inline bool sameBits(const EngineRun& a, const EngineRun& b) {
  return a.result == b.result && a.iterations == b.iterations &&
         a.subproblems == b.subproblems && a.x.size() == b.x.size() &&
         (a.x.empty() || std::memcmp(a.x.data(), b.x.data(),
                                     a.x.size() * sizeof(double)) == 0) &&
         std::memcmp(&a.objective, &b.objective, sizeof(double)) == 0;
}

struct EngineHarness {
  // Default settings (as a new ZSolverSystem has them) with the model's
  // sense, target and non-negativity, no iteration limit, and the
  // variable count SetupProblem would write.
  explicit EngineHarness(const TestModel& m) {
    const ZSolverSystem defaults;
    settings = defaults.publicSetting;
    applySettings(settings, m);
    settings.variableCount = static_cast<std::int32_t>(m.c.size());
    store(model, m);
    engine = std::make_unique<ZLinearEngine>(&settings, &model);
  }

  // NextStep until a final result; the limit results are continued.
  // Every result returned on the way is recorded in `seen`.
  ZSolverResult run(int maxCalls = 1000000) {
    ZSolverResult r = InProgress;
    for (int i = 0; i < maxCalls; ++i) {
      r = engine->NextStep();
      seen.push_back(r);
      if (r != InProgress && r != IterationLimit && r != TimeLimit &&
          r != SubproblemLimit) {
        break;
      }
    }
    return r;
  }

  std::vector<double> solution() { return solutionOf(*engine); }

  PublicSetting settings{};
  BaseModel model;
  std::unique_ptr<ZLinearEngine> engine;
  std::vector<ZSolverResult> seen;
};

}  // namespace testing_support

#endif  // ZSOLVER_TESTS_SUPPORT_ENGINE_HARNESS_H
