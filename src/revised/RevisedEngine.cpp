/*
 * Solves a linear program pass by pass and checks the simplex core's claims against the unscaled
 * rows before reporting them. NextStep starts a solve: LoadRows copies the store into rows_,
 * BuildLp turns one-entry rows into bounds and the others into a scaled column-wise LP, and
 * StartCore loads that into core_. Iterate repeats Pass, and Settle tests a claimed end, answering
 * a failed check with a recovery, then a restart, then Failed. keptRow_, lowerRow_, upperRow_ and
 * the scales translate between core and rows, for the checks and the sensitivity report alike, so
 * they must match the loaded LP. While integer_ is set, queries go to it.
 */
#include "revised/RevisedEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <stdexcept>

#include "engine/ZLinearEngine.h"
#include "engine/clock.h"
#include "engine/no_result.h"
#include "matrix/ZMatrix.h"
#include "model/BaseModel.h"
#include "reports/limits.h"
#include "revised/search/search_state.h"

namespace {

constexpr double kCheck = 1e-7;        // the claim checks' relative tolerance
constexpr double kRayNoise = 1e-13;    // a ray's rounding, per coefficient
constexpr double kSizeFactor = 100.0;  // certificate slack allowance
constexpr double kReducedCost = 1e-9;  // reduced-cost tolerance of the check
inline std::size_t U(std::int32_t i) { return static_cast<std::size_t>(i); }

// The nearest power of two to v (> 0).
double powerOfTwo(double v) {
  // frexp gives v = f * 2^e with f in [0.5, 1). Nearest is meant as a ratio, hence the cut at
  // sqrt(2): 5 is 1.25 times 4 and gives 4, while 6 is 1.5 times 4 and gives 8.
  int e = 0;
  std::frexp(v, &e);
  double p = std::ldexp(1.0, e - 1);  // p <= v < 2p
  return v / p >= std::sqrt(2.0) ? 2.0 * p : p;
}

bool bindsAsLess(std::int32_t rel) { return rel == ZSolverSetting::LessEqual; }
bool bindsAsGreater(std::int32_t rel) {
  return rel == ZSolverSetting::GreaterEqual;
}

}  // namespace

RevisedEngine::RevisedEngine(PublicSetting* settings, BaseModel* model)
    : settings_(settings), store_(model) {}

RevisedEngine::~RevisedEngine() = default;

// --- Queries, forwarded to the tableau engine during an integer solve.

ZSolverResult RevisedEngine::GetLastResult() {
  return integer_ ? integer_->GetLastResult() : lastResult_;
}
int RevisedEngine::GetIteration() {
  return integer_ ? integer_->GetIteration() : iteration_;
}
int RevisedEngine::GetSubIteration() {
  return integer_ ? integer_->GetSubIteration() : iteration_;
}
double RevisedEngine::GetTotalTime() {
  return integer_ ? integer_->GetTotalTime() : elapsedMs_ / 1000.0;
}
bool RevisedEngine::IsRunning() {
  return integer_ ? integer_->IsRunning() : state_ == State::Solving;
}
// Without an integer solve this just ends the Solving state: a later Iterate then fails with "no
// solve is in progress", while a later NextStep starts afresh.
void RevisedEngine::Stop() {
  if (integer_) {
    integer_->Stop();
  } else if (state_ == State::Solving) {
    state_ = State::Done;
  }
}
std::string RevisedEngine::GetFailureReason() {
  return integer_ ? integer_->GetFailureReason() : failureReason_;
}
void RevisedEngine::SetFailureReason(const std::string& reason) {
  if (integer_) {
    integer_->SetFailureReason(reason);
  } else {
    failureReason_ = reason;
  }
}

ColVector RevisedEngine::GetSolution() {
  if (integer_) return integer_->GetSolution();
  if (solution_.empty()) throw NoResultError();
  ColVector x(static_cast<unsigned>(solution_.size()));
  for (std::size_t j = 0; j < solution_.size(); ++j) {
    x[static_cast<unsigned>(j)] = solution_[j];
  }
  return x;
}

// cmax holds the negated costs when minimising, so the sum is negated back before the constant,
// which was never negated, is added.
double RevisedEngine::GetOptimalValue() {
  if (integer_) return integer_->GetOptimalValue();
  if (solution_.empty()) throw NoResultError();
  double v = 0.0;
  for (std::int32_t j = 0; j < rows_.cols; ++j) {
    v += rows_.cmax[U(j)] * solution_[U(j)];
  }
  if (settings_->objectiveSense == Minimize) v = -v;
  return v + store_->objectiveConstant;
}

// Works on relations_, the relations as given to LoadRows, and not on rows_.rel, where whatever is
// neither <= nor >= has been turned into Equal. GetSolution throws when there is no point to
// report.
LimitReportData RevisedEngine::GetLimitReportData() {
  if (integer_) return integer_->GetLimitReportData();
  sizeLimitRecord(*settings_, limits_);
  const ColVector x = GetSolution();
  std::vector<ZSolverSetting::RelationType> relations(relations_.size());
  for (std::size_t k = 0; k < relations_.size(); ++k) {
    relations[k] = static_cast<ZSolverSetting::RelationType>(relations_[k]);
  }
  computeLimits(*settings_, *store_, relations, x, limits_);
  return limits_;
}

// The report is rebuilt on each call and stays empty unless Settle has confirmed an optimum,
// because the computation reads the core's final basis.
SensitivityReportData RevisedEngine::GetSensitivityReportData() {
  if (integer_) return integer_->GetSensitivityReportData();
  sensitivity_ = SensitivityReportData();
  if (reportReady_) ComputeSensitivity();
  return sensitivity_;
}

// --- Loading.

bool RevisedEngine::StoreIsConsistent() {
  if (!store_->IsValid()) {
    failureReason_ =
        "the problem store changed after SetupProblem and its dimensions no "
        "longer agree";
    return false;
  }
  if (store_->relations.size() != store_->rowCount) {
    failureReason_ = "the problem store changed after SetupProblem: it holds " +
                     std::to_string(store_->relations.size()) +
                     " relations for " + std::to_string(store_->rowCount) +
                     " rows";
    return false;
  }
  return true;
}

