// ZLinearEngine: the linear and mixed-integer engine, the only ISolverEngine.
//
// At every solve start it copies the BaseModel into its own working model
// (LoadModel) and rewrites the copy for a maximising tableau (Preprocess): a
// minimisation is negated once, a target value becomes an Equal row, each
// binary variable gets the rows x >= 0 and x <= 1, and each variable gets its
// non-negativity flag. It then drives its SimplexTableau pass by pass through
// both phases and, when integer variables end fractional, hands the passes
// over to a BranchTree whose subproblems are engines of this same class.
//
// The engine reads the settings block and the BaseModel through the pointers
// given at construction, at the moment each field is needed; both must
// outlive it. Exceptions from the tableau, the tree or the matrix library
// pass through NextStep unchanged and leave the engine in the state it had
// when they arose; the owning ZSolverSystem decides what follows.
//
// Members are public: the tableau reads the preprocessed model during
// initialize, the tree builds subproblems from it, and the reports read it.
// An engine is neither copyable nor movable.
#ifndef ZSOLVER_ENGINE_ZLINEARENGINE_H
#define ZSOLVER_ENGINE_ZLINEARENGINE_H

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ISolverEngine.h"
#include "model/ZLinearModel.h"
#include "simplex/kernels.h"
#include "zsolver/types.h"

class BaseModel;
class BranchNode;
class BranchTree;
class SimplexTableau;

enum EngineState : std::int32_t {
  Idle = 0,           // no solve in progress
  PhaseOne = 1,       // the first phase drives artificial columns out
  PhaseTwo = 2,       // the real objective
  BranchAndBound = 3  // the BranchTree drives the passes
};

struct RunStatus {
  EngineState state = Idle;
  std::int32_t iteration = 0;    // passes since the solve started
  std::int64_t startClock = 0;   // millisecondClock() at solve start
  std::int32_t elapsedMs = 0;    // from startClock to the last Iterate return
  std::vector<double> solution;  // one value per variable, host's terms
};

class ZLinearEngine : public ISolverEngine, public ZLinearModel {
 public:
  // Reads neither pointer; creates the tableau. lastResult starts at 3.
  ZLinearEngine(PublicSetting* settings, BaseModel* model);
  // Deletes the tableau, then the tree with its subproblem engines.
  ~ZLinearEngine() override;
  ZLinearEngine(const ZLinearEngine&) = delete;
  ZLinearEngine& operator=(const ZLinearEngine&) = delete;

  // From Idle: loads and preprocesses the model (11 or 12 refuse the start;
  // 9 when the store no longer holds a consistent problem), builds the
  // tableau, starts the clock; then, in every state, returns Iterate().
  ZSolverResult NextStep() override;
  // Runs passes until a result, a limit, or one pass with stepEachPass.
  // Limits (5, 6) are returned once per solve and keep the solve going.
  ZSolverResult Iterate() override;
  ZSolverResult GetLastResult() override { return lastResult; }
  // variableCount values; std::logic_error("no result") when empty.
  ColVector GetSolution() override;
  // ObjectiveValue with the host's sign, plus the objective constant.
  double GetOptimalValue() override;
  int GetEngineType() override { return 2; }
  int GetIteration() override { return run.iteration; }
  int GetSubproblemCount() override;
  int GetSubIteration() override;
  double GetTotalTime() override { return run.elapsedMs / 1000.0; }
  SensitivityReportData GetSensitivityReportData() override;
  LimitReportData GetLimitReportData() override;
  bool IsRunning() override { return run.state != Idle; }
  // Back to Idle; everything else stays readable.
  void Stop() override { run.state = Idle; }
  std::string GetFailureReason() override { return failureReason; }
  void SetFailureReason(const std::string& reason) override {
    failureReason = reason;
  }

  // --- Used by the branch-and-bound search.
  // Copies the working model of source (not its settings, store, binary
  // list, results, flags, reports, tableau or tree) and resets run.
  void CopyModelFrom(const ZLinearEngine& source);
  // Loads target (a fresh engine) with this engine's model plus one row per
  // bound of node: lower bounds (>=) first, then upper bounds (<=), each in
  // ascending variable order; marks target as a subproblem.
  void LoadSubproblem(const BranchNode& node, ZLinearEngine& target) const;
  // matrixC . solution, as solved (maximised, without the constant).
  double ObjectiveValue();
  // out := GetSolution(), into out's own array where it fits.
  void CopySolution(ColVector& out) const;
  // Makes an engine whose subproblem has been evaluated what a new engine
  // over the same settings block and store is, ready for LoadSubproblem,
  // while keeping its storage (arrays, vectors, map nodes, its tableau's
  // scratch) for the next subproblem.
  void Recycle();
  // integerFlags[j]; j must be below variableCount.
  bool IsIntegerVariable(unsigned j) const {
    return j < integerFlags.size() && integerFlags[j];
  }

