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

// Fills a system with the model (maxIterations 0 unless tweak changes it).
void load(ZSolverSystem& system, const TestModel& model);

// Sets up and steps to a final result (limits 5, 6, 7 are continued).
Outcome solve(const TestModel& model,
              const std::function<void(ZSolverSystem&)>& tweak = {});

// Largest violation of the model's rows and of x >= 0 for variables that
// are non-negative (assumeNonNegative and no lower-bound entry), each row's
// violation divided by 1 + the largest |term| of that row.
double maxViolation(const TestModel& model, const std::vector<double>& x);

// c . x + constant.
double objectiveOf(const TestModel& model, const std::vector<double>& x);

}  // namespace testing_support

#endif  // ZSOLVER_TESTS_SUPPORT_SOLVE_H
