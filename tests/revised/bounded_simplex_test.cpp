// The bounded simplex core on its own: a warm start after bounds change
// (the dual simplex from the kept basis) reaches the optimum a cold start
// reaches, and an infeasible change ends with a Farkas certificate that
// proves it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "revised/BoundedSimplex.h"

namespace {

using revised::BoundedSimplex;
using revised::SimplexStatus;
using revised::SparseLp;

// min c.x over A x + s = 0 with s in [-b, inf) (rows a.x <= b) and boxed x.
SparseLp boxedLp(unsigned seed, int m, int n) {
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  SparseLp lp;
  lp.rows = m;
  lp.cols = n;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      if (uniform(0, 2) == 0) continue;
      lp.index.push_back(i);
      lp.value.push_back(uniform(1, 9));
    }
    lp.start.push_back(static_cast<std::int32_t>(lp.index.size()));
  }
  for (int j = 0; j < n; ++j) {
    lp.cost.push_back(-uniform(1, 20));
    lp.lower.push_back(0.0);
    lp.upper.push_back(uniform(2, 12));
  }
  for (int i = 0; i < m; ++i) {
    lp.cost.push_back(0.0);
    lp.lower.push_back(-uniform(20, 80));
    lp.upper.push_back(HUGE_VAL);
  }
  return lp;
}

SimplexStatus solve(BoundedSimplex& s) {
  for (int pass = 0; pass < 100000; ++pass) {
    const SimplexStatus r = s.Iterate();
    if (r != SimplexStatus::Running) return r;
  }
  return SimplexStatus::Running;
}

double objective(const SparseLp& lp, const BoundedSimplex& s) {
  double v = 0.0;
  for (std::size_t j = 0; j < lp.cost.size(); ++j) {
    v += lp.cost[j] * s.values()[j];
  }
  return v;
}

TEST(BoundedSimplex, WarmStartAfterBoundChangesMatchesAColdStart) {
  for (unsigned seed = 0; seed < 50; ++seed) {
    SCOPED_TRACE(seed);
    SparseLp lp = boxedLp(seed, 6, 9);
    BoundedSimplex warm;
    warm.Load(lp);
    warm.StartSlackBasis();
    ASSERT_EQ(solve(warm), SimplexStatus::Optimal);
    // Branch-like changes: tighten two upper bounds, raise a lower bound.
    const std::int32_t j = static_cast<std::int32_t>(seed % 9);
    const double at = warm.values()[static_cast<std::size_t>(j)];
    lp.upper[static_cast<std::size_t>(j)] = std::floor(at * 0.5);
    lp.lower[static_cast<std::size_t>((j + 4) % 9)] = 1.0;
    warm.SetBounds(j, lp.lower[static_cast<std::size_t>(j)],
                   lp.upper[static_cast<std::size_t>(j)]);
    warm.SetBounds((j + 4) % 9, 1.0,
                   lp.upper[static_cast<std::size_t>((j + 4) % 9)]);
    warm.Resume();
    const SimplexStatus rw = solve(warm);
    BoundedSimplex cold;
    cold.Load(lp);
    cold.StartSlackBasis();
    const SimplexStatus rc = solve(cold);
    ASSERT_EQ(rw, rc);
    if (rc == SimplexStatus::Optimal) {
      EXPECT_NEAR(objective(lp, warm), objective(lp, cold),
                  1e-9 * (1.0 + std::fabs(objective(lp, cold))));
    }
  }
}

TEST(BoundedSimplex, InfeasibleBoundsEndWithACertificate) {
  // x0 + x1 <= 4 with x0 >= 3 and x1 >= 3 after the change.
  SparseLp lp;
  lp.rows = 1;
  lp.cols = 2;
  lp.start = {0, 1, 2};
  lp.index = {0, 0};
  lp.value = {1.0, 1.0};
  lp.cost = {-1.0, -2.0, 0.0};
  lp.lower = {0.0, 0.0, -4.0};
  lp.upper = {10.0, 10.0, HUGE_VAL};
  BoundedSimplex s;
  s.Load(lp);
  s.StartSlackBasis();
  ASSERT_EQ(solve(s), SimplexStatus::Optimal);
  EXPECT_NEAR(objective(lp, s), -8.0, 1e-12);
  s.SetBounds(0, 3.0, 10.0);
  s.SetBounds(1, 3.0, 10.0);
  lp.lower[0] = lp.lower[1] = 3.0;
  s.Resume();
  ASSERT_EQ(solve(s), SimplexStatus::Infeasible);
  // r = [A I]^T w; its maximum over the box must be below 0.
  const std::vector<double>& w = s.farkas();
  ASSERT_EQ(w.size(), 1u);
  const double r[3] = {w[0], w[0], w[0]};
  double top = 0.0;
  for (int j = 0; j < 3; ++j) {
    top += r[j] > 0 ? r[j] * lp.upper[j] : r[j] * lp.lower[j];
  }
  EXPECT_LT(top, 0.0);
}

}  // namespace
