// The root cutting planes: textbook examples, validity against every
// integer point of seeded small MIPs (GLPK maximises a cut over the
// continuous part of each integer assignment), the pool's filters, and the
// public MIPs of tests/data/mip (every bound with cuts stays at or below
// the published optimum).
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "revised/BoundedSimplex.h"
#include "revised/search/cuts.h"
#include "revised/search/cuts_simplex.h"
#include "support/solve.h"

namespace {

using revised::BoundedSimplex;
using revised::Cut;
using revised::CutLp;
using revised::CutPool;
using revised::SimplexStatus;
using revised::SimplexTableauRows;
using revised::SparseLp;

constexpr double kInf = HUGE_VAL;

// A MIP kept row-wise (minimise cost . x), turned into CutLp on demand.
struct Row {
  std::vector<std::int32_t> col;
  std::vector<double> val;
  double lower = -kInf, upper = kInf;
};
struct Mip {
  std::int32_t cols = 0;
  std::vector<Row> rows;
  std::vector<double> lower, upper, cost;
  std::vector<bool> integer;

  void AddCuts(const std::vector<Cut>& cuts) {
    for (const Cut& c : cuts) rows.push_back({c.index, c.value, -kInf, c.rhs});
  }
  CutLp Lp() const {
    CutLp lp;
    lp.rows = static_cast<std::int32_t>(rows.size());
    lp.cols = cols;
    std::vector<std::vector<std::pair<std::int32_t, double>>> byCol(
        static_cast<std::size_t>(cols));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t k = 0; k < rows[i].col.size(); ++k) {
        byCol[static_cast<std::size_t>(rows[i].col[k])].push_back(
            {static_cast<std::int32_t>(i), rows[i].val[k]});
      }
      lp.rowLower.push_back(rows[i].lower);
      lp.rowUpper.push_back(rows[i].upper);
    }
    for (const auto& c : byCol) {
      for (const auto& e : c) {
        lp.index.push_back(e.first);
        lp.value.push_back(e.second);
      }
      lp.start.push_back(static_cast<std::int32_t>(lp.index.size()));
    }
    lp.colLower = lower;
    lp.colUpper = upper;
    lp.isInteger = integer;
    return lp;
  }
};

// The LP relaxation by the revised engine's simplex, unscaled.
struct Relaxation {
  BoundedSimplex simplex;
  SimplexStatus status = SimplexStatus::Failed;
  std::vector<double> x;
  double objective = 0.0;
};

void SolveLp(const Mip& mip, const CutLp& lp, Relaxation& r) {
  SparseLp s;
  s.rows = lp.rows;
  s.cols = lp.cols;
  s.start = lp.start;
  s.index = lp.index;
  s.value = lp.value;
  s.cost = mip.cost;
  s.cost.resize(static_cast<std::size_t>(lp.cols + lp.rows), 0.0);
  s.lower = lp.colLower;
  s.upper = lp.colUpper;
  for (std::int32_t i = 0; i < lp.rows; ++i) {
    s.lower.push_back(-lp.rowUpper[static_cast<std::size_t>(i)]);
    s.upper.push_back(-lp.rowLower[static_cast<std::size_t>(i)]);
  }
  r.simplex.Load(s);
  r.simplex.StartSlackBasis();
  r.status = SimplexStatus::Running;
  for (int pass = 0; pass < 200000 && r.status == SimplexStatus::Running;
       ++pass) {
    r.status = r.simplex.Iterate();
  }
  r.x.assign(r.simplex.values().begin(), r.simplex.values().begin() + lp.cols);
  r.objective = 0.0;
  for (std::int32_t j = 0; j < lp.cols; ++j) {
    r.objective += mip.cost[static_cast<std::size_t>(j)] *
                   r.x[static_cast<std::size_t>(j)];
  }
}