// Fills rows_ in a fixed order: the store's rows, then the target row if there is one, then two
// rows per binary variable. Returns false, with lastResult_ set, when the bounds contradict each
// other; the caller must then not build an LP.
bool RevisedEngine::LoadRows() {
  const BaseModel& model = *store_;
  const std::int32_t n = static_cast<std::int32_t>(model.originMatrixC.size());
  const std::int32_t nc = static_cast<std::int32_t>(model.columnCount);
  const std::int32_t m0 = static_cast<std::int32_t>(model.rowCount);
  sense_ = settings_->objectiveSense;
  variableCount_ = n;
  RowModel& r = rows_;
  r = RowModel();
  r.cols = n;
  r.cmax = model.originMatrixC;
  if (sense_ == Minimize) {
    for (double& c : r.cmax) c = -c;
  }
  relations_.clear();
  r.rowCol.reserve(model.originMatrixA.size() / 2 +
                   2 * model.binaryVariables.size());
  r.rowVal.reserve(r.rowCol.capacity());
  r.b.reserve(U(m0) + 1 + 2 * model.binaryVariables.size());
  r.rel.reserve(r.b.capacity());
  r.rowStart.reserve(r.b.capacity() + 1);
  relations_.reserve(r.b.capacity());
  // Zeros are dropped here, and BuildLp depends on it: it tells empty rows, bounds and real
  // constraints apart by the number of stored entries.
  auto addEntry = [&](std::int32_t j, double v) {
    if (v != 0.0) {
      r.rowCol.push_back(j);
      r.rowVal.push_back(v);
    }
  };
  // Closes the row made of the entries added since the last call. rowStart receives the end of the
  // row, so row i spans rowStart[i] to rowStart[i + 1], and the entries must be added before the
  // call.
  auto endRow = [&](double rhs, std::int32_t relation) {
    r.b.push_back(rhs);
    relations_.push_back(relation);
    r.rel.push_back(relation == ZSolverSetting::LessEqual ||
                            relation == ZSolverSetting::GreaterEqual
                        ? relation
                        : ZSolverSetting::Equal);
    r.rowStart.push_back(static_cast<std::int32_t>(r.rowCol.size()));
    ++r.rows;
  };
  for (std::int32_t i = 0; i < m0; ++i) {
    const double* row = model.originMatrixA.data() + U(i) * U(nc);
    for (std::int32_t j = 0; j < nc; ++j) addEntry(j, row[j]);
    endRow(model.originMatrixB[U(i)], model.relations[U(i)]);
  }
  // Reaching a target is an equality on the objective. The constant moves to the right: for a
  // target of 10 and a constant of 4 the row reads c . x = 6.
  if (sense_ == TargetValue) {
    for (std::int32_t j = 0; j < n; ++j) addEntry(j, model.originMatrixC[U(j)]);
    endRow(settings_->targetValue - model.objectiveConstant,
           ZSolverSetting::Equal);
  }
  // Copies, so that tightening them for binaries leaves the store as it was. They serve the
  // conflict checks and the nonNegative flags below.
  std::map<unsigned, double> upper = model.upperBounds;
  std::map<unsigned, double> lower = model.lowerBounds;
  // Done in a loop of its own, so that an index out of range throws before a row has been added
  // for any binary.
  for (unsigned j : model.binaryVariables) {
    if (j >= static_cast<unsigned>(n)) {
      throw std::out_of_range(zmatrix_messages::kAt);
    }
  }
  for (unsigned j : model.binaryVariables) {
    addEntry(static_cast<std::int32_t>(j), 1.0);
    endRow(0.0, ZSolverSetting::GreaterEqual);
    addEntry(static_cast<std::int32_t>(j), 1.0);
    endRow(1.0, ZSolverSetting::LessEqual);
    // The bounds are intersected with [0, 1]: a given upper bound of 5 becomes 1 and a given lower
    // bound of -3 becomes 0, while a lower bound of 2 stays and is caught as a conflict below.
    auto u = upper.find(j);
    if (u == upper.end() || 1.0 < u->second) upper[j] = 1.0;
    auto l = lower.find(j);
    if (l == lower.end() || 0.0 > l->second) lower[j] = 0.0;
    if (upper[j] < 0.0 || lower[j] > 1.0) {
      lastResult_ = BinaryBoundsConflict;
      return false;
    }
  }
  r.nonNegative.assign(U(n), settings_->assumeNonNegative != 0 ? 1 : 0);
  // An explicit lower bound replaces the general x >= 0, even when it is negative. Binaries lose
  // the flag too, as they have an entry in lower by now; their own >= 0 row supplies the bound.
  for (const auto& entry : lower) {
    if (entry.first < static_cast<unsigned>(n)) r.nonNegative[entry.first] = 0;
  }
  for (const auto& [j, up] : upper) {
    auto l = lower.find(j);
    if (l != lower.end() && l->second > up) {
      lastResult_ = BoundsConflict;
      return false;
    }
  }
  return true;
}

