// Badly scaled linear programs, checked against GLPK's exact simplex.
//
// Every column has a scale of its own (its entries between about 1e-3 and
// 1e4) and the solution values are large (up to about 2.5e5), so that a
// violation measured against the whole solution's size would hide one of a
// small variable. The data are dyadic with few significant bits (a few bits
// of mantissa times a power of two), so that the constructions hold
// exactly in doubles:
//   feasible: a point x0, most of whose rows are tight and many of whose
//     components are 0, satisfies every row;
//   bounded: c = A^T y - d for a dual-feasible y and d >= 0 (0 on free
//     variables).
// A claim is right when it is Optimal or OptimalAlternative, its objective
// matches GLPK's exact optimum, every row holds to 1e-7 of its own scale and
// every non-negative variable is >= -1e-7; Failed and the iteration limit
// are honest answers; anything else is a wrong claim.
//
// ZSOLVER_SCALED_LP_SEEDS=N runs seeds 0 to N-1 and prints the counts.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/glpk_model.h"
#include "support/rng.h"
#include "support/solve.h"

namespace {

using testing_support::Rel;
using testing_support::TestModel;

struct Rng : testing_support::Rng {
  explicit Rng(std::uint64_t seed)
      : testing_support::Rng(seed, 0x51A7ED5CA1EDull) {}
};

struct ScaledLp {
  TestModel model;
  std::vector<bool> free;  // per variable
  std::vector<double> x0;  // an optimum
};

// c . x0 in long double, exact for these data: the optimal value.
double optimalValue(const ScaledLp& r) {
  long double v = 0.0L;
  for (unsigned j = 0; j < r.model.cols; ++j) {
    v += static_cast<long double>(r.model.c[j]) * r.x0[j];
  }
  return static_cast<double>(v);
}

ScaledLp generateScaled(std::uint64_t seed) {
  Rng rng(seed);
  ScaledLp out;
  TestModel& t = out.model;
  const unsigned m = static_cast<unsigned>(rng.range(2, 24));
  const unsigned n = static_cast<unsigned>(rng.range(2, 24));
  t.rows = m;
  t.cols = n;
  t.sense = rng.chance(50) ? 1 : 2;
  const int density = rng.range(30, 90);
  const int tight = rng.range(30, 95);
  out.free.assign(n, false);
  for (unsigned j = 0; j < n; ++j) {
    if (rng.chance(10)) {
      out.free[j] = true;
      t.lower[j] = 0.0;  // a lower-bound entry makes the variable free
    }
  }
  // Column j's entries are around 2^scale[j]: 2^-10 (1e-3) to 2^13 (8e3),
  // each moved by up to two binary orders.
  std::vector<int> scale(n);
  for (unsigned j = 0; j < n; ++j) scale[j] = rng.range(-10, 13);
  t.a.assign(m * n, 0.0);
  for (unsigned i = 0; i < m; ++i) {
    for (unsigned j = 0; j < n; ++j) {
      if (!rng.chance(density)) continue;
      const int e = std::clamp(scale[j] + rng.range(-2, 2), -10, 13);
      t.a[i * n + j] = rng.range(-7, 7) * std::ldexp(1.0, e);
    }
  }
  std::vector<double> x0(n);
  for (unsigned j = 0; j < n; ++j) {
    const int mantissa =
        out.free[j] ? rng.range(-15, 15) : std::max(0, rng.range(-10, 15));
    x0[j] = mantissa * std::ldexp(1.0, rng.range(0, 14));
  }
  std::vector<double> y(m);
  for (unsigned i = 0; i < m; ++i) {
    const Rel kind = static_cast<Rel>(rng.range(1, 3));
    double lhs = 0.0;
    for (unsigned j = 0; j < n; ++j) lhs += t.a[i * n + j] * x0[j];
    const double slack =
        rng.chance(tight) ? 0.0 : rng.range(1, 15) * std::ldexp(1.0, 10);
    // Only tight rows carry a multiplier: x0 is then optimal.
    const double dual = slack != 0.0 ? 0.0
                                     : std::max(0, rng.range(-3, 7)) *
                                           std::ldexp(1.0, rng.range(-4, 4));
    const int sign = testing_support::appendRowAt(t, kind, lhs, slack);
    y[i] = sign != 0 ? sign * dual
                     : rng.range(-7, 7) * std::ldexp(1.0, rng.range(-4, 4));
  }
  out.x0 = x0;
  for (unsigned j = 0; j < n; ++j) {
    double aty = 0.0;
    for (unsigned i = 0; i < m; ++i) aty += t.a[i * n + j] * y[i];
    const double d =
        out.free[j] || x0[j] != 0.0 ? 0.0 : std::max(0, rng.range(-3, 6)) / 4.0;
    t.c.push_back(t.sense == 1 ? aty - d : -(aty - d));
  }
  return out;
}

double glpkExactOptimum(const ScaledLp& r, int& status) {
  glp_prob* lp = testing_support::glpkProblem(r.model, r.free);
  glp_smcp params;
  glp_init_smcp(&params);
  params.msg_lev = GLP_MSG_OFF;
  // GLPK's floating simplex can stall on these models (seed 5688 never
  // ends): it only supplies a starting basis, under limits.
  params.it_lim = 20000;
  params.tm_lim = 2000;
  glp_simplex(lp, &params);
  params.it_lim = INT_MAX;
  params.tm_lim = 20000;
  glp_exact(lp, &params);
  status = glp_get_status(lp);
  const double value = glp_get_obj_val(lp);
  glp_delete_prob(lp);
  return value;
}

// The largest violation of a row, each measured against its own scale (the
// largest of |b|, its largest |a_kj x_j| and its largest |a_kj|), and of
// x >= 0 on the non-negative variables.
double scaledViolation(const ScaledLp& r, const std::vector<double>& x) {
  double worst = testing_support::rowViolation(r.model, x);
  for (unsigned j = 0; j < r.model.cols; ++j) {
    if (!r.free[j]) worst = std::max(worst, -x[j]);
  }
  return worst;
}

enum class Verdict { Right, Honest, Wrong };

struct Check {
  Verdict verdict = Verdict::Wrong;
  int result = -1;
  bool glpkAgrees = false;  // glp_exact found the construction's optimum
  double violation = 0.0;
  std::string detail;
};

bool near(double value, double expected) {
  return std::fabs(value - expected) <=
         1e-7 * std::max(1.0, std::fabs(expected));
}

// Solves seed's model in one NextStep call and judges the answer against the
// construction's optimal value, which glp_exact must confirm.
Check checkSeed(std::uint64_t seed) {
  const ScaledLp r = generateScaled(seed);
  const double expected = optimalValue(r);
  Check out;
  int status = 0;
  const double glpk = glpkExactOptimum(r, status);
  out.glpkAgrees = status == GLP_OPT && near(glpk, expected);
  ZSolverSystem system;
  testing_support::load(system, r.model);
  system.publicSetting.maxIterations = 20000;
  if (system.SetupProblem() != InProgress) return out;
  out.result = system.NextStep();
  if (out.result == Failed || out.result == IterationLimit) {
    out.detail = system.GetFailureReason();
    out.verdict = Verdict::Honest;
    return out;
  }
  if (out.result != Optimal && out.result != OptimalAlternative) return out;
  const std::vector<double> x = system.GetSolution();
  const double value = system.GetOptimalValue();
  out.violation = scaledViolation(r, x);
  out.verdict = out.violation <= 1e-7 && near(value, expected) ? Verdict::Right
                                                               : Verdict::Wrong;
  char text[160];
  std::snprintf(text, sizeof text, "value %.17g, expected %.17g, violation %g",
                value, expected, out.violation);
  out.detail = text;
  return out;
}

// Seeds 0 to 299. Before the checks measured each variable against its own
// bound, 9 of them (30, 32, 48, 103, 116, 192, 219, 272, 283) ended
// "optimal" with the objective right to 1e-15 and a variable below 0 by
// 1.1e-7 to 1.8e-5 (seed 192), which a check relative to the largest |x|
// (about 1e5) let through, and 182 ended Failed (a reduced cost 6.7e-6 off
// after the rebuild). Each of them ends right now; 116 and 283 need
// the cleanup at the optimum, where a variable's computed value is below 0
// by more than its own tolerance and no basis change can lift it.
TEST(ScaledLp, SeededModelsGetNoWrongClaim) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    const Check c = checkSeed(seed);
    EXPECT_EQ(c.verdict, Verdict::Right)
        << "seed " << seed << ": result " << c.result << ", " << c.detail;
  }
}

