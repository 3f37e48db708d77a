// zsolver's plain types: the result codes, the relation type, the two
// settings blocks (whose byte layouts are an interface format), the report
// records and kNoLimit. They carry no behaviour, so every layer of the
// library and every host can include them without the exported class.
#ifndef ZSOLVER_TYPES_H
#define ZSOLVER_TYPES_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Outcome of SetupProblem and of every NextStep. The values cross the library
// boundary and never change.
enum ZSolverResult : std::int32_t {
  InProgress = 0,          // set up, or the step ended without a final result
  Optimal = 1,             // optimal (an integer solution for a MIP)
  OptimalAlternative = 2,  // optimal, and another optimum exists
  Infeasible = 3,          // no feasible (integer) solution; new engine's value
  Unbounded = 4,           // the objective grows without limit
  IterationLimit = 5,      // maxIterations reached; NextStep continues
  TimeLimit = 6,           // maxTimeSeconds reached; NextStep continues
  SubproblemLimit = 7,     // maxSubproblems reached; NextStep continues
  InvalidModel = 8,        // SetupProblem refused the problem
  Failed = 9,              // no solve can run, or a step failed
  OutOfMemory = 10,        // memory ran out in a step; engine destroyed
  BoundsConflict = 11,     // some lower bound exceeds its upper bound
  BinaryBoundsConflict = 12  // a binary variable's bounds leave no 0 or 1
};

namespace ZSolverSetting {
// Relation of one constraint row. Any other 32-bit value is stored as given
// and binds its row as an equality.
enum RelationType : std::int32_t {
  LessEqual = 1,    // row . x <= rhs
  Equal = 2,        // row . x == rhs
  GreaterEqual = 3  // row . x >= rhs
};
}  // namespace ZSolverSetting

// Options the solver acts on: 64 bytes, little-endian, exchanged whole by
// address. Padding members are part of the layout and are copied like the rest.
struct alignas(8) PublicSetting {
  std::int32_t objectiveSense;  // 1 maximise, 2 minimise, 3 reach targetValue
  std::uint8_t padding4[4];
  double targetValue;          // objective (constant included) to reach
  std::int32_t method;         // 2: the linear method
  std::int32_t variableCount;  // written by SetupProblem
  std::int32_t maxIterations;  // 0: no limit
  std::int32_t reserved28;
  // 0: no limit. Reported once as 7; the open subproblems are kept, so a
  // further NextStep finishes the whole search.
  std::int32_t maxSubproblems;
  // Whole seconds of the whole solve, subproblems included (checked after
  // every pass); 0: no limit.
  std::int32_t maxTimeSeconds;
  double reserved40;
  std::uint8_t ignoreIntegers;  // non-zero: solve the relaxation only
  std::uint8_t reserved49;
  std::uint8_t stepEachPass;  // non-zero: NextStep returns after each pass
  std::uint8_t
      assumeNonNegative;  // non-zero: variables without lower bound >= 0
  std::uint8_t padding52[4];
  // Relative gap that ends a search once it has an integral solution, meant
  // to lie in [0, 1). A value of 1 or more (+infinity included) acts as
  // 1 - 2^-53, a negative one (-infinity included) or NaN as 0.
  double integerTolerance;
};

// Further options kept for the host: 72 bytes. Only acceptAnyMethod is read.
struct alignas(8) NonlinearSetting {
  double option0;
  std::uint8_t option8;
  std::uint8_t padding9[7];
  double option16;
  double option24;
  std::int32_t option32;
  std::int32_t option36;
  std::int32_t option40;
  std::uint8_t option44;
  std::uint8_t padding45[3];
  std::int32_t acceptAnyMethod;  // non-zero: SetupProblem accepts any method
  std::int32_t option52;
  std::int32_t option56;
  std::uint8_t padding60[4];
  double option64;
};

static_assert(sizeof(PublicSetting) == 64, "PublicSetting is 64 bytes");
static_assert(offsetof(PublicSetting, objectiveSense) == 0, "layout");
static_assert(offsetof(PublicSetting, targetValue) == 8, "layout");
static_assert(offsetof(PublicSetting, method) == 16, "layout");
static_assert(offsetof(PublicSetting, variableCount) == 20, "layout");
static_assert(offsetof(PublicSetting, maxIterations) == 24, "layout");
static_assert(offsetof(PublicSetting, reserved28) == 28, "layout");
static_assert(offsetof(PublicSetting, maxSubproblems) == 32, "layout");
static_assert(offsetof(PublicSetting, maxTimeSeconds) == 36, "layout");
static_assert(offsetof(PublicSetting, reserved40) == 40, "layout");
static_assert(offsetof(PublicSetting, ignoreIntegers) == 48, "layout");
static_assert(offsetof(PublicSetting, reserved49) == 49, "layout");
static_assert(offsetof(PublicSetting, stepEachPass) == 50, "layout");
static_assert(offsetof(PublicSetting, assumeNonNegative) == 51, "layout");
static_assert(offsetof(PublicSetting, integerTolerance) == 56, "layout");

static_assert(sizeof(NonlinearSetting) == 72, "NonlinearSetting is 72 bytes");
static_assert(offsetof(NonlinearSetting, option0) == 0, "layout");
static_assert(offsetof(NonlinearSetting, option8) == 8, "layout");
static_assert(offsetof(NonlinearSetting, option16) == 16, "layout");
static_assert(offsetof(NonlinearSetting, option24) == 24, "layout");
static_assert(offsetof(NonlinearSetting, option32) == 32, "layout");
static_assert(offsetof(NonlinearSetting, option36) == 36, "layout");
static_assert(offsetof(NonlinearSetting, option40) == 40, "layout");
static_assert(offsetof(NonlinearSetting, option44) == 44, "layout");
static_assert(offsetof(NonlinearSetting, acceptAnyMethod) == 48, "layout");
static_assert(offsetof(NonlinearSetting, option52) == 52, "layout");
static_assert(offsetof(NonlinearSetting, option56) == 56, "layout");
static_assert(offsetof(NonlinearSetting, option64) == 64, "layout");

// Unlimited allowance in the sensitivity report.
constexpr double kNoLimit = 1e30;

// One line of the sensitivity report.
struct SensitivityItem {
  double value = 0.0;              // reduced cost, or shadow price
  double allowableIncrease = 0.0;  // how far the coefficient / rhs may rise
  double allowableDecrease = 0.0;  // how far it may fall, as a magnitude
};

struct SensitivityReportData {
  std::vector<SensitivityItem> variables;    // one per variable
  std::vector<SensitivityItem> constraints;  // one per tableau row
};

// How far each variable alone can move; an unlimited direction is -DBL_MAX
// (lower) or +DBL_MAX (upper).
struct LimitReportData {
  std::vector<double> lowerLimit;
  std::vector<double> upperLimit;
  std::vector<double> objectiveAtLower;
  std::vector<double> objectiveAtUpper;
};

#endif  // ZSOLVER_TYPES_H