// All three separators at the current optimum, unfiltered.
std::vector<Cut> AllCuts(const CutLp& lp, const Relaxation& r) {
  std::vector<Cut> cuts;
  const SimplexTableauRows rows(r.simplex);
  revised::SeparateGomory(lp, r.x, rows, cuts);
  revised::SeparateMir(lp, r.x, cuts);
  revised::SeparateCovers(lp, r.x, cuts);
  return cuts;
}

double Activity(const Cut& c, const std::vector<double>& x) {
  double s = 0.0;  // in index order, as every consumer sums it
  for (std::size_t k = 0; k < c.index.size(); ++k) {
    s += c.value[k] * x[static_cast<std::size_t>(c.index[k])];
  }
  return s;
}

// ---------------------------------------------------------------- textbook

// Wolsey, Integer Programming (1998), Example 8.3: max 4x1 - x2 with
// 7x1 - 2x2 <= 14, x2 <= 3, 2x1 - 2x2 <= 3, x integer >= 0. The LP optimum
// is (20/7, 3); the Gomory cut of x1's row is x1 <= 2, and the integer
// optimum is (2, 1) with value 7.
TEST(GomoryCuts, WolseyExampleGivesXOneAtMostTwo) {
  Mip mip;
  mip.cols = 2;
  mip.rows = {{{0, 1}, {7, -2}, -kInf, 14},
              {{1}, {1}, -kInf, 3},
              {{0, 1}, {2, -2}, -kInf, 3}};
  mip.lower = {0, 0};
  mip.upper = {kInf, kInf};
  mip.cost = {-4, 1};
  mip.integer = {true, true};
  CutLp lp = mip.Lp();
  Relaxation r;
  SolveLp(mip, lp, r);
  ASSERT_EQ(r.status, SimplexStatus::Optimal);
  EXPECT_NEAR(r.x[0], 20.0 / 7.0, 1e-12);
  std::vector<Cut> cuts;
  revised::SeparateGomory(lp, r.x, SimplexTableauRows(r.simplex), cuts);
  ASSERT_EQ(cuts.size(), 1u);  // x2 = 3 is integral: only x1's row
  const Cut& c = cuts[0];
  ASSERT_EQ(c.index, (std::vector<std::int32_t>{0}));
  EXPECT_GT(c.value[0], 0.0);
  EXPECT_NEAR(c.rhs / c.value[0], 2.0, 1e-8);
  EXPECT_GE(c.rhs / c.value[0], 2.0);  // the margin only relaxes
  // Rounds of cuts close the gap to the integer optimum.
  for (int round = 0; round < 20 && r.objective < -7.0 + 1e-7; ++round) {
    mip.AddCuts(AllCuts(lp, r));
    lp = mip.Lp();
    SolveLp(mip, lp, r);
    ASSERT_EQ(r.status, SimplexStatus::Optimal);
  }
  EXPECT_NEAR(r.objective, -7.0, 1e-6);
}

// Wolsey, Integer Programming (1998), Section 9.3: the knapsack
// 11x1 + 6x2 + 6x3 + 5x4 + 5x5 + 4x6 + x7 <= 19 over binaries has the
// minimal cover {3, 4, 5, 6}, whose extended cover inequality is
// x1 + x2 + x3 + x4 + x5 + x6 <= 3. At x = (0, 0, 1, 1, 1, 3/4, 0) it is the
// cut found.
TEST(CoverCuts, WolseyKnapsackGivesTheExtendedCover) {
  Mip mip;
  mip.cols = 7;
  mip.rows = {{{0, 1, 2, 3, 4, 5, 6}, {11, 6, 6, 5, 5, 4, 1}, -kInf, 19}};
  mip.lower.assign(7, 0.0);
  mip.upper.assign(7, 1.0);
  mip.cost.assign(7, 0.0);
  mip.integer.assign(7, true);
  const std::vector<double> x = {0, 0, 1, 1, 1, 0.75, 0};
  std::vector<Cut> cuts;
  revised::SeparateCovers(mip.Lp(), x, cuts);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].index, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
  for (double v : cuts[0].value) EXPECT_EQ(v, 1.0);
  EXPECT_NEAR(cuts[0].rhs, 3.0, 1e-8);
  EXPECT_GE(cuts[0].rhs, 3.0);
  // A negative coefficient is complemented: -6 x2 <= ... as 6 (1 - x2').
  mip.rows[0].val[1] = -6;
  mip.rows[0].upper = 13;
  cuts.clear();
  revised::SeparateCovers(mip.Lp(), {0, 1, 1, 1, 1, 0.75, 0}, cuts);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].value[1], -1.0);  // x2 enters as its complement
  EXPECT_NEAR(cuts[0].rhs, 2.0, 1e-8);
}

