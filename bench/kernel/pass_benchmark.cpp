// zsolver_kernel_bench: the cost of one simplex pass (computeSigma,
// computeTheta, pivot: what ZLinearEngine::SimplexPass does) against two
// read-modify-write sweeps in the same run: one over a whole matrix of the
// tableau's size, and one over only the entries the same passes change
// (the rows the pivot updates, in the columns where its pivot row is not
// 0).
//
// The dense tableaux come from generated product mixes with m rows and 2m
// variables (m x 3m with the slack columns), from 20x60 to 400x1200. The
// sparse ones: transportation models (two entries per column, equality rows
// and so both phases), and the relaxation of 0-1 knapsacks, whose tableau is
// a subproblem of a 0-1 knapsack's exact search (two bound rows per
// binary, x >= 0 with an artificial column, x <= 1 with a slack, and the
// branching rows). The engine sets each LP up through NextStep and runs up
// to m / 2 passes, fewer when the whole solve is too short to leave the
// timed passes after them, so that part of the basis is structural; a
// subproblem is taken halfway through its solve. That state is saved. Every
// timed iteration restores it (untimed) and times a fixed sequence of the next
// kPasses passes, so each iteration does exactly the same work. A pass is
// timed in its three parts as well (reported as counters sigma, theta and
// pivot); the clock reads between them add a few tens of nanoseconds.
//
//   zsolver_kernel_bench [--quick] [--markdown=FILE] [Google Benchmark flags]
//
// --markdown writes the ratio table (pass time / sweep time per size);
// --quick measures for a tenth of the time, three repetitions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "branch/BranchNode.h"
#include "branch/BranchTree.h"
#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
#include "models.h"
#include "simplex/SimplexTableau.h"

