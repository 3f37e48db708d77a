// lp_solve 5.5: rows added in row mode, integer and binary columns marked,
// both branch-and-bound gaps set to 0. Its messages are switched off.
#include <lpsolve/lp_lib.h>

#include "solvers.h"

namespace bench {
namespace {

Outcome runLpSolve(const Model& m) {
  // Sparse rows with 1-based column numbers, prepared before the clock.
  std::vector<std::vector<REAL>> rowValues(m.rows);
  std::vector<std::vector<int>> rowColumns(m.rows);
  for (unsigned i = 0; i < m.rows; ++i) {
    for (unsigned j = 0; j < m.cols; ++j) {
      // The dense matrix is stored row by row: with 4 columns, row 2 and column 1 are at index 2 *
      // 4 + 1 = 9.
      const double v = m.a[std::size_t{i} * m.cols + j];
      if (v != 0.0) {
        rowValues[i].push_back(v);
        // Values and column numbers are pushed together, so equal positions in the two vectors
        // describe one entry.
        rowColumns[i].push_back(static_cast<int>(j) + 1);
      }
    }
  }
  std::vector<REAL> objective(m.c.begin(), m.c.end());
  std::vector<int> objectiveColumns;
  for (unsigned j = 0; j < m.cols; ++j) {
    objectiveColumns.push_back(static_cast<int>(j) + 1);
  }
  char empty[] = "";
  Outcome out;
  const auto t0 = Clock::now();
  // The model starts with no rows because add_constraintex appends each one below.
  lprec* lp = make_lp(0, static_cast<int>(m.cols));
  if (lp == nullptr) {
    out.error = "make_lp failed";
    return out;
  }
  set_verbose(lp, NEUTRAL);
  set_outputfile(lp, empty);
  // Row mode makes adding rows cheap, but it expects the objective first and then the constraints,
  // with few other calls in between.
  set_add_rowmode(lp, TRUE);
  set_obj_fnex(lp, static_cast<int>(m.cols), objective.data(),
               objectiveColumns.data());
  for (unsigned i = 0; i < m.rows; ++i) {
    const int type = m.relations[i] == LessEqual ? LE
                     : m.relations[i] == Equal   ? EQ
                                                 : GE;
    add_constraintex(lp, static_cast<int>(rowValues[i].size()),
                     rowValues[i].data(), rowColumns[i].data(), type, m.b[i]);
  }
  // Row mode must end before the columns are marked and the model is solved.
  set_add_rowmode(lp, FALSE);
  for (unsigned j : m.integers) set_int(lp, static_cast<int>(j) + 1, TRUE);
  // set_binary sets the bounds [0, 1] as well as integrality, so no separate upper bound is
  // needed.
  for (unsigned j : m.binaries) set_binary(lp, static_cast<int>(j) + 1, TRUE);
  if (m.maximize) {
    set_maxim(lp);
  } else {
    set_minim(lp);
  }
  // TRUE selects the absolute gap and FALSE the relative one.
  set_mip_gap(lp, TRUE, 0.0);
  set_mip_gap(lp, FALSE, 0.0);
  const auto t1 = Clock::now();
  const int status = solve(lp);
  const auto t2 = Clock::now();
  out.totalSeconds = seconds(t0, t2);
  out.solveSeconds = seconds(t1, t2);
  // Another status, including lp_solve's suboptimal one, counts as a failure.
  if (status == OPTIMAL) {
    out.ok = true;
    out.x.resize(m.cols);
    // get_variables writes one value per column into the caller's array, so x is resized
    // beforehand.
    get_variables(lp, out.x.data());
    out.objective = objectiveOf(m, out.x);
  } else {
    out.error = "status " + std::to_string(status);
  }
  delete_lp(lp);
  return out;
}

}  // namespace

void addLpSolve(std::vector<Solver>& out) {
  out.push_back({"lp_solve", true, true, runLpSolve});
}

}  // namespace bench
