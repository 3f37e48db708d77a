// zsolve on inputs that once broke it: MathProg deep enough to overflow
// GLPK's recursive translator, names and paths that are not UTF-8, and a
// row over so many columns that a report quadratic in the columns never
// ended.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "json.h"
#include "run_zsolve.h"

namespace {

using zsolve_testing::Ran;
using zsolve_testing::runZsolve;

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string repeat(const std::string& s, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += s;
  return out;
}

// maximize z: objective, s.t. x <= 1.
std::string mathProg(const std::string& objective,
                     const std::string& extra = "") {
  return "var x >= 0;\nmaximize z: " + objective + ";\ns.t. c: x <= 1;\n" +
         extra + "end;\n";
}

TEST(ZsolveInput, DeepMathProgIsReadOrRefusedNeverACrash) {
  struct Case {
    const char* name;
    std::string model;
    int code;
    double objective;     // when the code is 0
    const char* message;  // on standard error when the code is 65
  };
  std::string terms = "x";
  for (int k = 1; k < 200000; ++k) terms += " + x";
  std::string powers = "1";
  for (int k = 1; k < 100000; ++k) powers += "^1";
  std::string params = "param p0 := 1;\n";
  for (int k = 1; k < 50000; ++k) {
    params += "param p" + std::to_string(k) + " := p" + std::to_string(k - 1) +
              " + 1;\n";
  }
  const std::vector<Case> cases = {
      {"10,000 nested parentheses (20 KB)",
       mathProg(repeat("(", 10000) + "x" + repeat(")", 10000)), 65, 0,
       ".mod:2: brackets nested more than 1000 deep"},
      {"1,001 nested braces",
       mathProg("x + card(" + repeat("{", 1001) + "1" + repeat("}", 1001) +
                ")"),
       65, 0, ".mod:2: brackets nested more than 1000 deep"},
      {"1,000 nested parentheses",
       mathProg(repeat("(", 1000) + "x" + repeat(")", 1000)), 0, 1, ""},
      {"brackets in comments and strings do not count",
       mathProg("x /* " + repeat("(", 2000) + " */",
                "# " + repeat("[", 2000) + "\n" +
                    repeat("printf '%s%s', 'a''" + repeat("(", 50) + "', \"" +
                               repeat("{", 50) + "\";\n",
                           30)),
       0, 1, ""},
      {"a sum of 200,000 terms", mathProg(terms), 0, 200000, ""},
      {"1^1^...^1, 100,000 powers", mathProg("x + " + powers), 0, 2, ""},
      {"50,000 parameters, each defined by the one before",
       params + mathProg("x + p49999"), 0, 50001, ""},
  };
  const std::string path = zsolve_testing::scratchPath("deep.mod");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.model);
    const Ran run = runZsolve({path, "--format", "json"});
    ASSERT_EQ(run.code, c.code) << run.err.substr(0, 300);
    if (c.code == 0) {
      EXPECT_EQ(testjson::parse(run.out)["objective"].number, c.objective);
    } else {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
  std::remove(path.c_str());

  // The check reads through gzip, as GLPK does.
  const std::string packed = zsolve_testing::scratchPath("deep.mod.gz");
  gzFile gz = gzopen(packed.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  const std::string deep = cases[0].model;
  gzwrite(gz, deep.data(), static_cast<unsigned>(deep.size()));
  gzclose(gz);
  const Ran run = runZsolve({packed});
  EXPECT_EQ(run.code, 65);
  EXPECT_NE(run.err.find("nested more than 1000 deep"), std::string::npos)
      << run.err;
  std::remove(packed.c_str());
}

// Free MPS takes any bytes but control characters in names, and a path may
// hold anything: the JSON is still valid UTF-8 (checked by a strict parser),
// each byte that starts no well-formed sequence replaced by U+FFFD; the CSV
// likewise, a name holding a comma and quotes quoted; the text report
// shows control characters of the path as '?'.
TEST(ZsolveInput, NamesAndPathsAreValidUtf8InJsonAndCsv) {
  const std::string dir = zsolve_testing::scratchPath("names_\xff\x01/");
  mkdir(dir.c_str(), 0755);
  const std::string path = dir + "m.fmps";
  const std::string row = "r\xe9,\"q\"";           // Latin-1, comma, quotes
  const std::string bad = "\xed\xa0\x80\xc0\xaf";  // surrogate, overlong
  const std::string good = "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e";  // é€𝄞
  writeFile(path, "NAME t\nROWS\n N obj\n L " + row + "\nCOLUMNS\n x\xff\xfe" +
                      " obj -1 " + row + " 1\n " + bad + " obj -1 " + row +
                      " 1\n " + good + " obj -2 " + row + " 1\nRHS\n rhs " +
                      row + " 4\nENDATA\n");
  const std::string fffd = "\xef\xbf\xbd";

  const Ran json =
      runZsolve({"--model-format", "free-mps", "--format", "json", path});
  ASSERT_EQ(json.code, 0) << json.err;
  testjson::Value v;
  ASSERT_NO_THROW(v = testjson::parse(json.out)) << json.out;
  EXPECT_EQ(v["model"].text,
            zsolve_testing::scratchPath("names_") + fffd + "\x01/m.fmps");
  ASSERT_EQ(v["variables"].size(), 3u);
  EXPECT_EQ(v["variables"][0]["name"].text, "x" + fffd + fffd);
  EXPECT_EQ(v["variables"][1]["name"].text, repeat(fffd, 5));
  EXPECT_EQ(v["variables"][2]["name"].text, good);
  EXPECT_EQ(v["constraints"][0]["name"].text, "r" + fffd + ",\"q\"");
  EXPECT_EQ(v["limits"][2]["name"].text, good);

  const Ran csv =
      runZsolve({"--model-format", "free-mps", "--format", "csv", path});
  ASSERT_EQ(csv.code, 0) << csv.err;
  EXPECT_NE(csv.out.find("\n\"r" + fffd + ",\"\"q\"\"\","), std::string::npos)
      << csv.out;
  EXPECT_NE(csv.out.find("\nx" + fffd + fffd + ",0,continuous,"),
            std::string::npos);
  EXPECT_EQ(csv.out.find('\xff'), std::string::npos);

  const Ran text = runZsolve({"--model-format", "free-mps", path});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(
      text.out.find("Model:       " + zsolve_testing::scratchPath("names_") +
                    "\xff?/m.fmps\n"),
      std::string::npos);
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

// One row over 100,000 integer columns: the limits report, computed per
// variable from a copy of the whole row, took minutes at this size, and the
// column kinds were looked up in the integer list column by column.
TEST(ZsolveInput, OneRowOverManyColumnsFinishes) {
  const int n = 100000;
  std::string mps =
      "NAME wide\nROWS\n N obj\n L r\nCOLUMNS\n M1 'MARKER' 'INTORG'\n";
  for (int j = 0; j < n; ++j) {
    mps += " x" + std::to_string(j) + " obj -" + std::to_string(1 + j % 7) +
           " r " + std::to_string(1 + j * 13 % 11) + "\n";
  }
  mps += " M2 'MARKER' 'INTEND'\nRHS\n rhs r 100.5\nBOUNDS\n";
  for (int j = 0; j < n; ++j) mps += " PL bnd x" + std::to_string(j) + "\n";
  mps += "ENDATA\n";
  const std::string path = zsolve_testing::scratchPath("wide.fmps");
  writeFile(path, mps);

  const auto start = std::chrono::steady_clock::now();
  // The relaxation alone: a search stopped at a limit prints no limits
  // report, and the integer columns are still listed as integer.
  const Ran run = runZsolve({"--ignore-integers", "--format", "csv", path});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  std::remove(path.c_str());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_LT(seconds, 10.0);
  EXPECT_NE(run.out.find("\nx99999,"), std::string::npos);
  EXPECT_NE(run.out.find("\nlimits variable,"), std::string::npos);
}

}  // namespace
