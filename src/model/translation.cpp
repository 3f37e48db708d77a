/*
 * Turns a problem with two-sided limits on rows and columns into dense rows with one relation
 * each, and keeps the shifts and signs that lead back to the model's variables. Both translations
 * take the same path: plan the columns, write the plans into the view, total each row's shift,
 * collect the model rows and then the bound rows, check the size, and only then allocate and fill
 * the matrix. One starts from dense arrays with bounds laid over them, the other from a sparse
 * model stored by columns. programOf plans nothing: it restates the dense arrays as such a sparse
 * model.
 */
#include "model/translation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/model_edits.h"

namespace {

using Relation = ZSolverSetting::RelationType;

// One row of the view before its coefficients are written.
struct EngineRow {
  // Its source is a model row for the kinds Model and RangeUpper, and a column for the bound-row
  // kinds, so the kind must be tested before source is used as an index.
  ViewRow origin;
  Relation relation;
  double rhs;
};

bool hasLower(double lower) { return lower != -HUGE_VAL; }
bool hasUpper(double upper) { return upper != HUGE_VAL; }

// The rows of model row i with limits [lower, upper] less shift.
void addModelRow(unsigned i, double lower, double upper, double shift,
                 std::vector<EngineRow>& engineRows) {
  // Limits 2 and 8 with shift 3 become a >= -1 row and then a <= 5 row. An infinite limit is left
  // alone and gives no row.
  if (hasLower(lower)) lower -= shift;
  if (hasUpper(upper)) upper -= shift;
  const bool lo = hasLower(lower);
  const bool up = hasUpper(upper);
  if (lo && up && lower == upper) {
    engineRows.push_back(
        {{ViewRowKind::Model, i}, ZSolverSetting::Equal, lower});
    return;
  }
  if (lo) {
    engineRows.push_back(
        {{ViewRowKind::Model, i}, ZSolverSetting::GreaterEqual, lower});
  }
  if (up) {
    // The upper row is RangeUpper only when a lower row was pushed just before it. A row with an
    // upper limit alone is its model row's Model row, so a model row with any row in the view has
    // exactly one of kind Model.
    engineRows.push_back(
        {{lo ? ViewRowKind::RangeUpper : ViewRowKind::Model, i},
         ZSolverSetting::LessEqual,
         upper});
  }
}

// How a column with domain [lower, upper] reaches the engine.
struct ColumnPlan {
  // The defaults describe x = x', as x = shift + sign * x', with no upper limit: a plan left
  // untouched changes neither costs nor coefficients.
  double shift = 0.0;
  double sign = 1.0;
  double upper = HUGE_VAL;  // of x' (x' >= 0 unless free)
  bool free = false;        // -infinity to +infinity: a free column
  bool binary = false;      // the engine's binary, [0, 1]
  bool integer = false;
};

// Rounding comes before the shift is chosen. An integer in [1.2, 3.7] becomes [2, 3], so shift is
// 2 and x' is at most 1. An empty domain is not refused here: [4, 2] gives an upper of -2, which
// the column's rows then contradict.
ColumnPlan planColumn(double lower, double upper, ColumnKind kind) {
  ColumnPlan plan;
  if (kind == ColumnKind::Binary) {
    // Clamping also takes care of infinite bounds. [0.5, 1] rounds to [1, 1], which goes on as an
    // integer with shift 1 and upper 0.
    lower = std::max(0.0, std::ceil(lower));
    upper = std::min(1.0, std::floor(upper));
    if (lower == 0.0 && upper == 1.0) {
      plan.binary = true;
      plan.upper = 1.0;
      return plan;
    }
    kind = ColumnKind::Integer;  // fixed, or empty
  }
  if (kind == ColumnKind::Integer) {
    plan.integer = true;
    // An integral shift keeps x' integral exactly when x is.
    if (hasLower(lower)) lower = std::ceil(lower);
    if (hasUpper(upper)) upper = std::floor(upper);
  }
  if (hasLower(lower)) {
    plan.shift = lower;
    if (hasUpper(upper)) plan.upper = upper - lower;
  } else if (hasUpper(upper)) {
    // With only x <= 5, x = 5 - x', so x' >= 0 already states the bound; plan.upper stays infinite
    // and no upper row is made.
    plan.shift = upper;
    plan.sign = -1.0;
  } else {
    plan.free = true;
  }
  return plan;
}

// The bound rows and entries of column j, planned.
void addColumnRows(unsigned j, const ColumnPlan& plan, bool assumeNonNegative,
                   BaseModel& store, std::vector<EngineRow>& engineRows) {
  if (plan.binary) return;  // the engine's own rows hold it in [0, 1]
  if (plan.free) {
    // This entry is what frees the variable when the engine otherwise assumes non-negativity.
    store.lowerBounds[j] = -HUGE_VAL;
    return;
  }
  // x' >= 0: the engine's non-negativity, or a row of its own.
  if (!assumeNonNegative) store.lowerBounds[j] = 0.0;
  // One equality replaces both bound rows, so a fixed column has no ColumnLower row even when
  // variables are not assumed non-negative.
  if (plan.upper == 0.0) {
    store.upperBounds[j] = 0.0;
    engineRows.push_back(
        {{ViewRowKind::ColumnFixed, j}, ZSolverSetting::Equal, 0.0});
    return;
  }
  if (!assumeNonNegative) {
    engineRows.push_back(
        {{ViewRowKind::ColumnLower, j}, ZSolverSetting::GreaterEqual, 0.0});
  }
  if (hasUpper(plan.upper)) {
    // A negative upper means an empty domain. It gets no bound entry, but its row is still
    // written, and x' <= -2 against x' >= 0 makes the problem infeasible as it should be.
    if (plan.upper > 0.0) store.upperBounds[j] = plan.upper;
    engineRows.push_back(
        {{ViewRowKind::ColumnUpper, j}, ZSolverSetting::LessEqual, plan.upper});
  }
}

// Writes the plans into the view: shifts, signs, the costs and constant of
// the engine's columns.
void applyPlans(const std::vector<ColumnPlan>& plans,
                const std::vector<double>& cost, double constant,
                EngineView& out) {
  const std::size_t n = plans.size();
  out.shift.resize(n);
  out.sign.resize(n);
  BaseModel& store = *out.store;
  store.originMatrixC.resize(n);
  store.objectiveConstant = constant;
  for (std::size_t j = 0; j < n; ++j) {
    out.shift[j] = plans[j].shift;
    out.sign[j] = plans[j].sign;
    store.originMatrixC[j] = cost[j] * plans[j].sign;
    // Putting shift + sign * x' for x splits each cost in two: cost 3 with x = 5 - x' gives the
    // coefficient -3 and adds 15 to the constant.
    store.objectiveConstant += cost[j] * plans[j].shift;
  }
}

bool fitsEngine(std::size_t rows, std::size_t columns, std::string& reason) {
  // Widened before multiplying, so the product cannot wrap where size_t has 32 bits. 65536 by
  // 65535 fits; 65536 by 65536 is one element too many.
  const std::uint64_t product = static_cast<std::uint64_t>(rows) * columns;
  if (product <= 0xFFFFFFFFull) return true;
  reason = "the model needs " + std::to_string(rows) + " rows by " +
           std::to_string(columns) +
           " columns in the engine, more than its 32-bit element count";
  return false;
}

// Sizes the store for the engineRows and writes their relations, right-hand
// sides, origins and bound-row coefficients; model rows' coefficients are
// left to the caller (zero here).
void writeEngineRows(const std::vector<EngineRow>& engineRows, unsigned columns,
                     EngineView& out) {
  BaseModel& store = *out.store;
  const unsigned rows = static_cast<unsigned>(engineRows.size());
  store.rowCount = rows;
  store.columnCount = columns;
  // The zeros matter: the callers write only the model rows' coefficients, and a bound row needs 0
  // everywhere but in its own column.
  store.originMatrixA.assign(static_cast<std::size_t>(rows) * columns, 0.0);
  store.originMatrixB.resize(rows);
  store.relations.resize(rows);
  out.rows.resize(rows);
  for (unsigned r = 0; r < rows; ++r) {
    const EngineRow& engineRow = engineRows[r];
    store.originMatrixB[r] = engineRow.rhs;
    store.relations[r] = engineRow.relation;
    out.rows[r] = engineRow.origin;
    const ViewRowKind kind = engineRow.origin.kind;
    if (kind != ViewRowKind::Model && kind != ViewRowKind::RangeUpper) {
      // The coefficient is 1 even for a reflected column, because bound rows limit x' and not x.
      store.originMatrixA[static_cast<std::size_t>(r) * columns +
                          engineRow.origin.source] = 1.0;
    }
  }
}

}  // namespace

