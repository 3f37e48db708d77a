#include "interface/model_answers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/ZLinearEngine.h"
#include "interface/model_loading.h"
#include "matrix/tolerance.h"
#include "model/BaseModel.h"
#include "model/model_edits.h"
#include "model/translation.h"
#include "simplex/SimplexTableau.h"

BaseModel& ZSolverProblemStore(ZSolverSystem& system);
ISolverEngine* ZSolverEngineOf(ZSolverSystem& system);

namespace {

// The engine's rows as the fold needs them: where each comes from and its
// right-hand side as the engine built it.
struct EngineRow {
  ViewRowKind kind;
  unsigned source;
  double rhs;
  bool binary = false;  // one of the engine's two rows of a binary
  bool target = false;  // the engine's target-value row
};

// The spreadsheet interface's arrays, which the host may change after the
// solve, must still agree with each other before they are read.
void requireConsistent(const BaseModel& store) {
  if (!store.IsValid() || store.relations.size() != store.rowCount) {
    throw std::logic_error("the problem changed since the solve");
  }
}

std::vector<EngineRow> engineRows(const BaseModel& model,
                                  const PublicSetting& settings) {
  const EngineView* view = model.layer.view.get();
  const BaseModel& store = view != nullptr ? *view->store : model;
  requireConsistent(store);
  std::vector<EngineRow> rows;
  for (unsigned r = 0; r < store.rowCount; ++r) {
    const ViewRow origin =
        view != nullptr ? view->rows[r] : ViewRow{ViewRowKind::Model, r};
    rows.push_back({origin.kind, origin.source, store.originMatrixB[r]});
  }
  if (settings.objectiveSense == 3) {  // a target value
    EngineRow target{ViewRowKind::Model, 0,
                     settings.targetValue - store.objectiveConstant};
    target.target = true;
    rows.push_back(target);
  }
  for (unsigned j : store.binaryVariables) {
    EngineRow lower{ViewRowKind::ColumnLower, j, 0.0};
    lower.binary = true;
    EngineRow upper{ViewRowKind::ColumnUpper, j, 1.0};
    upper.binary = true;
    rows.push_back(lower);
    rows.push_back(upper);
  }
  return rows;
}

// Columns and rows of the model; the activity of each row at x.
void valuesAndActivities(ZSolverSystem& system, ModelAnswers& out) {
  BaseModel& model = ZSolverProblemStore(system);
  out.value = system.GetSolution();
  const EngineView* view = model.layer.view.get();
  const LinearProgram* program =
      view != nullptr ? model.layer.program.get() : nullptr;
  // The program the view was made from may have been replaced since; the
  // view's counts are the solve's.
  if (program != nullptr && (program->columnCount() != view->modelColumns ||
                             program->rowCount() != view->modelRows)) {
    program = nullptr;
  }
  const std::vector<double>& x = out.value;
  if (program != nullptr) {
    out.activity.assign(program->rowCount(), 0.0);
    for (std::size_t j = 0; j < program->columnCount() && j < x.size(); ++j) {
      for (std::int32_t k = program->start[j]; k < program->start[j + 1]; ++k) {
        out.activity[static_cast<std::size_t>(program->index[k])] +=
            program->value[k] * x[j];
      }
    }
    return;
  }
  requireConsistent(model);
  const unsigned m = view != nullptr ? view->modelRows : model.rowCount;
  const unsigned n = model.columnCount;
  out.activity.assign(m, 0.0);
  for (unsigned i = 0; i < m && i < model.rowCount; ++i) {
    double sum = 0.0;
    for (unsigned j = 0; j < n && j < x.size(); ++j) {
      sum += model.originMatrixA[static_cast<std::size_t>(i) * n + j] * x[j];
    }
    out.activity[i] = sum;
  }
}

}  // namespace

void modelValues(ZSolverSystem& system, ModelAnswers& out) {
  valuesAndActivities(system, out);
}

