// The public MIPs (MPS files) solved by zsolver as zsolve's host hands them
// over: an exact search (integerTolerance 0, no subproblem limit) with a
// time limit. Each row gives the outcome, the time, the passes, the
// subproblems expanded and the subproblems per second.
#include <dirent.h>
#include <glpk.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "model.h"
#include "solvers.h"
#include "zsolver/ZSolverSystem.h"

namespace bench {

namespace {

// Returns bare file names, so callers put the directory back in front when opening one. A
// directory that can't be opened gives an empty list, just like one without matches, and both
// table functions then return false. The suffix test is case-sensitive, so "a.MPS" is skipped.
std::vector<std::string> mpsFiles(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // The length test rejects a file named just ".mps". Names that pass have at least one
      // character before the suffix, which the tables rely on when they cut off the last four.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mps") == 0) {
        out.push_back(name);
      }
    }
    closedir(d);
  }
  // readdir gives no useful order; sorting keeps the table rows in the same order from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

// Picks the unit by size: 0.00025 gives "250 µs", 0.0125 gives "12.5 ms" and 3 gives "3.00 s".
std::string timeText(double s) {
  char buf[32];
  if (s < 1e-3) {
    std::snprintf(buf, sizeof buf, "%.0f µs", s * 1e6);
  } else if (s < 1) {
    std::snprintf(buf, sizeof buf, "%.1f ms", s * 1e3);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f s", s);
  }
  return buf;
}

// One solve of the host model on the engine: the time of SetupProblem and
// the NextStep loop, the result and the optimum.
double solveOnce(const zsolve::HostModel& model, int engine, int& result,
                 double& value) {
  // A fresh system per call, so that one engine's run leaves no state for the next.
  ZSolverSystem system;
  zsolve::applyModel(model, system);
  system.SetEngine(engine);
  system.publicSetting.maxIterations = 0;
  system.publicSetting.maxTimeSeconds = 120;
  // The clock starts after the model has been applied, so that copying it over is not counted.
  const auto t0 = Clock::now();
  ZSolverResult r = system.SetupProblem();
  if (r == InProgress) {
    do r = system.NextStep();
    while (r == InProgress);
  }
  const double spent = seconds(t0, Clock::now());
  result = r;
  // Without an optimum the value is a plain 0.0, so callers must look at result to tell it from a
  // true optimum of 0.
  value = (r == Optimal || r == OptimalAlternative) ? system.GetOptimalValue()
                                                    : 0.0;
  return spent;
}

}  // namespace

// Returns false before writing anything to md when there are no files; otherwise each file gets
// one row, even if unreadable.
bool publicLpTable(const std::string& dir, std::ostream& md) {
  const std::vector<std::string> files = mpsFiles(dir);
  if (files.empty()) return false;
  md << "Public LPs (" << dir
     << "), one run each: zsolver's two engines on "
        "the model as zsolve hands it over (bound rows included; time of "
        "SetupProblem and the steps), and GLPK's glp_simplex (primal, "
        "its defaults) on the file as GLPK reads it (time of glp_simplex).\n\n"
        "| instance | rows × columns | tableau | revised | glpk | revised ÷ "
        "glpk | optimum (revised) |\n|---|---|---|---|---|---|---|\n";
  for (const std::string& file : files) {
    zsolve::HostModel model;
    std::string error;
    if (!zsolve::readModelFile(dir + "/" + file, zsolve::ModelFormat::Auto,
                               model, error)) {
      md << "| " << file << " | – | unreadable | | | | |\n";
      continue;
    }
    int rt = 0, rr = 0;
    double vt = 0.0, vr = 0.0;
    // Engine 0 fills the tableau column and engine 1 the revised one.
    const double tt = solveOnce(model, 0, rt, vt);
    const double tr = solveOnce(model, 1, rr, vr);
    glp_prob* lp = glp_create_prob();
    double tg = 0.0;
    // glp_read_mps returns 0 on success. Otherwise tg stays 0, which the ratio below checks for.
    if (glp_read_mps(lp, GLP_MPS_DECK, nullptr, (dir + "/" + file).c_str()) ==
        0) {
      glp_smcp params;
      glp_init_smcp(&params);
      params.msg_lev = GLP_MSG_OFF;
      const auto t0 = Clock::now();
      glp_simplex(lp, &params);
      tg = seconds(t0, Clock::now());
    }
    glp_delete_prob(lp);
    // A run without an optimum shows its result code before the time, so that it can't be read as
    // a solve time.
    auto cell = [](double t, int r) {
      return (r == Optimal || r == OptimalAlternative)
                 ? timeText(t)
                 : "result " + std::to_string(r) + ", " + timeText(t);
    };
    char ratio[32];
    // Revised time over GLPK time: 0.03 s against 0.02 s prints "1.50×", and below 1 the revised
    // engine was faster. A tg of 0 prints "0.00×" instead of dividing by zero.
    std::snprintf(ratio, sizeof ratio, "%.2f×", tg > 0 ? tr / tg : 0.0);
    char value[40];
    std::snprintf(value, sizeof value, "%.10g", vr);
    md << "| " << file.substr(0, file.size() - 4) << " | " << model.rowCount
       << " × " << model.columnCount << " | " << cell(tt, rt) << " | "
       << cell(tr, rr) << " | " << timeText(tg) << " | " << ratio << " | "
       << value << " |\n";
    std::cerr << file << ": tableau " << timeText(tt) << ", revised "
              << timeText(tr) << ", glpk " << timeText(tg) << "\n";
  }
  return true;
}