// Splits rows_ into bounds and kept rows, then writes the kept rows as a scaled minimisation with
// one logical per row. Returns false when the bounds or an empty row already prove infeasibility;
// certificate_ then holds one multiplier per row of rows_, and lp_ is not rebuilt.
bool RevisedEngine::BuildLp() {
  const RowModel& r = rows_;
  const std::int32_t n = r.cols;
  const double inf = HUGE_VAL;
  std::vector<double> lower(U(n)), upper(U(n), inf);
  lowerRow_.assign(U(n), -1);
  upperRow_.assign(U(n), -1);
  // A bound that comes from the flag has no row behind it, so lowerRow_ stays -1. RowDuals and
  // RowFarkas read that as "no row to take the multiplier".
  for (std::int32_t j = 0; j < n; ++j) {
    lower[U(j)] = r.nonNegative[U(j)] ? 0.0 : -inf;
  }
  keptRow_.clear();
  provenInfeasible_ = false;
  for (std::int32_t i = 0; i < r.rows; ++i) {
    const std::int32_t count = r.rowStart[U(i) + 1] - r.rowStart[U(i)];
    if (count >= 2) {
      keptRow_.push_back(i);
      continue;
    }
    const std::int32_t rel = r.rel[U(i)];
    if (count == 0) {
      const double b = r.b[U(i)];
      const bool holds = rel == ZSolverSetting::LessEqual      ? 0.0 <= b
                         : rel == ZSolverSetting::GreaterEqual ? 0.0 >= b
                                                               : b == 0.0;
      // The first contradiction is kept; a later one must not overwrite its certificate.
      if (!holds && !provenInfeasible_) {
        provenInfeasible_ = true;
        certificate_.assign(U(r.rows), 0.0);
        // 0 <= b < 0: multiplier +1; 0 >= b > 0: -1; 0 = b: the sign of -b.
        certificate_[U(i)] = rel == ZSolverSetting::LessEqual      ? 1.0
                             : rel == ZSolverSetting::GreaterEqual ? -1.0
                             : b < 0                               ? 1.0
                                                                   : -1.0;
      }
      continue;
    }
    const std::int32_t k = r.rowStart[U(i)];
    const std::int32_t j = r.rowCol[U(k)];
    const double a = r.rowVal[U(k)];
    // Dividing by a negative coefficient turns the relation round: -2x <= 6 gives v = -3 as a
    // lower bound. An equality sets both sides.
    const double v = r.b[U(i)] / a;
    const bool isEqual = rel == ZSolverSetting::Equal;
    const bool givesUpper = isEqual || (bindsAsLess(rel) == (a > 0));
    const bool givesLower = isEqual || (bindsAsGreater(rel) == (a > 0));
    // The strict comparison keeps the first of several equal bounds, so the recorded row is the
    // one that set the value. A row x >= 0 on a variable already flagged non-negative therefore
    // leaves lowerRow_ at -1.
    if (givesUpper && v < upper[U(j)]) {
      upper[U(j)] = v;
      upperRow_[U(j)] = i;
    }
    if (givesLower && v > lower[U(j)]) {
      lower[U(j)] = v;
      lowerRow_[U(j)] = i;
    }
  }
  // Crossed bounds: the two rows (or the row and x >= 0) prove infeasibility.
  for (std::int32_t j = 0; j < n && !provenInfeasible_; ++j) {
    if (!(lower[U(j)] > upper[U(j)])) continue;
    const double gap = lower[U(j)] - upper[U(j)];
    // A crossing this small counts as rounding in the divisions above, and the variable is fixed
    // at its lower bound instead of being called infeasible.
    if (gap <= 1e-12 * std::max(1.0, std::fabs(lower[U(j)]))) {
      upper[U(j)] = lower[U(j)];
      continue;
    }
    provenInfeasible_ = true;
    certificate_.assign(U(r.rows), 0.0);
    auto coefficient = [&](std::int32_t i) {
      return r.rowVal[U(r.rowStart[U(i)])];
    };
    // The multipliers cancel the variable and leave upper - lower < 0 on the right. For 2x >= 10
    // and x <= 3 they are -1/2 and 1: the coefficients add to -1 + 1 = 0 and the right-hand sides
    // to -5 + 3 = -2. When the lower side is x >= 0 itself, no row takes part and a coefficient of
    // 1 remains, which a non-negative variable allows.
    const std::int32_t lo = lowerRow_[U(j)];
    const std::int32_t up = upperRow_[U(j)];
    if (lo >= 0) certificate_[U(lo)] = -1.0 / coefficient(lo);
    if (up >= 0) certificate_[U(up)] = 1.0 / coefficient(up);
  }
  if (provenInfeasible_) return false;

  // The kept rows, column-wise, with their logicals' bounds.
  const std::int32_t m = static_cast<std::int32_t>(keptRow_.size());
  revised::SparseLp& lp = lp_;
  lp = revised::SparseLp();
  lp.rows = m;
  lp.cols = n;
  std::vector<std::int32_t> count(U(n) + 1, 0);
  for (std::int32_t k = 0; k < m; ++k) {
    const std::int32_t i = keptRow_[U(k)];
    for (std::int32_t e = r.rowStart[U(i)]; e < r.rowStart[U(i) + 1]; ++e) {
      ++count[U(r.rowCol[U(e)]) + 1];
    }
  }
  // A counting sort from rows to columns: the counts become start offsets, and fill holds the next
  // free slot of each column. Since the rows are visited in order, the indexes within a column
  // ascend.
  lp.start.assign(U(n) + 1, 0);
  for (std::int32_t j = 0; j < n; ++j) {
    lp.start[U(j) + 1] = lp.start[U(j)] + count[U(j) + 1];
  }
  lp.index.resize(U(lp.start[U(n)]));
  lp.value.resize(U(lp.start[U(n)]));
  std::vector<std::int32_t> fill(lp.start.begin(), lp.start.end() - 1);
  for (std::int32_t k = 0; k < m; ++k) {
    const std::int32_t i = keptRow_[U(k)];
    for (std::int32_t e = r.rowStart[U(i)]; e < r.rowStart[U(i) + 1]; ++e) {
      const std::int32_t j = r.rowCol[U(e)];
      lp.index[U(fill[U(j)])] = k;
      lp.value[U(fill[U(j)])] = r.rowVal[U(e)];
      ++fill[U(j)];
    }
  }
  // Geometric scaling by powers of two, a few passes over rows and columns;
  // none when every entry is within a factor of 100 of every other.
  rowScale_.assign(U(m), 1.0);
  colScale_.assign(U(n), 1.0);
  double smallest = inf, largest = 0.0;
  for (double v : lp.value) {
    smallest = std::min(smallest, std::fabs(v));
    largest = std::max(largest, std::fabs(v));
  }
  // With no entries at all smallest is still infinite, so this also gives 0 passes.
  const int passes = largest <= 100.0 * smallest ? 0 : 4;
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<double> rmin(U(m), inf), rmax(U(m), 0.0);
    for (std::int32_t j = 0; j < n; ++j) {
      for (std::int32_t e = lp.start[U(j)]; e < lp.start[U(j) + 1]; ++e) {
        const std::int32_t k = lp.index[U(e)];
        const double v =
            std::fabs(lp.value[U(e)]) * rowScale_[U(k)] * colScale_[U(j)];
        rmin[U(k)] = std::min(rmin[U(k)], v);
        rmax[U(k)] = std::max(rmax[U(k)], v);
      }
    }
    // Dividing by the geometric mean of the extremes centres the row around 1. For entries 1 and
    // 10000 the mean is 100, which rounds to 128. Powers of two change just the exponent, so the
    // scaling itself adds no rounding error in the normal range.
    for (std::int32_t k = 0; k < m; ++k) {
      if (rmax[U(k)] > 0.0) {
        rowScale_[U(k)] /= powerOfTwo(std::sqrt(rmin[U(k)] * rmax[U(k)]));
      }
    }
    for (std::int32_t j = 0; j < n; ++j) {
      double cmin = inf, cmaxv = 0.0;
      for (std::int32_t e = lp.start[U(j)]; e < lp.start[U(j) + 1]; ++e) {
        const double v = std::fabs(lp.value[U(e)]) *
                         rowScale_[U(lp.index[U(e)])] * colScale_[U(j)];
        cmin = std::min(cmin, v);
        cmaxv = std::max(cmaxv, v);
      }
      if (cmaxv > 0.0) colScale_[U(j)] /= powerOfTwo(std::sqrt(cmin * cmaxv));
    }
  }
  for (std::int32_t j = 0; j < n; ++j) {
    for (std::int32_t e = lp.start[U(j)]; e < lp.start[U(j) + 1]; ++e) {
      lp.value[U(e)] *= rowScale_[U(lp.index[U(e)])] * colScale_[U(j)];
    }
  }
  lp.cost.assign(U(n + m), 0.0);
  lp.lower.assign(U(n + m), 0.0);
  lp.upper.assign(U(n + m), 0.0);
  // The core's variable is x / colScale, so costs are multiplied by the scale and bounds divided
  // by it. The cost sign changes because the core minimises while cmax is to be maximised.
  for (std::int32_t j = 0; j < n; ++j) {
    const double c = colScale_[U(j)];
    lp.cost[U(j)] = -r.cmax[U(j)] * c;
    lp.lower[U(j)] = lower[U(j)] / c;
    lp.upper[U(j)] = upper[U(j)] / c;
  }
  lp.toleranceScale.assign(U(n + m), 1.0);
  // The same factor that takes a distance in x to a distance in the scaled variable.
  for (std::int32_t j = 0; j < n; ++j) {
    lp.toleranceScale[U(j)] = 1.0 / colScale_[U(j)];
  }
  for (std::int32_t k = 0; k < m; ++k) {
    const std::int32_t i = keptRow_[U(k)];
    const double b = r.b[U(i)] * rowScale_[U(k)];
    const std::int32_t rel = r.rel[U(i)];
    // a . x + s = 0: s = -a . x.
    lp.lower[U(n + k)] = rel == ZSolverSetting::GreaterEqual ? -inf : -b;
    lp.upper[U(n + k)] = rel == ZSolverSetting::LessEqual ? inf : -b;
  }
  return true;
}

