// The basis factorization of the revised engine beside GLPK's, one run.
//
// Bases: dense random matrices (integer entries 1..99) with every position
// structural, and the optimal bases GLPK's simplex finds for the public LPs
// of tests/data/lp. For each: Factorize, Ftran of structural columns,
// Btran of unit vectors, and Update over a sequence of real basis changes,
// each the median of a few repetitions; GLPK's glp_factorize, glp_ftran and
// glp_btran on the same basis in the same run. Times in microseconds.
//
//   zsolver_factor_bench [DATA_DIR] [--big]   (--big adds dense 2000x2000)
#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "revised/BasisFactor.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micro(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values, and an empty vector would be read out of range; main passes 3, 7 or 9
// repetitions.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One basis to time, held both as compressed columns and as a GLPK problem. The entries of column
// j lie at start[j] up to, not including, start[j + 1], which is why start begins with a 0. A
// basis entry k below n is structural column k; from n on it is the unit column of row k - n.
// There is no destructor: main deletes lp after Run.
struct Case {
  std::string name;
  std::int32_t m = 0, n = 0;
  std::vector<std::int32_t> start{0}, index;
  std::vector<double> value;
  std::vector<std::int32_t> basis;  // over [A | I]
  glp_prob* lp = nullptr;           // the same matrix and basis in GLPK

  // The view holds bare pointers into the vectors, so it is valid only while this Case lives and
  // its vectors do not grow.
  revised::ColumnMatrixView View() const {
    revised::ColumnMatrixView v;
    v.rows = m;
    v.cols = n;
    v.start = start.data();
    v.index = index.data();
    v.value = value.data();
    return v;
  }
};

// A fixed nonzero seed makes every run draw the same numbers; a shift-xor generator started at 0
// would return 0 forever. The state carries on from one Dense call to the next, so a matrix also
// depends on the sizes built before it.
std::uint64_t state = 12345;
std::uint32_t Next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<std::uint32_t>(state >> 16);
}

// Fills the column arrays and the GLPK problem from the same draws. GLPK counts rows, columns and
// array elements from 1, so slot 0 of ind and val stays unused.
Case Dense(std::int32_t m) {
  Case c;
  c.name = "dense " + std::to_string(m) + "x" + std::to_string(m);
  c.m = c.n = m;
  c.lp = glp_create_prob();
  glp_add_rows(c.lp, m);
  glp_add_cols(c.lp, m);
  std::vector<int> ind(m + 1);
  std::vector<double> val(m + 1);
  for (std::int32_t j = 0; j < m; ++j) {
    for (std::int32_t i = 0; i < m; ++i) {
      const double v = 1 + Next() % 99;
      c.index.push_back(i);
      c.value.push_back(v);
      ind[i + 1] = i + 1;
      val[i + 1] = v;
    }
    c.start.push_back(static_cast<std::int32_t>(c.index.size()));
    glp_set_mat_col(c.lp, j + 1, m, ind.data(), val.data());
    c.basis.push_back(j);
  }
  // With all rows nonbasic and all columns basic there are exactly m basic variables, as GLPK
  // needs to factorize, and they match c.basis.
  for (std::int32_t i = 0; i < m; ++i) glp_set_row_stat(c.lp, i + 1, GLP_NL);
  for (std::int32_t j = 0; j < m; ++j) glp_set_col_stat(c.lp, j + 1, GLP_BS);
  return c;
}

