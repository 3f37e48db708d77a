/*
 * Solves a linear program with bounded variables by walking from basis to basis, one pivot or
 * bound flip for each Iterate call. Load takes the model, and StartSlackBasis must follow, since
 * it sizes the values, reduced costs, states and basis the passes work on. Resume refactorizes,
 * puts nonbasic variables on their bounds and chooses between the dual and the primal method.
 * DualPass and PrimalPass share head_, state_, x_, d_ and factor_ and hand over to each other
 * through mode_. A dual run ends through FinishDual, which takes away artificial bounds and
 * perturbed costs, and Optimum recomputes the values before a verdict.
 */
#include "revised/BoundedSimplex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace revised {

namespace {
// Starting value for minima in the ratio tests, and the mark of a basic variable that sets no
// limit on the step.
constexpr double kInf = HUGE_VAL;
// Tableau entries smaller than this are left out of both ratio tests, because dividing by them
// would give meaningless ratios and a nearly singular next basis.
constexpr double kPivotTolerance = 1e-9;
inline std::size_t U(std::int32_t i) { return static_cast<std::size_t>(i); }
}  // namespace

// Besides copying the model, builds the row-wise copy of A by a counting sort: count per row,
// prefix sums, then fill. No basis is set up here, so StartSlackBasis has to come next.
void BoundedSimplex::Load(const SparseLp& lp) {
  lp_ = lp;
  m_ = lp.rows;
  n_ = lp.cols;
  // A row by row, for pivot rows of a sparse rho.
  rowStart_.assign(U(m_) + 1, 0);
  // Counts go one slot to the right so that the prefix sum leaves each row's start in its own
  // slot. Row indices 0, 1, 0 give 0, 2, 1 and then the starts 0, 2, 3.
  for (std::int32_t idx : lp_.index) ++rowStart_[U(idx) + 1];
  for (std::int32_t i = 0; i < m_; ++i) rowStart_[U(i) + 1] += rowStart_[U(i)];
  rowCol_.resize(lp_.index.size());
  rowVal_.resize(lp_.value.size());
  // Next free slot of each row. Columns are visited in increasing order, so the entries of a row
  // end up sorted by column.
  std::vector<std::int32_t> fill(rowStart_.begin(), rowStart_.end() - 1);
  for (std::int32_t j = 0; j < n_; ++j) {
    for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
      const std::int32_t i = lp_.index[U(e)];
      rowCol_[U(fill[U(i)])] = j;
      rowVal_[U(fill[U(i)])] = lp_.value[U(e)];
      ++fill[U(i)];
    }
  }
  cost_ = lp.cost;
  perturbed_ = false;
  pivots_ = 0;
}

void BoundedSimplex::SetTolerances(double primal, double dual) {
  tolP_ = primal;
  tolD_ = dual;
}

// Only the bounds change here; x_ and state_ keep their old positions until Resume or Resolve
// runs.
void BoundedSimplex::SetBounds(std::int32_t j, double lower, double upper) {
  // While artificial bounds are in force the saved true bounds must change too, or Unbox would
  // bring back the old ones.
  if (boxed_) {
    trueLower_[U(j)] = lower;
    trueUpper_[U(j)] = upper;
  }
  lp_.lower[U(j)] = lower;
  lp_.upper[U(j)] = upper;
}

void BoundedSimplex::Resolve() {
  // A solve that stopped in the middle of the polish still has the tight tolerance in tolP_, so
  // the normal one is put back before the new solve.
  if (polishing_) {
    tolP_ = savedTolP_;
    polishing_ = false;
  }
  polished_ = false;
  boxTried_ = false;
  Resume();
}

// Chooses a resting place from the bounds alone: equal bounds first, then a finite lower, then a
// finite upper, then zero. Bounds of -infinity and 5 give AtUpper with value 5. The basic values
// are not updated, so ComputePrimal must follow when there are rows.
void BoundedSimplex::PlaceNonbasic(std::int32_t j) {
  const double lo = lp_.lower[U(j)];
  const double up = lp_.upper[U(j)];
  if (lo == up) {
    state_[U(j)] = VarState::Fixed;
    x_[U(j)] = lo;
  } else if (std::isfinite(lo)) {
    state_[U(j)] = VarState::AtLower;
    x_[U(j)] = lo;
  } else if (std::isfinite(up)) {
    state_[U(j)] = VarState::AtUpper;
    x_[U(j)] = up;
  } else {
    state_[U(j)] = VarState::AtZero;
    x_[U(j)] = 0.0;
  }
}

void BoundedSimplex::StartSlackBasis() {
  const std::int32_t total = n_ + m_;
  x_.assign(U(total), 0.0);
  d_.assign(U(total), 0.0);
  state_.assign(U(total), VarState::AtZero);
  posOf_.assign(U(total), -1);
  head_.resize(U(m_));
  for (std::int32_t j = 0; j < n_; ++j) PlaceNonbasic(j);
  for (std::int32_t i = 0; i < m_; ++i) {
    head_[U(i)] = n_ + i;
    posOf_[U(n_ + i)] = i;
    state_[U(n_ + i)] = VarState::Basic;
  }
  // The slack basis is the identity, whose inverse has rows of length 1, so these starting weights
  // are exact.
  dse_.assign(U(m_), 1.0);
  cost_ = lp_.cost;
  perturbed_ = false;
  boxed_ = false;
  boxTried_ = false;
  polished_ = false;
  polishing_ = false;
  Resume();
}