// ---------------------------------------------------------------- validity

// Seeded small MIPs: integer columns in small ranges, a few continuous
// columns, rows of every kind with integral and fractional coefficients
// (and now and then a tiny one, which the cleaning must remove safely).
Mip RandomMip(std::uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  Mip mip;
  if (pick(0, 3) == 0) {
    // A multi-knapsack over binaries, the covers' ground.
    mip.cols = pick(3, 7);
    for (int j = 0; j < mip.cols; ++j) {
      mip.integer.push_back(true);
      mip.lower.push_back(0.0);
      mip.upper.push_back(1.0);
      mip.cost.push_back(-pick(1, 12));
    }
    for (int i = pick(1, 2); i > 0; --i) {
      Row row;
      double sum = 0.0;
      for (int j = 0; j < mip.cols; ++j) {
        double a = pick(1, 12) + (pick(0, 2) == 0 ? 0.1 * pick(1, 9) : 0.0);
        if (pick(0, 5) == 0) a = -a;
        row.col.push_back(j);
        row.val.push_back(a);
        sum += std::fabs(a);
      }
      row.upper = std::floor(sum * pick(3, 6) / 10.0);
      mip.rows.push_back(row);
    }
    return mip;
  }
  mip.cols = pick(2, 5);
  const int continuous = pick(0, 2) == 0 ? 0 : pick(1, 2);
  for (int j = 0; j < mip.cols; ++j) {
    const bool integer = j < mip.cols - continuous || j == 0;
    mip.integer.push_back(integer);
    const int kind = pick(0, 3);
    if (integer) {
      mip.lower.push_back(kind == 0 ? -2 : 0);
      mip.upper.push_back(kind == 1 ? 1 : pick(2, 4));
    } else {
      mip.lower.push_back(kind == 0 ? -1.5 : 0.0);
      mip.upper.push_back(kind == 1 ? kInf : pick(1, 6) + 0.25);
    }
    mip.cost.push_back(pick(-9, 9) + (pick(0, 2) == 0 ? 0.37 : 0.0));
  }
  const int m = pick(1, 4);
  for (int i = 0; i < m; ++i) {
    Row row;
    double mid = 0.0;
    for (int j = 0; j < mip.cols; ++j) {
      if (pick(0, 4) == 0) continue;
      double a = pick(-7, 9);
      if (pick(0, 3) == 0) a += pick(1, 9) / 10.0;
      if (pick(0, 15) == 0) a = 1e-10 * pick(1, 5);
      if (a == 0.0) continue;
      row.col.push_back(j);
      row.val.push_back(a);
      mid += a * (0.5 * mip.upper[static_cast<std::size_t>(j)] +
                  0.5 * mip.lower[static_cast<std::size_t>(j)]);
    }
    if (row.col.empty()) continue;
    if (!std::isfinite(mid)) mid = 3.0;
    const double rhs = std::floor(mid) + pick(-2, 3) + pick(0, 9) / 10.0;
    switch (pick(0, 4)) {
      case 0:
        row.lower = rhs;
        break;
      case 1:
        row.lower = row.upper = rhs;
        break;
      case 2:
        row.lower = rhs - pick(1, 4);
        row.upper = rhs;
        break;
      default:
        row.upper = rhs;
        break;
    }
    mip.rows.push_back(row);
  }
  return mip;
}

