// An instance of the flat interface for a test's scope, and the two calls
// nearly every flat test makes: the failure reason as a string, and a solve
// driven to its end as a host drives it.
#ifndef ZSOLVER_TESTS_SUPPORT_FLAT_HANDLE_H
#define ZSOLVER_TESTS_SUPPORT_FLAT_HANDLE_H

#include <cstdint>
#include <string>

#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace flat_test {

// Created with the test, released at its end; not copyable.
struct Handle {
  ZSolverHandle h = CreateInstance();
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { ReleaseInstance(h); }
  ZSolverSystem& system() { return *static_cast<ZSolverSystem*>(h); }
};

inline std::string reason(ZSolverHandle h) {
  char text[512];
  SolverGetFailureReason(h, sizeof text, text);
  return text;
}

// SetupProblem, then SolveNextStep until the result is final.
inline int32_t solve(ZSolverHandle h) {
  int32_t r = SetupProblem(h);
  while (r == ZSOLVER_IN_PROGRESS) r = SolveNextStep(h);
  return r;
}

// The same without the library's default iteration limit.
inline int32_t solveUnlimited(ZSolverHandle h) {
  static_cast<ZSolverPublicSetting*>(GetPublicSetting(h))->maxIterations = 0;
  return solve(h);
}

}  // namespace flat_test

#endif  // ZSOLVER_TESTS_SUPPORT_FLAT_HANDLE_H
