// Test helper: a ZLinearEngine driven directly over its own settings block
// and problem store, so that a test can look at the engine's tree, tableau
// and report fields between steps.
#ifndef ZSOLVER_TESTS_SUPPORT_ENGINE_HARNESS_H
#define ZSOLVER_TESTS_SUPPORT_ENGINE_HARNESS_H

#include <memory>
#include <vector>

#include "engine/ZLinearEngine.h"
#include "interface/BaseModel.h"
#include "support/solve.h"
#include "zsolver/ZSolverSystem.h"

namespace testing_support {

struct EngineHarness {
  // Default settings (as a new ZSolverSystem has them) with the model's
  // sense, target and non-negativity, no iteration limit, and the
  // variable count SetupProblem would write.
  explicit EngineHarness(const TestModel& m) {
    const ZSolverSystem defaults;
    settings = defaults.publicSetting;
    settings.objectiveSense = m.sense;
    settings.targetValue = m.target;
    settings.maxIterations = 0;
    settings.assumeNonNegative = m.assumeNonNegative ? 1 : 0;
    settings.variableCount = static_cast<std::int32_t>(m.c.size());
    model.SetMatrixA(m.rows, m.cols, m.a.empty() ? nullptr : m.a.data());
    model.SetMatrixB(static_cast<unsigned>(m.b.size()),
                     m.b.empty() ? nullptr : m.b.data());
    model.SetMatrixC(static_cast<unsigned>(m.c.size()),
                     m.c.empty() ? nullptr : m.c.data());
    model.SetRelations(static_cast<unsigned>(m.relations.size()),
                       m.relations.empty() ? nullptr : m.relations.data());
    model.SetIntegerVariables(static_cast<unsigned>(m.integers.size()),
                              m.integers.empty() ? nullptr : m.integers.data());
    model.SetBinaryVariables(static_cast<unsigned>(m.binaries.size()),
                             m.binaries.empty() ? nullptr : m.binaries.data());
    for (const auto& [j, v] : m.lower) model.SetLowerBound(j, v);
    for (const auto& [j, v] : m.upper) model.SetUpperBound(j, v);
    model.SetObjectiveConstaint(m.constant);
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

  std::vector<double> solution() {
    const ColVector x = engine->GetSolution();
    return std::vector<double>(x.storage(), x.storage() + x.rowCount());
  }

  PublicSetting settings{};
  BaseModel model;
  std::unique_ptr<ZLinearEngine> engine;
  std::vector<ZSolverResult> seen;
};

}  // namespace testing_support

#endif  // ZSOLVER_TESTS_SUPPORT_ENGINE_HARNESS_H