// Loads lp_ from scratch and discards the core's previous basis, so BuildLp must have returned
// true for this model.
void RevisedEngine::StartCore(bool tight) {
  core_.Load(lp_);
  core_.SetTolerances(tight ? 1e-10 : 1e-9, tight ? 1e-10 : 1e-9);
  // The restart after a failed check: tighter tolerances, no perturbation
  // and no artificial bounds (the primal simplex from the slack basis).
  core_.SetPerturbation(!tight);
  core_.SetBoxing(!tight);
  core_.StartSlackBasis();
  coreLoaded_ = true;
}

// Turns the core's scaled values into the model's units. If no core was loaded, as when the bounds
// alone prove infeasibility, the solution is all zeros.
void RevisedEngine::RefreshSolution() {
  solution_.assign(U(variableCount_), 0.0);
  if (!coreLoaded_) return;
  const std::vector<double>& v = core_.values();
  for (std::int32_t j = 0; j < variableCount_; ++j) {
    solution_[U(j)] = v[U(j)] * colScale_[U(j)];
  }
}

// --- The step driver.

ZSolverResult RevisedEngine::NextStep() {
  if (integer_ && integer_->IsRunning()) return integer_->NextStep();
  if (state_ == State::Solving) return Iterate();
  integer_.reset();
  search_.reset();
  failureReason_.clear();
  reportReady_ = false;
  timeLimitReported_ = false;
  iterationLimitReported_ = false;
  iteration_ = 0;
  elapsedMs_ = 0;
  startClock_ = 0;
  coreLoaded_ = false;
  failedChecks_ = 0;
  if (!StoreIsConsistent()) {
    lastResult_ = Failed;
    return lastResult_;
  }
  const BaseModel& model = *store_;
  bool integral = !model.binaryVariables.empty();
  // An integer index beyond the cost vector does not make the problem integral; it is passed over
  // here.
  for (unsigned j : model.integerVariables) {
    if (j < model.originMatrixC.size()) integral = true;
  }
  if (integral && settings_->ignoreIntegers == 0) {
    return SearchBegin();
  }
  solution_.clear();
  // The bounds conflict is already in lastResult_. The state goes to Idle, not Solving, so the
  // next call starts again from the store.
  if (!LoadRows()) {
    solution_.assign(U(variableCount_), 0.0);
    state_ = State::Idle;
    return lastResult_;
  }
  solution_.assign(U(variableCount_), 0.0);
  // A false result is not an error: provenInfeasible_ is set, and the first Pass takes it to
  // Settle without touching the core.
  if (BuildLp()) StartCore(false);
  state_ = State::Solving;
  startClock_ = millisecondClock();
  return Iterate();
}

// One core iteration. A claimed end goes through Settle, which may answer InProgress when the
// check fails, so the loop in Iterate simply goes on.
ZSolverResult RevisedEngine::Pass() {
  ++iteration_;
  if (provenInfeasible_) return Settle(Infeasible);
  switch (core_.Iterate()) {
    case revised::SimplexStatus::Running:
      return InProgress;
    case revised::SimplexStatus::Optimal:
      return Settle(Optimal);
    case revised::SimplexStatus::Infeasible:
      return Settle(Infeasible);
    case revised::SimplexStatus::Unbounded:
      return Settle(Unbounded);
    default:
      failureReason_ = "the simplex method failed";
      return Failed;
  }
}

// Runs passes until there is a result or a limit, or just one pass when stepEachPass is set. The
// solution is refreshed after each pass, so a caller that stops at a limit can read the current
// point.
ZSolverResult RevisedEngine::Iterate() {
  if (integer_) return integer_->Iterate();
  if (search_) return SearchIterate();
  if (state_ != State::Solving) {
    failureReason_ = "no solve is in progress";
    return Failed;
  }
  ZSolverResult r = InProgress;
  for (;;) {
    r = Pass();
    RefreshSolution();
    if (r != InProgress) {
      state_ = State::Done;
      break;
    }
    // A limit ends the call but not the solve: state_ stays Solving, and the flag lets the next
    // call run on past a limit it has already reported.
    if (!iterationLimitReported_ && settings_->maxIterations != 0 &&
        iteration_ >= settings_->maxIterations) {
      r = IterationLimit;
      iterationLimitReported_ = true;
      break;
    }
    // elapsedMs_ is what the last clock reading left, from the end of the previous call or from
    // the sampling below, so a limit may be noticed up to 64 passes late within one call.
    if (!timeLimitReported_ && settings_->maxTimeSeconds != 0 &&
        static_cast<double>(settings_->maxTimeSeconds) <= elapsedMs_ / 1000.0) {
      r = TimeLimit;
      timeLimitReported_ = true;
      break;
    }
    if (settings_->stepEachPass != 0) break;
    // A long call measures its time as it goes, so that the time limit
    // also stops a solve that never returns between passes.
    if ((iteration_ & 63) == 0 && settings_->maxTimeSeconds != 0) {
      elapsedMs_ = static_cast<std::int32_t>(millisecondClock() - startClock_);
    }
  }
  elapsedMs_ = static_cast<std::int32_t>(millisecondClock() - startClock_);
  lastResult_ = r;
  return r;
}

// --- Claims and their checks, in the working model's own terms.

bool RevisedEngine::Fails(const char* format, ...) {
  char text[240];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  checkFailure_ = text;
  return false;
}

// Decides whether a claim of the core may be reported. An optimum needs a feasible point and
// matching multipliers, infeasibility a certificate, and unboundedness a feasible point with an
// improving ray.
ZSolverResult RevisedEngine::Settle(ZSolverResult claim) {
  RefreshSolution();  // the point of this pass, which the claim is about
  bool holds = false;
  const char* what = "optimum";
  std::vector<double> u;
  switch (claim) {
    case Optimal:
      holds = PrimalHolds() && DualHolds();
      break;
    case Infeasible:
      what = "infeasibility";
      if (provenInfeasible_) {
        u = certificate_;
      } else {
        RowFarkas(u);
      }
      holds = FarkasHolds(u);
      break;
    case Unbounded:
      what = "unboundedness";
      holds = PrimalHolds() && RayHolds();
      break;
    default:
      return claim;
  }
  if (holds) {
    if (claim == Optimal) {
      reportReady_ = true;
      // A nonbasic column of zero reduced cost: another optimum may exist.
      std::vector<double> y, d;
      core_.Duals(y, d);
      const std::vector<revised::VarState>& st = core_.states();
      // Fixed columns are left out, since they cannot move whatever their reduced cost is. The
      // solution is still a confirmed optimum, so reportReady_ stays true for this result too.
      for (std::size_t j = 0; j < d.size(); ++j) {
        if (st[j] != revised::VarState::Basic &&
            st[j] != revised::VarState::Fixed && std::fabs(d[j]) < 1e-11) {
          return OptimalAlternative;
        }
      }
    }
    return claim;
  }
  // The count runs over the whole solve and not per claim: the first failure resumes from the
  // current basis, the second restarts with tight tolerances, the third gives up. If the core was
  // never loaded there is nothing to resume, and the first failure is final.
  ++failedChecks_;
  if (failedChecks_ == 1 && coreLoaded_) {
    core_.Resume();
    return InProgress;
  }
  if (failedChecks_ == 2 && coreLoaded_) {
    StartCore(true);
    return InProgress;
  }
  failureReason_ =
      std::string("the claim of ") + what +
      " failed its check again after recovery and a restart: " + checkFailure_;
  return Failed;
}

