// A MathProg model's own output through zsolve, held against glpsol's: the
// statements before and after "solve;" print what they print under glpsol
// (rows' and columns' .val, .dual and .status included), in order, with
// every data file read; -o carries them after the report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_zsolve.h"

namespace {

const std::string kData = ZSOLVE_TEST_DATA;
const char* const kGlpsol = "/usr/bin/glpsol";

using zsolve_testing::Ran;
using zsolve_testing::runZsolve;
using zsolve_testing::scratchPath;
using zsolve_testing::slurp;

// What the model prints under glpsol (its display file), or "" with a
// failure when glpsol does not end with 0 (with a sweep set, "" and no
// failure).
std::string glpsolPrints(const std::vector<std::string>& args,
                         bool sweep = false) {
  const std::string out = scratchPath("glpsol.txt");
  std::string command = std::string(kGlpsol) + " --math";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " -y '" + out + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (!sweep) {
    EXPECT_EQ(status, 0) << command;
  }
  const std::string printed = status == 0 ? slurp(out) : std::string();
  std::remove(out.c_str());
  return printed;
}

// Beside a JSON report, everything the model prints goes to standard error
// in order: before "solve;", then after it.
TEST(ZsolveMathProg, PrintsWhatGlpsolPrints) {
  if (access(kGlpsol, X_OK) != 0) GTEST_SKIP() << "glpsol is not installed";
  struct Case {
    std::vector<std::string> model;  // the model file and its --data files
    const char* shows;               // a line of glpsol's, as a sanity check
  };
  const std::vector<Case> cases = {
      // Nondegenerate: the basis comes from the values alone.
      {{"transport.mod"}, "capacity[seattle] val=350 dual=-0.1 status=3"},
      {{"bounded.mod"}, "x val=4 dual=2 status=3"},
      // Degenerate, as every assignment is: GLPK's basis at the same values.
      {{"assign.mod"}, "worker[4] val=1 dual=4 status=5"},
      // An integer solution: no prices.
      {{"post.mod"}, "x = 4.5, y = 0"},
      // Two data files, and output before solve;.
      {{"split.mod", "split_items.dat", "split_prices.dat"},
       "4 items, total price 18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model[0]);
    std::vector<std::string> glpsol = {kData + "/" + c.model[0]};
    std::vector<std::string> zsolve = {kData + "/" + c.model[0], "--format",
                                       "json"};
    for (std::size_t k = 1; k < c.model.size(); ++k) {
      glpsol.insert(glpsol.end(), {"-d", kData + "/" + c.model[k]});
      zsolve.insert(zsolve.end(), {"--data", kData + "/" + c.model[k]});
    }
    const std::string expected = glpsolPrints(glpsol);
    EXPECT_NE(expected.find(c.shows), std::string::npos) << expected;
    const Ran run = runZsolve(zsolve);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, expected);
  }
}

// The report with its "Time:" line left out.
std::string withoutTime(const std::string& report) {
  std::string out;
  std::size_t at = 0;
  while (at < report.size()) {
    std::size_t end = report.find('\n', at);
    end = end == std::string::npos ? report.size() : end + 1;
    const std::string line = report.substr(at, end - at);
    if (line.rfind("  Time:", 0) != 0) out += line;
    at = end;
  }
  return out;
}

// In the text report the output before "solve;" comes first, the rest after
// the reports; -o puts all of it into the file, in the same order.
TEST(ZsolveMathProg, OutputAroundTheTextReport) {
  const std::vector<std::string> args = {kData + "/split.mod", "--data",
                                         kData + "/split_items.dat", "--data",
                                         kData + "/split_prices.dat"};
  const std::string before =
      "MathProg output before solve;\n4 items, total price 18\n";
  const std::string after = "\nMathProg output\ntake[a] = 1 (at a bound)\n";
  const Ran shown = runZsolve(args);
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out.rfind(before, 0), 0u) << shown.out;
  const std::size_t report = shown.out.find("Answer Report");
  const std::size_t limits = shown.out.find("Limits Report");
  const std::size_t post = shown.out.find(after);
  EXPECT_LT(report, limits);
  EXPECT_NE(post, std::string::npos) << shown.out;
  EXPECT_LT(limits, post);

  const std::string path = scratchPath("mathprog.txt");
  std::vector<std::string> toFile = args;
  toFile.insert(toFile.end(), {"-o", path});
  const Ran written = runZsolve(toFile);
  EXPECT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  // Two runs differ only in the time they took.
  EXPECT_EQ(withoutTime(slurp(path)), withoutTime(shown.out));
  std::remove(path.c_str());

  // Only the first of two data files: the prices are missing.
  const Ran one =
      runZsolve({kData + "/split.mod", "--data", kData + "/split_items.dat"});
  EXPECT_EQ(one.code, 65);
  EXPECT_NE(one.err.find("no value for price[a]"), std::string::npos)
      << one.err;
}

