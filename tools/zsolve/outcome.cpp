#include "outcome.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "results.h"

namespace zsolve {

double slackOf(ZSolverSetting::RelationType r, double activity, double rhs) {
  if (r == ZSolverSetting::LessEqual) return rhs - activity;
  if (r == ZSolverSetting::GreaterEqual) return activity - rhs;
  return std::fabs(activity - rhs);
}

namespace {

// The integer search's incumbent, bound and gap; after a limit or Ctrl-C
// the incumbent becomes the solution shown, or there is none.
void readSearch(const ZSolverSystem& system, SolveOutcome& o) {
  const bool finished = isOptimal(o.result) && !o.interrupted;
  o.stoppedEarly = o.interrupted || o.result == InProgress ||
                   o.result == IterationLimit || o.result == TimeLimit ||
                   o.result == SubproblemLimit;
  o.tolerance = system.publicSetting.integerTolerance;
  o.openNodes = system.GetOpenNodeCount();
  if (system.HasIncumbent()) {
    o.haveIncumbent = true;
    o.incumbent = system.GetIncumbentValue();
    o.gap = system.GetRelativeGap();
    if (o.stoppedEarly) {
      o.x = system.GetIncumbent();
      o.objective = o.incumbent;
      o.haveSolution = !o.x.empty();
    }
  } else if (finished && o.haveSolution) {
    // The relaxation came out integral: its optimum needed no search.
    o.haveIncumbent = true;
    o.incumbent = o.objective;
    o.gap = 0.0;
  } else if (o.stoppedEarly || o.result == Infeasible) {
    // Whatever point the library holds is no integer solution.
    o.haveSolution = false;
    o.x.clear();
  }
  // A bound exists once the relaxation has been solved.
  if (o.subproblems > 0 || finished) {
    try {
      const double bound = system.GetBestBound();
      o.haveBound = std::isfinite(bound);
      o.bestBound = bound;
    } catch (const std::logic_error&) {
    }
  }
}

}  // namespace

namespace {

// Row activities, the largest violation of the rows and of x >= 0, and
// the largest distance of an integer from an integer.
void measureSolution(const HostModel& m, SolveOutcome& o) {
  const unsigned n = m.columnCount;
  o.rowActivity.assign(m.rowCount, 0.0);
  for (unsigned i = 0; i < m.rowCount; ++i) {
    double s = 0.0;
    for (unsigned j = 0; j < n; ++j) s += m.a[i * n + j] * o.x[j];
    o.rowActivity[i] = s;
    const double slack = slackOf(m.relations[i], s, m.b[i]);
    const double violation =
        m.relations[i] == ZSolverSetting::Equal ? slack : -slack;
    o.rowViolation = std::max(o.rowViolation, violation);
  }
  if (m.assumeNonNegative) {
    std::vector<bool> free(n, false);
    for (const auto& entry : m.lowerBounds) free[entry.first] = true;
    for (unsigned j : m.binaryVariables) free[j] = true;  // rows of their own
    for (unsigned j = 0; j < n; ++j) {
      if (!free[j]) o.rowViolation = std::max(o.rowViolation, -o.x[j]);
    }
  }
  for (unsigned j : m.integerVariables) {
    o.integrality =
        std::max(o.integrality, std::fabs(o.x[j] - std::round(o.x[j])));
  }
  for (unsigned j : m.binaryVariables) {
    o.integrality =
        std::max(o.integrality, std::fabs(o.x[j] - std::round(o.x[j])));
  }

  for (unsigned i = 0; i < m.rowCount; ++i)
    o.violationScale = std::max(o.violationScale, rowScale(m, i, o.x));
}

// Limits, sensitivity and the alternative-optimum check of an optimum.
void readReports(const ZSolverSystem& system, const HostModel& m,
                 bool relaxation, SolveOutcome& o) {
  const unsigned n = m.columnCount;
  try {
    const LimitReportData limits = system.GetLimitReportData();
    o.limits = limits;
    o.haveLimits = limits.lowerLimit.size() == n;
  } catch (const std::exception&) {
    o.haveLimits = false;
  }
  std::string failure;
  if (o.integerSearch && relaxation) {
    o.haveSensitivity = readSensitivity(system, m, o.x, o.sensitivity);
    o.sensitivity.basis = SensitivityBasis::Relaxation;
    if (!o.haveSensitivity) failure = "the library holds no report";
  } else {
    // Prices consistent with the values shown: for an integer model, that
    // of the model with every integer variable held at its value.
    o.sensitivity = modelReport(system, m, o.x, o.integerSearch, failure);
    o.haveSensitivity = failure.empty();
  }
  if (!failure.empty()) o.noSensitivity = failure;
  SensitivityReport own;  // the library's tableau, as the check needs it
  if (!o.integerSearch && readSensitivity(system, m, o.x, own)) {
    o.alternatives = checkAlternatives(m, system.publicSetting, o.x, own);
  } else if (o.integerSearch) {
    o.alternatives.how =
        "alternative optima are not checked for an integer "
        "model";
  }
}

}  // namespace

SolveOutcome collectOutcome(const ZSolverSystem& system, const HostModel& m,
                            ZSolverResult result, bool interrupted,
                            const std::string& source, bool relaxation) {
  SolveOutcome o;
  o.source = source;
  o.result = result;
  o.interrupted = interrupted;
  o.sense = system.publicSetting.objectiveSense;
  o.target = system.publicSetting.targetValue;
  o.integerSearch = system.publicSetting.ignoreIntegers == 0 &&
                    (!m.integerVariables.empty() || !m.binaryVariables.empty());
  o.iterations = system.GetIteration();
  o.subproblems = system.GetSubproblemCount();
  o.subIterations = system.GetSubIteration();
  o.seconds = system.GetTotalTime();
  try {
    o.x = system.GetSolution();
    o.haveSolution = o.x.size() == m.columnCount && m.columnCount > 0;
  } catch (const std::logic_error&) {
    o.haveSolution = false;  // no solution yet ("no result")
  }
  if (o.haveSolution) o.objective = system.GetOptimalValue();
  o.exactObjective = system.GetExactObjective();
  if (o.exactObjective.empty() && result != Failed) {
    o.exactNote = system.GetFailureReason();
  }
  if (o.integerSearch) {
    readSearch(system, o);
  } else if (o.haveSolution && isOptimal(result) && !interrupted) {
    o.haveBound = true;  // a linear optimum bounds itself
    o.bestBound = system.GetBestBound();
  }
  if (!o.haveSolution) {
    o.noSensitivity = "there is no solution";
    return o;
  }

  measureSolution(m, o);

  const bool optimal = isOptimal(result) && !interrupted;
  if (!optimal) {
    o.noSensitivity = interrupted ? "the solve was interrupted"
                                  : std::string("the solve ended ") +
                                        resultName(result) +
                                        ", so there is no optimum to describe";
    return o;
  }
  readReports(system, m, relaxation, o);
  return o;
}

}  // namespace zsolve
