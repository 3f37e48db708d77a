// The revised engine's branch and bound (see RevisedEngine.h).
//
// Terms: the search minimises the core's cost (the maximised objective
// negated, over the scaled columns). Node bounds are kept in the working
// model's own units; the core holds them divided by each column's scale (a
// power of two, so the two agree exactly).
//
// A pass is one pivot of the node being solved, or one node event (a node
// taken, closed or branched); stepEachPass returns after each. The basis
// the core holds is the warm start of the next node: during a plunge that
// is the parent's optimal basis, and after a jump to a queued node the
// basis of the last node solved, which is dual feasible for any bounds
// (the costs never change), so the dual simplex re-solves from it. No basis
// is stored per queued node: a queued node costs its bound changes only.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/ZLinearEngine.h"
#include "engine/clock.h"
#include "model/BaseModel.h"
#include "revised/RevisedEngine.h"
#include "revised/search/cuts.h"
#include "revised/search/cuts_simplex.h"
#include "revised/search/domain_propagation.h"
#include "revised/search/node_queue.h"
#include "revised/search/search_state.h"

namespace {

inline std::size_t U(std::int32_t i) { return static_cast<std::size_t>(i); }

constexpr double kFractional = 1e-6;   // branching: farther from an integer
constexpr double kLastResort = 1e-10;  // ... when the checked point failed
constexpr double kSnap = 1e-6;         // the incumbent check's integer snap
constexpr double kCheck = 1e-9;        // the incumbent check's row tolerance
constexpr double kCutoffSlack = 1e-9;  // relative; ties with the incumbent
constexpr double kInfeasibleMargin = 1e-7;  // a certificate's least margin
constexpr std::int32_t kCutRounds = 10;     // root cut rounds at most
constexpr std::int32_t kCutMinRows = 10;    // rows of the LP for cuts
// Row propagation at the nodes (its tightenings of binary columns are not
// kept; see NodePass).
constexpr bool kPropagate = true;

double gcdOf(double a, double b) {
  while (b > 0.5) {
    const double r = std::fmod(a, b);
    a = b;
    b = r;
  }
  return a;
}

}  // namespace

int RevisedEngine::GetSubproblemCount() {
  if (search_) return search_->nodes;
  return integer_ ? integer_->GetSubproblemCount() : 0;
}

double RevisedEngine::HostValue(double minimised) const {
  // The core minimises -cmax; the host's value is cmax . x (negated for a
  // minimisation) plus the constant.
  const double v = sense_ == Minimize ? minimised : -minimised;
  return v + store_->objectiveConstant;
}

bool RevisedEngine::SearchHasIncumbent() const {
  return search_ && search_->haveIncumbent;
}

const std::vector<double>* RevisedEngine::SearchIncumbent() const {
  return SearchHasIncumbent() ? &search_->incumbent : nullptr;
}

double RevisedEngine::SearchIncumbentValue() const {
  return SearchHasIncumbent() ? HostValue(search_->incumbentValue) : 0.0;
}

namespace {
double minimisedBound(const RevisedEngine::Search& s) {
  if (s.complete && s.gapStopped) return s.stoppedBound;
  if (s.complete && s.unsettledBound == HUGE_VAL &&
      s.gapClosedBound == HUGE_VAL) {
    return s.haveIncumbent ? s.incumbentValue : HUGE_VAL;
  }
  double b = s.queue ? s.queue->bestOpenBound() : HUGE_VAL;
  if (s.current != revised::NodeQueue::kNone) b = std::min(b, s.nodeEstimate);
  b = std::min(b, s.unsettledBound);
  b = std::min(b, s.gapClosedBound);
  if (s.phase == RevisedEngine::Search::Phase::Root) b = -HUGE_VAL;
  if (s.haveIncumbent && b > s.incumbentValue) b = s.incumbentValue;
  return b;
}
}  // namespace

double RevisedEngine::SearchBestBound() const {
  if (!search_) return 0.0;
  return HostValue(minimisedBound(*search_));
}

double RevisedEngine::SearchGap() const {
  if (!SearchHasIncumbent()) return HUGE_VAL;
  const double b = minimisedBound(*search_);
  const double d = search_->incumbentValue - b;
  if (d == 0.0) return 0.0;
  if (b == 0.0) return HUGE_VAL;
  return d / std::fabs(b);
}

int RevisedEngine::SearchOpenNodes() const {
  if (!search_ || !search_->queue) return 0;
  return static_cast<int>(search_->queue->openCount());
}

// --- Start: the root relaxation runs as the linear solve does, with its
// claim checks; its verdict starts the tree.

ZSolverResult RevisedEngine::SearchBegin() {
  search_ = std::make_unique<Search>();
  Search& s = *search_;
  solution_.clear();
  if (!LoadRows()) {
    solution_.assign(U(variableCount_), 0.0);
    search_.reset();
    state_ = State::Idle;
    return lastResult_;
  }
  solution_.assign(U(variableCount_), 0.0);
  const std::int32_t n = rows_.cols;
  s.n = n;
  s.isInt.assign(U(n), 0);
  for (unsigned j : store_->integerVariables) {
    if (j < static_cast<unsigned>(n)) s.isInt[j] = 1;
  }
  s.isBinary.assign(U(n), 0);
  for (unsigned j : store_->binaryVariables) {
    if (j < static_cast<unsigned>(n)) s.isInt[j] = 1;
    if (j < static_cast<unsigned>(n)) s.isBinary[j] = 1;
  }
  if (BuildLp()) StartCore(false);
  state_ = State::Solving;
  startClock_ = millisecondClock();
  return SearchIterate();
}

