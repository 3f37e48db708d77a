// zsolver_reports: the two report records of ZSolverSystem as plain C, for
// hosts that reach the library through ctypes or another C foreign-function
// layer. The flat interface of <zsolver/zsolver.h> has no report functions,
// and the records are std::vector values that only a C++ caller can take.
//
// Both functions take the handle of the flat interface (the address of a
// ZSolverSystem), copy at most the given capacity and write the record's real
// lengths, so that a caller may ask once with zero capacity for the sizes.
// No exception leaves them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "zsolver/ZSolverSystem.h"

#define ZSR_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int32_t kReportOk = 0;
constexpr std::int32_t kNoResult = 1;  // the engine holds no solution yet
constexpr std::int32_t kFailed = 2;    // null handle, or any other failure

void copyItems(const std::vector<SensitivityItem>& items, std::uint32_t cap,
               double* out) {
  if (out == nullptr) return;
  const std::size_t n = std::min<std::size_t>(items.size(), cap);
  for (std::size_t i = 0; i < n; ++i) {
    out[3 * i] = items[i].value;
    out[3 * i + 1] = items[i].allowableIncrease;
    out[3 * i + 2] = items[i].allowableDecrease;
  }
}

}  // namespace

// Sensitivity report: per variable and per tableau row three doubles (value,
// allowable increase, allowable decrease). Writes the lengths of the two
// vectors into *varCount and *rowCount. Returns 0, or 2 for a null handle or
// a failure inside the library.
ZSR_API std::int32_t ZSolverSensitivityReport(
    void* handle, std::uint32_t varCap, double* vars, std::uint32_t rowCap,
    double* rows, std::uint32_t* varCount, std::uint32_t* rowCount) {
  if (handle == nullptr) return kFailed;
  try {
    const SensitivityReportData data =
        static_cast<ZSolverSystem*>(handle)->GetSensitivityReportData();
    copyItems(data.variables, varCap, vars);
    copyItems(data.constraints, rowCap, rows);
    if (varCount != nullptr)
      *varCount = static_cast<std::uint32_t>(data.variables.size());
    if (rowCount != nullptr)
      *rowCount = static_cast<std::uint32_t>(data.constraints.size());
    return kReportOk;
  } catch (...) {
    return kFailed;
  }
}

// Limits report: per variable four doubles (lower limit, upper limit,
// objective at the lower limit, objective at the upper limit); unlimited
// directions are -DBL_MAX and +DBL_MAX. Writes the number of variables into
// *count. Returns 0, 1 when the engine has no solution yet, 2 for a null
// handle or any other failure.
ZSR_API std::int32_t ZSolverLimitsReport(void* handle, std::uint32_t cap,
                                         double* out, std::uint32_t* count) {
  if (handle == nullptr) return kFailed;
  try {
    const LimitReportData data =
        static_cast<ZSolverSystem*>(handle)->GetLimitReportData();
    const std::size_t n = data.lowerLimit.size();
    if (out != nullptr) {
      for (std::size_t i = 0; i < std::min<std::size_t>(n, cap); ++i) {
        out[4 * i] = data.lowerLimit[i];
        out[4 * i + 1] = data.upperLimit[i];
        out[4 * i + 2] = data.objectiveAtLower[i];
        out[4 * i + 3] = data.objectiveAtUpper[i];
      }
    }
    if (count != nullptr) *count = static_cast<std::uint32_t>(n);
    return kReportOk;
  } catch (const std::logic_error& e) {
    return std::strcmp(e.what(), "no result") == 0 ? kNoResult : kFailed;
  } catch (...) {
    return kFailed;
  }
}
