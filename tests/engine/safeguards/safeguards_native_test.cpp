// The numerical safeguards (simplex/safeguards/numerics.h, docs/numerics.md),
// both sides of each: on models where the plain tableau rules are sound,
// solving with the safeguards gives the same run bit for bit; on named seeds
// where the plain rules fail, the safeguarded run is right (checked against
// GLPK's exact simplex).
//
// The generator builds feasible, bounded LPs from small dyadic numbers (a
// point x0 satisfies every row, and c = A^T y - d for a dual-feasible y), in
// both senses, with all three relations, negative right-hand sides and free
// variables; one model in five is heavily degenerate with small integer
// coefficients. It must stay as it is for the named seeds to keep their
// models.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "simplex/SimplexTableau.h"
#include "simplex/safeguards/numerics.h"
#include "support/engine_harness.h"
#include "support/glpk_model.h"
#include "support/rng.h"
#include "support/solve.h"

namespace {

using testing_support::EngineHarness;
using testing_support::Rel;
using testing_support::TestModel;

// This suite's stream of the shared generator.
struct Rng : testing_support::Rng {
  explicit Rng(std::uint64_t seed)
      : testing_support::Rng(seed, 0x2545F4914F6CDD1Dull) {}
};

struct Lp {
  TestModel model;
  std::vector<bool> free;  // per variable
};

Lp generateLp(std::uint64_t seed) {
  Rng rng(seed);
  Lp out;
  TestModel& t = out.model;
  const unsigned m = static_cast<unsigned>(rng.range(1, 30));
  const unsigned n = static_cast<unsigned>(rng.range(1, 30));
  t.rows = m;
  t.cols = n;
  const int density = rng.range(20, 90);
  const bool integral = rng.chance(20);
  const int degeneracy = integral ? 95 : rng.range(0, 80);  // tight rows
  t.sense = rng.chance(50) ? 1 : 2;
  t.assumeNonNegative = !rng.chance(20);
  out.free.assign(n, !t.assumeNonNegative);
  if (t.assumeNonNegative) {
    for (unsigned j = 0; j < n; ++j) {
      if (rng.chance(25)) {
        out.free[j] = true;
        t.lower[j] = rng.range(-8, 8) / 2.0;
      }
    }
  }
  t.a.assign(m * n, 0.0);
  for (double& v : t.a) {
    if (rng.chance(density)) {
      v = integral ? rng.range(-3, 3) : rng.range(-40, 40) / 8.0;
    }
  }
  std::vector<double> x0(n);
  for (unsigned j = 0; j < n; ++j) {
    x0[j] = out.free[j] ? rng.range(-8, 8) / 2.0
                        : std::max(0, rng.range(-3, 8)) / 2.0;
  }
  std::vector<double> y(m);
  for (unsigned i = 0; i < m; ++i) {
    const int kind = rng.range(1, 3);
    t.relations.push_back(static_cast<Rel>(kind));
    double lhs = 0.0;
    for (unsigned j = 0; j < n; ++j) lhs += t.a[i * n + j] * x0[j];
    const double slack = rng.chance(degeneracy) ? 0.0 : rng.range(1, 8) / 2.0;
    const double dual = std::max(0, rng.range(-2, 4)) / 2.0;
    if (kind == ZSolverSetting::LessEqual) {
      t.b.push_back(lhs + slack);
      y[i] = dual;
    } else if (kind == ZSolverSetting::GreaterEqual) {
      t.b.push_back(lhs - slack);
      y[i] = -dual;
    } else {
      t.b.push_back(lhs);
      y[i] = rng.range(-4, 4) / 2.0;
    }
  }
  for (unsigned j = 0; j < n; ++j) {
    double aty = 0.0;
    for (unsigned i = 0; i < m; ++i) aty += t.a[i * n + j] * y[i];
    const double d = out.free[j] ? 0.0 : std::max(0, rng.range(-2, 6)) / 4.0;
    t.c.push_back(t.sense == 1 ? aty - d : -(aty - d));
  }
  return out;
}

// The same model made infeasible: a copy of one of its rows with the
// relation turned and the right-hand side moved past the original.
Lp withContradiction(std::uint64_t seed) {
  Lp r = generateLp(seed);
  TestModel& t = r.model;
  Rng rng(seed + 77);
  const unsigned i =
      static_cast<unsigned>(rng.range(0, static_cast<int>(t.rows) - 1));
  for (unsigned j = 0; j < t.cols; ++j) t.a.push_back(t.a[i * t.cols + j]);
  const double shift = rng.range(1, 4) / 2.0;
  if (t.relations[i] == ZSolverSetting::LessEqual) {
    t.relations.push_back(ZSolverSetting::GreaterEqual);
    t.b.push_back(t.b[i] + shift);
  } else {
    t.relations.push_back(ZSolverSetting::LessEqual);
    t.b.push_back(t.b[i] - shift);
  }
  ++t.rows;
  return r;
}

// The same model made unbounded: one more non-negative variable whose
// column loosens every row it touches and whose objective improves.
Lp withRay(std::uint64_t seed) {
  Lp r = generateLp(seed);
  TestModel& t = r.model;
  Rng rng(seed + 99);
  std::vector<double> a;
  for (unsigned i = 0; i < t.rows; ++i) {
    for (unsigned j = 0; j < t.cols; ++j) a.push_back(t.a[i * t.cols + j]);
    const double v = rng.range(0, 3);
    a.push_back(t.relations[i] == ZSolverSetting::LessEqual      ? -v
                : t.relations[i] == ZSolverSetting::GreaterEqual ? v
                                                                 : 0.0);
  }
  t.a = a;
  ++t.cols;
  r.free.push_back(!t.assumeNonNegative);
  const double gain = rng.range(1, 4) / 4.0;
  t.c.push_back(t.sense == 1 ? gain : -gain);
  return r;
}

// Small integer programs: binaries, and general integers kept in a box by
// rows of their own; every row holds at an integer point of the box.
TestModel generateMip(std::uint64_t seed) {
  Rng rng(seed ^ 0x5DEECE66Dull);
  TestModel t;
  const unsigned n = static_cast<unsigned>(rng.range(2, 8));
  const unsigned m = static_cast<unsigned>(rng.range(1, 6));
  t.cols = n;
  t.sense = rng.chance(50) ? 1 : 2;
  std::vector<int> x0(n);
  std::vector<std::vector<double>> rows;
  for (unsigned j = 0; j < n; ++j) {
    if (rng.chance(50)) {
      t.binaries.push_back(j);
      x0[j] = rng.range(0, 1);
    } else {
      t.integers.push_back(j);
      const int hi = rng.range(1, 6);
      x0[j] = rng.range(0, hi);
      std::vector<double> row(n, 0.0);
      row[j] = 1.0;
      rows.push_back(row);
      t.b.push_back(hi);
      t.relations.push_back(ZSolverSetting::LessEqual);
    }
    t.c.push_back(rng.range(-4, 9));
  }
  for (unsigned i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    double lhs = 0.0;
    for (unsigned j = 0; j < n; ++j) {
      if (rng.chance(70)) row[j] = rng.range(-5, 9);
      lhs += row[j] * x0[j];
    }
    const int kind = rng.range(1, 3);
    rows.push_back(row);
    t.relations.push_back(static_cast<Rel>(kind));
    const double slack =
        kind == ZSolverSetting::Equal ? 0.0 : rng.range(0, 6) / 2.0;
    t.b.push_back(kind == ZSolverSetting::GreaterEqual ? lhs - slack
                                                       : lhs + slack);
  }
  t.rows = static_cast<unsigned>(rows.size());
  for (const auto& row : rows) t.a.insert(t.a.end(), row.begin(), row.end());
  return t;
}

glp_prob* glpkModel(const Lp& r) {
  return testing_support::glpkProblem(r.model, r.free);
}

// GLPK's optimal value (primal simplex, then the exact rational simplex).
double glpkOptimum(const Lp& r) {
  glp_prob* lp = glpkModel(r);
  glp_smcp params;
  glp_init_smcp(&params);
  params.msg_lev = GLP_MSG_OFF;
  glp_simplex(lp, &params);
  glp_exact(lp, &params);
  EXPECT_EQ(glp_get_status(lp), GLP_OPT) << "the construction is optimal";
  const double value = glp_get_obj_val(lp);
  glp_delete_prob(lp);
  return value;
}

// GLPK's verdict as a result code: 3 infeasible, 4 unbounded, 1 optimal.
int glpkVerdict(const Lp& r) {
  glp_prob* lp = glpkModel(r);
  glp_smcp params;
  glp_init_smcp(&params);
  params.msg_lev = GLP_MSG_OFF;
  params.presolve = GLP_ON;  // its verdicts on infeasible and unbounded LPs
  glp_simplex(lp, &params);
  params.presolve = GLP_OFF;
  glp_simplex(lp, &params);
  glp_exact(lp, &params);
  const int status = glp_get_status(lp);
  const int verdict =
      status == GLP_NOFEAS || glp_get_prim_stat(lp) == GLP_NOFEAS  ? Infeasible
      : status == GLP_UNBND || glp_get_dual_stat(lp) == GLP_NOFEAS ? Unbounded
      : status == GLP_OPT                                          ? Optimal
                                                                   : -1;
  glp_delete_prob(lp);
  return verdict;
}

using SolveRun = testing_support::EngineRun;
using testing_support::sameBits;

// One solve in one NextStep call, with or without the safeguards.
SolveRun solve(const TestModel& t, bool safeguards, int maxIterations = 0) {
  testing_support::EngineHarness rig(t);
  rig.engine->safeguards = safeguards;
  rig.settings.maxIterations = maxIterations;
  rig.settings.integerTolerance = 0.0;
  if (!rig.model.IsValid()) return SolveRun();
  const int result = rig.engine->NextStep();
  return testing_support::recordOf(*rig.engine, result);
}

bool isOptimum(const Lp& r, const SolveRun& run, double expected) {
  return (run.result == Optimal || run.result == OptimalAlternative) &&
         run.x.size() == r.model.cols &&
         testing_support::maxViolation(r.model, run.x) <= 1e-9 &&
         std::fabs(run.objective - expected) <=
             1e-9 * std::max(1.0, std::fabs(expected));
}

// Seeds 0 to 29999 of generateLp: 43 models where the plain rules fail and
// the safeguards give the optimum, and one (seed 21299) where the plain
// rules pivot on a 1.8e-12 element and still end right while the tiny-pivot
// test takes over; every other model solves the same bit for bit.
TEST(Safeguards, LeaveSoundLinearSolvesUnchanged) {
  int compared = 0;
  for (std::uint64_t seed = 0; seed < 1500; ++seed) {
    const Lp r = generateLp(seed);
    const SolveRun plain = solve(r.model, false, 5000);
    const SolveRun guarded = solve(r.model, true, 5000);
    if (sameBits(plain, guarded)) {
      ++compared;
      continue;
    }
    // A difference is allowed only where the plain run is wrong.
    EXPECT_FALSE(isOptimum(r, plain, glpkOptimum(r))) << "seed " << seed;
  }
  EXPECT_GT(compared, 1490);
}

// Every pass of every subproblem: the number of NextStep calls with
// stepEachPass set, and the result.
std::pair<int, int> passByPass(const TestModel& t, bool safeguards) {
  testing_support::EngineHarness rig(t);
  rig.engine->safeguards = safeguards;
  rig.settings.stepEachPass = 1;
  rig.settings.integerTolerance = 0.0;
  int steps = 0;
  int r = rig.model.IsValid() ? InProgress : InvalidModel;
  while (r == InProgress && steps < 1000000) {
    r = rig.engine->NextStep();
    ++steps;
  }
  return {steps, r};
}

TEST(Safeguards, LeaveSoundIntegerSearchesUnchanged) {
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    const TestModel t = generateMip(seed);
    const SolveRun plain = solve(t, false);
    const SolveRun guarded = solve(t, true);
    EXPECT_TRUE(sameBits(plain, guarded)) << "seed " << seed;
    EXPECT_EQ(passByPass(t, false), passByPass(t, true)) << "seed " << seed;
  }
}