namespace {

// The integer and binary columns of the problem the engine solved, when
// they count (integers not ignored).
std::vector<unsigned> integerColumns(const ZSolverSystem& system,
                                     const BaseModel& model, std::size_t n) {
  std::vector<unsigned> columns;
  if (system.publicSetting.ignoreIntegers != 0) return columns;
  const EngineView* view = model.layer.view.get();
  const BaseModel& store = view != nullptr ? *view->store : model;
  std::vector<bool> seen(n, false);
  for (const std::vector<unsigned>* list :
       {&store.integerVariables, &store.binaryVariables}) {
    for (unsigned j : *list) {
      if (j < n && !seen[j]) {
        seen[j] = true;
        columns.push_back(j);
      }
    }
  }
  return columns;
}

// The model as solved, in its own terms.
LinearProgram solvedProgram(const BaseModel& model, const PublicSetting& s) {
  const EngineView* view = model.layer.view.get();
  const LinearProgram* program = model.layer.program.get();
  if (view != nullptr && program != nullptr &&
      program->columnCount() == view->modelColumns &&
      program->rowCount() == view->modelRows) {
    return *program;
  }
  requireConsistent(model);
  return programOf(model, model.layer.columnBounds, model.layer.rowBounds,
                   s.assumeNonNegative != 0);
}

}  // namespace

bool modelSensitivityFixed(ZSolverSystem& system, ModelAnswers& out) {
  const BaseModel& model = ZSolverProblemStore(system);
  const std::vector<double> x = system.GetSolution();
  const std::vector<unsigned> integers =
      integerColumns(system, model, x.size());
  if (integers.empty()) return false;
  // The model with every integer column held at its value, solved again.
  LinearProgram fixed = solvedProgram(model, system.publicSetting);
  if (fixed.columnCount() != x.size()) return false;
  for (unsigned j : integers) {
    fixed.kind[j] = ColumnKind::Continuous;
    fixed.colLower[j] = fixed.colUpper[j] = std::round(x[j]);
  }
  ZSolverSystem again;
  again.publicSetting = system.publicSetting;
  again.nonlinearSetting = system.nonlinearSetting;
  if (ZSolverLoadModel(again, std::move(fixed)) != InProgress) return false;
  PublicSetting& s = again.publicSetting;
  s.objectiveSense = system.publicSetting.objectiveSense;
  s.targetValue = system.publicSetting.targetValue;
  s.maxIterations = 0;
  s.maxTimeSeconds = 0;
  s.stepEachPass = 0;
  ZSolverResult r = again.SetupProblem();
  while (r == InProgress) r = again.NextStep();
  if (r != Optimal && r != OptimalAlternative) return false;
  modelSensitivity(again, out);
  return true;
}

namespace {

// An allowance beyond kNoiseRatio times the size of what it ranges comes
// from a ratio over a tableau entry that is rounding noise of a zero (the
// public LPs show 8e9 to 5e17 where the exact range is unlimited): shown
// as unlimited.
constexpr double kNoiseRatio = 1e9;

void dropNoise(double& allowance, double size) {
  if (allowance < kNoLimit && allowance > kNoiseRatio * std::max(1.0, size)) {
    allowance = kNoLimit;
  }
}

void foldTableau(ZSolverSystem& system, ModelAnswers& out);

}  // namespace

void modelSensitivity(ZSolverSystem& system, ModelAnswers& out) {
  if (modelSensitivityFixed(system, out)) return;
  foldTableau(system, out);
  const BaseModel& model = ZSolverProblemStore(system);
  const LinearProgram program = solvedProgram(model, system.publicSetting);
  for (std::size_t j = 0; j < out.value.size(); ++j) {
    const double size =
        j < program.cost.size() ? std::fabs(program.cost[j]) : 0.0;
    dropNoise(out.costIncrease[j], size);
    dropNoise(out.costDecrease[j], size);
  }
  for (std::size_t i = 0; i < out.activity.size(); ++i) {
    double size = std::fabs(out.activity[i]);
    if (i < program.rowCount()) {
      if (std::isfinite(program.rowLower[i]))
        size = std::max(size, std::fabs(program.rowLower[i]));
      if (std::isfinite(program.rowUpper[i]))
        size = std::max(size, std::fabs(program.rowUpper[i]));
    }
    dropNoise(out.limitIncrease[i], size);
    dropNoise(out.limitDecrease[i], size);
  }
}

