// SimplexTableau: the dense two-phase simplex tableau each engine owns.
//
// initialize() rewrites the engine's preprocessed model (maximise c . x
// subject to rows of any relation, some variables free) into standard form:
//
//   1. a row with b[i] < 0 is multiplied by -1 and its relation swapped
//      (<= and >= trade places, = stays), so that b >= 0;
//   2. a free variable x_j becomes x_j+ - x_j-, its NegativePart column
//      (the negated column) placed right after it;
//   3. each <= row gets a slack column (+1), each >= row a surplus (-1);
//   4. each row that then has no unit column gets an Artificial column.
//
// Column layout: variables in order (each free one followed by its negative
// part), then slack and surplus columns in row order, then artificial
// columns in row order. The starting basis takes, for each row, its lowest
// unit column. When an artificial column is basic the first phase maximises
// -(sum of artificials); the second phase restores the objective and bars
// artificial columns from entering.
//
// The tableau always maximises. matrixA is the body in the current basis,
// matrixB the values of the basic variables, matrixC the objective row of
// the current phase; sigma (reduced costs) is recomputed in full each pass.
// Between passes, for every row i: basicCosts[i] == matrixC[basis[i]], and
// column basis[i] of matrixA is the i-th unit vector up to rounding.
//
// Members are public because the engine and the reports read them after a
// solve. The tableau raises no exceptions of its own: index and dimension
// errors come from the matrix library. Not copyable.
#ifndef ZSOLVER_SIMPLEX_SIMPLEXTABLEAU_H
#define ZSOLVER_SIMPLEX_SIMPLEXTABLEAU_H

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "matrix/ZMatrix.h"
#include "matrix/vectors.h"
#include "model/ZLinearModel.h"
#include "simplex/kernels.h"

class ZLinearEngine;

// Kind of a tableau column.
enum VariableKind : std::uint32_t {
  Structural = 0,    // a model variable, or the positive part of a free one
  NegativePart = 1,  // the negated copy of a free variable
  Slack = 2,         // slack (+1) of a <= row, surplus (-1) of a >= row
  Artificial = 3     // an artificial column of the first phase
};

// A column that initialize adds: one non-zero coefficient.
struct ColumnEntry {
  unsigned column;
  std::uint32_t kind;
  double value;
  unsigned row;
};

// The line computeSigma writes to standard error before rethrowing a logic
// error: "计算sigma时：" in GBK, followed by what() and an end of line.
inline constexpr char kSigmaDiagnostic[] =
    "\xBC\xC6\xCB\xE3\x73\x69\x67\x6D\x61\xCA\xB1\xA3\xBA";

class SimplexTableau : public ZLinearModel {
 public:
  explicit SimplexTableau(ZLinearEngine* owner);
  SimplexTableau(const SimplexTableau&) = delete;
  SimplexTableau& operator=(const SimplexTableau&) = delete;

  // Rebuilds everything from the owner's preprocessed model (see above).
  // Reads the owner's matrixA, matrixB, matrixC, relations, variableCount,
  // nonNegative and settings->objectiveSense. Expects one relation per row.
  void initialize();

