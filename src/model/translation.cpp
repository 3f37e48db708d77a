#include "model/translation.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Relation = ZSolverSetting::RelationType;

// One row of the view before its coefficients are written.
struct RowSpec {
  ViewRow origin;
  Relation relation;
  double rhs;
};

bool hasLower(double lower) { return lower != -HUGE_VAL; }
bool hasUpper(double upper) { return upper != HUGE_VAL; }

// The rows of model row i with limits [lower, upper].
void addRowSpecs(unsigned i, double lower, double upper,
                 std::vector<RowSpec>& specs) {
  const bool lo = hasLower(lower);
  const bool up = hasUpper(upper);
  if (lo && up && lower == upper) {
    specs.push_back({{ViewRowKind::Model, i}, ZSolverSetting::Equal, lower});
    return;
  }
  if (lo) {
    specs.push_back(
        {{ViewRowKind::Model, i}, ZSolverSetting::GreaterEqual, lower});
  }
  if (up) {
    specs.push_back({{lo ? ViewRowKind::RangeUpper : ViewRowKind::Model, i},
                     ZSolverSetting::LessEqual,
                     upper});
  }
}

// The bound rows and entries of column j with domain [lower, upper].
void addColumnSpecs(unsigned j, double lower, double upper, bool binary,
                    bool assumeNonNegative, BaseModel& store,
                    std::vector<RowSpec>& specs) {
  bool lo = hasLower(lower);
  bool up = hasUpper(upper);
  if (binary) {
    // The engine's own rows hold a binary in [0, 1].
    lo = lo && lower > 0.0;
    up = up && upper < 1.0;
  }
  if (lo && up && lower == upper) {
    if (lower != 0.0 || binary) store.lowerBounds[j] = lower;
    store.upperBounds[j] = upper;
    specs.push_back(
        {{ViewRowKind::ColumnFixed, j}, ZSolverSetting::Equal, lower});
    return;
  }
  if (binary) {
    if (lo) store.lowerBounds[j] = lower;
  } else if (!lo) {
    store.lowerBounds[j] = -HUGE_VAL;  // free
  } else if (lower != 0.0 || !assumeNonNegative) {
    store.lowerBounds[j] = lower;  // free, held by its row
    lo = true;
  } else {
    lo = false;  // the engine's non-negativity holds it
  }
  if (lo) {
    specs.push_back(
        {{ViewRowKind::ColumnLower, j}, ZSolverSetting::GreaterEqual, lower});
  }
  if (up) {
    store.upperBounds[j] = upper;
    specs.push_back(
        {{ViewRowKind::ColumnUpper, j}, ZSolverSetting::LessEqual, upper});
  }
}

bool fitsEngine(std::size_t rows, std::size_t columns, std::string& reason) {
  const std::uint64_t product = static_cast<std::uint64_t>(rows) * columns;
  if (product <= 0xFFFFFFFFull) return true;
  reason = "the model needs " + std::to_string(rows) + " rows by " +
           std::to_string(columns) +
           " columns in the engine, more than its 32-bit element count";
  return false;
}

