// The basis factorization against plain dense arithmetic.
//
// Each check builds the basis B as a dense matrix from the same columns and
// measures residuals: B * Ftran(x) against x and B^T * Btran(y) against y,
// relative to |B| |result| + |input| (a backward-stable solve keeps this
// near the rounding unit however ill-conditioned B is). Singular bases are
// judged by an independent rank: Gaussian elimination with full pivoting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "revised/BasisFactor.h"
#include "revised/dense_kernels.h"
#include "support/rng.h"

namespace {

using revised::BasisFactor;
using revised::ColumnMatrixView;
using revised::FactorStatus;
using revised::UpdateStatus;
using testing_support::Rng;

constexpr double kResidual = 1e-13;

// A column-wise m x n matrix A; the basis draws from [A | I].
struct Matrix {
  std::int32_t rows = 0, cols = 0;
  std::vector<std::int32_t> start{0}, index;
  std::vector<double> value;

  void AddColumn(const std::vector<std::pair<std::int32_t, double>>& col) {
    for (const auto& e : col) {
      index.push_back(e.first);
      value.push_back(e.second);
    }
    start.push_back(static_cast<std::int32_t>(index.size()));
    ++cols;
  }
  ColumnMatrixView View() const {
    ColumnMatrixView v;
    v.rows = rows;
    v.cols = cols;
    v.start = start.data();
    v.index = index.data();
    v.value = value.data();
    return v;
  }
  // Column j of [A | I], dense.
  std::vector<double> Dense(std::int32_t j) const {
    std::vector<double> d(rows, 0.0);
    if (j >= cols) {
      d[j - cols] = 1.0;
    } else {
      for (std::int32_t q = start[j]; q < start[j + 1]; ++q)
        d[index[q]] = value[q];
    }
    return d;
  }
};

double RandomValue(Rng& rng) {
  const double v = rng.range(1, 1000000) / 1000.0;
  return rng.chance(50) ? v : -v;
}

// A random sparse column with `count` distinct rows.
std::vector<std::pair<std::int32_t, double>> RandomColumn(Rng& rng,
                                                          std::int32_t m,
                                                          std::int32_t count) {
  std::vector<char> used(m, 0);
  std::vector<std::pair<std::int32_t, double>> col;
  while (static_cast<std::int32_t>(col.size()) < count) {
    const std::int32_t i = rng.range(0, m - 1);
    if (used[i]) continue;
    used[i] = 1;
    col.push_back({i, RandomValue(rng)});
  }
  return col;
}

// Rank of a dense m x k matrix (columns given), full pivoting.
int Rank(std::vector<std::vector<double>> cols, double tol = 1e-9) {
  const int k = static_cast<int>(cols.size());
  if (k == 0) return 0;
  const int m = static_cast<int>(cols[0].size());
  std::vector<char> rowUsed(m, 0), colUsed(k, 0);
  int rank = 0;
  double scale = 0.0;
  for (const auto& c : cols)
    for (double v : c) scale = std::max(scale, std::fabs(v));
  for (;;) {
    int pi = -1, pj = -1;
    double best = tol * scale;
    for (int j = 0; j < k; ++j)
      if (!colUsed[j])
        for (int i = 0; i < m; ++i)
          if (!rowUsed[i] && std::fabs(cols[j][i]) > best) {
            best = std::fabs(cols[j][i]);
            pi = i;
            pj = j;
          }
    if (pi < 0) return rank;
    ++rank;
    rowUsed[pi] = colUsed[pj] = 1;
    for (int j = 0; j < k; ++j) {
      if (colUsed[j] || cols[j][pi] == 0.0) continue;
      const double f = cols[j][pi] / cols[pj][pi];
      for (int i = 0; i < m; ++i) cols[j][i] -= f * cols[pj][i];
    }
  }
}

// Residuals of both solves on a handful of right-hand sides, some dense,
// some with a single entry.
void ExpectSolves(const Matrix& a, const std::vector<std::int32_t>& basis,
                  const BasisFactor& f, std::uint64_t seed,
                  const std::string& what) {
  const std::int32_t m = a.rows;
  std::vector<std::vector<double>> b;
  double normB = 0.0;
  for (std::int32_t p = 0; p < m; ++p) {
    b.push_back(a.Dense(basis[p]));
    for (double v : b.back()) normB = std::max(normB, std::fabs(v));
  }
  Rng rng(seed, 77);
  for (int trial = 0; trial < 4; ++trial) {
    std::vector<double> x(m, 0.0);
    if (trial < 2) {
      for (double& v : x) v = RandomValue(rng);
    } else {
      x[rng.range(0, m - 1)] = RandomValue(rng);
    }
    double normX = 0.0;
    for (double v : x) normX = std::max(normX, std::fabs(v));

    std::vector<double> z = x;
    f.Ftran(z);
    double normZ = 0.0;
    for (double v : z) normZ = std::max(normZ, std::fabs(v));
    double worst = 0.0;
    for (std::int32_t i = 0; i < m; ++i) {
      double s = 0.0;
      for (std::int32_t p = 0; p < m; ++p) s += b[p][i] * z[p];
      worst = std::max(worst, std::fabs(s - x[i]));
    }
    EXPECT_LE(worst, kResidual * m * (normB * normZ + normX))
        << what << ": Ftran, trial " << trial;

    std::vector<double> w = x;
    f.Btran(w);
    double normW = 0.0;
    for (double v : w) normW = std::max(normW, std::fabs(v));
    worst = 0.0;
    for (std::int32_t p = 0; p < m; ++p) {
      double s = 0.0;
      for (std::int32_t i = 0; i < m; ++i) s += b[p][i] * w[i];
      worst = std::max(worst, std::fabs(s - x[p]));
    }
    EXPECT_LE(worst, kResidual * m * (normB * normW + normX))
        << what << ": Btran, trial " << trial;
  }
}

// --------------------------------------------------------- random bases

struct BasisCase {
  const char* name;
  std::int32_t m;
  int slackPercent;   // share of positions holding a slack
  int entriesPerCol;  // of each structural column (m for dense)
  int scaleSpread;    // columns and rows scaled by 10^[-s, s]
};

// A basis of `m` positions over a matrix with 2m structural columns, each
// column a random sparse column plus a large entry on a random permutation
// (so that the basis is nonsingular), scaled when asked.
void MakeBasis(const BasisCase& c, std::uint64_t seed, Matrix& a,
               std::vector<std::int32_t>& basis) {
  Rng rng(seed, 31);
  const std::int32_t m = c.m;
  a = Matrix();
  a.rows = m;
  std::vector<std::int32_t> perm(m);
  for (std::int32_t i = 0; i < m; ++i) perm[i] = i;
  for (std::int32_t i = m - 1; i > 0; --i)
    std::swap(perm[i], perm[rng.range(0, i)]);
  // Powers of ten by multiplication and one division, which every target
  // rounds alike (std::pow need not).
  auto power = [](int k) {
    double p = 1.0;
    for (int t = 0; t < (k < 0 ? -k : k); ++t) p *= 10.0;
    return k < 0 ? 1.0 / p : p;
  };
  std::vector<double> rowScale(m), colScale(2 * m);
  for (double& s : rowScale)
    s = power(rng.range(-c.scaleSpread, c.scaleSpread));
  for (double& s : colScale)
    s = power(rng.range(-c.scaleSpread, c.scaleSpread));
  for (std::int32_t j = 0; j < 2 * m; ++j) {
    const std::int32_t count = std::min(m, c.entriesPerCol);
    auto col = RandomColumn(rng, m, count);
    const std::int32_t diag = perm[j % m];
    bool found = false;
    for (auto& e : col)
      if (e.first == diag) {
        e.second = (e.second < 0 ? -1 : 1) * (1000.0 * count + 1000.0);
        found = true;
      }
    if (!found) col.push_back({diag, 1000.0 * count + 1000.0});
    for (auto& e : col) e.second *= rowScale[e.first] * colScale[j];
    a.AddColumn(col);
  }
  basis.assign(m, 0);
  std::vector<char> slackUsed(m, 0);
  for (std::int32_t p = 0; p < m; ++p) {
    if (rng.chance(c.slackPercent) && !slackUsed[perm[p]]) {
      slackUsed[perm[p]] = 1;
      basis[p] = 2 * m + perm[p];
    } else {
      basis[p] = rng.chance(50) ? p : m + p;  // diagonal at perm[p] either way
    }
  }
}

class RandomBasis : public testing::TestWithParam<BasisCase> {};

// Seeds 1..5, each at a threshold of its own: 0.1 (the default) for the
// first three, then 0.01 and 1 (partial pivoting by columns).
TEST_P(RandomBasis, SolvesHaveSmallResiduals) {
  const BasisCase c = GetParam();
  const double thresholds[] = {0.1, 0.1, 0.1, 0.01, 1.0};
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    Matrix a;
    std::vector<std::int32_t> basis;
    MakeBasis(c, seed, a, basis);
    BasisFactor f;
    f.setPivotThreshold(thresholds[seed - 1]);
    std::vector<std::int32_t> kept = basis;
    ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok)
        << c.name << " seed " << seed;
    EXPECT_EQ(basis, kept);
    EXPECT_TRUE(f.replacedPositions().empty());
    ExpectSolves(a, basis, f, seed,
                 std::string(c.name) + " seed " + std::to_string(seed));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bases, RandomBasis,
    testing::Values(BasisCase{"sparse_small", 12, 30, 3, 0},
                    BasisCase{"sparse", 150, 40, 4, 0},
                    BasisCase{"sparse_no_slacks", 200, 0, 3, 0},
                    BasisCase{"dense", 60, 0, 60, 0},
                    BasisCase{"dense_with_slacks", 80, 30, 80, 0},
                    BasisCase{"badly_scaled", 80, 20, 5, 6},
                    BasisCase{"dense_badly_scaled", 40, 0, 40, 5}),
    [](const testing::TestParamInfo<BasisCase>& i) { return i.param.name; });