  // Some row's basic column is Artificial.
  bool hasArtificialInBasis() const;
  // true: saves matrixC and sets the first-phase objective (-1 on
  // artificial columns). false: marks the second phase, pivots basic
  // artificials out onto their row's surplus column where it has one,
  // restores the saved objective (0 on artificial columns).
  void setPhase(bool firstPhase);
  // Recomputes sigma = matrixC - basicCosts^T * matrixA and chooses the
  // entering column: 0 chosen (in enteringColumn), 1 optimal (enteringColumn
  // untouched), 2 unbounded (some eligible column with sigma > kEpsilon has
  // no entry >= kEpsilon; enteringColumn still receives the choice). Writes
  // the diagnostic line to stderr before rethrowing a std::logic_error.
  int computeSigma(int& enteringColumn);
  // Ratio test on the column from the last computeSigma; fills theta, may
  // set degenerate, and writes the leaving row.
  void computeTheta(int enteringColumn, int& leavingRow);
  // Gauss-Jordan pivot on (row, column). A pivot element of exactly 0.0
  // puts the column into rejectedColumns and changes nothing else.
  void pivot(unsigned row, unsigned column);
  // Some basic Artificial column has |value| >= kEpsilon.
  bool hasNonZeroArtificial() const;
  // Some non-basic column has sigma exactly 0.0 (needs a computeSigma).
  bool hasAlternativeOptimum() const;
  // One flag per column below n: non-zero where the column is basic.
  std::vector<char> basicMask(unsigned n) const;
  // The same into isBasic, whose room is kept.
  void basicMask(unsigned n, std::vector<char>& isBasic) const;
  // columnCount values: each basic column's value, 0.0 elsewhere.
  void getColumnValues(std::vector<double>& values) const;

  // For the reports: element (i, j) is matrixA(i, initialBasis[j]).
  ZMatrix inverseBasis() const;
  // Objective ranging of variable k: allowable increase and decrease (as
  // signed limits; the caller stores magnitudes) and its reduced cost, in
  // the host's sense.
  void costRange(unsigned k, double& inc, double& dec, double& rc) const;

  // Debug check of the invariants between passes.
  bool isConsistent() const;

  unsigned columnCount = 0;
  std::vector<std::uint32_t> columnKinds;
  std::vector<std::int32_t> relations;
  std::map<unsigned, unsigned> artificialToSlack;
  std::vector<unsigned> variableColumns;
  std::set<unsigned> rejectedColumns;
  ColVector basicCosts;
  std::int32_t rowCount = 0;
  RowVector sigma;
  ColVector theta;
  bool degenerate = false;
  RowVector savedObjective;
  std::vector<unsigned> basis;
  std::vector<unsigned> initialBasis;
  ZLinearEngine* owner;
  bool phaseTwo = false;

  // --- Numerical safeguards (simplex/safeguards/numerics.h, docs/numerics.md).
  // None of them changes anything on a solve that stays well-conditioned. 0 <
  // |A(row, column)| < kTinyPivot * max_i |A(i, column)|.
  bool isTinyPivot(unsigned row, unsigned column) const;
  // Rebuilds matrixA and matrixB for the current basis from the standard
  // form by Gauss-Jordan elimination with partial pivoting; basic columns
  // become exact unit columns. False (tableau unchanged) when the basis is
  // numerically singular.
  bool refactor();
  // Every basic value is >= -primalTolerance, and in the second phase every
  // basic artificial is at most primalTolerance.
  bool basisFitsPhase() const;
  // Sets the guarded tolerances from the standard form and turns the
  // guarded rules on; the next guarded pass rebuilds the tableau first.
  void enterGuardedMode();
  // sum over rows of basicCosts[i] * matrixB[i].
  double phaseObjective() const;
  // Order-independent hash of the set of basic columns.
  unsigned long long basisHash() const;
  // Recomputes sigma without choosing a column.
  void refreshReducedCosts() { computeReducedCosts(); }
  // Guarded pricing: the eligible column, not excluded, with the largest
  // sigma above tolerance (the lowest such index when lowestIndex); -1 when
  // there is none.
  int guardedEntering(const std::vector<char>& excluded, bool lowestIndex,
                      double tolerance) const;
  // Guarded ratio test (two passes, relative pivot tolerance); -1 when the
  // column has no acceptable pivot.
  int guardedLeaving(unsigned column, bool lowestIndex) const;
  // Guarded: some non-basic column has |sigma| <= dualTolerance.
  bool hasGuardedAlternative() const;
  // Guarded pivot: the same basis change as pivot, with the elimination
  // restricted to the rows and columns it changes, the basic column set to
  // an exact unit column, and sigma updated from the pivot row while
  // sigmaTracked holds.
  void guardedPivot(unsigned row, unsigned column);
  bool columnEligible(unsigned j) const { return isEligible(j); }
  // Guarded, at a second-phase optimum: the row whose basic value lies
  // furthest outside the primal tolerance of its own column (below 0, or an
  // artificial away from 0), measured in units of that tolerance; -1 when
  // every basic value is within its own.
  int cleanupLeaving() const;
  // The dual ratio test on that row: the eligible non-basic column whose
  // pivot moves the row's value onto its bound while losing the least in
  // the objective; -1 when there is none, or when that pivot would leave
  // the basis unfit for its phase (basisFitsPhase).
  int cleanupEntering(unsigned row) const;
  // One step of iterative refinement of the basic values: the residual of
  // the standard form's rows, corrected through the basis inverse that the
  // starting basis's columns hold.
  void refineBasicValues();
  // Sets every basic variable column (not slack, surplus or artificial)
  // whose value is below 0 by no more than the claim checks' tolerance to 0;
  // a larger violation stays for the check to see.
  void clampVariableValues();

