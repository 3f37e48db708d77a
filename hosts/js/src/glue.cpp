// What the JavaScript module needs beyond the 25 flat functions: the two
// report records and Stop, over the same handle. The records are
// std::vector values of the exported class, which no foreign-function layer
// can take; these functions copy them into one malloc'd block of doubles
// that the caller reads and frees with free().
//
// Each report function writes a status through *status: 0 the block was
// made, 1 the engine holds no solution yet ("no result"), 2 a null handle or
// any other failure (then the result is null). No exception leaves them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "zsolver/ZSolverSystem.h"

#define ZSJS_API extern "C" __attribute__((visibility("default"), used))

namespace {

constexpr std::int32_t kReportOk = 0;
constexpr std::int32_t kNoResult = 1;
constexpr std::int32_t kFailed = 2;

// A block of `count` doubles; throws std::bad_alloc when there is none.
double* block(std::size_t count) {
  void* p = std::malloc((count == 0 ? 1 : count) * sizeof(double));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<double*>(p);
}

double* put(double* out, const std::vector<double>& values) {
  if (!values.empty()) {
    std::memcpy(out, values.data(), values.size() * sizeof(double));
  }
  return out + values.size();
}

double* put(double* out, const std::vector<SensitivityItem>& items) {
  for (const SensitivityItem& item : items) {
    *out++ = item.value;
    *out++ = item.allowableIncrease;
    *out++ = item.allowableDecrease;
  }
  return out;
}

template <class Make>
double* guarded(std::int32_t* status, Make make) {
  std::int32_t code = kFailed;
  double* result = nullptr;
  try {
    result = make();
    code = kReportOk;
  } catch (const std::logic_error& e) {
    code = std::strcmp(e.what(), "no result") == 0 ? kNoResult : kFailed;
  } catch (...) {
    code = kFailed;
  }
  if (status != nullptr) *status = code;
  return result;
}

}  // namespace

// The sensitivity report: counts[0] variables and counts[1] tableau rows,
// then the block holds (value, allowable increase, allowable decrease) for
// each variable followed by the same three for each row.
ZSJS_API double* ZSolverJsSensitivityReport(void* handle, std::uint32_t* counts,
                                            std::int32_t* status) {
  return guarded(status, [&]() -> double* {
    if (handle == nullptr || counts == nullptr) throw std::invalid_argument("");
    const SensitivityReportData data =
        static_cast<ZSolverSystem*>(handle)->GetSensitivityReportData();
    double* out = block(3 * (data.variables.size() + data.constraints.size()));
    put(put(out, data.variables), data.constraints);
    counts[0] = static_cast<std::uint32_t>(data.variables.size());
    counts[1] = static_cast<std::uint32_t>(data.constraints.size());
    return out;
  });
}

// The limits report for *count variables: the block holds the four vectors
// one after the other (lower limits, upper limits, objective at the lower
// limit, objective at the upper limit), each *count long, values as the
// library gives them (kNoLimit where a direction has no limit).
ZSJS_API double* ZSolverJsLimitsReport(void* handle, std::uint32_t* count,
                                       std::int32_t* status) {
  return guarded(status, [&]() -> double* {
    if (handle == nullptr || count == nullptr) throw std::invalid_argument("");
    const LimitReportData data =
        static_cast<ZSolverSystem*>(handle)->GetLimitReportData();
    const std::size_t n = data.lowerLimit.size();
    double* out = block(4 * n);
    put(put(put(put(out, data.lowerLimit), data.upperLimit),
            data.objectiveAtLower),
        data.objectiveAtUpper);
    *count = static_cast<std::uint32_t>(n);
    return out;
  });
}

// Returns the engine to idle at once (ZSolverSystem::Stop); the next
// SolveNextStep solves again from the start. Null: nothing.
ZSJS_API void ZSolverJsStop(void* handle) {
  if (handle != nullptr) static_cast<ZSolverSystem*>(handle)->Stop();
}

// Empties the stored model (every array and both bound maps; the objective
// constant stays), so that a new model set after it carries nothing of the
// old one: the flat setters' bounds only ever tighten. Null: nothing.
ZSJS_API void ZSolverJsResetModel(void* handle) {
  if (handle != nullptr) static_cast<ZSolverSystem*>(handle)->ResetBaseModel();
}

// 1 while a solve is under way (started and not yet at a final result).
// Null: 0.
ZSJS_API std::int32_t ZSolverJsIsRunning(void* handle) {
  return handle != nullptr && static_cast<ZSolverSystem*>(handle)->IsRunning()
             ? 1
             : 0;
}