// Infeasible and unbounded variants of the same models: the checks must
// let every true Infeasible and Unbounded of the plain rules through. Seed 51
// of the unbounded variant is the one exception in this range: the plain
// rules answer Unbounded from a first-phase reduced cost of 1.3e-12 (a noise
// ray, mechanism 2 of docs/numerics.md); the model is unbounded through
// another column, which the guarded rules find a few passes later.
TEST(Safeguards, LeaveTrueInfeasibleAndUnboundedClaimsUnchanged) {
  for (std::uint64_t seed = 0; seed < 500; ++seed) {
    for (bool ray : {false, true}) {
      const Lp r = ray ? withRay(seed) : withContradiction(seed);
      const int verdict = glpkVerdict(r);
      ASSERT_EQ(verdict, ray ? Unbounded : Infeasible) << "seed " << seed;
      const SolveRun plain = solve(r.model, false, 5000);
      const SolveRun guarded = solve(r.model, true, 5000);
      EXPECT_EQ(guarded.result, verdict) << "seed " << seed << " ray " << ray;
      if (sameBits(plain, guarded) || plain.result != verdict) continue;
      EXPECT_TRUE(ray && seed == 51) << "seed " << seed << " ray " << ray;
    }
  }
}

struct Fault {
  std::uint64_t seed;
  const char* mechanism;
  int plainResult;  // what the plain rules answer (5: no end in 5000 passes)
};