namespace {

constexpr int kPasses = 8;

// A generated model whose tableau is timed: rows and columns as
// bench::generate takes them.
struct Shape {
  bench::ModelClass kind;
  unsigned rows;
  unsigned cols;
};

const Shape kShapes[] = {
    {bench::ModelClass::ProductMix, 20, 40},
    {bench::ModelClass::ProductMix, 50, 100},
    {bench::ModelClass::ProductMix, 100, 200},
    {bench::ModelClass::ProductMix, 200, 400},
    {bench::ModelClass::ProductMix, 400, 800},
    {bench::ModelClass::Transportation, 50, 400},
    {bench::ModelClass::Transportation, 100, 1600},
    {bench::ModelClass::Knapsack, 1, 30},
    {bench::ModelClass::Knapsack, 1, 100},
};

std::string label(const Shape& s) {
  return std::string(bench::className(s.kind)) + "/" + std::to_string(s.rows) +
         "x" + std::to_string(s.cols);
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// A tableau in the middle of a solve, and what a pass changes in it.
class PreparedTableau {
 public:
  explicit PreparedTableau(const Shape& s) {
    const bench::Model m = bench::generate(s.kind, s.rows, s.cols, 1);
    std::vector<ZSolverSetting::RelationType> relations;
    for (std::int32_t r : m.relations) {
      relations.push_back(static_cast<ZSolverSetting::RelationType>(r));
    }
    store.SetMatrixA(m.rows, m.cols, m.a.data());
    store.SetMatrixB(m.rows, m.b.data());
    store.SetMatrixC(m.cols, m.c.data());
    store.SetRelations(m.rows, relations.data());
    if (!m.binaries.empty()) {
      store.SetBinaryVariables(static_cast<unsigned>(m.binaries.size()),
                               m.binaries.data());
    }
    settings.objectiveSense = m.maximize ? 1 : 2;
    settings.method = 2;
    settings.variableCount = static_cast<std::int32_t>(m.cols);
    settings.assumeNonNegative = 1;
    if (m.isMip()) {
      prepareSubproblem();
    } else {
      prepareSolve(s.rows);
    }
    SimplexTableau& t = *engine->tableau;
    rows = t.matrixA.rowCount();
    cols = t.matrixA.colCount();
    save();
    if (!record()) {
      throw std::runtime_error("the solve ended inside the timed passes");
    }
    restore();
  }

  // The main engine's own solve, advanced by half the rows, or less when
  // the whole solve is too short to leave the timed passes after them.
  void prepareSolve(unsigned rowsOfModel) {
    // A whole solve first, to know how many passes there are.
    settings.stepEachPass = 0;
    {
      ZLinearEngine counter(&settings, &store);
      const ZSolverResult r = counter.NextStep();
      if (r != Optimal && r != OptimalAlternative) {
        throw std::runtime_error("the model has no optimum");
      }
      totalPasses = counter.GetIteration();
    }
    settings.stepEachPass = 1;
    // Passes before the timed ones: half the rows, leaving the timed
    // sequence and the final optimality pass inside the solve.
    int advance = static_cast<int>(rowsOfModel / 2);
    advance = std::min(advance, totalPasses - kPasses - 1);
    if (advance < 1) throw std::runtime_error("too few passes in the solve");
    holder = std::make_unique<ZLinearEngine>(&settings, &store);
    engine = holder.get();
    for (int k = 0; k < advance; ++k) {
      if (engine->NextStep() != InProgress) {
        throw std::runtime_error("the solve ended before the timed passes");
      }
    }
  }

  // A subproblem of the exact search: the first down engine after the third
  // expansion whose solve, seen on a twin, has kPasses passes and more
  // after half of it; advanced to that point by the search itself.
  void prepareSubproblem() {
    settings.stepEachPass = 1;
    settings.maxSubproblems = 0;
    settings.integerTolerance = 0.0;
    holder = std::make_unique<ZLinearEngine>(&settings, &store);
    for (int k = 0; k < 1000000; ++k) {
      if (holder->NextStep() != InProgress) break;
      const BranchTree* tree =
          holder->run.state == BranchAndBound ? holder->branchTree : nullptr;
      if (tree == nullptr || tree->GetSubproblemCount() < 3 ||
          tree->state != BranchSolveDown ||
          tree->downEngine->GetIteration() != 1) {
        continue;
      }
      ZLinearEngine twin(&settings, &store);
      holder->LoadSubproblem(*tree->downChild, twin);
      int passes = 0;
      while (twin.NextStep() == InProgress) ++passes;
      const int advance = passes / 2 - kPasses / 2;
      if (advance < 2) continue;
      for (int p = 1; p < advance; ++p) holder->NextStep();
      engine = tree->downEngine;
      totalPasses = passes + 1;
      return;
    }
    throw std::runtime_error("no subproblem long enough");
  }

  // Runs the timed sequence once, recording each pivot: the rows it
  // updates and the columns where its row is not 0. False when the solve
  // ends inside it.
  bool record() {
    SimplexTableau& t = *engine->tableau;
    for (int k = 0; k < kPasses; ++k) {
      int column = 0;
      int row = 0;
      engine->run.iteration += 1;
      if (t.computeSigma(column) != 0) return false;
      t.computeTheta(column, row);
      const ZMatrix& a = t.matrixA;
      Changed changed;
      for (unsigned i = 0; i < rows; ++i) {
        if (i != static_cast<unsigned>(row) &&
            a.at(i, static_cast<unsigned>(column)) != 0.0) {
          changed.rows.push_back(i);
        }
      }
      for (unsigned j = 0; j < cols; ++j) {
        if (a.at(static_cast<unsigned>(row), j) != 0.0) {
          changed.cols.push_back(j);
        }
      }
      changedEntries += changed.rows.size() * changed.cols.size();
      changes.push_back(changed);
      t.pivot(static_cast<unsigned>(row), static_cast<unsigned>(column));
    }
    return true;
  }

  // What one recorded pivot changes.
  struct Changed {
    std::vector<unsigned> rows;
    std::vector<unsigned> cols;
  };
  unsigned rows = 0;
  unsigned cols = 0;
  std::vector<Changed> changes;  // one per timed pass
  std::size_t changedEntries = 0;

  void restore() {
    SimplexTableau& t = *engine->tableau;
    t.matrixA = a;
    t.matrixB = b;
    t.basicCosts = basicCosts;
    t.basis = basis;
    t.rejectedColumns = rejected;
    t.degenerate = degenerate;
  }

  // One second-phase pass as SimplexPass makes it, with the time of each
  // part added to the sums (seconds).
  void pass(double& sigma, double& theta, double& pivot) {
    SimplexTableau& t = *engine->tableau;
    engine->run.iteration += 1;
    int column = 0;
    int row = 0;
    const auto t0 = Clock::now();
    const int r = t.computeSigma(column);
    const auto t1 = Clock::now();
    if (r != 0) throw std::runtime_error("the pass found no entering column");
    t.computeTheta(column, row);
    const auto t2 = Clock::now();
    t.pivot(static_cast<unsigned>(row), static_cast<unsigned>(column));
    const auto t3 = Clock::now();
    sigma += seconds(t0, t1);
    theta += seconds(t1, t2);
    pivot += seconds(t2, t3);
  }
  int totalPasses = 0;

 private:
  void save() {
    const SimplexTableau& t = *engine->tableau;
    a = t.matrixA;
    b = t.matrixB;
    basicCosts = t.basicCosts;
    basis = t.basis;
    rejected = t.rejectedColumns;
    degenerate = t.degenerate;
  }

  PublicSetting settings{};
  BaseModel store;
  std::unique_ptr<ZLinearEngine> holder;  // the main engine
  ZLinearEngine* engine = nullptr;        // the one whose passes are timed
  ZMatrix a;
  ColVector b;
  ColVector basicCosts;
  std::vector<unsigned> basis;
  std::set<unsigned> rejected;
  bool degenerate = false;
};

// x := x * 0.5 + 1.0 over the whole matrix: one read and one write of
// every element, the least a pass that rewrites the tableau can cost
// (values settle at 2.0, never denormal).
void sweep(std::vector<double>& data) {
  double* x = data.data();
  const std::size_t n = data.size();
  for (std::size_t i = 0; i < n; ++i) x[i] = x[i] * 0.5 + 1.0;
  benchmark::ClobberMemory();
}

// The same, over only the entries one recorded pivot changes, row by row.
void sweepChanged(std::vector<double>& data, unsigned cols,
                  const PreparedTableau::Changed& changed) {
  double* x = data.data();
  for (unsigned i : changed.rows) {
    double* row = x + static_cast<std::size_t>(i) * cols;
    for (unsigned j : changed.cols) row[j] = row[j] * 0.5 + 1.0;
  }
  benchmark::ClobberMemory();
}

// Each iteration times kPasses sweeps of a matrix of the tableau's size,
// then the kPasses sweeps of the entries those passes change, then
// restores the tableau and times kPasses passes; interleaving them lets a
// change in the machine's load touch all alike. One untimed sweep comes
// first, so that the timed ones find their matrix in cache as the passes
// find the tableau that restore() has just written. The benchmark's time
// is one pass; the counters are one sweep of each kind and the parts of a
// pass.
void passBenchmark(benchmark::State& state, Shape s) {
  PreparedTableau prepared(s);
  std::vector<double> matrix(
      static_cast<std::size_t>(prepared.rows) * prepared.cols, 1.0);
  double sigma = 0.0, theta = 0.0, pivot = 0.0, swept = 0.0, changed = 0.0;
  for (auto _ : state) {
    sweep(matrix);
    const auto s0 = Clock::now();
    for (int k = 0; k < kPasses; ++k) sweep(matrix);
    const auto s1 = Clock::now();
    swept += seconds(s0, s1);
    const auto c0 = Clock::now();
    for (const auto& c : prepared.changes) {
      sweepChanged(matrix, prepared.cols, c);
    }
    const auto c1 = Clock::now();
    changed += seconds(c0, c1);
    prepared.restore();
    const auto t0 = Clock::now();
    for (int k = 0; k < kPasses; ++k) prepared.pass(sigma, theta, pivot);
    const auto t1 = Clock::now();
    state.SetIterationTime(seconds(t0, t1) / kPasses);
  }
  benchmark::DoNotOptimize(matrix.data());
  const double passes = static_cast<double>(state.iterations()) * kPasses;
  state.counters["sweep"] = swept / passes * 1e9;
  state.counters["changed"] = changed / passes * 1e9;
  state.counters["rows"] = prepared.rows;
  state.counters["cols"] = prepared.cols;
  state.counters["entries"] =
      static_cast<double>(prepared.changedEntries) / kPasses;
  state.counters["sigma"] = sigma / passes * 1e9;
  state.counters["theta"] = theta / passes * 1e9;
  state.counters["pivot"] = pivot / passes * 1e9;
}

// The console output as usual, plus the medians kept for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") {
        continue;
      }
      const std::string& name = r.run_name.function_name;
      medians[name] = r.GetAdjustedRealTime();
      for (const auto& [counter, value] : r.counters) {
        medians[name + "." + counter] = value.value;
      }
    }
  }
  // Nanoseconds: "pass/20x60", and its counters "pass/20x60.sweep", ...
  std::map<std::string, double> medians;
};

