// ISolverEngine: the abstract interface through which ZSolverSystem drives a
// solve and through which the branch-and-bound search drives its subproblem
// engines. It holds no data.
#ifndef ZSOLVER_ENGINE_ISOLVERENGINE_H
#define ZSOLVER_ENGINE_ISOLVERENGINE_H

#include <string>

#include "matrix/vectors.h"
#include "zsolver/types.h"

class ISolverEngine {
 public:
  virtual ~ISolverEngine() = default;
  // Starts a solve when idle, then runs passes; see ZLinearEngine.
  virtual ZSolverResult NextStep() = 0;
  // Runs passes of a solve in progress; 9 when idle.
  virtual ZSolverResult Iterate() = 0;
  virtual ZSolverResult GetLastResult() = 0;
  // The current solution; std::logic_error("no result") when there is none.
  virtual ColVector GetSolution() = 0;
  virtual double GetOptimalValue() = 0;
  virtual int GetEngineType() = 0;
  virtual int GetIteration() = 0;
  virtual int GetSubproblemCount() = 0;
  virtual int GetSubIteration() = 0;
  virtual double GetTotalTime() = 0;
  virtual SensitivityReportData GetSensitivityReportData() = 0;
  virtual LimitReportData GetLimitReportData() = 0;
  virtual bool IsRunning() = 0;
  virtual void Stop() = 0;
  // Why a step of this solve answered Failed, in words; empty until one
  // does (a new solve start empties it).
  virtual std::string GetFailureReason() = 0;
  // Records why a step ended with Failed outside the engine's own checks.
  virtual void SetFailureReason(const std::string& reason) = 0;
};

#endif  // ZSOLVER_ENGINE_ISOLVERENGINE_H
