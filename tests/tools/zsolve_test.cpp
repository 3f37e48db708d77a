// The zsolve program, run as a user runs it: reports of each format, the
// settings options, limits, Ctrl-C and the documented exit codes.
#include <fcntl.h>
#include <glpk.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "glpk_simplex.h"
#include "json.h"
#include "model.h"
#include "run_zsolve.h"
#include "zsolver/version.h"

namespace {

const std::string kData = ZSOLVE_TEST_DATA;

using zsolve_testing::Ran;
using zsolve_testing::runZsolve;
using zsolve_testing::slurp;

using zsolve_testing::runJson;

// The whitespace-separated fields of the first line of section (a line of
// its own) whose first field is name.
std::vector<std::string> lineFields(const std::string& text,
                                    const std::string& section,
                                    const std::string& name) {
  std::istringstream in(text.substr(text.find("\n" + section + "\n") + 1));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (!fields.empty() && fields[0] == name) return fields;
  }
  return {};
}

double num(const testjson::Value& v) {
  EXPECT_EQ(v.kind, testjson::Value::Number);
  return v.number;
}

TEST(Zsolve, BuiltInExamplePrintsTheThreeReports) {
  const Ran run = runZsolve({});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string t = "\n" + run.out;
  for (const char* heading : {"Answer Report", "Variables", "Constraints",
                              "Sensitivity Report", "Limits Report"}) {
    EXPECT_NE(t.find(std::string("\n") + heading + "\n"), std::string::npos)
        << heading;
  }
  EXPECT_NE(t.find("Result:      Optimal: an optimal solution was found "
                   "[result 1 Optimal]"),
            std::string::npos);
  EXPECT_NE(t.find("Objective:   3155  (maximise)"), std::string::npos);
  EXPECT_NE(t.find("Prices and ranges of the model with its integer variables "
                   "fixed"),
            std::string::npos);
  using F = std::vector<std::string>;
  EXPECT_EQ(lineFields(t, "Variables", "tables"),
            (F{"tables", "14", "integer"}));
  EXPECT_EQ(lineFields(t, "Constraints", "wood"),
            (F{"wood", "376", "<=", "400", "Not", "binding", "24"}));
  // A + b rounding noise of -5.7e-14 in the slack: binding, slack 0.
  EXPECT_EQ(lineFields(t, "Constraints", "labour"),
            (F{"labour", "440", "<=", "440", "Binding", "0"}));
  // chairs <= 30 is the column's bound, no constraint of its own.
  EXPECT_EQ(lineFields(t, "Constraints", "finishing"),
            (F{"finishing", "135", "<=", "135", "Binding", "0"}));
  // tables fixed at 14: wood has slack, so no price and an unlimited
  // increase; labour and finishing price 5 each, so tables costs
  // 110 - 13 * 5 - 5 * 5 = 20, and being held, its cost moves without
  // limit either way.
  F wood = lineFields(t, "Sensitivity Report", "wood");
  ASSERT_EQ(wood.size(), 6u);
  EXPECT_EQ(wood[2], "0");
  EXPECT_EQ(wood[4], "infinite");
  EXPECT_EQ(lineFields(t, "Sensitivity Report", "tables"),
            (F{"tables", "14", "20", "110", "infinite", "infinite"}));
  EXPECT_EQ(lineFields(t, "Sensitivity Report", "chairs")[2], "0");
  // shelves can go down to 0 (labour and finishing only limit it from above).
  F shelves = lineFields(t, "Limits Report", "shelves");
  ASSERT_EQ(shelves.size(), 6u);
  EXPECT_EQ(shelves[2], "0");
  EXPECT_EQ(shelves[4], "2");
  EXPECT_EQ(shelves[5], "3155");
}

