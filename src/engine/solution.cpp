// The solution and the objective value.
#include <stdexcept>

#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "engine/no_result.h"
#include "model/BaseModel.h"
#include "simplex/SimplexTableau.h"

void ZLinearEngine::RefreshSolution() {
  if (run.state == BranchAndBound) {
    // The tree's vector itself, not a copy of it.
    const ColVector& current = branchTree->CurrentSolution();
    const double* values = current.storage();
    run.solution.assign(values, values + current.elementCount());
    return;
  }
  tableau->getColumnValues(columnValues);
  run.solution.clear();
  const std::size_t available = columnValues.size();
  std::size_t k = 0;
  auto value = [&](std::size_t index) {
    return index < available ? columnValues[index] : 0.0;
  };
  for (unsigned j = 0; j < variableCount; ++j) {
    if (nonNegative[j]) {
      run.solution.push_back(value(k));
      k += 1;
    } else {
      run.solution.push_back(value(k) - value(k + 1));
      k += 2;
    }
  }
}

ColVector ZLinearEngine::GetSolution() {
  if (run.solution.empty()) throw NoResultError();
  const unsigned n = run.solution.size() < variableCount
                         ? static_cast<unsigned>(run.solution.size())
                         : variableCount;
  return ColVector(n, run.solution.data());
}

double ZLinearEngine::ObjectiveValue() { return matrixC.dot(GetSolution()); }

double ZLinearEngine::GetOptimalValue() {
  double v = ObjectiveValue();
  // The sense the solve ran with: a sense changed afterwards does not
  // negate the value of the solution at hand.
  if (sense == Minimize) v = -v;
  return v + baseModel->objectiveConstant;
}
