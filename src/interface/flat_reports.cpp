// The C functions for the two reports and the version. Like the other flat
// functions they check the handle and let no exception out; the reports are
// copied item by item into the host's buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/no_result.h"
#include "interface/call_guard.h"
#include "interface/model_answers.h"
#include "interface/model_loading.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/version.h"
#include "zsolver/zsolver.h"

// The C structs and the C++ blocks are one layout.
static_assert(sizeof(ZSolverPublicSetting) == sizeof(PublicSetting),
              "public block");
static_assert(sizeof(ZSolverNonlinearSetting) == sizeof(NonlinearSetting),
              "nonlinear block");
// Equal sizes would not reveal two fields that changed places, so the offset of one field is
// compared as well. The casts in the two default functions at the end depend on this match.
static_assert(offsetof(ZSolverPublicSetting, integerTolerance) ==
                  offsetof(PublicSetting, integerTolerance),
              "public block");
static_assert(offsetof(ZSolverNonlinearSetting, acceptAnyMethod) ==
                  offsetof(NonlinearSetting, acceptAnyMethod),
              "nonlinear block");

// Fills either block or both: the two callers below each pass null for the block they do not want.
void ZSolverWriteDefaults(PublicSetting* block, NonlinearSetting* options);

namespace {

// Dereferences at once, so each caller must test the handle for null before using it.
ZSolverSystem& instance(ZSolverHandle h) {
  return *static_cast<ZSolverSystem*>(h);
}

void putCount(std::uint32_t* count, std::size_t value) {
  // A null pointer means the host does not want this count.
  if (count != nullptr) *count = static_cast<std::uint32_t>(value);
}

// Capacity counts items, not doubles, so out needs room for 3 * capacity values. With 5 items and
// a capacity of 2, the first 2 are written to out[0] through out[5] and the rest are left out
// without an error.
void copySensitivity(const std::vector<SensitivityItem>& items,
                     std::uint32_t capacity, double* out) {
  if (out == nullptr) return;
  const std::size_t n = std::min<std::size_t>(items.size(), capacity);
  for (std::size_t i = 0; i < n; ++i) {
    out[3 * i] = items[i].value;
    out[3 * i + 1] = items[i].allowableIncrease;
    out[3 * i + 2] = items[i].allowableDecrease;
  }
}

// True, with the reason left for SolverGetFailureReason, when the last
// result is not an optimum: the reports describe an optimal basis only.
bool noOptimum(ZSolverSystem& system) {
  // Reads the last result and the old reason before ZSolverSetRefusal replaces that reason.
  // Callers test this before building a report, and so leave an explanation behind the code they
  // return.
  const ZSolverResult last = system.GetLastResult();
  if (last == Optimal || last == OptimalAlternative) return false;
  std::string reason = "no optimum: ";
  const std::string before = system.GetFailureReason();
  // The comparison is with the exact text. If the wording of that reason changes where it is set,
  // this branch no longer matches, and the message names the last result instead.
  if (before == "no problem is set up") {
    reason += before;
  } else {
    reason += "the last result is " + std::to_string(last) + " (" +
              ZSolverResultText(last) + ")";
    // Only a failed solve carries its earlier reason along. For an infeasible model the text is
    // just "no optimum: the last result is 3 (infeasible: no feasible solution exists)".
    if (last == Failed && !before.empty()) reason += "; " + before;
  }
  ZSolverSetRefusal(system, std::move(reason));
  return true;
}

}  // namespace

