// zsolver_bench: generated spreadsheet-scale models solved by zsolver and by
// each peer in the same process; prints every solver's median times and its
// ratio to zsolver as Markdown, and fails (exit 1) when a solver does not
// reach an optimum or the optima disagree.
//
//   zsolver_bench [--quick] [--seed=N] [--budget=SECONDS] [--class=NAME]...
//                 [--public=DIR] [--public-seconds=N] [--output=FILE]
//                 [--public-lp=DIR] [--large]
//
// --quick runs the small sizes with a budget of 0.02 s (a smoke run that
// still checks every answer). --budget is the measuring time per solver and
// model (default 0.25 s; at least 5 runs, 3 with --quick, at most 5000;
// give it after --quick to change the quick budget). --class keeps only the
// named classes (product-mix, diet, transportation, mixed, knapsack,
// integer-mix). --public adds a table of the MIPs in DIR (*.mps) solved by
// zsolver alone, an exact search with a limit of --public-seconds each
// (default 120). --output also writes the Markdown to FILE. --public-lp
// adds a table of the LPs in DIR solved by both engines and GLPK, --large
// the dense 2000 x 2000 product mix and diet (revised engine and GLPK, with
// each one's peak resident size).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "models.h"
#include "solvers.h"

namespace bench {

// The order counts: results are stored by position in this list, and the report takes the first
// kOwnEngines entries as zsolver's own. addZsolver must therefore stay first.
std::vector<Solver> allSolvers() {
  std::vector<Solver> out;
  addZsolver(out);
  addGlpk(out);
  addLpSolve(out);
  addCoin(out);
  addHighs(out);
  return out;
}

namespace {

struct Case {
  ModelClass kind;
  unsigned rows;
  unsigned cols;
};

// When ran is false the other fields mean nothing. With ran true and ok false, error says why and
// the times stay 0, so readers test both flags before using a time.
struct Measure {
  bool ran = false;  // the solver handles this class
  bool ok = false;
  double objective = 0.0;
  double total = 0.0;  // median build + solve, seconds
  double solve = 0.0;  // median solve alone
  int runs = 0;
  int passes = 0;
  int subproblems = 0;
  std::string error;
};

// A solver that skips the class still has an entry, so measures[k] belongs to solvers[k].
struct Row {
  Case c;
  std::vector<Measure> measures;  // one per solver
};

// An empty classes list keeps every class, and an empty path switches its output or table off.
struct Options {
  bool quick = false;
  std::uint64_t seed = 1;
  double budget = 0.25;
  std::vector<ModelClass> classes;
  std::string output;
  std::string publicDir;
  int publicSeconds = 120;
  std::string publicLpDir;
  bool large = false;
};

bool isMipClass(ModelClass k) {
  return k == ModelClass::Knapsack || k == ModelClass::IntegerMix;
}

// Without a class filter this gives 28 cases, or 11 with --quick: each of the four LP classes at
// every LP size, then the knapsacks with one row, then the integer mixes with half as many rows as
// columns.
std::vector<Case> cases(const Options& o) {
  const std::vector<std::pair<unsigned, unsigned>> lpFull = {
      {5, 5}, {20, 30}, {50, 50}, {100, 100}, {200, 200}};
  const std::vector<std::pair<unsigned, unsigned>> lpQuick = {{5, 5}, {20, 30}};
  const std::vector<unsigned> knapFull = {10, 20, 30, 40, 50};
  const std::vector<unsigned> knapQuick = {10, 20};
  const std::vector<unsigned> mixFull = {10, 20, 30};
  const std::vector<unsigned> mixQuick = {10};
  std::vector<Case> out;
  for (ModelClass k : {ModelClass::ProductMix, ModelClass::Diet,
                       ModelClass::Transportation, ModelClass::Mixed}) {
    for (auto [r, c] : o.quick ? lpQuick : lpFull) out.push_back({k, r, c});
  }
  for (unsigned n : o.quick ? knapQuick : knapFull) {
    out.push_back({ModelClass::Knapsack, 1, n});
  }
  for (unsigned n : o.quick ? mixQuick : mixFull) {
    out.push_back({ModelClass::IntegerMix, n / 2, n});
  }
  // Filtering the finished list keeps its order, and naming a class twice does not repeat its
  // cases.
  if (!o.classes.empty()) {
    std::vector<Case> kept;
    for (const Case& c : out) {
      if (std::find(o.classes.begin(), o.classes.end(), c.kind) !=
          o.classes.end()) {
        kept.push_back(c);
      }
    }
    out = kept;
  }
  return out;
}

// An even count averages the middle pair, so 1, 2, 4, 10 gives 3. The vector must not be empty;
// measure takes at least three samples before it calls this.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One unmeasured run (its answer is the one checked), then runs until the
// budget is spent and at least minRuns were made.
Measure measure(const Solver& s, const Model& m, const Options& o) {
  Measure out;
  out.ran = true;
  const Outcome first = s.run(m);
  if (!first.ok) {
    out.error = first.error;
    return out;
  }
  out.ok = true;
  out.objective = first.objective;
  out.passes = first.passes;
  out.subproblems = first.subproblems;
  // The prefix matches both of zsolver's engines. Only their solution vectors are checked against
  // the model; a peer is judged by its objective alone, in main.
  if (s.name.compare(0, 7, "zsolver") == 0) {
    const double v = maxViolation(m, first.x);
    // Written as a negated comparison so that a NaN violation is rejected too.
    if (!(v <= 1e-6)) {
      out.ok = false;
      out.error = "solution violates the model by " + std::to_string(v);
      return out;
    }
  }
  const int minRuns = o.quick ? 3 : 5;
  const int maxRuns = 5000;
  std::vector<double> totals, solves;
  double spent = 0.0;
  // With a budget of 0.25 s, runs of 0.1 s stop at the minimum of 5, although 0.5 s is spent by
  // then, and runs of 1 µs stop at 5000 after about 5 ms. Only the solver's own reported time
  // counts towards the budget.
  while (static_cast<int>(totals.size()) < maxRuns &&
         (static_cast<int>(totals.size()) < minRuns || spent < o.budget)) {
    const Outcome r = s.run(m);
    // One failed repetition turns the whole measure into a failure, and the samples gathered so
    // far are dropped.
    if (!r.ok) {
      out.ok = false;
      out.error = "a repeated run failed: " + r.error;
      return out;
    }
    totals.push_back(r.totalSeconds);
    solves.push_back(r.solveSeconds);
    spent += r.totalSeconds;
  }
  out.total = median(totals);
  out.solve = median(solves);
  out.runs = static_cast<int>(totals.size());
  return out;
}

// The tolerance is relative to a, but never below 1e-6: for a = 1000 the two may differ by 0.001,
// for a = 0.5 by 0.000001. A NaN on either side never agrees.
bool agrees(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a));
}

