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
using Rel = ZSolverSetting::RelationType;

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
  for (unsigned j : model.integerVariables)
    EXPECT_EQ(mip.x[j], std::round(mip.x[j]));
  for (unsigned j : model.binaryVariables)
    EXPECT_TRUE(mip.x[j] == 0.0 || mip.x[j] == 1.0);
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

// The rows and bound entries of mix.mps, one kind of bound per column:
// X <= 4, Y >= 1.5, -2 <= Z <= 3, W free, B binary, K integer <= 5, V = 2.
TEST(Translation, RowsAndBoundEntriesFollowTheColumnsBounds) {
  const HostModel m = read("mix.mps");
  ASSERT_EQ(m.columnCount, 7u);
  EXPECT_EQ(m.columnNames,
            (std::vector<std::string>{"X", "Y", "Z", "W", "B", "K", "V"}));
  EXPECT_EQ(m.objectiveSense, 2);
  EXPECT_EQ(m.objectiveConstant, -5.0);
  EXPECT_TRUE(m.assumeNonNegative);
  EXPECT_EQ(m.binaryVariables, std::vector<unsigned>{4});
  EXPECT_EQ(m.integerVariables, std::vector<unsigned>{5});

  struct Row {
    std::string name;
    Rel relation;
    double rhs;
    bool bound;
  };
  const std::vector<Row> expected = {
      {"R1", ZSolverSetting::LessEqual, 10, false},
      {"R2", ZSolverSetting::GreaterEqual, 2, false},  // range 2 .. 8
      {"R2", ZSolverSetting::LessEqual, 8, false},
      {"R3", ZSolverSetting::GreaterEqual, 1, false},
      {"R4", ZSolverSetting::GreaterEqual, 2.5, false},
      {"R5", ZSolverSetting::Equal, 1, false},
      {"X", ZSolverSetting::LessEqual, 4, true},
      {"Y", ZSolverSetting::GreaterEqual, 1.5, true},
      {"Z", ZSolverSetting::GreaterEqual, -2, true},
      {"Z", ZSolverSetting::LessEqual, 3, true},
      {"K", ZSolverSetting::LessEqual, 5, true},
      {"V", ZSolverSetting::Equal, 2, true},
  };
  ASSERT_EQ(m.rowCount, expected.size());
  ASSERT_EQ(m.a.size(), m.rowCount * m.columnCount);
  for (unsigned i = 0; i < m.rowCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.rowNames[i], expected[i].name);
    EXPECT_EQ(m.relations[i], expected[i].relation);
    EXPECT_EQ(m.b[i], expected[i].rhs);
    EXPECT_EQ(m.boundRows[i], expected[i].bound);
    if (expected[i].bound) {
      // A unit row on the column it bounds.
      for (unsigned j = 0; j < m.columnCount; ++j) {
        EXPECT_EQ(m.a[i * m.columnCount + j], j == m.rowSource[i] ? 1.0 : 0.0);
      }
      EXPECT_EQ(m.columnNames[m.rowSource[i]], expected[i].name);
    }
  }
  // The range row's two halves carry the same coefficients (X - Y + W).
  for (unsigned j = 0; j < m.columnCount; ++j) {
    EXPECT_EQ(m.a[1 * m.columnCount + j], m.a[2 * m.columnCount + j]);
  }
  EXPECT_EQ(m.a[1 * m.columnCount + 1], -1.0);

  // Lower entries make a column free: every non-zero or infinite lower
  // bound has one, X (lower bound 0) and the binary B have none.
  const double inf = std::numeric_limits<double>::infinity();
  using Entry = std::pair<unsigned, double>;
  EXPECT_EQ(m.lowerBounds,
            (std::vector<Entry>{{1, 1.5}, {2, -2.0}, {3, -inf}, {6, 2.0}}));
  EXPECT_EQ(m.upperBounds,
            (std::vector<Entry>{{0, 4.0}, {2, 3.0}, {5, 5.0}, {6, 2.0}}));
}

// With freeVariables a lower bound of 0 is no bound: the column is free.
TEST(Translation, FreeVariablesTreatsZeroLowerBoundsAsNone) {
  const HostModel plain = read("free.lp");
  EXPECT_TRUE(plain.assumeNonNegative);
  Solved s = solveWithLibrary(plain);
  EXPECT_EQ(s.result, OptimalAlternative);  // any 0 <= y <= 1 is optimal
  EXPECT_EQ(s.objective, 0.0);

  zsolve::ReadOptions options;
  options.freeVariables = true;
  const HostModel loose = read("free.lp", ModelFormat::Auto, options);
  EXPECT_FALSE(loose.assumeNonNegative);
  EXPECT_TRUE(loose.lowerBounds.empty());
  s = solveWithLibrary(loose);
  EXPECT_TRUE(s.result == Optimal || s.result == OptimalAlternative)
      << s.result;
  EXPECT_EQ(s.objective, -4.0);
  EXPECT_EQ(s.x, (std::vector<double>{-4.0, 1.0}));
}

// Models the library refuses: crossed bounds (11) and no columns at all (8).
TEST(Translation, RefusedModelsReachTheLibrarysChecks) {
  Solved s = solveWithLibrary(read("conflict.lp"));
  EXPECT_EQ(s.setup, 0);
  EXPECT_EQ(s.result, BoundsConflict);
  s = solveWithLibrary(read("empty.mps"));
  EXPECT_EQ(s.setup, InvalidModel);
}

// A store that held a bigger model is emptied first: bounds only tighten.
TEST(Translation, ApplyModelReplacesAnEarlierModel) {
  ZSolverSystem system;
  zsolve::applyModel(read("mix.mod"), system);
  zsolve::applyModel(read("free.lp"), system);
  EXPECT_EQ(system.GetOriginMatrixC(), (std::vector<double>{1.0, 0.0}));
  ASSERT_EQ(system.SetupProblem(), 0);
  system.publicSetting.maxIterations = 0;
  EXPECT_EQ(system.NextStep(), OptimalAlternative);
  EXPECT_EQ(system.GetOptimalValue(), 0.0);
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