void BoundedSimplex::Column(std::int32_t j, std::vector<double>& out) const {
  out.assign(U(m_), 0.0);
  if (j < n_) {
    for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
      out[U(lp_.index[U(e)])] = lp_.value[U(e)];
    }
  } else {
    out[U(j - n_)] = 1.0;
  }
}

// With rho a row of the basis inverse this gives the tableau entry of variable j; with rho the
// multipliers y it gives the part subtracted from the cost of j.
double BoundedSimplex::RowDot(std::int32_t j,
                              const std::vector<double>& rho) const {
  if (j >= n_) return rho[U(j - n_)];
  double s = 0.0;
  for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
    s += lp_.value[U(e)] * rho[U(lp_.index[U(e)])];
  }
  return s;
}

void BoundedSimplex::RowOfInverse(std::int32_t p,
                                  std::vector<double>& rho) const {
  rho.assign(U(m_), 0.0);
  rho[U(p)] = 1.0;
  factor_.Btran(rho);
}

void BoundedSimplex::TableauRow(std::int32_t p, std::vector<double>& rho,
                                std::vector<double>& row) const {
  RowOfInverse(p, rho);
  row.resize(U(n_ + m_));
  for (std::int32_t j = 0; j < n_ + m_; ++j) row[U(j)] = RowDot(j, rho);
}

// Rebuilds the factors from head_ and takes over any columns the factorization exchanged. It
// computes neither x_ nor d_, so callers recompute whichever of them they go on to use.
void BoundedSimplex::Refactor() {
  ColumnMatrixView view;
  view.rows = m_;
  view.cols = n_;
  view.start = lp_.start.data();
  view.index = lp_.index.data();
  view.value = lp_.value.data();
  // Factorize works on a copy, so that head_ still names the old variable at each replaced
  // position while basis names the new one.
  std::vector<std::int32_t> basis = head_;
  factor_.Factorize(view, basis);
  for (std::int32_t p : factor_.replacedPositions()) {
    const std::int32_t out = head_[U(p)];
    const std::int32_t in = basis[U(p)];
    posOf_[U(out)] = -1;
    PlaceNonbasic(out);
    head_[U(p)] = in;
    posOf_[U(in)] = p;
    state_[U(in)] = VarState::Basic;
    // The old weight belonged to another basis row, so the position starts again from 1.
    dse_[U(p)] = 1.0;
  }
}

// Solves B x_B = -(N x_N), which is A x + s = 0 with the nonbasic part moved to the right. The
// vector is indexed by row before Ftran and by basis position after it.
void BoundedSimplex::ComputePrimal() {
  std::vector<double>& rhs = work_;
  rhs.assign(U(m_), 0.0);
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    if (state_[U(j)] == VarState::Basic) continue;
    const double v = x_[U(j)];
    if (v == 0.0) continue;
    if (j < n_) {
      for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
        rhs[U(lp_.index[U(e)])] -= lp_.value[U(e)] * v;
      }
    } else {
      rhs[U(j - n_)] -= v;
    }
  }
  factor_.Ftran(rhs);
  for (std::int32_t p = 0; p < m_; ++p) x_[U(head_[U(p)])] = rhs[U(p)];
}

// Unlike ComputePrimal, this includes the basic variables in the residual and adds the solution to
// them, so it corrects the present values instead of replacing them.
void BoundedSimplex::RefinePrimal() {
  // r = -(A x + s) over every variable; B dx_B = r.
  std::vector<double>& r = work_;
  r.assign(U(m_), 0.0);
  for (std::int32_t j = 0; j < n_; ++j) {
    const double v = x_[U(j)];
    if (v == 0.0) continue;
    for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
      r[U(lp_.index[U(e)])] -= lp_.value[U(e)] * v;
    }
  }
  for (std::int32_t i = 0; i < m_; ++i) r[U(i)] -= x_[U(n_ + i)];
  factor_.Ftran(r);
  for (std::int32_t p = 0; p < m_; ++p) x_[U(head_[U(p)])] += r[U(p)];
}

// Solves B^T y = c_B, then prices each nonbasic variable as its cost minus its column times y. The
// multipliers y stay in work2_, where PrimalPass picks them up as its proof of infeasibility.
void BoundedSimplex::ComputeDuals(const std::vector<double>& costs) {
  std::vector<double>& y = work2_;
  y.assign(U(m_), 0.0);
  for (std::int32_t p = 0; p < m_; ++p) y[U(p)] = costs[U(head_[U(p)])];
  factor_.Btran(y);
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    d_[U(j)] =
        state_[U(j)] == VarState::Basic ? 0.0 : costs[U(j)] - RowDot(j, y);
  }
}

// Prices with lp_.cost, not the working costs, and writes only to the caller's vectors, so a call
// between passes leaves d_ and work2_ alone.
void BoundedSimplex::Duals(std::vector<double>& y, std::vector<double>& d) {
  y.assign(U(m_), 0.0);
  for (std::int32_t p = 0; p < m_; ++p) y[U(p)] = lp_.cost[U(head_[U(p)])];
  factor_.Btran(y);
  d.assign(U(n_ + m_), 0.0);
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    d[U(j)] =
        state_[U(j)] == VarState::Basic ? 0.0 : lp_.cost[U(j)] - RowDot(j, y);
  }
}

