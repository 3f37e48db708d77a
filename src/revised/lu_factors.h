// The stored factors of P B Q = L U, and the two triangular solves.
//
// Pivot k (k = 0..m-1, in elimination order) sits at row pivotRow[k] and
// basis position pivotPos[k] with value pivotValue[k]. Rows and positions
// keep their own numbers throughout; the permutations are the two arrays.
//
//   L is a sequence of column etas in pivot order: eta e subtracts
//     lValue[q] * x[lRow[e]] from x[lIndex[q]]; L^-1 x applies them in
//     order.
//   U is kept twice, because each solve wants it one way: by row (pivot k's
//     entries are (position, value) of the positions pivoted after k) for
//     the transposed solve, and by column (pivot k's entries are (row,
//     value) of the rows pivoted before k) for the forward one.
//
// Solve order, fixed for bit-identical results:
//   forward  (B z = x):   the L etas in order; then pivots m-1 down to 0:
//            z[pos_k] = x[row_k] / d_k, and x[r] -= u * z[pos_k] over U's
//            column k in stored order.
//   backward (B^T w = y): pivots 0 up to m-1: w[row_k] = y[pos_k] / d_k, and
//            y[p] -= u * w[row_k] over U's row k in stored order; then the L
//            etas last to first: w[row_e] -= sum of l * w[i] in stored order.
// Entries that are exactly zero are skipped, which changes no bit.
#ifndef ZSOLVER_REVISED_LU_FACTORS_H
#define ZSOLVER_REVISED_LU_FACTORS_H

#include <cstdint>
#include <vector>

namespace revised {

struct LuFactors {
  std::int32_t m = 0;
  std::vector<std::int32_t> pivotRow, pivotPos;
  std::vector<double> pivotValue;

  std::vector<std::int32_t> lRow;    // pivot row of each eta
  std::vector<std::int32_t> lStart;  // lRow.size() + 1 entries
  std::vector<std::int32_t> lIndex;  // rows
  std::vector<double> lValue;

  std::vector<std::int32_t> urStart;  // m + 1, by pivot
  std::vector<std::int32_t> urIndex;  // positions
  std::vector<double> urValue;
  std::vector<std::int32_t> ucStart;  // m + 1, by pivot
  std::vector<std::int32_t> ucIndex;  // rows
  std::vector<double> ucValue;

  // z := B^-1 x; x (row-indexed) is used as work space and left undefined,
  // z (position-indexed) has m entries.
  void Forward(double* x, double* z) const;
  // w := B^-T y; y (position-indexed) is used as work space and left
  // undefined, w (row-indexed) has m entries.
  void Backward(double* y, double* w) const;

  // Entries of L and U together (the pivots not counted).
  std::int64_t Entries() const {
    return static_cast<std::int64_t>(lIndex.size()) +
           static_cast<std::int64_t>(urIndex.size());
  }
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_LU_FACTORS_H