// Sizes the store for the specs and writes their relations, right-hand
// sides, origins and bound-row coefficients; model rows' coefficients are
// left to the caller (zero here).
void writeSpecs(const std::vector<RowSpec>& specs, unsigned columns,
                EngineView& out) {
  BaseModel& store = *out.store;
  const unsigned rows = static_cast<unsigned>(specs.size());
  store.rowCount = rows;
  store.columnCount = columns;
  store.originMatrixA.assign(static_cast<std::size_t>(rows) * columns, 0.0);
  store.originMatrixB.resize(rows);
  store.relations.resize(rows);
  out.rows.resize(rows);
  for (unsigned r = 0; r < rows; ++r) {
    const RowSpec& spec = specs[r];
    store.originMatrixB[r] = spec.rhs;
    store.relations[r] = spec.relation;
    out.rows[r] = spec.origin;
    const ViewRowKind kind = spec.origin.kind;
    if (kind != ViewRowKind::Model && kind != ViewRowKind::RangeUpper) {
      store.originMatrixA[static_cast<std::size_t>(r) * columns +
                          spec.origin.source] = 1.0;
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
  BaseModel& store = *out.store;
  store.objectiveConstant = base.objectiveConstant;
  store.originMatrixC = base.originMatrixC;
  store.integerVariables = base.integerVariables;
  store.binaryVariables = base.binaryVariables;
  store.upperBounds = base.upperBounds;
  store.lowerBounds = base.lowerBounds;

  std::vector<RowSpec> specs;
  specs.reserve(modelRows);
  for (unsigned i = 0; i < modelRows; ++i) {
    const auto bound = rowBounds.find(i);
    if (bound == rowBounds.end()) {
      specs.push_back(
          {{ViewRowKind::Model, i}, base.relations[i], base.originMatrixB[i]});
    } else {
      addRowSpecs(i, bound->second.lower, bound->second.upper, specs);
    }
  }
  std::vector<bool> binary(columns, false);
  for (unsigned j : base.binaryVariables) {
    if (j < columns) binary[j] = true;
  }
  for (const auto& [j, range] : columnBounds) {
    store.upperBounds.erase(j);
    store.lowerBounds.erase(j);
    addColumnSpecs(j, range.lower, range.upper, binary[j], assumeNonNegative,
                   store, specs);
  }
  if (!fitsEngine(specs.size(), columns, reason)) return false;
  writeSpecs(specs, columns, out);
  for (std::size_t r = 0; r < specs.size(); ++r) {
    const ViewRowKind kind = specs[r].origin.kind;
    if (kind != ViewRowKind::Model && kind != ViewRowKind::RangeUpper) continue;
    const double* source =
        base.originMatrixA.data() +
        static_cast<std::size_t>(specs[r].origin.source) * base.columnCount;
    double* target = store.originMatrixA.data() + r * columns;
    // A store with columnCount 0 (A never set) has no rows to copy.
    for (unsigned j = 0; j < base.columnCount; ++j) target[j] = source[j];
  }
  out.modelRows = modelRows;
  out.modelColumns = columns;
  return true;
}

bool translateProgram(const LinearProgram& program, bool assumeNonNegative,
                      EngineView& out, std::string& reason) {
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
  BaseModel& store = *out.store;
  store.objectiveConstant = program.objectiveConstant;
  store.originMatrixC = program.cost;
  store.integerVariables.clear();
  store.binaryVariables.clear();
  store.upperBounds.clear();
  store.lowerBounds.clear();

  std::vector<RowSpec> specs;
  specs.reserve(modelRows);
  for (unsigned i = 0; i < modelRows; ++i) {
    addRowSpecs(i, program.rowLower[i], program.rowUpper[i], specs);
  }
  for (unsigned j = 0; j < columns; ++j) {
    const bool binary = program.kind[j] == ColumnKind::Binary;
    if (binary) store.binaryVariables.push_back(j);
    if (program.kind[j] == ColumnKind::Integer) {
      store.integerVariables.push_back(j);
    }
    addColumnSpecs(j, program.colLower[j], program.colUpper[j], binary,
                   assumeNonNegative, store, specs);
  }
  if (!fitsEngine(specs.size(), columns, reason)) return false;
  writeSpecs(specs, columns, out);
  // Each model row's first and second (ranged) view row.
  constexpr unsigned kNone = 0xFFFFFFFFu;
  std::vector<unsigned> first(modelRows, kNone);
  std::vector<unsigned> second(modelRows, kNone);
  for (unsigned r = 0; r < specs.size(); ++r) {
    const ViewRow& origin = specs[r].origin;
    if (origin.kind == ViewRowKind::Model) first[origin.source] = r;
    if (origin.kind == ViewRowKind::RangeUpper) second[origin.source] = r;
  }
  double* a = store.originMatrixA.data();
  for (unsigned j = 0; j < columns; ++j) {
    for (std::int32_t k = program.start[j]; k < program.start[j + 1]; ++k) {
      const unsigned i = static_cast<unsigned>(program.index[k]);
      if (first[i] != kNone) {
        a[static_cast<std::size_t>(first[i]) * columns + j] = program.value[k];
      }
      if (second[i] != kNone) {
        a[static_cast<std::size_t>(second[i]) * columns + j] = program.value[k];
      }
    }
  }
  out.modelRows = modelRows;
  out.modelColumns = columns;
  return true;
}