// Tests the point against rows_, bound rows included, and not against the scaled LP, so an error
// in scaling or in the translation shows up here.
bool RevisedEngine::PrimalHolds() {
  const RowModel& r = rows_;
  const std::vector<double>& x = solution_;
  for (std::int32_t j = 0; j < r.cols; ++j) {
    if (!std::isfinite(x[U(j)])) return Fails("variable %d is %g", j, x[U(j)]);
    if (r.nonNegative[U(j)] && x[U(j)] < -kCheck) {
      return Fails("variable %d is %.3g, below its bound 0 by more than %g", j,
                   x[U(j)], kCheck);
    }
  }
  for (std::int32_t i = 0; i < r.rows; ++i) {
    double lhs = 0.0;
    // The allowance grows with the largest term, coefficient or right-hand side. For 1000x <= 5000
    // at x = 5.0000001 the gap is 1e-4, within 1e-7 * 5000 = 5e-4.
    double scale = std::fabs(r.b[U(i)]);
    for (std::int32_t e = r.rowStart[U(i)]; e < r.rowStart[U(i) + 1]; ++e) {
      const double a = r.rowVal[U(e)];
      const double term = a * x[U(r.rowCol[U(e)])];
      lhs += term;
      scale = std::max(scale, std::max(std::fabs(term), std::fabs(a)));
    }
    const double gap = lhs - r.b[U(i)];
    const std::int32_t rel = r.rel[U(i)];
    const double violation = rel == ZSolverSetting::LessEqual ? gap
                             : rel == ZSolverSetting::GreaterEqual
                                 ? -gap
                                 : std::fabs(gap);
    // Written as a negated <= so that a NaN violation fails as well.
    if (!(violation <= kCheck * scale)) {
      return Fails("row %d is violated by %.3g, more than %g of its scale %.3g",
                   i, violation, kCheck, scale);
    }
  }
  return true;
}

// Spreads the core's duals over rows_: u gets one multiplier per row, and g keeps the reduced
// costs that no row can take, such as that of a variable resting on x >= 0.
void RevisedEngine::RowDuals(std::vector<double>& u, std::vector<double>& g) {
  // Kept rows: u = -y (the core minimises -cmax); a bound row that holds its
  // variable at its bound takes the variable's reduced cost.
  const RowModel& r = rows_;
  std::vector<double> y, d;
  core_.Duals(y, d);
  u.assign(U(r.rows), 0.0);
  for (std::size_t k = 0; k < keptRow_.size(); ++k) {
    u[U(keptRow_[k])] = -y[k] * rowScale_[k];
  }
  const std::vector<revised::VarState>& st = core_.states();
  g.assign(U(r.cols), 0.0);
  for (std::int32_t j = 0; j < r.cols; ++j) {
    // A basic variable has reduced cost 0, so its bound rows keep multiplier 0.
    if (st[U(j)] == revised::VarState::Basic) continue;
    const double gj = -d[U(j)] / colScale_[U(j)];  // maximised reduced cost
    std::int32_t row = -1;
    if (st[U(j)] == revised::VarState::AtLower) row = lowerRow_[U(j)];
    if (st[U(j)] == revised::VarState::AtUpper) row = upperRow_[U(j)];
    // A fixed variable could rest on either bound. The sign chooses: a gain of 0 or less holds it
    // at the lower bound, a positive one at the upper, which gives the row a multiplier of the
    // sign its relation needs.
    if (st[U(j)] == revised::VarState::Fixed) {
      row = gj <= 0.0 ? lowerRow_[U(j)] : upperRow_[U(j)];
    }
    if (row >= 0) {
      // Dividing by the row's coefficient makes multiplier times coefficient equal gj: with gj = 6
      // and the row 2x <= 8, u is 3.
      u[U(row)] = gj / r.rowVal[U(r.rowStart[U(row)])];
    } else {
      g[U(j)] = gj;
    }
  }
}

void RevisedEngine::RowFarkas(std::vector<double>& u) {
  // w of the core's rows: r = [A I]^T w has max over the box below 0. In
  // rows: u = -w (unscaled) on the kept rows, and each variable's r_j goes
  // to the bound row on the side its sign reaches.
  const RowModel& r = rows_;
  const std::vector<double>& w = core_.farkas();
  u.assign(U(r.rows), 0.0);
  std::vector<double> v(keptRow_.size());
  for (std::size_t k = 0; k < keptRow_.size(); ++k) {
    v[k] = w[k] * rowScale_[k];
    u[U(keptRow_[k])] = -v[k];
  }
  // The kept rows alone combine to -r_j in column j. Adding r_j through a bound row brings that to
  // 0; without such a row the remainder stays, and FarkasHolds judges whether the variable's sign
  // permits it.
  for (std::int32_t j = 0; j < r.cols; ++j) {
    // r_j = v . A_j over the kept rows (unscaled).
    double rj = 0.0;
    for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
      const std::int32_t k = lp_.index[U(e)];
      rj += v[U(k)] * lp_.value[U(e)] / (rowScale_[U(k)] * colScale_[U(j)]);
    }
    const std::int32_t row = rj > 0 ? upperRow_[U(j)] : lowerRow_[U(j)];
    if (rj != 0.0 && row >= 0) u[U(row)] = rj / r.rowVal[U(r.rowStart[U(row)])];
  }
}