// The largest violation a . x - rhs of a cut over the integer-feasible
// points of the original rows (for each integer assignment, GLPK maximises
// the cut over the continuous columns); -inf when there is none. A
// violation is measured relative to 1 + |rhs| + sum |a_j|.
struct Checker {
  const Mip& mip;
  std::vector<std::vector<double>> assignments;  // integer columns set
  glp_prob* lp = nullptr;

  explicit Checker(const Mip& m) : mip(m) {
    glp_term_out(GLP_OFF);
    std::vector<double> x(static_cast<std::size_t>(mip.cols), 0.0);
    Enumerate(0, x);
    lp = glp_create_prob();
    glp_add_cols(lp, mip.cols);
    if (!mip.rows.empty()) glp_add_rows(lp, static_cast<int>(mip.rows.size()));
    for (std::size_t i = 0; i < mip.rows.size(); ++i) {
      const Row& r = mip.rows[i];
      std::vector<int> ind(1, 0);
      std::vector<double> val(1, 0.0);
      for (std::size_t k = 0; k < r.col.size(); ++k) {
        ind.push_back(r.col[k] + 1);
        val.push_back(r.val[k]);
      }
      glp_set_mat_row(lp, static_cast<int>(i) + 1,
                      static_cast<int>(r.col.size()), ind.data(), val.data());
      SetBounds(static_cast<int>(i) + 1, r.lower, r.upper, true);
    }
  }
  ~Checker() { glp_delete_prob(lp); }
  void SetBounds(int k, double l, double u, bool row) {
    const int type = std::isfinite(l) && std::isfinite(u)
                         ? (l == u ? GLP_FX : GLP_DB)
                     : std::isfinite(l) ? GLP_LO
                     : std::isfinite(u) ? GLP_UP
                                        : GLP_FR;
    if (row) {
      glp_set_row_bnds(lp, k, type, l, u);
    } else {
      glp_set_col_bnds(lp, k, type, l, u);
    }
  }
  void Enumerate(std::int32_t j, std::vector<double>& x) {
    if (j == mip.cols) {
      assignments.push_back(x);
      return;
    }
    const std::size_t u = static_cast<std::size_t>(j);
    if (!mip.integer[u]) {
      Enumerate(j + 1, x);
      return;
    }
    for (double v = mip.lower[u]; v <= mip.upper[u]; v += 1.0) {
      x[u] = v;
      Enumerate(j + 1, x);
    }
  }
  bool PureInteger() const {
    for (bool b : mip.integer) {
      if (!b) return false;
    }
    return true;
  }
  // A pure integer point is feasible when no row is off by more than
  // 1e-12 (1 + |limit|) (rows with decimal coefficients are not exact in
  // binary).
  bool Feasible(const std::vector<double>& x) const {
    for (const Row& r : mip.rows) {
      double s = 0.0;
      for (std::size_t k = 0; k < r.col.size(); ++k) {
        s += r.val[k] * x[static_cast<std::size_t>(r.col[k])];
      }
      if (s < r.lower - 1e-12 * (1.0 + std::fabs(r.lower))) return false;
      if (s > r.upper + 1e-12 * (1.0 + std::fabs(r.upper))) return false;
    }
    return true;
  }
  // The violation of the cut at its worst integer-feasible point: on a
  // pure integer model a . x - rhs exactly as evaluated (no tolerance: a
  // cut that a point on it passes only by rounding shows), else relative
  // to 1 + |rhs| + sum |a_j| at GLPK's maximum over the continuous part.
  double WorstViolation(const Cut& cut) {
    double worst = -kInf;
    if (PureInteger()) {
      for (const auto& a : assignments) {
        if (Feasible(a)) worst = std::max(worst, Activity(cut, a) - cut.rhs);
      }
      return worst;
    }
    double scale = 1.0 + std::fabs(cut.rhs);
    for (double v : cut.value) scale += std::fabs(v);
    for (const auto& a : assignments) {
      for (std::int32_t j = 0; j < mip.cols; ++j) {
        const std::size_t u = static_cast<std::size_t>(j);
        if (mip.integer[u]) {
          SetBounds(j + 1, a[u], a[u], false);
        } else {
          SetBounds(j + 1, mip.lower[u], mip.upper[u], false);
        }
        glp_set_obj_coef(lp, j + 1, 0.0);
      }
      for (std::size_t k = 0; k < cut.index.size(); ++k) {
        glp_set_obj_coef(lp, cut.index[k] + 1, cut.value[k]);
      }
      glp_set_obj_dir(lp, GLP_MAX);
      glp_smcp parm;
      glp_init_smcp(&parm);
      parm.msg_lev = GLP_MSG_OFF;
      parm.presolve = GLP_OFF;
      glp_std_basis(lp);
      if (glp_simplex(lp, &parm) != 0) continue;
      const int st = glp_get_status(lp);
      if (st == GLP_NOFEAS) continue;
      if (st == GLP_UNBND) return kInf;
      if (st != GLP_OPT) continue;
      worst = std::max(worst, (glp_get_obj_val(lp) - cut.rhs) / scale);
    }
    return worst;
  }
};

