// The rational settle on its own: correct rounding, exact answers of small
// problems whose fractions are known, the start from a given basis, and the
// budgets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exact/ExactLp.h"
#include "zsolver/zsolver.h"

namespace {

using exact::Answer;
using exact::Outcome;
using exact::Problem;
using exact::Relation;

constexpr Relation LE = Relation::LessEqual;
constexpr Relation GE = Relation::GreaterEqual;
constexpr Relation EQ = Relation::Equal;

// 2^k in decimal digits.
std::string powerOfTwo(int k) {
  std::string digits = "1";
  for (int i = 0; i < k; ++i) {
    int carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
      const int d = (*it - '0') * 2 + carry;
      *it = static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    if (carry != 0) digits.insert(digits.begin(), '1');
  }
  return digits;
}

TEST(ExactRounding, NearestDoubleOfAFraction) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    std::string fraction;
    double expected;
  } cases[] = {
      {"0", 0.0},
      {"21", 21.0},
      {"1/3", 1.0 / 3.0},
      {"-1/3", -1.0 / 3.0},
      {"1/10", 0.1},
      {"2/3", 2.0 / 3.0},
      // Halfway between two doubles: to the even one.
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1
      {"9007199254740995", 9007199254740996.0},  // 2^53 + 3
      // Just above halfway goes up.
      {"18014398509481987/2", 9007199254740994.0},  // 2^53 + 1.5
      // Subnormals: 2^-1074, 3 / 2^1075 (halfway: to 2 x 2^-1074), and
      // 2^-1076 (below half of the least: 0).
      {"1/" + powerOfTwo(1074), tiny},
      {"3/" + powerOfTwo(1075), 2 * tiny},
      {"1/" + powerOfTwo(1076), 0.0},
      // The largest double, and past it by more than half a unit.
      {"179769313486231570814527423731704356798070567525844996598917476803157"
       "260780028538760589558632766878171540458953514382464234321326889464182"
       "768467546703537516986049910576551282076245490090389328944075868508455"
       "133942304583236903222948165808559332123348274797826204144723168738177"
       "180919299881250404026184124858368",
       std::numeric_limits<double>::max()},
      {powerOfTwo(1024), HUGE_VAL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exact::nearestDouble(c.fraction), c.expected) << c.fraction;
  }
}

Problem problem(unsigned rows, unsigned columns, std::vector<double> a,
                std::vector<double> b, std::vector<double> c,
                std::vector<Relation> relations) {
  Problem p;
  p.rows = rows;
  p.columns = columns;
  p.a = std::move(a);
  p.b = std::move(b);
  p.c = std::move(c);
  p.relations = std::move(relations);
  p.nonNegative.assign(columns, true);
  return p;
}

TEST(ExactSettle, AnswersOfSmallProblems) {
  Problem freeVariable = problem(1, 1, {1}, {-2.5}, {-1}, {GE});
  freeVariable.nonNegative[0] = false;
  // Beale's example, scaled to integers: cycles under the textbook rule,
  // not under Bland's. Optimum 5 at x = (1/25, 0, 1, 0).
  const Problem beale =
      problem(3, 4, {25, -6000, -4, 900, 50, -9000, -2, 300, 0, 0, 1, 0},
              {0, 0, 1}, {75, -15000, 2, -600}, {LE, LE, LE});
  // x <= 1 and x >= 1 + 2^-52: infeasible by one unit in the last place.
  const Problem hairline =
      problem(2, 1, {1, 1}, {1, 1 + 0x1p-52}, {1}, {LE, GE});
  struct Case {
    const char* name;
    Problem p;
    Outcome outcome;
    std::string objective;
    std::vector<double> x;
  } cases[] = {
      {"two rows",
       problem(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE}),
       Outcome::Optimal,
       "21",
       {3, 1.5}},
      {"a third",
       problem(1, 1, {3}, {1}, {1}, {LE}),
       Outcome::Optimal,
       "1/3",
       {1.0 / 3.0}},
      {"free variable below 0", freeVariable, Outcome::Optimal, "5/2", {-2.5}},
      {"Beale", beale, Outcome::Optimal, "5", {0.04, 0, 1, 0}},
      {"a redundant equality",
       problem(2, 2, {1, 1, 2, 2}, {1, 2}, {1, 0}, {EQ, EQ}),
       Outcome::Optimal,
       "1",
       {1, 0}},
      {"alternative optima",
       problem(1, 2, {1, 1}, {4}, {1, 1}, {LE}),
       Outcome::OptimalAlternative,
       "4",
       {}},
      {"hairline", hairline, Outcome::Infeasible, "", {}},
      {"two rows that cross",
       problem(2, 2, {1, 1, 1, 1}, {2, 1}, {1, 1}, {GE, LE}),
       Outcome::Infeasible,
       "",
       {}},
      {"a ray",
       problem(1, 2, {1, -1}, {1}, {1, 0}, {LE}),
       Outcome::Unbounded,
       "",
       {}},
      {"no rows", problem(0, 1, {}, {}, {-1}, {}), Outcome::Optimal, "0", {0}},
  };
  for (const Case& c : cases) {
    const Answer a = exact::settle(c.p, {});
    EXPECT_EQ(a.outcome, c.outcome) << c.name;
    if (!c.objective.empty()) {
      EXPECT_EQ(a.objectiveText, c.objective) << c.name;
    }
    if (!c.x.empty()) {
      EXPECT_EQ(a.x, c.x) << c.name;
    }
  }
}

