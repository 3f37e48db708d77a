// Loading a whole model into an instance: the one door through which the
// dense and sparse loaders of the C interface and the file readers replace
// an instance's problem.
#ifndef ZSOLVER_INTERFACE_MODEL_LOADING_H
#define ZSOLVER_INTERFACE_MODEL_LOADING_H

#include <string>

#include "model/LinearProgram.h"
#include "zsolver/ZSolverSystem.h"

// Checks `program` (programProblem) and, when it passes, makes it the
// instance's problem: the arrays of the spreadsheet interface are emptied
// and their binding bounds dropped (ResetBaseModel), the objective constant
// becomes the program's, and the public block's objectiveSense its sense.
// The engine, if any, stays until the next SetupProblem, which translates
// the program onto the engine's rows. Answers 0, or 8 with the reason
// (GetFailureReason) and nothing changed; 9 while another call runs on
// the instance. std::bad_alloc passes to the caller with nothing changed.
ZSolverResult ZSolverLoadModel(ZSolverSystem& system, LinearProgram&& program);

// Sets the reason the next GetFailureReason gives for a call that answered
// 8 (a reader's parse error, say).
void ZSolverSetRefusal(ZSolverSystem& system, std::string reason);

#endif  // ZSOLVER_INTERFACE_MODEL_LOADING_H