// Solves the LP and takes over its final basis. On a failed read the GLPK problem is deleted and c
// is left untouched; on success c.lp passes to the caller.
bool FromMps(const std::string& path, Case& c) {
  glp_term_out(GLP_OFF);
  glp_prob* lp = glp_create_prob();
  // Free MPS format is tried first, then fixed. glp_read_mps erases the problem before reading, so
  // the second attempt starts empty.
  if (glp_read_mps(lp, GLP_MPS_FILE, nullptr, path.c_str()) != 0 &&
      glp_read_mps(lp, GLP_MPS_DECK, nullptr, path.c_str()) != 0) {
    glp_delete_prob(lp);
    return false;
  }
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  glp_adv_basis(lp, 0);
  glp_simplex(lp, &parm);
  c.lp = lp;
  c.m = glp_get_num_rows(lp);
  c.n = glp_get_num_cols(lp);
  std::vector<int> ind(c.m + 1);
  std::vector<double> val(c.m + 1);
  for (std::int32_t j = 0; j < c.n; ++j) {
    const int len = glp_get_mat_col(lp, j + 1, ind.data(), val.data());
    for (int t = 1; t <= len; ++t) {
      c.index.push_back(ind[t] - 1);
      c.value.push_back(val[t]);
    }
    c.start.push_back(static_cast<std::int32_t>(c.index.size()));
  }
  for (std::int32_t i = 0; i < c.m; ++i) {
    const int k = glp_get_bhead(lp, i + 1);  // requires a valid factorization
    // GLPK numbers the row variables 1..m and the columns m+1..m+n, while the basis here puts the
    // columns first. With m = 3 and n = 5, k = 2 (row 2) becomes 6 and k = 4 (column 1) becomes 0.
    c.basis.push_back(k <= c.m ? c.n + (k - 1) : k - c.m - 1);
  }
  return true;
}