// A reduced cost above the tolerance needs the lower bound, one below minus the tolerance the
// upper bound. With bounds 0 and 4 and d = -2, a variable at 0 moves to 4. A missing bound makes
// the result false, but the loop goes on and still moves the others. Since x_ may change, the
// basic values must be recomputed afterwards.
bool BoundedSimplex::DualFeasibleStart() {
  bool feasible = true;
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const VarState s = state_[U(j)];
    if (s == VarState::Basic || s == VarState::Fixed) continue;
    const double dj = d_[U(j)];
    const double lo = lp_.lower[U(j)];
    const double up = lp_.upper[U(j)];
    if (dj > tolD_) {
      if (!std::isfinite(lo)) {
        feasible = false;
      } else if (s != VarState::AtLower) {
        state_[U(j)] = VarState::AtLower;
        x_[U(j)] = lo;
      }
    } else if (dj < -tolD_) {
      if (!std::isfinite(up)) {
        feasible = false;
      } else if (s != VarState::AtUpper) {
        state_[U(j)] = VarState::AtUpper;
        x_[U(j)] = up;
      }
    }
  }
  return feasible;
}

void BoundedSimplex::Resume() {
  // Nonbasic variables move to their (perhaps changed) bounds.
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const VarState st = state_[U(j)];
    if (st == VarState::Basic) continue;
    const double lo = lp_.lower[U(j)];
    const double up = lp_.upper[U(j)];
    if (lo == up) {
      state_[U(j)] = VarState::Fixed;
      x_[U(j)] = lo;
    } else if (st == VarState::AtUpper && std::isfinite(up)) {
      x_[U(j)] = up;
    } else if (st == VarState::AtLower && std::isfinite(lo)) {
      x_[U(j)] = lo;
    } else {
      // Reached by a Fixed variable whose bounds have come apart, by one whose own bound has
      // become infinite, and by AtZero variables, which may have gained a bound.
      PlaceNonbasic(j);
    }
  }
  // The order matters: the reduced costs need the new factors, and the choice of method needs the
  // reduced costs.
  Refactor();
  ComputeDuals(cost_);
  bool dualFeasible = DualFeasibleStart();
  // The test of boxed_ keeps Box from saving artificial bounds as if they were the true ones, and
  // boxTried_ allows one attempt for each solve.
  if (!dualFeasible && boxing_ && !boxTried_ && !boxed_) {
    // A primal feasible basis goes to the primal simplex as it is; any
    // other gets the artificial bounds and the dual.
    ComputePrimal();
    bool primalFeasible = true;
    for (std::int32_t p = 0; p < m_ && primalFeasible; ++p) {
      primalFeasible = Infeasibility(head_[U(p)]) == 0.0;
    }
    if (!primalFeasible) {
      Box();
      // The second call moves the variables onto their new artificial bounds, and the start
      // becomes dual feasible.
      dualFeasible = DualFeasibleStart();
    }
  }
  if (dualFeasible) {
    mode_ = Mode::Dual;
    usedDual_ = true;
    // Skipped when the costs are already perturbed, so that repeated calls of Resume do not pile
    // one shift on another.
    if (perturb_ && !perturbed_) {
      // A small deterministic cost perturbation in the direction each
      // nonbasic variable's reduced cost already has breaks the ties of a
      // dual-degenerate start; it is removed before the end.
      for (std::int32_t j = 0; j < n_; ++j) {
        const VarState s = state_[U(j)];
        if (s != VarState::AtLower && s != VarState::AtUpper) continue;
        const double size = 1e-7 * (1.0 + std::fabs(cost_[U(j)]));
        // The fraction lies from 0.5 up to 1 and differs from column to column. For j = 0 it is
        // about 0.809, so a cost of 3 at a lower bound rises by about 3.24e-7.
        const double frac = 0.5 + 0.5 * std::fmod(0.6180339887 * (j + 1), 1.0);
        cost_[U(j)] += s == VarState::AtLower ? size * frac : -size * frac;
      }
      perturbed_ = true;
      ComputeDuals(cost_);
    }
  } else {
    // The primal method starts from the true costs, so a perturbation left by an earlier dual run
    // goes first.
    RemovePerturbation();
    mode_ = Mode::Primal;
  }
  // Nonbasic variables may have moved in several of the steps above, so the basic values are
  // computed last.
  ComputePrimal();
}

// Relies on d_ being current. A variable with lower bound 2, no upper bound and d = -3 gets the
// upper bound 1000002; a free one gets -1e6 and 1e6. Finite bounds are left as they are.
void BoundedSimplex::Box() {
  boxTried_ = true;
  // The bounds are saved whole before the loop overwrites some of them, and Unbox restores them
  // from here.
  trueLower_ = lp_.lower;
  trueUpper_ = lp_.upper;
  constexpr double kBox = 1e6;
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const VarState s = state_[U(j)];
    if (s == VarState::Basic || s == VarState::Fixed) continue;
    const double dj = d_[U(j)];
    double& lo = lp_.lower[U(j)];
    double& up = lp_.upper[U(j)];
    if (dj < -tolD_ && !std::isfinite(up)) {
      up = (std::isfinite(lo) ? lo : 0.0) + kBox;
      if (!std::isfinite(lo)) lo = -kBox;
      boxed_ = true;
    } else if (dj > tolD_ && !std::isfinite(lo)) {
      lo = (std::isfinite(up) ? up : 0.0) - kBox;
      if (!std::isfinite(up)) up = kBox;
      boxed_ = true;
    }
  }
}

