#include "reports/limits.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <stdexcept>

#include "matrix/tolerance.h"
#include "model/BaseModel.h"
#include "model/model_edits.h"

void variableLimits(const PublicSetting& settings, const BaseModel& model,
                    const std::vector<ZSolverSetting::RelationType>& relations,
                    const ColVector& x, unsigned k, double& lower,
                    double& upper) {
  const unsigned n = static_cast<unsigned>(settings.variableCount);
  if (k >= n) return;
  RowVector row(n);
  lower = -DBL_MAX;
  upper = DBL_MAX;
  const unsigned m = model.rowCount;
  const unsigned nc = model.columnCount;
  for (unsigned i = 0; i < m; ++i) {
    const std::size_t base = static_cast<std::size_t>(i) * nc;
    if (base + k >= model.originMatrixA.size()) {
      throw std::out_of_range(zmatrix_messages::kRowIndex);
    }
    double a = model.originMatrixA[base + k];
    if (nearlyEqual(a, 0)) continue;
    for (unsigned j = 0; j < nc; ++j) row[j] = model.originMatrixA[base + j];
    a = row[k];
    row[k] = 0.0;
    const double s = row.dot(x);
    if (i >= model.originMatrixB.size()) {
      throw std::out_of_range(zmatrix_messages::kColIndex);
    }
    if (i >= relations.size()) continue;  // no relation: the row is left out
    std::int32_t rel = bindingRelation(relations[i]);
    if (!(0 <= a)) rel = flippedRelation(rel);
    const double r = (model.originMatrixB[i] - s) / a;
    if (rel == ZSolverSetting::LessEqual) {
      if (r < upper) upper = r;
    } else if (rel == ZSolverSetting::GreaterEqual) {
      if (r > lower) lower = r;
    } else if (rel == ZSolverSetting::Equal) {
      lower = x[k];
      upper = x[k];
      return;
    }
  }
  if (!(upper >= lower)) {
    lower = x[k];
    upper = x[k];
  }
  if (settings.assumeNonNegative != 0 && lower < 0.0) lower = 0.0;
}

void sizeLimitRecord(const PublicSetting& settings, LimitReportData& out) {
  if (settings.variableCount < 0) return;
  const unsigned n = static_cast<unsigned>(settings.variableCount);
  out.lowerLimit.resize(n);
  out.upperLimit.resize(n);
  out.objectiveAtLower.resize(n);
  out.objectiveAtUpper.resize(n);
}

namespace {

// The non-zero products of one dot product, in column order, with their
// running sums. RowVector::dot adds each product, in column order, to a sum
// that starts at +0.0. A zero product (+0.0 or -0.0) leaves such a sum as it
// is: the sum is never -0.0, since only -0.0 + -0.0 gives -0.0. So the sum
// over the non-zero products alone is the same double, and the dot product
// with one entry changed starts from the running sum before that entry:
// only the products after it are added again, in the same order.
class ProductSums {
 public:
  // factor[j] * value[j] for j < n, as the dot product of a row of factors
  // with a column of values forms them.
  void assign(const double* factor, const double* value, unsigned n) {
    columns_.clear();
    products_.clear();
    prefix_.assign(1, 0.0);
    for (unsigned j = 0; j < n; ++j) {
      const double p = factor[j] * value[j];
      if (p == 0.0) continue;
      columns_.push_back(j);
      products_.push_back(p);
      prefix_.push_back(p + prefix_.back());
    }
  }

  // Position of the first non-zero product at column k or after; the
  // caller asks for columns in ascending order and passes the last answer.
  std::size_t seek(unsigned k, std::size_t from) const {
    while (from < columns_.size() && columns_[from] < k) ++from;
    return from;
  }

  // The dot product with the product of column k replaced by product; at is
  // seek(k, ...).
  double replaced(std::size_t at, unsigned k, double product) const {
    std::size_t next = at;
    if (next < columns_.size() && columns_[next] == k) {
      ++next;
    } else if (product == 0.0) {
      return prefix_.back();
    }
    double s = prefix_[at];
    if (!(product == 0.0)) s = product + s;
    for (; next < products_.size(); ++next) s = products_[next] + s;
    return s;
  }

