#include "results.h"

namespace zsolve {
namespace {

struct ResultText {
  ZSolverResult result;
  const char* name;
  const char* words;
};

// OptimalAlternative is the library's flag: a non-basic column of the final
// tableau with a zero reduced cost, often an artificial one. Whether another
// optimum really exists is checked apart, so its words are Optimal's.
constexpr ResultText kResults[] = {
    {InProgress, "InProgress", "In progress: the solve has not ended"},
    {Optimal, "Optimal", "Optimal: an optimal solution was found"},
    {OptimalAlternative, "OptimalAlternative",
     "Optimal: an optimal solution was found"},
    {Infeasible, "Infeasible", "Infeasible: no feasible solution was found"},
    {Unbounded, "Unbounded", "Unbounded: the objective improves without limit"},
    {IterationLimit, "IterationLimit", "Stopped at the iteration limit"},
    {TimeLimit, "TimeLimit", "Stopped at the time limit"},
    {SubproblemLimit, "SubproblemLimit", "Stopped at the subproblem limit"},
    {InvalidModel, "InvalidModel",
     "Refused: the model's dimensions do not agree"},
    {Failed, "Failed", "Failed: the solve could not run"},
    {OutOfMemory, "OutOfMemory", "Failed: memory ran out"},
    {BoundsConflict, "BoundsConflict",
     "Refused: a lower bound exceeds its upper bound"},
    {BinaryBoundsConflict, "BinaryBoundsConflict",
     "Refused: a binary variable's bounds leave neither 0 nor 1"},
};

const ResultText* find(ZSolverResult result) {
  for (const ResultText& r : kResults) {
    if (r.result == result) return &r;
  }
  return nullptr;
}

}  // namespace

const char* resultName(ZSolverResult result) {
  const ResultText* r = find(result);
  return r ? r->name : "Unknown";
}

const char* resultWords(ZSolverResult result) {
  const ResultText* r = find(result);
  return r ? r->words : "Unknown result";
}

bool isOptimal(ZSolverResult r) {
  return r == Optimal || r == OptimalAlternative;
}

}  // namespace zsolve