ZSolverResult RevisedEngine::SearchIterate() {
  if (state_ != State::Solving) {
    failureReason_ = "no solve is in progress";
    return Failed;
  }
  ZSolverResult r = InProgress;
  for (;;) {
    try {
      r = SearchPass();
    } catch (const std::bad_alloc&) {
      // The tree could not grow: everything found so far stays readable.
      search_->memoryStopped = true;
      r = OutOfMemory;
    }
    if (r != InProgress) {
      if (r != TimeLimit && r != SubproblemLimit && r != IterationLimit) {
        state_ = State::Done;
      }
      break;
    }
    if (!iterationLimitReported_ && settings_->maxIterations != 0 &&
        iteration_ >= settings_->maxIterations) {
      r = IterationLimit;
      iterationLimitReported_ = true;
      break;
    }
    if ((iteration_ & 31) == 0 || settings_->stepEachPass != 0) {
      elapsedMs_ = static_cast<std::int32_t>(millisecondClock() - startClock_);
    }
    if (!timeLimitReported_ && settings_->maxTimeSeconds != 0 &&
        static_cast<double>(settings_->maxTimeSeconds) <= elapsedMs_ / 1000.0) {
      r = TimeLimit;
      timeLimitReported_ = true;
      break;
    }
    if (settings_->stepEachPass != 0) break;
  }
  elapsedMs_ = static_cast<std::int32_t>(millisecondClock() - startClock_);
  lastResult_ = r;
  return r;
}

namespace {

// The relative-gap rule: the search may stop once bound and incumbent are
// within t |bound| (0 is exact); t as the tableau engine reads it.
double gapTolerance(double t) {
  if (!(t >= 0.0)) return 0.0;
  if (!(t < 1.0)) return 1.0 - DBL_EPSILON / 2.0;
  return t;
}

}  // namespace

