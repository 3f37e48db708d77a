// Seeded mixed-integer programs with wide integer ranges, checked against
// GLPK's branch and cut (glp_intopt, exact gap).
//
// Integer variables range up to 1000, coefficients are one-decimal numbers up
// to 50 in size, some variables are free (assumeNonNegative off) or
// continuous, and the rows mix all three relations. Every variable is boxed
// by rows, so every model is bounded; some are infeasible. Each model is
// solved with no limit or stopped by one of the three limits and continued:
// the final answer must be the true one (Optimal at GLPK's optimum with a
// feasible, integral solution, or Infeasible when GLPK finds no integer
// point). A limit that is not continued and Failed are honest non-answers.
//
// ZSOLVER_WIDE_MIPS=N runs seeds 0..N-1 (FIRST-END: FIRST..END-1) instead of
// the default 0..299; the test prints the counts.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ZLinearEngine.h"
#include "support/engine_harness.h"
#include "support/glpk_model.h"
#include "support/rng.h"
#include "support/solve.h"

namespace {

using testing_support::Rel;
using testing_support::TestModel;

struct WideMip {
  TestModel model;
  std::vector<bool> free;  // per variable
};

double oneDecimal(testing_support::Rng& rng, int tenths) {
  return rng.range(-tenths, tenths) / 10.0;
}

WideMip generateWide(std::uint64_t seed) {
  testing_support::Rng rng(seed, 0x51ED270B27ull);
  WideMip out;
  TestModel& t = out.model;
  const unsigned n = static_cast<unsigned>(rng.range(2, 6));
  t.cols = n;
  t.sense = rng.chance(50) ? 1 : 2;
  t.assumeNonNegative = !rng.chance(25);
  out.free.assign(n, !t.assumeNonNegative);
  std::vector<std::vector<double>> rows;
  auto addRow = [&](std::vector<double> a, Rel rel, double b) {
    rows.push_back(std::move(a));
    t.relations.push_back(rel);
    t.b.push_back(b);
  };
  std::vector<double> point(n);
  for (unsigned j = 0; j < n; ++j) {
    const int kind = rng.range(1, 10);  // 1: binary, 2-3: continuous
    if (kind == 1) {
      t.binaries.push_back(j);
      point[j] = rng.range(0, 1);
      continue;
    }
    if (kind > 3) t.integers.push_back(j);
    const int hi = rng.range(1, 1000);
    const int lo = t.assumeNonNegative ? 0 : -rng.range(0, 1000);
    std::vector<double> unit(n, 0.0);
    unit[j] = 1.0;
    addRow(unit, testing_support::LE, hi);
    if (!t.assumeNonNegative) addRow(unit, testing_support::GE, lo);
    point[j] = rng.range(lo, hi);
  }
  // Rows through a point of the box, loosened by a one-decimal slack; an
  // Equal row holds there exactly or, now and then, misses every integer
  // point near it.
  const int k = rng.range(1, 5);
  for (int r = 0; r < k; ++r) {
    std::vector<double> a(n, 0.0);
    double at = 0.0;
    for (unsigned j = 0; j < n; ++j) {
      if (!rng.chance(25)) a[j] = oneDecimal(rng, 500);
      at += a[j] * point[j];
    }
    const double slack = rng.range(0, 2000) / 10.0;
    switch (rng.range(0, 4)) {
      case 0:
      case 1:
        addRow(a, testing_support::LE, at + slack);
        break;
      case 2:
      case 3:
        addRow(a, testing_support::GE, at - slack);
        break;
      default:
        addRow(a, testing_support::EQ, at + (rng.chance(20) ? 0.5 : 0.0));
        break;
    }
  }
  for (unsigned j = 0; j < n; ++j) t.c.push_back(oneDecimal(rng, 500));
  t.rows = static_cast<unsigned>(rows.size());
  for (const auto& row : rows) t.a.insert(t.a.end(), row.begin(), row.end());
  return out;
}

struct Truth {
  bool known = true;  // GLPK finished within its time limit
  bool feasible = false;
  double best = 0.0;
};

Truth glpkIntopt(const WideMip& w) {
  glp_prob* p = testing_support::glpkProblem(w.model, w.free);
  for (unsigned j : w.model.integers) {
    glp_set_col_kind(p, static_cast<int>(j) + 1, GLP_IV);
  }
  for (unsigned j : w.model.binaries) {
    glp_set_col_kind(p, static_cast<int>(j) + 1, GLP_BV);
  }
  glp_iocp params;
  glp_init_iocp(&params);
  params.msg_lev = GLP_MSG_OFF;
  params.presolve = GLP_ON;
  params.mip_gap = 0.0;
  // A few models (Equal rows with wide integer ranges) keep GLPK's search
  // going for minutes; they are left unchecked.
  params.tm_lim = 10000;
  Truth truth;
  truth.known = glp_intopt(p, &params) != GLP_ETMLIM;
  truth.feasible = glp_mip_status(p) == GLP_OPT;
  if (truth.feasible) truth.best = glp_mip_obj_val(p);
  glp_delete_prob(p);
  return truth;
}

bool isInteger(const TestModel& t, unsigned j) {
  return std::count(t.integers.begin(), t.integers.end(), j) != 0 ||
         std::count(t.binaries.begin(), t.binaries.end(), j) != 0;
}

// GLPK's simplex, at its own tolerances, finds the continuous variables a
// feasible point with the integer variables fixed at their values in x.
bool glpkAcceptsPoint(const WideMip& w, const std::vector<double>& x) {
  glp_prob* p = testing_support::glpkProblem(w.model, w.free);
  for (unsigned j = 0; j < w.model.cols; ++j) {
    if (isInteger(w.model, j)) {
      glp_set_col_bnds(p, static_cast<int>(j) + 1, GLP_FX, x[j], x[j]);
    }
  }
  glp_smcp params;
  glp_init_smcp(&params);
  params.msg_lev = GLP_MSG_OFF;
  glp_simplex(p, &params);
  const int status = glp_get_status(p);
  glp_delete_prob(p);
  return status == GLP_OPT || status == GLP_FEAS || status == GLP_UNBND;
}

enum class Stop { None, Iterations, Time, Subproblems };

struct Answer {
  int result = -1;
  double objective = 0.0;
  std::vector<double> x;
  bool limitSeen = false;
  std::string reason;  // the library's reason, for a Failed answer
};

// Solves with integerTolerance 0. With a stop, that limit is set so that it
// fires (inside the search where there is one) and its result is answered
// with another NextStep; any other limit result ends the run (the default
// 8000 subproblems, and 20 s once the subproblem limit has been continued).
Answer solveWide(const TestModel& t, Stop stop) {
  ZSolverSystem system;
  testing_support::load(system, t);
  PublicSetting& s = system.publicSetting;
  s.integerTolerance = 0.0;
  if (stop == Stop::Iterations) s.maxIterations = 5;
  if (stop == Stop::Subproblems) {
    s.maxSubproblems = 2;
    s.maxTimeSeconds = 20;
  }
  if (stop == Stop::Time) s.stepEachPass = 1;
  Answer a;
  if (system.SetupProblem() != InProgress) return a;
  int r = InProgress;
  for (long calls = 0; calls < 5000000; ++calls) {
    if (stop == Stop::Time && s.stepEachPass != 0 &&
        (system.GetSubproblemCount() > 0 || calls > 200)) {
      // The search is under way: a limit that has already passed fires
      // at the next check.
      s.stepEachPass = 0;
      s.maxTimeSeconds = -1;
    }
    r = system.NextStep();
    const bool continued = (r == IterationLimit && stop == Stop::Iterations) ||
                           (r == TimeLimit && stop == Stop::Time) ||
                           (r == SubproblemLimit && stop == Stop::Subproblems);
    if (r == InProgress || continued) continue;
    a.limitSeen = r == IterationLimit || r == TimeLimit || r == SubproblemLimit;
    break;
  }
  a.result = r;
  if (r == Failed) a.reason = system.GetFailureReason();
  a.x = system.GetSolution();
  a.objective = system.GetOptimalValue();
  return a;
}

// solveWide with no stop under the plain rules, on an engine of its own
// (the safeguards' switch is the engine's).
Answer solvePlain(const TestModel& t) {
  testing_support::EngineHarness rig(t);
  rig.settings.integerTolerance = 0.0;
  rig.engine->safeguards = false;
  Answer a;
  a.result = rig.run();
  a.x = rig.solution();
  a.objective = rig.engine->GetOptimalValue();
  return a;
}

// Empty when the answer is a true one (or an honest non-answer). An optimum
// better than GLPK's is true when its point is feasible to GLPK's own
// tolerances (near-integral points of Equal rows with continuous variables,
// which GLPK's search passes by): `beyond` counts those.
std::string wrongClaim(const WideMip& w, const Truth& truth, const Answer& a,
                       int& beyond) {
  char text[200];
  if (a.result == Optimal || a.result == OptimalAlternative) {
    const double tol = 1e-6 * std::max(1.0, std::fabs(truth.best));
    const double gain = w.model.sense == 2 ? truth.best - a.objective
                                           : a.objective - truth.best;
    const bool better = !truth.feasible || gain > tol;
    if (better && testing_support::maxViolation(w.model, a.x) <= 1e-7 &&
        glpkAcceptsPoint(w, a.x)) {
      ++beyond;
    } else if (!truth.feasible) {
      return "Optimal on a model without integer points";
    } else if (std::fabs(a.objective - truth.best) > tol) {
      std::snprintf(text, sizeof text, "Optimal %.12g, GLPK %.12g", a.objective,
                    truth.best);
      return text;
    }
    const double violation = testing_support::maxViolation(w.model, a.x);
    if (violation > 1e-7) {
      std::snprintf(text, sizeof text, "solution violates a row by %g",
                    violation);
      return text;
    }
    for (unsigned j = 0; j < w.model.cols; ++j) {
      const bool integer = isInteger(w.model, j);
      const double gap = std::fabs(a.x[j] - std::round(a.x[j]));
      if (integer && gap > 1e-9 * std::max(1.0, std::fabs(a.x[j]))) {
        std::snprintf(text, sizeof text, "x%u = %.17g is not integral", j,
                      a.x[j]);
        return text;
      }
    }
    return "";
  }
  if (a.result == Infeasible && truth.feasible) {
    std::snprintf(text, sizeof text, "Infeasible, GLPK %.12g", truth.best);
    return text;
  }
  if (a.result == Infeasible || a.result == Failed || a.limitSeen) return "";
  std::snprintf(text, sizeof text, "result %d", a.result);
  return text;
}

struct Counts {
  int models = 0, feasible = 0, limits = 0, failed = 0, wrong = 0;
  int beyondGlpk = 0;
  int unchecked = 0;
};

void runSeeds(std::uint64_t first, std::uint64_t end, Counts& counts) {
  const Stop stops[] = {Stop::None, Stop::Iterations, Stop::Time,
                        Stop::Subproblems};
  for (std::uint64_t seed = first; seed < end; ++seed) {
    const WideMip w = generateWide(seed);
    const Truth truth = glpkIntopt(w);
    ++counts.models;
    if (!truth.known) {
      ++counts.unchecked;
      continue;
    }
    const Stop stop = stops[seed % 4];
    const Answer a = solveWide(w.model, stop);
    if (truth.feasible) ++counts.feasible;
    if (a.result == Failed) {
      ++counts.failed;
      // A sweep (ZSOLVER_WIDE_MIPS) lists each Failed seed with its reason.
      if (std::getenv("ZSOLVER_WIDE_MIPS") != nullptr) {
        std::printf("seed %llu Failed: %s\n",
                    static_cast<unsigned long long>(seed), a.reason.c_str());
      }
    }
    if (a.limitSeen) ++counts.limits;
    const std::string wrong = wrongClaim(w, truth, a, counts.beyondGlpk);
    if (!wrong.empty()) {
      ++counts.wrong;
      ADD_FAILURE() << "seed " << seed << ": " << wrong;
    }
  }
}

TEST(WideMip, FinalAnswersAgreeWithGlpk) {
  // ZSOLVER_WIDE_MIPS=N or FIRST-END (END excluded).
  std::uint64_t first = 0;
  std::uint64_t end = 300;
  if (const char* env = std::getenv("ZSOLVER_WIDE_MIPS")) {
    char* rest = nullptr;
    end = std::strtoull(env, &rest, 10);
    if (*rest == '-') {
      first = end;
      end = std::strtoull(rest + 1, nullptr, 10);
    }
  }
  Counts counts;
  runSeeds(first, end, counts);
  std::printf(
      "%d models, %d with integer points: %d wrong claims, %d stopped by a "
      "limit, %d Failed, %d optima better than GLPK's, %d left unchecked "
      "(GLPK out of time)\n",
      counts.models, counts.feasible, counts.wrong, counts.limits,
      counts.failed, counts.beyondGlpk, counts.unchecked);
  // The generator must keep producing both kinds of model.
  EXPECT_GT(counts.feasible, counts.models / 3);
  EXPECT_LT(counts.feasible, counts.models);
}

// Seeds on which the plain integrality rule loses the region that holds
// the optimum: a value a rounding error off an integer is branched on, a
// child returns its parent's point, and the child whose bound does not
// tighten is dropped as infeasible. The plain rules answer a worse Optimal
// or a false Infeasible; with the safeguards the answer is GLPK's.
struct LostRegionCase {
  std::uint64_t seed;
  int plainResult;
  double plainValue;  // for a plain Optimal
};

class LostRegion : public ::testing::TestWithParam<LostRegionCase> {};

TEST_P(LostRegion, SafeguardedSearchKeepsIt) {
  const LostRegionCase& c = GetParam();
  const WideMip w = generateWide(c.seed);
  const Truth truth = glpkIntopt(w);
  ASSERT_TRUE(truth.feasible);
  const Answer plain = solvePlain(w.model);
  EXPECT_EQ(plain.result, c.plainResult);
  if (c.plainResult == Optimal) {
    EXPECT_NEAR(plain.objective, c.plainValue, 1e-6 * std::fabs(c.plainValue));
  }
  const Answer guarded = solveWide(w.model, Stop::None);
  int beyond = 0;
  EXPECT_EQ(wrongClaim(w, truth, guarded, beyond), "");
  EXPECT_EQ(guarded.result, Optimal);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LostRegion,
                         ::testing::Values(
                             // minimise: -67351.4 where GLPK has -68943.4
                             LostRegionCase{72, Optimal, -67351.4},
                             // maximise: 29913.3 where GLPK has 29953.8
                             LostRegionCase{354, Optimal, 29913.3},
                             // GLPK: 9134.2 and 12845
                             LostRegionCase{170, Infeasible, 0.0},
                             LostRegionCase{1776, Infeasible, 0.0}),
                         [](const ::testing::TestParamInfo<LostRegionCase>& i) {
                           return "seed_" + std::to_string(i.param.seed);
                         });

}  // namespace
