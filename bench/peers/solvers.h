// The solvers the benchmark compares: zsolver and each peer compiled in.
//
// A runner builds the model in its solver from the Model record, solves it
// and reads the solution. It prepares its own input arrays before the clock
// starts (the dense to sparse conversion is not timed for anyone); "build"
// runs from creating the solver's problem object to the call that solves,
// "solve" is that call alone. Destroying the problem object is not timed.
#ifndef ZSOLVER_BENCH_PEERS_SOLVERS_H
#define ZSOLVER_BENCH_PEERS_SOLVERS_H

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "models.h"

namespace bench {

struct Outcome {
  bool ok = false;    // the solver reported an optimum
  std::string error;  // why not, when !ok
  double objective = 0.0;
  std::vector<double> x;
  double totalSeconds = 0.0;  // build + solve
  double solveSeconds = 0.0;
  int passes = 0;       // zsolver only: GetIteration
  int subproblems = 0;  // zsolver only: GetSubproblemCount
};

struct Solver {
  std::string name;
  bool lp;   // runs the linear classes
  bool mip;  // runs the integer classes
  Outcome (*run)(const Model&);
};

// zsolver first, then the peers in a fixed order.
std::vector<Solver> allSolvers();

using Clock = std::chrono::steady_clock;
inline double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Each runner file provides its entries.
void addZsolver(std::vector<Solver>& out);
void addGlpk(std::vector<Solver>& out);
void addLpSolve(std::vector<Solver>& out);
void addCoin(std::vector<Solver>& out);
void addHighs(std::vector<Solver>& out);

// The public MIPs of dir (*.mps) solved by zsolver with a time limit of
// limit seconds each, as a Markdown table; false when dir holds none or the
// benchmark was built without zsolve's model reader.
bool publicMipTable(const std::string& dir, int limit, std::ostream& md);

// The dense 2000 x 2000 product mix and diet, revised engine and GLPK.
void largeLpTable(const std::vector<Solver>& solvers, std::ostream& md);

// The public LPs of dir (*.mps) read as zsolve reads them, solved by both
// engines and by GLPK's glp_simplex; false when dir holds none or the
// benchmark was built without zsolve's model reader.
bool publicLpTable(const std::string& dir, std::ostream& md);

}  // namespace bench

#endif  // ZSOLVER_BENCH_PEERS_SOLVERS_H