namespace {

// A free column is split in the tableau (x = x+ - x-), and the textbook
// ranging then stops where a basic half would cross 0, which changes no
// basis of the model: one half leaves as the other enters at the same
// point. These redo the ranging with the halves of free columns never
// leaving: the right-hand-side ranges skip the rows where a half is basic,
// and a basic free column's cost range skips its other half. Without split
// columns they are not needed and the engine's own report stands.
struct SplitRanging {
  const SimplexTableau* tableau = nullptr;
  std::vector<char> freePart;  // per tableau column
  bool any = false;
};

SplitRanging splitRanging(ZSolverSystem& system, std::size_t variables) {
  SplitRanging out;
  auto* engine = dynamic_cast<ZLinearEngine*>(ZSolverEngineOf(system));
  if (engine == nullptr || engine->tableau == nullptr) return out;
  const SimplexTableau& t = *engine->tableau;
  if (t.variableColumns.size() < variables || t.rowCount <= 0 ||
      t.basis.size() != static_cast<std::size_t>(t.rowCount)) {
    return out;
  }
  out.freePart.assign(t.columnKinds.size(), 0);
  for (std::size_t k = 0; k < variables; ++k) {
    const unsigned col = t.variableColumns[k];
    if (col + 1 < t.columnKinds.size() &&
        t.columnKinds[col + 1] == NegativePart) {
      out.freePart[col] = out.freePart[col + 1] = 1;
      out.any = true;
    }
  }
  out.tableau = &t;
  return out;
}

// The right-hand-side ranges of tableau row r, free halves kept basic.
// skip: a tableau row left out besides (-1: none).
void rhsRange(const SplitRanging& s, const ZMatrix& inverse, unsigned r,
              int skip, SensitivityItem& item) {
  const SimplexTableau& t = *s.tableau;
  double lo = -kNoLimit, hi = kNoLimit;
  for (unsigned i = 0; i < inverse.rowCount(); ++i) {
    if (s.freePart[t.basis[i]] || static_cast<int>(i) == skip) continue;
    const double a = inverse.at(i, r);
    if (nearlyEqual(a, 0)) continue;
    const double ratio = t.matrixB[i] * -1.0 / a;
    if (a > 0) {
      if (ratio > lo) lo = ratio;
    } else if (ratio < hi) {
      hi = ratio;
    }
  }
  item.allowableIncrease = hi;
  item.allowableDecrease = std::fabs(lo);
}

// The cost range of variable k when one of its halves is basic; false when
// neither is.
bool freeCostRange(const SplitRanging& s, unsigned k, std::int32_t sense,
                   double& increase, double& decrease) {
  const SimplexTableau& t = *s.tableau;
  const unsigned col = t.variableColumns[k];
  int p = -1;
  bool negative = false;
  for (std::size_t i = 0; i < t.basis.size() && p < 0; ++i) {
    if (t.basis[i] == col || t.basis[i] == col + 1) {
      p = static_cast<int>(i);
      negative = t.basis[i] == col + 1;
    }
  }
  if (p < 0) return false;
  double inc = DBL_MAX, dec = -DBL_MAX;
  for (unsigned j = 0; j < t.sigma.colCount(); ++j) {
    if (t.columnKinds[j] == Artificial || j == col || j == col + 1) continue;
    const double a = t.matrixA.at(static_cast<unsigned>(p), j);
    if (isZero(a)) continue;
    const double ratio = t.sigma[j] / a;
    if (a < 0) {
      if (ratio < inc) inc = ratio;
    } else if (ratio > dec) {
      dec = ratio;
    }
  }
  if (dec == -DBL_MAX) dec = -kNoLimit;
  if (inc == DBL_MAX) inc = kNoLimit;
  // x- carries -c: a rise of c is a fall of its cost. A minimisation was
  // solved negated.
  if (negative) std::swap(inc, dec);
  if (sense == Minimize) std::swap(inc, dec);
  increase = std::fabs(inc);
  decrease = std::fabs(dec);
  return true;
}

// Each tableau row's slack (or surplus) column, -1 for an equality row:
// they follow the structural columns in row order, one per <= or >= row.
std::vector<int> slackColumns(const SimplexTableau& t, std::size_t rows) {
  unsigned next = 0;
  while (next < t.columnKinds.size() && t.columnKinds[next] < Slack) ++next;
  std::vector<int> out(rows, -1);
  for (std::size_t r = 0; r < t.relations.size() && r < rows; ++r) {
    if (bindingRelation(t.relations[r]) == ZSolverSetting::Equal) continue;
    out[r] = static_cast<int>(next++);
  }
  return out;
}

// The tableau row in which column `column` is basic, or -1.
int basicRow(const SimplexTableau& t, int column) {
  for (std::size_t i = 0; column >= 0 && i < t.basis.size(); ++i) {
    if (t.basis[i] == static_cast<unsigned>(column)) return static_cast<int>(i);
  }
  return -1;
}

void foldTableau(ZSolverSystem& system, ModelAnswers& out) {
  valuesAndActivities(system, out);
  const BaseModel& model = ZSolverProblemStore(system);
  const EngineView* view = model.layer.view.get();
  const SensitivityReportData data = system.GetSensitivityReportData();
  const std::vector<EngineRow> rows = engineRows(model, system.publicSetting);
  const std::size_t n = out.value.size();
  const std::size_t m = out.activity.size();
  out.reducedCost.assign(n, 0.0);
  out.costIncrease.assign(n, kNoLimit);
  out.costDecrease.assign(n, kNoLimit);
  out.price.assign(m, 0.0);
  out.limitIncrease.assign(m, kNoLimit);
  out.limitDecrease.assign(m, kNoLimit);
  if (rows.empty() && data.variables.empty()) {
    // No rows at all: every column sits at the bound its cost prefers, and
    // its reduced cost is its cost.
    const BaseModel& store = view != nullptr ? *view->store : model;
    for (std::size_t j = 0; j < n && j < store.originMatrixC.size(); ++j) {
      const double sign = view != nullptr ? view->sign[j] : 1.0;
      const double d = sign * store.originMatrixC[j];
      out.reducedCost[j] = d;
      out.costIncrease[j] = d > 0 ? kNoLimit : std::fabs(d);
      out.costDecrease[j] = d > 0 ? std::fabs(d) : kNoLimit;
    }
    return;
  }
  // A model without rows is solved on a tableau of one empty row, whose
  // item belongs to no row of the model.
  if (data.variables.size() != n ||
      (data.constraints.size() != rows.size() && !rows.empty())) {
    return;  // no tableau of this model
  }
  // Each engine row as written: the tableau holds a row with a negative
  // right-hand side times -1 and reports that row.
  const SplitRanging split = splitRanging(system, n);
  // A ranged row's two sides: the binding one is ranged as GLPK ranges an
  // active bound, with the other side's limit left out.
  std::vector<int> firstSide(m, -1), secondSide(m, -1);
  bool ranged = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].target || rows[r].binary || rows[r].source >= m) continue;
    if (rows[r].kind == ViewRowKind::Model) {
      firstSide[rows[r].source] = static_cast<int>(r);
    }
    if (rows[r].kind == ViewRowKind::RangeUpper) {
      secondSide[rows[r].source] = static_cast<int>(r);
      ranged = true;
    }
  }
  const bool redo =
      split.tableau != nullptr &&
      static_cast<std::size_t>(split.tableau->rowCount) == rows.size() &&
      (split.any || ranged);
  const ZMatrix inverse = redo ? split.tableau->inverseBasis() : ZMatrix();
  std::vector<int> skip(rows.size(), -1);
  if (redo && ranged) {
    const std::vector<int> slack = slackColumns(*split.tableau, rows.size());
    for (std::size_t i = 0; i < m; ++i) {
      if (firstSide[i] < 0 || secondSide[i] < 0) continue;
      skip[firstSide[i]] = basicRow(*split.tableau, slack[secondSide[i]]);
      skip[secondSide[i]] = basicRow(*split.tableau, slack[firstSide[i]]);
    }
  }
  std::vector<SensitivityItem> items(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SensitivityItem item = data.constraints[r];
    if (redo && (split.any || skip[r] >= 0)) {
      rhsRange(split, inverse, static_cast<unsigned>(r), skip[r], item);
    }
    if (rows[r].rhs < 0) {
      item.value = -item.value;
      std::swap(item.allowableIncrease, item.allowableDecrease);
    }
    items[r] = item;
  }
  // Model rows: the price of its engine rows (one of a ranged row's two
  // sides binds at most); the ranges of the side with the larger price.
  std::vector<double> bestPrice(m, -1.0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const EngineRow& row = rows[r];
    if (row.target || row.binary) continue;
    if (row.kind != ViewRowKind::Model && row.kind != ViewRowKind::RangeUpper)
      continue;
    if (row.source >= m) continue;
    out.price[row.source] += items[r].value;
    const double size = std::fabs(items[r].value);
    if (size > bestPrice[row.source]) {
      bestPrice[row.source] = size;
      out.limitIncrease[row.source] = items[r].allowableIncrease;
      out.limitDecrease[row.source] = items[r].allowableDecrease;
    }
  }
  // Columns: the engine column's reduced cost plus the prices of the rows
  // that bound it (each has coefficient 1 on x'), turned by the column's
  // sign; a column held by such a row, or fixed, is non-basic in the
  // model's terms.
  std::vector<double> reduced(n, 0.0);
  std::vector<bool> held(n, false), fixed(n, false);
  for (std::size_t j = 0; j < n; ++j) reduced[j] = data.variables[j].value;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const EngineRow& row = rows[r];
    if (row.target) continue;
    if (row.kind == ViewRowKind::Model || row.kind == ViewRowKind::RangeUpper)
      continue;
    if (row.source >= n) continue;
    reduced[row.source] += items[r].value;
    if (row.kind == ViewRowKind::ColumnFixed) fixed[row.source] = true;
    if (items[r].value != 0.0) held[row.source] = true;
  }
  for (std::size_t j = 0; j < n; ++j) {
    const double sign = view != nullptr ? view->sign[j] : 1.0;
    const double d = sign * reduced[j];
    out.reducedCost[j] = d;
    if (fixed[j]) continue;  // any cost keeps it where it is
    if (held[j]) {
      out.costIncrease[j] = d > 0 ? kNoLimit : std::fabs(d);
      out.costDecrease[j] = d > 0 ? std::fabs(d) : kNoLimit;
      continue;
    }
    double increase = data.variables[j].allowableIncrease;
    double decrease = data.variables[j].allowableDecrease;
    if (split.any && split.freePart[split.tableau->variableColumns[j]]) {
      freeCostRange(split, static_cast<unsigned>(j), split.tableau->sense,
                    increase, decrease);
    }
    out.costIncrease[j] = sign > 0 ? increase : decrease;
    out.costDecrease[j] = sign > 0 ? decrease : increase;
  }
}

}  // namespace

