// A host in C++: the model of c_host.c through the exported class
// ZSolverSystem, its settings blocks as members and its report records as
// vectors. It prints the same lines as the C host.
//
//   c++ -std=c++17 cpp_host.cpp $(pkg-config --cflags --libs zsolver)
//
// A host that uses the class must be built with the same compiler and
// standard library as the library (the records are std::vector values).
#include <zsolver/ZSolverSystem.h>
#include <zsolver/zsolver.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

const char* resultName(int r) {
  static const char* names[] = {"InProgress",          "Optimal",
                                "OptimalAlternative",  "Infeasible",
                                "Unbounded",           "IterationLimit",
                                "TimeLimit",           "SubproblemLimit",
                                "InvalidModel",        "Failed",
                                "OutOfMemory",         "BoundsConflict",
                                "BinaryBoundsConflict"};
  return r >= 0 && r <= 12 ? names[r] : "?";
}

// The step protocol: 0 means "call again"; 5, 6 and 7 are limits, which a
// host may answer by calling again (this one gives up after three).
ZSolverResult solve(ZSolverSystem& system) {
  ZSolverResult r = system.SetupProblem();
  if (r != InProgress) return r;
  int limits = 0;
  for (;;) {
    r = system.NextStep();
    if (r == InProgress) continue;
    if ((r == IterationLimit || r == TimeLimit || r == SubproblemLimit) &&
        ++limits < 3) {
      continue;
    }
    return r;
  }
}

}  // namespace

int main() {
  std::printf("zsolver %s\n", ZSolverVersion(nullptr, nullptr, nullptr));
  try {
    ZSolverSystem system;  // the defaults of both blocks
    const double a[] = {2, 3, 1, 4, 1, 2, 3, 4, 2};
    const double b[] = {5, 11, 8};
    const double c[] = {5, 9, 3};
    const ZSolverSetting::RelationType rel[] = {ZSolverSetting::LessEqual,
                                                ZSolverSetting::LessEqual,
                                                ZSolverSetting::LessEqual};
    const unsigned integers[] = {1};
    system.SetMatrixA(3, 3, a);
    system.SetMatrixB(3, b);
    system.SetMatrixC(3, c);
    system.SetRelations(3, rel);
    system.SetIntegerVariables(1, integers);
    system.SetObjectiveConstaint(1.0);
    PublicSetting& s = system.publicSetting;
    s.maxIterations = 0;  // no limit
    s.maxSubproblems = 1000;
    s.maxTimeSeconds = 10;
    s.integerTolerance = 0.0;  // prove the integer optimum

    const ZSolverResult r = solve(system);
    std::printf("result %d %s\n", static_cast<int>(r), resultName(r));
    std::printf("iterations %d subproblems %d\n", system.GetIteration(),
                system.GetSubproblemCount());
    if (r != Optimal && r != OptimalAlternative) return 2;
    std::printf("objective %.17g\n", system.GetOptimalValue());
    const std::vector<double> x = system.GetSolution();
    for (std::size_t i = 0; i < x.size(); ++i) {
      std::printf("x[%zu] = %.17g\n", i, x[i]);
    }
    const SensitivityReportData sensitivity = system.GetSensitivityReportData();
    for (std::size_t i = 0; i < sensitivity.variables.size(); ++i) {
      const SensitivityItem& v = sensitivity.variables[i];
      std::printf("sensitivity variable %zu: %.17g %.17g %.17g\n", i, v.value,
                  v.allowableIncrease, v.allowableDecrease);
    }
    for (std::size_t i = 0; i < sensitivity.constraints.size(); ++i) {
      const SensitivityItem& v = sensitivity.constraints[i];
      std::printf("sensitivity row %zu: %.17g %.17g %.17g\n", i, v.value,
                  v.allowableIncrease, v.allowableDecrease);
    }
    const LimitReportData limits = system.GetLimitReportData();
    for (std::size_t i = 0; i < limits.lowerLimit.size(); ++i) {
      std::printf("limits variable %zu: %.17g %.17g %.17g %.17g\n", i,
                  limits.lowerLimit[i], limits.upperLimit[i],
                  limits.objectiveAtLower[i], limits.objectiveAtUpper[i]);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("out of memory\n", stderr);
    return 1;
  } catch (const std::logic_error& e) {
    // "no result": the engine holds no solution (not reached after 1 or 2).
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