// Confirms optimality by duality: multipliers with the right signs, reduced costs that offer no
// improvement, and equal primal and dual objectives. The reduced costs are recomputed from cmax
// and rows_, so they do not rely on the core's own.
bool RevisedEngine::DualHolds() {
  const RowModel& r = rows_;
  std::vector<double> u, unused;
  RowDuals(u, unused);
  for (std::int32_t i = 0; i < r.rows; ++i) {
    if (!std::isfinite(u[U(i)]))
      return Fails("multiplier %d is %g", i, u[U(i)]);
  }
  // Reduced costs from the rows themselves.
  std::vector<double> g(r.cmax), scale(U(r.cols));
  for (std::int32_t j = 0; j < r.cols; ++j) scale[U(j)] = std::fabs(g[U(j)]);
  double rowScaleMax = 0.0;
  for (std::int32_t i = 0; i < r.rows; ++i) {
    const double ui = u[U(i)];
    rowScaleMax = std::max(rowScaleMax, std::fabs(ui));
    if (ui == 0.0) continue;
    for (std::int32_t e = r.rowStart[U(i)]; e < r.rowStart[U(i) + 1]; ++e) {
      const double term = ui * r.rowVal[U(e)];
      g[U(r.rowCol[U(e)])] -= term;
      scale[U(r.rowCol[U(e)])] += std::fabs(term);
    }
  }
  // A non-negative variable may have a negative reduced cost, as it can rest at 0. Any other
  // variable has its bounds among the rows, whose multipliers must absorb the cost completely, so
  // both signs count.
  for (std::int32_t j = 0; j < r.cols; ++j) {
    const double limit = kReducedCost * (1.0 + scale[U(j)]);
    const bool wrong = r.nonNegative[U(j)] ? !(g[U(j)] <= limit)
                                           : !(std::fabs(g[U(j)]) <= limit);
    if (wrong) {
      return Fails("variable %d has reduced cost %.3g, beyond %.3g", j, g[U(j)],
                   limit);
    }
  }
  // In a maximisation a <= row has a multiplier of at least 0 and a >= row at most 0; an equality
  // may take either sign. The allowance follows the largest multiplier.
  const double signLimit = kReducedCost * (1.0 + rowScaleMax);
  for (std::int32_t i = 0; i < r.rows; ++i) {
    const std::int32_t rel = r.rel[U(i)];
    if ((rel == ZSolverSetting::LessEqual && !(u[U(i)] >= -signLimit)) ||
        (rel == ZSolverSetting::GreaterEqual && !(u[U(i)] <= signLimit))) {
      return Fails("row %d has a multiplier of the wrong sign, %.3g", i,
                   u[U(i)]);
    }
  }
  // size starts at 1, so that objectives near 0 get an absolute tolerance instead of an impossibly
  // small relative one.
  double primal = 0.0, dual = 0.0, size = 1.0;
  for (std::int32_t j = 0; j < r.cols; ++j) {
    const double term = r.cmax[U(j)] * solution_[U(j)];
    primal += term;
    size += std::fabs(term);
  }
  for (std::int32_t i = 0; i < r.rows; ++i) {
    const double term = u[U(i)] * r.b[U(i)];
    dual += term;
    size += std::fabs(term);
  }
  if (std::fabs(primal - dual) <= kCheck * size) return true;
  return Fails(
      "the objective %.10g and its dual bound %.10g differ by %.3g, more than "
      "%g of their size %.3g",
      primal, dual, std::fabs(primal - dual), kCheck, size);
}

// With such a u, feasible x would give u . A x <= u . b < 0 while the left side is at least 0, so
// there is no feasible x. Takes multipliers per row of rows_, whether they come from BuildLp or
// from RowFarkas.
bool RevisedEngine::FarkasHolds(const std::vector<double>& uIn) {
  // u with the relations' signs, u . A >= 0 on non-negative variables and
  // = 0 on free ones, and u . b < 0 by more than rounding allows.
  const RowModel& r = rows_;
  std::vector<double> u = uIn;
  double umax = 0.0;
  for (double v : u) {
    if (!std::isfinite(v)) return Fails("a multiplier is %g", v);
    umax = std::max(umax, std::fabs(v));
  }
  if (!(umax > 0.0)) return Fails("every multiplier is 0");
  // A certificate stays valid under positive scaling. With the largest multiplier at 1, the fixed
  // tolerances below mean the same for a large and a small one.
  for (double& v : u) v /= umax;
  std::vector<double> g(U(r.cols), 0.0), scale(U(r.cols), 0.0),
      colMax(U(r.cols), 0.0);
  for (std::int32_t i = 0; i < r.rows; ++i) {
    for (std::int32_t e = r.rowStart[U(i)]; e < r.rowStart[U(i) + 1]; ++e) {
      const std::int32_t j = r.rowCol[U(e)];
      const double term = u[U(i)] * r.rowVal[U(e)];
      g[U(j)] += term;
      scale[U(j)] += std::fabs(term);
      colMax[U(j)] = std::max(colMax[U(j)], std::fabs(r.rowVal[U(e)]));
    }
  }
  double slack = 0.0, columnLeast = 0.0;
  for (std::int32_t j = 0; j < r.cols; ++j) {
    const double limit = kCheck * (scale[U(j)] + colMax[U(j)]);
    const bool nonNeg = r.nonNegative[U(j)] != 0;
    if (nonNeg ? !(g[U(j)] >= -limit) : !(std::fabs(g[U(j)]) <= limit)) {
      return Fails(
          "the certificate's combination of column %d is %.3g, beyond %.3g", j,
          g[U(j)], limit);
    }
    // Deviations within the limits are tolerated but added up in slack, because times a large x
    // they could make up for a negative u . b.
    slack += nonNeg ? std::max(0.0, -g[U(j)]) : std::fabs(g[U(j)]);
    if (colMax[U(j)] > 0.0 &&
        (columnLeast == 0.0 || colMax[U(j)] < columnLeast)) {
      columnLeast = colMax[U(j)];
    }
  }
  double ub = 0.0, size = 0.0, bmax = 0.0;
  for (std::int32_t i = 0; i < r.rows; ++i)
    bmax = std::max(bmax, std::fabs(r.b[U(i)]));
  for (std::int32_t i = 0; i < r.rows; ++i) {
    const std::int32_t rel = r.rel[U(i)];
    if ((rel == ZSolverSetting::LessEqual && !(u[U(i)] >= -kCheck)) ||
        (rel == ZSolverSetting::GreaterEqual && !(u[U(i)] <= kCheck))) {
      return Fails(
          "the certificate's multiplier of row %d has the wrong sign, %.3g", i,
          u[U(i)]);
    }
    if (rel == ZSolverSetting::LessEqual) slack += std::max(0.0, -u[U(i)]);
    if (rel == ZSolverSetting::GreaterEqual) slack += std::max(0.0, u[U(i)]);
    const double term = u[U(i)] * r.b[U(i)];
    ub += term;
    size += std::fabs(term);
  }
  // A rough size for x: the largest right-hand side over the weakest column. With bmax = 1000 and
  // columnLeast = 0.5 it is 2000.
  const double solutionSize = columnLeast > 0.0
                                  ? std::max(1.0, bmax / columnLeast)
                                  : std::max(1.0, bmax);
  // For 2x >= 10 and x <= 3 with multipliers -0.5 and 1, ub is -5 + 3 = -2, size is 8 and slack 0,
  // so the margin is 8e-7 and the certificate holds.
  const double margin = kCheck * size + kSizeFactor * slack * solutionSize;
  if (ub < -margin && ub < 0.0) return true;
  return Fails("the certificate's bound %.3g is not below 0 by %.3g", ub,
               margin);
}