class PlainFault : public ::testing::TestWithParam<Fault> {};

TEST_P(PlainFault, SafeguardedSolveFindsTheOptimum) {
  const Fault& f = GetParam();
  const Lp r = generateLp(f.seed);
  const double expected = glpkOptimum(r);
  const SolveRun plain = solve(r.model, false, 5000);
  EXPECT_EQ(plain.result, f.plainResult) << f.mechanism;
  EXPECT_FALSE(isOptimum(r, plain, expected)) << f.mechanism;
  const SolveRun guarded = solve(r.model, true, 5000);
  EXPECT_TRUE(isOptimum(r, guarded, expected))
      << f.mechanism << ": result " << guarded.result << ", value "
      << guarded.objective << ", expected " << expected;
}

INSTANTIATE_TEST_SUITE_P(
    NamedSeeds, PlainFault,
    ::testing::Values(
        // An Equal row's artificial stays basic at 0 after the first phase;
        // the improving column's only entry is negative, in that row: no ray.
        Fault{11587, "artificial in the way of a ray", Unbounded},
        // A reduced cost of 1.2e-12 in a column whose largest entry is
        // 3.7e-13: rounding read as a ray, in the first phase.
        Fault{3416, "noise ray in the first phase", Unbounded},
        // The same at the second phase's optimum (1.7e-12 and 2.2e-14).
        Fault{21488, "noise ray at the optimum", Unbounded},
        // Second-phase pivots leave an artificial basic at 1.2e-12.
        Fault{3036, "rounding-size artificial", Infeasible},
        // A pivot on a 1.8e-12 element, row scaled by its reciprocal: the
        // reported optimum violates a row.
        Fault{7768, "pivot on noise", OptimalAlternative},
        // Degenerate passes that return to the same bases for ever.
        Fault{23647, "cycle", IterationLimit}),
    [](const ::testing::TestParamInfo<Fault>& info) {
      return "seed" + std::to_string(info.param.seed);
    });

