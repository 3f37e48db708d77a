// The stored factors of P B Q = L U as the elimination leaves them.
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
//     value) of the rows pivoted before k) for the forward one. Entry q of
//     the row form is entry urToUc[q] of the column form.
//   The pivots denseFirst .. denseFirst + denseCount - 1 came from the
//     dense phase: they have no L etas and no U entries among themselves in
//     the lists above. Their part is `dense`, column-major with leading
//     dimension denseLd (its rows are denseRows, in pivot order, then the
//     rows no pivot of that part took): column s holds U above the
//     diagonal (rows 0..s-1), the pivot itself at s and the multipliers of
//     L below it. The dense pivots' L comes after the etas above.
//
// BasisFactor owns one of these and changes it in place on each update
// (see BasisFactor.h).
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
  std::vector<std::int32_t> urToUc;
  std::vector<std::int32_t> ucStart;  // m + 1, by pivot
  std::vector<std::int32_t> ucIndex;  // rows
  std::vector<double> ucValue;

  std::int32_t denseFirst = 0, denseCount = 0, denseLd = 0;
  std::vector<std::int32_t> denseRows;  // denseLd rows
  std::vector<double> dense;            // denseLd x denseCount
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_LU_FACTORS_H