bool translateOverlay(const BaseModel& base,
                      const std::map<unsigned, Range>& columnBounds,
                      const std::map<unsigned, Range>& rowBounds,
                      bool assumeNonNegative, EngineView& out,
                      std::string& reason) {
  const unsigned columns = static_cast<unsigned>(base.originMatrixC.size());
  const unsigned modelRows = base.rowCount;
  // A map is sorted by key, so checking the last key covers them all. The loops below index plans,
  // binary and integer by these keys unchecked.
  if (!columnBounds.empty() && columnBounds.rbegin()->first >= columns) {
    reason = "column " + std::to_string(columnBounds.rbegin()->first) +
             " has bounds but the model has " + std::to_string(columns) +
             " columns";
    return false;
  }
  if (!rowBounds.empty() && rowBounds.rbegin()->first >= modelRows) {
    reason = "row " + std::to_string(rowBounds.rbegin()->first) +
             " has bounds but the model has " + std::to_string(modelRows) +
             " rows";
    return false;
  }
  std::vector<bool> binary(columns, false), integer(columns, false);
  for (unsigned j : base.binaryVariables) {
    if (j < columns) binary[j] = true;
  }
  for (unsigned j : base.integerVariables) {
    if (j < columns) integer[j] = true;
  }
  // Columns without binding bounds stay as the host gave them.
  std::vector<ColumnPlan> plans(columns);
  for (const auto& [j, range] : columnBounds) {
    // A column listed as both binary and integer counts as binary; programOf settles it the same
    // way.
    const ColumnKind kind = binary[j]    ? ColumnKind::Binary
                            : integer[j] ? ColumnKind::Integer
                                         : ColumnKind::Continuous;
    plans[j] = planColumn(range.lower, range.upper, kind);
  }
  BaseModel& store = *out.store;
  applyPlans(plans, base.originMatrixC, base.objectiveConstant, out);
  store.upperBounds = base.upperBounds;
  store.lowerBounds = base.lowerBounds;
  // A bounded binary that is not [0, 1] any more (fixed, or empty) is an
  // integer column of the engine.
  for (unsigned j : base.binaryVariables) {
    // The first test keeps an out-of-range index from reaching plans[j]. A binary without bounds
    // has a default plan whose binary flag is false, so the count test must keep it in the binary
    // list.
    const bool stays =
        j >= columns || columnBounds.count(j) == 0 || plans[j].binary;
    (stays ? store.binaryVariables : store.integerVariables).push_back(j);
  }
  store.integerVariables.insert(store.integerVariables.begin(),
                                base.integerVariables.begin(),
                                base.integerVariables.end());

  out.rowShift.assign(modelRows, 0.0);
  for (unsigned i = 0; i < modelRows; ++i) {
    // Rows of A are base.columnCount apart here, while the view's rows are columns apart; the two
    // differ when A was never set.
    const double* row = base.originMatrixA.data() +
                        static_cast<std::size_t>(i) * base.columnCount;
    double sum = 0.0;
    for (unsigned j = 0; j < base.columnCount; ++j) {
      if (plans[j].shift != 0.0) sum += row[j] * plans[j].shift;
    }
    out.rowShift[i] = sum;
  }
  std::vector<EngineRow> engineRows;
  engineRows.reserve(modelRows);
  for (unsigned i = 0; i < modelRows; ++i) {
    const auto bound = rowBounds.find(i);
    if (bound == rowBounds.end()) {
      // Without bounds the host's relation is passed on as it stands, and only the right-hand side
      // moves. With bounds, the range replaces both the relation and the right-hand side.
      engineRows.push_back({{ViewRowKind::Model, i},
                            base.relations[i],
                            base.originMatrixB[i] - out.rowShift[i]});
    } else {
      addModelRow(i, bound->second.lower, bound->second.upper, out.rowShift[i],
                  engineRows);
    }
  }
  // The host's entries copied above are dropped for bounded columns, since they speak of x and not
  // x'. The map's ascending keys put the bound rows in column order.
  for (const auto& entry : columnBounds) {
    const unsigned j = entry.first;
    store.upperBounds.erase(j);
    store.lowerBounds.erase(j);
    addColumnRows(j, plans[j], assumeNonNegative, store, engineRows);
  }
  // This comes before the dense matrix is allocated. By now out already holds shifts, costs and
  // bound entries, so after false it is not a whole view.
  if (!fitsEngine(engineRows.size(), columns, reason)) return false;
  writeEngineRows(engineRows, columns, out);
  for (std::size_t r = 0; r < engineRows.size(); ++r) {
    const ViewRowKind kind = engineRows[r].origin.kind;
    if (kind != ViewRowKind::Model && kind != ViewRowKind::RangeUpper) continue;
    const double* source =
        base.originMatrixA.data() +
        static_cast<std::size_t>(engineRows[r].origin.source) *
            base.columnCount;
    double* target = store.originMatrixA.data() + r * columns;
    // A store with columnCount 0 (A never set) has no rows to copy.
    for (unsigned j = 0; j < base.columnCount; ++j) {
      // The shift's part was already taken from the right-hand side, so only the sign is left to
      // apply. Both rows of a ranged row copy the same source row.
      target[j] = source[j] * plans[j].sign;
    }
  }
  out.modelRows = modelRows;
  out.modelColumns = columns;
  return true;
}