TEST(BasisFactor, SlackBasisIsTheIdentity) {
  Matrix a;
  a.rows = 4;
  a.AddColumn({{0, 2.0}, {3, -1.0}});
  std::vector<std::int32_t> basis = {1 + 3, 1 + 0, 1 + 2, 1 + 1};
  BasisFactor f;
  ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok);
  // Position p holds the slack of row basis[p] - 1.
  std::vector<double> x = {1, 2, 3, 4};
  f.Ftran(x);
  EXPECT_EQ(x, (std::vector<double>{4, 1, 3, 2}));
  f.Btran(x);
  EXPECT_EQ(x, (std::vector<double>{1, 2, 3, 4}));
}

TEST(BasisFactor, IllConditionedHilbertBasis) {
  // Hilbert columns of order 10 (condition about 1e13) with slacks around.
  const std::int32_t m = 14, h = 10;
  Matrix a;
  a.rows = m;
  for (std::int32_t j = 0; j < h; ++j) {
    std::vector<std::pair<std::int32_t, double>> col;
    for (std::int32_t i = 0; i < h; ++i) col.push_back({i, 1.0 / (i + j + 1)});
    a.AddColumn(col);
  }
  std::vector<std::int32_t> basis;
  for (std::int32_t p = 0; p < m; ++p)
    basis.push_back(p < h ? h - 1 - p : h + p);
  BasisFactor f;
  ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok);
  ExpectSolves(a, basis, f, 3, "hilbert");
}

