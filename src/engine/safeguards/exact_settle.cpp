// The engine's side of exact settling (exact/ExactLp.h, docs/numerics.md):
// a claim that floating point could not settle, or with settleExactly every
// final claim, is settled in rational arithmetic from the tableau's basis.
#include <string>
#include <vector>

#include "engine/ZLinearEngine.h"
#include "exact/ExactLp.h"
#include "model/BaseModel.h"
#include "simplex/SimplexTableau.h"

namespace {

const char* claimName(ZSolverResult r) {
  switch (r) {
    case Optimal:
    case OptimalAlternative:
      return "optimum";
    case Infeasible:
      return "infeasibility";
    case Unbounded:
      return "unboundedness";
    default:
      return "claim";
  }
}

bool isOptimum(ZSolverResult r) {
  return r == Optimal || r == OptimalAlternative;
}

}  // namespace

exact::Problem ZLinearEngine::ExactProblem() const {
  exact::Problem p;
  p.rows = matrixA.rowCount();
  p.columns = variableCount;
  const unsigned n = matrixA.colCount();
  p.a.assign(static_cast<std::size_t>(p.rows) * p.columns, 0.0);
  const double* a = matrixA.storage();
  for (unsigned k = 0; k < p.rows; ++k) {
    for (unsigned j = 0; j < p.columns && j < n; ++j) {
      p.a[static_cast<std::size_t>(k) * p.columns + j] =
          a[static_cast<std::size_t>(k) * n + j];
    }
  }
  p.b.resize(p.rows);
  for (unsigned k = 0; k < p.rows; ++k) p.b[k] = matrixB[k];
  p.c.assign(p.columns, 0.0);
  for (unsigned j = 0; j < p.columns && j < matrixC.colCount(); ++j) {
    p.c[j] = matrixC[j];
  }
  p.relations.resize(p.rows);
  for (unsigned k = 0; k < p.rows; ++k) {
    // As the tableau reads them: a value other than <= and >= binds as =.
    const ZSolverSetting::RelationType r =
        k < relations.size() ? relations[k] : ZSolverSetting::Equal;
    p.relations[k] = r == ZSolverSetting::LessEqual ? exact::Relation::LessEqual
                     : r == ZSolverSetting::GreaterEqual
                         ? exact::Relation::GreaterEqual
                         : exact::Relation::Equal;
  }
  p.nonNegative.resize(p.columns);
  for (unsigned j = 0; j < p.columns; ++j) {
    p.nonNegative[j] = j < nonNegative.size() && nonNegative[j];
  }
  p.negateObjective = sense == Minimize;
  p.objectiveConstant = baseModel->objectiveConstant;
  return p;
}

ZSolverResult ZLinearEngine::SettleExactly(ZSolverResult r) {
  // The tableau's columns are the standard form's, artificial ones after
  // them: those name no column here.
  const SimplexTableau& t = *tableau;
  std::vector<int> start;
  start.reserve(t.basis.size());
  for (unsigned column : t.basis) {
    const bool artificial =
        column < t.columnKinds.size() && t.columnKinds[column] == Artificial;
    start.push_back(artificial ? -1 : static_cast<int>(column));
  }
  const exact::Answer answer =
      exact::settle(ExactProblem(), start, exactBudget);
  const std::string before = r == Failed
                                 ? failureReason
                                 : std::string("the claim of ") + claimName(r) +
                                       " held its floating-point check";
  ZSolverResult settled = Failed;
  switch (answer.outcome) {
    case exact::Outcome::Optimal:
      settled = Optimal;
      break;
    case exact::Outcome::OptimalAlternative:
      settled = OptimalAlternative;
      break;
    case exact::Outcome::Infeasible:
      settled = Infeasible;
      break;
    case exact::Outcome::Unbounded:
      settled = Unbounded;
      break;
    case exact::Outcome::OverBudget:
      if (r != Failed) {
        // The checked claim stands; the note says it was not settled.
        failureReason = std::string("not settled exactly, the claim of ") +
                        claimName(r) + " stands as its floating-point check " +
                        "found it: " + answer.reason;
        return r;
      }
      failureReason += "; settling it exactly stopped: " + answer.reason;
      return Failed;
  }
  if (settled != Infeasible) {
    run.solution = answer.x;
    exactValue = answer.objective;
    exactHostValue = answer.hostObjective;
    // An unbounded model has no optimum to write, only a point.
    exactObjective =
        settled == Unbounded ? std::string() : answer.objectiveText;
    exactSolution = true;
  }
  if (r == Failed || (settled != r && !(isOptimum(r) && isOptimum(settled)))) {
    failureReason = std::string("settled exactly in rational arithmetic (") +
                    claimName(settled) + ", " + std::to_string(answer.pivots) +
                    " exact pivots from the tableau's basis): " + before;
  }
  return settled;
}
