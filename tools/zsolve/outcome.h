// What a solve produced, gathered once through the library's public class
// beside the model it solved; every report is written from this record.
#ifndef ZSOLVE_OUTCOME_H
#define ZSOLVE_OUTCOME_H

#include <cstdint>
#include <string>
#include <vector>

#include "analysis.h"
#include "model.h"
#include "results.h"

namespace zsolve {

struct SolveOutcome {
  std::string source;  // the model file, or the built-in example's name
  ZSolverResult result = InProgress;
  bool interrupted = false;  // Ctrl-C ended the solve
  std::int32_t sense = 1;    // objectiveSense as solved
  double target = 0.0;
  bool integerSearch = false;  // integers present and not ignored
  bool haveSolution = false;
  double objective = 0.0;
  int iterations = 0;
  int passes = 0;  // NextStep passes of the whole solve (zsolve counts them)
  int subproblems = 0;
  int subIterations = 0;
  double seconds = 0.0;
  std::vector<double> x;
  std::vector<double> rowActivity;  // one per model row
  double rowViolation = 0.0;        // largest violation of rows and x >= 0
  double violationScale = 1.0;      // the largest row scale
  double integrality = 0.0;         // largest |x - round(x)| of integers
  // Sensitivity and limits only after an optimum: of an infeasible,
  // unbounded or interrupted solve they would describe a meaningless point.
  bool haveSensitivity = false;
  std::string noSensitivity;  // why there is none
  SensitivityReport sensitivity;
  AlternativeCheck alternatives;
  bool haveLimits = false;
  LimitReportData limits;
  // The integer search (integerSearch only). The incumbent is the best
  // integer solution found; a solve that needed no search has its optimum
  // as incumbent. After a limit or Ctrl-C, x is the incumbent, or there is
  // no solution when none was found.
  bool haveIncumbent = false;
  double incumbent = 0.0;
  bool haveBound = false;  // a finite best bound
  double bestBound = 0.0;
  double gap = 0.0;  // relative, when haveIncumbent
  int openNodes = 0;
  double tolerance = 0.0;     // integerTolerance of the solve
  bool stoppedEarly = false;  // a limit or Ctrl-C ended the solve
};

// Reads the solution, counters and both report records from the system
// after a solve of model that ended with result (or was interrupted).
// With relaxation set, an integer model's sensitivity report is that of the
// root relaxation instead of the model with its integers fixed.
SolveOutcome collectOutcome(const ZSolverSystem& system, const HostModel& model,
                            ZSolverResult result, bool interrupted,
                            const std::string& source, bool relaxation = false);

// How far activity lies on the allowed side of rhs (an equation's distance).
double slackOf(ZSolverSetting::RelationType r, double activity, double rhs);

}  // namespace zsolve

#endif  // ZSOLVE_OUTCOME_H