void Run(Case& c, int reps) {
  const std::int32_t m = c.m;
  revised::BasisFactor f;
  std::vector<double> tf, tg, tfwd, tbwd, tgf, tgb, tup;
  std::int64_t replaced = 0;
  for (int r = 0; r < reps; ++r) {
    // Copied before the clock starts, so each repetition hands Factorize the same basis.
    std::vector<std::int32_t> b = c.basis;
    auto t0 = Clock::now();
    f.Factorize(c.View(), b);
    auto t1 = Clock::now();
    tf.push_back(Micro(t0, t1));
    replaced = static_cast<std::int64_t>(f.replacedPositions().size());
    t0 = Clock::now();
    glp_factorize(c.lp);
    t1 = Clock::now();
    tg.push_back(Micro(t0, t1));
  }
  // Solves: Ftran of up to 20 structural columns, Btran of 20 unit vectors.
  const int solves = 20;
  std::vector<double> x(m), gx(m + 1);
  for (int r = 0; r < reps; ++r) {
    double fw = 0, bw = 0, gfw = 0, gbw = 0;
    for (int s = 0; s < solves; ++s) {
      // The multiplier scatters the picks over the matrix: with n = 100 they run 0, 19, 38 and so
      // on. Fewer than 20 columns means repeats, and n must not be 0.
      const std::int32_t j = (s * 7919) % c.n;
      std::fill(x.begin(), x.end(), 0.0);
      std::fill(gx.begin(), gx.end(), 0.0);
      for (std::int32_t q = c.start[j]; q < c.start[j + 1]; ++q) {
        x[c.index[q]] = c.value[q];
        gx[c.index[q] + 1] = c.value[q];
      }
      // Three clock reads time two solves: t1 ends the first and starts the second, so nothing
      // else may be placed between them.
      auto t0 = Clock::now();
      f.Ftran(x);
      auto t1 = Clock::now();
      glp_ftran(c.lp, gx.data());
      auto t2 = Clock::now();
      fw += Micro(t0, t1);
      gfw += Micro(t1, t2);
      std::fill(x.begin(), x.end(), 0.0);
      std::fill(gx.begin(), gx.end(), 0.0);
      x[(s * 104729) % m] = 1.0;
      gx[(s * 104729) % m + 1] = 1.0;
      t0 = Clock::now();
      f.Btran(x);
      t1 = Clock::now();
      glp_btran(c.lp, gx.data());
      t2 = Clock::now();
      bw += Micro(t0, t1);
      gbw += Micro(t1, t2);
    }
    // Each sample is the mean over the 20 solves of one repetition; the median is taken over these
    // means.
    tfwd.push_back(fw / solves);
    tbwd.push_back(bw / solves);
    tgf.push_back(gfw / solves);
    tgb.push_back(gbw / solves);
  }
  // Updates: 50 entering columns (FtranEntering), each at the position of
  // its largest entry; the Update call alone is timed.
  std::vector<std::int32_t> b = c.basis;
  f.Factorize(c.View(), b);
  f.setUpdateLimit(1000);
  std::vector<char> inBasis(c.n + m, 0);
  for (std::int32_t k : b) inBasis[k] = 1;
  double upd = 0, ftAfter = 0;
  int done = 0;
  const std::int32_t total = c.n + m;
  // The stride spreads the candidates over structural and unit columns. For dense 100x100, total
  // is 200 and the stride 4; if columns 0 to 99 are all basic, only 100, 104, ..., 196 can enter,
  // so 25 updates are made rather than 50.
  for (std::int32_t j = 0; j < total && done < 50; j += 1 + total / 60) {
    // A basic column cannot enter again, and an empty one would make the basis singular.
    if (inBasis[j] || (j < c.n && c.start[j] == c.start[j + 1])) continue;
    std::fill(x.begin(), x.end(), 0.0);
    if (j >= c.n) {
      x[j - c.n] = 1.0;
    } else {
      for (std::int32_t q = c.start[j]; q < c.start[j + 1]; ++q)
        x[c.index[q]] = c.value[q];
    }
    auto t0 = Clock::now();
    f.FtranEntering(x);
    auto t1 = Clock::now();
    // This is no ratio test: the entry largest in magnitude keeps the pivot away from 0, and the
    // bases need not stay feasible. The search lies outside both timed spans.
    std::int32_t p = 0;
    for (std::int32_t i = 1; i < m; ++i)
      if (std::fabs(x[i]) > std::fabs(x[p])) p = i;
    auto t2 = Clock::now();
    if (f.Update(p, x) != revised::UpdateStatus::Ok) break;
    auto t3 = Clock::now();
    // The leaving column must be unmarked before b[p] is overwritten. It may enter again if the
    // scan has yet to reach it.
    inBasis[b[p]] = 0;
    b[p] = j;
    inBasis[j] = 1;
    upd += Micro(t2, t3);
    ftAfter += Micro(t0, t1);
    ++done;
  }
  // Ratios are this factorization's time over GLPK's, so below 1 it is the faster. The update and
  // ftran figures are means over the updates done, 0 when there were none; repl comes from the
  // last timed Factorize.
  std::printf(
      "%-16s %6d %7.0f %7.0f %5.2f | %8.1f %8.1f %5.2f | %8.1f %8.1f %5.2f | "
      "%3d upd %7.1f us, ftran %7.1f us | repl %lld\n",
      c.name.c_str(), m, Median(tf), Median(tg), Median(tf) / Median(tg),
      Median(tfwd), Median(tgf), Median(tfwd) / Median(tgf), Median(tbwd),
      Median(tgb), Median(tbwd) / Median(tgb), done, done ? upd / done : 0.0,
      done ? ftAfter / done : 0.0, static_cast<long long>(replaced));
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "tests/data/lp";
  bool big = false;
  // Any argument other than --big is taken as the data directory, and the last one wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--big") == 0)
      big = true;
    else
      dir = argv[i];
  }
  glp_term_out(GLP_OFF);
  std::printf("%-16s %6s %7s %7s %5s | %8s %8s %5s | %8s %8s %5s | updates\n",
              "basis", "m", "fact", "glpk", "ratio", "ftran", "glpk", "ratio",
              "btran", "glpk", "ratio");
  std::vector<std::int32_t> sizes = {100, 200, 500};
  if (big) sizes.push_back(2000);
  for (std::int32_t m : sizes) {
    Case c = Dense(m);
    Run(c, m >= 1000 ? 3 : 7);
    glp_delete_prob(c.lp);
  }
  const char* lps[] = {"afiro",   "adlittle", "blend",   "sc50a",   "sc105",
                       "sc205",   "share2b",  "share1b", "scagr7",  "stocfor1",
                       "recipe",  "israel",   "brandy",  "e226",    "bandm",
                       "capri",   "beaconfd", "lotfi",   "boeing2", "bore3d",
                       "forplan", "grow7",    "kb2",     "vtpbase", "sctap1",
                       "sc50b"};
  for (const char* name : lps) {
    Case c;
    // An LP that cannot be read gets a line in the table and is skipped; the exit code stays 0.
    if (!FromMps(dir + "/" + name + ".mps", c)) {
      std::printf("%-16s (not read)\n", name);
      continue;
    }
    c.name = name;
    Run(c, 9);
    glp_delete_prob(c.lp);
  }
  return 0;
}
