#include "interface/model_answers.h"

#include <cmath>
#include <utility>

#include "interface/model_loading.h"
#include "model/BaseModel.h"
#include "model/translation.h"

BaseModel& ZSolverProblemStore(ZSolverSystem& system);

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

std::vector<EngineRow> engineRows(const BaseModel& model,
                                  const PublicSetting& settings) {
  const EngineView* view = model.layer.view.get();
  const BaseModel& store = view != nullptr ? *view->store : model;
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

void modelSensitivity(ZSolverSystem& system, ModelAnswers& out) {
  if (modelSensitivityFixed(system, out)) return;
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
  std::vector<SensitivityItem> items(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SensitivityItem item = data.constraints[r];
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
    const SensitivityItem& v = data.variables[j];
    out.costIncrease[j] = sign > 0 ? v.allowableIncrease : v.allowableDecrease;
    out.costDecrease[j] = sign > 0 ? v.allowableDecrease : v.allowableIncrease;
  }
}
