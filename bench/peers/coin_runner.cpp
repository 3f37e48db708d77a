// COIN-OR: CLP (ClpSimplex, dual or primal simplex) for the linear classes
// and CBC (CbcModel over OsiClpSolverInterface: initialSolve, then
// branchAndBound with every allowable gap 0) for all classes. Log levels 0.
#include <CbcModel.hpp>
#include <ClpSimplex.hpp>
#include <CoinMessageHandler.hpp>
#include <CoinTypes.hpp>
#include <OsiClpSolverInterface.hpp>
#include <limits>

#include "solvers.h"

namespace bench {
namespace {

// Bounds and column starts in the form that both runClp and runCbc hand to loadProblem. Row
// indices, values and costs are not copied here; they go straight from the Model.
struct CoinInput {
  std::vector<CoinBigIndex> start;
  std::vector<double> colLower, colUpper, rowLower, rowUpper;
};

CoinInput prepare(const Model& m) {
  // COIN treats the largest double as no bound, so a column or row side with this value is free.
  const double inf = std::numeric_limits<double>::max();
  CoinInput in;
  // The copy converts the starts to CoinBigIndex, whose width depends on how the COIN libraries
  // were built.
  in.start.assign(m.columnStart.begin(), m.columnStart.end());
  in.colLower.assign(m.cols, 0.0);
  in.colUpper.assign(m.cols, inf);
  for (unsigned j : m.binaries) in.colUpper[j] = 1.0;
  for (unsigned i = 0; i < m.rows; ++i) {
    const double b = m.b[i];
    // Each relation becomes a range on the row. With b = 8, LessEqual gives [-inf, 8],
    // GreaterEqual gives [8, inf] and Equal gives [8, 8].
    in.rowLower.push_back(m.relations[i] == LessEqual ? -inf : b);
    in.rowUpper.push_back(m.relations[i] == GreaterEqual ? inf : b);
  }
  return in;
}

enum class Method { Dual, Primal };

Outcome runClp(const Model& m, Method method) {
  // The conversion runs before t0, so the total time covers loading and solving but not this step.
  const CoinInput in = prepare(m);
  Outcome out;
  const auto t0 = Clock::now();
  ClpSimplex model;
  model.setLogLevel(0);
  model.loadProblem(static_cast<int>(m.cols), static_cast<int>(m.rows),
                    in.start.data(), m.rowIndex.data(), m.value.data(),
                    in.colLower.data(), in.colUpper.data(), m.c.data(),
                    in.rowLower.data(), in.rowUpper.data());
  // The sign of the direction selects maximizing, so the costs are loaded unchanged.
  model.setOptimizationDirection(m.maximize ? -1.0 : 1.0);
  const auto t1 = Clock::now();
  if (method == Method::Dual) {
    model.dual();
  } else {
    model.primal();
  }
  const auto t2 = Clock::now();
  out.totalSeconds = seconds(t0, t2);
  out.solveSeconds = seconds(t1, t2);
  if (!model.isProvenOptimal()) {
    out.error = "status " + std::to_string(model.status());
    return out;
  }
  out.ok = true;
  const double* x = model.primalColumnSolution();
  // The values are copied because x points into model, which is destroyed on return.
  out.x.assign(x, x + m.cols);
  // The objective is worked out from the model and x rather than read from the solver, so no
  // solver's sign convention enters the comparison.
  out.objective = objectiveOf(m, out.x);
  return out;
}

Outcome runClpDual(const Model& m) { return runClp(m, Method::Dual); }
Outcome runClpPrimal(const Model& m) { return runClp(m, Method::Primal); }

Outcome runCbc(const Model& m) {
  const CoinInput in = prepare(m);
  Outcome out;
  const auto t0 = Clock::now();
  OsiClpSolverInterface solver;
  solver.messageHandler()->setLogLevel(0);
  solver.getModelPtr()->setLogLevel(0);
  solver.loadProblem(static_cast<int>(m.cols), static_cast<int>(m.rows),
                     in.start.data(), m.rowIndex.data(), m.value.data(),
                     in.colLower.data(), in.colUpper.data(), m.c.data(),
                     in.rowLower.data(), in.rowUpper.data());
  solver.setObjSense(m.maximize ? -1.0 : 1.0);
  // Integrality has to be set before CbcModel is built, because CbcModel works on its own clone of
  // this solver. The binaries already have the upper bound 1 from prepare.
  for (unsigned j : m.integers) solver.setInteger(static_cast<int>(j));
  for (unsigned j : m.binaries) solver.setInteger(static_cast<int>(j));
  CbcModel model(solver);
  model.setLogLevel(0);
  model.messageHandler()->setLogLevel(0);
  // The clone has its own message handler to silence, apart from the one set above.
  model.solver()->messageHandler()->setLogLevel(0);
  model.setAllowableGap(0.0);
  model.setAllowableFractionGap(0.0);
  model.setAllowablePercentageGap(0.0);
  const auto t1 = Clock::now();
  model.initialSolve();
  model.branchAndBound();
  const auto t2 = Clock::now();
  out.totalSeconds = seconds(t0, t2);
  out.solveSeconds = seconds(t1, t2);
  if (!model.isProvenOptimal()) {
    out.error = "not proven optimal";
    return out;
  }
  const double* x = model.bestSolution();
  // Without a stored best solution, the column values of the model's own solver are taken.
  if (x == nullptr) x = model.solver()->getColSolution();
  out.ok = true;
  out.x.assign(x, x + m.cols);
  out.objective = objectiveOf(m, out.x);
  return out;
}

}  // namespace

// The two flags are the linear and the integer classes, so the simplex entries are skipped for
// MIPs and cbc runs on both.
void addCoin(std::vector<Solver>& out) {
  out.push_back({"clp-dual", true, false, runClpDual});
  out.push_back({"clp-primal", true, false, runClpPrimal});
  out.push_back({"cbc", true, true, runCbc});
}

}  // namespace bench