  // --- Named steps of the guarded rules for the engine, which never writes
  // the working flags below itself.
  // initialize, then keep what it built as the standard form.
  void initializeAsStandardForm();
  // enterGuardedMode on a tableau that initializeAsStandardForm has just
  // built: there is nothing to rebuild before the next guarded pass.
  void enterGuardedModeFresh();
  // Recomputes sigma in full; the guarded pivots then keep it up to date.
  void refreshGuardedSigma();
  // A guarded pivot, counted as a pass since the last rebuild.
  void guardedStep(unsigned row, unsigned column);
  // Whether the last pivot refused a tiny element, clearing the mark.
  bool takeTinyPivotRefusal();

  // The owner's switches, copied by initialize: the safeguards (the
  // tiny-pivot refusal here) and the kernels' wide vectors.
  bool safeguards = true;
  bool wideVectors = true;
  // The owner's choice of the pivot's sweeps (copied by initialize): the
  // column sweep where the pivot row's non-zeros are at most sparsePercent
  // per cent of its columns, and the dense sweep skipping the strips where
  // the pivot row is all 0 (tableau_kernels::eliminate).
  unsigned sparsePercent = tableau_kernels::kSparsePercent;
  bool skipZeroStrips = true;
  // What the pivots did, since the tableau was made (for tests and
  // benchmarks): strips the dense sweep skipped, column sweeps made.
  unsigned long long skippedStrips = 0;
  unsigned long long columnSweeps = 0;
  bool guarded = false;           // the guarded rules are on
  bool needsRefactor = false;     // rebuild before the next guarded pass
  bool tinyPivotRefused = false;  // pivot refused a tiny element (plain rules)
  int passesSinceRefactor = 0;
  bool sigmaTracked = false;  // sigma follows the guarded pivots
  int passesSinceSigma = 0;   // guarded pivots since sigma was recomputed
  double primalTolerance = 0.0;
  double dualTolerance = 0.0;
  ZMatrix standardA;  // standard form (the tableau as initialize built it)
  ColVector standardB;
  // Per column, the scale of its own values (enterGuardedMode): 1 for a
  // variable column, the largest of |b| and |a| of its row for a slack,
  // surplus or artificial. The guarded ratio test keeps each basic value
  // within kPrimalTolerance of it (and the model-wide primalTolerance).
  std::vector<double> ownScale;