struct SweepCounts {
  int models = 0, cuts = 0, gomory = 0, mir = 0, cover = 0, invalid = 0;
};

// Three rounds on one seeded model; every cut of every round checked.
void SweepOne(std::uint32_t seed, SweepCounts& n) {
  Mip mip = RandomMip(seed);
  Checker check(mip);
  if (check.assignments.size() > 400) return;
  Relaxation r;
  for (int round = 0; round < 3; ++round) {
    const CutLp lp = mip.Lp();
    SolveLp(mip, lp, r);
    if (r.status != SimplexStatus::Optimal) return;
    if (round == 0) ++n.models;
    std::vector<Cut> cuts = AllCuts(lp, r);
    if (cuts.empty()) return;
    for (const Cut& c : cuts) {
      ++n.cuts;
      n.gomory += c.kind == Cut::Kind::Gomory;
      n.mir += c.kind == Cut::Kind::Mir;
      n.cover += c.kind == Cut::Kind::Cover;
      EXPECT_GT(Activity(c, r.x), c.rhs) << "seed " << seed;  // violated
      const double worst = check.WorstViolation(c);
      if (worst > (check.PureInteger() ? 0.0 : 1e-9)) {
        ++n.invalid;
        ADD_FAILURE() << "seed " << seed << " round " << round << " kind "
                      << static_cast<int>(c.kind) << " cuts off an integer "
                      << "point by " << worst;
      }
    }
    mip.AddCuts(cuts);
  }
}

int SeedCount(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::atoi(v) : fallback;
}

TEST(CutValidity, NoCutRemovesAnIntegerPointOfSeededMips) {
  SweepCounts n;
  const int seeds = SeedCount("ZSOLVER_CUT_SEEDS", 400);
  for (int s = 0; s < seeds; ++s) SweepOne(static_cast<std::uint32_t>(s), n);
  std::printf(
      "cut validity: %d models, %d cuts (%d Gomory, %d MIR, %d cover), "
      "%d invalid\n",
      n.models, n.cuts, n.gomory, n.mir, n.cover, n.invalid);
  EXPECT_EQ(n.invalid, 0);
  // Each family is exercised (a separator that never fires passes
  // a validity test vacuously).
  EXPECT_GT(n.gomory, seeds / 4);
  EXPECT_GT(n.mir, seeds / 20);
  EXPECT_GT(n.cover, 0);
}

// ---------------------------------------------------------------- the pool

Cut MakeCut(std::vector<std::int32_t> index, std::vector<double> value,
            double rhs) {
  Cut c;
  c.index = std::move(index);
  c.value = std::move(value);
  c.rhs = rhs;
  return c;
}

