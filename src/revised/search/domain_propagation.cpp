/*
 * Tightens variable bounds by interval reasoning over the rows of a linear model. Propagate drains
 * a first-in, first-out queue of rows: for each one, activity sums the extreme values its terms
 * can take, and the slack left against the row's limits yields a candidate bound for each usable
 * column. offer decides whether a candidate is worth taking, writes it into the caller's vectors
 * and queues the rows of that column, so one change can spread through the matrix. The queue, its
 * head and the queued flags are members reset at the start of each call, so one object serves one
 * call at a time.
 */
#include "revised/search/domain_propagation.h"

#include <algorithm>
#include <cmath>

namespace revised {

namespace {

// Magnitudes of 1e15 or more count as infinite, and a NaN also fails the comparison.
bool finite(double b) { return std::fabs(b) < DomainPropagator::kHugeBound; }

}  // namespace

DomainPropagator::DomainPropagator(const TwoWayMatrixView& matrix,
                                   const std::vector<double>& rowLower,
                                   const std::vector<double>& rowUpper,
                                   const std::vector<bool>& integer)
    : matrix_(matrix),
      rowLower_(rowLower),
      rowUpper_(rowUpper),
      integer_(integer),
      rowMaxAbs_(static_cast<std::size_t>(matrix.rows), 0.0) {
  for (std::int32_t i = 0; i < matrix_.rows; ++i) {
    double largest = 0.0;
    for (std::int32_t k = matrix_.rowStart[i]; k < matrix_.rowStart[i + 1];
         ++k) {
      largest = std::max(largest, std::fabs(matrix_.rowValue[k]));
    }
    rowMaxAbs_[i] = largest;
  }
}

// Sums the row afresh on each visit, so no rounding error builds up from incremental updates. The
// infinite column recorded is the last one met, which identifies it only when the count is 1.
DomainPropagator::Activity DomainPropagator::activity(
    std::int32_t row, const std::vector<double>& lower,
    const std::vector<double>& upper) const {
  Activity a;
  for (std::int32_t k = matrix_.rowStart[row]; k < matrix_.rowStart[row + 1];
       ++k) {
    const std::int32_t j = matrix_.rowIndex[k];
    const double v = matrix_.rowValue[k];
    const double forMin = v > 0.0 ? lower[j] : upper[j];
    const double forMax = v > 0.0 ? upper[j] : lower[j];
    if (finite(forMin)) {
      a.min += v * forMin;
      // Magnitudes are summed apart because terms can cancel: 1e9 and -1e9 add up to 0, yet their
      // rounding error is that of a scale of 2e9.
      a.minScale += std::fabs(v * forMin);
    } else {
      ++a.minInfinite;
      a.minInfiniteColumn = j;
    }
    if (finite(forMax)) {
      a.max += v * forMax;
      a.maxScale += std::fabs(v * forMax);
    } else {
      ++a.maxInfinite;
      a.maxInfiniteColumn = j;
    }
  }
  return a;
}

bool DomainPropagator::offer(std::int32_t j, bool upperSide, double candidate,
                             double scale, std::vector<double>& lower,
                             std::vector<double>& upper,
                             std::vector<BoundChange>* changes, bool& moved) {
  // A candidate this large says nothing useful, so it is dropped without being read as
  // infeasibility.
  if (!std::isfinite(candidate) || std::fabs(candidate) >= kHugeBound) {
    return true;
  }
  // Outwards by the rounding error of the sums behind the candidate.
  const double margin = kRoundingMargin * (scale + std::fabs(candidate));
  double c = upperSide ? candidate + margin : candidate - margin;
  const bool isInteger = integer_[j];
  if (isInteger) {
    // The snap keeps an integer that rounding has just missed: an upper candidate of 2.9999999
    // gives 3, while 2.7 gives 2.
    c = upperSide ? std::floor(c + kIntegerSnap) : std::ceil(c - kIntegerSnap);
  }
  double& mine = upperSide ? upper[j] : lower[j];
  const double other = upperSide ? lower[j] : upper[j];
  if (upperSide ? c >= mine : c <= mine) return true;
  // Without a minimum gain, continuous columns could trade ever smaller improvements until the
  // visit budget ran out. For bounds 0 and 10, a new upper bound of 9.995 is ignored because it
  // gains less than 0.01.
  if (!isInteger && finite(mine)) {
    const double range = finite(other) ? upper[j] - lower[j] : 1.0;
    if (std::fabs(mine - c) <= kContinuousGain * std::max(1.0, range)) {
      return true;
    }
  }
  // The new bound has crossed the opposite one. Against an opposite bound of 1000 a crossing of up
  // to 0.001 is tolerated; a wider one means an empty domain.
  if (finite(other) && (upperSide ? c < other : c > other)) {
    const double slack =
        kFeasibilityTolerance * std::max(1.0, std::fabs(other));
    if (std::fabs(c - other) > slack) return false;
    c = other;  // within the tolerance: the column is fixed
    if (c == mine) return true;
  }
  mine = c;
  moved = true;
  if (changes != nullptr) changes->push_back(BoundChange{j, upperSide, c});
  queueColumnRows(j);
  return true;
}

// The flag keeps a row from waiting in the queue twice, however many of its columns move.
void DomainPropagator::queueColumnRows(std::int32_t j) {
  for (std::int32_t k = matrix_.colStart[j]; k < matrix_.colStart[j + 1]; ++k) {
    const std::int32_t i = matrix_.colIndex[k];
    if (!queued_[i]) {
      queued_[i] = 1;
      queue_.push_back(i);
    }
  }
}

PropagationOutcome DomainPropagator::Propagate(
    std::vector<double>& lower, std::vector<double>& upper,
    std::vector<BoundChange>* changes,
    const std::vector<std::int32_t>& touched) {
  queue_.clear();
  head_ = 0;
  queued_.assign(static_cast<std::size_t>(matrix_.rows), 0);
  if (touched.empty()) {
    for (std::int32_t i = 0; i < matrix_.rows; ++i) {
      queued_[i] = 1;
      queue_.push_back(i);
    }
  } else {
    for (std::int32_t j : touched) queueColumnRows(j);
  }
  bool moved = false;
  // With 100 rows and a factor of 4, at most 400 visits are made. Stopping with rows still queued
  // only leaves the bounds less tight.
  const std::int64_t budget =
      static_cast<std::int64_t>(visitFactor_) * std::max(1, matrix_.rows);
  std::int64_t visits = 0;
  while (head_ < queue_.size() && visits < budget) {
    const std::int32_t i = queue_[head_++];
    // Cleared before the row is worked on, so that a bound it tightens can queue the same row
    // again.
    queued_[i] = 0;
    ++visits;
    const double rowL = rowLower_[i];
    const double rowU = rowUpper_[i];
    const Activity a = activity(i, lower, upper);
    // A row that no point within the bounds meets.
    if (finite(rowU) && a.minInfinite == 0) {
      const double tol =
          kFeasibilityTolerance * std::max({1.0, std::fabs(rowU), a.minScale});
      if (a.min - rowU > tol) return PropagationOutcome::Infeasible;
    }
    if (finite(rowL) && a.maxInfinite == 0) {
      const double tol =
          kFeasibilityTolerance * std::max({1.0, std::fabs(rowL), a.maxScale});
      if (rowL - a.max > tol) return PropagationOutcome::Infeasible;
    }
    // With two or more infinite terms, leaving one column out still leaves an infinite sum, so
    // that side can bound nothing.
    const bool useU = finite(rowU) && a.minInfinite <= 1;
    const bool useL = finite(rowL) && a.maxInfinite <= 1;
    if (!useU && !useL) continue;
    for (std::int32_t k = matrix_.rowStart[i]; k < matrix_.rowStart[i + 1];
         ++k) {
      const std::int32_t j = matrix_.rowIndex[k];
      const double v = matrix_.rowValue[k];
      // Dividing by a coefficient negligible within its row would magnify the rounding error; its
      // term still counts in the activity.
      if (std::fabs(v) < kTinyCoefficient * rowMaxAbs_[i]) continue;
      // Column j's bounds as the activity saw them.
      const double lj = lower[j];
      // Both bounds are read before either offer, since the first may change one of them and a no
      // longer matches the new value.
      const double uj = upper[j];
      // The row's upper limit bounds a_j x_j from above.
      if (useU) {
        const double own = v > 0.0 ? lj : uj;
        double others = 0.0;
        bool ok = false;
        // For 2x + 3y <= 12 with x >= 0 and y >= 2, a.min is 6. Leaving x out keeps 6, so x <= (12
        // - 6) / 2 = 3. If exactly one term is infinite, only its own column can be bounded, and
        // a.min already is the sum of the others.
        if (a.minInfinite == 0) {
          others = a.min - v * own;
          ok = true;
        } else if (a.minInfiniteColumn == j && !finite(own)) {
          others = a.min;
          ok = true;
        }
        if (ok) {
          const double scale = (std::fabs(rowU) + a.minScale) / std::fabs(v);
          const double candidate = (rowU - others) / v;
          // Dividing by a negative coefficient turns the inequality round, so the candidate is
          // then a lower bound.
          if (!offer(j, v > 0.0, candidate, scale, lower, upper, changes,
                     moved)) {
            return PropagationOutcome::Infeasible;
          }
        }
      }
      // The row's lower limit bounds a_j x_j from below.
      if (useL) {
        const double own = v > 0.0 ? uj : lj;
        double others = 0.0;
        bool ok = false;
        if (a.maxInfinite == 0) {
          others = a.max - v * own;
          ok = true;
        } else if (a.maxInfiniteColumn == j && !finite(own)) {
          others = a.max;
          ok = true;
        }
        if (ok) {
          const double scale = (std::fabs(rowL) + a.maxScale) / std::fabs(v);
          const double candidate = (rowL - others) / v;
          if (!offer(j, v < 0.0, candidate, scale, lower, upper, changes,
                     moved)) {
            return PropagationOutcome::Infeasible;
          }
        }
      }
    }
  }
  return moved ? PropagationOutcome::Tightened : PropagationOutcome::Unchanged;
}

}  // namespace revised