namespace {

// Solves p (integers ignored) with the settings of base and the sense
// given; the result and the objective value.
ZSolverResult solveFace(const ZSolverSystem& base, LinearProgram p,
                        ModelSense sense, double& value) {
  p.sense = sense;
  ZSolverSystem again;
  again.publicSetting = base.publicSetting;
  again.nonlinearSetting = base.nonlinearSetting;
  if (ZSolverLoadModel(again, std::move(p)) != InProgress) return Failed;
  PublicSetting& s = again.publicSetting;
  s.maxIterations = 0;
  s.maxTimeSeconds = 0;
  s.stepEachPass = 0;
  s.ignoreIntegers = 1;
  ZSolverResult r = again.SetupProblem();
  while (r == InProgress) r = again.NextStep();
  if (r == Optimal || r == OptimalAlternative) value = again.GetOptimalValue();
  return r;
}

}  // namespace

OptimumCheck checkOptimum(ZSolverSystem& system, std::string& how) {
  const BaseModel& model = ZSolverProblemStore(system);
  const PublicSetting& settings = system.publicSetting;
  const std::vector<double> x = system.GetSolution();
  if (!integerColumns(system, model, x.size()).empty()) {
    how = "not checked for an integer model";
    return OptimumCheck::NotChecked;
  }
  if (settings.objectiveSense == 3) {
    how = "not checked for an objective with a target value";
    return OptimumCheck::NotChecked;
  }
  ModelAnswers a;
  modelSensitivity(system, a);
  LinearProgram face = solvedProgram(model, settings);
  const std::size_t n = face.columnCount();
  const std::size_t m = face.rowCount();
  if (n != x.size() || a.price.size() != m) {
    how = "not checked: the model changed since the solve";
    return OptimumCheck::NotChecked;
  }
  // Column scales for the zero tests: max(1, |c|, max |a|).
  std::vector<double> scale(n, 1.0);
  for (std::size_t j = 0; j < n; ++j) {
    scale[j] = std::max(1.0, std::fabs(face.cost[j]));
    for (std::int32_t k = face.start[j]; k < face.start[j + 1]; ++k) {
      scale[j] = std::max(scale[j], std::fabs(face.value[k]));
    }
  }
  constexpr double kZero = 1e-9;
  std::size_t moving = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (std::fabs(a.reducedCost[j]) > kZero * scale[j] ||
        face.colLower[j] == face.colUpper[j]) {
      face.colLower[j] = face.colUpper[j] = x[j];
    } else {
      ++moving;
    }
  }
  for (std::size_t i = 0; i < m; ++i) {
    if (std::fabs(a.price[i]) > kZero) {
      face.rowLower[i] = face.rowUpper[i] = a.activity[i];
    }
  }
  if (moving == 0) {
    how = "every column has a reduced cost, so the optimum is unique";
    return OptimumCheck::Unique;
  }
  // A generic objective (fixed weights in 1..2, no two alike): maximised
  // and minimised over the face, it moves exactly when the face is more
  // than one point.
  double size = 1.0;
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint32_t hash = static_cast<std::uint32_t>(j) * 2654435761u;
    face.cost[j] = 1.0 + static_cast<double>(hash % 1000u) / 1000.0;
    size = std::max(size, std::fabs(x[j]));
  }
  face.objectiveConstant = 0.0;
  double high = 0.0, low = 0.0;
  const ZSolverResult up = solveFace(system, face, ModelSense::Maximise, high);
  const ZSolverResult down = solveFace(system, face, ModelSense::Minimise, low);
  if (up == Unbounded || down == Unbounded) {
    how =
        "another optimal solution exists: the optimal face is unbounded "
        "(checked by a solve on the face)";
    return OptimumCheck::NotUnique;
  }
  const bool upOk = up == Optimal || up == OptimalAlternative;
  const bool downOk = down == Optimal || down == OptimalAlternative;
  if (!upOk || !downOk) {
    how = "not checked: the solve on the optimal face ended with result " +
          std::to_string(static_cast<int>(upOk ? down : up));
    return OptimumCheck::NotChecked;
  }
  if (high - low > 1e-7 * size * static_cast<double>(n)) {
    how =
        "another optimal solution exists: a column with a zero reduced cost "
        "moves the solution without changing the objective (checked by "
        "solves on the optimal face)";
    return OptimumCheck::NotUnique;
  }
  how =
      "the optimum is unique: no column with a zero reduced cost can move the "
      "solution (checked by solves on the optimal face)";
  return OptimumCheck::Unique;
}