TEST(CutPool, SelectsByEfficacyWithoutParallelCutsWithinItsLimits) {
  const std::vector<double> x = {1.0, 1.0, 1.0};
  struct Case {
    const char* what;
    CutPool::Limits limits;
    std::vector<Cut> candidates;
    std::vector<double> takenRhs;  // the rhs of the cuts taken, in order
  };
  CutPool::Limits tight;
  tight.cutsPerRound = 2;
  const std::vector<Case> cases = {
      {"most efficacious first; a weak cut below the threshold is left",
       {},
       {MakeCut({0}, {1}, 0.9), MakeCut({1}, {1}, 0.5),
        MakeCut({2}, {1}, 1.0 - 1e-6)},
       {0.5, 0.9}},
      {"a cut parallel to a taken one is left, even scaled",
       {},
       {MakeCut({0, 1}, {1, 1}, 1.0), MakeCut({0, 1}, {2, 2.0000001}, 2.5),
        MakeCut({0, 2}, {1, 1}, 1.5)},
       {1.0, 1.5}},
      {"at most cutsPerRound; ties keep the earlier candidate",
       tight,
       {MakeCut({0}, {1}, 0.5), MakeCut({1}, {1}, 0.5), MakeCut({2}, {1}, 0.5)},
       {0.5, 0.5}},
  };
  for (const Case& c : cases) {
    CutPool pool(c.limits);
    std::vector<Cut> candidates = c.candidates, fresh;
    pool.Select(x, candidates, fresh);
    std::vector<double> rhs;
    for (const Cut& f : fresh) rhs.push_back(f.rhs);
    EXPECT_EQ(rhs, c.takenRhs) << c.what;
    if (c.limits.cutsPerRound == 2) {
      EXPECT_EQ(fresh[0].index[0], 0) << c.what;
      EXPECT_EQ(fresh[1].index[0], 1) << c.what;
    }
  }
  // Later rounds are filtered against the cuts taken before; the round
  // limit ends them.
  CutPool::Limits one;
  one.rounds = 1;
  CutPool pool(one);
  std::vector<Cut> candidates = {MakeCut({0}, {1}, 0.5)}, fresh;
  pool.Select(x, candidates, fresh);
  candidates = {MakeCut({0}, {3}, 1.0)};
  EXPECT_EQ(pool.Select(x, candidates, fresh), 0);
  Mip mip;
  mip.cols = 1;
  mip.rows = {{{0}, {2}, -kInf, 1}};
  mip.lower = {0};
  mip.upper = {1};
  mip.cost = {-1};
  mip.integer = {true};
  CutPool once(one);
  EXPECT_EQ(once.Round(mip.Lp(), {0.5}, nullptr, fresh), 1);  // 2x <= 1: x <= 0
  EXPECT_EQ(once.Round(mip.Lp(), {0.5}, nullptr, fresh), 0);
  EXPECT_EQ(once.rounds(), 1);
}

// ---------------------------------------------------------------- public MIPs

std::string MipDir() {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/../data/mip/";
}