// --------------------------------------------------------- singular bases

struct SingularCase {
  const char* name;
  // Columns of A (dense, m rows each) and the basis over [A | I].
  std::vector<std::vector<double>> columns;
  std::vector<std::int32_t> basis;
  // The positions that must be replaced, when only one answer is right;
  // empty means "any dependent set of the right size".
  std::vector<std::int32_t> replaced;
};

std::vector<SingularCase> SingularCases() {
  // m = 4; slack of row i is column cols + i.
  return {
      {"zero_column", {{0, 0, 0, 0}, {1, 2, 0, 0}}, {2 + 0, 0, 1, 2 + 3}, {1}},
      {"slack_twice", {{1, 1, 1, 1}}, {1 + 2, 0, 1 + 2, 1 + 1}, {2}},
      {"column_twice", {{1, 2, 0, 0}, {0, 0, 3, 1}}, {0, 1, 0, 2 + 3}, {}},
      {"sum_of_two",
       {{1, 2, 0, 3}, {0, 1, 1, 0}, {1, 3, 1, 3}, {0, 0, 0, 5}},
       {0, 1, 2, 3},
       {}},
      {"rank_two",
       {{1, 1, 1, 1}, {2, 2, 2, 2}, {1, -1, 1, -1}, {3, 1, 3, 1}},
       {0, 1, 2, 3},
       {}},
      {"column_is_slack_multiple",
       {{0, 0, 7, 0}, {1, 1, 0, 1}},
       {2 + 2, 0, 1, 2 + 0},
       {1}},
  };
}