bool modelBasis(ZSolverSystem& system, std::vector<int>& columns,
                std::vector<int>& rows) {
  enum { Basic = 1, Lower = 2, Upper = 3, Free = 4, Fixed = 5 };
  auto* engine = dynamic_cast<ZLinearEngine*>(ZSolverEngineOf(system));
  if (engine == nullptr || engine->tableau == nullptr) return false;
  const SimplexTableau& t = *engine->tableau;
  const BaseModel& model = ZSolverProblemStore(system);
  const EngineView* view = model.layer.view.get();
  const BaseModel& store = view != nullptr ? *view->store : model;
  const std::vector<EngineRow> engine_rows =
      engineRows(model, system.publicSetting);
  const unsigned n = static_cast<unsigned>(store.originMatrixC.size());
  // (A model without rows is solved on a tableau of one empty row.)
  if (t.variableColumns.size() < n ||
      (!engine_rows.empty() &&
       (t.rowCount != static_cast<std::int32_t>(engine_rows.size()) ||
        t.relations.size() != engine_rows.size()))) {
    return false;
  }
  std::vector<char> basic(t.columnCount, 0);
  for (unsigned column : t.basis) {
    if (column < basic.size()) basic[column] = 1;
  }
  // Each tableau row's slack (or surplus) column: they follow the
  // structural columns in row order, one per <= or >= row.
  unsigned first = 0;
  while (first < t.columnKinds.size() && t.columnKinds[first] < Slack) ++first;
  std::vector<int> slackBasic(engine_rows.size(), -1);  // -1: no slack
  unsigned next = first;
  for (std::size_t r = 0; r < t.relations.size() && r < engine_rows.size();
       ++r) {
    if (bindingRelation(t.relations[r]) == ZSolverSetting::Equal) continue;
    slackBasic[r] = next < basic.size() ? basic[next] : 0;
    ++next;
  }
  // A row is active (its limit binds as a basis row) when its slack is
  // non-basic; an equality row always is.
  auto active = [&](std::size_t r) { return slackBasic[r] != 1; };

  const std::size_t m = view != nullptr ? view->modelRows : model.rowCount;
  rows.assign(m, Basic);
  std::vector<int> lowerActive(m, 0), upperActive(m, 0);
  std::vector<bool> equal(m, false);
  columns.assign(n, Basic);
  std::vector<int> columnLower(n, 0), columnUpper(n, 0);
  std::vector<bool> fixed(n, false);
  for (std::size_t r = 0; r < engine_rows.size(); ++r) {
    const EngineRow& row = engine_rows[r];
    if (row.target) continue;
    const std::int32_t relation = store.rowCount > r && !row.binary
                                      ? store.relations[r]
                                      : (row.kind == ViewRowKind::ColumnLower
                                             ? ZSolverSetting::GreaterEqual
                                             : ZSolverSetting::LessEqual);
    const bool isModelRow =
        row.kind == ViewRowKind::Model || row.kind == ViewRowKind::RangeUpper;
    if (isModelRow && !row.binary) {
      if (row.source >= m) continue;
      if (relation != ZSolverSetting::LessEqual &&
          relation != ZSolverSetting::GreaterEqual) {
        equal[row.source] = true;
      } else if (active(r)) {
        (relation == ZSolverSetting::LessEqual ? upperActive
                                               : lowerActive)[row.source] = 1;
      }
      continue;
    }
    if (row.source >= n) continue;
    if (row.kind == ViewRowKind::ColumnFixed) {
      fixed[row.source] = true;
    } else if (active(r)) {
      (row.kind == ViewRowKind::ColumnUpper ? columnUpper
                                            : columnLower)[row.source] = 1;
    }
  }
  for (std::size_t i = 0; i < m; ++i) {
    if (equal[i]) {
      rows[i] = Fixed;
    } else if (upperActive[i]) {
      rows[i] = Upper;
    } else if (lowerActive[i]) {
      rows[i] = Lower;
    }
  }
  for (unsigned j = 0; j < n; ++j) {
    const unsigned col = t.variableColumns[j];
    const bool split = col + 1 < t.columnKinds.size() &&
                       t.columnKinds[col + 1] == NegativePart;
    const bool isBasic = basic[col] || (split && basic[col + 1]);
    const double sign = view != nullptr ? view->sign[j] : 1.0;
    int status = Basic;
    if (fixed[j]) {
      status = Fixed;
    } else if (isBasic) {
      // x' basic but held by a bound row of its own.
      if (columnUpper[j]) status = sign > 0 ? Upper : Lower;
      if (columnLower[j]) status = sign > 0 ? Lower : Upper;
    } else if (split && !columnLower[j] && !columnUpper[j]) {
      status = Free;
    } else {
      // x' = 0: its lower bound (reflected: its upper one), or the bound
      // row that holds it.
      status = sign > 0 ? Lower : Upper;
      if (columnUpper[j]) status = sign > 0 ? Upper : Lower;
    }
    columns[j] = status;
  }
  return true;
}