bool ReadMps(const std::string& name, Mip& mip, double& sense) {
  glp_term_out(GLP_OFF);
  glp_prob* g = glp_create_prob();
  const std::string path = MipDir() + name + ".mps";
  if (glp_read_mps(g, GLP_MPS_FILE, nullptr, path.c_str()) != 0 &&
      glp_read_mps(g, GLP_MPS_DECK, nullptr, path.c_str()) != 0) {
    glp_delete_prob(g);
    return false;
  }
  sense = glp_get_obj_dir(g) == GLP_MAX ? -1.0 : 1.0;
  mip.cols = glp_get_num_cols(g);
  const int m = glp_get_num_rows(g);
  std::vector<int> ind(static_cast<std::size_t>(mip.cols) + 1);
  std::vector<double> val(static_cast<std::size_t>(mip.cols) + 1);
  for (int i = 1; i <= m; ++i) {
    Row r;
    const int len = glp_get_mat_row(g, i, ind.data(), val.data());
    for (int k = 1; k <= len; ++k) {
      r.col.push_back(ind[static_cast<std::size_t>(k)] - 1);
      r.val.push_back(val[static_cast<std::size_t>(k)]);
    }
    // Columns ascending, as CutLp's rows come out anyway.
    const int type = glp_get_row_type(g, i);
    r.lower = type == GLP_LO || type == GLP_DB || type == GLP_FX
                  ? glp_get_row_lb(g, i)
                  : -kInf;
    r.upper = type == GLP_UP || type == GLP_DB || type == GLP_FX
                  ? glp_get_row_ub(g, i)
                  : kInf;
    if (type == GLP_FR) continue;
    mip.rows.push_back(r);
  }
  for (int j = 1; j <= mip.cols; ++j) {
    const int type = glp_get_col_type(g, j);
    mip.lower.push_back(type == GLP_LO || type == GLP_DB || type == GLP_FX
                            ? glp_get_col_lb(g, j)
                            : -kInf);
    mip.upper.push_back(type == GLP_UP || type == GLP_DB || type == GLP_FX
                            ? glp_get_col_ub(g, j)
                            : kInf);
    mip.cost.push_back(sense * glp_get_obj_coef(g, j));
    mip.integer.push_back(glp_get_col_kind(g, j) != GLP_CV);
  }
  glp_delete_prob(g);
  return true;
}

struct GapRow {
  const char* name;
  double optimum;  // published, in the file's sense
};

// Rounds of the pool on the root LP; the bound with cuts, and the share of
// the gap between the LP bound and the optimum that they close.
struct GapResult {
  double lpBound = 0.0, cutBound = 0.0, closed = 0.0;
  int cuts = 0, rounds = 0;
  bool ok = false;
};

GapResult RootGap(const GapRow& row) {
  GapResult g;
  Mip mip;
  double sense = 1.0;
  if (!ReadMps(row.name, mip, sense)) return g;
  Relaxation r;
  CutLp lp = mip.Lp();
  SolveLp(mip, lp, r);
  if (r.status != SimplexStatus::Optimal) return g;
  g.lpBound = r.objective;
  CutPool pool;
  std::vector<Cut> fresh;
  double previous = r.objective;
  while (true) {
    const SimplexTableauRows rows(r.simplex);
    if (pool.Round(lp, r.x, &rows, fresh) == 0) break;
    mip.AddCuts(fresh);
    lp = mip.Lp();
    SolveLp(mip, lp, r);
    if (r.status != SimplexStatus::Optimal) return g;
    g.rounds = pool.rounds();
    const double gain = r.objective - previous;
    previous = r.objective;
    if (gain < 1e-6 * (1.0 + std::fabs(previous))) break;
  }
  g.cuts = static_cast<int>(pool.cuts().size());
  g.cutBound = r.objective;
  const double opt = sense * row.optimum;
  g.closed = opt > g.lpBound ? (g.cutBound - g.lpBound) / (opt - g.lpBound) : 0;
  g.ok = true;
  return g;
}

const GapRow kMips[] = {
    {"flugpl", 1201500}, {"p0033", 3089},    {"mod008", 307},
    {"enigma", 0},       {"lseu", 1120},     {"gt2", 21166},
    {"rgn", 82.1999},    {"stein27", 18},    {"bell5", 8966406.49},
    {"misc03", 3360},    {"egout", 568.101}, {"bell3a", 878430.32},
    {"p0201", 7615},     {"vpm1", 20},       {"vpm2", 13.75},
};

