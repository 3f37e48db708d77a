// RevisedEngine: the second ISolverEngine, the revised simplex method on a
// factorized basis (BoundedSimplex), for models of hundreds or thousands of
// rows where the dense tableau is slow.
//
// It solves the same model with the same preprocessing meaning as the
// tableau engine: at every solve start it reads the problem store into a
// working model of rows (the host's rows, then a target row, then the two
// rows of each binary variable) over variables that are non-negative or
// free; a row whose relation value is outside 1..3 binds as an equality; the
// bound maps only decide which variables are free, clamp binaries and refuse
// a conflict (11, 12), exactly as there. Inside, that working model becomes
// a bounded LP: a row with one entry becomes a bound of its variable, an
// empty row is checked and dropped, the rest are scaled by powers of two and
// solved. Every Optimal, Infeasible and Unbounded is checked against the
// working model in its own terms (each row on its own scale, the dual
// signs, the Farkas certificate, the ray) before it is reported; a failed
// check is recovered (refactorization, then a restart from the slack basis
// with tighter tolerances) and otherwise ends in Failed with its reason.
//
// An integer model (integer or binary variables, ignoreIntegers clear) is
// solved by this engine's own branch and bound (revised/revised_search.cpp):
// nodes are bound changes against their parent, re-solved from the basis
// the search holds by the dual simplex; best-bound selection with
// depth-first plunging; pseudocost branching; row propagation and
// reduced-cost fixing at every node; rounding heuristics at every node's
// LP point. Every incumbent is checked against the working model's rows and
// integrality before it is kept; a node is closed only by a bound computed
// from its own duals, a checked Farkas certificate of its bounds, or
// propagation; a node no solve settles makes the answer Failed when its
// region could still hold a better point. A relaxation that is unbounded
// is handed to a tableau engine over the same settings and store, whose
// search settles that case; IntegerEngine() names it.
//
// The settings block and the store are read through the pointers given at
// construction and must outlive the engine. Not copyable.
#ifndef ZSOLVER_REVISED_REVISEDENGINE_H
#define ZSOLVER_REVISED_REVISEDENGINE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ISolverEngine.h"
#include "revised/BoundedSimplex.h"
#include "zsolver/types.h"

class BaseModel;
namespace revised {
struct Cut;
}
class ZLinearEngine;

class RevisedEngine : public ISolverEngine {
 public:
  RevisedEngine(PublicSetting* settings, BaseModel* model);
  ~RevisedEngine() override;
  RevisedEngine(const RevisedEngine&) = delete;
  RevisedEngine& operator=(const RevisedEngine&) = delete;

  ZSolverResult NextStep() override;
  ZSolverResult Iterate() override;
  ZSolverResult GetLastResult() override;
  ColVector GetSolution() override;
  double GetOptimalValue() override;
  int GetEngineType() override { return 2; }
  int GetIteration() override;
  int GetSubproblemCount() override;
  int GetSubIteration() override;
  double GetTotalTime() override;
  SensitivityReportData GetSensitivityReportData() override;
  LimitReportData GetLimitReportData() override;
  bool IsRunning() override;
  void Stop() override;
  std::string GetFailureReason() override;
  void SetFailureReason(const std::string& reason) override;

  // The tableau engine running this solve's integer search; null while the
  // model is solved here.
  ZLinearEngine* IntegerEngine() { return integer_.get(); }

  // --- This engine's integer search as a host reads it (nothing changes).
  // Values are in the host's terms (its sense, with the objective constant).
  bool Searching() const { return search_ != nullptr; }
  bool SearchHasIncumbent() const;
  // The incumbent over the store's variables; null without one.
  const std::vector<double>* SearchIncumbent() const;
  double SearchIncumbentValue() const;
  // The best objective an integer point can still reach: the incumbent's
  // once the search has ended complete; -inf/+inf (host sense) when it
  // proved there is none.
  double SearchBestBound() const;
  // |bound - incumbent| / |bound| in the search's terms; +inf without an
  // incumbent.
  double SearchGap() const;
  int SearchOpenNodes() const;
  // Bytes the open-node storage may hold before the search ends with 10
  // (OutOfMemory), its incumbent and counters still readable.
  static constexpr std::size_t kNodeMemoryBudget = std::size_t(1) << 30;
  struct Search;  // the search's state (revised/revised_search.cpp)

