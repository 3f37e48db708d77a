#include "support/solve.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

void load(ZSolverSystem& system, const TestModel& model) {
  system.publicSetting.objectiveSense = model.sense;
  system.publicSetting.targetValue = model.target;
  system.publicSetting.maxIterations = 0;
  system.publicSetting.assumeNonNegative = model.assumeNonNegative ? 1 : 0;
  system.SetMatrixA(model.rows, model.cols, model.a.empty() ? nullptr : model.a.data());
  system.SetMatrixB(static_cast<unsigned>(model.b.size()),
                    model.b.empty() ? nullptr : model.b.data());
  system.SetMatrixC(static_cast<unsigned>(model.c.size()),
                    model.c.empty() ? nullptr : model.c.data());
  system.SetRelations(static_cast<unsigned>(model.relations.size()),
                      model.relations.empty() ? nullptr : model.relations.data());
  system.SetIntegerVariables(static_cast<unsigned>(model.integers.size()),
                             model.integers.empty() ? nullptr : model.integers.data());
  system.SetBinaryVariables(static_cast<unsigned>(model.binaries.size()),
                            model.binaries.empty() ? nullptr : model.binaries.data());
  for (const auto& [j, v] : model.lower) system.SetLowerBound(j, v);
  for (const auto& [j, v] : model.upper) system.SetUpperBound(j, v);
  system.SetObjectiveConstaint(model.constant);
}

Outcome solve(const TestModel& model,
              const std::function<void(ZSolverSystem&)>& tweak) {
  ZSolverSystem system;
  load(system, model);
  if (tweak) tweak(system);
  Outcome out;
  out.setup = system.SetupProblem();
  if (out.setup != InProgress) return out;
  int r = InProgress;
  do {
    r = system.NextStep();
    ++out.steps;
  } while ((r == InProgress || r == IterationLimit || r == TimeLimit ||
            r == SubproblemLimit) &&
           out.steps < 10000000);
  out.result = r;
  out.iterations = system.GetIteration();
  out.subproblems = system.GetSubproblemCount();
  try {
    out.x = system.GetSolution();
    out.objective = system.GetOptimalValue();
  } catch (...) {
  }
  return out;
}

double maxViolation(const TestModel& model, const std::vector<double>& x) {
  double worst = 0.0;
  for (unsigned i = 0; i < model.rows; ++i) {
    double lhs = 0.0;
    double scale = 1.0;
    for (unsigned j = 0; j < model.cols; ++j) {
      const double term = model.a[i * model.cols + j] * x[j];
      lhs += term;
      scale = std::max(scale, std::fabs(term));
    }
    scale = std::max(scale, std::fabs(model.b[i]));
    double v = 0.0;
    switch (model.relations[i]) {
      case ZSolverSetting::LessEqual: v = lhs - model.b[i]; break;
      case ZSolverSetting::GreaterEqual: v = model.b[i] - lhs; break;
      default: v = std::fabs(lhs - model.b[i]); break;
    }
    worst = std::max(worst, v / scale);
  }
  for (unsigned j = 0; j < model.cols && j < x.size(); ++j) {
    const bool nonNegative = model.assumeNonNegative && model.lower.count(j) == 0;
    if (nonNegative) worst = std::max(worst, -x[j]);
  }
  return worst;
}

double objectiveOf(const TestModel& model, const std::vector<double>& x) {
  double v = model.constant;
  for (std::size_t j = 0; j < model.c.size() && j < x.size(); ++j) {
    v += model.c[j] * x[j];
  }
  return v;
}

}  // namespace testing_support
