#include "engine/ZLinearEngine.h"

#include "branch/BranchNode.h"
#include "branch/BranchTree.h"
#include "interface/BaseModel.h"
#include "reports/limits.h"
#include "reports/sensitivity.h"
#include "simplex/SimplexTableau.h"

ZLinearEngine::ZLinearEngine(PublicSetting* settings, BaseModel* model)
    : settings(settings), baseModel(model) {
  tableau = new SimplexTableau(this);
}

ZLinearEngine::~ZLinearEngine() {
  delete tableau;
  delete branchTree;
}

int ZLinearEngine::GetSubproblemCount() {
  return branchTree != nullptr ? branchTree->GetSubproblemCount() : 0;
}

int ZLinearEngine::GetSubIteration() {
  if (branchTree != nullptr) return branchTree->GetSubIteration();
  return static_cast<ISolverEngine*>(this)->GetIteration();
}

void ZLinearEngine::CopyModelFrom(const ZLinearEngine& source) {
  if (&source == this) return;
  variableCount = source.variableCount;
  nonNegative = source.nonNegative;
  integerFlags = source.integerFlags;
  relations = source.relations;
  run.state = Idle;
  run.iteration = 0;
  run.startClock = 0;
  run.elapsedMs = 0;
  run.solution.clear();
  upperBounds = source.upperBounds;
  lowerBounds = source.lowerBounds;
  matrixA = source.matrixA;
  matrixC = source.matrixC;
  matrixB = source.matrixB;
  sense = source.sense;
}

void ZLinearEngine::LoadSubproblem(const BranchNode& node,
                                   ZLinearEngine& target) const {
  const unsigned k = static_cast<unsigned>(node.upperBounds.size() +
                                           node.lowerBounds.size());
  target.CopyModelFrom(*this);
  target.matrixB.resize(matrixB.rowCount() + k, 1, 0.0);
  target.matrixA.resize(matrixA.rowCount() + k, matrixA.colCount(), 0.0);
  target.relations.resize(relations.size() + k);
  target.isSubproblem = true;

  unsigned r = matrixB.rowCount();
  for (const auto& [j, v] : node.lowerBounds) {
    target.matrixA.at(r, j) = 1.0;
    target.matrixB[r] = v;
    target.relations.at(r) = ZSolverSetting::GreaterEqual;
    ++r;
    auto found = target.lowerBounds.find(j);
    if (found == target.lowerBounds.end()) {
      target.lowerBounds.emplace(j, v);
    } else if (found->second < v) {
      found->second = v;
    }
  }
  for (const auto& [j, v] : node.upperBounds) {
    target.matrixA.at(r, j) = 1.0;
    target.matrixB[r] = v;
    target.relations.at(r) = ZSolverSetting::LessEqual;
    ++r;
    auto found = target.upperBounds.find(j);
    if (found == target.upperBounds.end()) {
      target.upperBounds.emplace(j, v);
    } else if (found->second > v) {
      found->second = v;
    }
  }
}

SensitivityReportData ZLinearEngine::GetSensitivityReportData() {
  ComputeSensitivity();
  return sensitivityData;
}

LimitReportData ZLinearEngine::GetLimitReportData() {
  ComputeLimits();
  return limitData;
}

void ZLinearEngine::ComputeSensitivity() {
  sensitivityData.constraints.clear();
  sensitivityData.variables.clear();
  // A tableau that was never built (no step yet, or a refused start) has
  // nothing to report.
  if (tableau->variableColumns.size() < variableCount ||
      tableau->rowCount == 0) {
    return;
  }
  computeSensitivity(*tableau, sense, variableCount, sensitivityData);
}

void ZLinearEngine::ComputeLimits() {
  sizeLimitRecord(*settings, limitData);
  const ColVector solution = GetSolution();
  computeLimits(*settings, *baseModel, relations, solution, limitData);
}
