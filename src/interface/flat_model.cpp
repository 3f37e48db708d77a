// The flat functions that load a whole model. Each checks its arguments
// into a LinearProgram and hands it to ZSolverLoadModel; no exception
// leaves them.
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "interface/model_loading.h"
#include "model/program_checks.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

// Builds a LinearProgram from the host's flat arrays and loads it into the instance in one step.
// Both exported loaders go through load, which runs loadVectors for the sizes, sense, limits and
// kinds, and then a callback that adds the dense or sparse matrix. Each stage reports a problem as
// text, and an empty string lets the next stage run. The program is a local object until
// ZSolverLoadModel receives it, so a refused model leaves only its reason on the instance.
ZSolverSystem* instance(ZSolverHandle h) {
  return static_cast<ZSolverSystem*>(h);
}

// The vectors of one kind of limit: `values` when given, else `fallback`.
void fill(std::vector<double>& out, std::uint32_t count, const double* values,
          double fallback) {
  // A null array selects the default for the whole vector. A given array must hold at least count
  // values, since its length cannot be checked.
  if (values != nullptr) {
    out.assign(values, values + count);
  } else {
    out.assign(count, fallback);
  }
}

// Everything but the matrix; empty when it passes.
std::string loadVectors(LinearProgram& p, std::uint32_t columns,
                        std::uint32_t rows, int32_t sense, double offset,
                        const double* cost, const double* colLower,
                        const double* colUpper, const double* rowLower,
                        const double* rowUpper, const int32_t* kind) {
  // Tested before fill allocates anything. 2147483647 columns pass this test and 2147483648 are
  // refused; the sparse loader takes its indices as int32_t.
  if (columns > 0x7FFFFFFFu) {
    return "columns is " + std::to_string(columns) +
           ", more than 32-bit signed indices can name";
  }
  if (rows > 0x7FFFFFFFu) {
    return "rows is " + std::to_string(rows) +
           ", more than 32-bit signed indices can name";
  }
  // Refusing other numbers first means the cast below sees only these two, whose values ModelSense
  // has to share.
  if (sense != ZSOLVER_MAXIMIZE && sense != ZSOLVER_MINIMIZE) {
    return "sense is " + std::to_string(sense) +
           ", neither 1 (maximise) nor 2 (minimise)";
  }
  p.sense = static_cast<ModelSense>(sense);
  p.objectiveConstant = offset;
  // With all arrays null, each column has cost 0 and the range from 0 to infinity, and each row is
  // free on both sides. A caller that wants negative columns must therefore pass colLower.
  fill(p.cost, columns, cost, 0.0);
  fill(p.colLower, columns, colLower, 0.0);
  fill(p.colUpper, columns, colUpper, HUGE_VAL);
  fill(p.rowLower, rows, rowLower, -HUGE_VAL);
  fill(p.rowUpper, rows, rowUpper, HUGE_VAL);
  p.kind.assign(columns, ColumnKind::Continuous);
  if (kind != nullptr) {
    for (std::uint32_t j = 0; j < columns; ++j) {
      // Checked before the cast, so no value outside the enumeration is stored. Returning in
      // mid-loop leaves p half filled, which does no harm because load then drops it.
      if (kind[j] < 0 || kind[j] > 2) {
        return "kind[" + std::to_string(j) + "] is " + std::to_string(kind[j]) +
               ", not 0 (continuous), 1 (integer) or 2 (binary)";
      }
      // Relies on ColumnKind numbering its members 0, 1 and 2 in the order the message above
      // gives.
      p.kind[j] = static_cast<ColumnKind>(kind[j]);
      if (p.kind[j] != ColumnKind::Binary) continue;
      // A binary column's domain is {0, 1} within its bounds.
      if (p.colLower[j] < 0.0) p.colLower[j] = 0.0;
      // Bounds are only tightened: -3 to 5 becomes 0 to 1, while 0 to 0 stays and keeps the column
      // fixed at 0.
      if (p.colUpper[j] > 1.0) p.colUpper[j] = 1.0;
    }
  }
  return {};
}

// Checks and loads; the answer of a loader.
template <typename BuildMatrix>
int32_t load(ZSolverHandle h, std::uint32_t columns, std::uint32_t rows,
             int32_t sense, double offset, const double* cost,
             const double* colLower, const double* colUpper,
             const double* rowLower, const double* rowUpper,
             const int32_t* kind, BuildMatrix&& matrix) {
  // Without an instance there is nowhere to leave a reason, so the host gets only the code.
  if (h == nullptr) return Failed;
  ZSolverSystem& system = *instance(h);
  try {
    LinearProgram p;
    std::string problem =
        loadVectors(p, columns, rows, sense, offset, cost, colLower, colUpper,
                    rowLower, rowUpper, kind);
    // The matrix callback runs only on vectors that passed, so it can count on sizes within the
    // signed 32-bit range.
    if (problem.empty()) problem = matrix(p);
    if (!problem.empty()) {
      // The text is stored on the instance, and InvalidModel tells the host that there is a reason
      // to read.
      ZSolverSetRefusal(system, std::move(problem));
      return InvalidModel;
    }
    return ZSolverLoadModel(system, std::move(p));
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return Failed;
  }
}

}  // namespace

extern "C" {

int32_t ZSOLVER_STDCALL ZSolverLoadDenseModel(
    ZSolverHandle h, uint32_t columns, uint32_t rows, int32_t sense,
    double offset, const double* cost, const double* colLower,
    const double* colUpper, const double* rowLower, const double* rowUpper,
    const double* matrix, const int32_t* kind) {
  return load(h, columns, rows, sense, offset, cost, colLower, colUpper,
              rowLower, rowUpper, kind, [&](LinearProgram& p) {
                // The callback takes rows before columns, the reverse of the order in the exported
                // signature.
                return loadDenseMatrix(p, rows, columns, matrix);
              });
}

int32_t ZSOLVER_STDCALL ZSolverLoadSparseModel(
    ZSolverHandle h, uint32_t columns, uint32_t rows, uint32_t entries,
    int32_t format, int32_t sense, double offset, const double* cost,
    const double* colLower, const double* colUpper, const double* rowLower,
    const double* rowUpper, const int32_t* start, const int32_t* index,
    const double* value, const int32_t* kind) {
  return load(h, columns, rows, sense, offset, cost, colLower, colUpper,
              rowLower, rowUpper, kind, [&](LinearProgram& p) -> std::string {
                // The format is looked at only after the vectors, so a model with both a bad sense
                // and a bad format is refused for its sense.
                if (format != ZSOLVER_MATRIX_COLUMNWISE &&
                    format != ZSOLVER_MATRIX_ROWWISE) {
                  return "format is " + std::to_string(format) +
                         ", neither 1 (column-wise) nor 2 (row-wise)";
                }
                const bool byColumn = format == ZSOLVER_MATRIX_COLUMNWISE;
                // The two sizes swap with the format: for 3 columns and 2 rows, column-wise data
                // passes 3 and then 2, and row-wise data passes 2 and then 3.
                return loadSparseMatrix(p, byColumn, byColumn ? columns : rows,
                                        byColumn ? rows : columns, entries,
                                        start, index, value);
              });
}

}  // extern "C"
