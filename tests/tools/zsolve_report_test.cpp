// What zsolve's reports say beside the library's numbers: rounding noise
// shown as 0, alternative optima only when one exists, sensitivity in the
// model's terms (held against GLPK's), no report without an optimum, every
// JSON key documented, and the inputs and outputs around a solve.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "glpk_simplex.h"
#include "json.h"
#include "model.h"
#include "run_zsolve.h"

namespace {

const std::string kData = ZSOLVE_TEST_DATA;
const std::string kInstances = kData + "/../../data/lp";
const std::string kReadme = kData + "/../../../README.md";

using zsolve_testing::Ran;
using zsolve_testing::runZsolve;
using zsolve_testing::slurp;

using zsolve_testing::runJson;

double num(const testjson::Value& v) {
  EXPECT_EQ(v.kind, testjson::Value::Number);
  return v.number;
}

// An unlimited allowance is null in JSON.
double allowance(const testjson::Value& v) {
  return v.kind == testjson::Value::Null ? DBL_MAX : v.number;
}

// Every cell of a text or CSV report that reads as a number and is not 0
// but smaller than 1e-9 in magnitude.
std::vector<std::string> noiseCells(const std::string& text) {
  std::vector<std::string> noise;
  const std::regex cell(R"([^\s,]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), cell), end; it != end;
       ++it) {
    const std::string s = it->str();
    char* stop = nullptr;
    const double v = std::strtod(s.c_str(), &stop);
    if (stop != s.c_str() && *stop == '\0' && v != 0.0 && std::fabs(v) < 1e-9)
      noise.push_back(s);
  }
  return noise;
}

TEST(ZsolveReport, RoundingNoiseIsShownAsZero) {
  for (const std::string& model :
       {kInstances + "/afiro.mps", kInstances + "/share2b.mps",
        std::string()}) {
    for (const char* format : {"text", "csv"}) {
      SCOPED_TRACE(model + " " + format);
      std::vector<std::string> args = {"--format", format};
      if (!model.empty()) args.push_back(model);
      const Ran run = runZsolve(args);
      ASSERT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(noiseCells(run.out), std::vector<std::string>{});
      // A binding row never shows a negative slack.
      EXPECT_EQ(run.out.find("Violated"), std::string::npos);
    }
  }
}

// The library's result 2 says only that a non-basic column of its tableau
// has a zero reduced cost (an artificial one in the worked example); the
// result shown is 2 only where the library's check finds another optimum.
TEST(ZsolveReport, AlternativeOptimaOnlyWhenOneExists) {
  struct Case {
    const char* file;
    bool alternatives;
    const char* words;
  };
  for (const Case& c :
       {Case{"unique.lp", false, "the optimum is unique"},
        Case{"tie.lp", true, "another optimal solution exists"}}) {
    SCOPED_TRACE(c.file);
    const std::string path = kData + "/" + c.file;
    const testjson::Value r = runJson({path});
    EXPECT_EQ(num(r["result"]), c.alternatives ? 2.0 : 1.0);
    EXPECT_EQ(r["alternativeOptima"].boolean, c.alternatives);
    const Ran text = runZsolve({path});
    EXPECT_NE(text.out.find(
                  std::string("Result:      Optimal: an optimal "
                              "solution was found [result ") +
                  (c.alternatives ? "2 OptimalAlternative]" : "1 Optimal]")),
              std::string::npos);
    EXPECT_NE(text.out.find("Optimum:     "), std::string::npos);
    EXPECT_NE(text.out.find(c.words), std::string::npos) << text.out;
    const Ran csv = runZsolve({path, "--format", "csv"});
    EXPECT_NE(csv.out.find(std::string("alternative optima,") +
                           (c.alternatives ? "true" : "false") + "\n"),
              std::string::npos);
  }
  // An integer model is not checked, and says so.
  const testjson::Value mip = runJson({});
  EXPECT_EQ(mip["alternativeOptima"].kind, testjson::Value::Null);
  EXPECT_NE(mip["alternativeCheck"].text.find("not checked"),
            std::string::npos);
}

// GLPK's reduced costs and objective ranges of the same LP; with fixed set,
// of the model with its integer columns fixed at the values given.
struct GlpkRanges {
  std::vector<double> reducedCost, low, high, x;
};

GlpkRanges glpkRanges(const std::string& path,
                      const std::vector<double>* fixed = nullptr) {
  glp_prob* prob = glp_create_prob();
  glp_term_out(GLP_OFF);
  EXPECT_EQ(glp_read_lp(prob, nullptr, path.c_str()), 0);
  glp_term_out(GLP_ON);
  const int n = glp_get_num_cols(prob);
  const int m = glp_get_num_rows(prob);
  for (int j = 1; fixed != nullptr && j <= n; ++j) {
    if (glp_get_col_kind(prob, j) != GLP_CV) {
      const double v = (*fixed)[std::size_t(j - 1)];
      glp_set_col_bnds(prob, j, GLP_FX, v, v);
    }
  }
  EXPECT_EQ(glpkSimplex(prob), 0);
  EXPECT_EQ(glp_get_status(prob), GLP_OPT);
  GlpkRanges g;
  for (int j = 1; j <= n; ++j) {
    g.reducedCost.push_back(glp_get_col_dual(prob, j));
    g.x.push_back(glp_get_col_prim(prob, j));
    // A non-basic column's coefficient may move freely one way and by its
    // reduced cost the other (as glpsol --ranges prints it), a fixed one's
    // freely both ways; a basic one's range is GLPK's ranging.
    const double c = glp_get_obj_coef(prob, j);
    const double d = glp_get_col_dual(prob, j);
    const int status = glp_get_col_stat(prob, j);
    double low = -DBL_MAX, high = DBL_MAX;
    if (status == GLP_BS) {
      double value1, value2;
      int var1, var2;
      glp_analyze_coef(prob, m + j, &low, &var1, &value1, &high, &var2,
                       &value2);
    } else if (status == GLP_NL || status == GLP_NU) {
      // At its lower bound while maximising, or its upper one while
      // minimising, the coefficient may rise by the reduced cost.
      const bool rises =
          (status == GLP_NL) == (glp_get_obj_dir(prob) == GLP_MAX);
      (rises ? high : low) = c - d;
    }
    g.low.push_back(low);
    g.high.push_back(high);
  }
  glp_delete_prob(prob);
  return g;
}

// A variable held at a bound shows the bound's price as its reduced cost,
// and its cost ranges are those of a non-basic column: as GLPK has them on
// the same basis. Bound and binary rows are no constraints of their own.
TEST(ZsolveReport, SensitivityEqualsGlpksOnTheSameBasis) {
  struct Case {
    std::vector<std::string> args;
    bool fixIntegers;
    bool ranges;  // GLPK ranges fixed columns otherwise
  };
  const std::string bounded = kData + "/bounded.lp";
  const std::string knapsack = kData + "/knapsack.lp";
  const std::string freeFixed = kData + "/freefixed.lp";
  for (const Case& c :
       {Case{{bounded}, false, true}, Case{{freeFixed}, false, true},
        Case{{knapsack, "--ignore-integers"}, false, true},
        Case{{knapsack}, true, false}}) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const testjson::Value r = runJson(c.args);
    const auto& vars = r["sensitivity"]["variables"];
    std::vector<double> x;
    for (std::size_t j = 0; j < vars.size(); ++j)
      x.push_back(num(vars[j]["value"]));
    const GlpkRanges g = glpkRanges(c.args[0], c.fixIntegers ? &x : nullptr);
    ASSERT_EQ(vars.size(), g.x.size());
    EXPECT_EQ(r["sensitivity"]["constraints"].size(),
              c.args[0] == knapsack ? 1u : 3u);
    if (c.args[0] == freeFixed) {
      // R1 (x + y >= -3, priced): its limit may fall to -15 and rise to 1.
      const auto& r1 = r["sensitivity"]["constraints"][0];
      EXPECT_EQ(num(r1["allowableDecrease"]), 12.0);
      EXPECT_EQ(num(r1["allowableIncrease"]), 4.0);
    }
    for (std::size_t j = 0; j < vars.size(); ++j) {
      SCOPED_TRACE(vars[j]["name"].text);
      ASSERT_NEAR(x[j], g.x[j], 1e-9) << "another basis: not comparable";
      // With every column fixed any price of the capacity row in [0, 2]
      // is optimal for the dual: GLPK takes 0, the library 2; the reduced
      // costs price the row either way (ReducedCostsPriceTheConstraintsShown).
      if (!c.ranges) continue;
      EXPECT_NEAR(num(vars[j]["reducedCost"]), g.reducedCost[j], 1e-9);
      const double coef = num(vars[j]["objectiveCoefficient"]);
      const double up = allowance(vars[j]["allowableIncrease"]);
      const double down = allowance(vars[j]["allowableDecrease"]);
      if (g.high[j] >= DBL_MAX) {
        EXPECT_EQ(up, DBL_MAX);
      } else {
        EXPECT_NEAR(up, g.high[j] - coef, 1e-9);
      }
      if (g.low[j] <= -DBL_MAX) {
        EXPECT_EQ(down, DBL_MAX);
      } else {
        EXPECT_NEAR(down, coef - g.low[j], 1e-9);
      }
    }
  }
}