ZSolverResult RevisedEngine::SearchPass() {
  Search& s = *search_;
  const std::int32_t n = s.n;
  ++iteration_;

  if (s.phase == Search::Phase::Root) {
    ZSolverResult verdict = InProgress;
    if (provenInfeasible_) {
      verdict = Settle(Infeasible);
    } else {
      switch (core_.Iterate()) {
        case revised::SimplexStatus::Running:
          return InProgress;
        case revised::SimplexStatus::Optimal:
          verdict = Settle(Optimal);
          break;
        case revised::SimplexStatus::Infeasible:
          verdict = Settle(Infeasible);
          break;
        case revised::SimplexStatus::Unbounded:
          verdict = Settle(Unbounded);
          break;
        default:
          failureReason_ = "the simplex method failed on the relaxation";
          return Failed;
      }
    }
    RefreshSolution();
    if (verdict == InProgress) return InProgress;
    if (verdict == Infeasible) {
      s.complete = true;
      s.phase = Search::Phase::Done;
      return Infeasible;
    }
    if (verdict == Unbounded) {
      // The tableau engine's search settles an unbounded relaxation (an
      // integer point, a proof that there is none, or Failed).
      search_.reset();
      state_ = State::Done;
      integer_ = std::make_unique<ZLinearEngine>(settings_, store_);
      return integer_->NextStep();
    }
    if (verdict != Optimal && verdict != OptimalAlternative) return verdict;
    // The tree starts: root bounds in model units, the rows for propagation.
    s.rootLo.assign(U(n), 0.0);
    s.rootUp.assign(U(n), 0.0);
    s.coreLo.assign(U(n), 0.0);
    s.coreUp.assign(U(n), 0.0);
    for (std::int32_t j = 0; j < n; ++j) {
      s.coreLo[U(j)] = lp_.lower[U(j)];
      s.coreUp[U(j)] = lp_.upper[U(j)];
      double l = lp_.lower[U(j)] * colScale_[U(j)];
      double u = lp_.upper[U(j)] * colScale_[U(j)];
      if (s.isInt[U(j)]) {
        if (std::isfinite(l)) l = std::ceil(l - kSnap);
        if (std::isfinite(u)) u = std::floor(u + kSnap);
      }
      s.rootLo[U(j)] = l;
      s.rootUp[U(j)] = u;
      if (l > u) {
        // An integer column whose bounds hold no integer.
        s.complete = true;
        s.phase = Search::Phase::Done;
        return Infeasible;
      }
    }
    const std::int32_t m = lp_.rows;
    s.rStart.assign(U(m) + 1, 0);
    s.rowLo.assign(U(m), -HUGE_VAL);
    s.rowUp.assign(U(m), HUGE_VAL);
    for (std::int32_t k = 0; k < m; ++k) {
      const std::int32_t i = keptRow_[U(k)];
      for (std::int32_t e = rows_.rowStart[U(i)]; e < rows_.rowStart[U(i) + 1];
           ++e) {
        s.rIndex.push_back(rows_.rowCol[U(e)]);
        s.rValue.push_back(rows_.rowVal[U(e)]);
      }
      s.rStart[U(k) + 1] = static_cast<std::int32_t>(s.rIndex.size());
      const std::int32_t rel = rows_.rel[U(i)];
      if (rel != ZSolverSetting::GreaterEqual) s.rowUp[U(k)] = rows_.b[U(i)];
      if (rel != ZSolverSetting::LessEqual) s.rowLo[U(k)] = rows_.b[U(i)];
    }
    s.cStart.assign(U(n) + 1, 0);
    for (std::int32_t j : s.rIndex) ++s.cStart[U(j) + 1];
    for (std::int32_t j = 0; j < n; ++j) s.cStart[U(j) + 1] += s.cStart[U(j)];
    s.cIndex.assign(s.rIndex.size(), 0);
    s.cValue.assign(s.rIndex.size(), 0.0);
    {
      std::vector<std::int32_t> fill(s.cStart.begin(), s.cStart.end() - 1);
      for (std::int32_t k = 0; k < m; ++k) {
        for (std::int32_t e = s.rStart[U(k)]; e < s.rStart[U(k) + 1]; ++e) {
          const std::int32_t at = fill[U(s.rIndex[U(e)])]++;
          s.cIndex[U(at)] = k;
          s.cValue[U(at)] = s.rValue[U(e)];
        }
      }
    }
    // Locks: how many rows a column's increase (decrease) can violate.
    s.downLocks.assign(U(n), 0);
    s.upLocks.assign(U(n), 0);
    for (std::int32_t k = 0; k < m; ++k) {
      for (std::int32_t e = s.rStart[U(k)]; e < s.rStart[U(k) + 1]; ++e) {
        const std::int32_t j = s.rIndex[U(e)];
        const bool pos = s.rValue[U(e)] > 0;
        if (std::isfinite(s.rowUp[U(k)]))
          ++(pos ? s.upLocks : s.downLocks)[U(j)];
        if (std::isfinite(s.rowLo[U(k)]))
          ++(pos ? s.downLocks : s.upLocks)[U(j)];
      }
    }
    revised::TwoWayMatrixView view;
    view.rows = m;
    view.cols = n;
    view.rowStart = s.rStart.data();
    view.rowIndex = s.rIndex.data();
    view.rowValue = s.rValue.data();
    view.colStart = s.cStart.data();
    view.colIndex = s.cIndex.data();
    std::vector<bool> integer(U(n));
    for (std::int32_t j = 0; j < n; ++j) integer[U(j)] = s.isInt[U(j)] != 0;
    // Propagation closes a node or rounds an integer bound on its own
    // proof; the rows it reads are widened by the claim checks' tolerance
    // (1e-7 of max(1, |b|)), so that a point the model's tolerance accepts
    // is never cut off by a rounding that only exact arithmetic supports.
    std::vector<double> wideLo(s.rowLo), wideUp(s.rowUp);
    for (std::int32_t k = 0; k < m; ++k) {
      if (std::isfinite(wideLo[U(k)])) {
        wideLo[U(k)] -=
            kInfeasibleMargin * std::max(1.0, std::fabs(wideLo[U(k)]));
      }
      if (std::isfinite(wideUp[U(k)])) {
        wideUp[U(k)] +=
            kInfeasibleMargin * std::max(1.0, std::fabs(wideUp[U(k)]));
      }
    }
    s.propagator = std::make_unique<revised::DomainPropagator>(view, wideLo,
                                                               wideUp, integer);
    // Objective values lie on a lattice g Z when every cost is on an
    // integer column and an integer multiple of g; g is found among the
    // multiples of 2^-10 (exact in binary).
    int shift = 0;
    bool lattice = true;
    for (std::int32_t j = 0; j < n && lattice; ++j) {
      const double c = std::fabs(rows_.cmax[U(j)]);
      if (c == 0.0) continue;
      if (!s.isInt[U(j)] || c > 1e9) {
        lattice = false;
        break;
      }
      int k = 0;
      while (k <= 10 && std::ldexp(c, k) != std::floor(std::ldexp(c, k))) ++k;
      if (k > 10) lattice = false;
      shift = std::max(shift, k);
    }
    double g = 0.0;
    for (std::int32_t j = 0; j < n && lattice; ++j) {
      const double c = std::ldexp(std::fabs(rows_.cmax[U(j)]), shift);
      if (c == 0.0) continue;
      g = g == 0.0 ? c : gcdOf(std::max(g, c), std::min(g, c));
    }
    s.objectiveStep = lattice ? std::ldexp(g, -shift) : 0.0;
    for (int side = 0; side < 2; ++side) {
      s.pcSum[side].assign(U(n), 0.0);
      s.pcCount[side].assign(U(n), 0);
    }
    SearchRootCuts();
    s.queue = std::make_unique<revised::NodeQueue>(-HUGE_VAL);
    s.made.assign(1, Search::Made());
    s.queue->Take(revised::NodeQueue::kRoot);
    s.current = revised::NodeQueue::kRoot;
    s.lo = s.rootLo;
    s.up = s.rootUp;
    s.nodeEstimate = -HUGE_VAL;
    s.nodeChanges.clear();
    s.nodeTries = 0;
    s.madeBy = -1;
    s.phase = Search::Phase::Node;
    // The root's relaxation is solved; the node's own bounds (integer
    // rounding) may differ: the node solve below applies them.
    return InProgress;
  }
  if (s.phase == Search::Phase::Done) return lastResult_;
  const ZSolverResult r = NodePass();
  return r == InProgress && s.phase == Search::Phase::Node ? SearchGapTest()
                                                           : r;
}

// --- The tree.

double RevisedEngine::SearchCutoff() const {
  const Search& s = *search_;
  if (!s.haveIncumbent) return HUGE_VAL;
  const double inc = s.incumbentValue;
  const double slack = kCutoffSlack * std::max(1.0, std::fabs(inc));
  if (s.objectiveStep > 0.0) {
    return inc - s.objectiveStep + 1e-6 * s.objectiveStep + slack;
  }
  return inc - slack;
}

bool RevisedEngine::SearchPrunable(double bound) const {
  const Search& s = *search_;
  if (!s.haveIncumbent) return false;
  if (bound >= SearchCutoff()) return true;
  const double t = gapTolerance(settings_->integerTolerance);
  if (!(t > 0.0 && s.incumbentValue - bound <= t * std::fabs(bound))) {
    return false;
  }
  // Closed by the gap alone: its bound still counts in the search's.
  search_->gapClosedBound = std::min(search_->gapClosedBound, bound);
  return true;
}