 private:
  // The steps of initialize.
  void resetWorkingState();
  void copyOwnerModel();
  const std::vector<unsigned>& addLogicalColumns();
  void setStartingBasis(const std::vector<unsigned>& unitColumns);
  void normalizeRightHandSides();
  void splitFreeVariables(const std::vector<unsigned>& freeVariables);
  void appendColumns(const std::vector<ColumnEntry>& entries);
  // unitColumns[r]: the lowest unit column of row r, or kNoUnitColumn;
  // returns how many rows have one.
  static constexpr unsigned kNoUnitColumn = ~0u;
  unsigned findUnitColumns(std::vector<unsigned>& unitColumns);
  // artificialToSlack[artificial] = slack, with a node kept from the last
  // build where there is one.
  void setArtificialPartner(unsigned artificial, unsigned slack);
  void driveOutArtificials();
  bool isEligible(unsigned j) const;
  int computeSigmaBody(int& enteringColumn);
  void computeReducedCosts();

  // z_j and the largest entry of each column, from the last pricing sweep
  // or the last pivot; valid while pricedValid holds and matrixA and
  // basicCosts are still at the revisions recorded with them.
  std::vector<double> columnMax;
  std::vector<double> pricedZ;
  bool pricedValid = false;
  unsigned long long pricedA = 0;
  unsigned long long pricedCosts = 0;
  std::vector<double> pivotFactors;         // scratch: -A(i, c) of a pivot
  std::vector<unsigned char> pivotUpdates;  // scratch: rows a pivot changes
  std::vector<unsigned> pivotColumns;  // scratch: the pivot row's non-zeros
  // The steps of pivot. Whether the sums and maxima of the last pricing
  // still describe the tableau (asked before the pivot touches it).
  bool lastPricingHolds(unsigned row) const;
  // Scales the pivot row of matrixB and matrixA by 1 / p, listing in
  // pivotColumns (changed of them) the columns where matrixA's row was not
  // 0; false when the scaled row holds an infinity or a NaN.
  bool scalePivotRow(unsigned row, double p, unsigned& changed);
  // The elimination through at(), for a tableau whose matrices are smaller
  // than rowCount: the matrix library raises its range error.
  void eliminateCheckedRows(unsigned row, unsigned column);
  // Fills pivotFactors and pivotUpdates from column of a (matrixA's
  // storage) and eliminates matrixB; returns 0 exactly when every factor
  // is finite.
  double eliminateValues(unsigned row, unsigned column, const double* a,
                         bool rowFinite);
  // Sizes pricedZ and columnMax when the elimination can form them; false
  // when it cannot.
  bool startPricedSums();
  // Eliminates matrixA (a, its storage) by the column sweep or the dense
  // sweep, forming the priced sums where price holds, and records their
  // revisions.
  void sweepRows(unsigned row, double* a, bool price, bool unchangedKnown,
                 unsigned changed);
  void buildStandardForm();
  // refactor's elimination: work := [standardA | standardB] reduced by
  // Gauss-Jordan on the basic columns, rowOfPosition[k] the row of work
  // that holds basis position k; false when the basis is numerically
  // singular.
  bool reduceOnBasis(std::vector<double>& work,
                     std::vector<unsigned>& rowOfPosition) const;
  // Exact unit columns for the basis, and the exact negation for the other
  // half of a split free variable whose one half is basic.
  void setExactBasisColumns();
  std::vector<unsigned> guardedNonZeros;  // scratch of guardedPivot
  double ownerObjectiveMax = 0.0;         // max |c_j| of the owner's objective
  // Scratch of initialize, kept from one build to the next.
  std::vector<unsigned> buildFree;
  std::vector<ColumnEntry> buildEntries;
  std::vector<unsigned> unitOnes, unitRows, unitColumnOfRow;
  std::vector<char> unitOthersZero;
  std::vector<std::map<unsigned, unsigned>::node_type> spareNodes;
  std::vector<unsigned> splitPosition;
  std::vector<char> splitIsFree;
  ZMatrix splitBody;
  RowVector splitObjective;
  mutable std::vector<char> basicScratch;  // of hasAlternativeOptimum
  void reserveRoom();
};

#endif  // ZSOLVER_SIMPLEX_SIMPLEXTABLEAU_H
