// Bound tightening from the rows' activity bounds, for the integer search.
//
// For a row  L <= sum_k a_k x_k <= U  and bounds l <= x <= u, the activity
// lies within [minAct, maxAct], where minAct sums a_k l_k over a_k > 0 and
// a_k u_k over a_k < 0 (maxAct the other way round). Leaving column j out,
//
//   a_j > 0:  x_j <= (U - (minAct - a_j l_j)) / a_j,
//             x_j >= (L - (maxAct - a_j u_j)) / a_j,
//   a_j < 0:  the same with the roles of the two limits exchanged,
//
// and minAct > U or maxAct < L proves that no point within the bounds meets
// the row.
//
// Every step errs on the side of keeping points: a tightened bound is moved
// back outwards by a margin for the rounding error of its sums before it is
// used, an integer column's bound is rounded only after that margin, a
// continuous column's bound is taken only when it shrinks the range by a
// real amount, and infeasibility is declared only when the activity misses
// the row by more than the feasibility tolerance of its own terms. A point
// of the model that satisfies every row and bound exactly is never removed.
//
// The work is deterministic: rows are visited in the order they are queued
// (lowest index first at the start), each sum runs over the row's entries
// in stored order, and the number of row visits is bounded.
#ifndef ZSOLVER_REVISED_SEARCH_DOMAIN_PROPAGATION_H
#define ZSOLVER_REVISED_SEARCH_DOMAIN_PROPAGATION_H

#include <cstdint>
#include <vector>

namespace revised {

// A read-only view of an m x n matrix stored both row-wise and column-wise;
// the arrays must outlive the propagator.
struct TwoWayMatrixView {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  const std::int32_t* rowStart = nullptr;  // rows + 1 entries
  const std::int32_t* rowIndex = nullptr;  // column of each row entry
  const double* rowValue = nullptr;
  const std::int32_t* colStart = nullptr;  // cols + 1 entries
  const std::int32_t* colIndex = nullptr;  // row of each column entry
};

// One tightened bound: column, which side, and the new value.
struct BoundChange {
  std::int32_t column = 0;
  bool upper = false;
  double value = 0.0;
};

enum class PropagationOutcome : std::int32_t {
  Unchanged = 0,   // no bound moved
  Tightened = 1,   // some bounds moved (listed in the changes)
  Infeasible = 2,  // some row cannot be met within the bounds
};

class DomainPropagator {
 public:
  // rowLower/rowUpper: m limits each (-HUGE_VAL/+HUGE_VAL for none);
  // integer: n flags. The arrays are copied.
  DomainPropagator(const TwoWayMatrixView& matrix,
                   const std::vector<double>& rowLower,
                   const std::vector<double>& rowUpper,
                   const std::vector<bool>& integer);

  // Tightens lower and upper (n entries each) in place, appending each
  // change to changes (when not null) in the order made. With touched
  // empty, every row is examined; otherwise only the rows of the listed
  // columns to begin with (after a branching change, say). The bounds must
  // satisfy lower <= upper on entry. On Infeasible the bounds hold the
  // changes made up to that point.
  PropagationOutcome Propagate(std::vector<double>& lower,
                               std::vector<double>& upper,
                               std::vector<BoundChange>* changes,
                               const std::vector<std::int32_t>& touched = {});

  // At most this many row visits per call, times the row count (default 4).
  void setVisitFactor(std::int32_t f) { visitFactor_ = f; }

  // The rules' constants (see the header's opening comment).
  static constexpr double kFeasibilityTolerance = 1e-6;
  static constexpr double kRoundingMargin = 1e-9;
  static constexpr double kIntegerSnap = 1e-6;
  static constexpr double kContinuousGain = 1e-3;
  static constexpr double kTinyCoefficient = 1e-9;
  static constexpr double kHugeBound = 1e15;

 private:
  struct Activity {
    double min = 0.0, max = 0.0;            // sums of the finite contributions
    double minScale = 0.0, maxScale = 0.0;  // sums of their magnitudes
    std::int32_t minInfinite = 0, maxInfinite = 0;
    std::int32_t minInfiniteColumn = -1, maxInfiniteColumn = -1;
  };

  Activity activity(std::int32_t row, const std::vector<double>& lower,
                    const std::vector<double>& upper) const;
  // Applies a candidate bound for column j; returns false on an empty
  // domain.
  bool offer(std::int32_t j, bool upperSide, double candidate, double scale,
             std::vector<double>& lower, std::vector<double>& upper,
             std::vector<BoundChange>* changes, bool& moved);
  void queueColumnRows(std::int32_t j);

  TwoWayMatrixView matrix_;
  std::vector<double> rowLower_, rowUpper_;
  std::vector<bool> integer_;
  std::vector<double> rowMaxAbs_;
  std::int32_t visitFactor_ = 4;
  // Working state of one call.
  std::vector<std::int32_t> queue_;
  std::vector<char> queued_;
  std::size_t head_ = 0;
};

}  // namespace revised

#endif  // ZSOLVER_REVISED_SEARCH_DOMAIN_PROPAGATION_H