 private:
  // The working model in rows (the tableau engine's rows and variables).
  struct RowModel {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<std::int32_t> rowStart{0};  // row-wise entries
    std::vector<std::int32_t> rowCol;
    std::vector<double> rowVal;
    std::vector<double> b;
    std::vector<std::int32_t> rel;  // 1 <=, 2 =, 3 >= (others bind as =)
    std::vector<double> cmax;       // maximised objective
    std::vector<char> nonNegative;
  };

  bool StoreIsConsistent();
  // Reads the store; false with lastResult_ 11 or 12 on a refused start.
  bool LoadRows();
  // The bounded LP of the rows; false when the rows alone prove the model
  // infeasible (certificate_ then holds the row multipliers).
  bool BuildLp();
  void StartCore(bool tight);
  ZSolverResult Pass();
  ZSolverResult Settle(ZSolverResult claim);
  void RefreshSolution();

  // Row multipliers of the working model (maximised form) from the core's
  // duals, and from its Farkas multipliers.
  void RowDuals(std::vector<double>& u, std::vector<double>& g);
  void RowFarkas(std::vector<double>& u);
  bool PrimalHolds();
  bool DualHolds();
  bool FarkasHolds(const std::vector<double>& u);
  bool RayHolds();
  bool Fails(const char* format, ...);
  void ComputeSensitivity();

  // The integer search (revised/revised_search.cpp).
  ZSolverResult SearchBegin();
  ZSolverResult NodePass();
  // The stopping test on the relative gap, after every pass of the tree.
  ZSolverResult SearchGapTest();
  ZSolverResult SearchFinish();
  void SearchClose();
  void SearchApplyBounds();
  double SearchNodeBound();
  bool SearchPointInBox();
  bool SearchFarkasHolds();
  bool SearchFarkasHolds(double sign);
  double SearchCutoff() const;
  bool SearchPrunable(double bound) const;
  // Keeps x (model units, store's variables) as the incumbent when it
  // passes the check and improves; x is snapped in place.
  bool SearchOffer(std::vector<double>& x);
  void SearchRound();
  void SearchRootCuts();
  void SearchLoadWithCuts(const revised::SparseLp& base,
                          const std::vector<revised::Cut>& cuts);
  ZSolverResult SearchIterate();
  ZSolverResult SearchPass();
  double HostValue(double minimised) const;

  std::unique_ptr<Search> search_;
  PublicSetting* settings_;
  BaseModel* store_;
  std::unique_ptr<ZLinearEngine> integer_;

  RowModel rows_;
  std::vector<std::int32_t> relations_;  // as the store gives them, + added
  std::int32_t sense_ = 1;
  std::int32_t variableCount_ = 0;

  // The bounded LP and how it maps onto the rows.
  revised::SparseLp lp_;
  std::vector<std::int32_t> keptRow_;   // LP row -> working row
  std::vector<std::int32_t> lowerRow_;  // working row of a variable's lower
  std::vector<std::int32_t> upperRow_;  // and upper bound, -1: none / x >= 0
  std::vector<double> rowScale_, colScale_;
  revised::BoundedSimplex core_;
  bool coreLoaded_ = false;
  bool provenInfeasible_ = false;  // by the rows alone (empty or crossing)
  std::vector<double> certificate_;

  enum class State { Idle, Solving, Done };
  State state_ = State::Idle;
  ZSolverResult lastResult_ = Infeasible;
  std::int32_t iteration_ = 0;
  std::int64_t startClock_ = 0;
  std::int32_t elapsedMs_ = 0;
  bool timeLimitReported_ = false;
  bool iterationLimitReported_ = false;
  std::vector<double> solution_;
  std::string failureReason_;
  std::string checkFailure_;
  std::int32_t failedChecks_ = 0;
  bool reportReady_ = false;
  SensitivityReportData sensitivity_;
  LimitReportData limits_;
};

#endif  // ZSOLVER_REVISED_REVISEDENGINE_H
