// Test helpers: a plain model record, a solve through the exported class,
// and independent checks of a solution against the model's own rows.
#ifndef ZSOLVER_TESTS_SUPPORT_SOLVE_H
#define ZSOLVER_TESTS_SUPPORT_SOLVE_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "zsolver/ZSolverSystem.h"

namespace testing_support {

using Rel = ZSolverSetting::RelationType;
inline constexpr Rel LE = ZSolverSetting::LessEqual;
inline constexpr Rel EQ = ZSolverSetting::Equal;
inline constexpr Rel GE = ZSolverSetting::GreaterEqual;

struct TestModel {
  unsigned rows = 0;
  unsigned cols = 0;
  std::vector<double> a;  // row by row
  std::vector<double> b;
  std::vector<double> c;
  std::vector<Rel> relations;
  std::int32_t sense = 1;  // 1 max, 2 min, 3 target
  double target = 0.0;
  double constant = 0.0;
  std::vector<unsigned> integers;
  std::vector<unsigned> binaries;
  std::map<unsigned, double> lower;
  std::map<unsigned, double> upper;
  bool assumeNonNegative = true;
};

struct Outcome {
  int setup = 0;
  int result = -1;
  double objective = 0.0;
  std::vector<double> x;
  int iterations = 0;
  int subproblems = 0;
  int steps = 0;  // NextStep calls made
};

// A model of m rows over n variables: a row by row, one right-hand side and
// one relation per row, one cost per variable, and the variables that must
// be integral. Everything else keeps its default: maximise, non-negative
// variables, no bounds, no constant.
TestModel lp(unsigned m, unsigned n, std::vector<double> a,
             std::vector<double> b, std::vector<double> c, std::vector<Rel> rel,
             std::vector<unsigned> integers = {});

// Max 5x + 4y subject to 6x + 4y <= 24 and x + 2y <= 6: optimum (3, 1.5),
// value 21, two pivots from the slack start.
TestModel productMix();

// A 0/1 knapsack: max 8a + 11b + 6c + 4d subject to 5a + 7b + 4c + 3d <= 14,
// every variable binary. Optimum 21 (b, c and d); the search takes six
// expansions.
TestModel knapsack();

// Writes the model's sense, target and non-negativity into a settings
// block, and maxIterations 0 (no limit).
void applySettings(PublicSetting& settings, const TestModel& model);

// Writes the model's arrays, integer and binary lists, bounds and constant
// into a problem store: a ZSolverSystem or a BaseModel, which take the same
// setters. Empty arrays go in as null pointers.
template <class Store>
void store(Store& target, const TestModel& model) {
  target.SetMatrixA(model.rows, model.cols,
                    model.a.empty() ? nullptr : model.a.data());
  target.SetMatrixB(static_cast<unsigned>(model.b.size()),
                    model.b.empty() ? nullptr : model.b.data());
  target.SetMatrixC(static_cast<unsigned>(model.c.size()),
                    model.c.empty() ? nullptr : model.c.data());
  target.SetRelations(
      static_cast<unsigned>(model.relations.size()),
      model.relations.empty() ? nullptr : model.relations.data());
  target.SetIntegerVariables(
      static_cast<unsigned>(model.integers.size()),
      model.integers.empty() ? nullptr : model.integers.data());
  target.SetBinaryVariables(
      static_cast<unsigned>(model.binaries.size()),
      model.binaries.empty() ? nullptr : model.binaries.data());
  for (const auto& [j, v] : model.lower) target.SetLowerBound(j, v);
  for (const auto& [j, v] : model.upper) target.SetUpperBound(j, v);
  target.SetObjectiveConstaint(model.constant);
}

// The engine the suites run on: ZSOLVER_TEST_ENGINE=revised in the
// environment selects the revised engine (1), anything else the tableau
// engine (0). The differential sweeps run on both this way.
int testEngine();

// Fills a system with the model: applySettings on its public block, then
// store (maxIterations 0 unless the caller changes it afterwards), on the
// engine testEngine() names.
void load(ZSolverSystem& system, const TestModel& model);

// Sets up and steps to a final result (limits 5, 6, 7 are continued).
Outcome solve(const TestModel& model,
              const std::function<void(ZSolverSystem&)>& tweak = {});

// The same solve in a system the caller keeps (for its reports): load, set
// up and step to a final result. Returns that result, or SetupProblem's own
// when it does not answer InProgress.
ZSolverResult solveIn(ZSolverSystem& system, const TestModel& model);

// Largest violation of the model's rows and of x >= 0 for variables that
// are non-negative (assumeNonNegative and no lower-bound entry), each row's
// violation divided by 1 + the largest |term| of that row.
double maxViolation(const TestModel& model, const std::vector<double>& x);

// Largest violation of the model's rows, each divided by that row's own
// scale: the largest of |b|, its largest |a_kj x_j| and its largest |a_kj|
// (so that a large value elsewhere in x hides nothing).
double rowViolation(const TestModel& model, const std::vector<double>& x);

// Appends a row of relation kind whose left-hand side at the generator's
// point is lhs: its right-hand side is lhs moved by slack to the side the
// relation allows (lhs itself for =). Returns the sign a dual multiplier of
// the row must have: +1 for <=, -1 for >=, 0 for = (either sign).
inline int appendRowAt(TestModel& t, Rel kind, double lhs, double slack) {
  t.relations.push_back(kind);
  t.b.push_back(kind == LE ? lhs + slack : kind == GE ? lhs - slack : lhs);
  return kind == LE ? 1 : kind == GE ? -1 : 0;
}

// c . x + constant.
double objectiveOf(const TestModel& model, const std::vector<double>& x);

}  // namespace testing_support

#endif  // ZSOLVER_TESTS_SUPPORT_SOLVE_H