// Every format through the program: the JSON reports agree with the model
// and with themselves (row values are A.x, slack and binding follow).
TEST(Zsolve, JsonReportsOfEachFormatAreConsistent) {
  for (const char* file : {"mix.mps", "mix.fmps", "mix.lp", "mix.mod"}) {
    SCOPED_TRACE(file);
    const std::string path = kData + "/" + file;
    zsolve::HostModel model;
    std::string error;
    ASSERT_TRUE(
        zsolve::readModelFile(path, zsolve::ModelFormat::Auto, model, error))
        << error;
    const testjson::Value r = runJson({path, "--int-tolerance", "0"});
    for (const char* key :
         {"status", "result", "objective", "iterations", "subproblems",
          "variables", "constraints", "sensitivity", "limits"}) {
      EXPECT_TRUE(r.has(key)) << key;
    }
    EXPECT_EQ(r["status"].text, "Optimal");
    EXPECT_EQ(num(r["result"]), 1.0);
    EXPECT_GT(num(r["subproblems"]), 0.0);
    // The relaxation is 3.5 (LP file) and the integer optimum 4.5; the other
    // files add their objective constant (+5 MathProg, -5 MPS).
    const double constant = model.objectiveConstant;
    EXPECT_NEAR(num(r["objective"]), 4.5 + constant, 1e-9);

    const auto& vars = r["variables"];
    ASSERT_EQ(vars.size(), model.columnCount);
    std::vector<double> x;
    for (std::size_t j = 0; j < vars.size(); ++j) {
      EXPECT_EQ(vars[j]["name"].text, model.columnNames[j]);
      x.push_back(num(vars[j]["value"]));
    }
    const LinearProgram& p = model.program;
    for (unsigned j = 0; j < model.columnCount; ++j) {
      if (p.kind[j] == ColumnKind::Integer) {
        EXPECT_EQ(vars[j]["kind"].text, "integer");
      }
      if (p.kind[j] == ColumnKind::Binary) {
        EXPECT_EQ(vars[j]["kind"].text, "binary");
      }
    }

    // One entry per model row, a ranged row once; the bounds are the
    // columns'.
    const auto& rows = r["constraints"];
    ASSERT_EQ(rows.size(), model.rowCount);
    std::vector<double> ax(model.rowCount, 0.0);
    for (unsigned j = 0; j < model.columnCount; ++j) {
      for (std::int32_t k = p.start[j]; k < p.start[j + 1]; ++k)
        ax[std::size_t(p.index[k])] += p.value[k] * x[j];
    }
    for (unsigned i = 0; i < model.rowCount; ++i) {
      EXPECT_NEAR(num(rows[i]["value"]), ax[i], 1e-9);
      const double slack = num(rows[i]["slack"]);
      EXPECT_GE(slack, -1e-9);
      EXPECT_EQ(rows[i]["binding"].boolean,
                std::fabs(slack) <=
                    1e-9 * std::max(1.0, std::fabs(num(rows[i]["rhs"]))));
    }
    const auto& sens = r["sensitivity"];
    EXPECT_EQ(sens["basis"].text, "fixed integers");
    EXPECT_EQ(sens["variables"].size(), model.columnCount);
    ASSERT_EQ(sens["constraints"].size(), model.rowCount);
    for (unsigned i = 0; i < model.rowCount; ++i)
      EXPECT_EQ(sens["constraints"][i]["name"].text, rows[i]["name"].text);
    EXPECT_EQ(r["limits"].size(), model.columnCount);
  }
}

// GLPK solves the same LP for the oracle values of the rows' shadow prices,
// and re-solves with a moved right-hand side to check the allowances.
struct LpOracle {
  glp_prob* prob = glp_create_prob();
  explicit LpOracle(const std::string& path) {
    glp_term_out(GLP_OFF);
    EXPECT_EQ(glp_read_lp(prob, nullptr, path.c_str()), 0);
    glp_term_out(GLP_ON);
  }
  ~LpOracle() { glp_delete_prob(prob); }
  double solve() {
    EXPECT_EQ(glpkSimplex(prob), 0);
    EXPECT_EQ(glp_get_status(prob), GLP_OPT);
    return glp_get_obj_val(prob);
  }
  double withRhs(int row, double rhs) {
    const int type = glp_get_row_type(prob, row);
    const double old =
        type == GLP_UP ? glp_get_row_ub(prob, row) : glp_get_row_lb(prob, row);
    glp_set_row_bnds(prob, row, type, rhs, rhs);
    const double value = solve();
    glp_set_row_bnds(prob, row, type, old, old);
    return value;
  }
};

