// zsolver: a linear and mixed-integer programming library for a spreadsheet's
// Solver. The host fills the settings blocks and a problem, calls
// SetupProblem, then NextStep until a final result comes back, and reads the
// solution, the counters and the two reports.
//
// This header is the C++ face of the library: the exported class
// ZSolverSystem, the result codes, the relation type, the two settings blocks
// (whose byte layouts are an interface format) and the report records. Hosts
// that cannot use a C++ class across the library boundary use the flat
// functions of <zsolver/zsolver.h> instead.
#ifndef ZSOLVER_ZSOLVERSYSTEM_H
#define ZSOLVER_ZSOLVERSYSTEM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zsolver/zsolver_export.h"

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

class BaseModel;
class ISolverEngine;

// The object a host creates, fills and drives. It owns its two settings
// blocks (at byte offsets 0 and 64, so the flat functions reach them by
// address), one problem store for its whole life, and at most one engine,
// which each successful SetupProblem replaces. Calls on one instance must not
// overlap; different instances share nothing.
class ZSOLVER_API ZSolverSystem {
 public:
  // Zero-fills both settings blocks, then writes their defaults; creates an
  // empty problem store and no engine. Throws std::bad_alloc when memory runs
  // out (no instance results).
  ZSolverSystem();
  // Destroys the engine, if any, then the problem store.
  ~ZSolverSystem();
  // A new instance holding a copy of the source's settings, activeMethod and
  // problem, and no engine (as after assignment to a new instance).
  ZSolverSystem(const ZSolverSystem& source);
  // Copies both settings blocks and activeMethod, and gives this instance a
  // deep copy of the source's problem store. This instance's engine, which
  // was set up for its old problem, is destroyed: SetupProblem must run again
  // before the next NextStep. No store or engine is ever shared. If copying
  // the problem runs out of memory, std::bad_alloc leaves this instance with
  // its old problem, its old settings and its engine.
  ZSolverSystem& operator=(const ZSolverSystem& source);

  // --- The problem. Array setters follow one rule: a non-null pointer
  // replaces the field with `count` values read from it; a null pointer with
  // count 0 empties it; a null pointer with a non-zero count changes nothing.
  // Nothing is checked here; SetupProblem checks the dimensions.
  void SetMatrixA(unsigned rows, unsigned cols, const double* data);
  void SetMatrixB(unsigned count, const double* data);
  void SetMatrixC(unsigned count, const double* data);
  void SetRelations(unsigned count, const ZSolverSetting::RelationType* data);
  void SetIntegerVariables(unsigned count, const unsigned* data);
  void SetBinaryVariables(unsigned count, const unsigned* data);
  // Bounds only tighten: a stored upper bound is replaced only by a smaller
  // value, a lower bound only by a larger one (NaN never replaces a bound).
  void SetUpperBound(unsigned index, double value);
  void SetLowerBound(unsigned index, double value);
  void SetObjectiveConstaint(double value);
  // Empties every array and both bound maps; keeps the objective constant.
  void ResetBaseModel();
  // The arrays as last set; valid until the next change of that array.
  const std::vector<double>& GetOriginMatrixA() const;
  const std::vector<double>& GetOriginMatrixB() const;
  const std::vector<double>& GetOriginMatrixC() const;

  // --- The solve.
  // Returns 8 (InvalidModel) when the dimensions disagree, the objective is
  // empty, the relations do not hold one value per row, or the method is not
  // 2 without acceptAnyMethod; the old engine, if any, then stays. Otherwise
  // writes variableCount, replaces the engine with a fresh idle one and
  // returns 0. std::bad_alloc from creating the engine passes to the caller
  // and leaves the instance without an engine.
  ZSolverResult SetupProblem();
  // One step of the solve. Without an engine returns 9. std::bad_alloc inside
  // the step destroys the engine and returns 10; any other exception stops
  // the engine (it stays) and returns 9. Throws nothing.
  ZSolverResult NextStep();
  ZSolverResult GetLastResult() const;  // 9 without an engine
  // Why a step of the current solve answered 9 (Failed), in words: which
  // claim failed its check and by how much, or what stopped the step.
  // Empty until a step of the solve answers 9; "no problem is set up"
  // without an engine.
  std::string GetFailureReason() const;
  // Copies the reason, cut to count - 1 bytes and terminated by a zero byte,
  // into out (when out is not null and count is not 0) and returns its
  // full length in bytes.
  unsigned GetFailureReason(unsigned count, char* out) const;
  int GetIteration() const;        // 0 without an engine
  int GetSubproblemCount() const;  // 0 without an engine
  int GetSubIteration() const;     // 0 without an engine
  double GetTotalTime() const;     // seconds; 0.0 without an engine
  double GetOptimalValue() const;  // 0.0 without an engine
  bool IsRunning() const;          // false without an engine
  void Stop();                     // nothing without an engine
  // The solution, one value per variable; empty without an engine. Throws
  // std::logic_error("no result") when the engine holds no solution yet.
  std::vector<double> GetSolution() const;
  // Copies min(n, count) values into out (when not null) and returns n, the
  // solution's length; 0 without an engine. Throws like the vector form.
  unsigned GetSolution(unsigned count, double* out) const;
  // Recomputed on every call. Without an engine: empty records.
  // GetLimitReportData throws std::logic_error("no result") before the engine
  // has a solution.
  SensitivityReportData GetSensitivityReportData() const;
  LimitReportData GetLimitReportData() const;

  // --- The integer search, read-only: nothing here changes the solve.
  // Readable between steps and after any result (limits included). Values
  // are the host's objective, sign restored and constant added, like
  // GetOptimalValue. Outside a search (no engine, a model without integers,
  // a relaxation that came out integral) there is no incumbent and the bound
  // is the current solution's objective value.
  //
  // An integer solution has been found (by the search running now, or by
  // the last one, until the next solve starts).
  bool HasIncumbent() const;
  // The incumbent's objective value; 0.0 without one. Once a search has
  // ended with it, equal to GetOptimalValue.
  double GetIncumbentValue() const;
  // The incumbent, one value per variable, integer entries rounded; empty
  // without one.
  std::vector<double> GetIncumbent() const;
  // Copies min(n, count) incumbent values into out (when not null) and
  // returns n; 0 without an incumbent.
  unsigned GetIncumbent(unsigned count, double* out) const;
  // The best objective value an integer solution can still have: an upper
  // bound when maximising, a lower bound when minimising, never worse than
  // the incumbent. A search that has run to its end without an integer
  // solution answers -infinity (maximising) or +infinity (minimising).
  // 0.0 without an engine; throws std::logic_error("no result") like
  // GetOptimalValue when the engine holds no solution yet.
  double GetBestBound() const;
  // (bound - incumbent) / |bound| on the maximised objective without the
  // objective constant, as the search works on it: the ratio that
  // the search's gap test compares with integerTolerance (for a positive
  // bound it stops once the gap is below the tolerance). 0 when the
  // incumbent is proven optimal; +infinity without an incumbent.
  double GetRelativeGap() const;
  // Subproblems waiting in the search's queue; 0 outside a search.
  int GetOpenNodeCount() const;

  // The blocks sit first so that the instance address is the public block's.
  PublicSetting publicSetting;
  NonlinearSetting nonlinearSetting;

 private:
  void ResetPublicSetting();
  void ResetNonlinearSetting();
  friend void ZSolverResetSettings(ZSolverSystem& system);

  BaseModel* baseModel;
  ISolverEngine* engine;
  std::int32_t activeMethod;
};

#endif  // ZSOLVER_ZSOLVERSYSTEM_H