bool publicMipTable(const std::string& dir, int limit, std::ostream& md) {
  const std::vector<std::string> files = mpsFiles(dir);
  if (files.empty()) return false;
  md << "Public MIPs (" << dir << "): zsolver alone, an exact search with a "
     << limit
     << " s limit. Subproblems are expansions (each solves two "
        "subproblem LPs).\n\n"
        "| instance | rows × columns | outcome | time | passes | subproblems "
        "| subproblems per second |\n|---|---|---|---|---|---|---|\n";
  int solved = 0;
  for (const std::string& file : files) {
    zsolve::HostModel model;
    std::string error;
    if (!zsolve::readModelFile(dir + "/" + file, zsolve::ModelFormat::Auto,
                               model, error)) {
      md << "| " << file << " | – | unreadable | | | | |\n";
      continue;
    }
    // The loop is written out here, not left to solveOnce, because the subproblem and iteration
    // counts are read from the system after the solve.
    ZSolverSystem system;
    zsolve::applyModel(model, system);
    system.publicSetting.maxIterations = 0;
    system.publicSetting.maxSubproblems = 0;
    system.publicSetting.maxTimeSeconds = limit;
    system.publicSetting.integerTolerance = 0.0;
    const auto t0 = Clock::now();
    ZSolverResult r = system.SetupProblem();
    if (r == InProgress) {
      do r = system.NextStep();
      while (r == InProgress);
    }
    const double spent = seconds(t0, Clock::now());
    const int subproblems = system.GetSubproblemCount();
    const bool done = r == Optimal || r == OptimalAlternative;
    // Adds 1 for an optimum only; a run that ends as infeasible is not counted.
    solved += done;
    std::string outcome = done              ? "optimal"
                          : r == TimeLimit  ? "time limit"
                          : r == Infeasible ? "infeasible"
                                            : "result " + std::to_string(r);
    char rate[32];
    // 1500 subproblems in 2.5 s print as 600.
    std::snprintf(rate, sizeof rate, "%.0f",
                  spent > 0 ? subproblems / spent : 0.0);
    md << "| " << file.substr(0, file.size() - 4) << " | " << model.rowCount
       << " × " << model.columnCount << " | " << outcome << " | "
       << timeText(spent) << " | " << system.GetIteration() << " | "
       << subproblems << " | " << rate << " |\n";
    std::cerr << file << ": " << outcome << " " << timeText(spent) << ", "
              << subproblems << " subproblems\n";
  }
  // The total includes unreadable files: with five files, one unreadable and three optimal, this
  // says "3 of 5".
  md << "\n"
     << solved << " of " << files.size() << " solved within " << limit
     << " s.\n";
  return true;
}

}  // namespace bench
