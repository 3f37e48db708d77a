/*
 * Decides whether a whole linear program is fit to solve, and turns a caller's sparse or dense
 * matrix into the column-wise start, index and value of LinearProgram. Each check answers with a
 * string: empty means it passed, otherwise it describes the first problem found. programProblem
 * tests lengths first, then numbers and kinds, and the matrix last, because later loops index by
 * what the earlier tests proved. The two loaders test raw arrays and build columns whose rows
 * increase and hold no zeros, the form programProblem demands.
 */
#include "model/program_checks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

std::string at(const char* name, std::size_t i) {
  return std::string(name) + "[" + std::to_string(i) + "]";
}

std::string lengthProblem(const char* name, std::size_t have,
                          std::size_t want) {
  if (have == want) return {};
  return std::string(name) + " holds " + std::to_string(have) + " values for " +
         std::to_string(want);
}

// A value that must be finite.
std::string finiteProblem(const std::vector<double>& v, const char* name) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (std::isnan(v[i])) return at(name, i) + " is NaN";
    if (std::isinf(v[i])) return at(name, i) + " is infinite";
  }
  return {};
}

// Limits: NaN never, +infinity never below, -infinity never above, lower
// not above upper.
std::string limitsProblem(const std::vector<double>& lower,
                          const std::vector<double>& upper,
                          const char* lowerName, const char* upperName) {
  // Indexes upper by the length of lower, so programProblem compares lengths before it calls this.
  // NaN is tested first because a comparison with NaN is false, and lower > upper would let it
  // through. Equal limits pass, which is how a fixed column or an equality row looks.
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (std::isnan(lower[i])) return at(lowerName, i) + " is NaN";
    if (std::isnan(upper[i])) return at(upperName, i) + " is NaN";
    if (lower[i] == HUGE_VAL) return at(lowerName, i) + " is +infinity";
    if (upper[i] == -HUGE_VAL) return at(upperName, i) + " is -infinity";
    if (lower[i] > upper[i]) {
      return at(lowerName, i) + " is above " + at(upperName, i);
    }
  }
  return {};
}

}  // namespace