bool RevisedEngine::SearchOffer(std::vector<double>& x) {
  // x: the store's variables in model units. Kept only when every integer
  // column is within kSnap of an integer (then exactly that integer), and
  // every row of the working model (the host's rows, binary rows, bound
  // rows) and every sign holds on its own scale.
  Search& s = *search_;
  const RowModel& r = rows_;
  for (std::int32_t j = 0; j < r.cols; ++j) {
    double& v = x[U(j)];
    if (!std::isfinite(v)) return false;
    if (s.isInt[U(j)]) {
      const double k = std::floor(v + 0.5);
      if (std::fabs(v - k) > kSnap) return false;
      v = k;
    }
    if (r.nonNegative[U(j)] && v < 0.0) {
      if (v < -kCheck) return false;
      v = 0.0;
    }
  }
  for (std::int32_t i = 0; i < r.rows; ++i) {
    double lhs = 0.0;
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
    if (!(violation <= kCheck * scale)) return false;
  }
  double z = 0.0;
  for (std::int32_t j = 0; j < r.cols; ++j) z -= r.cmax[U(j)] * x[U(j)];
  if (s.haveIncumbent && !(z < s.incumbentValue)) return false;
  s.haveIncumbent = true;
  s.incumbentValue = z;
  s.incumbent = x;
  if (s.firstIncumbentMs < 0) {
    s.firstIncumbentMs = millisecondClock() - startClock_;
  }
  return true;
}

void RevisedEngine::SearchRound() {
  // Simple rounding at the node's LP point: each fractional integer column
  // moves in the direction no row locks (if there is one), else to the
  // nearest integer; then the same with every column to its nearest.
  Search& s = *search_;
  std::vector<double>& x = s.scratchX;
  for (int rule = 0; rule < 2; ++rule) {
    x = s.x;
    for (std::int32_t j = 0; j < s.n; ++j) {
      if (!s.isInt[U(j)]) continue;
      const double v = x[U(j)];
      const double f = std::floor(v);
      if (v - f <= kFractional) {
        x[U(j)] = f;
        continue;
      }
      if (f + 1.0 - v <= kFractional) {
        x[U(j)] = f + 1.0;
        continue;
      }
      double target = std::floor(v + 0.5);
      if (rule == 0) {
        if (s.downLocks[U(j)] == 0) {
          target = f;
        } else if (s.upLocks[U(j)] == 0) {
          target = f + 1.0;
        }
      }
      x[U(j)] = std::min(std::max(target, s.lo[U(j)]), s.up[U(j)]);
    }
    if (SearchOffer(x)) return;
  }
}

void RevisedEngine::SearchApplyBounds() {
  // The node's bounds onto the core (scaled), every variable's: the core
  // may have widened a bound by a rounding-sized amount in a solve, which
  // must not carry over to the next node. Rows keep the LP's limits.
  Search& s = *search_;
  for (std::int32_t j = 0; j < s.n; ++j) {
    s.coreLo[U(j)] = s.lo[U(j)] / colScale_[U(j)];
    s.coreUp[U(j)] = s.up[U(j)] / colScale_[U(j)];
    core_.SetBounds(j, s.coreLo[U(j)], s.coreUp[U(j)]);
  }
  for (std::int32_t i = 0; i < lp_.rows; ++i) {
    const std::size_t k = U(lp_.cols + i);
    core_.SetBounds(lp_.cols + i, lp_.lower[k], lp_.upper[k]);
  }
}

bool RevisedEngine::SearchPointInBox() {
  // The core's optimum lies within the node's bounds, on each bound's own
  // tolerance (1e-7 relative): what the node's bound and point stand on.
  Search& s = *search_;
  const std::vector<double>& v = core_.values();
  const std::int32_t total = lp_.cols + lp_.rows;
  for (std::int32_t j = 0; j < total; ++j) {
    const double l = j < s.n ? s.coreLo[U(j)] : lp_.lower[U(j)];
    const double u = j < s.n ? s.coreUp[U(j)] : lp_.upper[U(j)];
    const double x = v[U(j)];
    const double f =
        lp_.toleranceScale.empty() ? 1.0 : lp_.toleranceScale[U(j)];
    if (x < l - 1e-7 * f * std::max(1.0, std::fabs(l))) return false;
    if (x > u + 1e-7 * f * std::max(1.0, std::fabs(u))) return false;
  }
  return true;
}

double RevisedEngine::SearchNodeBound() {
  // A bound that holds for every point of the node's box: with any
  // multipliers y and d = c - [A I]^T y, c . v = d . v on A x + s = 0, so
  // the sum of each d_j v_j's least value over its bounds is a lower bound.
  // A non-basic reduced cost against a missing bound leaves no bound
  // (-inf), however small.
  Search& s = *search_;
  core_.Duals(s.y, s.d);
  const std::vector<double>& v = core_.values();
  const std::vector<revised::VarState>& st = core_.states();
  const std::int32_t total = lp_.cols + lp_.rows;
  double sum = 0.0, size = 0.0;
  for (std::int32_t j = 0; j < total; ++j) {
    const double dj = s.d[U(j)];
    if (dj == 0.0) continue;
    const double l = j < s.n ? s.coreLo[U(j)] : lp_.lower[U(j)];
    const double u = j < s.n ? s.coreUp[U(j)] : lp_.upper[U(j)];
    const double at = dj > 0.0 ? l : u;
    double term;
    if (std::isfinite(at)) {
      term = dj * at;
    } else if (st[U(j)] == revised::VarState::Basic) {
      // A basic variable's reduced cost is 0 up to the rounding of B^T y =
      // c_B; it counts at its value.
      term = dj * v[U(j)];
    } else {
      return -HUGE_VAL;
    }
    sum += term;
    size += std::fabs(term);
  }
  return sum - 1e-12 * size;
}