// Checks a direction, not a point: moving along it from the feasible point must keep the rows
// satisfied and raise the objective without end. Right-hand sides therefore play no part.
bool RevisedEngine::RayHolds() {
  const RowModel& r = rows_;
  const std::vector<double>& ray = core_.ray();
  std::vector<double> d(U(r.cols), 0.0);
  double dmax = 0.0;
  for (std::int32_t j = 0; j < r.cols; ++j) {
    d[U(j)] = ray[U(j)] * colScale_[U(j)];
    if (!std::isfinite(d[U(j)])) return Fails("the ray is not finite");
    dmax = std::max(dmax, std::fabs(d[U(j)]));
  }
  if (!(dmax > 1e-9)) return Fails("the ray moves no variable");
  // Scales the largest movement to 1, so that the limits below do not depend on the length of the
  // ray the core returned.
  for (double& v : d) v /= dmax;
  for (std::int32_t j = 0; j < r.cols; ++j) {
    if (r.nonNegative[U(j)] && d[U(j)] < -kCheck) {
      return Fails("the ray lowers variable %d below 0", j);
    }
  }
  for (std::int32_t i = 0; i < r.rows; ++i) {
    double ad = 0.0, scale = 0.0, rowMax = 0.0;
    for (std::int32_t e = r.rowStart[U(i)]; e < r.rowStart[U(i) + 1]; ++e) {
      const double term = r.rowVal[U(e)] * d[U(r.rowCol[U(e)])];
      ad += term;
      scale += std::fabs(term);
      rowMax = std::max(rowMax, std::fabs(r.rowVal[U(e)]));
    }
    // The second part allows for rounding in the components of the ray when the terms themselves
    // are tiny or cancel.
    const double limit = kCheck * scale + kRayNoise * rowMax;
    const std::int32_t rel = r.rel[U(i)];
    const bool ok = rel == ZSolverSetting::LessEqual ? ad <= limit
                    : rel == ZSolverSetting::GreaterEqual
                        ? ad >= -limit
                        : std::fabs(ad) <= limit;
    if (!ok) return Fails("the ray leaves row %d by %.3g", i, ad);
  }
  double gain = 0.0, scale = 0.0, top = 0.0;
  for (std::int32_t j = 0; j < r.cols; ++j) {
    const double term = r.cmax[U(j)] * d[U(j)];
    gain += term;
    scale += std::fabs(term);
    top = std::max(top, std::fabs(r.cmax[U(j)]));
  }
  // Both tests are strict, so a gain of 0 fails even with an all-zero objective. The second
  // compares with the largest cost and rejects a gain that is mere rounding next to it.
  if (gain > kCheck * scale && gain > 1e-12 * top) return true;
  return Fails("the ray gains %.3g only", gain);
}