// Puts the true bounds back and moves those nonbasic variables that now rest on no bound. The true
// bounds are the wider ones, so when nothing moves the basic values are still within them and the
// caller can go on.
bool BoundedSimplex::Unbox() {
  if (!boxed_) return false;
  boxed_ = false;
  bool moved = false;
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const bool changed = lp_.lower[U(j)] != trueLower_[U(j)] ||
                         lp_.upper[U(j)] != trueUpper_[U(j)];
    lp_.lower[U(j)] = trueLower_[U(j)];
    lp_.upper[U(j)] = trueUpper_[U(j)];
    if (!changed || state_[U(j)] == VarState::Basic) continue;
    const double v = x_[U(j)];
    // A variable at the artificial 1000002 whose true bounds are 2 and infinity goes back to 2;
    // one that already rests on a true bound stays.
    if (v != lp_.lower[U(j)] && v != lp_.upper[U(j)]) {
      PlaceNonbasic(j);
      moved = true;
    }
  }
  if (moved) {
    ComputePrimal();
    RemovePerturbation();
    mode_ = Mode::Primal;
  }
  return moved;
}

// Restores the costs by copying rather than subtracting, so no rounding is left behind. When
// nothing was perturbed it returns without touching d_.
void BoundedSimplex::RemovePerturbation() {
  if (!perturbed_) return;
  cost_ = lp_.cost;
  perturbed_ = false;
  ComputeDuals(cost_);
}

// Returns the whole distance to the bound once it exceeds the tolerance, and exactly 0 otherwise,
// so callers may compare with 0. With tolerance 1e-9, no scaling and lower bound 100, the value
// 99.9 gives 0.1 and a shortfall of 5e-8 gives 0. An infinite bound gives 0.
double BoundedSimplex::Infeasibility(std::int32_t j) const {
  // Each bound's tolerance is relative to the bound's size (at least 1).
  const double v = x_[U(j)];
  const double lo = lp_.lower[U(j)];
  const double up = lp_.upper[U(j)];
  if (v < lo - BoundTolerance(j, lo)) return lo - v;
  if (v > up + BoundTolerance(j, up)) return v - up;
  return 0.0;
}

SimplexStatus BoundedSimplex::Iterate() {
  if (m_ == 0) {
    // No rows: every variable sits at the bound its cost prefers.
    for (std::int32_t j = 0; j < n_; ++j) {
      const double c = lp_.cost[U(j)];
      if (state_[U(j)] == VarState::Fixed) continue;
      if (c > 0 && !std::isfinite(lp_.lower[U(j)])) {
        ray_.assign(U(n_), 0.0);
        ray_[U(j)] = -1.0;
        return SimplexStatus::Unbounded;
      }
      if (c < 0 && !std::isfinite(lp_.upper[U(j)])) {
        ray_.assign(U(n_), 0.0);
        ray_[U(j)] = 1.0;
        return SimplexStatus::Unbounded;
      }
    }
    // The loop has ruled out costs that pull towards a missing bound, so what is left is to move
    // variables to the proper side.
    DualFeasibleStart();
    return SimplexStatus::Optimal;
  }
  return mode_ == Mode::Dual ? DualPass() : PrimalPass();
}

// Exchanges the basis entry at position r. The caller must already have set the value and state of
// the leaving variable, because the rebuild below computes the basic values from the nonbasic
// ones.
void BoundedSimplex::Pivot(std::int32_t r, std::int32_t q,
                           const std::vector<double>& col) {
  const std::int32_t leaving = head_[U(r)];
  head_[U(r)] = q;
  posOf_[U(q)] = r;
  posOf_[U(leaving)] = -1;
  state_[U(q)] = VarState::Basic;
  ++pivots_;
  // head_ already holds the new basis here, so when the update is refused Refactor builds the
  // factors of that basis from scratch.
  if (factor_.Update(r, col) != UpdateStatus::Ok) {
    Refactor();
    ComputePrimal();
    ComputeDuals(cost_);
  }
}

// Reached from both methods when no improving step is left. It returns Running once if the polish
// is needed; the polished_ flag lets a later arrival end the solve.
SimplexStatus BoundedSimplex::Optimum() {
  if (polishing_) {
    tolP_ = savedTolP_;
    polishing_ = false;
  }
  // Fresh values from the factors, not the passes' running updates, with
  // two steps of iterative refinement against the rows themselves.
  ComputePrimal();
  RefinePrimal();
  RefinePrimal();
  if (!polished_) {
    polished_ = true;
    bool outside = false;
    for (std::int32_t p = 0; p < m_ && !outside; ++p) {
      const std::int32_t j = head_[U(p)];
      const double v = x_[U(j)];
      // Compared with the bare bounds: at an upper bound of 1 the value 1 + 5e-10 passes a
      // tolerance of 1e-9 but counts as outside here.
      outside = v < lp_.lower[U(j)] || v > lp_.upper[U(j)];
    }
    if (outside) {
      // Tightening tolP_ makes Infeasibility report these small excesses, so DualPass finds
      // leaving rows again. The saved value must be put back on every way out of the polish.
      savedTolP_ = tolP_;
      tolP_ = 1e-12;
      polishing_ = true;
      mode_ = Mode::Dual;
      return SimplexStatus::Running;
    }
  }
  return SimplexStatus::Optimal;
}