// Whatever the model's bounds, binaries and integers, each variable's
// reduced cost prices it against the constraints shown: c_j - sum y_i a_ij.
TEST(ZsolveReport, ReducedCostsPriceTheConstraintsShown) {
  for (const char* file : {"mix.lp", "mix.mod", "bounded.lp", "knapsack.lp"}) {
    for (bool relaxed : {false, true}) {
      SCOPED_TRACE(std::string(file) + (relaxed ? " relaxed" : ""));
      const std::string path = kData + "/" + file;
      zsolve::HostModel model;
      std::string error;
      ASSERT_TRUE(
          zsolve::readModelFile(path, zsolve::ModelFormat::Auto, model, error));
      std::vector<std::string> args = {path};
      if (relaxed) args.push_back("--ignore-integers");
      const testjson::Value r = runJson(args);
      const auto& sens = r["sensitivity"];
      const bool integer = !relaxed && model.hasIntegers();
      EXPECT_EQ(sens["basis"].text, integer ? "fixed integers" : "linear");
      ASSERT_EQ(sens["constraints"].size(), model.rowCount);
      const LinearProgram& p = model.program;
      for (unsigned j = 0; j < model.columnCount; ++j) {
        double d = p.cost[j];
        for (std::int32_t k = p.start[j]; k < p.start[j + 1]; ++k)
          d -=
              num(sens["constraints"][std::size_t(p.index[k])]["shadowPrice"]) *
              p.value[k];
        EXPECT_NEAR(num(sens["variables"][j]["reducedCost"]), d, 1e-9)
            << model.columnNames[j];
      }
    }
  }
}

