/*
 * Checks the vector lengths first and then walks the matrix column by column, answering false at
 * the first rule that fails.
 */
#include "model/LinearProgram.h"

bool LinearProgram::IsConsistent() const {
  const std::size_t n = columnCount();
  const std::size_t m = rowCount();
  if (colLower.size() != n || colUpper.size() != n || kind.size() != n) {
    return false;
  }
  if (!colNames.empty() && colNames.size() != n) return false;
  if (rowUpper.size() != m) return false;
  if (!rowNames.empty() && rowNames.size() != m) return false;
  // The length is tested first because start[0] here and start[n] below are read without a range
  // check.
  if (start.size() != n + 1 || start[0] != 0) return false;
  if (index.size() != value.size()) return false;
  if (static_cast<std::size_t>(start[n]) != value.size()) return false;
  for (std::size_t j = 0; j < n; ++j) {
    if (start[j + 1] < start[j]) return false;
    for (std::int32_t k = start[j]; k < start[j + 1]; ++k) {
      if (index[k] < 0 || static_cast<std::size_t>(index[k]) >= m) {
        return false;
      }
      // Strict increase rules out disorder and repeats at once: rows 0, 2, 2 fail at the second 2.
      if (k > start[j] && index[k] <= index[k - 1]) return false;
      if (value[k] == 0.0) return false;
    }
  }
  return true;
}