// Keeps about three significant digits: 4.567 gives 4.57, 45.67 gives 45.7 and 456.7 gives 457.
// The branch is chosen before rounding, so 9.999 prints as 10.00.
std::string fixed3(double v) {
  char buf[32];
  if (v < 10) {
    std::snprintf(buf, sizeof buf, "%.2f", v);
  } else if (v < 100) {
    std::snprintf(buf, sizeof buf, "%.1f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  }
  return buf;
}

// The unit is chosen so that the number is at least 1 from a microsecond up: 0.00045 s prints as
// 450 µs and 0.25 s as 250 ms.
std::string formatTime(double s) {
  if (s < 1e-3) return fixed3(s * 1e6) + " µs";
  if (s < 1) return fixed3(s * 1e3) + " ms";
  return fixed3(s) + " s";
}

std::string formatRatio(double r) { return fixed3(r) + "×"; }

std::string sizeLabel(const Case& c) {
  if (c.kind == ModelClass::Knapsack) return std::to_string(c.cols) + " items";
  return std::to_string(c.rows) + "×" + std::to_string(c.cols);
}

// zsolver's own engines come first (index 0 the tableau engine, 1 the
// revised engine); the rest are peers.
constexpr std::size_t kOwnEngines = 2;

// The peer with the smallest median, or -1.
int fastestPeer(const Row& row, bool solveAlone) {
  int best = -1;
  for (std::size_t k = kOwnEngines; k < row.measures.size(); ++k) {
    const Measure& m = row.measures[k];
    if (!m.ran || !m.ok) continue;
    const double t = solveAlone ? m.solve : m.total;
    if (best < 0 || t < (solveAlone ? row.measures[best].solve
                                    : row.measures[best].total)) {
      best = static_cast<int>(k);
    }
  }
  return best;
}

// A goal is met when the largest ratio of zsolver's time to the fastest peer's, over the cases
// that applies accepts, is at most limit.
struct Goal {
  const char* text;
  double limit;
  bool (*applies)(const Case&);
};

bool smallLp(const Case& c) {
  return !isMipClass(c.kind) && c.rows <= 50 && c.cols <= 50;
}
// LPs between the two size groups, such as 60x60, would count towards neither goal.
bool largeLp(const Case& c) {
  return !isMipClass(c.kind) && c.rows >= 100 && c.cols >= 100;
}
bool smallMip(const Case& c) { return isMipClass(c.kind) && c.cols <= 30; }

// Writes one table per own engine against the fastest peer, then two tables of every solver, then
// the goals. It needs at least kOwnEngines solvers, and rows whose measures follow the solver
// order.
void writeMarkdown(std::ostream& md, const std::vector<Solver>& solvers,
                   const std::vector<Row>& rows, const Options& o) {
  md << "Models: seed " << o.seed << ", budget " << o.budget
     << " s per solver and model" << (o.quick ? " (quick run)" : "")
     << ". Times are medians; a ratio is zsolver's time divided by the "
        "peer's (below 1: zsolver is faster). zsolver work: its passes "
        "(GetIteration) and, for a MIP, the subproblems it expanded "
        "(GetSubproblemCount) and how many it expands per second of its "
        "build + solve time.\n\n";

  for (std::size_t own = 0; own < kOwnEngines; ++own) {
    const std::string name = solvers[own].name;
    if (own > 0) md << "\n" << name << " (the revised engine):\n\n";
    md << "| class | size | " << name << " | fastest peer | " << name
       << " ÷ fastest | " << name << " solve | fastest peer, solve | " << name
       << " ÷ fastest, solve | " << name
       << " work |\n"
          "|---|---|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) {
      const Measure& z = row.measures[own];
      // A row this engine skipped or failed is left out here; a failure still shows in the tables
      // of every solver below.
      if (!z.ran) continue;
      if (!z.ok) continue;
      const int ft = fastestPeer(row, false);
      const int fs = fastestPeer(row, true);
      md << "| " << className(row.c.kind) << " | " << sizeLabel(row.c) << " | "
         << formatTime(z.total) << " | ";
      // Peer indexes start at kOwnEngines, so a positive value is a real peer and -1 gives the
      // dashes.
      if (ft > 0) {
        md << formatTime(row.measures[ft].total) << " " << solvers[ft].name
           << " | " << formatRatio(z.total / row.measures[ft].total);
      } else {
        md << "– | –";
      }
      md << " | " << formatTime(z.solve) << " | ";
      if (fs > 0) {
        md << formatTime(row.measures[fs].solve) << " " << solvers[fs].name
           << " | " << formatRatio(z.solve / row.measures[fs].solve);
      } else {
        md << "– | –";
      }
      md << " | " << z.passes << " passes";
      if (isMipClass(row.c.kind)) {
        // The rate divides by the median build and solve time; a time of 0 prints as a rate of 0
        // instead of dividing by it.
        md << ", " << z.subproblems << " subproblems ("
           << fixed3(z.total > 0 ? z.subproblems / z.total : 0.0) << " /s)";
      }
      md << " |\n";
    }
  }

  for (bool solveAlone : {false, true}) {
    md << "\n"
       << (solveAlone ? "Solve alone" : "Build + solve")
       << ", every solver (zsolver ÷ solver in brackets):\n\n| class | size |";
    for (const Solver& s : solvers) md << " " << s.name << " |";
    md << "\n|---|---|";
    for (std::size_t k = 0; k < solvers.size(); ++k) md << "---|";
    md << "\n";
    for (const Row& row : rows) {
      // The ratios in brackets are always against the tableau engine, index 0, even in the column
      // of the revised engine.
      const Measure& z = row.measures[0];
      md << "| " << className(row.c.kind) << " | " << sizeLabel(row.c) << " |";
      for (std::size_t k = 0; k < solvers.size(); ++k) {
        const Measure& m = row.measures[k];
        const double t = solveAlone ? m.solve : m.total;
        const double zt = solveAlone ? z.solve : z.total;
        // An empty cell means the solver does not take this class. The tableau engine's own column
        // has no ratio, and no column has one when that engine failed and left no time to compare.
        if (!m.ran) {
          md << " |";
        } else if (!m.ok) {
          md << " failed |";
        } else if (k == 0 || !z.ok) {
          md << " " << formatTime(t) << " |";
        } else {
          md << " " << formatTime(t) << " (" << formatRatio(zt / t) << ") |";
        }
      }
      md << "\n";
    }
  }

  const Goal goals[] = {
      {"LP up to 50×50: zsolver at most 0.5× the fastest peer", 0.5, smallLp},
      {"LP 100×100 to 200×200: at most 1× the fastest peer", 1.0, largeLp},
      {"MIP up to 30 variables, exact gap: at most 1× the fastest peer", 1.0,
       smallMip}};
  for (std::size_t own = 0; own < kOwnEngines; ++own) {
    md << "\nGoals of " << solvers[own].name << " (build + solve):\n\n";
    for (const Goal& g : goals) {
      // Ratios are never negative, so -1 still standing after the loop means that no row counted:
      // none applied, or the engine or all its peers had no result.
      double worst = -1;
      std::string where;
      for (const Row& row : rows) {
        if (!g.applies(row.c) || !row.measures[own].ok) continue;
        const int f = fastestPeer(row, false);
        if (f < 0) continue;
        const double r = row.measures[own].total / row.measures[f].total;
        if (r > worst) {
          worst = r;
          where = std::string(className(row.c.kind)) + " " + sizeLabel(row.c) +
                  " against " + solvers[f].name;
        }
      }
      md << "- " << g.text << ": ";
      if (worst < 0) {
        md << "not measured in this run.\n";
      } else {
        // The unrounded ratio is compared, so against a limit of 0.5 a ratio of 0.504 is missed
        // although it prints as 0.50×.
        md << (worst <= g.limit ? "met" : "missed") << "; worst ratio "
           << formatRatio(worst) << " (" << where << ").\n";
      }
    }
  }
}

// Arguments are read from left to right and a later one overrides an earlier one, except --class,
// which adds to the list. False means that a message has already been printed.
bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Returns the text after the prefix, or null when the prefix does not match. The pointer leads
    // into a, which lives for one iteration, so the options copy the text. The = in the prefix
    // keeps --public= from matching --public-lp=.
    auto value = [&a](const char* prefix) -> const char* {
      const std::size_t n = std::strlen(prefix);
      return a.compare(0, n, prefix) == 0 ? a.c_str() + n : nullptr;
    };
    if (a == "--quick") {
      o.quick = true;
      // Overwrites the budget, so a --budget given before --quick is lost.
      o.budget = 0.02;
    } else if (const char* v = value("--seed=")) {
      // Text that is not a number gives 0 rather than an error, here and for --budget and
      // --public-seconds.
      o.seed = std::strtoull(v, nullptr, 10);
    } else if (const char* v = value("--budget=")) {
      o.budget = std::atof(v);
    } else if (const char* v = value("--class=")) {
      ModelClass k;
      if (!parseClass(v, k)) {
        std::cerr << "unknown class " << v << "\n";
        return false;
      }
      o.classes.push_back(k);
    } else if (const char* v = value("--output=")) {
      o.output = v;
    } else if (const char* v = value("--public=")) {
      o.publicDir = v;
    } else if (const char* v = value("--public-lp=")) {
      o.publicLpDir = v;
    } else if (a == "--large") {
      o.large = true;
    } else if (const char* v = value("--public-seconds=")) {
      o.publicSeconds = std::atoi(v);
    } else {
      std::cerr << "usage: zsolver_bench [--quick] [--seed=N] "
                   "[--budget=SECONDS] [--class=NAME]... [--public=DIR] "
                   "[--public-seconds=N] [--output=FILE] [--public-lp=DIR] "
                   "[--large]\n";
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Options o;
  // Exit code 2 marks bad arguments, apart from 1 for a failed or disagreeing solver.
  if (!parseArgs(argc, argv, o)) return 2;
  const std::vector<Solver> solvers = allSolvers();
  std::vector<Row> rows;
  bool failed = false;
  for (const Case& c : cases(o)) {
    // Generated once per case, so every solver gets the same model.
    const Model m = generate(c.kind, c.rows, c.cols, o.seed);
    Row row{c, {}};
    std::cerr << className(c.kind) << " " << c.rows << "x" << c.cols << ":";
    for (const Solver& s : solvers) {
      // Pushed even when the solver does not take the class, which keeps the measures in step with
      // the solvers.
      Measure r;
      if (isMipClass(c.kind) ? s.mip : s.lp) r = measure(s, m, o);
      if (r.ran) {
        std::cerr << " " << s.name << " "
                  << (r.ok ? formatTime(r.total) : "FAILED") << std::flush;
      }
      row.measures.push_back(r);
    }
    std::cerr << "\n";
    // The tableau engine's optimum is the reference for all the others. If that engine failed
    // there is nothing to compare with, but its own failure has already set failed.
    const Measure& z = row.measures[0];
    for (std::size_t k = 0; k < solvers.size(); ++k) {
      const Measure& r = row.measures[k];
      if (!r.ran) continue;
      if (!r.ok) {
        std::cerr << "  FAILED " << solvers[k].name << ": " << r.error << "\n";
        failed = true;
      } else if (z.ok && !agrees(z.objective, r.objective)) {
        // With 17 significant digits two different doubles never print alike, so even a small
        // disagreement is visible.
        std::cerr.precision(17);
        std::cerr << "  DISAGREE " << solvers[k].name << " " << r.objective
                  << " vs zsolver " << z.objective << "\n";
        failed = true;
      }
    }
    rows.push_back(row);
  }
  // The report is gathered in memory first, so that standard output and the file get the same
  // text.
  std::ostringstream md;
  writeMarkdown(md, solvers, rows, o);
  if (!o.publicDir.empty()) {
    // The table goes to a stream of its own, so that the heading appears only when something was
    // read. Otherwise there is just a warning, and the exit code does not change; the public LPs
    // below work the same way.
    std::ostringstream table;
    if (publicMipTable(o.publicDir, o.publicSeconds, table)) {
      md << "\n### Public MIPs\n\n" << table.str();
    } else {
      std::cerr << "zsolver_bench: no public MIPs read from " << o.publicDir
                << "\n";
    }
  }
  if (!o.publicLpDir.empty()) {
    std::ostringstream table;
    if (publicLpTable(o.publicLpDir, table)) {
      md << "\n### Public LPs\n\n" << table.str();
    } else {
      std::cerr << "zsolver_bench: no public LPs read from " << o.publicLpDir
                << "\n";
    }
  }
  if (o.large) {
    md << "\n### Dense 2000 × 2000 LPs\n\n";
    largeLpTable(solvers, md);
  }
  std::cout << md.str();
  if (!o.output.empty()) {
    std::ofstream(o.output) << md.str();
  }
  std::size_t answers = 0;
  for (const Row& row : rows) {
    // Counts the measures that were attempted, failed ones included.
    for (const Measure& r : row.measures) answers += r.ran ? 1 : 0;
  }
  std::cerr << "zsolver_bench: " << rows.size() << " models, " << answers
            << " answers, "
            << (failed ? "a solver failed or the optima disagree"
                       : "every solver optimal and all optima agree")
            << "\n";
  // Only the generated models decide this code; the public and large tables do not touch failed.
  return failed ? 1 : 0;
}
