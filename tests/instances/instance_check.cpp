// Solves one public instance of tests/data through the host translation
// (zsolve_model) and the library's public class, and fails on a wrong
// answer: an optimum more than 1e-6 relative away from the known one, a
// solution that violates the model, or an Infeasible or Unbounded claim
// (every instance is feasible and bounded).
//
//   zsolver_instance DATA_DIR FILE MODE TIME_LIMIT [--must-solve] [--revised]
//                    [--gap=T]
//
// With --revised the instance is solved by the revised engine, driven
// through the flat functions as a host drives them (SolverSetEngine before
// SetupProblem, then SolveNextStep).
// FILE is relative to DATA_DIR (lp/afiro.mps). MODE is lp, mip, or relax
// (a MIP with its integer restrictions ignored; the expected value is then
// GLPK's own optimum of the relaxation). Known optima come from
// DATA_DIR/expected.tsv. Without --must-solve, running out of time or
// answering Failed is no error: neither is a claim about the model. With
// --gap=T (mode mip) the search runs with integerTolerance T and must stop
// by its gap test: Optimal with a relative gap above 0 and at most T, and a
// value no better than the known optimum and within T of its magnitude. One
// line goes to standard output for the instance table of docs/numerics.md.
#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model.h"
#include "results.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

bool expectedOptimum(const std::string& dir, const std::string& file,
                     double& value) {
  std::ifstream in(dir + "/expected.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, kind, optimum;
    if (!std::getline(fields, name, '\t') ||
        !std::getline(fields, kind, '\t') ||
        !std::getline(fields, optimum, '\t')) {
      continue;
    }
    if (name == file) {
      value = std::strtod(optimum.c_str(), nullptr);
      return true;
    }
  }
  return false;
}

// GLPK's optimum of the LP relaxation (its presolver and simplex, then the
// exact rational simplex from that basis).
bool relaxationOptimum(const std::string& path, double& value) {
  glp_term_out(GLP_OFF);
  glp_prob* lp = glp_create_prob();
  bool ok = glp_read_mps(lp, GLP_MPS_DECK, nullptr, path.c_str()) == 0;
  if (ok) {
    glp_smcp params;
    glp_init_smcp(&params);
    params.msg_lev = GLP_MSG_OFF;
    ok = glp_simplex(lp, &params) == 0 && glp_exact(lp, &params) == 0 &&
         glp_get_status(lp) == GLP_OPT;
    value = glp_get_obj_val(lp);
  }
  glp_delete_prob(lp);
  return ok;
}

// Largest violation of the translated rows (relative to 1 + the row's
// largest term) and of x >= 0 for the columns the library keeps
// non-negative.
double violation(const zsolve::HostModel& m, const std::vector<double>& x) {
  double worst = 0.0;
  const unsigned n = m.columnCount;
  for (unsigned i = 0; i < m.rowCount; ++i) {
    double lhs = 0.0;
    double scale = std::max(1.0, std::fabs(m.b[i]));
    for (unsigned j = 0; j < n; ++j) {
      const double term = m.a[static_cast<std::size_t>(i) * n + j] * x[j];
      lhs += term;
      scale = std::max(scale, std::fabs(term));
    }
    double v = 0.0;
    switch (m.relations[i]) {
      case ZSolverSetting::LessEqual:
        v = lhs - m.b[i];
        break;
      case ZSolverSetting::GreaterEqual:
        v = m.b[i] - lhs;
        break;
      default:
        v = std::fabs(lhs - m.b[i]);
        break;
    }
    worst = std::max(worst, v / scale);
  }
  std::vector<bool> isFree(n, !m.assumeNonNegative);
  for (const auto& entry : m.lowerBounds) isFree[entry.first] = true;
  for (unsigned j : m.binaryVariables) {
    worst = std::max(worst, std::max(-x[j], x[j] - 1.0));
    isFree[j] = true;
  }
  for (unsigned j = 0; j < n; ++j) {
    if (!isFree[j]) worst = std::max(worst, -x[j]);
  }
  return worst;
}

