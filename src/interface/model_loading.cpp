/*
 * Swaps a caller's program in as an instance's problem, overwriting the stored one only after the
 * check and the allocation have both succeeded.
 */
#include "interface/model_loading.h"

#include <string>
#include <utility>

#include "interface/call_guard.h"
#include "model/BaseModel.h"
#include "model/program_checks.h"

BaseModel& ZSolverProblemStore(ZSolverSystem& system);

ZSolverResult ZSolverLoadModel(ZSolverSystem& system, LinearProgram&& program) {
  CallGuard call(system);
  if (!call.entered()) return Failed;
  BaseModel& store = ZSolverProblemStore(system);
  std::string problem = programProblem(program);
  if (!problem.empty()) {
    store.layer.refusal = std::move(problem);
    return InvalidModel;
  }
  // Allocated before the reset, so that a throw here leaves the old problem standing.
  std::unique_ptr<LinearProgram> loaded(new LinearProgram(std::move(program)));
  store.ResetBaseModel();
  store.objectiveConstant = loaded->objectiveConstant;
  system.publicSetting.objectiveSense =
      static_cast<std::int32_t>(loaded->sense);
  // Must follow the reads of the constant and the sense: the move leaves loaded null.
  store.layer.program = std::move(loaded);
  store.layer.refusal.clear();
  return InProgress;
}

void ZSolverSetRefusal(ZSolverSystem& system, std::string reason) {
  ZSolverProblemStore(system).layer.refusal = std::move(reason);
}