bool RevisedEngine::SearchFarkasHolds() {
  return SearchFarkasHolds(1.0) || SearchFarkasHolds(-1.0);
}

bool RevisedEngine::SearchFarkasHolds(double sign) {
  // w: no v in the node's box has A x + s = 0 when min over the box of
  // r . v, r = [A I]^T w, is above zero by more than its rounding. A
  // multiplier whose logical cannot take its sign (a one-sided row) is set
  // to 0 first: any w that passes is a certificate. The core's multipliers
  // are tried as they are and negated (the certificate's orientation).
  Search& s = *search_;
  const std::vector<double>& farkas = core_.farkas();
  if (farkas.size() < U(lp_.rows)) return false;
  std::vector<double>& w = s.y;
  w.assign(farkas.begin(), farkas.begin() + lp_.rows);
  for (double& wi : w) wi *= sign;
  for (std::int32_t i = 0; i < lp_.rows; ++i) {
    const double l = lp_.lower[U(lp_.cols + i)];
    const double u = lp_.upper[U(lp_.cols + i)];
    if ((w[U(i)] > 0.0 && !std::isfinite(l)) ||
        (w[U(i)] < 0.0 && !std::isfinite(u))) {
      w[U(i)] = 0.0;
    }
  }
  double sum = 0.0, size = 0.0;
  auto add = [&](double rj, double l, double u) {
    if (rj == 0.0) return true;
    const double at = rj > 0.0 ? l : u;
    if (!std::isfinite(at)) return false;
    sum += rj * at;
    size += std::fabs(rj * at);
    return true;
  };
  for (std::int32_t j = 0; j < lp_.cols; ++j) {
    double rj = 0.0;
    for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
      rj += w[U(lp_.index[U(e)])] * lp_.value[U(e)];
    }
    if (!add(rj, s.coreLo[U(j)], s.coreUp[U(j)])) return false;
  }
  for (std::int32_t i = 0; i < lp_.rows; ++i) {
    if (!add(w[U(i)], lp_.lower[U(lp_.cols + i)], lp_.upper[U(lp_.cols + i)])) {
      return false;
    }
  }
  // The margin is the claim checks' 1e-7: a box that misses the rows by
  // less (a point within the model's tolerance may exist) is not closed.
  return sum > kInfeasibleMargin * (1.0 + size);
}

ZSolverResult RevisedEngine::SearchFinish() {
  Search& s = *search_;
  s.complete = true;
  s.phase = Search::Phase::Done;
  s.current = revised::NodeQueue::kNone;
  if (s.unsettledBound < HUGE_VAL && !SearchPrunable(s.unsettledBound)) {
    failureReason_ = "the integer search could not settle a subproblem: " +
                     s.unsettledReason;
    if (s.haveIncumbent) solution_ = s.incumbent;
    return Failed;
  }
  if (!s.haveIncumbent) return Infeasible;
  solution_ = s.incumbent;
  return Optimal;
}

void RevisedEngine::SearchClose() {
  Search& s = *search_;
  s.queue->Release(s.current);
  s.current = revised::NodeQueue::kNone;
  s.solving = false;
  ++s.nodes;
}

ZSolverResult RevisedEngine::SearchGapTest() {
  Search& s = *search_;
  revised::NodeQueue& q = *s.queue;
  if (!s.haveIncumbent) return InProgress;
  {
    // The stopping test, at every pass: bound and incumbent within
    // t |bound| (t = 0: the bound meets the incumbent).
    const double t = gapTolerance(settings_->integerTolerance);
    const double b = minimisedBound(s);
    const double gap = s.incumbentValue - b;
    if (gap <= t * std::fabs(b)) {
      if (s.current != revised::NodeQueue::kNone) {
        q.Release(s.current);
        s.current = revised::NodeQueue::kNone;
        s.solving = false;
      }
      s.gapStopped = gap > 0.0;
      s.stoppedBound = b;
      q.PruneAtOrAbove(-HUGE_VAL);
      s.complete = true;
      s.phase = Search::Phase::Done;
      solution_ = s.incumbent;
      return Optimal;
    }
  }
  return InProgress;
}

