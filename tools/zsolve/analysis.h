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
  std::string note;                            // a caveat for people, or empty
};

// Reads and folds the library's sensitivity report of a solve of m whose
// solution is x. False when the library holds no report of the model's
// shape.
bool readSensitivity(const ZSolverSystem& system, const HostModel& m,
                     const std::vector<double>& x, SensitivityReport& out);

// m with some columns fixed at values and taken out: fixedAt[j] is the
// value of column j, or NaN to keep it; a kept column may be shifted by
// shiftBy[j] (empty: none) to start at 0, its x >= l bound row dropped.
// Rows left over fixed columns only are dropped; the others move the fixed
// and shifted parts to their right-hand side. With binariesAsBounds, kept
// binaries become continuous columns with a row x <= 1 of their own (and
// x >= 0 when variables are free), after the model's rows.
struct Reduction {
  HostModel model;
  std::vector<int> column;       // model's column -> reduced one, or -1
  std::vector<int> row;          // model's row -> reduced one, or -1
  std::vector<double> rowShift;  // per model row: what its rhs lost
  std::vector<int> binaryRow;    // per column: its x <= 1 row, or -1
};
Reduction reduce(const HostModel& m, const std::vector<double>& fixedAt,
                 const std::vector<double>& shiftBy, bool binariesAsBounds);

// The sensitivity report of a solve of m that reached x, in the model's
// terms. The library's report as it is for a model of continuous columns
// that start at 0; otherwise the library solves again the model with such
// columns shifted and binaries bounded by rows, and with fixIntegers every
// integer and binary variable held at its value. Empty, with failure set,
// when that solve does not reach x.
SensitivityReport modelReport(const ZSolverSystem& solved, const HostModel& m,
                              const std::vector<double>& x, bool fixIntegers,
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
