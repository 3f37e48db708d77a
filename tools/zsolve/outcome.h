// What a solve produced, gathered once through the library's public class
// beside the model it solved; every report is written from this record.
#ifndef ZSOLVE_OUTCOME_H
#define ZSOLVE_OUTCOME_H

#include <cstdint>
#include <string>
#include <vector>

#include "model.h"
#include "results.h"

namespace zsolve {

// Rounding noise: a value within 1e-9 of 0, relative to scale (at least 1),
// shown as 0. Never applied to JSON, which keeps the exact double.
double shownValue(double value, double scale);

// The scale of each row at the solution x: max(1, its finite limits,
// max_j |a_ij x_j|), in one pass over the matrix.
std::vector<double> rowScales(const HostModel& m, const std::vector<double>& x);

// The scale of column j: max(1, |c_j|, max_i |a_ij|).
double columnScale(const HostModel& m, unsigned j);

// The library's answers in the model's terms (ZSolverModelSensitivity and
// ZSolverModelBasis), one entry per model column and row.
struct ModelReport {
  bool fixedIntegers = false;  // an integer model: its integers held fixed
  std::vector<double> reducedCost, costIncrease, costDecrease;
  std::vector<double> price, limitIncrease, limitDecrease;
  std::vector<std::int32_t> columnBasis, rowBasis;  // ZSOLVER_BASIS_*
};

// Whether the optimum is the only one, as the library settles it
// (ZSolverOptimumStatus).
enum class Alternatives { NotChecked, Unique, Exist };
struct AlternativeCheck {
  Alternatives answer = Alternatives::NotChecked;
  std::string how;  // one sentence: what was checked, or why not
};

struct SolveOutcome {
  std::string source;  // the model file, or the built-in example's name
  // The library's result; an optimum's 1 or 2 as the library's optimum
  // check settles it (2: another optimum exists).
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
  std::vector<double> rowScale;     // rowScales at x
  double rowViolation = 0.0;        // largest violation of rows and bounds
  double violationScale = 1.0;      // the largest row scale
  double integrality = 0.0;         // largest |x - round(x)| of integers
  // Sensitivity and limits only after an optimum: of an infeasible,
  // unbounded or interrupted solve they would describe a meaningless point.
  bool haveSensitivity = false;
  std::string noSensitivity;  // why there is none
  ModelReport sensitivity;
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
// An integer model's sensitivity report is that of the model with its
// integers fixed (the library's).
SolveOutcome collectOutcome(ZSolverSystem& system, const HostModel& model,
                            ZSolverResult result, bool interrupted,
                            const std::string& source);

// How far activity lies inside [lower, upper]: the distance to the nearer
// finite limit, negative outside (an equation's is minus the distance).
double slackOf(double lower, double upper, double activity);

}  // namespace zsolve

#endif  // ZSOLVE_OUTCOME_H