bool translateProgram(const LinearProgram& program, bool assumeNonNegative,
                      EngineView& out, std::string& reason) {
  // Checked first because the loops below index by the program's start and index arrays without
  // range checks.
  if (!program.IsConsistent()) {
    reason = "the loaded model is not consistent";
    return false;
  }
  const unsigned columns = static_cast<unsigned>(program.columnCount());
  const unsigned modelRows = static_cast<unsigned>(program.rowCount());
  if (columns == 0) {
    reason = "the loaded model has no columns";
    return false;
  }
  std::vector<ColumnPlan> plans(columns);
  for (unsigned j = 0; j < columns; ++j) {
    plans[j] =
        planColumn(program.colLower[j], program.colUpper[j], program.kind[j]);
  }
  BaseModel& store = *out.store;
  applyPlans(plans, program.cost, program.objectiveConstant, out);
  store.integerVariables.clear();
  store.binaryVariables.clear();
  store.upperBounds.clear();
  store.lowerBounds.clear();
  for (unsigned j = 0; j < columns; ++j) {
    // planColumn sets at most one of the two flags, so no column enters both lists. A binary fixed
    // at 1 goes to the integers.
    if (plans[j].binary) store.binaryVariables.push_back(j);
    if (plans[j].integer) store.integerVariables.push_back(j);
  }
  out.rowShift.assign(modelRows, 0.0);
  for (unsigned j = 0; j < columns; ++j) {
    if (plans[j].shift == 0.0) continue;
    // Column j owns the entries from start[j] up to, but not including, start[j + 1]. Coefficient
    // 2 in a column shifted by 5 adds 10 to its row's shift.
    for (std::int32_t k = program.start[j]; k < program.start[j + 1]; ++k) {
      out.rowShift[static_cast<unsigned>(program.index[k])] +=
          program.value[k] * plans[j].shift;
    }
  }

  std::vector<EngineRow> engineRows;
  engineRows.reserve(modelRows);
  for (unsigned i = 0; i < modelRows; ++i) {
    addModelRow(i, program.rowLower[i], program.rowUpper[i], out.rowShift[i],
                engineRows);
  }
  for (unsigned j = 0; j < columns; ++j) {
    addColumnRows(j, plans[j], assumeNonNegative, store, engineRows);
  }
  if (!fitsEngine(engineRows.size(), columns, reason)) return false;
  writeEngineRows(engineRows, columns, out);
  // Each model row's first and second (ranged) view row.
  constexpr unsigned kNone = 0xFFFFFFFFu;
  std::vector<unsigned> first(modelRows, kNone);
  std::vector<unsigned> second(modelRows, kNone);
  for (unsigned r = 0; r < engineRows.size(); ++r) {
    const ViewRow& origin = engineRows[r].origin;
    if (origin.kind == ViewRowKind::Model) first[origin.source] = r;
    if (origin.kind == ViewRowKind::RangeUpper) second[origin.source] = r;
  }
  double* a = store.originMatrixA.data();
  for (unsigned j = 0; j < columns; ++j) {
    for (std::int32_t k = program.start[j]; k < program.start[j + 1]; ++k) {
      const unsigned i = static_cast<unsigned>(program.index[k]);
      const double v = program.value[k] * plans[j].sign;
      if (first[i] != kNone) {
        a[static_cast<std::size_t>(first[i]) * columns + j] = v;
      }
      if (second[i] != kNone) {
        a[static_cast<std::size_t>(second[i]) * columns + j] = v;
      }
    }
  }
  out.modelRows = modelRows;
  out.modelColumns = columns;
  return true;
}

