// zsolver through its exported class, as a spreadsheet host drives it, on
// the tableau engine (zsolver) and on the revised engine (zsolver-revised).
#include <string>

#include "solvers.h"
#include "zsolver/ZSolverSystem.h"

namespace bench {
namespace {

Outcome runOn(const Model& m, int engine) {
  std::vector<ZSolverSetting::RelationType> relations;
  for (std::int32_t r : m.relations) {
    relations.push_back(static_cast<ZSolverSetting::RelationType>(r));
  }
  Outcome out;
  const auto t0 = Clock::now();
  ZSolverSystem system;
  system.SetEngine(engine);
  system.publicSetting.objectiveSense = m.maximize ? 1 : 2;
  system.publicSetting.maxIterations = 0;
  system.publicSetting.maxSubproblems = 0;
  system.publicSetting.integerTolerance = 0.0;  // an exact search
  system.SetMatrixA(m.rows, m.cols, m.a.data());
  system.SetMatrixB(m.rows, m.b.data());
  system.SetMatrixC(m.cols, m.c.data());
  system.SetRelations(m.rows, relations.data());
  if (!m.integers.empty()) {
    system.SetIntegerVariables(static_cast<unsigned>(m.integers.size()),
                               m.integers.data());
  }
  if (!m.binaries.empty()) {
    system.SetBinaryVariables(static_cast<unsigned>(m.binaries.size()),
                              m.binaries.data());
  }
  const ZSolverResult setup = system.SetupProblem();
  const auto t1 = Clock::now();
  ZSolverResult r = setup;
  if (setup == InProgress) {
    do r = system.NextStep();
    while (r == InProgress);
  }
  const auto t2 = Clock::now();
  out.totalSeconds = seconds(t0, t2);
  out.solveSeconds = seconds(t1, t2);
  if (r != Optimal && r != OptimalAlternative) {
    out.error = "result " + std::to_string(static_cast<int>(r));
    return out;
  }
  out.ok = true;
  out.passes = system.GetIteration();
  out.subproblems = system.GetSubproblemCount();
  out.objective = system.GetOptimalValue();
  out.x = system.GetSolution();
  return out;
}

Outcome runZsolver(const Model& m) { return runOn(m, 0); }
Outcome runRevised(const Model& m) { return runOn(m, 1); }

}  // namespace

void addZsolver(std::vector<Solver>& out) {
  out.push_back({"zsolver", true, true, runZsolver});
  // The revised engine runs every class, the integer ones with its own
  // branch and bound.
  out.push_back({"zsolver-revised", true, true, runRevised});
}

}  // namespace bench