// Rows with a negative right-hand side are held negated in the library's
// tableau; zsolve reports them for the row as written. Checked against
// GLPK's duals and re-solves inside and outside each allowance.
TEST(Zsolve, ShadowPricesAndRangesAreForTheRowsAsWritten) {
  for (const char* file : {"negative.lp", "negative_min.lp"}) {
    SCOPED_TRACE(file);
    const std::string path = kData + "/" + file;
    const testjson::Value r = runJson({path});
    LpOracle oracle(path);
    const double base = oracle.solve();
    EXPECT_NEAR(num(r["objective"]), base, 1e-9);
    const auto& rows = r["sensitivity"]["constraints"];
    ASSERT_EQ(rows.size(),
              static_cast<std::size_t>(glp_get_num_rows(oracle.prob)));
    for (int i = 1; i <= glp_get_num_rows(oracle.prob); ++i) {
      const auto& row = rows[static_cast<std::size_t>(i - 1)];
      SCOPED_TRACE(row["name"].text);
      oracle.solve();
      const double price = num(row["shadowPrice"]);
      EXPECT_NEAR(price, glp_get_row_dual(oracle.prob, i), 1e-9);
      const double rhs = num(row["rhs"]);
      for (const char* key : {"allowableIncrease", "allowableDecrease"}) {
        const double sign = key[9] == 'I' ? 1.0 : -1.0;
        const bool unlimited = row[key].kind == testjson::Value::Null;
        const double allowance = unlimited ? 100.0 : num(row[key]);
        // Inside the allowance the objective moves at the shadow price ...
        const double inside = sign * 0.5 * allowance;
        EXPECT_NEAR(oracle.withRhs(i, rhs + inside), base + price * inside,
                    1e-9)
            << key;
        // ... and a little beyond a finite one it no longer does.
        if (!unlimited && allowance > 0) {
          const double beyond = sign * 1.5 * allowance;
          const int type = glp_get_row_type(oracle.prob, i);
          glp_set_row_bnds(oracle.prob, i, type, rhs + beyond, rhs + beyond);
          glpkSimplex(oracle.prob);
          const bool stillLinear = glp_get_status(oracle.prob) == GLP_OPT &&
                                   std::fabs(glp_get_obj_val(oracle.prob) -
                                             (base + price * beyond)) < 1e-9;
          glp_set_row_bnds(oracle.prob, i, type, rhs, rhs);
          EXPECT_FALSE(stillLinear) << key;
        }
      }
    }
  }
}