// A claim that cannot be made to hold fails its check a third time after
// one recovery and one restart: the working objective is changed behind the
// tableau's back, so that the tableau's optimum fails the reduced-cost check
// against the model, also after the rebuild; and again after the restart,
// which builds its tableau from the changed objective. The exact settle
// then answers the working model's optimum; with no budget for it, the
// answer is Failed.
struct ThirdFailure {
  TestModel t;
  EngineHarness h;
  ThirdFailure() : t(model()), h(t) { h.settings.stepEachPass = 1; }
  static TestModel model() {
    TestModel t;
    t.rows = 2;
    t.cols = 2;
    t.a = {1, 1, 1, -1};
    t.b = {4, 1};
    t.c = {1, 0};
    t.relations = {ZSolverSetting::LessEqual, ZSolverSetting::LessEqual};
    return t;
  }
  ZSolverResult run() {
    if (h.engine->NextStep() != InProgress) return Failed;  // it started
    h.engine->matrixC[1] = 1000.0;
    ZSolverResult r = InProgress;
    for (int i = 0; i < 1000 && r == InProgress; ++i) {
      r = h.engine->NextStep();
      if (h.engine->restarts == 1) h.engine->matrixC[1] = 0.0;
    }
    return r;
  }
};

TEST(Safeguards, ThirdFailedCheckIsSettledExactly) {
  ThirdFailure f;
  EXPECT_EQ(f.run(), Optimal);
  EXPECT_EQ(f.h.engine->failedChecks, 3);
  EXPECT_EQ(f.h.solution(), (std::vector<double>{2.5, 1.5}));
  EXPECT_EQ(f.h.engine->GetFailureReason().rfind(
                "settled exactly in rational arithmetic (optimum, ", 0),
            0u)
      << f.h.engine->GetFailureReason();
}

