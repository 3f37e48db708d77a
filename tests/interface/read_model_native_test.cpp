// ZSolverReadModel on files: each public LP of tests/data read by the
// library and solved through the model layer reaches its published optimum
// (tests/data/expected.tsv); a compressed copy reads the same; a file that
// is missing, a directory, no valid gzip or of no known name is 8 with the
// reason naming the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/flat_handle.h"
#include "zsolver/zsolver.h"

namespace {

using flat_test::Handle;
using flat_test::reason;
constexpr auto solve = flat_test::solveUnlimited;

const std::string kTests = ZSOLVER_TESTS_DIR;

// The process id in the name keeps test processes running at the same time off each other's files;
// each test removes what it creates here.
std::string scratch(const std::string& name) {
  return "/tmp/zsolver-" + std::to_string(getpid()) + "-" + name;
}

TEST(ReadModelFiles, ThePublicLpsReachTheirPublishedOptima) {
  // A table that fails to open is not checked here: the loop then runs zero times and the count
  // after it fails.
  std::ifstream table(kTests + "/data/expected.tsv");
  std::string line;
  std::getline(table, line);  // header
  int solved = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string file, kind, optimum;
    std::getline(fields, file, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, optimum, '\t');
    if (kind != "lp") continue;
    SCOPED_TRACE(file);
    Handle h;
    ASSERT_EQ(ZSolverReadModel(h.h, (kTests + "/data/" + file).c_str()), 0)
        << reason(h.h);
    const int32_t r = solve(h.h);
    EXPECT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE) << r;
    const double expected = std::stod(optimum);
    // The tolerance is relative for large optima and absolute near zero: an expected 1000 allows
    // about 1e-6, an expected 0 allows 1e-9.
    EXPECT_NEAR(GetOptimalValue(h.h), expected,
                1e-9 * (1 + std::fabs(expected)));
    ++solved;
  }
  // Guards against a pass on an empty or shortened table, and must change when an lp row is added
  // to or dropped from it.
  EXPECT_EQ(solved, 26);
}

TEST(ReadModelFiles, ACompressedFileReadsAsThePlainOne) {
  const std::string plain = kTests + "/data/lp/afiro.mps";
  // The upper-case extension also checks that the format is recognised whatever its case.
  const std::string packed = scratch("afiro.MPS.gz");
  ASSERT_EQ(std::system(("gzip -c " + plain + " > " + packed).c_str()), 0);
  Handle a, b;
  ASSERT_EQ(ZSolverReadModel(a.h, plain.c_str()), 0) << reason(a.h);
  ASSERT_EQ(ZSolverReadModel(b.h, packed.c_str()), 0) << reason(b.h);
  solve(a.h);
  solve(b.h);
  // Exact equality, with no tolerance: both handles should hold the same model, so the two solves
  // should agree to the last bit.
  EXPECT_EQ(GetOptimalValue(a.h), GetOptimalValue(b.h));
  std::remove(packed.c_str());
}

TEST(ReadModelFiles, FilesThatCannotBeReadAreRefusedWithTheReason) {
  // Plain text under a .gz name. The stream is a temporary, so it is flushed and closed at the end
  // of its statement, before any read.
  const std::string notGzip = scratch("plain.lp.gz");
  { std::ofstream(notGzip) << "Minimize\n obj: x\nSubject To\nEnd\n"; }
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {"/tmp/zsolver-no-such-file.lp",
       "/tmp/zsolver-no-such-file.lp: No such file or directory"},
      {kTests + "/data/lp", kTests + "/data/lp: the format cannot be told "
                                     "from the name (.mps, .fmps, .freemps, "
                                     ".lp, or any of them .gz)"},
      {kTests + "/tools/data/broken.mps",
       kTests + "/tools/data/broken.mps:6: in fixed MPS, columns 48-49 must "
                "be blank"},
      {notGzip, notGzip + ": not a valid gzip file: not gzip data"},
  };
  // One handle serves all the cases, so each refusal has to replace the reason left by the one
  // before.
  Handle h;
  for (const auto& c : cases) {
    EXPECT_EQ(ZSolverReadModel(h.h, c.path.c_str()), ZSOLVER_INVALID_MODEL);
    EXPECT_EQ(reason(h.h), c.reason);
  }
  std::remove(notGzip.c_str());
  // A directory that has a model's name.
  const std::string dir = scratch("dir.lp");
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  EXPECT_EQ(ZSolverReadModel(h.h, dir.c_str()), ZSOLVER_INVALID_MODEL);
  // rfind from position 0 tests for a prefix only; the wording after the path is left open.
  EXPECT_EQ(reason(h.h).rfind(dir + ": ", 0), 0u) << reason(h.h);
  std::remove(dir.c_str());
}

}  // namespace