ZSolverResult RevisedEngine::NodePass() {
  Search& s = *search_;
  revised::NodeQueue& q = *s.queue;
  if (s.current == revised::NodeQueue::kNone) {
    // The next node: the best open one (a plunge has ended).
    if (!s.nodeLimitReported && settings_->maxSubproblems > 0 &&
        s.nodes >= settings_->maxSubproblems) {
      s.nodeLimitReported = true;
      return SubproblemLimit;
    }
    if (s.haveIncumbent) q.PruneAtOrAbove(SearchCutoff());
    if (q.openCount() == 0) return SearchFinish();
    if (q.bytesHeld() > kNodeMemoryBudget) {
      s.memoryStopped = true;
      failureReason_ = "the open nodes reached the search's memory budget";
      return OutOfMemory;
    }
    const revised::NodeQueue::NodeId id = q.Best();
    q.Take(id);
    s.current = id;
    q.Bounds(id, s.rootLo, s.rootUp, s.lo, s.up);
    s.nodeEstimate = q.bound(id);
    s.nodeChanges.clear();
    s.nodeTries = 0;
    const Search::Made& mk = s.made[U(id)];
    s.madeBy = mk.column;
    s.madeUp = mk.up;
    s.madeDistance = mk.distance;
    s.madeFrom = s.nodeEstimate;
    return InProgress;
  }
  if (!s.solving) {
    // Propagation on the node's bounds, then its LP from the kept basis.
    s.touched.clear();
    if (s.madeBy >= 0) s.touched.push_back(s.madeBy);
    s.scratchChanges.clear();
    s.savedLo = s.lo;
    s.savedUp = s.up;
    const revised::PropagationOutcome out =
        kPropagate
            ? s.propagator->Propagate(s.lo, s.up, &s.scratchChanges, s.touched)
            : revised::PropagationOutcome::Unchanged;
    if (out == revised::PropagationOutcome::Infeasible) {
      SearchClose();
      return InProgress;
    }
    // Propagation closes the node when the rows cannot be met within its
    // bounds; the bounds it tightens are kept except on binary columns (a
    // seeded big-M model showed a binary tightened so that its optimum was
    // cut off, not yet explained; without those the search finds it).
    for (const revised::BoundChange& c : s.scratchChanges) {
      const std::size_t j = U(c.column);
      if (!s.isBinary[j]) {
        s.nodeChanges.push_back(c);
      } else {
        s.lo[j] = s.savedLo[j];
        s.up[j] = s.savedUp[j];
      }
    }
    SearchApplyBounds();
    core_.Resolve();
    s.solving = true;
    s.nodePivots = 0;
    return InProgress;
  }
  const revised::SimplexStatus status = core_.Iterate();
  if (status == revised::SimplexStatus::Running) {
    ++s.nodePivots;
    return InProgress;
  }
  RefreshSolution();
  if (status == revised::SimplexStatus::Infeasible && SearchFarkasHolds()) {
    SearchClose();
    return InProgress;
  }
  if (status != revised::SimplexStatus::Optimal || !SearchPointInBox()) {
    // Recover: the node again from a fresh factorization, then from the
    // slack basis with tight tolerances; past that the region is set aside.
    ++s.nodeTries;
    if (s.nodeTries == 1) {
      core_.Resolve();
      return InProgress;
    }
    if (s.nodeTries == 2) {
      StartCore(true);
      for (std::int32_t j = 0; j < s.n; ++j) {
        s.coreLo[U(j)] = lp_.lower[U(j)];
        s.coreUp[U(j)] = lp_.upper[U(j)];
      }
      SearchApplyBounds();
      core_.Resolve();
      return InProgress;
    }
    if (s.nodeEstimate < s.unsettledBound) {
      s.unsettledBound = s.nodeEstimate;
      s.unsettledReason =
          status == revised::SimplexStatus::Infeasible
              ? "its infeasibility failed its check"
              : "its relaxation ended without a checked verdict";
    }
    SearchClose();
    return InProgress;
  }
  // An optimal node: its bound, its point.
  // The bound of this node's own multipliers, which reduced-cost fixing
  // stands on; the node's bound is the better of it and the parent's.
  const double dualBound = SearchNodeBound();
  double bound = dualBound;
  if (!(bound > s.nodeEstimate)) bound = s.nodeEstimate;
  if (s.madeBy >= 0 && std::isfinite(bound) && std::isfinite(s.madeFrom) &&
      s.madeDistance > 0.0) {
    const int side = s.madeUp ? 1 : 0;
    s.pcSum[side][U(s.madeBy)] += (bound - s.madeFrom) / s.madeDistance;
    ++s.pcCount[side][U(s.madeBy)];
  }
  if (SearchPrunable(bound)) {
    SearchClose();
    return InProgress;
  }
  s.x = solution_;
  // Branching candidates.
  std::int32_t fractional = 0;
  for (std::int32_t j = 0; j < s.n; ++j) {
    if (!s.isInt[U(j)]) continue;
    const double v = s.x[U(j)];
    if (std::fabs(v - std::floor(v + 0.5)) > kFractional) ++fractional;
  }
  double threshold = kFractional;
  if (fractional == 0) {
    std::vector<double> point = s.x;
    if (SearchOffer(point)) {
      // The node is done when its own bound meets the point; otherwise its
      // LP stopped within the dual tolerance short of its optimum (a cost
      // below the tolerance once scaled), and a better point may remain:
      // the region is set aside unless the incumbent settles it.
      if (!SearchPrunable(bound) && bound < s.unsettledBound) {
        s.unsettledBound = bound;
        s.unsettledReason =
            "its relaxation's optimum is not proven: its point is integral "
            "but its bound is below the point's value";
      }
      SearchClose();
      return InProgress;
    }
    threshold = kLastResort;
  } else {
    SearchRound();
  }
  if (SearchPrunable(bound)) {
    SearchClose();
    return InProgress;
  }
  // Reduced-cost fixing against the incumbent: an integer column at a
  // bound whose reduced cost would push the node past the incumbent within
  // k units of moving cannot move more than k.
  std::vector<revised::BoundChange> childChanges = s.nodeChanges;
  if (s.haveIncumbent && std::isfinite(dualBound)) {
    const double room = s.incumbentValue - dualBound;
    const std::vector<revised::VarState>& st = core_.states();
    for (std::int32_t j = 0; j < s.n; ++j) {
      if (!s.isInt[U(j)] || s.lo[U(j)] == s.up[U(j)]) continue;
      const double dj = s.d[U(j)] / colScale_[U(j)];  // per model unit
      if (st[U(j)] == revised::VarState::AtLower && dj > 1e-7 &&
          std::isfinite(s.lo[U(j)])) {
        const double k = std::floor(room / dj + 1e-6);
        if (s.lo[U(j)] + k < s.up[U(j)]) {
          s.up[U(j)] = s.lo[U(j)] + k;
          childChanges.push_back({j, true, s.up[U(j)]});
        }
      } else if (st[U(j)] == revised::VarState::AtUpper && dj < -1e-7 &&
                 std::isfinite(s.up[U(j)])) {
        const double k = std::floor(room / -dj + 1e-6);
        if (s.up[U(j)] - k > s.lo[U(j)]) {
          s.lo[U(j)] = s.up[U(j)] - k;
          childChanges.push_back({j, false, s.lo[U(j)]});
        }
      }
    }
  }
  // Pseudocost branching: the largest product of the two estimated gains
  // (unknown pseudocosts take the average of the known ones, or 1), ties to
  // the smaller column.
  double known[2] = {0.0, 0.0};
  std::int32_t knownCount[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    for (std::int32_t j = 0; j < s.n; ++j) {
      if (s.pcCount[side][U(j)] > 0) {
        known[side] += s.pcSum[side][U(j)] / s.pcCount[side][U(j)];
        ++knownCount[side];
      }
    }
  }
  double average[2];
  for (int side = 0; side < 2; ++side) {
    average[side] = knownCount[side] > 0 ? known[side] / knownCount[side] : 1.0;
  }
  std::int32_t best = -1;
  double bestScore = -1.0, bestFrac = 0.0;
  for (std::int32_t j = 0; j < s.n; ++j) {
    if (!s.isInt[U(j)]) continue;
    const double v = s.x[U(j)];
    const double f = v - std::floor(v);
    if (std::min(f, 1.0 - f) <= threshold) continue;
    double gain[2];
    for (int side = 0; side < 2; ++side) {
      gain[side] = s.pcCount[side][U(j)] > 0
                       ? s.pcSum[side][U(j)] / s.pcCount[side][U(j)]
                       : average[side];
    }
    const double score =
        std::max(gain[0] * f, 1e-6) * std::max(gain[1] * (1.0 - f), 1e-6);
    if (score > bestScore) {
      bestScore = score;
      best = j;
      bestFrac = f;
    }
  }
  if (best < 0) {
    // A point integral within the branching tolerance that failed the
    // check, with nothing left to branch on.
    if (bound < s.unsettledBound) {
      s.unsettledBound = bound;
      s.unsettledReason =
          "its relaxation's point is integral but fails the model's rows";
    }
    SearchClose();
    return InProgress;
  }
  const double v = s.x[U(best)];
  const double downValue = std::floor(v);
  const double upValue = downValue + 1.0;
  // Children: the node's changes, then the branching bound.
  const revised::NodeQueue::NodeId parent = s.current;
  childChanges.push_back({best, true, downValue});
  const revised::NodeQueue::NodeId down = q.Push(parent, childChanges, bound);
  childChanges.back() = {best, false, upValue};
  const revised::NodeQueue::NodeId up = q.Push(parent, childChanges, bound);
  const std::size_t top = U(std::max(down, up)) + 1;
  if (s.made.size() < top) s.made.resize(top);
  s.made[U(down)] = {best, false, bestFrac};
  s.made[U(up)] = {best, true, 1.0 - bestFrac};
  q.Release(parent);
  ++s.nodes;
  // Plunge into the child on the side the value leans to.
  const bool goUp = bestFrac >= 0.5;
  const revised::NodeQueue::NodeId next = goUp ? up : down;
  q.Take(next);
  s.current = next;
  if (goUp) {
    s.lo[U(best)] = upValue;
  } else {
    s.up[U(best)] = downValue;
  }
  s.nodeEstimate = bound;
  s.nodeChanges.clear();
  s.nodeTries = 0;
  s.madeBy = best;
  s.madeUp = goUp;
  s.madeDistance = goUp ? 1.0 - bestFrac : bestFrac;
  s.madeFrom = bound;
  s.solving = false;
  if (!s.nodeLimitReported && settings_->maxSubproblems > 0 &&
      s.nodes >= settings_->maxSubproblems) {
    s.nodeLimitReported = true;
    return SubproblemLimit;
  }
  return InProgress;
}