TEST(BasisFactor, SingularBasesAreRepairedWithSlacks) {
  for (const SingularCase& c : SingularCases()) {
    Matrix a;
    a.rows = 4;
    for (const auto& dense : c.columns) {
      std::vector<std::pair<std::int32_t, double>> col;
      for (std::int32_t i = 0; i < 4; ++i)
        if (dense[i] != 0.0) col.push_back({i, dense[i]});
      a.AddColumn(col);
    }
    std::vector<std::int32_t> basis = c.basis;
    std::vector<std::vector<double>> original;
    for (std::int32_t j : basis) original.push_back(a.Dense(j));
    const int rank = Rank(original);

    BasisFactor f;
    ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Singular) << c.name;
    const std::vector<std::int32_t>& rep = f.replacedPositions();
    EXPECT_EQ(static_cast<int>(rep.size()), 4 - rank) << c.name;
    EXPECT_TRUE(std::is_sorted(rep.begin(), rep.end())) << c.name;
    if (!c.replaced.empty()) {
      EXPECT_EQ(rep, c.replaced) << c.name;
    }
    std::vector<std::vector<double>> repaired;
    for (std::int32_t p = 0; p < 4; ++p) {
      const bool isReplaced = std::count(rep.begin(), rep.end(), p) > 0;
      if (isReplaced) {
        EXPECT_GE(basis[p], a.cols) << c.name << ": position " << p;
      } else {
        EXPECT_EQ(basis[p], c.basis[p]) << c.name << ": position " << p;
      }
      repaired.push_back(a.Dense(basis[p]));
    }
    EXPECT_EQ(Rank(repaired), 4) << c.name;
    ExpectSolves(a, basis, f, 5, c.name);
  }
}

TEST(BasisFactor, RandomSingularBasesKeepAMaximalIndependentSet) {
  // Columns drawn from a few random "generators" plus slacks: a basis of
  // rank well below m whose dependent positions are the algorithm's choice.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Rng rng(seed, 45);
    const std::int32_t m = rng.range(5, 40);
    const std::int32_t gens = rng.range(1, m - 1);
    std::vector<std::vector<double>> gen(gens, std::vector<double>(m, 0.0));
    for (auto& g : gen)
      for (const auto& e : RandomColumn(rng, m, rng.range(1, m)))
        g[e.first] = e.second;
    Matrix a;
    a.rows = m;
    for (std::int32_t j = 0; j < m; ++j) {
      std::vector<double> d(m, 0.0);
      for (int t = rng.range(1, 2); t > 0; --t) {
        const double f = rng.range(1, 9) * (rng.chance(50) ? 1 : -1);
        const auto& g = gen[rng.range(0, gens - 1)];
        for (std::int32_t i = 0; i < m; ++i) d[i] += f * g[i];
      }
      std::vector<std::pair<std::int32_t, double>> col;
      for (std::int32_t i = 0; i < m; ++i)
        if (d[i] != 0.0) col.push_back({i, d[i]});
      a.AddColumn(col);
    }
    std::vector<std::int32_t> basis(m);
    for (std::int32_t p = 0; p < m; ++p)
      basis[p] = rng.chance(20) ? m + rng.range(0, m - 1) : p;
    std::vector<std::int32_t> original = basis;
    std::vector<std::vector<double>> cols;
    for (std::int32_t j : basis) cols.push_back(a.Dense(j));
    const int rank = Rank(cols, 1e-12);

    BasisFactor f;
    const FactorStatus s = f.Factorize(a.View(), basis);
    const auto& rep = f.replacedPositions();
    EXPECT_EQ(s, rep.empty() ? FactorStatus::Ok : FactorStatus::Singular);
    EXPECT_EQ(static_cast<int>(rep.size()), m - rank) << "seed " << seed;
    std::vector<std::vector<double>> kept;
    for (std::int32_t p = 0; p < m; ++p) {
      if (std::count(rep.begin(), rep.end(), p) > 0) continue;
      EXPECT_EQ(basis[p], original[p]);
      kept.push_back(a.Dense(basis[p]));
    }
    EXPECT_EQ(Rank(kept, 1e-12), static_cast<int>(kept.size()))
        << "seed " << seed;
    ExpectSolves(a, basis, f, seed, "singular seed " + std::to_string(seed));
  }
}

