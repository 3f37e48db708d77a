// Cutting planes for the root of the integer search: Gomory mixed-integer
// cuts from an optimal basis, mixed-integer rounding (MIR) cuts on
// aggregations of the rows, and knapsack cover cuts on rows over binaries.
//
// The LP is given in plain terms (CutLp): A column-wise, row limits
// rowLower <= a_i . x <= rowUpper, column bounds and integrality. Every cut
// is a sparse row a . x <= rhs over the structural columns, valid for every
// point of the LP's region whose integer columns take integer values; each
// generator works from a base inequality that the rows and bounds imply,
// sum_j g_j v_j <= beta (or = beta), over the columns and the logicals
// s_i = -a_i . x (the convention of BoundedSimplex: A x + s = 0), then
//
//   1. complements every variable at a finite bound: v = l + t or v = u - t,
//      t >= 0 (a variable without the bound it needs ends the cut);
//   2. applies the rounding of its family (GMI, MIR with a factor delta,
//      cover) to the inequality in t, which is valid for t >= 0 with the
//      integer t integral (an integer column's bounds are rounded inward);
//   3. substitutes back t, then each logical by -a_i . x, in a fixed order;
//   4. cleans the result: a coefficient below 1e-9 of the largest is removed
//      by moving its least value over the column's bounds to the right-hand
//      side; a cut whose largest over smallest coefficient exceeds 1e6 is
//      dropped;
//   5. relaxes the right-hand side by a margin for the rounding of steps
//      1-4 (docs/numerics.md): 1e-9 (|rhs| + sum_j |a_j| M_j) with M_j the
//      largest finite |bound| of column j (or 1), plus for Gomory cuts the
//      error of the tableau row, 32 eps sum_i |rho_i a_ij| per entry, times
//      the rounding's largest slope 1 / min(f0, 1 - f0) and the column's
//      range. A cut that needs an infinite M_j for its margin is dropped.
//
// Every loop runs in index order and every selection breaks ties by the
// lower index, so the cuts are the same bits on every target.
#ifndef ZSOLVER_REVISED_SEARCH_CUTS_H
#define ZSOLVER_REVISED_SEARCH_CUTS_H

#include <cstdint>
#include <vector>

namespace revised {

// The LP as the separators read it. start has cols + 1 entries; the
// column bounds and isInteger have cols entries, the row limits rows.
struct CutLp {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<std::int32_t> start{0};
  std::vector<std::int32_t> index;
  std::vector<double> value;
  std::vector<double> rowLower, rowUpper;  // -inf / +inf when absent
  std::vector<double> colLower, colUpper;
  std::vector<bool> isInteger;
};

// One cut: sum_k value[k] x[index[k]] <= rhs, indices ascending.
struct Cut {
  std::vector<std::int32_t> index;
  std::vector<double> value;
  double rhs = 0.0;
  // Which family produced it (for counters and tests).
  enum class Kind : std::int8_t { Gomory, Mir, Cover } kind = Kind::Mir;
};

// Rows of the simplex tableau of an optimal basis of the same LP (same
// units, same order of columns and rows): variable j < cols is column j,
// variable cols + i is the logical of row i, s_i = -a_i . x.
class TableauRows {
 public:
  virtual ~TableauRows() = default;
  // Number of basis positions (the LP's rows).
  virtual std::int32_t Positions() const = 0;
  // The variable basic at position p.
  virtual std::int32_t BasicVariable(std::int32_t p) const = 0;
  // row := rho = B^-T e_p, one entry per LP row; the tableau row is then
  // rho . [A I]_j for every variable j, which the separator computes itself
  // (so that the row is an exact combination of the rows up to the rounding
  // of those products).
  virtual void RowMultipliers(std::int32_t p,
                              std::vector<double>& rho) const = 0;
};

// Separation on one LP point x (cols entries). Each generator appends to
// out the cuts it finds violated at x by more than 1e-6 (in units of the
// cut, after normalization to a largest coefficient of 1); cuts are not
// yet filtered (CutPool does that).
void SeparateGomory(const CutLp& lp, const std::vector<double>& x,
                    const TableauRows& tableau, std::vector<Cut>& out);
void SeparateMir(const CutLp& lp, const std::vector<double>& x,
                 std::vector<Cut>& out);
void SeparateCovers(const CutLp& lp, const std::vector<double>& x,
                    std::vector<Cut>& out);

// The selection of cuts over rounds: efficacy (violation over the
// Euclidean norm), a parallelism filter against the cuts taken in the same
// round and before, a limit of cuts per round and of rounds.
class CutPool {
 public:
  struct Limits {
    std::int32_t rounds = 10;
    std::int32_t cutsPerRound = 50;
    double minEfficacy = 1e-4;
    double maxParallelism = 0.98;  // cosine of two cuts' normals
  };
  CutPool() = default;
  explicit CutPool(const Limits& limits) : limits_(limits) {}

  // Runs the three separators at x and keeps, in order of efficacy (ties:
  // the earlier candidate), the cuts that pass the filters; returns how
  // many it took (0 when the round limit is reached). The taken cuts are
  // appended to cuts() and returned in fresh.
  std::int32_t Round(const CutLp& lp, const std::vector<double>& x,
                     const TableauRows* tableau, std::vector<Cut>& fresh);
  // Applies the filters to given candidates (the second half of Round).
  std::int32_t Select(const std::vector<double>& x,
                      std::vector<Cut>& candidates, std::vector<Cut>& fresh);

  const std::vector<Cut>& cuts() const { return cuts_; }
  std::int32_t rounds() const { return rounds_; }

 private:
  Limits limits_;
  std::vector<Cut> cuts_;
  std::vector<double> norms_;
  std::int32_t rounds_ = 0;
};

// Appends each cut as a row rowLower = -inf, rowUpper = rhs of lp (after
// its last row), so that later rounds see the LP the cuts were added to.
void AppendCuts(CutLp& lp, const std::vector<Cut>& cuts);

// a . x - rhs over the Euclidean norm of a.
double CutEfficacy(const Cut& cut, const std::vector<double>& x);

}  // namespace revised

#endif  // ZSOLVER_REVISED_SEARCH_CUTS_H
