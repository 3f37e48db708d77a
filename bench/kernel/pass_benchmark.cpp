// zsolver_kernel_bench: the cost of one simplex pass (computeSigma,
// computeTheta, pivot: what ZLinearEngine::SimplexPass does) on dense
// tableaux from 20x60 to 400x1200, against a streaming read-modify-write
// sweep over a matrix of the same size in the same run.
//
// Each tableau comes from a generated product mix with m rows and 2m
// variables (m x 3m with the slack columns). The engine sets it up through
// NextStep and runs up to m / 2 passes, fewer when the whole solve is too
// short to leave the timed passes after them (4 of 13 passes at 20x60, 160
// of 169 at 400x1200), so that part of the basis is structural and the
// tableau is dense; that state is saved. Every timed iteration restores it
// (untimed) and times a fixed sequence of the next kPasses passes, so each
// iteration does exactly the same work. A pass is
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

#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
#include "models.h"
#include "simplex/SimplexTableau.h"

namespace {

constexpr int kPasses = 8;

struct Shape {
  unsigned rows;
  unsigned cols;  // tableau columns: 2 * rows variables + rows slacks
};

const Shape kShapes[] = {
    {20, 60}, {50, 150}, {100, 300}, {200, 600}, {400, 1200}};

std::string label(const Shape& s) {
  return std::to_string(s.rows) + "x" + std::to_string(s.cols);
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// A tableau in the middle of a solve, and what a pass changes in it.
class PreparedTableau {
 public:
  explicit PreparedTableau(const Shape& s) {
    const bench::Model m = bench::generate(bench::ModelClass::ProductMix,
                                           s.rows, s.cols - s.rows, 1);
    std::vector<ZSolverSetting::RelationType> relations(
        m.rows, ZSolverSetting::LessEqual);
    store.SetMatrixA(m.rows, m.cols, m.a.data());
    store.SetMatrixB(m.rows, m.b.data());
    store.SetMatrixC(m.cols, m.c.data());
    store.SetRelations(m.rows, relations.data());
    settings.objectiveSense = 1;
    settings.method = 2;
    settings.variableCount = static_cast<std::int32_t>(m.cols);
    settings.assumeNonNegative = 1;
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
    int advance = static_cast<int>(s.rows / 2);
    advance = std::min(advance, totalPasses - kPasses - 1);
    if (advance < 1) throw std::runtime_error("too few passes in the solve");
    engine = std::make_unique<ZLinearEngine>(&settings, &store);
    for (int k = 0; k < advance; ++k) {
      if (engine->NextStep() != InProgress) {
        throw std::runtime_error("the solve ended before the timed passes");
      }
    }
    SimplexTableau& t = *engine->tableau;
    if (t.matrixA.rowCount() != s.rows || t.matrixA.colCount() != s.cols) {
      throw std::runtime_error("unexpected tableau shape");
    }
    save();
    // The timed sequence must stay inside the solve.
    for (int k = 0; k < kPasses; ++k) {
      if (engine->SimplexPass() != InProgress) {
        throw std::runtime_error("the solve ended inside the timed passes");
      }
    }
    restore();
  }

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
  std::unique_ptr<ZLinearEngine> engine;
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

// Each iteration times kPasses sweeps of a matrix of the tableau's size,
// then restores the tableau and times kPasses passes; interleaving the two
// lets a change in the machine's load touch both alike. One untimed sweep
// comes first, so that the timed ones find their matrix in cache as the
// passes find the tableau that restore() has just written. The benchmark's
// time is one pass; the counters are one sweep and the parts of a pass.
void passBenchmark(benchmark::State& state, Shape s) {
  PreparedTableau prepared(s);
  std::vector<double> matrix(static_cast<std::size_t>(s.rows) * s.cols, 1.0);
  double sigma = 0.0, theta = 0.0, pivot = 0.0, swept = 0.0;
  for (auto _ : state) {
    sweep(matrix);
    const auto s0 = Clock::now();
    for (int k = 0; k < kPasses; ++k) sweep(matrix);
    const auto s1 = Clock::now();
    swept += seconds(s0, s1);
    prepared.restore();
    const auto t0 = Clock::now();
    for (int k = 0; k < kPasses; ++k) prepared.pass(sigma, theta, pivot);
    const auto t1 = Clock::now();
    state.SetIterationTime(seconds(t0, t1) / kPasses);
  }
  benchmark::DoNotOptimize(matrix.data());
  const double passes = static_cast<double>(state.iterations()) * kPasses;
  state.counters["sweep"] = swept / passes * 1e9;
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

std::string table(const std::map<std::string, double>& medians) {
  std::ostringstream md;
  md << "| tableau | one pass | sigma | theta | pivot | sweep | pass ÷ sweep "
        "|\n|---|---|---|---|---|---|---|\n";
  double worst = -1;
  std::string where;
  for (const Shape& s : kShapes) {
    auto p = medians.find("pass/" + label(s));
    auto w = medians.find("pass/" + label(s) + ".sweep");
    if (p == medians.end() || w == medians.end()) continue;
    const double ratio = p->second / w->second;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f×", ratio);
    md << "| " << s.rows << "×" << s.cols << " | " << formatNs(p->second);
    for (const char* part : {".sigma", ".theta", ".pivot"}) {
      auto v = medians.find(p->first + part);
      md << " | " << (v != medians.end() ? formatNs(v->second) : "–");
    }
    md << " | " << formatNs(w->second) << " | " << buf << " |\n";
    if (ratio > worst) {
      worst = ratio;
      where = std::to_string(s.rows) + "×" + std::to_string(s.cols);
    }
  }
  if (worst >= 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f×", worst);
    md << "\n- One pass at most 1.5× the streaming sweep: "
       << (worst <= 1.5 ? "met" : "missed") << "; worst ratio " << buf << " ("
       << where << ").\n";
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