extern "C" {

int32_t ZSOLVER_STDCALL ZSolverSensitivityReport(
    ZSolverHandle h, uint32_t varCapacity, double* vars, uint32_t rowCapacity,
    double* rows, uint32_t* varCount, uint32_t* rowCount) {
  // The counts are cleared before the first return, so a host that ignores the code finds 0 and
  // not an old number.
  putCount(varCount, 0);
  putCount(rowCount, 0);
  if (h == nullptr) return ZSOLVER_REPORT_FAILED;
  CallGuard guard(instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return ZSOLVER_REPORT_FAILED;
  if (noOptimum(instance(h))) return ZSOLVER_REPORT_NO_OPTIMUM;
  try {
    const SensitivityReportData data = instance(h).GetSensitivityReportData();
    copySensitivity(data.variables, varCapacity, vars);
    copySensitivity(data.constraints, rowCapacity, rows);
    // The counts give the full size, not the number copied. A host can call once with null
    // buffers, allocate from the counts and call again; a count above its capacity means the copy
    // was cut short.
    putCount(varCount, data.variables.size());
    putCount(rowCount, data.constraints.size());
    return ZSOLVER_REPORT_OK;
  } catch (const NoResultError&) {
    // Kept apart from other exceptions so the host can tell a report that has no result to give
    // from one that broke down.
    return ZSOLVER_REPORT_NO_RESULT;
  } catch (...) {
    return ZSOLVER_REPORT_FAILED;
  }
}

int32_t ZSOLVER_STDCALL ZSolverLimitsReport(ZSolverHandle h, uint32_t capacity,
                                            double* out, uint32_t* count) {
  putCount(count, 0);
  if (h == nullptr) return ZSOLVER_REPORT_FAILED;
  CallGuard guard(instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return ZSOLVER_REPORT_FAILED;
  if (noOptimum(instance(h))) return ZSOLVER_REPORT_NO_OPTIMUM;
  try {
    const LimitReportData data = instance(h).GetLimitReportData();
    // The length of lowerLimit stands for all four vectors, which are read with the same index
    // below and so must be equally long.
    const std::size_t n = data.lowerLimit.size();
    if (out != nullptr) {
      for (std::size_t i = 0; i < std::min<std::size_t>(n, capacity); ++i) {
        // Four doubles for each item, so out needs 4 * capacity values; item 1 fills out[4]
        // through out[7].
        out[4 * i] = data.lowerLimit[i];
        out[4 * i + 1] = data.upperLimit[i];
        out[4 * i + 2] = data.objectiveAtLower[i];
        out[4 * i + 3] = data.objectiveAtUpper[i];
      }
    }
    putCount(count, n);
    return ZSOLVER_REPORT_OK;
  } catch (const NoResultError&) {
    return ZSOLVER_REPORT_NO_RESULT;
  } catch (...) {
    return ZSOLVER_REPORT_FAILED;
  }
}

int32_t ZSOLVER_STDCALL ZSolverModelValues(ZSolverHandle h,
                                           uint32_t columnCapacity,
                                           double* columns,
                                           uint32_t rowCapacity, double* rows,
                                           uint32_t* columnCount,
                                           uint32_t* rowCount) {
  putCount(columnCount, 0);
  putCount(rowCount, 0);
  if (h == nullptr) return ZSOLVER_REPORT_FAILED;
  CallGuard guard(instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return ZSOLVER_REPORT_FAILED;
  // Unlike the other reports, this one does not ask noOptimum first, so the values can be read
  // after a solve that ended without an optimum, as long as modelValues finds a result.
  try {
    ModelAnswers answers;
    modelValues(instance(h), answers);
    if (columns != nullptr) {
      for (std::size_t j = 0; j < answers.value.size() && j < columnCapacity;
           ++j) {
        // One double for each column here, not the groups of four that ZSolverModelSensitivity
        // writes.
        columns[j] = answers.value[j];
      }
    }
    if (rows != nullptr) {
      for (std::size_t i = 0; i < answers.activity.size() && i < rowCapacity;
           ++i) {
        rows[i] = answers.activity[i];
      }
    }
    putCount(columnCount, answers.value.size());
    putCount(rowCount, answers.activity.size());
    return ZSOLVER_REPORT_OK;
  } catch (const NoResultError&) {
    return ZSOLVER_REPORT_NO_RESULT;
  } catch (...) {
    return ZSOLVER_REPORT_FAILED;
  }
}

int32_t ZSOLVER_STDCALL
ZSolverModelSensitivity(ZSolverHandle h, uint32_t columnCapacity,
                        double* columns, uint32_t rowCapacity, double* rows,
                        uint32_t* columnCount, uint32_t* rowCount) {
  putCount(columnCount, 0);
  putCount(rowCount, 0);
  if (h == nullptr) return ZSOLVER_REPORT_FAILED;
  CallGuard guard(instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return ZSOLVER_REPORT_FAILED;
  // The figures describe an optimal basis, so a solve that stopped early is turned away here even
  // where ZSolverModelValues would still answer.
  if (noOptimum(instance(h))) return ZSOLVER_REPORT_NO_OPTIMUM;
  try {
    ModelAnswers a;
    modelSensitivity(instance(h), a);
    if (columns != nullptr) {
      for (std::size_t j = 0; j < a.value.size() && j < columnCapacity; ++j) {
        // Four doubles for each column: value, reduced cost, and the allowed rise and fall of the
        // cost. The loop is bounded by value alone, so modelSensitivity must fill the other three
        // to the same length.
        columns[4 * j] = a.value[j];
        columns[4 * j + 1] = a.reducedCost[j];
        columns[4 * j + 2] = a.costIncrease[j];
        columns[4 * j + 3] = a.costDecrease[j];
      }
    }
    if (rows != nullptr) {
      for (std::size_t i = 0; i < a.activity.size() && i < rowCapacity; ++i) {
        // Rows use the same stride of four: activity, price, and the allowed rise and fall of the
        // limit, all bounded by the size of activity.
        rows[4 * i] = a.activity[i];
        rows[4 * i + 1] = a.price[i];
        rows[4 * i + 2] = a.limitIncrease[i];
        rows[4 * i + 3] = a.limitDecrease[i];
      }
    }
    putCount(columnCount, a.value.size());
    putCount(rowCount, a.activity.size());
    return ZSOLVER_REPORT_OK;
  } catch (...) {
    return ZSOLVER_REPORT_FAILED;
  }
}

int32_t ZSOLVER_STDCALL ZSolverModelBasis(ZSolverHandle h,
                                          uint32_t columnCapacity,
                                          int32_t* columns,
                                          uint32_t rowCapacity, int32_t* rows,
                                          uint32_t* columnCount,
                                          uint32_t* rowCount) {
  putCount(columnCount, 0);
  putCount(rowCount, 0);
  if (h == nullptr) return ZSOLVER_REPORT_FAILED;
  CallGuard guard(instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return ZSOLVER_REPORT_FAILED;
  if (noOptimum(instance(h))) return ZSOLVER_REPORT_NO_OPTIMUM;
  try {
    std::vector<int> c, r;
    // A basis that cannot be given is an ordinary false here, not an exception. The counts are
    // still 0 at this point.
    if (!modelBasis(instance(h), c, r)) return ZSOLVER_REPORT_FAILED;
    // The null test is part of the loop condition, so a missing buffer skips the copy but the
    // count is still reported below.
    for (std::size_t j = 0;
         columns != nullptr && j < c.size() && j < columnCapacity; ++j) {
      columns[j] = c[j];
    }
    for (std::size_t i = 0; rows != nullptr && i < r.size() && i < rowCapacity;
         ++i) {
      rows[i] = r[i];
    }
    putCount(columnCount, c.size());
    putCount(rowCount, r.size());
    return ZSOLVER_REPORT_OK;
  } catch (...) {
    return ZSOLVER_REPORT_FAILED;
  }
}

int32_t ZSOLVER_STDCALL ZSolverOptimumStatus(ZSolverHandle h) {
  // NOT_CHECKED is the answer whenever nothing was found out: for a null handle, an overlap, an
  // exception or a check that reached no verdict. NONE is kept for a last result that is not an
  // optimum.
  if (h == nullptr) return ZSOLVER_OPTIMUM_NOT_CHECKED;
  CallGuard guard(instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return ZSOLVER_OPTIMUM_NOT_CHECKED;
  if (noOptimum(instance(h))) return ZSOLVER_OPTIMUM_NONE;
  try {
    std::string how;
    const OptimumCheck check = checkOptimum(instance(h), how);
    // The explanation is stored for every verdict, even Unique, so after this call
    // SolverGetFailureReason may return text that describes no failure.
    ZSolverSetRefusal(instance(h), how);
    if (check == OptimumCheck::Unique) return ZSOLVER_OPTIMUM_UNIQUE;
    if (check == OptimumCheck::NotUnique) return ZSOLVER_OPTIMUM_NOT_UNIQUE;
    return ZSOLVER_OPTIMUM_NOT_CHECKED;
  } catch (...) {
    return ZSOLVER_OPTIMUM_NOT_CHECKED;
  }
}

void ZSOLVER_STDCALL ZSolverDefaultPublicSetting(ZSolverPublicSetting* block) {
  // The cast is valid only while the C struct and the C++ block share one layout, which the
  // assertions at the top enforce in part.
  ZSolverWriteDefaults(reinterpret_cast<PublicSetting*>(block), nullptr);
}

void ZSOLVER_STDCALL
ZSolverDefaultNonlinearSetting(ZSolverNonlinearSetting* block) {
  ZSolverWriteDefaults(nullptr, reinterpret_cast<NonlinearSetting*>(block));
}

const char* ZSOLVER_STDCALL ZSolverResultText(int32_t result) {
  // The position in the table is the result code, so the order must follow the numbering of
  // ZSolverResult. The strings are static: the host must not free them, and noOptimum puts them
  // into its reasons.
  static const char* const kText[] = {
      "in progress: the solve has not ended",
      "optimal: an optimal solution was found",
      "optimal: an optimal solution was found; another may exist",
      "infeasible: no feasible solution exists",
      "unbounded: the objective improves without limit",
      "stopped at the iteration limit; the next step continues",
      "stopped at the time limit; the next step continues",
      "stopped at the subproblem limit; the next step continues",
      "refused: the model or the settings cannot be solved (see the reason)",
      "failed: the solve could not run (see the reason)",
      "failed: memory ran out",
      "refused: a lower bound entry exceeds its upper bound entry",
      "refused: a binary variable's bounds leave neither 0 nor 1",
  };
  // 12 is the last index of the 13 texts. A new result code needs both a new entry and a higher
  // limit here, or it reads as unknown.
  if (result < 0 || result > 12) return "unknown result";
  return kText[result];
}

const char* ZSOLVER_STDCALL ZSolverVersion(int32_t* major, int32_t* minor,
                                           int32_t* patch) {
  // Each part may be left out by passing null, and the version string is returned either way.
  if (major != nullptr) *major = ZSOLVER_VERSION_MAJOR;
  if (minor != nullptr) *minor = ZSOLVER_VERSION_MINOR;
  if (patch != nullptr) *patch = ZSOLVER_VERSION_PATCH;
  return ZSOLVER_VERSION_STRING;
}

}  // extern "C"
