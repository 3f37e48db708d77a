// Relation values outside 1..3 bind as equalities, everywhere a row's
// relation is read: the tableau's build, each claim check (optimum,
// infeasibility, unboundedness) and the limits report. Each value is solved
// through the flat functions beside the same model with relation 2, and must
// give its answer bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "zsolver/zsolver.h"

namespace {

enum Claim { Optimum, Infeasibility, Unboundedness };

struct Case {
  Claim claim;
  int32_t sense;  // ZSOLVER_MAXIMIZE or ZSOLVER_MINIMIZE
  double sign;    // of the first row's right-hand side
  unsigned n;     // variables in the first row: 2 or 3
};

struct Answer {
  int32_t result = -1;
  double value = 0.0;
  std::vector<double> x;
  std::vector<double> limits;
  std::string reason;
};

// Free variables, each held in [-5, 5] (optimum, unboundedness: in
// [-5, inf)) or [-1, 1] (infeasibility) by rows of relation 1 and 3, and a
// first row sum x (relation) b:
//   optimum        sum x = +-3, objective sum x: maximised, a <= row
//                  gives the same and a >= row moves the optimum to the
//                  bound rows' end; minimised, the other way round;
//   infeasibility  sum x = +-7, beyond what [-1, 1] allows: only the
//                  equality is infeasible;
//   unboundedness  x1 - x2 (- x3) = +-3, objective sum x: a ray along
//                  every variable, with the row held (objective -sum x
//                  when minimised).
Answer solve(const Case& c, int32_t relation) {
  const unsigned n = c.n;
  const double bound = c.claim == Infeasibility ? 1.0 : 5.0;
  const double rhs = c.sign * (c.claim == Infeasibility ? 7.0 : 3.0);
  const bool up = c.claim != Unboundedness;
  const unsigned m = 1 + (up ? 2 * n : n);
  std::vector<double> a(static_cast<size_t>(m) * n, 0.0);
  std::vector<double> b(m, 0.0);
  std::vector<int32_t> rel(m, ZSOLVER_LESS_EQUAL);
  const bool flip = c.claim == Unboundedness && c.sense == ZSOLVER_MINIMIZE;
  std::vector<double> obj(n, flip ? -1.0 : 1.0);
  for (unsigned j = 0; j < n; ++j) {
    a[j] = c.claim == Unboundedness && j > 0 ? -1.0 : 1.0;
  }
  b[0] = rhs;
  rel[0] = relation;
  unsigned r = 1;
  for (unsigned j = 0; j < n; ++j) {
    a[r * n + j] = 1.0;
    b[r] = -bound;
    rel[r++] = ZSOLVER_GREATER_EQUAL;
    if (!up) continue;
    a[r * n + j] = 1.0;
    b[r] = bound;
    rel[r++] = ZSOLVER_LESS_EQUAL;
  }
  ZSolverHandle h = CreateInstance();
  SolverSetMatrixA(h, m, n, a.data());
  SolverSetMatrixB(h, m, b.data());
  SolverSetMatrixC(h, n, obj.data());
  SolverSetRelations(h, m, rel.data());
  ZSolverPublicSetting* s =
      static_cast<ZSolverPublicSetting*>(GetPublicSetting(h));
  s->objectiveSense = c.sense;
  s->assumeNonNegative = 0;
  s->maxIterations = 0;
  Answer out;
  int32_t result = SetupProblem(h);
  while (result == ZSOLVER_IN_PROGRESS) result = SolveNextStep(h);
  out.result = result;
  out.value = GetOptimalValue(h);
  out.x.assign(n, 0.0);
  SolverGetSolution(h, n, out.x.data());
  char reason[300] = {0};
  SolverGetFailureReason(h, sizeof reason, reason);
  out.reason = reason;
  uint32_t count = 0;
  out.limits.assign(4 * n, 0.0);
  if (result == ZSOLVER_OPTIMAL || result == ZSOLVER_OPTIMAL_ALTERNATIVE) {
    ZSolverLimitsReport(h, n, out.limits.data(), &count);
  }
  ReleaseInstance(h);
  return out;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RelationCodes, EveryOtherValueAnswersAsAnEquality) {
  const int32_t values[] = {0,
                            4,
                            -1,
                            7,
                            99,
                            std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min()};
  const int32_t expected[] = {ZSOLVER_OPTIMAL, ZSOLVER_INFEASIBLE,
                              ZSOLVER_UNBOUNDED};
  for (Claim claim : {Optimum, Infeasibility, Unboundedness}) {
    for (int32_t sense : {ZSOLVER_MAXIMIZE, ZSOLVER_MINIMIZE}) {
      for (double sign : {1.0, -1.0}) {
        for (unsigned n : {2u, 3u}) {
          const Case c{claim, sense, sign, n};
          const Answer equal = solve(c, ZSOLVER_EQUAL);
          const std::string where = "claim " + std::to_string(claim) +
                                    ", sense " + std::to_string(sense) +
                                    ", rhs sign " + std::to_string(sign) +
                                    ", " + std::to_string(n) + " variables";
          // The reference itself: the equality's own answer.
          if (claim == Optimum) {
            ASSERT_TRUE(equal.result == ZSOLVER_OPTIMAL ||
                        equal.result == ZSOLVER_OPTIMAL_ALTERNATIVE)
                << where << ": " << equal.result;
            EXPECT_EQ(equal.value, 3.0 * sign) << where;
          } else {
            ASSERT_EQ(equal.result, expected[claim]) << where;
          }
          for (int32_t v : values) {
            const Answer got = solve(c, v);
            EXPECT_EQ(got.result, equal.result)
                << where << ", relation " << v << ": " << got.reason;
            EXPECT_TRUE(sameBits(got.value, equal.value))
                << where << ", relation " << v << ": " << got.value
                << " against " << equal.value;
            for (unsigned j = 0; j < n; ++j) {
              EXPECT_TRUE(sameBits(got.x[j], equal.x[j]))
                  << where << ", relation " << v << ", x" << j;
            }
            for (size_t k = 0; k < got.limits.size(); ++k) {
              EXPECT_TRUE(sameBits(got.limits[k], equal.limits[k]))
                  << where << ", relation " << v << ", limits entry " << k
                  << ": " << got.limits[k] << " against " << equal.limits[k];
            }
          }
        }
      }
    }
  }
}

}  // namespace
