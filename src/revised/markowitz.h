// Sparse LU elimination of a basis by Markowitz counts with threshold
// partial pivoting; writes LuFactors.
//
// Order of the pivots:
//   1. slack columns, by position (each a column singleton on its row);
//   2. then, step by step, the candidate of least Markowitz cost
//      (r_i - 1)(c_j - 1) among the active entries with
//      |a_ij| >= threshold * max_i |a_ij| of column j. Columns and rows are
//      searched by count, columns of count k before rows of count k, so
//      column singletons come before row singletons and before the kernel.
//      The search stops once kSearchLimit columns or rows have offered a
//      candidate, or when no unsearched entry can cost less. Ties keep the
//      candidate found first; which is first depends only on the input.
// A column whose active entries all fall to kDependentTolerance times its
// largest original entry or below (or that empties) is dependent: it leaves
// the elimination, and after the last pivot each dependent position, by
// ascending position, takes the slack of an uncovered row, by ascending
// row.
//
// Once the active submatrix is dense enough (kDenseShare of its area, at
// least kDenseMinimum columns), the rest is eliminated as a dense
// column-major array: columns by ascending position, each pivoting on its
// largest entry (the first of equal ones), the update column by column as
// one multiply and one subtract per entry, vectorised lane by lane (the
// same bits as the scalar loop). The array is kept as the factors of that
// part (LuFactors' dense block).
//
// The active submatrix is held column-wise with values and row-wise as a
// pattern; each elimination step updates the columns of the pivot row by
// the multipliers of the pivot column. Every operation runs in an order
// fixed by the input. The work arrays are kept between runs.
#ifndef ZSOLVER_REVISED_MARKOWITZ_H
#define ZSOLVER_REVISED_MARKOWITZ_H

#include <cstdint>
#include <vector>

#include "revised/lu_factors.h"

namespace revised {

struct ColumnMatrixView;

class MarkowitzLu {
 public:
  static constexpr std::int32_t kSearchLimit = 4;
  static constexpr double kDependentTolerance = 1e-13;
  // A result of an update below this share of its larger operand is
  // rounding left from a cancellation, and is dropped.
  static constexpr double kCancelTolerance = 1e-14;
  static constexpr double kDenseShare = 0.6;
  static constexpr std::int32_t kDenseMinimum = 24;

  // Factorizes the columns basis[0..m) of [A | I] into `out`. On return
  // `replacedPositions` (ascending) lists the dependent positions and
  // `replacementRows` the rows whose slacks took them, pair by pair; the
  // factors are those of the basis with these replacements.
  void Run(const ColumnMatrixView& a, const std::int32_t* basis,
           double threshold, LuFactors& out,
           std::vector<std::int32_t>& replacedPositions,
           std::vector<std::int32_t>& replacementRows);

 private:
  void Load(const ColumnMatrixView& a, const std::int32_t* basis);
  bool FindPivot(std::int32_t& row, std::int32_t& col);
  void Eliminate(std::int32_t row, std::int32_t col);
  void DropColumn(std::int32_t col);
  double ColumnMax(std::int32_t col);
  bool Eligible(std::int32_t col, double v);
  // True when the elimination should go on in dense form.
  bool DenseEnough() const;
  void EliminateDense();
  void Finalize(LuFactors& out, std::vector<std::int32_t>& replacedPositions,
                std::vector<std::int32_t>& replacementRows);

  // Count buckets: doubly linked lists of active columns and rows by count.
  void ColLink(std::int32_t j);
  void ColUnlink(std::int32_t j);
  void RowLink(std::int32_t i);
  void RowUnlink(std::int32_t i);

  std::int32_t m_ = 0;
  double threshold_ = 0.1;
  // Active submatrix.
  std::vector<std::vector<std::int32_t>> colRows_;
  std::vector<std::vector<double>> colVals_;
  std::vector<std::vector<std::int32_t>> rowCols_;
  std::vector<double> colNorm_;  // largest original |entry| of each column
  std::vector<double> colMax_;   // cached largest active |entry|
  std::vector<char> colMaxValid_;
  std::vector<char> colActive_, rowActive_;
  std::vector<std::int32_t> colHead_, colNext_, colPrev_;
  std::vector<std::int32_t> rowHead_, rowNext_, rowPrev_;
  // Elimination work.
  std::vector<std::int32_t> rowMark_, rowSeen_;
  std::int32_t stamp_ = 0;
  std::vector<double> rowMult_;
  std::vector<std::int32_t> lRows_;  // rows of the current pivot column
  std::int64_t activeEntries_ = 0;
  std::vector<double> dense_;  // the dense phase's column-major array
  std::vector<std::int32_t> denseRows_, denseCols_, denseAt_;
  std::int32_t denseFirst_ = 0;           // pivot index of the first
  std::vector<std::int32_t> denseColOf_;  // array column of each pivot
  // Staged results.
  std::vector<std::int32_t> pivRow_, pivCol_;
  std::vector<double> pivVal_;
  std::vector<std::int32_t> lStart_, lIdx_;
  std::vector<double> lVal_;
  std::vector<std::int32_t> uStart_, uIdx_;  // by pivot; positions
  std::vector<double> uVal_;
  std::vector<std::int32_t> dependent_;
  std::vector<std::int32_t> pivotOfPos_;
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_MARKOWITZ_H