SimplexStatus BoundedSimplex::FinishDual() {
  if (polishing_) {
    tolP_ = savedTolP_;
    polishing_ = false;
  }
  // Primal feasible: the true bounds return, then the perturbation goes;
  // the primal simplex cleans up any reduced cost of the wrong sign that
  // either leaves.
  if (Unbox()) return SimplexStatus::Running;
  RemovePerturbation();
  // Recomputed even when there was no perturbation, because the dual passes only update d_ step by
  // step and rounding builds up.
  ComputeDuals(cost_);
  const double tol = FinalDualTolerance();
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const VarState s = state_[U(j)];
    const double dj = d_[U(j)];
    const bool wrong = (s == VarState::AtLower && dj < -tol) ||
                       (s == VarState::AtUpper && dj > tol) ||
                       (s == VarState::AtZero && std::fabs(dj) > tol);
    if (wrong) {
      mode_ = Mode::Primal;
      return SimplexStatus::Running;
    }
  }
  return Optimum();
}

// Picks a leaving row, forms its tableau row, runs the ratio test for the entering variable, then
// updates d_, x_, the weights and the basis, in that order. The values and the basis stay
// untouched until the entering column has passed its accuracy check, so the pass can be dropped
// before that with Running.
SimplexStatus BoundedSimplex::DualPass() {
  // Leaving row: the largest infeasibility squared over its weight.
  std::int32_t r = -1;
  double best = 0.0;
  for (std::int32_t p = 0; p < m_; ++p) {
    const double inf = Infeasibility(head_[U(p)]);
    if (inf <= 0.0) continue;
    // An infeasibility of 2 with weight 4 scores 1 and loses to 1.5 with weight 1, which scores
    // 2.25. On equal scores the lower position stays.
    const double score = inf * inf / dse_[U(p)];
    if (score > best) {
      best = score;
      r = p;
    }
  }
  if (r < 0) {
    const SimplexStatus s = FinishDual();
    if (s == SimplexStatus::Running) {
      // When FinishDual hands over to the primal method, its first pass runs within this same
      // call.
      return mode_ == Mode::Primal ? PrimalPass() : SimplexStatus::Running;
    }
    return s;
  }
  const std::int32_t leaving = head_[U(r)];
  const bool toLower = x_[U(leaving)] < lp_.lower[U(leaving)];
  const double target = toLower ? lp_.lower[U(leaving)] : lp_.upper[U(leaving)];
  // The leaving variable changes by -a for each unit of x_j, a being the row entry. Multiplying by
  // this sign gives one rule for both directions: a variable at its lower bound can help when the
  // signed entry is positive, one at its upper bound when it is negative.
  const double sign = toLower ? -1.0 : 1.0;
  std::vector<double>& rho = rho_;
  rho.assign(U(m_), 0.0);
  rho[U(r)] = 1.0;
  factor_.Btran(rho);
  // Candidates of the ratio test: (ratio, |alpha|, j).
  std::vector<Cand>& cands = cands_;
  cands.clear();
  row_.assign(U(n_ + m_), 0.0);
  // The pivot row: through the rows of A where rho is sparse, else column
  // by column (each a fixed order, chosen by rho's pattern alone).
  std::int32_t rhoCount = 0;
  std::int64_t rowWork = 0;
  for (std::int32_t i = 0; i < m_; ++i) {
    if (rho[U(i)] != 0.0) {
      ++rhoCount;
      rowWork += rowStart_[U(i) + 1] - rowStart_[U(i)];
    }
  }
  // Rows are used when those that rho touches hold less than half of the nonzeros: with 1000 in
  // all, 499 go by rows and 500 by columns.
  const bool byRows = 2 * rowWork < static_cast<std::int64_t>(lp_.value.size());
  if (byRows) {
    for (std::int32_t i = 0; i < m_; ++i) {
      const double ri = rho[U(i)];
      if (ri == 0.0) continue;
      for (std::int32_t e = rowStart_[U(i)]; e < rowStart_[U(i) + 1]; ++e) {
        row_[U(rowCol_[U(e)])] += rowVal_[U(e)] * ri;
      }
      row_[U(n_ + i)] = ri;
    }
  }
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const VarState s = state_[U(j)];
    if (s == VarState::Basic || s == VarState::Fixed) continue;
    const double a = byRows ? row_[U(j)] : RowDot(j, rho);
    // Stored before the small entries are skipped, because the dual step needs it for each movable
    // nonbasic variable and not only for the candidates.
    row_[U(j)] = a;
    const double ap = sign * a;
    if (std::fabs(ap) < kPivotTolerance) continue;
    const double dj = d_[U(j)];
    if (s == VarState::AtLower && ap > 0) {
      // A reduced cost slightly on the wrong side counts as 0, which keeps the ratio from going
      // negative. At an upper bound, d = -2 and a signed entry of -4 give the ratio 0.5 and alpha
      // 4.
      cands.push_back({std::max(dj, 0.0) / ap, ap, j});
    } else if (s == VarState::AtUpper && ap < 0) {
      cands.push_back({std::min(dj, 0.0) / ap, -ap, j});
    } else if (s == VarState::AtZero) {
      cands.push_back({std::fabs(dj) / std::fabs(ap), std::fabs(ap), j});
    }
  }
  if (cands.empty()) {
    if (polishing_) {
      // The polish found no way inside: the point stands as it is.
      tolP_ = savedTolP_;
      polishing_ = false;
      return SimplexStatus::Optimal;
    }
    // An empty candidate list may come from factors worn by updates, so it is tried once more on
    // fresh ones before it counts as a verdict.
    if (factor_.updatesSinceFactorize() > 0 && refactorRetries_ < 1) {
      ++refactorRetries_;
      Refactor();
      ComputePrimal();
      ComputeDuals(cost_);
      return SimplexStatus::Running;
    }
    refactorRetries_ = 0;
    // Unbox leaves the values and the mode alone when no variable had to move, so the steps after
    // it are carried out here in either case.
    if (boxed_) {
      // The proof may rest on an artificial bound: the primal decides.
      Unbox();
      ComputePrimal();
      RemovePerturbation();
      mode_ = Mode::Primal;
      return SimplexStatus::Running;
    }
    // w = -rho when the leaving variable must rise, rho when it must fall.
    farkas_.assign(U(m_), 0.0);
    for (std::int32_t i = 0; i < m_; ++i) farkas_[U(i)] = sign * rho[U(i)];
    return SimplexStatus::Infeasible;
  }
  refactorRetries_ = 0;
  std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
    if (a.ratio != b.ratio) return a.ratio < b.ratio;
    return a.j < b.j;
  });
  // Bound flipping: pass breakpoints of boxed variables while the slope of
  // the dual objective stays positive.
  double slope = std::fabs(x_[U(leaving)] - target);
  std::size_t k = 0;
  std::vector<std::int32_t>& flips = flips_;
  flips.clear();
  // The slope is the infeasibility that remains after the flips. Starting from 5, a candidate with
  // alpha 2 and range 2 leaves 1 and is flipped; the next, with alpha 1 and range 3, would give -2
  // and stops the loop. The last candidate is not flipped, so one is left to enter.
  while (k + 1 < cands.size()) {
    const std::int32_t j = cands[k].j;
    const double range = lp_.upper[U(j)] - lp_.lower[U(j)];
    if (!std::isfinite(range)) break;
    const double next = slope - cands[k].alpha * range;
    if (next <= 0.0) break;
    slope = next;
    flips.push_back(j);
    ++k;
  }
  // Harris: among the candidates from k whose ratio is within the dual
  // tolerance's reach of the bound, take the largest |alpha|.
  double bound = kInf;
  // Accepts a tiny dual violation for a larger pivot. With tolerance 1e-9, take d = 0 with alpha
  // 1e-6 and d = 1e-4 with alpha 1: the bound is just above 1e-4, so the second enters, and the
  // first goes only 1e-10 past zero.
  for (std::size_t i = k; i < cands.size(); ++i) {
    const double dj = std::fabs(d_[U(cands[i].j)]);
    bound = std::min(bound, (dj + tolD_) / cands[i].alpha);
  }
  std::size_t pick = k;
  for (std::size_t i = k; i < cands.size(); ++i) {
    // The candidates are sorted by ratio, so none after this one can qualify.
    if (cands[i].ratio > bound) break;
    if (cands[i].alpha > cands[pick].alpha) pick = i;
  }
  // Breakpoints passed over by the Harris choice are not flipped.
  const std::int32_t q = cands[pick].j;
  std::vector<double>& col = col_;
  Column(q, col);
  factor_.FtranEntering(col);  // kept for the update that follows
  const double alphaRow = row_[U(q)];
  const double alphaCol = col[U(r)];
  // Both numbers are the same tableau entry, one reached through the row and one through the
  // column, so a gap measures the error in the factors. With freshly built factors the pass goes
  // on regardless, since another rebuild would change nothing.
  if (std::fabs(alphaRow - alphaCol) > 1e-7 * (1.0 + std::fabs(alphaCol)) &&
      factor_.updatesSinceFactorize() > 0) {
    Refactor();
    ComputePrimal();
    ComputeDuals(cost_);
    return SimplexStatus::Running;
  }
  // Dual step.
  double dq = d_[U(q)];
  const double thetaD = dq / alphaCol;
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const VarState s = state_[U(j)];
    if (s == VarState::Basic || s == VarState::Fixed) continue;
    d_[U(j)] -= thetaD * row_[U(j)];
  }
  d_[U(q)] = 0.0;
  // The leaving variable had reduced cost 0 and its own row entry is 1, which gives minus the
  // step.
  d_[U(leaving)] = -thetaD;
  // Flips, then the primal step.
  if (!flips.empty()) {
    // The changes of all flipped columns are summed first, so one solve with the factors updates
    // the basic values for all of them.
    std::vector<double>& delta = delta_;
    delta.assign(U(m_), 0.0);
    for (std::int32_t j : flips) {
      const double from = x_[U(j)];
      const double to =
          state_[U(j)] == VarState::AtLower ? lp_.upper[U(j)] : lp_.lower[U(j)];
      state_[U(j)] = state_[U(j)] == VarState::AtLower ? VarState::AtUpper
                                                       : VarState::AtLower;
      x_[U(j)] = to;
      const double step = to - from;
      if (j < n_) {
        for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
          delta[U(lp_.index[U(e)])] -= lp_.value[U(e)] * step;
        }
      } else {
        delta[U(j - n_)] -= step;
      }
    }
    factor_.Ftran(delta);
    for (std::int32_t p = 0; p < m_; ++p) x_[U(head_[U(p)])] += delta[U(p)];
  }
  // Taken after the flips, which have already moved the leaving variable part of the way. With
  // value 5, target 3 and pivot 2 the entering variable moves by 1, and the leaving one by -2.
  const double thetaP = (x_[U(leaving)] - target) / alphaCol;
  for (std::int32_t p = 0; p < m_; ++p) {
    if (col[U(p)] != 0.0) x_[U(head_[U(p)])] -= thetaP * col[U(p)];
  }
  x_[U(q)] += thetaP;
  // Set to the bound itself, so that rounding in the step does not leave it slightly off.
  x_[U(leaving)] = target;
  state_[U(leaving)] = toLower ? VarState::AtLower : VarState::AtUpper;
  if (lp_.lower[U(leaving)] == lp_.upper[U(leaving)]) {
    state_[U(leaving)] = VarState::Fixed;
  }
  // Dual steepest-edge weights.
  std::vector<double>& tau = tau_;
  // Must be solved with the factors of the old basis, so it comes before Pivot. The weight formula
  // below needs it as the product of each basis row with the pivot row.
  tau = rho;
  factor_.Ftran(tau);
  const double wr = dse_[U(r)];
  for (std::int32_t p = 0; p < m_; ++p) {
    if (p == r || col[U(p)] == 0.0) continue;
    const double ratio = col[U(p)] / alphaCol;
    const double w = dse_[U(p)] - 2.0 * ratio * tau[U(p)] + ratio * ratio * wr;
    // With weight 1, ratio 2, tau 0.5 and pivot row weight 1 the new weight is 1 - 2 + 4 = 3. The
    // floor keeps rounding from making a weight zero or negative, as the row choice divides by it.
    dse_[U(p)] = std::max(w, 1e-4);
  }
  dse_[U(r)] = std::max(wr / (alphaCol * alphaCol), 1e-4);
  Pivot(r, q, col);
  return SimplexStatus::Running;
}

