/*
 * Turns a plain model record into a solver run and measures the answer against the model itself. A
 * model is loaded into a ZSolverSystem (settings, then data, then engine choice), set up, and
 * stepped until a result that is neither InProgress nor a limit. The checks at the end use only
 * the model's arrays and the given x, so they stay independent of the solver's own reports.
 */
#include "support/solve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace testing_support {

namespace {

// NextStep until a result other than InProgress and the limits 5, 6 and 7;
// counts the calls made into steps.
int stepToEnd(ZSolverSystem& system, int& steps) {
  // The call cap stops a solve that never finishes; the result returned then can still be
  // InProgress or a limit.
  int r = InProgress;
  do {
    r = system.NextStep();
    ++steps;
  } while ((r == InProgress || r == IterationLimit || r == TimeLimit ||
            r == SubproblemLimit) &&
           steps < 10000000);
  return r;
}

}  // namespace

TestModel lp(unsigned m, unsigned n, std::vector<double> a,
             std::vector<double> b, std::vector<double> c, std::vector<Rel> rel,
             std::vector<unsigned> integers) {
  TestModel t;
  t.rows = m;
  t.cols = n;
  t.a = std::move(a);
  t.b = std::move(b);
  t.c = std::move(c);
  t.relations = std::move(rel);
  t.integers = std::move(integers);
  return t;
}

TestModel productMix() {
  return lp(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE});
}

TestModel knapsack() {
  TestModel t = lp(1, 4, {5, 7, 4, 3}, {14}, {8, 11, 6, 4}, {LE});
  t.binaries = {0, 1, 2, 3};
  return t;
}

void applySettings(PublicSetting& settings, const TestModel& model) {
  settings.objectiveSense = model.sense;
  settings.targetValue = model.target;
  settings.maxIterations = 0;
  settings.assumeNonNegative = model.assumeNonNegative ? 1 : 0;
}

int testEngine() {
  const char* env = std::getenv("ZSOLVER_TEST_ENGINE");
  return env != nullptr && std::strcmp(env, "revised") == 0 ? 1 : 0;
}

void load(ZSolverSystem& system, const TestModel& model) {
  applySettings(system.publicSetting, model);
  store(system, model);
  system.SetEngine(testEngine());
}

Outcome solve(const TestModel& model,
              const std::function<void(ZSolverSystem&)>& tweak) {
  ZSolverSystem system;
  load(system, model);
  // The tweak runs after load and before SetupProblem, so it can override anything load wrote,
  // such as maxIterations 0 or the engine.
  if (tweak) tweak(system);
  Outcome out;
  out.setup = system.SetupProblem();
  // A setup that ends here leaves result at -1, steps at 0 and x empty.
  if (out.setup != InProgress) return out;
  out.result = stepToEnd(system, out.steps);
  out.iterations = system.GetIteration();
  out.subproblems = system.GetSubproblemCount();
  // A throwing getter does not end the test: if GetSolution throws, x stays empty and objective
  // 0.0, while the result and counters above are kept.
  try {
    out.x = system.GetSolution();
    out.objective = system.GetOptimalValue();
  } catch (...) {
  }
  return out;
}

ZSolverResult solveIn(ZSolverSystem& system, const TestModel& model) {
  load(system, model);
  const ZSolverResult setup = system.SetupProblem();
  if (setup != InProgress) return setup;
  int steps = 0;
  return static_cast<ZSolverResult>(stepToEnd(system, steps));
}

// x needs an entry for every column, as the row loop indexes it unchecked.
double rowViolation(const TestModel& model, const std::vector<double>& x) {
  double worst = 0.0;
  for (unsigned i = 0; i < model.rows; ++i) {
    double lhs = 0.0;
    double size = std::fabs(model.b[i]);
    for (unsigned j = 0; j < model.cols; ++j) {
      const double a = model.a[i * model.cols + j];
      lhs += a * x[j];
      // Counting |a| keeps tiny values from inflating the ratio: for x <= 0 at x = 0.001 the size
      // is 1 and the violation 0.001, not 1.
      size = std::max({size, std::fabs(a * x[j]), std::fabs(a)});
    }
    const double gap = lhs - model.b[i];
    const double v = model.relations[i] == ZSolverSetting::LessEqual ? gap
                     : model.relations[i] == ZSolverSetting::GreaterEqual
                         ? -gap
                         : std::fabs(gap);
    // Size is zero only for an all-zero row with b = 0, where dividing would give 0/0.
    if (size > 0.0) worst = std::max(worst, v / size);
  }
  return worst;
}

double maxViolation(const TestModel& model, const std::vector<double>& x) {
  double worst = 0.0;
  for (unsigned i = 0; i < model.rows; ++i) {
    double lhs = 0.0;
    // Starting at 1 makes the measure absolute for small rows and relative for large ones: 6x + 4y
    // <= 24 at (3.1, 1.5) exceeds by 0.6, scaled by 24 to 0.025.
    double scale = 1.0;
    for (unsigned j = 0; j < model.cols; ++j) {
      const double term = model.a[i * model.cols + j] * x[j];
      lhs += term;
      scale = std::max(scale, std::fabs(term));
    }
    scale = std::max(scale, std::fabs(model.b[i]));
    double v = 0.0;
    switch (model.relations[i]) {
      case ZSolverSetting::LessEqual:
        v = lhs - model.b[i];
        break;
      case ZSolverSetting::GreaterEqual:
        v = model.b[i] - lhs;
        break;
      default:
        v = std::fabs(lhs - model.b[i]);
        break;
    }
    worst = std::max(worst, v / scale);
  }
  for (unsigned j = 0; j < model.cols && j < x.size(); ++j) {
    // A lower-bound entry exempts the variable from this check, and the bound's own value is not
    // tested.
    const bool nonNegative =
        model.assumeNonNegative && model.lower.count(j) == 0;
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
