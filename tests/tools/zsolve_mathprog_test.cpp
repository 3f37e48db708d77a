// A MathProg model's own output through zsolve, held against glpsol's: the
// statements before and after "solve;" print what they print under glpsol
// (rows' and columns' .val, .dual and .status included), in order, with
// every data file read; -o carries them after the report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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
// failure when glpsol does not run.
std::string glpsolPrints(const std::vector<std::string>& args) {
  const std::string out = scratchPath("glpsol.txt");
  std::string command = std::string(kGlpsol) + " --math";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " -y '" + out + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::string printed = slurp(out);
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
  EXPECT_EQ(slurp(path), shown.out);
  std::remove(path.c_str());

  // Only the first of two data files: the prices are missing.
  const Ran one =
      runZsolve({kData + "/split.mod", "--data", kData + "/split_items.dat"});
  EXPECT_EQ(one.code, 65);
  EXPECT_NE(one.err.find("no value for price[a]"), std::string::npos)
      << one.err;
}

}  // namespace
