/*
 * Creates and frees the engine's tableau and search tree, loads branch-and-bound subproblems, and
 * fills the two reports. LoadSubproblem copies this engine's working model into a target engine,
 * appends one row per branching bound of the node and marks the target as a subproblem. Recycle
 * clears the state of a finished solve but leaves the matrices, relations and bounds in place,
 * because the next LoadSubproblem overwrites them. The reports are recomputed at each request,
 * sensitivity from the tableau and limits from the current solution, and handed out as copies.
 */
#include "engine/ZLinearEngine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "branch/BranchNode.h"
#include "branch/BranchTree.h"
#include "model/BaseModel.h"
#include "model/model_edits.h"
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

// Without a tree the solve is its own only problem, so its own pass count is returned.
int ZLinearEngine::GetSubIteration() {
  if (branchTree != nullptr) return branchTree->GetSubIteration();
  return static_cast<ISolverEngine*>(this)->GetIteration();
}

namespace {

// target := source, then target.resize(rows, cols, 0.0), in one step: one
// allocation, each kept element copied once, the others 0.0.
void copyResized(ZMatrix& target, const ZMatrix& source, unsigned rows,
                 unsigned cols) {
  if (source.rowCount() == rows && source.colCount() == cols) {
    target = source;
    return;
  }
  // The product is taken in 64 bits so that large dimensions cannot wrap to zero. An empty shape
  // becomes a default-constructed matrix.
  if (static_cast<unsigned long long>(rows) * cols == 0) {
    target = ZMatrix();
    return;
  }
  target.reset(rows, cols);
  const unsigned keepRows = std::min(rows, source.rowCount());
  const unsigned keepCols = std::min(cols, source.colCount());
  if (keepCols == 0) return;
  const double* from = source.storage();
  double* to = target.storage();
  // Rows are copied one at a time because the two matrices may differ in row length. Growing 2 x 3
  // to 4 x 3 copies rows 0 and 1; rows 2 and 3 keep the zeros that reset must leave.
  for (unsigned i = 0; i < keepRows; ++i) {
    std::memcpy(to + static_cast<std::size_t>(i) * cols,
                from + static_cast<std::size_t>(i) * source.colCount(),
                keepCols * sizeof(double));
  }
}

// What CopyModelFrom copies, but the three matrices.
void copyModelFields(const ZLinearEngine& source, ZLinearEngine& target,
                     unsigned extraRelations) {
  target.variableCount = source.variableCount;
  target.nonNegative = source.nonNegative;
  target.integerFlags = source.integerFlags;
  // Reserved before the assignment, so that the rows LoadSubproblem appends need no second
  // allocation.
  target.relations.reserve(source.relations.size() + extraRelations);
  target.relations = source.relations;
  target.run.state = Idle;
  target.run.iteration = 0;
  target.run.startClock = 0;
  target.run.elapsedMs = 0;
  target.run.solution.clear();
  target.upperBounds = source.upperBounds;
  target.lowerBounds = source.lowerBounds;
  target.sense = source.sense;
}

}  // namespace

void ZLinearEngine::Recycle() {
  delete branchTree;
  // Must be null again: the destructor deletes this pointer, and the subproblem getters test it.
  branchTree = nullptr;
  binaryVariables.clear();
  run.state = Idle;
  run.iteration = 0;
  run.startClock = 0;
  run.elapsedMs = 0;
  run.solution.clear();
  // The starting value of a new engine, not a finding about the model.
  lastResult = Infeasible;
  isSubproblem = false;
  timeLimitReported = false;
  iterationLimitReported = false;
  sensitivityData = SensitivityReportData();
  limitData = LimitReportData();
  failedChecks = 0;
  restarts = 0;
  claimColumn = -1;
}

void ZLinearEngine::CopyModelFrom(const ZLinearEngine& source) {
  // Without this return, copyModelFields would wipe this engine's own run state and solution.
  if (&source == this) return;
  copyModelFields(source, *this, 0);
  matrixA = source.matrixA;
  matrixC = source.matrixC;
  matrixB = source.matrixB;
}

// CopyModelFrom and the fill-resize that makes room for the bound rows are
// made in one step, so that each matrix is allocated and copied once.
void ZLinearEngine::LoadSubproblem(const BranchNode& node,
                                   ZLinearEngine& target) const {
  // A variable bounded on both sides counts twice, as it gets two rows.
  const unsigned k =
      static_cast<unsigned>(node.upperBounds.size() + node.lowerBounds.size());
  if (&target == this) {
    // Copying onto itself changes nothing; only the resize remains.
    target.matrixB.resize(matrixB.rowCount() + k, 1, 0.0);
    target.matrixA.resize(matrixA.rowCount() + k, matrixA.colCount(), 0.0);
  } else {
    copyModelFields(*this, target, k);
    copyResized(target.matrixA, matrixA, matrixA.rowCount() + k,
                matrixA.colCount());
    target.matrixC = matrixC;
    copyResized(target.matrixB, matrixB, matrixB.rowCount() + k, 1);
  }
  if (feasibilitySearch) {
    // Any point will do: the subproblem's objective is zero.
    double* cost = target.matrixC.storage();
    std::fill(cost, cost + target.matrixC.elementCount(), 0.0);
  }
  target.relations.resize(relations.size() + k);
  target.isSubproblem = true;
  target.safeguards = safeguards;
  target.wideVectors = wideVectors;
  target.sparsePercent = sparsePercent;
  target.skipZeroStrips = skipZeroStrips;

  // For a separate target, r is the first appended row. With 3 model rows, lower bound x0 >= 2 and
  // upper bounds x0 <= 5 and x4 <= 1, k is 3 and the bounds take rows 3, 4 and 5 in that order.
  unsigned r = matrixB.rowCount();
  for (const auto& [j, v] : node.lowerBounds) {
    setBoundRow(target, target.relations, r++, j, v,
                ZSolverSetting::GreaterEqual);
    branchLowerBound(target.lowerBounds, target.upperBounds, j, v);
  }
  for (const auto& [j, v] : node.upperBounds) {
    setBoundRow(target, target.relations, r++, j, v, ZSolverSetting::LessEqual);
    // The last argument tells branchUpperBound that the node's own bounds cross: true for lower 4
    // and upper 3, false when they are equal or the node has no lower bound on j.
    const auto own = node.lowerBounds.find(j);
    branchUpperBound(target.upperBounds, target.lowerBounds, j, v,
                     own != node.lowerBounds.end() && own->second > v);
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
  // Cleared before the test below, so that an early return reports empty lists rather than those
  // of an earlier call.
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
  // Runs before GetSolution, which throws when there is no solution; limitData has then already
  // been through the sizing.
  sizeLimitRecord(*settings, limitData);
  const ColVector solution = GetSolution();
  computeLimits(*settings, *baseModel, relations, solution, limitData);
}