std::string formatNs(double ns) {
  char buf[32];
  if (ns < 1e3) {
    std::snprintf(buf, sizeof buf, "%.0f ns", ns);
  } else if (ns < 1e6) {
    std::snprintf(buf, sizeof buf, "%.1f µs", ns / 1e3);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
  }
  return buf;
}

std::string ratio(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f×", x);
  return buf;
}

std::string table(const std::map<std::string, double>& medians) {
  std::ostringstream md;
  md << "| model | tableau | entries changed | one pass | sigma | theta | "
        "pivot | sweep | pass ÷ sweep | sweep of the changed entries | pass "
        "÷ changed |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
  double worstDense = -1, worstSparse = -1;
  std::string whereDense, whereSparse;
  for (const Shape& s : kShapes) {
    const std::string name = "pass/" + label(s);
    auto value = [&](const std::string& key) {
      auto v = medians.find(name + key);
      return v != medians.end() ? v->second : -1.0;
    };
    const double pass = value(""), sweepNs = value(".sweep");
    const double changedNs = value(".changed");
    if (pass < 0 || sweepNs <= 0) continue;
    const unsigned rows = static_cast<unsigned>(value(".rows"));
    const unsigned cols = static_cast<unsigned>(value(".cols"));
    const std::string shape = std::to_string(rows) + "×" + std::to_string(cols);
    char entries[64];
    std::snprintf(
        entries, sizeof entries, "%.0f (%.1f %%)", value(".entries"),
        100.0 * value(".entries") / (static_cast<double>(rows) * cols));
    md << "| " << bench::className(s.kind) << " " << s.rows << "×" << s.cols
       << " | " << shape << " | " << entries << " | " << formatNs(pass);
    for (const char* part : {".sigma", ".theta", ".pivot"}) {
      const double v = value(part);
      md << " | " << (v >= 0 ? formatNs(v) : "–");
    }
    md << " | " << formatNs(sweepNs) << " | " << ratio(pass / sweepNs) << " | "
       << (changedNs > 0 ? formatNs(changedNs) : "–") << " | "
       << (changedNs > 0 ? ratio(pass / changedNs) : "–") << " |\n";
    if (s.kind == bench::ModelClass::ProductMix) {
      if (pass / sweepNs > worstDense) {
        worstDense = pass / sweepNs;
        whereDense = shape;
      }
    } else if (changedNs > 0 && pass / changedNs > worstSparse) {
      worstSparse = pass / changedNs;
      whereSparse = label(s);
    }
  }
  if (worstDense >= 0) {
    md << "\n- One pass on a dense tableau at most 1.5× the streaming sweep: "
       << (worstDense <= 1.5 ? "met" : "missed") << "; worst ratio "
       << ratio(worstDense) << " (" << whereDense << ").\n";
  }
  if (worstSparse >= 0) {
    md << "- One pass on a sparse tableau at most 1.5× a sweep of the entries "
          "it changes: "
       << (worstSparse <= 1.5 ? "met" : "missed") << "; worst ratio "
       << ratio(worstSparse) << " (" << whereSparse << ").\n";
  }
  return md.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string markdown;
  bool quick = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--markdown=", 11) == 0) {
      markdown = argv[i] + 11;
    } else if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  for (const Shape& s : kShapes) {
    benchmark::RegisterBenchmark(("pass/" + label(s)).c_str(), passBenchmark, s)
        ->UseManualTime()
        ->Unit(benchmark::kNanosecond)
        ->MinTime(quick ? 0.005 : 0.05)
        ->Repetitions(quick ? 3 : 5)
        ->ReportAggregatesOnly(true);
  }
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  RatioReporter reporter(isatty(STDOUT_FILENO)
                             ? benchmark::ConsoleReporter::OO_ColorTabular
                             : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::string md = table(reporter.medians);
  std::cout << "\n" << md;
  if (!markdown.empty()) std::ofstream(markdown) << md;
  return 0;
}