// --- The sensitivity report, as the tableau engine reads it off its final
// tableau: the rows normalised to a non-negative right-hand side, a slack
// (+1 for <=) or surplus (-1 for >=) column per inequality row, a free
// variable as two columns, and the basis that the tableau holds at the same
// vertex. A bound row that holds its variable at its bound has the
// variable basic in the tableau and its own slack non-basic; every other
// bound row keeps its slack basic.
void RevisedEngine::ComputeSensitivity() {
  const RowModel& r = rows_;
  const std::int32_t m = r.rows;
  const std::int32_t n = r.cols;
  std::vector<double> flip(U(m), 1.0);  // row normalisation
  std::vector<std::int32_t> rel(U(m));
  for (std::int32_t i = 0; i < m; ++i) {
    rel[U(i)] = r.rel[U(i)];
    // Multiplying a row by -1 reverses its relation: x - y <= -2 becomes -x + y >= 2, and its
    // slack becomes a surplus. An equality stays one.
    if (r.b[U(i)] < 0) {
      flip[U(i)] = -1.0;
      if (rel[U(i)] == ZSolverSetting::LessEqual) {
        rel[U(i)] = ZSolverSetting::GreaterEqual;
      } else if (rel[U(i)] == ZSolverSetting::GreaterEqual) {
        rel[U(i)] = ZSolverSetting::LessEqual;
      }
    }
  }
  // The normalised matrix, column-wise.
  std::vector<std::int32_t> start(U(n) + 1, 0), index;
  std::vector<double> value;
  {
    std::vector<std::int32_t> count(U(n) + 1, 0);
    for (std::int32_t e = 0; e < r.rowStart[U(m)]; ++e) {
      ++count[U(r.rowCol[U(e)]) + 1];
    }
    for (std::int32_t j = 0; j < n; ++j) {
      start[U(j) + 1] = start[U(j)] + count[U(j) + 1];
    }
    index.resize(U(start[U(n)]));
    value.resize(U(start[U(n)]));
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (std::int32_t i = 0; i < m; ++i) {
      for (std::int32_t e = r.rowStart[U(i)]; e < r.rowStart[U(i) + 1]; ++e) {
        const std::int32_t j = r.rowCol[U(e)];
        index[U(fill[U(j)])] = i;
        value[U(fill[U(j)])] = flip[U(i)] * r.rowVal[U(e)];
        ++fill[U(j)];
      }
    }
  }
  // The tableau's basis: a structural j, or n + i for row i's slack,
  // surplus or artificial; sign[p] is -1 where the tableau's column is the
  // negative of the one factorized (a surplus, a free variable's negative
  // part).
  const std::vector<revised::VarState>& st = core_.states();
  std::vector<char> basicVar(U(n), 0);
  std::vector<char> slackBasic(U(m), 1);
  const std::int32_t mk = static_cast<std::int32_t>(keptRow_.size());
  // Bound rows and empty rows have no logical in the core and keep the initial 1; the kept rows
  // take the state of theirs.
  for (std::int32_t k = 0; k < mk; ++k) {
    slackBasic[U(keptRow_[U(k)])] =
        st[U(n + k)] == revised::VarState::Basic ? 1 : 0;
  }
  std::vector<double> y, d;
  core_.Duals(y, d);
  for (std::int32_t j = 0; j < n; ++j) {
    if (st[U(j)] == revised::VarState::Basic) {
      basicVar[U(j)] = 1;
      continue;
    }
    std::int32_t row = -1;
    if (st[U(j)] == revised::VarState::AtLower) row = lowerRow_[U(j)];
    if (st[U(j)] == revised::VarState::AtUpper) row = upperRow_[U(j)];
    if (st[U(j)] == revised::VarState::Fixed) {
      row = -d[U(j)] <= 0.0 ? lowerRow_[U(j)] : upperRow_[U(j)];
    }
    // One variable enters and one slack leaves, so the basis keeps its size. A variable at a bound
    // with no row behind it, such as x >= 0, stays nonbasic.
    if (row >= 0) {
      basicVar[U(j)] = 1;
      slackBasic[U(row)] = 0;
    }
  }
  std::vector<std::int32_t> basis;
  std::vector<double> sign;
  for (std::int32_t j = 0; j < n; ++j) {
    if (!basicVar[U(j)]) continue;
    basis.push_back(j);
    // A variable that may be negative is represented by its negative part when its value is below
    // 0, which is why the sign follows the solution.
    sign.push_back(!r.nonNegative[U(j)] && solution_[U(j)] < 0 ? -1.0 : 1.0);
  }
  for (std::int32_t i = 0; i < m; ++i) {
    if (!slackBasic[U(i)]) continue;
    basis.push_back(n + i);
    sign.push_back(rel[U(i)] == ZSolverSetting::GreaterEqual ? -1.0 : 1.0);
  }
  // Without exactly one basic column per row there is no square matrix to factorize; the report is
  // then left empty.
  if (static_cast<std::int32_t>(basis.size()) != m) return;
  revised::ColumnMatrixView view;
  view.rows = m;
  view.cols = n;
  view.start = start.data();
  view.index = index.data();
  view.value = value.data();
  revised::BasisFactor factor;
  // Factorize may replace entries of the basis it is given, so it works on a copy and basis stays
  // aligned with sign. A replaced position means these columns are dependent, and the report is
  // left empty.
  std::vector<std::int32_t> factored = basis;
  factor.Factorize(view, factored);
  if (!factor.replacedPositions().empty()) return;
  // Basic values (all >= 0 in the tableau's columns) and prices.
  std::vector<double> xb(U(m));
  for (std::int32_t i = 0; i < m; ++i) xb[U(i)] = flip[U(i)] * r.b[U(i)];
  factor.Ftran(xb);
  // The factor uses the unsigned columns; a column that enters the tableau negated has the
  // opposite value.
  for (std::int32_t p = 0; p < m; ++p) xb[U(p)] *= sign[U(p)];
  std::vector<double> prices(U(m));
  for (std::int32_t p = 0; p < m; ++p) {
    const std::int32_t col = basis[U(p)];
    // The cost of the tableau's column carries the sign, and the second factor turns it back to
    // suit the column that was factorized. Slacks, surpluses and artificials cost 0.
    const double c = col < n ? r.cmax[U(col)] * sign[U(p)] : 0.0;
    prices[U(p)] = sign[U(p)] * c;
  }
  factor.Btran(prices);
  // Reduced costs of every tableau column: structurals (and the negative
  // part of a free one: the negative), slacks and surpluses.
  auto columnDot = [&](std::int32_t j, const std::vector<double>& v) {
    double sum = 0.0;
    for (std::int32_t e = start[U(j)]; e < start[U(j) + 1]; ++e) {
      sum += value[U(e)] * v[U(index[U(e)])];
    }
    return sum;
  };
  std::vector<double> sigma(U(n));
  for (std::int32_t j = 0; j < n; ++j) {
    sigma[U(j)] = r.cmax[U(j)] - columnDot(j, prices);
  }
  auto slackSign = [&](std::int32_t i) {
    return rel[U(i)] == ZSolverSetting::LessEqual      ? 1.0
           : rel[U(i)] == ZSolverSetting::GreaterEqual ? -1.0
                                                       : 0.0;
  };
  const bool minimise = sense_ == Minimize;
  // Right-hand-side ranges: column j of the inverse.
  for (std::int32_t j = 0; j < m; ++j) {
    // Solving for a unit vector gives the change of the basic values per unit of right-hand side
    // j.
    std::vector<double> column(U(m), 0.0);
    column[U(j)] = 1.0;
    factor.Ftran(column);
    double lo = -kNoLimit, hi = kNoLimit;
    for (std::int32_t i = 0; i < m; ++i) {
      const double a = sign[U(i)] * column[U(i)];
      if (std::fabs(a) < 1e-12) continue;
      // The step at which basic value i reaches 0. With xb = 6 and a = 2 it is -3, so the side may
      // fall by 3; with a = -2 it is 3, a limit on the rise. The tightest ratio on each side wins,
      // and a side without one keeps kNoLimit.
      const double ratio = xb[U(i)] * -1.0 / a;
      if (a > 0) {
        if (ratio > lo) lo = ratio;
      } else {
        if (ratio < hi) hi = ratio;
      }
    }
    SensitivityItem item;
    item.value = minimise ? -prices[U(j)] : prices[U(j)];
    item.allowableIncrease = hi;
    item.allowableDecrease = std::fabs(lo);
    sensitivity_.constraints.push_back(item);
  }
  // Cost ranges.
  std::vector<std::int32_t> positionOf(U(n), -1);
  // A variable held by its negative part keeps -1, because the column of its positive part is
  // nonbasic.
  for (std::int32_t p = 0; p < m; ++p) {
    if (basis[U(p)] < n && sign[U(p)] > 0) positionOf[U(basis[U(p)])] = p;
  }
  for (std::int32_t k = 0; k < n; ++k) {
    double inc = 0.0, dec = 0.0;
    const double rc = sigma[U(k)];
    const std::int32_t p = positionOf[U(k)];
    if (p >= 0) {
      std::vector<double> rho(U(m), 0.0);
      rho[U(p)] = 1.0;
      factor.Btran(rho);  // row p of the inverse (its sign is +1)
      inc = DBL_MAX;
      dec = -DBL_MAX;
      // Raising the cost of k by t changes a column's reduced cost from s to s - t * a, which must
      // not become positive. With s = -6, a = -2 allows a rise of 3 and a = 3 a fall of 2. Other
      // basic columns have a = 0 up to rounding and are skipped.
      auto consider = [&](double a, double s) {
        if (std::fabs(a) <= 1e-12) return;
        const double ratio = s / a;
        if (a < 0) {
          if (ratio < inc) inc = ratio;
        } else if (ratio > dec) {
          dec = ratio;
        }
      };
      for (std::int32_t j = 0; j < n; ++j) {
        const double a = columnDot(j, rho);
        if (j != k) consider(a, sigma[U(j)]);
        if (!r.nonNegative[U(j)]) consider(-a, -sigma[U(j)]);
      }
      // A slack column is s times a unit vector with cost 0, so its entry in row p is s * rho[i]
      // and its reduced cost -s * prices[i]. Equality rows give 0 and take no part.
      for (std::int32_t i = 0; i < m; ++i) {
        const double s = slackSign(i);
        if (s == 0.0) continue;
        consider(s * rho[U(i)], -s * prices[U(i)]);
      }
      if (dec == -DBL_MAX) dec = -kNoLimit;
      if (inc == DBL_MAX) inc = kNoLimit;
    } else {
      // A nonbasic variable can get cheaper without limit and stay out; it enters once its reduced
      // cost reaches 0. With rc = -4 the cost may rise by 4.
      dec = -kNoLimit;
      inc = -rc;
    }
    SensitivityItem item;
    item.value = minimise ? -rc : rc;
    // cmax is the negated cost when minimising, so a rise in the user's cost is a fall in cmax and
    // the two ranges change places. Both are reported as distances, hence fabs.
    item.allowableIncrease = std::fabs(minimise ? dec : inc);
    item.allowableDecrease = std::fabs(minimise ? inc : dec);
    sensitivity_.variables.push_back(item);
  }
}
