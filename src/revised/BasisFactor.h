// LU factorization of a simplex basis, kept up to date across basis changes.
//
// The basis B is m columns of the working matrix [A | I]: position i of
// `basis` names column basis[i], where 0 <= basis[i] < n is a structural
// column of A (column-wise, rows 0..m-1) and n <= basis[i] < n + m is the
// unit (slack) column of row basis[i] - n.
//
//   Factorize:  P B Q = L U, pivots chosen by Markowitz counts with a
//               relative threshold (|pivot| >= threshold * largest entry of
//               its column in the active submatrix).
//   Ftran:      x := B^-1 x   (the entering column, the primal values)
//   Btran:      y := B^-T y   (the row of the inverse, the duals)
//   Update:     B changes one column (position p gets the entering column);
//               the factors follow without a refactorization until an
//               update limit or a loss of accuracy asks for one.
//
// Everything is deterministic: every choice depends on the input alone
// (slacks by ascending position, Markowitz ties to the candidate found first
// in count lists whose order the elimination fixes, dense pivots to the
// first largest entry), and every sum runs in a fixed order, so the same
// input gives the same bits on every target. Not thread-safe (Ftran and
// Btran use work arrays of the object); copyable (a copy is an independent
// factorization of the same basis).
#ifndef ZSOLVER_REVISED_BASISFACTOR_H
#define ZSOLVER_REVISED_BASISFACTOR_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "revised/lu_factors.h"
#include "revised/markowitz.h"

namespace revised {

// A read-only view of a column-wise sparse m x n matrix; the arrays must
// outlive every call that takes the view.
struct ColumnMatrixView {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  const std::int32_t* start = nullptr;  // cols + 1 entries
  const std::int32_t* index = nullptr;  // row of each entry
  const double* value = nullptr;
};

enum class FactorStatus : std::int32_t {
  Ok = 0,        // B = the factors
  Singular = 1,  // some positions were replaced by slack columns (see below)
};

enum class UpdateStatus : std::int32_t {
  Ok = 0,            // the factors now represent the new basis
  NeedsRefactor = 1  // the update was refused (limit, tiny or inaccurate
                     // pivot); the factors still represent the old basis
};

class BasisFactor {
 public:
  BasisFactor() = default;

  // Factorizes the basis `basis` (m entries) of [A | I]. On Singular, each
  // dependent position is given the slack column of a row that no pivot
  // covers, `basis` is rewritten in place accordingly, and
  // replacedPositions() lists the positions changed; the factors are then
  // those of the repaired basis. Throws std::bad_alloc only, and then
  // holds no usable factors until a Factorize returns.
  FactorStatus Factorize(const ColumnMatrixView& a,
                         std::vector<std::int32_t>& basis);

  // x := B^-1 x, where x has m entries (dense, row-indexed on input,
  // basis-position-indexed on output).
  void Ftran(std::vector<double>& x) const;
  // y := B^-T y, where y has m entries (position-indexed on input,
  // row-indexed on output).
  void Btran(std::vector<double>& y) const;

  // Ftran that also keeps the entering column's partial transform (L^-1 a
  // after the update etas) for the next Update, which then skips
  // recomputing it and checks its new pivot against enteringFtran[position]
  // as an independent measure of accuracy. The next Update must be for
  // this same column; any number of Ftran and Btran calls may come
  // between. Results are those of Ftran, bit for bit.
  void FtranEntering(std::vector<double>& x);

  // Replaces the column at basis position `position` by the entering
  // column whose Ftran is `enteringFtran` (the result of Ftran of that
  // column under the current factors, before this update). Needs the
  // entering column's pivot enteringFtran[position] to be non-zero. Faster
  // and a sharper accuracy check when the column went through
  // FtranEntering since the last Factorize or accepted Update, or when
  // enteringFtran is bit for bit the result of one of the last four Ftran
  // calls (then that call's partial transform is used). Throws
  // std::bad_alloc only, and then still holds the old basis's factors.
  UpdateStatus Update(std::int32_t position,
                      const std::vector<double>& enteringFtran);

  std::int32_t updatesSinceFactorize() const { return updates_; }
  const std::vector<std::int32_t>& replacedPositions() const {
    return replaced_;
  }