// ---------------------------------------------------------------- updates

// Replaces basis positions one at a time, as the simplex method does: a
// column outside the basis enters where its Ftran has a good pivot. The
// residuals are checked along the way, and the last factors against a
// fresh factorization of the final basis.
TEST(BasisFactor, UpdatesFollowTheBasisAndMatchAFreshFactorization) {
  const BasisCase cases[] = {{"sparse", 60, 40, 3, 0},
                             {"dense", 30, 0, 30, 0},
                             {"dense_after_slacks", 50, 30, 50, 0},
                             {"scaled", 40, 20, 4, 4}};
  for (const BasisCase& c : cases) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      Matrix a;
      std::vector<std::int32_t> basis;
      MakeBasis(c, seed, a, basis);
      Rng rng(seed, 99);
      BasisFactor f;
      f.setUpdateLimit(40);
      ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok);
      const std::int32_t total = a.cols + a.rows;
      for (int step = 1; step <= 40; ++step) {
        std::int32_t q;
        do {
          q = rng.range(0, total - 1);
        } while (std::count(basis.begin(), basis.end(), q) > 0);
        // Every other step through FtranEntering, whose result must be
        // Ftran's, bit for bit.
        std::vector<double> alpha = a.Dense(q);
        if (step % 2 == 0) {
          std::vector<double> plain = alpha;
          f.Ftran(plain);
          f.FtranEntering(alpha);
          ASSERT_EQ(std::memcmp(plain.data(), alpha.data(),
                                plain.size() * sizeof(double)),
                    0);
        } else {
          f.Ftran(alpha);
        }
        double big = 0.0;
        for (double v : alpha) big = std::max(big, std::fabs(v));
        // Half the time one of the first three positions, so that pivots
        // an update put in are replaced again.
        std::int32_t p;
        do {
          p = rng.range(0, rng.chance(50) ? 2 : a.rows - 1);
        } while (std::fabs(alpha[p]) < 0.01 * big);
        ASSERT_EQ(f.Update(p, alpha), UpdateStatus::Ok);
        basis[p] = q;
        EXPECT_EQ(f.updatesSinceFactorize(), step);
        const std::string what = std::string(c.name) + " seed " +
                                 std::to_string(seed) + " update " +
                                 std::to_string(step);
        if (step % 8 == 0 || step == 1) ExpectSolves(a, basis, f, step, what);
      }
      // The updated factors solve as a fresh factorization does.
      BasisFactor fresh;
      std::vector<std::int32_t> copy = basis;
      ASSERT_EQ(fresh.Factorize(a.View(), copy), FactorStatus::Ok);
      std::vector<double> x(a.rows), y(a.rows);
      for (std::int32_t i = 0; i < a.rows; ++i) x[i] = y[i] = RandomValue(rng);
      std::vector<double> x2 = x, y2 = y;
      f.Ftran(x);
      fresh.Ftran(x2);
      f.Btran(y);
      fresh.Btran(y2);
      for (std::int32_t i = 0; i < a.rows; ++i) {
        EXPECT_NEAR(x[i], x2[i], 1e-8 * (1 + std::fabs(x2[i]))) << c.name;
        EXPECT_NEAR(y[i], y2[i], 1e-8 * (1 + std::fabs(y2[i]))) << c.name;
      }
    }
  }
}

