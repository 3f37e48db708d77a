// zsolver: a linear and mixed-integer programming library for a spreadsheet's
// Solver. The host fills the settings blocks and a problem, calls
// SetupProblem, then NextStep until a final result comes back, and reads the
// solution, the counters and the two reports.
//
// This header is the C++ face of the library: the exported class
// ZSolverSystem, with the result codes, the relation type, the two settings
// blocks (whose byte layouts are an interface format) and the report records
// from <zsolver/types.h>, which it includes. Hosts that cannot use a C++
// class across the library boundary use the flat functions of
// <zsolver/zsolver.h> instead.
#ifndef ZSOLVER_ZSOLVERSYSTEM_H
#define ZSOLVER_ZSOLVERSYSTEM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zsolver/types.h"
#include "zsolver/zsolver_export.h"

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
  // Binding bounds, on top of the problem the members above set (or on a
  // model loaded whole): lower <= x[column] <= upper and lower <= A[row] . x
  // <= upper, -HUGE_VAL and +HUGE_VAL for no limit. Unlike SetUpperBound and
  // SetLowerBound, these limit the solution: SetupProblem writes them onto
  // the engine's rows (bound rows, lower-bound entries, ranged rows). A
  // column's binding bounds replace its domain (x >= 0 under
  // assumeNonNegative) and the bound entries given for it; a row's replace
  // its relation and right-hand side (both limits infinite: the row is
  // left out). A second call for the same column or row replaces the first.
  // Answer 0, or 8 (InvalidModel) with a reason (GetFailureReason) and
  // nothing changed: a NaN, a lower limit of +infinity or an upper one of
  // -infinity, lower above upper, or an index past the columns (C's length,
  // or A's columns before C is set) or the rows as set now. ResetBaseModel
  // drops them. Throws std::bad_alloc when memory runs out (nothing changed).
  ZSolverResult SetColumnBounds(unsigned column, double lower, double upper);
  ZSolverResult SetRowBounds(unsigned row, double lower, double upper);
  // A model file replaces the problem, as a whole model loaded at once
  // (bounds that bind, ranged rows, integer and binary columns, the
  // objective's sense and constant). The format is the name's: ".mps" MPS
  // in the fixed layout or, where that fails, the free one; ".fmps" and
  // ".freemps" free MPS; ".lp" CPLEX LP; each also with ".gz". The path is
  // opened for reading only, as given (nothing expands it). Answers 0, or 8
  // (InvalidModel) with the reason (GetFailureReason: "FILE:LINE: what" for
  // a parse error, "FILE: what" for a file that cannot be read or a name of
  // no known format) and the old problem kept. Throws std::bad_alloc when
  // memory runs out (nothing changed).
  ZSolverResult ReadModel(const char* path);
  // The same for a model held in text: format is "mps" (either layout),
  // "fixed-mps", "free-mps" or "lp"; messages name the text "model".
  ZSolverResult ReadModelFromString(const char* text, const char* format);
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
  // and leaves the instance without an engine. With binding bounds or a
  // loaded model, the problem is translated here, once, and the engine
  // solves that translation: a change made after this call takes effect at
  // the next SetupProblem (without them the engine reads the problem live,
  // at each solve start). Every 8 comes with a reason (GetFailureReason).
  ZSolverResult SetupProblem();
  // One step of the solve. Without an engine returns 9. std::bad_alloc inside
  // the step destroys the engine and returns 10; any other exception stops
  // the engine (it stays) and returns 9. Throws nothing.
  ZSolverResult NextStep();
  ZSolverResult GetLastResult() const;  // 9 without an engine
  // Why the last call answered 8 (InvalidModel), when it did; otherwise why
  // a step of the current solve answered 9 (Failed), in words: which claim
  // failed its check and by how much, or what stopped the step. Empty until
  // a step of the solve answers 9; "no problem is set up" without an
  // engine.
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
  // solution, or a linear program that ended infeasible, answers -infinity
  // (maximising) or +infinity (minimising).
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

  // --- The engine. 0 (the default) is the dense tableau engine, 1 the
  // revised simplex engine on a factorized basis. SetEngine records a known
  // value for the next SetupProblem and returns 0; any other value changes
  // nothing and returns 8. The choice lives in the problem store, so the
  // object layout is unchanged; copies and assignment carry it along.
  int SetEngine(int engine);
  int GetEngine() const;

  // The blocks sit first so that the instance address is the public block's.
  PublicSetting publicSetting;
  NonlinearSetting nonlinearSetting;

 private:
  void ResetPublicSetting();
  void ResetNonlinearSetting();
  friend void ZSolverResetSettings(ZSolverSystem& system);
  friend BaseModel& ZSolverProblemStore(ZSolverSystem& system);
  friend ISolverEngine* ZSolverEngineOf(ZSolverSystem& system);

  BaseModel* baseModel;
  ISolverEngine* engine;
  std::int32_t activeMethod;
};

#endif  // ZSOLVER_ZSOLVERSYSTEM_H