// Makes one primal step, deciding afresh each time whether it reduces infeasibility or the true
// cost. The reduced costs are recomputed in each pass because the phase costs change whenever a
// basic variable crosses a bound.
SimplexStatus BoundedSimplex::PrimalPass() {
  // Phase costs: the infeasibility gradient while a basic variable is
  // outside its bounds, else the true costs.
  std::vector<double>& phaseCost = phaseCost_;
  bool phaseOne = false;
  for (std::int32_t p = 0; p < m_; ++p) {
    if (Infeasibility(head_[U(p)]) > 0.0) {
      phaseOne = true;
      break;
    }
  }
  if (phaseOne) {
    phaseCost.assign(U(n_ + m_), 0.0);
    for (std::int32_t p = 0; p < m_; ++p) {
      const std::int32_t j = head_[U(p)];
      if (Infeasibility(j) > 0.0) {
        // Below its bound a variable costs -1, so raising it pays; above its bound it costs 1. All
        // others cost nothing, so the phase cost falls at the rate of the total infeasibility.
        phaseCost[U(j)] = x_[U(j)] < lp_.lower[U(j)] ? -1.0 : 1.0;
      }
    }
  } else {
    RemovePerturbation();
  }
  const std::vector<double>& costs = phaseOne ? phaseCost : cost_;
  ComputeDuals(costs);
  const double tol = tolD_;
  std::int32_t q = -1;
  double best = 0.0;
  // Takes the largest reduced cost of the wrong sign, and the smallest index on ties. Basic and
  // Fixed variables score 0 and so cannot enter.
  for (std::int32_t j = 0; j < n_ + m_; ++j) {
    const VarState s = state_[U(j)];
    const double dj = d_[U(j)];
    double score = 0.0;
    if (s == VarState::AtLower && dj < -tol) score = -dj;
    if (s == VarState::AtUpper && dj > tol) score = dj;
    if (s == VarState::AtZero && std::fabs(dj) > tol) score = std::fabs(dj);
    if (score > best) {
      best = score;
      q = j;
    }
  }
  if (q < 0) {
    if (phaseOne) {
      // As in the dual pass, fresh factors get one try before a verdict. Only the values are
      // recomputed, since the next pass prices anew.
      if (factor_.updatesSinceFactorize() > 0 && refactorRetries_ < 1) {
        ++refactorRetries_;
        Refactor();
        ComputePrimal();
        return SimplexStatus::Running;
      }
      refactorRetries_ = 0;
      // Infeasibilities that no pivot can reduce and that are of rounding
      // size (twice the tolerance) are no proof: those bounds are widened
      // to the values, and the claim checks judge the final point in the
      // model's own terms.
      bool tiny = true;
      for (std::int32_t p = 0; p < m_ && tiny; ++p) {
        const std::int32_t j = head_[U(p)];
        const double inf = Infeasibility(j);
        const double bound =
            x_[U(j)] < lp_.lower[U(j)] ? lp_.lower[U(j)] : lp_.upper[U(j)];
        tiny = inf <= 2.0 * BoundTolerance(j, bound);
      }
      // Each widened bound equals the present value, so the next pass finds no infeasibility and
      // goes on with the true costs. With tolerance 1e-9, no scaling and bound 50, excesses up to
      // 1e-7 are treated this way.
      if (tiny) {
        for (std::int32_t p = 0; p < m_; ++p) {
          const std::int32_t j = head_[U(p)];
          if (Infeasibility(j) == 0.0) continue;
          if (x_[U(j)] < lp_.lower[U(j)]) {
            lp_.lower[U(j)] = x_[U(j)];
          } else {
            lp_.upper[U(j)] = x_[U(j)];
          }
        }
        return SimplexStatus::Running;
      }
      // y of the first phase: r = [A I]^T y is minus the phase's reduced
      // costs on the nonbasic columns and the phase costs on the basic
      // ones, so its maximum over the box falls short of 0 by the sum of
      // infeasibilities.
      farkas_ = work2_;
      return SimplexStatus::Infeasible;
    }
    refactorRetries_ = 0;
    return Optimum();
  }
  // A negative reduced cost means the cost falls as the variable rises. A free variable at zero
  // may go either way.
  const double dir = d_[U(q)] < 0 ? 1.0 : -1.0;
  std::vector<double>& col = col_;
  Column(q, col);
  factor_.FtranEntering(col);  // kept for the update that follows
  // Harris' two passes over the basic variables; basic i moves by
  // -dir * col[i] per unit of the step.
  double bound = kInf;
  for (std::int32_t p = 0; p < m_; ++p) {
    const double move = -dir * col[U(p)];
    if (std::fabs(move) < kPivotTolerance) continue;
    const std::int32_t j = head_[U(p)];
    const double v = x_[U(j)];
    const double lo = lp_.lower[U(j)];
    const double up = lp_.upper[U(j)];
    // A basic variable already outside stops at the bound it comes back to, and sets no limit
    // while moving further away. With bounds 0 and 10, the value -3 moving up stops at 0, and 12
    // moving up has no limit.
    double limit = kInf;
    if (move > 0) {
      if (v < lo - BoundTolerance(j, lo)) {
        limit = lo;
      } else if (v <= up + BoundTolerance(j, up)) {
        limit = up;
      }
      if (std::isfinite(limit)) {
        // The first pass lets each bound be overrun by its tolerance, which gives the longest step
        // the second pass may choose from.
        bound = std::min(bound, (limit - v + BoundTolerance(j, limit)) / move);
      }
    } else {
      if (v > up + BoundTolerance(j, up)) {
        limit = up;
      } else if (v >= lo - BoundTolerance(j, lo)) {
        limit = lo;
      }
      if (std::isfinite(limit)) {
        bound = std::min(bound, (limit - v - BoundTolerance(j, limit)) / move);
      }
    }
  }
  std::int32_t r = -1;
  double rBound = 0.0;
  double step = kInf;
  double bestAlpha = 0.0;
  for (std::int32_t p = 0; p < m_; ++p) {
    const double move = -dir * col[U(p)];
    if (std::fabs(move) < kPivotTolerance) continue;
    const std::int32_t j = head_[U(p)];
    const double v = x_[U(j)];
    const double lo = lp_.lower[U(j)];
    const double up = lp_.upper[U(j)];
    double limit = kInf;
    if (move > 0) {
      if (v < lo - BoundTolerance(j, lo)) {
        limit = lo;
      } else if (v <= up + BoundTolerance(j, up)) {
        limit = up;
      }
    } else {
      if (v > up + BoundTolerance(j, up)) {
        limit = up;
      } else if (v >= lo - BoundTolerance(j, lo)) {
        limit = lo;
      }
    }
    if (!std::isfinite(limit)) continue;
    // A value already past its bound within the tolerance would give a negative ratio; 0 keeps the
    // step from going backwards.
    const double ratio = std::max((limit - v) / move, 0.0);
    // Among the rows within the bound the largest pivot wins. An upper bound of 10 already reached
    // with move 1e-6 gives way to a row of ratio 0.001 and move 1, and is then overrun by just
    // 1e-9, within its tolerance of 1e-8.
    if (ratio <= bound && std::fabs(move) > bestAlpha) {
      bestAlpha = std::fabs(move);
      r = p;
      rBound = limit;
      step = ratio;
    }
  }
  const double range = lp_.upper[U(q)] - lp_.lower[U(q)];
  // With no blocking row the step is still infinite, so an entering variable with two finite
  // bounds flips here. The basis does not change, hence no call of Pivot, but the flip counts in
  // pivots_.
  if (std::isfinite(range) && range <= step) {
    // The entering variable reaches its other bound first: a flip.
    for (std::int32_t p = 0; p < m_; ++p) {
      if (col[U(p)] != 0.0) x_[U(head_[U(p)])] -= dir * range * col[U(p)];
    }
    const bool up = state_[U(q)] == VarState::AtLower;
    state_[U(q)] = up ? VarState::AtUpper : VarState::AtLower;
    x_[U(q)] = up ? lp_.upper[U(q)] : lp_.lower[U(q)];
    ++pivots_;
    return SimplexStatus::Running;
  }
  if (r < 0) {
    if (phaseOne) {
      // A phase-one direction without a limit: numerical; rebuild.
      Refactor();
      ComputePrimal();
      return SimplexStatus::Running;
    }
    // The basic entries offset the entering one, so that moving along the ray keeps A x + s = 0.
    ray_.assign(U(n_ + m_), 0.0);
    ray_[U(q)] = dir;
    for (std::int32_t p = 0; p < m_; ++p) {
      ray_[U(head_[U(p)])] = -dir * col[U(p)];
    }
    return SimplexStatus::Unbounded;
  }
  const std::int32_t leaving = head_[U(r)];
  for (std::int32_t p = 0; p < m_; ++p) {
    // Uses head_ as it was before the exchange, so this has to happen before Pivot.
    if (col[U(p)] != 0.0) x_[U(head_[U(p)])] -= dir * step * col[U(p)];
  }
  x_[U(q)] += dir * step;
  x_[U(leaving)] = rBound;
  const double lo = lp_.lower[U(leaving)];
  const double up = lp_.upper[U(leaving)];
  // The side follows from the bound that was reached, not from the direction: a variable that rose
  // from below its lower bound stops there and becomes AtLower.
  state_[U(leaving)] = lo == up       ? VarState::Fixed
                       : rBound == lo ? VarState::AtLower
                                      : VarState::AtUpper;
  // Primal steps do not carry the steepest-edge weights along, so the new basic variable starts
  // from 1 for any later dual pass.
  dse_[U(r)] = 1.0;
  Pivot(r, q, col);
  return SimplexStatus::Running;
}

}  // namespace revised