// A refused update leaves the factors of the old basis, bit for bit.
TEST(BasisFactor, RefusedUpdatesChangeNothing) {
  Matrix a;
  std::vector<std::int32_t> basis;
  MakeBasis({"sparse", 30, 30, 3, 0}, 7, a, basis);
  BasisFactor f;
  f.setUpdateLimit(2);
  ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok);
  std::vector<double> probe(a.rows);
  for (std::int32_t i = 0; i < a.rows; ++i) probe[i] = 1.0 + i;
  auto solves = [&] {
    std::vector<double> x = probe, y = probe;
    f.Ftran(x);
    f.Btran(y);
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };

  std::vector<double> alpha(a.rows, 1.0);
  alpha[3] = 1e-12;  // tiny beside the column's largest entry
  const std::vector<double> before = solves();
  EXPECT_EQ(f.Update(3, alpha), UpdateStatus::NeedsRefactor);
  alpha[3] = 0.0;
  EXPECT_EQ(f.Update(3, alpha), UpdateStatus::NeedsRefactor);
  EXPECT_EQ(f.updatesSinceFactorize(), 0);
  EXPECT_EQ(solves(), before);

  alpha[3] = 2.0;
  ASSERT_EQ(f.Update(3, alpha), UpdateStatus::Ok);
  ASSERT_EQ(f.Update(5, alpha), UpdateStatus::Ok);
  const std::vector<double> atLimit = solves();
  EXPECT_EQ(f.Update(7, alpha), UpdateStatus::NeedsRefactor);
  EXPECT_EQ(f.updatesSinceFactorize(), 2);
  EXPECT_EQ(solves(), atLimit);

  // A kept spike makes the pivot an independent check: an entering Ftran
  // that disagrees with it in the pivot is refused as inaccurate.
  ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok);
  std::vector<double> col = a.Dense(a.cols - 1);
  f.FtranEntering(col);
  std::int32_t p = 0;
  for (std::int32_t i = 1; i < a.rows; ++i)
    if (std::fabs(col[i]) > std::fabs(col[p])) p = i;
  std::vector<double> wrong = col;
  wrong[p] *= 1.001;
  EXPECT_EQ(f.Update(p, wrong), UpdateStatus::NeedsRefactor);
  EXPECT_EQ(solves(), before);
  EXPECT_EQ(f.Update(p, col), UpdateStatus::Ok);

  // A new factorization starts the count again.
  ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok);
  EXPECT_EQ(f.updatesSinceFactorize(), 0);
  EXPECT_EQ(solves(), before);
}