  // Settings (the defaults serve the simplex drivers).
  void setPivotThreshold(double t) { threshold_ = t; }       // in (0, 1]; 0.1
  void setUpdateLimit(std::int32_t k) { updateLimit_ = k; }  // 100

 private:
  double threshold_ = 0.1;
  std::int32_t updateLimit_ = 100;
  std::int32_t updates_ = 0;
  std::vector<std::int32_t> replaced_;
  // The factors' storage is the implementation's own.

  // Forrest-Tomlin: B = L R_1^-1 ... R_t^-1 U, where U is upper triangular
  // in the pivot order `order_` and each update t
  //   - replaces the column of U at the leaving position by the spike
  //     s = R_t-1 ... R_1 L^-1 a_q (kept by FtranEntering, or computed as
  //     U z from z = B^-1 a_q),
  //   - moves that pivot to the end of the order, keeping its row r,
  //   - eliminates row r's entries in the pivots after it by the row eta
  //     R_t (x[r] -= sum of mult_j * x[row_j]), which leaves the new
  //     diagonal d = s_r - sum of mult_j * s[row_j] (= alpha_p * d_old).
  // Pivot ids 0..m-1 are the factorization's; each update appends one.
  // The column form of U (lu_.uc*) grows by the spikes; the row form is
  // the factorization's alone, so a spike pivot enters the transposed solve
  // as a dot product over its column. Entries a replacement retires are
  // set to zero in place.
  //   Ftran: L etas, R_1..R_t, then U over `order_` backwards.
  //   Btran: U^T over `order_`, then R_t^T..R_1^T, then L^T by rows in
  //          the reverse of the factorization's pivot order.
  // The dense part (lu_.dense*) stays a block through the updates: its
  // pivots keep their places in `order_` (one run starting at denseAt_,
  // denseLive_ long); a replaced one is marked dead and its U entries
  // zeroed, its L column kept.
  void Solve(std::vector<double>& x, double* spike) const;
  void SolveUTransposed(double* y, double* w, std::size_t from) const;
  void UBackward(double* v, double* z, std::size_t lo, std::size_t hi) const;
  void UForward(double* y, double* w, std::size_t lo, std::size_t hi) const;
  bool IsDense(std::int32_t k) const {
    return k >= lu_.denseFirst && k < lu_.denseFirst + lu_.denseCount;
  }
  const double* DenseColumn(std::int32_t d) const {
    return lu_.dense.data() + static_cast<std::size_t>(lu_.denseLd) * d;
  }

  LuFactors lu_;
  MarkowitzLu markowitz_;  // work arrays kept between factorizations
  std::vector<std::int32_t> replacementRows_;
  std::vector<std::int32_t> order_;       // live pivot ids, in order
  std::vector<std::int32_t> pivotOfPos_;  // live pivot id of each position
  std::vector<std::int32_t> ucToUr_;      // row-form entry of each original
                                          // column-form entry
  // L by row for the transposed solve: row i's entries (pivot row of the
  // eta, value) in eta order, so that L^-T scatters each final w[i].
  std::vector<std::int32_t> lrStart_, lrIndex_;
  std::vector<double> lrValue_;
  // The spikes' entries by row: a list per row through appNext_, each
  // entry appBase_ + t of the column form belonging to pivot appCol_[t].
  std::int32_t appBase_ = 0;
  std::vector<std::int32_t> appHead_, appNext_, appCol_;
  std::vector<std::int32_t> etaRow_, etaStart_{0}, etaIndex_;
  std::vector<double> etaValue_;
  std::vector<char> denseDead_;
  std::int32_t denseLive_ = 0, denseAt_ = 0;
  mutable std::vector<double> work_, work2_, denseWork_;
  std::vector<double> spike_;
  bool spikeKept_ = false;
  // The partial transforms and results of the last kRecent Ftran calls,
  // so that an Update after a plain Ftran finds its spike too.
  static constexpr int kRecent = 4;
  mutable std::vector<double> recentSpike_, recentOut_;
  mutable char recentValid_[kRecent] = {0, 0, 0, 0};
  mutable int recentNext_ = 0;
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_BASISFACTOR_H