// Each option reaches the library: outcome and objective per case.
TEST(Zsolve, OptionsChangeTheSolve) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* status;
    double objective;
  };
  const std::string example;  // no file: the built-in example
  const std::vector<Case> cases = {
      {{"--ignore-integers"}, 0, "Optimal", 3156.25},
      {{"--target", "3000"}, 0, "Optimal", 3000.0},
      {{"--minimize"}, 0, "Optimal", 0.0},
      {{kData + "/free.lp", "--free"}, 0, "Optimal", -4.0},
      {{kData + "/free.lp", "--maximize"}, 2, "Unbounded", NAN},
      {{kData + "/infeasible.lp"}, 1, "Infeasible", NAN},
      {{kData + "/unbounded.lp"}, 2, "Unbounded", NAN},
      // Integer models whose relaxation is unbounded: unbounded with an
      // integer point, infeasible without one.
      {{kData + "/unbounded_integer.lp"}, 2, "Unbounded", NAN},
      {{kData + "/unbounded_noint.lp"}, 1, "Infeasible", NAN},
      {{"--max-iterations", "2"}, 3, "IterationLimit", NAN},
      {{kData + "/parity.lp", "--max-subproblems", "5"},
       3,
       "SubproblemLimit",
       NAN},
      {{kData + "/parity.lp", "--max-subproblems=3"},
       3,
       "SubproblemLimit",
       NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const testjson::Value r = runJson(c.args, c.code);
    const std::string status = r["status"].text;
    // The free.lp optimum is unique with --free; with the library's
    // alternative-optimum flag either optimal result is right.
    if (std::string(c.status) == "Optimal") {
      EXPECT_TRUE(status == "Optimal" || status == "OptimalAlternative")
          << status;
    } else {
      EXPECT_EQ(status, c.status);
    }
    if (!std::isnan(c.objective)) {
      EXPECT_NEAR(num(r["objective"]), c.objective, 1e-9);
    }
  }
  // The subproblem limit stops at the count given.
  const testjson::Value r =
      runJson({kData + "/parity.lp", "--max-subproblems", "5"}, 3);
  EXPECT_EQ(num(r["subproblems"]), 5.0);
  EXPECT_EQ(num(r["result"]), 7.0);
}

// The time limit works although one solve is many NextStep calls, and
// Ctrl-C ends a solve with the reports of the solution at hand.
TEST(Zsolve, TimeLimitAndInterruptStopALongSearch) {
  const auto start = std::chrono::steady_clock::now();
  const testjson::Value r = runJson(
      {kData + "/parity.lp", "--max-subproblems", "0", "--time-limit", "1"}, 3);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_EQ(r["status"].text, "TimeLimit");
  EXPECT_GE(num(r["time"]), 1.0);
  EXPECT_LT(seconds, 20.0);

  const Ran run = runZsolve({kData + "/parity.lp", "--max-subproblems", "0",
                             "--format", "json", "--step"},
                            true);
  EXPECT_EQ(run.code, 130) << run.err;
  EXPECT_NE(run.err.find("interrupted after"), std::string::npos) << run.err;
  const testjson::Value j = testjson::parse(run.out);
  EXPECT_TRUE(j["interrupted"].boolean);
  EXPECT_EQ(j["status"].text, "InProgress");
  EXPECT_EQ(j["variables"].size(), 25u);
  // The search had found no integer solution: nothing is shown as one.
  EXPECT_EQ(j["incumbent"].kind, testjson::Value::Null);
  EXPECT_EQ(j["variables"][0]["value"].kind, testjson::Value::Null);
  EXPECT_NE(run.err.find("no integer solution was found"), std::string::npos);
}

// The integer search is exact by default: this knapsack's optimum is 417
// (GLPK proves it); a 1 % gap stops at 414 and says so in each format.
TEST(Zsolve, IntegerSearchIsExactUnlessAGapIsGiven) {
  const std::string model = kData + "/knapsack24.lp";
  const testjson::Value exact = runJson({model});
  EXPECT_EQ(exact["status"].text, "Optimal");
  EXPECT_EQ(num(exact["objective"]), 417.0);
  EXPECT_EQ(num(exact["incumbent"]), 417.0);
  EXPECT_EQ(num(exact["bestBound"]), 417.0);
  EXPECT_EQ(num(exact["gap"]), 0.0);
  EXPECT_EQ(exact["statusText"].text, "Optimal: an optimal solution was found");

  const testjson::Value gap = runJson({model, "--int-tolerance", "0.01"});
  EXPECT_EQ(gap["status"].text, "Optimal");
  EXPECT_EQ(num(gap["objective"]), 414.0);
  EXPECT_GT(num(gap["gap"]), 0.0);
  EXPECT_LT(num(gap["gap"]), 0.01);
  const std::string words = "optimal within 0.92 % of the bound, tolerance 1 %";
  EXPECT_NE(gap["statusText"].text.find(words), std::string::npos)
      << gap["statusText"].text;
  for (const char* format : {"text", "csv"}) {
    const Ran run =
        runZsolve({model, "--int-tolerance", "0.01", "--format", format});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find(words), std::string::npos) << run.out;
  }
}