TEST(Safeguards, ThirdFailedCheckAnswersFailed) {
  ThirdFailure f;
  f.h.engine->exactBudget.maxWork = 0;
  EngineHarness& h = f.h;
  const ZSolverResult r = f.run();
  EXPECT_EQ(r, Failed);
  EXPECT_FALSE(h.engine->IsRunning());
  EXPECT_EQ(h.engine->failedChecks, 3);
  EXPECT_EQ(h.engine->restarts, 1);
  EXPECT_TRUE(h.engine->tableau->guarded);
  // The reason names the claim, the check and the amount (the tableau's
  // multipliers price the old objective: y . b = 4000 at c . x = 0).
  EXPECT_EQ(h.engine->GetFailureReason().rfind(
                "the claim of optimum failed its check again after recovery "
                "and a restart: the objective 0 and its dual bound 4000 differ "
                "by 4e+03",
                0),
            0u)
      << h.engine->GetFailureReason();
  EXPECT_NE(h.engine->GetFailureReason().find(
                "; settling it exactly stopped: the settle passed its work "
                "budget of 0 operations"),
            std::string::npos)
      << h.engine->GetFailureReason();
}

// The same in a subproblem. A search that dropped a Failed child cannot
// claim Infeasible: max x subject to 2x <= 3, x integer, has its only
// integer optimum in the down child (x <= 1) and an infeasible up child
// (x >= 2); with the down child Failed there is no incumbent and the search
// answers Failed. Nor can it claim Optimal while the failed child's region
// (bounded by its parent's value) could beat the incumbent: max x + 2y
// subject to x + y <= 3.5, y <= 1, x integer, finds x = 2, y = 1 (value 4)
// in the down child; the up child (x >= 3) fails, and its parent's value is
// 4.5. With an exact gap the search answers Failed (the incumbent stays
// readable); with a gap of 20% (0.8 * 4.5 < 4) it answers Optimal.
ZSolverResult searchWithFailedChild(const TestModel& t, bool downFails,
                                    double tolerance = 0.0,
                                    std::vector<double>* x = nullptr,
                                    std::string* reason = nullptr,
                                    bool settle = false) {
  EngineHarness h(t);
  h.settings.stepEachPass = 1;
  h.settings.integerTolerance = tolerance;
  for (int i = 0; i < 1000; ++i) {
    const ZSolverResult r = h.engine->NextStep();
    if (r != InProgress) {
      if (reason != nullptr) *reason = h.engine->GetFailureReason();
      if (x != nullptr) *x = h.solution();
      return r;
    }
    BranchTree* tree = h.engine->branchTree;
    if (tree == nullptr) continue;
    ZLinearEngine* child = downFails ? tree->downEngine : tree->upEngine;
    // The objective changed behind the child's tableau: its optimum fails
    // the reduced-cost check, also after the rebuild; after the restart,
    // which builds from the changed objective, it is changed back.
    if (child != nullptr && child->IsRunning()) {
      child->matrixC[0] = child->restarts == 0 ? 1000.0 : 1.0;
      if (!settle) child->exactBudget.maxWork = 0;
    }
  }
  return InProgress;
}