  // --- Steps of a solve start and of a pass.
  void LoadModel();
  bool Preprocess();
  void AddTargetRow();
  bool AddBinaryRows();
  bool CheckBounds() const;
  ZSolverResult SimplexPass();
  void RefreshSolution();

  // --- The search as a host reads it (engine/search_view.cpp). Nothing here
  // changes the engine or its tree. Values are internal (maximised, without
  // the objective constant); without a search there is no incumbent and the
  // bound is ObjectiveValue().
  bool HasIncumbent() const;
  // The incumbent's solution, its integer entries rounded; null without one.
  const ColVector* IncumbentSolution() const;
  // The best objective an integer solution can still reach: the search's
  // best bound, never below the incumbent; the incumbent itself once the
  // search has run to an empty queue (-infinity when it found none).
  double SearchBound();
  // (bound - incumbent) / |bound|: the ratio the gap test compares with
  // integerTolerance. +infinity without an incumbent.
  double SearchGap();
  int OpenNodeCount() const;
  // An internal objective value in the host's terms, as GetOptimalValue
  // reports the current solution's.
  double HostObjective(double internal) const;

  // --- Reports.
  void ComputeSensitivity();
  void ComputeLimits();

  PublicSetting* settings;
  BaseModel* baseModel;
  std::vector<bool> nonNegative;
  std::vector<bool> integerFlags;
  std::vector<unsigned> binaryVariables;
  std::map<unsigned, double> upperBounds;
  std::map<unsigned, double> lowerBounds;
  unsigned variableCount = 0;
  std::vector<ZSolverSetting::RelationType> relations;
  RunStatus run;
  ZSolverResult lastResult = Infeasible;
  bool isSubproblem = false;
  bool timeLimitReported = false;
  bool iterationLimitReported = false;
  std::string failureReason;  // why the solve ended with Failed
  SensitivityReportData sensitivityData;
  LimitReportData limitData;
  SimplexTableau* tableau = nullptr;
  BranchTree* branchTree = nullptr;
  // For a subproblem engine: the engine whose search it belongs to, whose
  // clock and time-limit flag its time test reads (null otherwise).
  const ZLinearEngine* searchOwner = nullptr;
  // The relaxation ended Unbounded at a point with a fractional integer
  // variable, so the search looks for any integer point instead: its
  // subproblems carry a zero objective. An unbounded relaxation says that
  // the integer model is unbounded only when it has an integer point (the
  // data are rational), and that it is infeasible when it has none.
  bool feasibilitySearch = false;
  // Expansions the search for an integer point may make before it answers
  // Failed (docs/numerics.md): about 0.2 s on a model of two rows.
  static constexpr int kFeasibilityBudget = 20000;

 private:
  // False, with the reason in failureReason, when the store no longer
  // describes a problem that can be copied safely (its dimensions or its
  // relations disagree with its rows).
  bool StoreIsConsistent();
  // Milliseconds since run.startClock, now.
  std::int32_t ElapsedNow() const;
  // The steps of Iterate. What a pass's result r (not InProgress) means in
  // the current state: the next state, and InProgress when the solve goes
  // on (the second phase, or the search), r otherwise.
  ZSolverResult FollowPassResult(ZSolverResult r);
  // The iteration limit, then the time limit, each returned once per solve;
  // InProgress when neither fires.
  ZSolverResult CheckLimits();
  // The start of a search for an integer point (feasibilitySearch), its
  // tree just made: Infeasible (and Idle) when rowWithoutIntegerPoint proves
  // that there is none, else InProgress with the tree's expansion budget
  // set to kFeasibilityBudget.
  ZSolverResult StartFeasibilitySearch();
  // The final result of a search for an integer point (feasibilitySearch),
  // from the tree's r: Unbounded once an integer point is known.
  ZSolverResult EndFeasibilitySearch(ZSolverResult r);
  // GetSolution's length; std::logic_error("no result") when empty.
  unsigned SolutionLength() const;

  std::vector<double> columnValues;  // scratch for RefreshSolution