// Infeasible, unbounded and stopped solves print no sensitivity or limits;
// a row the point at hand violates says so.
TEST(ZsolveReport, NoSensitivityWithoutAnOptimum) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  for (const Case& c :
       {Case{{kData + "/infeasible.lp"}, 1}, Case{{kData + "/unbounded.lp"}, 2},
        Case{{"--max-iterations", "2", "--ignore-integers"}, 3}}) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const testjson::Value r = runJson(c.args, c.code);
    EXPECT_EQ(r["sensitivity"].kind, testjson::Value::Null);
    EXPECT_EQ(r["limits"].kind, testjson::Value::Null);
    const Ran text = runZsolve(c.args);
    EXPECT_NE(text.out.find("Sensitivity Report\n  (none: "), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Limits Report\n  (none: "), std::string::npos);
    std::vector<std::string> csvArgs = c.args;
    csvArgs.insert(csvArgs.end(), {"--format", "csv"});
    EXPECT_EQ(runZsolve(csvArgs).out.find("sensitivity variable"),
              std::string::npos);
  }
  // infeasible.lp ends with x + y = 1: c2 (x + y >= 3) is 2 short.
  const Ran text = runZsolve({kData + "/infeasible.lp"});
  EXPECT_NE(text.out.find("Violated"), std::string::npos) << text.out;
  const Ran csv = runZsolve({kData + "/infeasible.lp", "--format", "csv"});
  EXPECT_NE(csv.out.find("\nc2,1,>=,3,3,,false,-2,2\n"), std::string::npos)
      << csv.out;
}

// Every key zsolve's JSON holds is documented in the README.
TEST(ZsolveReport, EveryJsonKeyIsDocumented) {
  std::set<std::string> keys;
  std::function<void(const testjson::Value&)> collect =
      [&](const testjson::Value& v) {
        for (const auto& [key, member] : v.members) {
          keys.insert(key);
          collect(member);
        }
        for (const auto& item : v.items) collect(item);
      };
  collect(runJson({}));
  collect(runJson({kData + "/mix.lp", "--target", "10"}));
  collect(runJson({kData + "/infeasible.lp"}, 1));
  const std::string readme = slurp(kReadme);
  ASSERT_FALSE(readme.empty());
  for (const std::string& key : keys) {
    EXPECT_NE(readme.find("`" + key + "`"), std::string::npos) << key;
  }
}

// MathProg's statements after solve; run on the solution: beside the text
// report, on standard error beside JSON. "-" reads standard input; -o
// writes the report to a file.
TEST(ZsolveReport, InputsAndOutputsAroundTheSolve) {
  const std::string post = kData + "/post.mod";
  const Ran text = runZsolve({post});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("\nMathProg output\nx = 4.5, y = 0\n"),
            std::string::npos)
      << text.out;
  const Ran json = runZsolve({post, "--format", "json"});
  EXPECT_EQ(json.err, "x = 4.5, y = 0\n");
  EXPECT_NO_THROW(testjson::parse(json.out));

  const Ran piped = runZsolve({"--model-format", "lp", "-", "--format", "json"},
                              false, 0, kData + "/tie.lp");
  ASSERT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(testjson::parse(piped.out)["model"].text, "-");
  const Ran broken =
      runZsolve({"--model-format", "lp", "-"}, false, 0, kData + "/broken.lp");
  EXPECT_EQ(broken.code, 65);
  EXPECT_NE(broken.err.find("-:5: missing right-hand side"), std::string::npos)
      << broken.err;

  const std::string out = zsolve_testing::scratchPath("report.json");
  const Ran written = runZsolve({"-o", out, "--format", "json"});
  EXPECT_EQ(written.code, 0);
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(testjson::parse(slurp(out))["objective"].number, 3155.0);
  std::remove(out.c_str());

  // The options that showed the engine's own rows are gone.
  EXPECT_EQ(runZsolve({"--relaxation"}).code, 64);
  EXPECT_EQ(runZsolve({"--library-rows"}).code, 64);
}

}  // namespace