void RevisedEngine::SearchRootCuts() {
  // Rounds of Gomory (from the core's tableau), MIR and knapsack cover
  // cuts at the root's LP point (the separators of revised/search/cuts.h
  // on the rows in model units, earlier rounds' cuts included), each
  // round's cuts added as rows of the LP (never removed) and the root
  // re-solved from the slack basis. Each cut's right-hand side is relaxed
  // by 1e-7 of its size, so that, like propagation, no point the model's
  // tolerance accepts is cut off. A round whose LP does not end Optimal
  // within its pivot budget is taken back.
  Search& s = *search_;
  const std::int32_t n = s.n;
  bool anyInteger = false;
  for (std::int32_t j = 0; j < n; ++j) anyInteger = anyInteger || s.isInt[U(j)];
  // Each round re-solves the root from the slack basis; on a model of few
  // rows that costs more than the cuts save (measured on the benchmark's
  // knapsacks and integer product mixes), so they start at kCutMinRows.
  if (!anyInteger || lp_.rows < kCutMinRows) return;
  revised::CutLp cl;
  cl.rows = lp_.rows;
  cl.cols = n;
  cl.start = s.cStart;
  cl.index = s.cIndex;
  cl.value = s.cValue;
  cl.rowLower = s.rowLo;
  cl.rowUpper = s.rowUp;
  cl.colLower = s.rootLo;
  cl.colUpper = s.rootUp;
  cl.isInteger.assign(U(n), false);
  for (std::int32_t j = 0; j < n; ++j) cl.isInteger[U(j)] = s.isInt[U(j)] != 0;
  revised::CutPool::Limits limits;
  limits.rounds = kCutRounds;
  revised::CutPool pool(limits);
  std::vector<revised::Cut> fresh;
  const revised::SparseLp base = lp_;
  std::vector<revised::Cut> kept;
  double before = 0.0;
  for (std::int32_t j = 0; j < n; ++j)
    before -= rows_.cmax[U(j)] * solution_[U(j)];
  // The core's row i is rowScale_[i] times the kept row; a cut row is the
  // cut itself (scale 1). Gomory cuts read the core's tableau through it,
  // in the first round only: Gomory cuts of a tableau that holds Gomory
  // cuts made vpm2's node LPs stall (919 nodes in 90 s, against 85,000 in
  // 30 s with the first round's alone).
  std::vector<double> coreRowScale(rowScale_.begin(), rowScale_.end());
  for (std::int32_t round = 0; round < kCutRounds; ++round) {
    fresh.clear();
    const revised::SimplexTableauRows tableau(core_, &coreRowScale);
    if (pool.Round(cl, solution_, round == 0 ? &tableau : nullptr, fresh) == 0)
      break;
    const std::size_t previous = kept.size();
    for (revised::Cut& c : fresh) {
      double size = std::fabs(c.rhs);
      for (std::size_t k = 0; k < c.index.size(); ++k) {
        const std::int32_t j = c.index[k];
        const double bound =
            std::max(std::fabs(s.rootLo[U(j)]), std::fabs(s.rootUp[U(j)]));
        size += std::fabs(c.value[k]) *
                (std::isfinite(bound) ? std::max(1.0, bound) : 1.0);
      }
      c.rhs += kInfeasibleMargin * size;
      kept.push_back(c);
    }
    revised::AppendCuts(cl, fresh);
    coreRowScale.resize(coreRowScale.size() + fresh.size(), 1.0);
    SearchLoadWithCuts(base, kept);
    StartCore(false);
    revised::SimplexStatus status = revised::SimplexStatus::Running;
    const std::int64_t budget = 50LL * (lp_.rows + lp_.cols) + 1000;
    for (std::int64_t k = 0; k < budget; ++k) {
      status = core_.Iterate();
      ++iteration_;
      if (status != revised::SimplexStatus::Running) break;
    }
    if (status != revised::SimplexStatus::Optimal) {
      // Taken back; cl keeps the round's rows, but no round follows.
      kept.resize(previous);
      SearchLoadWithCuts(base, kept);
      StartCore(false);
      while (core_.Iterate() == revised::SimplexStatus::Running) ++iteration_;
      RefreshSolution();
      break;
    }
    RefreshSolution();
    double after = 0.0;
    for (std::int32_t j = 0; j < n; ++j)
      after -= rows_.cmax[U(j)] * solution_[U(j)];
    // Stop once a round moves the bound by less than 1e-6 of its size.
    if (!(after - before > 1e-6 * std::max(1.0, std::fabs(before)))) break;
    before = after;
  }
  s.cuts = static_cast<std::int32_t>(kept.size());
  // The core now holds the LP with the cuts; the node bounds follow.
  s.coreLo.assign(lp_.lower.begin(), lp_.lower.begin() + n);
  s.coreUp.assign(lp_.upper.begin(), lp_.upper.begin() + n);
}