double fractionality(const zsolve::HostModel& m, const std::vector<double>& x) {
  double worst = 0.0;
  for (unsigned j : m.binaryVariables)
    worst = std::max(worst, std::fabs(x[j] - std::round(x[j])));
  for (unsigned j : m.integerVariables)
    worst = std::max(worst, std::fabs(x[j] - std::round(x[j])));
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(
        stderr,
        "usage: %s DATA_DIR FILE lp|mip|relax TIME_LIMIT [--must-solve] "
        "[--revised] [--gap=T]\n",
        argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::string file = argv[2];
  const std::string mode = argv[3];
  const int timeLimit = std::atoi(argv[4]);
  bool mustSolve = false;
  bool revised = false;
  double gap = 0.0;
  for (int k = 5; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--must-solve") mustSolve = true;
    if (arg == "--revised") revised = true;
    if (arg.rfind("--gap=", 0) == 0) gap = std::atof(arg.c_str() + 6);
  }
  const std::string path = dir + "/" + file;

  double expected = 0.0;
  const bool known = mode == "relax" ? relaxationOptimum(path, expected)
                                     : expectedOptimum(dir, file, expected);
  if (!known) {
    std::fprintf(stderr, "%s: no known optimum\n", file.c_str());
    return 2;
  }
  zsolve::HostModel model;
  std::string error;
  if (!zsolve::readModelFile(path, zsolve::ModelFormat::FixedMps, model,
                             error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 2;
  }
  ZSolverSystem system;
  zsolve::applyModel(model, system);
  system.publicSetting.maxIterations = 0;
  system.publicSetting.maxSubproblems = 0;
  system.publicSetting.maxTimeSeconds = timeLimit;
  system.publicSetting.integerTolerance = gap;
  system.publicSetting.ignoreIntegers = mode == "relax" ? 1 : 0;
  ZSolverHandle h = &system;
  if (revised && SolverSetEngine(h, ZSOLVER_ENGINE_REVISED) != 0) {
    std::fprintf(stderr, "%s: SolverSetEngine refused\n", file.c_str());
    return 1;
  }
  if ((revised ? SetupProblem(h) : system.SetupProblem()) != InProgress) {
    std::fprintf(stderr, "%s: SetupProblem refused the model\n", file.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const int r = revised ? SolveNextStep(h) : system.NextStep();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  const std::vector<double> x = system.GetSolution();
  const double value = system.GetOptimalValue();
  const double diff =
      std::fabs(value - expected) / std::max(1.0, std::fabs(expected));

  std::string verdict = "ok";
  const double searchGap = system.GetRelativeGap();
  if (r == Optimal || r == OptimalAlternative) {
    if (gap > 0.0) {
      // No better than the optimum, and within the gap of its magnitude.
      const double sign = system.publicSetting.objectiveSense == 2 ? -1.0 : 1.0;
      const double slack = 1e-9 * std::max(1.0, std::fabs(expected));
      const double behind = sign * (expected - value);
      if (behind < -slack || behind > gap * std::fabs(expected) + slack) {
        verdict = "WRONG: not within the gap of the optimum";
      }
      if (!(searchGap > 0.0 && searchGap <= gap)) {
        verdict = "NOT STOPPED BY THE GAP: gap " + std::to_string(searchGap);
      }
    } else if (diff > 1e-6) {
      verdict = "WRONG: optimum off by " + std::to_string(diff);
    }
    if (violation(model, x) > 1e-6)
      verdict = "WRONG: the optimum violates the model";
    if (mode == "mip" && fractionality(model, x) > 1e-9) {
      verdict = "WRONG: the optimum is not integral";
    }
  } else if (r == Infeasible || r == Unbounded) {
    verdict = std::string("WRONG: false ") +
              zsolve::resultName(static_cast<ZSolverResult>(r));
  } else if (mustSolve) {
    verdict = std::string("NOT SOLVED: ") +
              zsolve::resultName(static_cast<ZSolverResult>(r));
  }
  std::printf(
      "%s mode=%s result=%s(%d) value=%.10g expected=%.10g reldiff=%.1e "
      "passes=%d subproblems=%d gap=%.4g time=%.2f %s\n",
      file.c_str(), mode.c_str(),
      zsolve::resultName(static_cast<ZSolverResult>(r)), r, value, expected,
      diff, system.GetIteration(), system.GetSubproblemCount(), searchGap,
      seconds, verdict.c_str());
  return verdict == "ok" ? 0 : 1;
}