LinearProgram programOf(const BaseModel& base,
                        const std::map<unsigned, Range>& columnBounds,
                        const std::map<unsigned, Range>& rowBounds,
                        bool assumeNonNegative) {
  LinearProgram p;
  const unsigned n = static_cast<unsigned>(base.originMatrixC.size());
  const unsigned m = base.rowCount;
  p.objectiveConstant = base.objectiveConstant;
  p.cost = base.originMatrixC;
  p.colLower.assign(n, assumeNonNegative ? 0.0 : -HUGE_VAL);
  p.colUpper.assign(n, HUGE_VAL);
  p.kind.assign(n, ColumnKind::Continuous);
  // The entry's value is not read: its presence alone frees the column.
  for (const auto& entry : base.lowerBounds) {
    if (entry.first < n) p.colLower[entry.first] = -HUGE_VAL;
  }
  for (unsigned j : base.integerVariables) {
    if (j < n) p.kind[j] = ColumnKind::Integer;
  }
  // Runs after the integers so that Binary wins for a column in both lists.
  for (unsigned j : base.binaryVariables) {
    if (j >= n) continue;
    p.kind[j] = ColumnKind::Binary;
    p.colLower[j] = 0.0;
    p.colUpper[j] = 1.0;
  }
  for (const auto& [j, range] : columnBounds) {
    if (j >= n) continue;
    // A binding range replaces the defaults, the 0 from assumeNonNegative included, so a lower
    // bound of -5 holds. For a binary it is cut to [0, 1] but not rounded: [-3, 0.5] becomes [0,
    // 0.5].
    p.colLower[j] = range.lower;
    p.colUpper[j] = range.upper;
    if (p.kind[j] == ColumnKind::Binary) {
      p.colLower[j] = std::max(0.0, p.colLower[j]);
      p.colUpper[j] = std::min(1.0, p.colUpper[j]);
    }
  }
  p.rowLower.resize(m);
  p.rowUpper.resize(m);
  for (unsigned i = 0; i < m; ++i) {
    const auto bound = rowBounds.find(i);
    if (bound != rowBounds.end()) {
      p.rowLower[i] = bound->second.lower;
      p.rowUpper[i] = bound->second.upper;
      continue;
    }
    const double b = base.originMatrixB[i];
    const ZSolverSetting::RelationType r = bindingRelation(base.relations[i]);
    // A relation that is neither <= nor >= leaves both limits at b, which makes the row an
    // equality.
    p.rowLower[i] = r == ZSolverSetting::LessEqual ? -HUGE_VAL : b;
    p.rowUpper[i] = r == ZSolverSetting::GreaterEqual ? HUGE_VAL : b;
  }
  p.start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (unsigned j = 0; j < n; ++j) {
    // A column past base.columnCount has no stored coefficients and becomes an empty column.
    // Scanning i upwards keeps each column's row indices ascending.
    for (unsigned i = 0; i < m && j < base.columnCount; ++i) {
      const double v =
          base.originMatrixA[static_cast<std::size_t>(i) * base.columnCount +
                             j];
      if (v == 0.0) continue;
      p.index.push_back(static_cast<std::int32_t>(i));
      p.value.push_back(v);
    }
    p.start[j + 1] = static_cast<std::int32_t>(p.value.size());
  }
  return p;
}
