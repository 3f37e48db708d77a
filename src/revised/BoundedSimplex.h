// BoundedSimplex: the revised simplex method on a factorized basis, for
//
//   minimise  cost . v   over v = (x, s)
//   subject to A x + s = 0,   lower <= v <= upper,
//
// with A m x n column-wise, one logical column s_i per row (its column is
// the unit vector of row i, so a row's activity a_i . x is -s_i and a row
// limit is a bound of its logical). Bounds may be infinite; a variable with
// equal bounds is fixed.
//
// The bounded dual simplex (dual steepest-edge pricing, a bound-flipping
// ratio test with Harris' two passes, a small cost perturbation removed at
// the end) runs whenever the basis is dual feasible once boxed variables sit
// at the bound their reduced cost asks for; otherwise the bounded primal
// simplex would have to start: the variables whose reduced cost asks for a
// missing bound get an artificial one (1e6 beyond their own bound or 0)
// and the dual runs; when it ends with a variable at an artificial bound,
// or proves infeasibility through one, the true bounds return and the
// bounded primal simplex (a composite first phase that minimises the sum
// of infeasibilities, Harris' ratio test) goes on from there. The primal
// also cleans up what the dual leaves after the perturbation is removed. The
// factorization is refactorized on the factor's update limit and when an update
// or an accuracy test asks for it.
//
// Iterate() makes one pass (a pivot or a bound flip) and says whether the
// solve goes on or ends; everything is deterministic (fixed loop orders,
// the smallest index on ties). Warm start: after a solve, SetBounds changes
// bounds and Resume() continues from the kept basis (with the dual simplex
// when it is dual feasible), as the integer search needs.
//
// A plain value class; the model is copied in by Load.
#ifndef ZSOLVER_REVISED_BOUNDEDSIMPLEX_H
#define ZSOLVER_REVISED_BOUNDEDSIMPLEX_H

#include <cstdint>
#include <vector>

#include "revised/BasisFactor.h"

namespace revised {

struct SparseLp {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<std::int32_t> start{0};  // cols + 1
  std::vector<std::int32_t> index;
  std::vector<double> value;
  std::vector<double> cost;   // cols + rows (logicals may have costs too)
  std::vector<double> lower;  // cols + rows
  std::vector<double> upper;  // cols + rows
  // Optional, cols + rows: each variable's primal tolerance is the loaded
  // one times max(1, |bound|) times this factor (a variable scaled by c has
  // 1/c here, so that its tolerance is the same in the model's own units).
  std::vector<double> toleranceScale;
};

enum class SimplexStatus : std::int32_t {
  Running = 0,
  Optimal = 1,
  Infeasible = 2,
  Unbounded = 3,
  Failed = 4
};

enum class VarState : std::int8_t { Basic, AtLower, AtUpper, AtZero, Fixed };

class BoundedSimplex {
 public:
  void Load(const SparseLp& lp);
  // The slack basis; nonbasic variables at their bound (or 0 when free).
  void StartSlackBasis();
  // Tolerances (in the model as loaded): primal, dual.
  void SetTolerances(double primal, double dual);
  void SetPerturbation(bool on) { perturb_ = on; }
  // Artificial bounds for a dual start (on by default).
  void SetBoxing(bool on) { boxing_ = on; }

  // One pass; Running until a verdict.
  SimplexStatus Iterate();
  // Refactorizes, recomputes values and reduced costs, and chooses the
  // method again from the current basis (a recovery, or after SetBounds).
  void Resume();
  void SetBounds(std::int32_t j, double lower, double upper);
  // A new solve from the kept basis after SetBounds (a node of the integer
  // search): the once-per-solve steps (artificial bounds, the final polish)
  // are armed again, then as Resume.
  void Resolve();