std::string programProblem(const LinearProgram& p) {
  const std::size_t n = p.columnCount();
  const std::size_t m = p.rowCount();
  std::string problem;
  // The || chain stops at the first non-empty answer, and problem still holds that text when the
  // branch returns it.
  if ((problem = lengthProblem("colLower", p.colLower.size(), n)).size() ||
      (problem = lengthProblem("colUpper", p.colUpper.size(), n)).size() ||
      (problem = lengthProblem("kind", p.kind.size(), n)).size() ||
      (problem = lengthProblem("rowUpper", p.rowUpper.size(), m)).size() ||
      (problem = lengthProblem("start", p.start.size(), n + 1)).size() ||
      (problem = lengthProblem("index", p.index.size(), p.value.size()))
          .size()) {
    return problem;
  }
  // Names are optional: an empty vector passes, but a partly filled one does not.
  if (!p.colNames.empty() &&
      (problem = lengthProblem("colNames", p.colNames.size(), n)).size()) {
    return problem;
  }
  if (!p.rowNames.empty() &&
      (problem = lengthProblem("rowNames", p.rowNames.size(), m)).size()) {
    return problem;
  }
  if (std::isnan(p.objectiveConstant)) return "objectiveConstant is NaN";
  if (std::isinf(p.objectiveConstant)) return "objectiveConstant is infinite";
  if ((problem = finiteProblem(p.cost, "cost")).size() ||
      (problem = finiteProblem(p.value, "value")).size() ||
      (problem = limitsProblem(p.colLower, p.colUpper, "colLower", "colUpper"))
          .size() ||
      (problem = limitsProblem(p.rowLower, p.rowUpper, "rowLower", "rowUpper"))
          .size()) {
    return problem;
  }
  // An enum can hold a number that none of its enumerators has, for instance after a cast from an
  // integer, so the value itself is tested here and for kind below.
  if (p.sense != ModelSense::Maximise && p.sense != ModelSense::Minimise) {
    return "sense is " + std::to_string(static_cast<int>(p.sense)) +
           ", neither 1 (maximise) nor 2 (minimise)";
  }
  for (std::size_t j = 0; j < n; ++j) {
    const auto k = static_cast<std::int32_t>(p.kind[j]);
    if (k < 0 || k > 2) {
      return at("kind", j) + " is " + std::to_string(k) +
             ", not 0 (continuous), 1 (integer) or 2 (binary)";
    }
    // Narrower bounds pass, so a binary column fixed at [1, 1] is accepted.
    if (p.kind[j] == ColumnKind::Binary &&
        (p.colLower[j] < 0.0 || p.colUpper[j] > 1.0)) {
      return at("kind", j) + " is binary but its bounds reach outside [0, 1]";
    }
  }
  // start has n + 1 entries by now, so start[0] exists even without columns. Starting at 0, never
  // decreasing and ending at value.size() together keep each column's range inside index and
  // value, which the last loop needs to read them without further tests.
  if (p.start[0] != 0) return "start[0] is not 0";
  for (std::size_t j = 0; j < n; ++j) {
    if (p.start[j + 1] < p.start[j]) return at("start", j + 1) + " decreases";
  }
  if (static_cast<std::size_t>(p.start[n]) != p.value.size()) {
    return "start ends at " + std::to_string(p.start[n]) + " for " +
           std::to_string(p.value.size()) + " entries";
  }
  for (std::size_t j = 0; j < n; ++j) {
    for (std::int32_t k = p.start[j]; k < p.start[j + 1]; ++k) {
      if (p.index[k] < 0 || static_cast<std::size_t>(p.index[k]) >= m) {
        return at("index", k) + " is " + std::to_string(p.index[k]) +
               ", past the " + std::to_string(m) + " rows";
      }
      // Strictly increasing rows rule out disorder and duplicates in one test. The first entry of
      // a column is exempt, as the entry before it belongs to another column.
      if (k > p.start[j] && p.index[k] <= p.index[k - 1]) {
        return at("index", k) + " is not above the entry before it in column " +
               std::to_string(j);
      }
      if (p.value[k] == 0.0) return at("value", k) + " is a stored zero";
    }
  }
  return {};
}

