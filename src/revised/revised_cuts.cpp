// The root cutting planes of the revised engine's search (see
// revised/search/cuts.h for the cuts and their validity).
//
// At the root's optimum, rounds of the cut pool: the separators read the
// LP in the model's units (columns and rows unscaled; every scale is a power
// of two, so the conversion is exact), the cuts they return are appended to
// the core's LP as rows (each scaled by a power of two to a largest
// coefficient in [0.5, 1)), and the LP is solved again. The rounds stop
// when the pool's limits are reached, when a round raises the bound by less
// than 1e-6 of it, or when a solve does not end Optimal (the cuts of that
// round are then taken back and the LP solved again without them). The
// working rows are untouched: the claim checks and the incumbent check read
// the model's own rows; node bounds and Farkas certificates read the LP
// and hold with the cuts, which every integer point satisfies.
#include <cmath>
#include <cstdint>
#include <vector>

#include "revised/RevisedEngine.h"
#include "revised/search/cuts.h"
#include "revised/search/search_state.h"

namespace {

inline std::size_t U(std::int32_t i) { return static_cast<std::size_t>(i); }

constexpr std::int32_t kRootPassLimit = 200000;  // per re-solve

// The tableau rows of the scaled core in the model's units: the scaled row
// i is r_i times the model's, so rho_model = rho_scaled * r.
class ScaledTableau final : public revised::TableauRows {
 public:
  ScaledTableau(const revised::BoundedSimplex& core,
                const std::vector<double>& rowScale)
      : core_(core), rowScale_(rowScale) {}
  std::int32_t Positions() const override { return core_.rows(); }
  std::int32_t BasicVariable(std::int32_t p) const override {
    return core_.basis()[U(p)];
  }
  void RowMultipliers(std::int32_t p, std::vector<double>& rho) const override {
    core_.RowOfInverse(p, rho);
    for (std::size_t i = 0; i < rho.size(); ++i) rho[i] *= rowScale_[i];
  }

 private:
  const revised::BoundedSimplex& core_;
  const std::vector<double>& rowScale_;
};

revised::SimplexStatus SolveToEnd(revised::BoundedSimplex& core) {
  for (std::int32_t pass = 0; pass < kRootPassLimit; ++pass) {
    const revised::SimplexStatus r = core.Iterate();
    if (r != revised::SimplexStatus::Running) return r;
  }
  return revised::SimplexStatus::Failed;
}

double CoreObjective(const revised::SparseLp& lp,
                     const revised::BoundedSimplex& core) {
  double v = 0.0;
  for (std::int32_t j = 0; j < lp.cols; ++j) {
    v += lp.cost[U(j)] * core.values()[U(j)];
  }
  return v;
}

}  // namespace

void RevisedEngine::SearchRootCuts() {
  Search& s = *search_;
  const std::int32_t n = lp_.cols;
  // The scale of every LP row: the kept rows', then each cut's.
  std::vector<double> scale(rowScale_.begin(), rowScale_.end());
  const revised::SparseLp rootLp = lp_;
  revised::CutPool pool;
  std::vector<revised::Cut> fresh;
  std::vector<double> x(U(n));
  double bound = CoreObjective(lp_, core_);
  while (true) {
    // The LP in the model's units.
    const std::int32_t m = lp_.rows;
    revised::CutLp lp;
    lp.rows = m;
    lp.cols = n;
    lp.start = lp_.start;
    lp.index = lp_.index;
    lp.value.resize(lp_.value.size());
    for (std::int32_t j = 0; j < n; ++j) {
      for (std::int32_t e = lp_.start[U(j)]; e < lp_.start[U(j) + 1]; ++e) {
        lp.value[U(e)] =
            lp_.value[U(e)] / (scale[U(lp_.index[U(e)])] * colScale_[U(j)]);
      }
    }
    lp.rowLower.resize(U(m));
    lp.rowUpper.resize(U(m));
    for (std::int32_t i = 0; i < m; ++i) {
      lp.rowLower[U(i)] = -lp_.upper[U(n + i)] / scale[U(i)];
      lp.rowUpper[U(i)] = -lp_.lower[U(n + i)] / scale[U(i)];
    }
    lp.colLower = s.rootLo;
    lp.colUpper = s.rootUp;
    lp.isInteger.resize(U(n));
    for (std::int32_t j = 0; j < n; ++j) {
      lp.isInteger[U(j)] = s.isInt[U(j)] != 0;
      x[U(j)] = core_.values()[U(j)] * colScale_[U(j)];
    }
    const ScaledTableau tableau(core_, scale);
    if (pool.Round(lp, x, &tableau, fresh) == 0) break;
    // The cuts as rows of the core: a . x <= rhs is (a c r) . x' <= rhs r.
    const revised::SparseLp before = lp_;
    const std::vector<double> scaleBefore = scale;
    std::vector<std::vector<std::int32_t>> rowsOf(U(n));
    std::vector<std::vector<double>> valuesOf(U(n));
    for (const revised::Cut& cut : fresh) {
      double largest = 0.0;
      for (std::size_t k = 0; k < cut.index.size(); ++k) {
        largest = std::fmax(
            largest, std::fabs(cut.value[k] * colScale_[U(cut.index[k])]));
      }
      int e = 0;
      std::frexp(largest, &e);
      const double r = std::ldexp(1.0, -e);
      const std::int32_t row = lp_.rows++;
      for (std::size_t k = 0; k < cut.index.size(); ++k) {
        const std::int32_t j = cut.index[k];
        rowsOf[U(j)].push_back(row);
        valuesOf[U(j)].push_back(cut.value[k] * colScale_[U(j)] * r);
      }
      scale.push_back(r);
      lp_.cost.push_back(0.0);
      lp_.lower.push_back(-cut.rhs * r);
      lp_.upper.push_back(HUGE_VAL);
      if (!lp_.toleranceScale.empty()) lp_.toleranceScale.push_back(1.0);
    }
    std::vector<std::int32_t> start{0}, index;
    std::vector<double> value;
    for (std::int32_t j = 0; j < n; ++j) {
      for (std::int32_t e = before.start[U(j)]; e < before.start[U(j) + 1];
           ++e) {
        index.push_back(before.index[U(e)]);
        value.push_back(before.value[U(e)]);
      }
      for (std::size_t k = 0; k < rowsOf[U(j)].size(); ++k) {
        index.push_back(rowsOf[U(j)][k]);
        value.push_back(valuesOf[U(j)][k]);
      }
      start.push_back(static_cast<std::int32_t>(index.size()));
    }
    lp_.start = std::move(start);
    lp_.index = std::move(index);
    lp_.value = std::move(value);
    StartCore(false);
    if (SolveToEnd(core_) != revised::SimplexStatus::Optimal) {
      lp_ = before;
      scale = scaleBefore;
      StartCore(false);
      if (SolveToEnd(core_) != revised::SimplexStatus::Optimal) {
        // Not even the LP of the earlier rounds: back to the root's LP.
        lp_ = rootLp;
        StartCore(false);
        SolveToEnd(core_);
        s.rootCuts = 0;
        return;
      }
      break;
    }
    s.rootCuts += static_cast<std::int32_t>(fresh.size());
    const double next = CoreObjective(lp_, core_);
    const double gain = next - bound;
    bound = next;
    if (gain < 1e-6 * (1.0 + std::fabs(bound))) break;
  }
}