 private:
  std::vector<unsigned> columns_;
  std::vector<double> products_;
  std::vector<double> prefix_;  // prefix_[t]: the sum of the first t products
};

// A store whose arrays agree with variableCount and the solution: every
// index the per-variable computation reads is then valid and nothing throws.
bool agreesWithSolution(unsigned n, const BaseModel& model,
                        const ColVector& solution) {
  const std::uint64_t elements =
      static_cast<std::uint64_t>(model.rowCount) * model.columnCount;
  return model.columnCount == n && solution.rowCount() == n &&
         model.originMatrixA.size() >= elements &&
         model.originMatrixB.size() >= model.rowCount;
}

// variableLimits for every k at once, row by row: each row's products are
// formed once, and each limit it gives is the same ratio of the same
// doubles, met in the same row order, as variableLimits computes.
void allVariableLimits(
    const PublicSetting& settings, const BaseModel& model,
    const std::vector<ZSolverSetting::RelationType>& relations,
    const ColVector& solution, LimitReportData& out) {
  const unsigned n = model.columnCount;
  const double* x = solution.storage();
  std::vector<double>& lower = out.lowerLimit;
  std::vector<double>& upper = out.upperLimit;
  std::fill(lower.begin(), lower.end(), -DBL_MAX);
  std::fill(upper.begin(), upper.end(), DBL_MAX);
  std::vector<char> inEqualRow(n, 0);  // an Equal row ends the scan of k
  ProductSums sums;
  for (unsigned i = 0; i < model.rowCount; ++i) {
    const double* a =
        model.originMatrixA.data() + static_cast<std::size_t>(i) * n;
    if (i >= relations.size()) continue;
    const std::int32_t relation = bindingRelation(relations[i]);
    sums.assign(a, x, n);
    std::size_t at = 0;
    for (unsigned k = 0; k < n; ++k) {
      if (nearlyEqual(a[k], 0) || inEqualRow[k] != 0) continue;
      std::int32_t rel = relation;
      if (!(0 <= a[k])) rel = flippedRelation(rel);
      if (rel == ZSolverSetting::Equal) {
        inEqualRow[k] = 1;
        continue;
      }
      at = sums.seek(k, at);
      // The row's value without variable k: its entry is 0 in the copy.
      const double s = sums.replaced(at, k, 0.0 * x[k]);
      const double r = (model.originMatrixB[i] - s) / a[k];
      if (rel == ZSolverSetting::LessEqual) {
        if (r < upper[k]) upper[k] = r;
      } else if (r > lower[k]) {
        lower[k] = r;
      }
    }
  }
  for (unsigned k = 0; k < n; ++k) {
    if (inEqualRow[k] != 0) {
      lower[k] = x[k];
      upper[k] = x[k];
      continue;
    }
    if (!(upper[k] >= lower[k])) {
      lower[k] = x[k];
      upper[k] = x[k];
    }
    if (settings.assumeNonNegative != 0 && lower[k] < 0.0) lower[k] = 0.0;
  }
}

// The objective at both limits of every variable: the dot product of the
// solution, with entry k at the limit, and the host's coefficients.
void allObjectives(const BaseModel& model, const ColVector& solution,
                   const ColVector& c, LimitReportData& out) {
  const unsigned n = c.rowCount();
  ProductSums sums;
  sums.assign(solution.storage(), c.storage(), n);
  std::size_t at = 0;
  for (unsigned k = 0; k < n; ++k) {
    at = sums.seek(k, at);
    out.objectiveAtLower[k] = sums.replaced(at, k, out.lowerLimit[k] * c[k]) +
                              model.objectiveConstant;
    out.objectiveAtUpper[k] = sums.replaced(at, k, out.upperLimit[k] * c[k]) +
                              model.objectiveConstant;
  }
}

}  // namespace

void computeLimits(const PublicSetting& settings, const BaseModel& model,
                   const std::vector<ZSolverSetting::RelationType>& relations,
                   const ColVector& solution, LimitReportData& out) {
  const unsigned n = static_cast<unsigned>(settings.variableCount);
  // A count the solution cannot index fails before anything is sized.
  if (settings.variableCount < 0 || n > solution.rowCount()) {
    throw std::out_of_range(zmatrix_messages::kRowIndex);
  }
  sizeLimitRecord(settings, out);
  ColVector c(n);
  for (unsigned j = 0; j < n && j < model.originMatrixC.size(); ++j) {
    c[j] = model.originMatrixC[j];
  }
  if (agreesWithSolution(n, model, solution)) {
    // Linear in the store's size: each row is read once, not once per
    // variable.
    allVariableLimits(settings, model, relations, solution, out);
    allObjectives(model, solution, c, out);
    return;
  }
  // A store that no longer agrees with the solve: variable by variable,
  // which throws where an index is out of range.
  RowVector xRow = solution.transposeToRow();
  for (unsigned k = 0; k < n; ++k) {
    double lo = 0.0;
    double hi = 0.0;
    variableLimits(settings, model, relations, solution, k, lo, hi);
    out.lowerLimit[k] = lo;
    out.upperLimit[k] = hi;
    const double kept = xRow[k];
    xRow[k] = lo;
    out.objectiveAtLower[k] = xRow.dot(c) + model.objectiveConstant;
    xRow[k] = hi;
    out.objectiveAtUpper[k] = xRow.dot(c) + model.objectiveConstant;
    xRow[k] = kept;
  }
}
