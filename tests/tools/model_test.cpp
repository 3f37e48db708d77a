// The host translation: model files of each format are read (MPS and LP by
// the library's readers, MathProg by GLPK's), handed to the library, and the
// library's optimum is checked against GLPK's own solvers on the same file and
// against the file's bounds.
#include "model.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "glpk_simplex.h"

namespace {

using zsolve::HostModel;
using zsolve::ModelFormat;

const std::string kData = ZSOLVE_TEST_DATA;

HostModel read(const std::string& file, ModelFormat format = ModelFormat::Auto,
               const zsolve::ReadOptions& options = {}) {
  HostModel model;
  std::string error;
  EXPECT_TRUE(
      zsolve::readModelFile(kData + "/" + file, format, model, error, options))
      << error;
  return model;
}

struct Solved {
  int setup = -1;
  int result = -1;
  double objective = 0.0;
  std::vector<double> x;
};

Solved solveWithLibrary(const HostModel& model, bool ignoreIntegers = false) {
  ZSolverSystem system;
  zsolve::applyModel(model, system);
  system.publicSetting.maxIterations = 0;
  system.publicSetting.integerTolerance = 0.0;
  system.publicSetting.ignoreIntegers = ignoreIntegers ? 1 : 0;
  Solved s;
  s.setup = system.SetupProblem();
  if (s.setup != 0) return s;
  do {
    s.result = system.NextStep();
  } while (s.result == InProgress || s.result == IterationLimit ||
           s.result == TimeLimit || s.result == SubproblemLimit);
  if (s.result == Optimal || s.result == OptimalAlternative) {
    s.objective = system.GetOptimalValue();
    s.x = system.GetSolution();
  }
  return s;
}

// GLPK reads and solves the same file: the LP relaxation, or the MIP.
struct Oracle {
  glp_prob* prob = glp_create_prob();
  Oracle(const std::string& file, ModelFormat format) {
    glp_term_out(GLP_OFF);
    const std::string path = kData + "/" + file;
    int rc = 1;
    if (format == ModelFormat::FixedMps)
      rc = glp_read_mps(prob, GLP_MPS_DECK, nullptr, path.c_str());
    if (format == ModelFormat::FreeMps)
      rc = glp_read_mps(prob, GLP_MPS_FILE, nullptr, path.c_str());
    if (format == ModelFormat::CplexLp)
      rc = glp_read_lp(prob, nullptr, path.c_str());
    if (format == ModelFormat::MathProg) {
      glp_tran* tran = glp_mpl_alloc_wksp();
      rc = glp_mpl_read_model(tran, path.c_str(), 0);
      if (rc == 0) rc = glp_mpl_generate(tran, nullptr);
      if (rc == 0) glp_mpl_build_prob(tran, prob);
      glp_mpl_free_wksp(tran);
    }
    glp_term_out(GLP_ON);
    EXPECT_EQ(rc, 0) << file;
  }
  ~Oracle() { glp_delete_prob(prob); }
  double relaxation() {
    EXPECT_EQ(glpkSimplex(prob), 0);
    EXPECT_EQ(glp_get_status(prob), GLP_OPT);
    return glp_get_obj_val(prob);
  }
  double mip() {
    relaxation();
    glp_iocp parm;
    glp_init_iocp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.mip_gap = 0.0;
    EXPECT_EQ(glp_intopt(prob, &parm), 0);
    EXPECT_EQ(glp_mip_status(prob), GLP_OPT);
    return glp_mip_obj_val(prob);
  }
  // Largest violation of the file's own column bounds and rows by x.
  double violation(const std::vector<double>& x) const {
    double worst = 0.0;
    auto check = [&worst](int type, double lb, double ub, double v) {
      if (type == GLP_LO || type == GLP_DB || type == GLP_FX)
        worst = std::max(worst, lb - v);
      if (type == GLP_UP || type == GLP_DB || type == GLP_FX)
        worst = std::max(worst, v - ub);
    };
    const int n = glp_get_num_cols(prob);
    for (int j = 1; j <= n; ++j) {
      check(glp_get_col_type(prob, j), glp_get_col_lb(prob, j),
            glp_get_col_ub(prob, j), x[j - 1]);
    }
    std::vector<int> ind(n + 1);
    std::vector<double> val(n + 1);
    for (int i = 1; i <= glp_get_num_rows(prob); ++i) {
      const int len = glp_get_mat_row(prob, i, ind.data(), val.data());
      double activity = 0.0;
      for (int k = 1; k <= len; ++k) activity += val[k] * x[ind[k] - 1];
      check(glp_get_row_type(prob, i), glp_get_row_lb(prob, i),
            glp_get_row_ub(prob, i), activity);
    }
    return worst;
  }
};

struct FormatCase {
  const char* file;
  ModelFormat format;
};

// Test names and failure messages show the file (not the record's bytes).
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file; }

