// The solution and the objective value.
#include <stdexcept>

#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "engine/no_result.h"
#include "model/BaseModel.h"
#include "simplex/SimplexTableau.h"

void ZLinearEngine::RefreshSolution() {
  exactSolution = false;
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

unsigned ZLinearEngine::SolutionLength() const {
  if (run.solution.empty()) throw NoResultError();
  return run.solution.size() < variableCount
             ? static_cast<unsigned>(run.solution.size())
             : variableCount;
}

ColVector ZLinearEngine::GetSolution() {
  const unsigned n = SolutionLength();
  return ColVector(n, run.solution.data());
}

void ZLinearEngine::CopySolution(ColVector& out) const {
  const unsigned n = SolutionLength();
  out.ZMatrix::setMatrix(n, 1, run.solution.data());
}

// matrixC.dot(GetSolution()) without the two temporaries: the product's
// dimension check, then its element (0, 0), the sum over k ascending of
// c[k] * x[k] from 0.0.
double ZLinearEngine::ObjectiveValue() {
  const unsigned n = SolutionLength();
  if (exactSolution) return exactValue;
  const ZMatrix& c = matrixC;
  if (c.colCount() != n) throw std::logic_error(zmatrix_messages::kMultiply);
  if (c.rowCount() == 0) throw std::out_of_range(zmatrix_messages::kAt);
  const double* cost = c.storage();
  const double* x = run.solution.data();
  double sum = 0.0;
  for (unsigned k = 0; k < n; ++k) sum = cost[k] * x[k] + sum;
  return sum;
}

double ZLinearEngine::GetOptimalValue() {
  if (exactSolution && !run.solution.empty()) return exactHostValue;
  double v = ObjectiveValue();
  // The sense the solve ran with: a sense changed afterwards does not
  // negate the value of the solution at hand.
  if (sense == Minimize) v = -v;
  return v + baseModel->objectiveConstant;
}