// A copy is a factorization of its own: updating the original leaves the
// copy's solves as they were, bit for bit.
TEST(BasisFactor, CopiesAreIndependent) {
  Matrix a;
  std::vector<std::int32_t> basis;
  MakeBasis({"dense_after_slacks", 50, 30, 50, 0}, 2, a, basis);
  BasisFactor f;
  ASSERT_EQ(f.Factorize(a.View(), basis), FactorStatus::Ok);
  std::vector<double> probe(a.rows);
  for (std::int32_t i = 0; i < a.rows; ++i) probe[i] = 2.0 - i % 3;
  auto solves = [&](const BasisFactor& g) {
    std::vector<double> x = probe, y = probe;
    g.Ftran(x);
    g.Btran(y);
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  const BasisFactor copy = f;
  const std::vector<double> before = solves(copy);
  for (std::int32_t q = 0; q < 5; ++q) {
    std::vector<double> alpha = a.Dense(a.cols - 1 - q);
    f.Ftran(alpha);
    std::int32_t p = 0;
    for (std::int32_t i = 1; i < a.rows; ++i)
      if (std::fabs(alpha[i]) > std::fabs(alpha[p])) p = i;
    ASSERT_EQ(f.Update(p, alpha), UpdateStatus::Ok);
  }
  EXPECT_NE(solves(f), before);
  EXPECT_EQ(solves(copy), before);
  EXPECT_EQ(copy.updatesSinceFactorize(), 0);
}

// ------------------------------------------------------------ determinism

TEST(BasisFactor, SameInputGivesTheSameBits) {
  Matrix a;
  std::vector<std::int32_t> basis;
  MakeBasis({"mixed", 120, 25, 6, 3}, 11, a, basis);
  auto run = [&](BasisFactor& f) {
    std::vector<std::int32_t> b = basis;
    f.Factorize(a.View(), b);
    std::vector<double> alpha = a.Dense(0);
    f.Ftran(alpha);
    f.Update(60, alpha);
    std::vector<double> x(a.rows), y(a.rows);
    for (std::int32_t i = 0; i < a.rows; ++i) x[i] = y[i] = 1.0 / (i + 1);
    f.Ftran(x);
    f.Btran(y);
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  BasisFactor first, second;
  const std::vector<double> r1 = run(first);
  // A factorization that ran on another basis before, and a copy.
  std::vector<std::int32_t> other(a.rows);
  for (std::int32_t i = 0; i < a.rows; ++i) other[i] = a.cols + i;
  second.Factorize(a.View(), other);
  const std::vector<double> r2 = run(second);
  BasisFactor copy = second;
  std::vector<double> x(a.rows), y(a.rows);
  for (std::int32_t i = 0; i < a.rows; ++i) x[i] = y[i] = 1.0 / (i + 1);
  copy.Ftran(x);
  copy.Btran(y);
  x.insert(x.end(), y.begin(), y.end());
  ASSERT_EQ(r1.size(), r2.size());
  EXPECT_EQ(std::memcmp(r1.data(), r2.data(), r1.size() * sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(r1.data(), x.data(), r1.size() * sizeof(double)), 0);
}

// An Update finds the spike of an entering column that went through a plain
// Ftran a few calls before (here with two other solves between), and then
// gives the factors FtranEntering would have given, bit for bit; a column
// pushed out of what it keeps falls back to recomputing the spike, with
// other bits but the same basis.
TEST(BasisFactor, UpdateAfterFtranMatchesUpdateAfterFtranEntering) {
  Matrix a;
  std::vector<std::int32_t> basis;
  MakeBasis({"mixed", 70, 30, 70, 0}, 4, a, basis);
  BasisFactor entering, plain, recomputed;
  for (BasisFactor* f : {&entering, &plain, &recomputed}) {
    std::vector<std::int32_t> b = basis;
    ASSERT_EQ(f->Factorize(a.View(), b), FactorStatus::Ok);
  }
  std::vector<double> probe(a.rows);
  for (std::int32_t i = 0; i < a.rows; ++i) probe[i] = 1.0 + i % 5;
  auto solves = [&](const BasisFactor& f) {
    std::vector<double> x = probe, y = probe;
    f.Ftran(x);
    f.Btran(y);
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  for (std::int32_t step = 0; step < 12; ++step) {
    const std::int32_t q = a.cols - 1 - step;
    std::vector<double> x1 = a.Dense(q), x2 = x1, x3 = x1;
    entering.FtranEntering(x1);
    plain.Ftran(x2);
    recomputed.Ftran(x3);
    std::vector<double> other = probe;
    plain.Ftran(other);
    plain.Btran(other);
    std::int32_t p = 0;
    for (std::int32_t i = 1; i < a.rows; ++i)
      if (std::fabs(x1[i]) > std::fabs(x1[p])) p = i;
    // Five more solves push the column out of what `recomputed` keeps.
    for (int i = 0; i < 5; ++i) {
      other = probe;
      recomputed.Ftran(other);
    }
    ASSERT_EQ(entering.Update(p, x1), UpdateStatus::Ok);
    ASSERT_EQ(plain.Update(p, x2), UpdateStatus::Ok);
    ASSERT_EQ(recomputed.Update(p, x3), UpdateStatus::Ok);
    basis[p] = q;
    const std::vector<double> r1 = solves(entering), r2 = solves(plain),
                              r3 = solves(recomputed);
    EXPECT_EQ(std::memcmp(r1.data(), r2.data(), r1.size() * sizeof(double)), 0)
        << "step " << step;
    for (std::size_t i = 0; i < r1.size(); ++i)
      EXPECT_NEAR(r3[i], r1[i], 1e-9 * (1 + std::fabs(r1[i])));
  }
  ExpectSolves(a, basis, plain, 9, "after updates found in the recent Ftran");
}

// The dense kernels give the two-lane version's bits whichever version the
// processor runs (all lengths 0..40, so every tail occurs), and Dot sums in
// its documented order.
TEST(DenseKernels, EveryVersionGivesTheSameBits) {
  Rng rng(3, 8);
  for (std::int32_t n = 0; n <= 40; ++n) {
    std::vector<double> x(n), y(n);
    for (std::int32_t i = 0; i < n; ++i) {
      x[i] = RandomValue(rng) / 7.0;
      y[i] = RandomValue(rng) / 3.0;
    }
    const double d = revised::Dot(x.data(), y.data(), n);
    const double e = revised::DotPortable(x.data(), y.data(), n);
    EXPECT_EQ(std::memcmp(&d, &e, sizeof d), 0) << "n = " << n;
    double part[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const std::int32_t blocks = n / 8 * 8;
    for (std::int32_t i = 0; i < blocks; ++i) part[i % 8] += x[i] * y[i];
    double s = ((part[0] + part[4]) + (part[1] + part[5])) +
               ((part[2] + part[6]) + (part[3] + part[7]));
    for (std::int32_t i = blocks; i < n; ++i) s += x[i] * y[i];
    EXPECT_EQ(std::memcmp(&d, &s, sizeof d), 0) << "n = " << n;

    std::vector<double> z1 = y, z2 = y;
    revised::SubtractMultiple(z1.data(), x.data(), 1.0 / 3.0, n);
    revised::SubtractMultiplePortable(z2.data(), x.data(), 1.0 / 3.0, n);
    EXPECT_EQ(z1, z2) << "n = " << n;
  }
}

// The same bits on every target: a digest of the solves on a sparse, a
// dense (dense phase), a badly scaled and a singular basis, before and
// after updates. The unit suite runs on Linux and under Wine for both
// Windows targets, so each of them checks this one value (WebAssembly is
// checked through the engine's section of the cross-target program). A change
// to the elimination or the solves changes it on purpose; then set it anew
// from the message below, on one target, and let the others agree.
TEST(BasisFactor, DigestIsTheSameOnEveryTarget) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const std::vector<double>& v) {
    for (double d : v) {
      unsigned char b[sizeof d];
      std::memcpy(b, &d, sizeof d);
      for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
    }
  };
  const BasisCase cases[] = {{"sparse", 90, 30, 4, 0},
                             {"dense", 50, 10, 50, 0},
                             {"scaled", 60, 20, 6, 5}};
  for (const BasisCase& c : cases) {
    Matrix a;
    std::vector<std::int32_t> basis;
    MakeBasis(c, 5, a, basis);
    basis[7] = basis[3];  // singular: one position twice
    BasisFactor f;
    f.Factorize(a.View(), basis);
    Rng rng(5, 123);
    for (int step = 0; step < 12; ++step) {
      std::vector<double> x(a.rows), y(a.rows);
      for (std::int32_t i = 0; i < a.rows; ++i) {
        x[i] = RandomValue(rng);
        y[i] = i % 3 == 0 ? RandomValue(rng) : 0.0;
      }
      f.Ftran(x);
      f.Btran(y);
      mix(x);
      mix(y);
      std::vector<double> alpha = a.Dense(step);
      f.Ftran(alpha);
      std::int32_t p = 0;
      for (std::int32_t i = 1; i < a.rows; ++i)
        if (std::fabs(alpha[i]) > std::fabs(alpha[p])) p = i;
      if (f.Update(p, alpha) == UpdateStatus::Ok) basis[p] = step;
      mix(alpha);
    }
  }
  EXPECT_EQ(h, 0xea2b88c4510f0efcull) << std::hex << "digest 0x" << h;
}

}  // namespace