// The bound with cuts never passes the optimum (a cut that removed the
// optimal point would show here on real models) and closes part of the
// gap on the knapsack-like p0033 and lseu. The table it prints is the
// measure of what the cuts do (all fifteen take well under a second).
TEST(CutGap, PublicMipsKeepTheirOptimumAndCloseGap) {
  for (const GapRow& row : kMips) {
    const std::string name = row.name;
    const GapResult g = RootGap(row);
    ASSERT_TRUE(g.ok) << name;
    const double opt = row.optimum;
    EXPECT_LE(g.cutBound, opt + 1e-6 * (1.0 + std::fabs(opt))) << name;
    std::printf(
        "%-8s LP %.6g  with cuts %.6g  optimum %.6g  gap closed %5.1f%%"
        "  (%d cuts, %d rounds)\n",
        row.name, g.lpBound, g.cutBound, opt, 100.0 * g.closed, g.cuts,
        g.rounds);
    if (name == "p0033" || name == "lseu") {
      EXPECT_GT(g.closed, 0.2) << name;
    }
  }
}

// ---------------------------------------------------------------- in the
// search

// The revised engine's search adds the root cuts on LPs of 10 rows and
// more. Seeded integer models of 10 to 12 knapsack-like rows over a few
// integer columns in 0..3 (bound rows x_j <= 3, which the engine takes as
// bounds), solved at an exact gap through the class, against the optimum
// found by enumerating every integer point: a cut that removed the optimum
// would show as a worse Optimal or a false Infeasible.
TEST(CutsInTheSearch, SeededModelsOfTenRowsMatchEnumeration) {
  using testing_support::LE;
  const int seeds = SeedCount("ZSOLVER_CUT_SEARCH_SEEDS", 60);
  int solved = 0;
  for (int seed = 0; seed < seeds; ++seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed) + 7000u);
    auto pick = [&](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    testing_support::TestModel t;
    t.cols = static_cast<unsigned>(pick(4, 6));
    const unsigned m = static_cast<unsigned>(pick(10, 12));
    for (unsigned i = 0; i < m; ++i) {
      double sum = 0.0;
      for (unsigned j = 0; j < t.cols; ++j) {
        double a = pick(0, 3) == 0 ? 0.0 : pick(1, 40) / 4.0;
        if (pick(0, 6) == 0) a = -a;
        t.a.push_back(a);
        sum += std::fabs(a);
      }
      t.b.push_back(std::floor(sum * pick(3, 9) / 10.0) + pick(0, 9) / 10.0);
      t.relations.push_back(LE);
    }
    for (unsigned j = 0; j < t.cols; ++j) {  // x_j <= 3
      for (unsigned k = 0; k < t.cols; ++k) t.a.push_back(k == j ? 1.0 : 0.0);
      t.b.push_back(3.0);
      t.relations.push_back(LE);
      t.c.push_back(pick(1, 30) + pick(0, 3) / 4.0);
      t.integers.push_back(j);
    }
    t.rows = static_cast<unsigned>(t.b.size());
    // The optimum by enumeration (maximise).
    double best = -kInf;
    std::vector<double> x(t.cols, 0.0);
    const int points = 1 << (2 * t.cols);
    for (int code = 0; code < points; ++code) {
      for (unsigned j = 0; j < t.cols; ++j) x[j] = (code >> (2 * j)) & 3;
      bool ok = true;
      for (unsigned i = 0; i < t.rows && ok; ++i) {
        double s = 0.0;
        for (unsigned j = 0; j < t.cols; ++j) s += t.a[i * t.cols + j] * x[j];
        ok = s <= t.b[i] + 1e-9 * (1.0 + std::fabs(t.b[i]));
      }
      if (!ok) continue;
      double z = 0.0;
      for (unsigned j = 0; j < t.cols; ++j) z += t.c[j] * x[j];
      best = std::max(best, z);
    }
    const testing_support::Outcome out =
        testing_support::solve(t, [](ZSolverSystem& s) {
          s.SetEngine(1);
          s.publicSetting.integerTolerance = 0.0;
          s.publicSetting.maxIterations = 0;
        });
    ASSERT_EQ(out.result, ZSolverResult::Optimal) << "seed " << seed;
    EXPECT_NEAR(out.objective, best, 1e-7 * (1.0 + std::fabs(best)))
        << "seed " << seed;
    ++solved;
  }
  EXPECT_EQ(solved, seeds);
}

}  // namespace
