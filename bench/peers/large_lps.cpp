// Dense 2000 x 2000 product-mix (max, <=) and diet (min, >=) models with
// integer data 1-99 from a fixed seed, solved once by the revised engine
// and by GLPK's glp_simplex (primal and dual), each in a child process of
// its own so that its peak resident size is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "models.h"
#include "solvers.h"

namespace bench {

namespace {

Model denseModel(bool diet, unsigned n, std::uint64_t seed) {
  Rng rng(seed);
  Model m;
  m.kind = diet ? ModelClass::Diet : ModelClass::ProductMix;
  m.rows = n;
  m.cols = n;
  m.maximize = !diet;
  m.a.resize(static_cast<std::size_t>(n) * n);
  for (double& v : m.a) v = static_cast<double>(rng.integer(1, 99));
  for (unsigned i = 0; i < n; ++i) {
    m.b.push_back(static_cast<double>(rng.integer(1, 99)));
    m.relations.push_back(diet ? GreaterEqual : LessEqual);
  }
  for (unsigned j = 0; j < n; ++j) {
    m.c.push_back(static_cast<double>(rng.integer(1, 99)));
  }
  m.columnStart.assign(1, 0);
  for (unsigned j = 0; j < n; ++j) {
    for (unsigned i = 0; i < n; ++i) {
      m.rowIndex.push_back(static_cast<int>(i));
      m.value.push_back(m.a[static_cast<std::size_t>(i) * n + j]);
    }
    m.columnStart.push_back(static_cast<int>(m.rowIndex.size()));
  }
  return m;
}

struct ChildResult {
  bool ok = false;
  double seconds = 0.0;
  double objective = 0.0;
  long peakKb = 0;
};

// Runs the solver in a child; its peak resident size includes the model,
// which the child inherits (about 2 x 32 MB for 2000 x 2000).
ChildResult runInChild(const Solver& s, const Model& m) {
  ChildResult out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Outcome o = s.run(m);
    double msg[3] = {o.ok ? 1.0 : 0.0, o.totalSeconds, o.objective};
    if (write(fds[1], msg, sizeof msg) != sizeof msg) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  double msg[3] = {0, 0, 0};
  const bool got = read(fds[0], msg, sizeof msg) == sizeof msg;
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  out.ok = got && msg[0] == 1.0;
  out.seconds = msg[1];
  out.objective = msg[2];
  out.peakKb = usage.ru_maxrss;
  return out;
}

}  // namespace

void largeLpTable(const std::vector<Solver>& solvers, std::ostream& md) {
  md << "Dense 2000 × 2000 models, integer data 1–99 (seed 7), one run "
        "each in a child process; peak resident size of that process "
        "(the model's arrays included).\n\n"
        "| model | solver | build + solve | objective | peak RSS |\n"
        "|---|---|---|---|---|\n";
  for (bool diet : {false, true}) {
    const Model m = denseModel(diet, 2000, 7);
    for (const Solver& s : solvers) {
      if (s.name != "zsolver-revised" && s.name != "glpk" &&
          s.name != "glpk-dual") {
        continue;
      }
      const ChildResult r = runInChild(s, m);
      char line[200];
      std::snprintf(
          line, sizeof line, "| %s | %s | %s | %.10g | %ld MB |\n",
          diet ? "diet (min, >=)" : "product mix (max, <=)", s.name.c_str(),
          r.ok ? (std::to_string(r.seconds).substr(0, 6) + " s").c_str()
               : "failed",
          r.objective, r.peakKb / 1024);
      md << line;
      std::cerr << line;
    }
  }
}

}  // namespace bench