void RevisedEngine::SearchLoadWithCuts(const revised::SparseLp& base,
                                       const std::vector<revised::Cut>& cuts) {
  // base plus one row per cut (a . x <= rhs on the model's columns, so a_j
  // times the column's scale on the scaled column), its logical last.
  revised::SparseLp lp = base;
  const std::int32_t n = base.cols;
  const std::int32_t m = base.rows;
  const std::int32_t k = static_cast<std::int32_t>(cuts.size());
  std::vector<std::int32_t> extra(U(n), 0);
  for (const revised::Cut& c : cuts) {
    for (std::int32_t j : c.index) ++extra[U(j)];
  }
  lp.start.assign(U(n) + 1, 0);
  for (std::int32_t j = 0; j < n; ++j) {
    lp.start[U(j) + 1] = lp.start[U(j)] +
                         (base.start[U(j) + 1] - base.start[U(j)]) +
                         extra[U(j)];
  }
  lp.index.assign(U(lp.start[U(n)]), 0);
  lp.value.assign(U(lp.start[U(n)]), 0.0);
  std::vector<std::int32_t> fill(U(n));
  for (std::int32_t j = 0; j < n; ++j) {
    std::int32_t at = lp.start[U(j)];
    for (std::int32_t e = base.start[U(j)]; e < base.start[U(j) + 1]; ++e) {
      lp.index[U(at)] = base.index[U(e)];
      lp.value[U(at)] = base.value[U(e)];
      ++at;
    }
    fill[U(j)] = at;
  }
  for (std::int32_t r = 0; r < k; ++r) {
    const revised::Cut& c = cuts[U(r)];
    for (std::size_t e = 0; e < c.index.size(); ++e) {
      const std::int32_t j = c.index[e];
      lp.index[U(fill[U(j)])] = m + r;
      lp.value[U(fill[U(j)])] = c.value[e] * colScale_[U(j)];
      ++fill[U(j)];
    }
  }
  lp.rows = m + k;
  for (std::int32_t r = 0; r < k; ++r) {
    lp.cost.push_back(0.0);
    lp.lower.push_back(-cuts[U(r)].rhs);
    lp.upper.push_back(HUGE_VAL);
    if (!lp.toleranceScale.empty()) lp.toleranceScale.push_back(1.0);
  }
  lp_ = lp;
}