// ZSOLVE_MATHPROG_SWEEP=N: N random small LPs in MathProg (bounded, free,
// fixed and negative columns; <=, >=, = and ranged rows), each printing
// every row's and column's value, price and status after solve;. Where
// glpsol finds an optimum, zsolve must print exactly what glpsol prints,
// unless its values are another optimum (then the objectives agree): the
// prices of the same values must never differ.
TEST(ZsolveMathProg, RandomModelsSweep) {
  const char* count = std::getenv("ZSOLVE_MATHPROG_SWEEP");
  if (count == nullptr) GTEST_SKIP() << "set ZSOLVE_MATHPROG_SWEEP=N";
  if (access(kGlpsol, X_OK) != 0) GTEST_SKIP() << "glpsol is not installed";
  const int n = std::atoi(count);
  int same = 0, alternative = 0, notOptimal = 0;
  for (int seed = 0; seed < n; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    auto pick = [&](int lo, int hi) {
      return lo +
             static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1));
    };
    const int rows = pick(2, 5), cols = pick(2, 6);
    std::ostringstream mod;
    for (int j = 0; j < cols; ++j) {
      switch (pick(0, 4)) {
        case 0:
          mod << "var x" << j << " >= 0;\n";
          break;
        case 1:
          mod << "var x" << j << " >= " << pick(-3, 1) << ", <= " << pick(2, 8)
              << ";\n";
          break;
        case 2:
          mod << "var x" << j << " >= -20, <= 20;\n";
          break;
        case 3:
          mod << "var x" << j << " = " << pick(0, 3) << ";\n";
          break;
        default:
          mod << "var x" << j << " >= -" << pick(1, 5) << ";\n";
      }
    }
    mod << (pick(0, 1) ? "maximize" : "minimize") << " z:";
    for (int j = 0; j < cols; ++j) mod << " + " << pick(-5, 9) << " * x" << j;
    mod << ";\n";
    for (int i = 0; i < rows; ++i) {
      std::ostringstream lhs;
      for (int j = 0; j < cols; ++j) lhs << " + " << pick(-3, 9) << " * x" << j;
      const int b = pick(5, 40);
      switch (pick(0, 3)) {
        case 0:
          mod << "s.t. r" << i << ":" << lhs.str() << " <= " << b << ";\n";
          break;
        case 1:
          mod << "s.t. r" << i << ":" << lhs.str() << " >= " << -b << ";\n";
          break;
        case 2:
          mod << "s.t. r" << i << ":" << lhs.str() << " = " << pick(0, 10)
              << ";\n";
          break;
        default:
          mod << "s.t. r" << i << ": " << -b << " <=" << lhs.str()
              << " <= " << b << ";\n";
      }
    }
    mod << "solve;\n";
    for (int j = 0; j < cols; ++j)
      mod << "printf \"x" << j << " %.6g %.6g %d\\n\", x" << j << ", x" << j
          << ".dual, x" << j << ".status;\n";
    for (int i = 0; i < rows; ++i)
      mod << "printf \"r" << i << " %.6g %.6g %d\\n\", r" << i << ", r" << i
          << ".dual, r" << i << ".status;\n";
    mod << "printf \"z %.6g\\n\", z;\nend;\n";
    const std::string path = scratchPath("sweep.mod");
    std::ofstream(path) << mod.str();
    const std::string expected = glpsolPrints({path}, true);
    const Ran run = runZsolve({path, "--format", "json"});
    std::remove(path.c_str());
    // No optimum: glpsol finds none (its statements after solve; do not
    // run), and then zsolve must not either.
    if (expected.empty()) {
      EXPECT_NE(run.code, 0) << mod.str() << run.out;
      ++notOptimal;
      continue;
    }
    EXPECT_EQ(run.code, 0) << mod.str() << run.err;
    if (run.err == expected) {
      ++same;
      continue;
    }
    // Another optimum: other values, the same objective.
    const std::string z = expected.substr(expected.rfind("z "));
    EXPECT_EQ(run.err.substr(run.err.rfind("z ")), z) << mod.str();
    std::istringstream a(expected), b(run.err);
    std::string la, lb;
    bool valuesDiffer = false;
    while (std::getline(a, la) && std::getline(b, lb)) {
      std::istringstream fa(la), fb(lb);
      std::string na, va, nb, vb;
      fa >> na >> va;
      fb >> nb >> vb;
      if (va != vb) valuesDiffer = true;
    }
    EXPECT_TRUE(valuesDiffer) << "the same values with other prices:\n"
                              << mod.str() << expected << run.err;
    ++alternative;
  }
  std::printf(
      "%d models: %d as glpsol, %d another optimum, %d without an optimum\n", n,
      same, alternative, notOptimal);
}

}  // namespace