class EachFormat : public testing::TestWithParam<FormatCase> {};

// One model with every kind of row and bound, in each format: the library's
// optimum of the translated model equals GLPK's optimum of the file, for the
// relaxation and for the MIP, and its solution keeps every bound of the file.
TEST_P(EachFormat, TranslationKeepsTheModelsOptimum) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(zsolve::formatFromPath(c.file), c.format);
  const HostModel model = read(c.file);
  Oracle oracle(c.file, c.format);

  const Solved relaxed = solveWithLibrary(model, true);
  ASSERT_EQ(relaxed.setup, 0);
  ASSERT_TRUE(relaxed.result == Optimal || relaxed.result == OptimalAlternative)
      << relaxed.result;
  EXPECT_NEAR(relaxed.objective, oracle.relaxation(), 1e-9);
  EXPECT_LT(oracle.violation(relaxed.x), 1e-9);

  const Solved mip = solveWithLibrary(model);
  ASSERT_EQ(mip.result, Optimal);
  EXPECT_NEAR(mip.objective, oracle.mip(), 1e-9);
  EXPECT_LT(oracle.violation(mip.x), 1e-9);
  for (unsigned j = 0; j < model.columnCount; ++j) {
    if (model.program.kind[j] != ColumnKind::Continuous) {
      EXPECT_EQ(mip.x[j], std::round(mip.x[j]));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, EachFormat,
    testing::Values(FormatCase{"mix.mps", ModelFormat::FixedMps},
                    FormatCase{"mix.fmps", ModelFormat::FreeMps},
                    FormatCase{"mix.lp", ModelFormat::CplexLp},
                    FormatCase{"mix.mod", ModelFormat::MathProg}),
    [](const testing::TestParamInfo<FormatCase>& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name;
    });

// mix.mps goes to the library in its own terms, one kind of bound per
// column: X <= 4, Y >= 1.5, -2 <= Z <= 3, W free, B binary, K integer <= 5,
// V = 2; the ranged row R2 stays one row.
TEST(Translation, TheModelKeepsItsRowsAndBounds) {
  const HostModel m = read("mix.mps");
  ASSERT_EQ(m.columnCount, 7u);
  EXPECT_EQ(m.columnNames,
            (std::vector<std::string>{"X", "Y", "Z", "W", "B", "K", "V"}));
  EXPECT_EQ(m.objectiveSense, 2);
  EXPECT_EQ(m.objectiveConstant, -5.0);
  EXPECT_TRUE(m.assumeNonNegative);
  const double inf = std::numeric_limits<double>::infinity();
  const LinearProgram& p = m.program;
  EXPECT_EQ(p.colLower, (std::vector<double>{0, 1.5, -2, -inf, 0, 0, 2}));
  EXPECT_EQ(p.colUpper, (std::vector<double>{4, inf, 3, inf, 1, 5, 2}));
  EXPECT_EQ(p.kind[4], ColumnKind::Binary);
  EXPECT_EQ(p.kind[5], ColumnKind::Integer);
  EXPECT_EQ(m.rowNames,
            (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5"}));
  EXPECT_EQ(p.rowLower, (std::vector<double>{-inf, 2, 1, 2.5, 1}));
  EXPECT_EQ(p.rowUpper, (std::vector<double>{10, 8, inf, inf, 1}));
  EXPECT_TRUE(p.IsConsistent());
}

// Rows without limits are left out, the others renumbered; with
// freeVariables a lower bound of 0 is no bound (a binary keeps its 0).
TEST(Translation, FreeRowsDropAndFreeVariablesLoseZeroLowerBounds) {
  LinearProgram lp;
  const double inf = std::numeric_limits<double>::infinity();
  lp.cost = {1, 1};
  lp.colLower = {0, 0};
  lp.colUpper = {inf, 1};
  lp.kind = {ColumnKind::Continuous, ColumnKind::Binary};
  lp.rowLower = {-inf, 1};
  lp.rowUpper = {inf, inf};
  lp.rowNames = {"free", "kept"};
  lp.start = {0, 2, 4};
  lp.index = {0, 1, 0, 1};
  lp.value = {3, 1, 4, 2};
  HostModel m;
  std::string error;
  ASSERT_TRUE(zsolve::fromProgram(lp, true, m, error)) << error;
  EXPECT_FALSE(m.assumeNonNegative);
  EXPECT_EQ(m.rowCount, 1u);
  EXPECT_EQ(m.rowNames, std::vector<std::string>{"kept"});
  EXPECT_EQ(m.program.index, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(m.program.value, (std::vector<double>{1, 2}));
  EXPECT_EQ(m.program.colLower, (std::vector<double>{-inf, 0}));
  EXPECT_EQ(m.columnNames, (std::vector<std::string>{"C1", "C2"}));
  EXPECT_TRUE(m.program.IsConsistent());
}

// free.lp: 0 with x, y >= 0 (any 0 <= y <= 1 optimal), -4 with both free.
TEST(Translation, FreeVariablesTreatsZeroLowerBoundsAsNone) {
  Solved s = solveWithLibrary(read("free.lp"));
  EXPECT_EQ(s.objective, 0.0);
  zsolve::ReadOptions options;
  options.freeVariables = true;
  s = solveWithLibrary(read("free.lp", ModelFormat::Auto, options));
  EXPECT_TRUE(s.result == Optimal || s.result == OptimalAlternative)
      << s.result;
  EXPECT_EQ(s.objective, -4.0);
  EXPECT_EQ(s.x, (std::vector<double>{-4.0, 1.0}));
}

// Models the library refuses at loading, with a reason: crossed bounds and
// no columns at all.
TEST(Translation, RefusedModelsReachTheLibrarysChecks) {
  ZSolverSystem system;
  EXPECT_EQ(zsolve::applyModel(read("conflict.lp"), system), InvalidModel);
  EXPECT_NE(system.GetFailureReason().find("colLower[0]"), std::string::npos)
      << system.GetFailureReason();
  Solved s = solveWithLibrary(read("empty.mps"));
  EXPECT_EQ(s.setup, InvalidModel);
}

// A second model replaces the first whole.
TEST(Translation, ApplyModelReplacesAnEarlierModel) {
  ZSolverSystem system;
  ASSERT_EQ(zsolve::applyModel(read("mix.mod"), system), 0);
  ASSERT_EQ(zsolve::applyModel(read("free.lp"), system), 0);
  ASSERT_EQ(system.SetupProblem(), 0);
  system.publicSetting.maxIterations = 0;
  const ZSolverResult r = system.NextStep();
  EXPECT_TRUE(r == Optimal || r == OptimalAlternative) << r;
  EXPECT_EQ(system.GetOptimalValue(), 0.0);
  EXPECT_EQ(system.GetSolution().size(), 2u);
}

// The reader's message (GLPK's for MathProg), with file name and line, and
// nothing on the terminal.
TEST(Translation, ParseErrorsCarryTheReadersMessageAndLine) {
  struct Case {
    const char* file;
    ModelFormat format;
    const char* message;
  };
  const Case cases[] = {
      {"broken.mps", ModelFormat::FixedMps,
       "broken.mps:6: in fixed MPS, columns 48-49 must be blank"},
      {"broken.lp", ModelFormat::CplexLp,
       "broken.lp:5: missing right-hand side in row 'c1'"},
      {"broken.mod", ModelFormat::MathProg,
       "broken.mod:3: undeclared not defined"},
      {"mix.lp", ModelFormat::FixedMps, "mix.lp:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    HostModel model;
    std::string error;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        zsolve::readModelFile(kData + "/" + c.file, c.format, model, error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find("Reading"), std::string::npos) << error;
  }
}

TEST(Translation, CheckReadableNamesThePathAndReason) {
  std::string error;
  EXPECT_TRUE(zsolve::checkReadable(kData + "/mix.lp", error));
  EXPECT_FALSE(zsolve::checkReadable(kData + "/no-such.lp", error));
  EXPECT_NE(error.find("no-such.lp: No such file or directory"),
            std::string::npos)
      << error;
  EXPECT_FALSE(zsolve::checkReadable(kData, error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

}  // namespace