  // --- Numerical safeguards (simplex/safeguards/numerics.h, docs/numerics.md).
 public:
  // Checks a final claim of the simplex against the working model; returns
  // it when it holds. Otherwise returns InProgress after a recovery (the
  // first failure of the solve) or a guarded restart from the starting
  // basis (the second, while restarts remain), and Failed at the next.
  ZSolverResult SettleClaim(ZSolverResult claim);
  // The checks themselves, on the current basis (docs/numerics.md).
  // A check that fails says why in checkFailure.
  bool PrimalHolds();
  bool DualHolds();
  bool RayHolds(unsigned column) const;
  bool FarkasHolds();
  // Some column that makes the plain pricing report unboundedness carries
  // a ray that RayHolds accepts.
  bool UnboundedHolds();
  // Turns the guarded rules on and rebuilds the tableau for the current
  // basis; when that basis is singular or no longer fits its phase, starts
  // the solve again from the starting basis under the guarded rules.
  void Recover();
  // One pass under the guarded rules (the iteration is already counted).
  ZSolverResult GuardedPass();

  // The safeguards' switch, on by default; off runs the plain algorithm
  // (tests compare the two). Subproblems take the owner's value, and so do
  // the kernels' wide vectors (same results either way; tests clear it to
  // run the baseline path).
  bool safeguards = true;
  bool wideVectors = true;
  // The pivot's choice of sweeps (SimplexTableau::sparsePercent and
  // skipZeroStrips), the same bits either way up to the signs of zeros;
  // subproblems take the owner's values, tests and benchmarks set them.
  unsigned sparsePercent = tableau_kernels::kSparsePercent;
  bool skipZeroStrips = true;
  int failedChecks = 0;      // claims that failed their check in this solve
  int restarts = 0;          // guarded restarts from the starting basis
  int claimColumn = -1;      // the guarded pass's ray column, for the check
  int cleanupPasses = 0;     // dual cleanup pivots at the optimum, this solve
  int cleanupLeft = -1;      // the column the last cleanup pivot took out
  std::string checkFailure;  // what the last failed check found

 private:
  // Cycle watch, after each pivot: 0 when the phase objective made
  // progress, 1 when it did not, 2 when some basis has been met kCycleVisits
  // times since the last progress under the same rules (or the stall lasted
  // kStallPasses passes): a cycle.
  int WatchProgress();
  void ResetProgress();
  int ProgressKey() const;
  void RefreshGuardedSigma();
  // Rebuilds the tableau (Recover's fallback included); false once the
  // restarts are used up.
  bool RebuildGuarded();
  // The guarded pass at a second-phase optimum on a freshly rebuilt
  // tableau: refinement, the cleanup pivots, then the claim.
  ZSolverResult GuardedOptimum();
  void Restart();
  void ModelDirection(unsigned column, std::vector<double>& direction) const;
  void ModelDuals(std::vector<double>& duals) const;
  // The steps of FarkasHolds, each false (with checkFailure) when its part
  // of the certificate fails: the model multipliers u scaled to largest 1;
  // the combination y . A(j) of each variable column, adding to slack what
  // its wrong-signed parts allow and keeping in columnLeast the smallest
  // non-zero column maximum; then the rows' signs and the bound y . b.
  bool FarkasMultipliers(std::vector<double>& u);
  bool FarkasColumnsHold(const std::vector<double>& u, double& slack,
                         double& columnLeast);
  bool FarkasBoundHolds(const std::vector<double>& u, double slack,
                        double columnLeast);
  // The reduced cost of variable v from the model and multipliers u, and
  // the check's limit for it in limit.
  double ModelReducedCost(unsigned v, const std::vector<double>& u,
                          double& limit) const;
  // Row k's slack or surplus column (-1 for an Equal row) and the check's
  // limit for its reduced cost, SlackReducedCost.
  int SlackPricing(unsigned k, double& limit) const;
  double SlackReducedCost(unsigned k, const std::vector<double>& u) const;
  // The eligible non-basic column (a variable's, its negative half, or a
  // slack)
  // whose model reduced cost exceeds its check limit the most; -1 if none.
  int ModelPricedColumn() const;
  // Records a failed check's finding (printf format); returns false.
  bool CheckFails(const char* format, ...);
  // Cleanup pivots allowed per solve: twice the rows, and 20.
  int CleanupLimit() const;

  double progressBest = 0.0;
  int progressState = -1;
  int guardedState = -1;  // the phase of the last guarded sigma
  int stallPasses = 0;
  bool lowestIndexRule = false;
  std::unordered_map<unsigned long long, int> seenBases;  // visits per basis
};

#endif  // ZSOLVER_ENGINE_ZLINEARENGINE_H