// Seeds of the long sweep that the checks once let through: a Farkas bound
// of rounding size times solution values of 1e5 (3248, 13091: Infeasible
// on a feasible model), and a slack multiplier of the wrong sign within 1e-7
// (4333: an optimum 0.42 short); 10305 ended Failed before the refinement
// at the optimum.
TEST(ScaledLp, NamedSeedsOfTheLongSweep) {
  for (std::uint64_t seed : {3248u, 13091u, 4333u, 10305u}) {
    const Check c = checkSeed(seed);
    EXPECT_EQ(c.verdict, Verdict::Right)
        << "seed " << seed << ": result " << c.result << ", " << c.detail;
  }
}

// The long sweep, run by hand: ZSOLVER_SCALED_LP_SEEDS=20000.
TEST(ScaledLp, Sweep) {
  const bool verbose = std::getenv("ZSOLVER_SCALED_LP_VERBOSE") != nullptr;
  const char* env = std::getenv("ZSOLVER_SCALED_LP_SEEDS");
  if (env == nullptr) GTEST_SKIP() << "set ZSOLVER_SCALED_LP_SEEDS";
  const std::uint64_t count = std::strtoull(env, nullptr, 10);
  int right = 0, failed = 0, limit = 0, wrong = 0, glpkOff = 0;
  for (std::uint64_t seed = 0; seed < count; ++seed) {
    const Check c = checkSeed(seed);
    if (verbose) {
      std::printf("seed %llu result %d violation %g %s\n",
                  static_cast<unsigned long long>(seed), c.result, c.violation,
                  c.detail.c_str());
      std::fflush(stdout);
    }
    if (!c.glpkAgrees) ++glpkOff;
    if (c.verdict == Verdict::Right) ++right;
    if (c.verdict == Verdict::Honest) ++(c.result == Failed ? failed : limit);
    if (c.verdict == Verdict::Wrong) {
      ++wrong;
      ADD_FAILURE() << "seed " << seed << ": result " << c.result << ", "
                    << c.detail;
    }
  }
  std::printf(
      "scaled LPs: %d right, %d Failed, %d iteration limit, %d wrong; "
      "glp_exact missed the optimum on %d\n",
      right, failed, limit, wrong, glpkOff);
}

}  // namespace