  std::int32_t rows() const { return m_; }
  std::int32_t cols() const { return n_; }
  // Values of all n + m variables.
  const std::vector<double>& values() const { return x_; }
  const std::vector<VarState>& states() const { return state_; }
  const std::vector<std::int32_t>& basis() const { return head_; }
  // Row multipliers y (B^T y = c_B) and reduced costs d = c - [A I]^T y of
  // the current basis with the true costs, recomputed from the factors.
  void Duals(std::vector<double>& y, std::vector<double>& d);
  // After Infeasible: multipliers w of the rows such that, with r = [A I]^T
  // w, min over the box of r . v exceeds 0 (that is, no v in the box has
  // A x + s = 0).
  const std::vector<double>& farkas() const { return farkas_; }
  // After Unbounded: a direction of all n + m variables along which the
  // cost falls without end.
  const std::vector<double>& ray() const { return ray_; }
  // Row i of B^-1 ... (reports): x := B^-1 x, y := B^-T y.
  void Ftran(std::vector<double>& v) const { factor_.Ftran(v); }
  void Btran(std::vector<double>& v) const { factor_.Btran(v); }
  // Row p of the basis inverse: rho := B^-T e_p (rows() entries), so that
  // rho . [A I]_j is the entry of variable j in the tableau row of the
  // variable basic at position p.
  void RowOfInverse(std::int32_t p, std::vector<double>& rho) const;
  // That tableau row, one entry per variable (cols() + rows()); rho as above.
  void TableauRow(std::int32_t p, std::vector<double>& rho,
                  std::vector<double>& row) const;
  // The column of variable j of [A I], dense.
  void Column(std::int32_t j, std::vector<double>& out) const;
  double RowDot(std::int32_t j, const std::vector<double>& rho) const;
  std::int32_t pivots() const { return pivots_; }
  bool usedDual() const { return usedDual_; }

 private:
  enum class Mode { Dual, Primal };
  void Refactor();
  void ComputePrimal();
  // One step of iterative refinement of the basic values.
  void RefinePrimal();
  void ComputeDuals(const std::vector<double>& costs);
  bool DualFeasibleStart();  // flips boxed variables; false when not
  void PlaceNonbasic(std::int32_t j);
  SimplexStatus DualPass();
  SimplexStatus PrimalPass();
  SimplexStatus FinishDual();
  // An optimum: once per solve, basic values that Harris' passes left
  // outside their bounds within the tolerance are driven inside by dual
  // passes with a tolerance of 1e-12 first.
  SimplexStatus Optimum();
  void Pivot(std::int32_t r, std::int32_t q, const std::vector<double>& col);
  void RemovePerturbation();
  // Dual phase one by artificial bounds: boxes every nonbasic variable
  // whose reduced cost asks for a bound it does not have; Unbox restores
  // the true bounds and says whether a variable sat at an artificial one
  // (it is then moved to a true bound and the primal simplex goes on).
  void Box();
  bool Unbox();
  double Infeasibility(std::int32_t j) const;
  double BoundTolerance(std::int32_t j, double bound) const {
    const double f = lp_.toleranceScale.empty()
                         ? 1.0
                         : lp_.toleranceScale[static_cast<std::size_t>(j)];
    return tolP_ * f * (bound < -1.0 ? -bound : bound > 1.0 ? bound : 1.0);
  }
  // The reduced-cost tolerance of the final optimality test with the true
  // costs: tighter than the one the passes use, so that what the
  // perturbation or Harris' tolerance leaves is cleaned up.
  double FinalDualTolerance() const { return tolD_ * 1e-2; }

  std::int32_t m_ = 0;
  std::int32_t n_ = 0;
  SparseLp lp_;
  std::vector<std::int32_t> rowStart_, rowCol_;  // A row-wise
  std::vector<double> rowVal_;
  std::vector<double> cost_;  // working costs (perhaps perturbed)
  std::vector<double> x_;
  std::vector<double> d_;
  std::vector<VarState> state_;
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> posOf_;  // position in head_, or -1
  std::vector<double> dse_;          // dual steepest-edge weights by position
  std::vector<double> farkas_;
  std::vector<double> ray_;
  BasisFactor factor_;
  Mode mode_ = Mode::Dual;
  double tolP_ = 1e-9;
  double tolD_ = 1e-9;
  bool perturb_ = true;
  bool perturbed_ = false;
  bool boxing_ = true;
  bool boxed_ = false;
  bool polished_ = false;   // the final polish has run in this solve
  bool polishing_ = false;  // dual passes with the tight tolerance
  double savedTolP_ = 0.0;
  bool boxTried_ = false;
  std::vector<double> trueLower_, trueUpper_;
  bool usedDual_ = false;
  std::int32_t pivots_ = 0;
  std::int32_t refactorRetries_ = 0;
  // Scratch of the passes, kept between them.
  struct Cand {
    double ratio;
    double alpha;
    std::int32_t j;
  };
  std::vector<double> work_, work2_, row_, rho_, col_, tau_, delta_, phaseCost_;
  std::vector<Cand> cands_;
  std::vector<std::int32_t> flips_;
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_BOUNDEDSIMPLEX_H