// Takes outer as the columns when columnWise is set and as the rows otherwise. Example by rows:
// outer 2, inner 3, start {0, 2}, index {2, 0, 1}, value {5, 4, 6} means row 0 holds 5 in column 2
// and 4 in column 0, and row 1 holds 6 in column 1. The result is start {0, 1, 2, 3}, index {0, 1,
// 0}, value {4, 6, 5}.
std::string loadSparseMatrix(LinearProgram& program, bool columnWise,
                             std::uint32_t outer, std::uint32_t inner,
                             std::uint32_t entries, const std::int32_t* start,
                             const std::int32_t* index, const double* value) {
  // Must come before the cast to count, which would not fit a larger number.
  if (entries > 0x7FFFFFFFu) {
    return "entries is " + std::to_string(entries) +
           ", more than the 32-bit signed starts can count";
  }
  if (entries > 0 && (index == nullptr || value == nullptr)) {
    return std::string(index == nullptr ? "index" : "value") + " is null for " +
           std::to_string(entries) + " entries";
  }
  if (outer > 0 && start == nullptr) return "start is null";
  const auto count = static_cast<std::int32_t>(entries);
  for (std::uint32_t k = 0; k < outer; ++k) {
    if (k == 0 && start[0] != 0) return "start[0] is not 0";
    if (start[k] < 0 || start[k] > count) {
      return at("start", k) + " is " + std::to_string(start[k]) +
             ", outside 0.." + std::to_string(entries);
    }
    if (k > 0 && start[k] < start[k - 1]) return at("start", k) + " decreases";
  }
  const std::uint32_t columns = columnWise ? outer : inner;
  // Gather (column, row, value, position) and sort column-wise.
  struct Entry {
    std::uint32_t column;
    std::uint32_t row;
    double value;
    // The entry's place in the caller's arrays, kept so that a duplicate found after sorting can
    // still be reported by the caller's own index.
    std::uint32_t position;
  };
  std::vector<Entry> all;
  all.reserve(entries);
  for (std::uint32_t o = 0; o < outer; ++o) {
    // start has no closing element, so the last column or row ends at count.
    const std::int32_t end = o + 1 < outer ? start[o + 1] : count;
    for (std::int32_t k = start[o]; k < end; ++k) {
      // The sign is tested before the cast, since a negative index would turn into a large
      // unsigned one.
      if (index[k] < 0 || static_cast<std::uint32_t>(index[k]) >= inner) {
        return at("index", k) + " is " + std::to_string(index[k]) +
               ", past the " + std::to_string(inner) +
               (columnWise ? " rows" : " columns");
      }
      if (std::isnan(value[k])) return at("value", k) + " is NaN";
      if (std::isinf(value[k])) return at("value", k) + " is infinite";
      const auto i = static_cast<std::uint32_t>(index[k]);
      all.push_back({columnWise ? o : i, columnWise ? i : o, value[k],
                     static_cast<std::uint32_t>(k)});
    }
  }
  // With outer 0 the loop above never ran, so without this test the entries would be dropped
  // silently.
  if (outer == 0 && entries > 0) {
    return "entries is " + std::to_string(entries) + " for no " +
           (columnWise ? "columns" : "rows");
  }
  // Sorting by column and then row gives the order the result needs and puts equal positions side
  // by side, where the next loop finds duplicates by looking one entry back.
  std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
    return a.column != b.column ? a.column < b.column : a.row < b.row;
  });
  // Widened before adding 1, so the largest 32-bit column count does not wrap to 0.
  program.start.assign(static_cast<std::size_t>(columns) + 1, 0);
  program.index.clear();
  program.value.clear();
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (k > 0 && all[k].column == all[k - 1].column &&
        all[k].row == all[k - 1].row) {
      return at("index", all[k].position) + " repeats row " +
             std::to_string(all[k].row) + " of column " +
             std::to_string(all[k].column);
    }
    // Comes after the duplicate test, so a position given twice is refused even if one of its
    // values is zero.
    if (all[k].value == 0.0) continue;
    program.index.push_back(static_cast<std::int32_t>(all[k].row));
    program.value.push_back(all[k].value);
    // Counts entries one slot ahead of their column; the running sum below turns counts into
    // starts. Counts of 2, 0 and 1 are stored as {0, 2, 0, 1} and become {0, 2, 2, 3}.
    ++program.start[all[k].column + 1];
  }
  for (std::uint32_t j = 0; j < columns; ++j) {
    program.start[j + 1] += program.start[j];
  }
  return {};
}

std::string loadDenseMatrix(LinearProgram& program, std::uint32_t rows,
                            std::uint32_t columns, const double* matrix) {
  // Multiplied in 64 bits, so 65536 x 65536 gives 4294967296 and is refused instead of wrapping to
  // 0.
  const std::uint64_t size = static_cast<std::uint64_t>(rows) * columns;
  if (size > 0xFFFFFFFFull) {
    return "rows x columns is " + std::to_string(size) +
           ", more than the 32-bit element count";
  }
  if (size > 0 && matrix == nullptr) return "matrix is null";
  program.start.assign(static_cast<std::size_t>(columns) + 1, 0);
  program.index.clear();
  program.value.clear();
  // Walking column by column over a row-by-row array yields entries already in column-wise order,
  // so no sort is needed. With 3 columns, row 1 and column 2 is element 1 * 3 + 2 = 5.
  for (std::uint32_t j = 0; j < columns; ++j) {
    for (std::uint32_t i = 0; i < rows; ++i) {
      const std::size_t k = static_cast<std::size_t>(i) * columns + j;
      const double v = matrix[k];
      if (std::isnan(v)) return at("matrix", k) + " is NaN";
      if (std::isinf(v)) return at("matrix", k) + " is infinite";
      if (v == 0.0) continue;
      // Tested before the push, so the size always fits the signed cast that closes the column.
      if (program.value.size() == 0x7FFFFFFFu) {
        return "matrix has more non-zero values than the 32-bit signed starts "
               "can count";
      }
      program.index.push_back(static_cast<std::int32_t>(i));
      program.value.push_back(v);
    }
    program.start[j + 1] = static_cast<std::int32_t>(program.value.size());
  }
  return {};
}
