// A search of a million nodes on the revised engine in bounded memory: a
// hard subset-sum knapsack (50 items of large random weights, profits the
// weights plus a half so that no objective lattice prunes) stopped by the
// subproblem limit. Prints the node count, the time and the peak resident
// size (VmHWM) and fails when the peak exceeds 512 MB. Behind
// ZSOLVER_MILLION_NODES=N (the node limit; 1000000 for the full run); CI
// runs a short one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/rng.h"
#include "support/solve.h"
#include "zsolver/zsolver.h"

namespace {

long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

TEST(RevisedSearchMemory, MillionNodeKnapsackInBoundedMemory) {
  int limit = 20000;
  if (const char* env = std::getenv("ZSOLVER_MILLION_NODES")) {
    limit = std::atoi(env);
  }
  testing_support::Rng rng(2027, 24);
  const unsigned n = 50;
  std::vector<double> w(n), c(n);
  double total = 0.0;
  for (unsigned j = 0; j < n; ++j) {
    w[j] = rng.range(100000, 1000000);
    c[j] = w[j] + 0.5;
    total += w[j];
  }
  testing_support::TestModel t = testing_support::lp(
      1, n, w, {std::floor(total / 2) + 0.5}, c, {testing_support::LE}, {});
  for (unsigned j = 0; j < n; ++j) t.binaries.push_back(j);
  ZSolverSystem s;
  testing_support::load(s, t);
  s.SetEngine(1);
  s.publicSetting.integerTolerance = 0.0;
  s.publicSetting.maxSubproblems = limit;
  ASSERT_EQ(s.SetupProblem(), InProgress);
  const auto start = std::chrono::steady_clock::now();
  int r = InProgress;
  while ((r = s.NextStep()) == InProgress) {
  }
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  const long peak = peakResidentKb();
  std::printf(
      "result %d after %d nodes in %.1f s (%.0f nodes/s), %d open, peak "
      "resident %ld kB\n",
      r, s.GetSubproblemCount(), took.count(),
      s.GetSubproblemCount() / std::max(took.count(), 1e-9),
      s.GetOpenNodeCount(), peak);
  EXPECT_TRUE(r == SubproblemLimit || r == Optimal) << r;
  EXPECT_TRUE(s.HasIncumbent());
  EXPECT_LT(peak, 512L * 1024);
}

}  // namespace