// A search stopped by each limit shows the best integer solution found, with
// bound and gap, or, without one, no values at all.
TEST(Zsolve, StoppedSearchShowsItsIncumbentOrNoValues) {
  struct Case {
    std::vector<std::string> args;
    const char* status;
    int incumbentFrom;  // expansions after which there is one; 0: never
  };
  // The knapsack's search is deterministic: its first integer solution
  // comes with the 131st expansion (how far a time limit gets depends on
  // the machine). Its optimum is 591. Parity has no integer solution.
  const std::string knapsack = kData + "/knapsack30.lp";
  const std::string parity = kData + "/parity.lp";
  const std::vector<Case> cases = {
      {{knapsack, "--max-subproblems", "200"}, "SubproblemLimit", 131},
      {{parity, "--max-subproblems", "3"}, "SubproblemLimit", 0},
      {{knapsack, "--time-limit", "2"}, "TimeLimit", 131},
      {{parity, "--time-limit", "1"}, "TimeLimit", 0},
      {{knapsack, "--max-iterations", "3"}, "IterationLimit", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const testjson::Value r = runJson(c.args, 3);
    EXPECT_EQ(r["status"].text, c.status);
    for (const char* key : {"incumbent", "bestBound", "gap", "openNodes"}) {
      EXPECT_TRUE(r.has(key)) << key;
    }
    const std::string words = r["statusText"].text;
    const testjson::Value& vars = r["variables"];
    const bool found =
        c.incumbentFrom != 0 && num(r["subproblems"]) >= c.incumbentFrom;
    EXPECT_EQ(r["incumbent"].kind != testjson::Value::Null, found);
    if (!found) {
      EXPECT_EQ(r["incumbent"].kind, testjson::Value::Null);
      EXPECT_EQ(r["objective"].kind, testjson::Value::Null);
      EXPECT_EQ(r["rowViolation"].kind, testjson::Value::Null);
      for (std::size_t j = 0; j < vars.size(); ++j) {
        EXPECT_EQ(vars[j]["value"].kind, testjson::Value::Null);
      }
      EXPECT_NE(words.find("no integer solution was found"), std::string::npos)
          << words;
      continue;
    }
    const double incumbent = num(r["incumbent"]);
    const double bound = num(r["bestBound"]);
    EXPECT_EQ(num(r["objective"]), incumbent);
    EXPECT_LE(incumbent, 591.0);
    EXPECT_GE(bound, 591.0);
    EXPECT_NEAR(num(r["gap"]), (bound - incumbent) / bound, 1e-12);
    EXPECT_LE(num(r["rowViolation"]), 1e-6);
    for (std::size_t j = 0; j < vars.size(); ++j) {
      const double v = num(vars[j]["value"]);
      EXPECT_TRUE(v == 0.0 || v == 1.0) << v;
    }
    EXPECT_NE(words.find("the best integer solution found is shown, not "
                         "proven optimal"),
              std::string::npos)
        << words;
  }

  // Ctrl-C: the same, with exit status 130.
  const Ran run =
      runZsolve({knapsack, "--format", "json", "--step"}, true, 1500);
  EXPECT_EQ(run.code, 130) << run.err;
  const testjson::Value j = testjson::parse(run.out);
  EXPECT_TRUE(j["interrupted"].boolean);
  if (num(j["subproblems"]) >= 131) {
    EXPECT_EQ(num(j["objective"]), num(j["incumbent"]));
    EXPECT_LE(num(j["rowViolation"]), 1e-6);
    EXPECT_NE(run.err.find("the reports show the best integer solution found"),
              std::string::npos);
  } else {
    EXPECT_EQ(j["incumbent"].kind, testjson::Value::Null);
  }

  const Ran text = runZsolve({knapsack, "--max-subproblems", "200"});
  EXPECT_NE(text.out.find("Note: the values are the best integer solution "
                          "found, not proven optimal"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  Search:      incumbent "), std::string::npos);
}

// An unbounded integer model shows the integer point the search found.
TEST(Zsolve, UnboundedIntegerModelShowsItsIntegerPoint) {
  const Ran text = runZsolve({kData + "/unbounded_integer.lp"});
  EXPECT_EQ(text.code, 2) << text.err;
  EXPECT_NE(text.out.find("Note: the values are an integer solution; the "
                          "objective improves without limit from it."),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("largest distance from an integer: 0"),
            std::string::npos)
      << text.out;
  // The search line names the same point, not "incumbent none".
  EXPECT_NE(text.out.find("Search:      incumbent the integer point shown "
                          "(objective 0, improving without limit)"),
            std::string::npos)
      << text.out;
}

// On an integer model --max-iterations counts the passes of the whole solve
// (the relaxation's pivots, every subproblem's and the search's steps), not
// those of one subproblem: the search stops after exactly that many.
TEST(Zsolve, MaxIterationsCountsTheWholeSearch) {
  const std::string model = kData + "/knapsack24.lp";
  const testjson::Value full = runJson({model});
  ASSERT_GT(num(full["passes"]), 2000.0);
  for (const char* limit : {"40", "2000"}) {
    SCOPED_TRACE(limit);
    const testjson::Value r = runJson({model, "--max-iterations", limit}, 3);
    EXPECT_EQ(r["status"].text, "IterationLimit");
    EXPECT_EQ(num(r["passes"]), std::stod(limit));
  }
  // 2000 passes reach well into the search.
  EXPECT_GT(num(runJson({model, "--max-iterations", "2000"}, 3)["subproblems"]),
            1.0);
  const Ran text = runZsolve({model, "--max-iterations", "40"});
  EXPECT_NE(text.out.find("Passes:      40  (simplex pivots of every "
                          "subproblem and steps of the search; "
                          "--max-iterations counts these)"),
            std::string::npos)
      << text.out;
}

// --step: one line per simplex pass of the relaxation, then one per
// expanded subproblem, with the search's state.
TEST(Zsolve, StepShowsEachExpandedSubproblem) {
  const Ran run = runZsolve({kData + "/knapsack24.lp", "--step"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::istringstream in(run.err);
  int expansions = 0;
  int last = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(", subproblem ");
    if (at == std::string::npos) continue;
    const int k = std::stoi(line.substr(at + 13));
    EXPECT_GE(k, last) << line;
    last = k;
    ++expansions;
    EXPECT_NE(line.find(" open, "), std::string::npos) << line;
    EXPECT_NE(line.find(", bound "), std::string::npos) << line;
  }
  const testjson::Value r = runJson({kData + "/knapsack24.lp"});
  EXPECT_EQ(last, num(r["subproblems"]));
  EXPECT_GE(expansions, last);
  EXPECT_LE(expansions, last + 1);
}

TEST(Zsolve, CsvHasOneTablePerReport) {
  const Ran run = runZsolve({"--format", "csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* line :
       {"answer,value\n", "status,Optimal\n", "objective,3155\n",
        "variable,value,kind,lower,upper\n", "tables,14,integer,0,\n",
        "constraint,value,relation,rhs,lower,upper,binding,slack,violation\n",
        "\nlabour,440.00000000000006,<=,440,,440,true,0,0\n",  // slack noise:
                                                               // 0
        "\nwood,376.00000000000006,",  // A.x as computed
        "sensitivity variable,status,value,reduced cost,objective "
        "coefficient,allowable increase,allowable decrease\n",
        "sensitivity constraint,status,value,shadow price,rhs,allowable "
        "increase,allowable decrease\n",
        "limits variable,value,lower limit,objective at lower,upper "
        "limit,objective at upper\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
}

// Each failure has its own exit code and a message, never a crash.
TEST(Zsolve, ErrorsHaveTheirOwnExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, 64, "unknown option '--bogus'"},
      {{"--max-iterations", "many"}, 64, "'many' is not a count"},
      {{"--max-iterations", "2147483648"}, 64, "2147483648 is too large"},
      {{"--time-limit", "99999999999999999999"}, 64, "is too large"},
      {{"--max-subproblems", "-1"}, 64, "'-1' is not a count"},
      {{"--maximize", "--minimize"},
       64,
       "--maximize and --minimize cannot both be given"},
      {{"--time-limit", "1.5"}, 64, "is not a whole number of seconds"},
      {{"--int-tolerance", "1"}, 64, "is not a relative gap from 0 up to"},
      {{"--int-tolerance", "-0.01"}, 64, "is not a relative gap from 0 up to"},
      {{"--int-tolerance", "inf"}, 64, "is not a relative gap from 0 up to"},
      {{"--format", "xml"}, 64, "is not text, json or csv"},
      {{"--target"}, 64, "needs a value"},
      {{"--target", "1", "--maximize"}, 64, "cannot be combined"},
      {{"a.lp", "b.lp"}, 64, "more than one model file"},
      {{kData + "/no-such.mps"}, 66, "no-such.mps: No such file or directory"},
      {{"--model-format", "lp", kData}, 66, "is a directory"},
      {{kData + "/mix.txt"}, 64, "give --model-format"},
      {{"-"}, 64, "standard input has no name"},
      {{kData + "/mix.lp", "--data", kData + "/mix.mod"},
       64,
       "--data needs a MathProg model file"},
      {{"-o", kData + "/no-such-dir/out.txt"}, 73, "cannot write"},
      // The output file is opened before the solve: a model the library
      // refuses is not solved first.
      {{kData + "/conflict.lp", "-o", kData + "/no-such-dir/out.txt"},
       73,
       "cannot write"},
      {{"-o"}, 64, "needs a value"},
      {{kData + "/broken.lp"}, 65, "broken.lp:5: missing right-hand side"},
      {{kData + "/broken.mod"}, 65, "broken.mod:3: undeclared not defined"},
      {{kData + "/broken.mps"},
       65,
       "broken.mps:6: in fixed MPS, columns 48-49 must be blank"},
      {{kData + "/conflict.lp"},
       4,
       "result 8 (InvalidModel): colLower[0] is above colUpper[0]"},
      {{kData + "/empty.mps"}, 4, "result 8 (InvalidModel)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Ran run = runZsolve(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const Ran help = runZsolve({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  const Ran version = runZsolve({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "zsolve " ZSOLVER_VERSION_STRING
                         " (libzsolver " ZSOLVER_VERSION_STRING ")\n");
  EXPECT_EQ(runZsolve({"--version=1"}).code, 64);
}

}  // namespace

namespace {

// On a terminal the progress line shows the passes of the whole solve during
// the search (the library's iteration count stops growing there). The
// terminal is script(1)'s.
TEST(Zsolve, ProgressLineShowsThePassesDuringTheSearch) {
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1)";
  const std::string command = std::string("/usr/bin/script -qec \"") +
                              ZSOLVE_PROGRAM + " " + kData +
                              "/knapsack30.lp --time-limit 2 >/dev/null\" "
                              "/dev/null";
  std::FILE* terminal = popen(command.c_str(), "r");
  ASSERT_NE(terminal, nullptr);
  std::string shown;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, terminal)) > 0)
    shown.append(buffer, got);
  pclose(terminal);
  const std::regex line(
      R"(zsolve: \d+ s, \d+ passes, \d+ subproblems, \d+ open, incumbent)");
  EXPECT_TRUE(std::regex_search(shown, line)) << shown;
}

}  // namespace
