// What zsolve works out beside the library's own answer: the sensitivity
// report in the model's terms (bound rows and the library's binary rows
// folded into their variables), the report of an integer model with its
// integer variables fixed, whether another optimal solution really exists,
// and the rule by which rounding noise is shown as 0.
#ifndef ZSOLVE_ANALYSIS_H
#define ZSOLVE_ANALYSIS_H

#include <string>
#include <vector>

#include "model.h"

namespace zsolve {

// Rounding noise: a value within 1e-9 of 0, relative to scale (at least 1),
// shown as 0. Never applied to JSON, which keeps the exact double.
double shownValue(double value, double scale);

// The scale of row i at the solution x: max(1, |b_i|, max_j |a_ij x_j|).
double rowScale(const HostModel& m, unsigned i, const std::vector<double>& x);

// The scale of column j: max(1, |c_j|, max_i |a_ij|).
double columnScale(const HostModel& m, unsigned j);

// One row of the library's tableau, in the model's terms.
struct LibraryRow {
  enum Kind { Model, Bound, Target, Binary };
  Kind kind = Model;
  std::string name;
  unsigned column = 0;  // the variable of a Bound or Binary row
  double activity = 0.0;
  double rhs = 0.0;
  ZSolverSetting::RelationType relation = ZSolverSetting::LessEqual;
  SensitivityItem item;  // for the row as written
  bool negated = false;  // the tableau held the row times -1
};

struct VariableSensitivity {
  double reducedCost = 0.0;
  double allowableIncrease = kNoLimit;
  double allowableDecrease = kNoLimit;
  bool heldAtBound = false;  // a bound row of its own binds with a price
};

// Which problem the prices describe.
enum class SensitivityBasis {
  Linear,         // a linear model, as solved
  FixedIntegers,  // the integer variables fixed at the reported solution
  Relaxation      // the root relaxation of the integer search
};

struct SensitivityReport {
  SensitivityBasis basis = SensitivityBasis::Linear;
  std::vector<VariableSensitivity> variables;  // one per column
  std::vector<unsigned> constraints;           // Model and Target rows
  std::vector<LibraryRow> rows;                // every tableau row
  std::vector<double> sigma;                   // the library's, per column
};

// Reads and folds the library's sensitivity report of a solve of m whose
// solution is x. False when the library holds no report of the model's
// shape.
bool readSensitivity(const ZSolverSystem& system, const HostModel& m,
                     const std::vector<double>& x, SensitivityReport& out);

// m with some columns fixed at values and taken out: fixedAt[j] is the
// value of column j, or NaN to keep it. Rows left over fixed columns only
// are dropped; the others move the fixed part to their right-hand side.
struct Reduction {
  HostModel model;
  std::vector<int> column;  // model's column -> reduced one, or -1
  std::vector<int> row;     // model's row -> reduced one, or -1
};
Reduction reduce(const HostModel& m, const std::vector<double>& fixedAt);

// The sensitivity report of an integer model solved to x: the model with
// every integer and binary variable fixed at its value, solved again by the
// library and reported in the model's terms. Empty, with failure set, when
// that solve does not end optimal.
SensitivityReport fixedIntegerReport(const HostModel& m,
                                     const std::vector<double>& x,
                                     const PublicSetting& settings,
                                     std::string& failure);

// Solves m with the library as a host does, the settings of base (sense,
// target, non-negativity, limits) kept and integers ignored. Returns the
// library's result.
ZSolverResult solveAgain(const HostModel& m, const PublicSetting& base,
                         ZSolverSystem& system);

// Whether an optimum other than x exists, checked by solves of the model
// held at the optimal objective.
enum class Alternatives { NotChecked, Unique, Exist };
struct AlternativeCheck {
  Alternatives answer = Alternatives::NotChecked;
  std::string how;  // one sentence: what was checked, or why not
};
AlternativeCheck checkAlternatives(const HostModel& m,
                                   const PublicSetting& settings,
                                   const std::vector<double>& x,
                                   const SensitivityReport& report);

}  // namespace zsolve

#endif  // ZSOLVE_ANALYSIS_H
