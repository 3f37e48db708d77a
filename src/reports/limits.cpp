#include "reports/limits.h"

#include <cfloat>
#include <stdexcept>

#include "interface/BaseModel.h"
#include "matrix/tolerance.h"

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
    std::int32_t rel = i < relations.size() ? relations[i] : 0;
    if (!(0 <= a)) {
      if (rel == ZSolverSetting::LessEqual) {
        rel = ZSolverSetting::GreaterEqual;
      } else if (rel == ZSolverSetting::GreaterEqual) {
        rel = ZSolverSetting::LessEqual;
      }
    }
    if (i >= model.originMatrixB.size()) {
      throw std::out_of_range(zmatrix_messages::kColIndex);
    }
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

void computeLimits(const PublicSetting& settings, const BaseModel& model,
                   const std::vector<ZSolverSetting::RelationType>& relations,
                   const ColVector& solution, LimitReportData& out) {
  const unsigned n = static_cast<unsigned>(settings.variableCount);
  // A count the solution cannot index fails before anything is sized.
  if (settings.variableCount < 0 || n > solution.rowCount()) {
    throw std::out_of_range(zmatrix_messages::kRowIndex);
  }
  sizeLimitRecord(settings, out);
  RowVector xRow = solution.transposeToRow();
  ColVector c(n);
  for (unsigned j = 0; j < n && j < model.originMatrixC.size(); ++j) {
    c[j] = model.originMatrixC[j];
  }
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