TEST(ExactSettle, RayAndObjectiveInTheHostsTerms) {
  // Maximise x subject to x - y <= 1: the ray moves x and y alike.
  const Answer ray =
      exact::settle(problem(1, 2, {1, -1}, {1}, {1, 0}, {LE}), {});
  ASSERT_EQ(ray.outcome, Outcome::Unbounded);
  EXPECT_EQ(ray.ray, (std::vector<double>{1, 1}));
  // A minimisation of x + 0.1 solved as the maximisation of -x with
  // x >= 1/3: the host reads 1/3 + 0.1 exactly (0.1 is a binary fraction).
  Problem p = problem(1, 1, {3}, {1}, {-1}, {GE});
  p.negateObjective = true;
  p.objectiveConstant = 0.1;
  const Answer a = exact::settle(p, {});
  ASSERT_EQ(a.outcome, Outcome::Optimal);
  EXPECT_EQ(a.objectiveText, "46837436124653159/108086391056891904");
  EXPECT_EQ(a.hostObjective, exact::nearestDouble(a.objectiveText));
  EXPECT_EQ(a.objective, -1.0 / 3.0);
  // A constant that is no number leaves no fraction (fuzzing found the
  // conversion of an infinite constant).
  p.objectiveConstant = HUGE_VAL;
  const Answer shifted = exact::settle(p, {});
  EXPECT_EQ(shifted.hostObjective, HUGE_VAL);
  EXPECT_EQ(shifted.objectiveText, "");
}

TEST(ExactSettle, StartsFromTheGivenBasis) {
  const Problem p = problem(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE});
  // The optimal basis (x and y, in either order) needs no pivot; other
  // feasible bases, and lists with repeats or columns that name nothing,
  // reach the same answer by pivots.
  struct Start {
    std::vector<int> basis;
    bool noPivot;
  } starts[] = {
      {{0, 1}, true},         {{1, 0}, true}, {{2, 3}, false},  // the slacks
      {{3, 0}, false},         // x = 4, the second row's slack at 2
      {{0, 0, 7, -1}, false},  // x, then artificial columns
  };
  for (const Start& s : starts) {
    const Answer a = exact::settle(p, s.basis);
    EXPECT_EQ(a.outcome, Outcome::Optimal);
    EXPECT_EQ(a.objectiveText, "21");
    if (s.noPivot) {
      EXPECT_EQ(a.pivots, 0u);
    }
  }
  // A basis whose point is infeasible: y = 6 from the first row leaves the
  // second row's slack at -6.
  const Answer a = exact::settle(p, {1, 3});
  EXPECT_EQ(a.outcome, Outcome::Optimal);
  EXPECT_EQ(a.objectiveText, "21");
}

TEST(ExactSettle, BudgetsStopTheSettle) {
  const Problem p = problem(2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE});
  struct Case {
    exact::Budget budget;
    const char* says;
  } cases[] = {
      {{8, 16384, 1000000}, "size budget"},
      {{250000, 4, 1000000}, "bits"},
      {{250000, 16384, 3}, "work budget"},
  };
  for (const Case& c : cases) {
    const Answer a = exact::settle(p, {}, c.budget);
    EXPECT_EQ(a.outcome, Outcome::OverBudget) << c.says;
    EXPECT_NE(a.reason.find(c.says), std::string::npos) << a.reason;
  }
  Problem bad = p;
  bad.b[0] = HUGE_VAL;
  EXPECT_EQ(exact::settle(bad, {}).outcome, Outcome::OverBudget);
}

}  // namespace

// The switch reaches a model loaded in its own terms (the engine solves a
// translated copy of the store): its optimum as a fraction.
TEST(ExactSettle, SwitchReachesAModelLoadedWhole) {
  ZSolverHandle h = CreateInstance();
  ASSERT_NE(h, nullptr);
  const double cost[] = {1, 1};
  const double upper[] = {1, 1};
  const double matrix[] = {3, 1, 1, 3};
  ASSERT_EQ(ZSolverLoadDenseModel(h, 2, 2, ZSOLVER_MAXIMIZE, 0.1, cost, nullptr,
                                  nullptr, nullptr, upper, matrix, nullptr),
            0);
  SolverSetExact(h, 1);
  static_cast<ZSolverPublicSetting*>(GetPublicSetting(h))->maxIterations = 0;
  int32_t r = SetupProblem(h);
  while (r == ZSOLVER_IN_PROGRESS) r = SolveNextStep(h);
  EXPECT_EQ(r, ZSOLVER_OPTIMAL);
  char text[64] = {};
  SolverGetExactObjective(h, sizeof text, text);
  EXPECT_STREQ(text, "21617278211378381/36028797018963968");  // 1/2 + 0.1
  ReleaseInstance(h);
}
