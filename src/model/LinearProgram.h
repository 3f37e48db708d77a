// A linear or mixed-integer program in its own terms: columns with bounds
// that bind, rows with a lower and an upper limit (a ranged row is one row),
// the constraint matrix stored column-wise. The file readers fill it, the
// model functions of the C interface edit it, and the library translates it
// onto the engines' rows once, at set-up.
//
//   optimise  sense * (cost . x) + objectiveConstant
//   subject to rowLower[i] <= A[i] . x <= rowUpper[i]   for every row i
//              colLower[j] <= x[j] <= colUpper[j]       for every column j
//              x[j] integral where kind[j] is Integer or Binary
//
// An absent limit is -HUGE_VAL (lower) or +HUGE_VAL (upper); an equality row
// has rowLower == rowUpper. A binary column has bounds within [0, 1].
//
// Matrix storage (compressed sparse columns): the entries of column j are
// index[k], value[k] for k in [start[j], start[j + 1]); start has
// columnCount() + 1 entries, start[0] == 0. Entries within a column are in
// increasing row order, no row repeats within a column, and no stored value
// is zero (readers and loaders drop explicit zeros).
//
// A plain value: copyable and movable; it checks nothing by itself
// (IsConsistent says whether the invariants above hold).
#ifndef ZSOLVER_MODEL_LINEARPROGRAM_H
#define ZSOLVER_MODEL_LINEARPROGRAM_H

#include <cstdint>
#include <string>
#include <vector>

enum class ColumnKind : std::int32_t {
  Continuous = 0,  // any value within the bounds
  Integer = 1,     // an integral value within the bounds
  Binary = 2       // 0 or 1 (bounds within [0, 1])
};

enum class ModelSense : std::int32_t {
  Maximise = 1,  // the values of PublicSetting::objectiveSense
  Minimise = 2
};

struct LinearProgram {
  std::string name;
  ModelSense sense = ModelSense::Minimise;
  double objectiveConstant = 0.0;
  std::string objectiveName;

  // One entry per column.
  std::vector<double> cost;
  std::vector<double> colLower;
  std::vector<double> colUpper;
  std::vector<ColumnKind> kind;
  std::vector<std::string> colNames;  // empty, or one per column

  // One entry per row.
  std::vector<double> rowLower;
  std::vector<double> rowUpper;
  std::vector<std::string> rowNames;  // empty, or one per row

  // The constraint matrix, column-wise (see above).
  std::vector<std::int32_t> start{0};
  std::vector<std::int32_t> index;
  std::vector<double> value;

  std::size_t columnCount() const { return cost.size(); }
  std::size_t rowCount() const { return rowLower.size(); }
  std::size_t entryCount() const { return value.size(); }

  // True when every vector has its length and the matrix invariants above
  // hold (no NaN check: the loaders refuse NaN with a reason).
  bool IsConsistent() const;
};

#endif  // ZSOLVER_MODEL_LINEARPROGRAM_H