TEST(Safeguards, SearchWithAFailedChild) {
  TestModel single;
  single.rows = 1;
  single.cols = 1;
  single.a = {2};
  single.b = {3};
  single.c = {1};
  single.relations = {ZSolverSetting::LessEqual};
  single.integers = {0};
  std::string reason;
  EXPECT_EQ(searchWithFailedChild(single, true, 0.0, nullptr, &reason), Failed);
  EXPECT_EQ(reason.rfind("a subproblem of the search failed and no integer "
                         "solution was found: the claim of optimum failed",
                         0),
            0u)
      << reason;

  TestModel pair;
  pair.rows = 2;
  pair.cols = 2;
  pair.a = {1, 1, 0, 1};
  pair.b = {3.5, 1};
  pair.c = {1, 2};
  pair.relations = {ZSolverSetting::LessEqual, ZSolverSetting::LessEqual};
  pair.integers = {0};
  std::vector<double> x;
  EXPECT_EQ(searchWithFailedChild(pair, false, 0.0, &x), Failed);
  EXPECT_EQ(x, (std::vector<double>{2, 1}));
  EXPECT_EQ(searchWithFailedChild(pair, false, 0.2, &x), Optimal);
  EXPECT_EQ(x, (std::vector<double>{2, 1}));

  // With the budget for it, the child's claim is settled exactly and the
  // search proves its optimum: x = 1, and x = 3, y = 0.5 (value 4).
  EXPECT_EQ(searchWithFailedChild(single, true, 0.0, &x, nullptr, true),
            Optimal);
  EXPECT_EQ(x, (std::vector<double>{1}));
  EXPECT_EQ(searchWithFailedChild(pair, false, 0.0, &x, nullptr, true),
            Optimal);
  EXPECT_EQ(x[0] + 2 * x[1], 4.0);
}

// The rebuild from the standard form reproduces the tableau that the passes
// computed, with exact unit columns for the basis.
TEST(Safeguards, RebuildReproducesThePivotedTableau) {
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    const Lp r = generateLp(seed);
    EngineHarness h(r.model);
    h.settings.stepEachPass = 1;
    for (int pass = 0; pass < 8 && h.engine->NextStep() == InProgress; ++pass) {
    }
    if (!h.engine->IsRunning()) continue;
    SimplexTableau& tableau = *h.engine->tableau;
    const ZMatrix a = tableau.matrixA;
    const ColVector b = tableau.matrixB;
    ASSERT_TRUE(tableau.refactor()) << "seed " << seed;
    const unsigned m = a.rowCount();
    for (unsigned i = 0; i < m; ++i) {
      EXPECT_NEAR(tableau.matrixB[i], b[i], 1e-9 * (1 + std::fabs(b[i])))
          << "seed " << seed;
      for (unsigned j = 0; j < a.colCount(); ++j) {
        EXPECT_NEAR(tableau.matrixA.at(i, j), a.at(i, j),
                    1e-9 * (1 + std::fabs(a.at(i, j))))
            << "seed " << seed;
      }
      for (unsigned k = 0; k < m; ++k) {
        EXPECT_EQ(tableau.matrixA.at(k, tableau.basis[i]), k == i ? 1.0 : 0.0);
      }
    }
  }
}

}  // namespace
