#include "outcome.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "results.h"
#include "zsolver/zsolver.h"

namespace zsolve {

namespace {

constexpr double kNoise = 1e-9;

bool finite(double v) { return std::isfinite(v); }

}  // namespace

double shownValue(double value, double scale) {
  return std::fabs(value) <= kNoise * std::max(1.0, scale) ? 0.0 : value;
}

std::vector<double> rowScales(const HostModel& m,
                              const std::vector<double>& x) {
  const LinearProgram& p = m.program;
  std::vector<double> scale(m.rowCount, 1.0);
  for (unsigned i = 0; i < m.rowCount; ++i) {
    if (finite(p.rowLower[i]))
      scale[i] = std::max(scale[i], std::fabs(p.rowLower[i]));
    if (finite(p.rowUpper[i]))
      scale[i] = std::max(scale[i], std::fabs(p.rowUpper[i]));
  }
  for (unsigned j = 0; j < m.columnCount && j < x.size(); ++j) {
    for (std::int32_t k = p.start[j]; k < p.start[j + 1]; ++k) {
      double& s = scale[static_cast<std::size_t>(p.index[k])];
      s = std::max(s, std::fabs(p.value[k] * x[j]));
    }
  }
  return scale;
}

double columnScale(const HostModel& m, unsigned j) {
  const LinearProgram& p = m.program;
  double scale = std::max(1.0, std::fabs(p.cost[j]));
  for (std::int32_t k = p.start[j]; k < p.start[j + 1]; ++k)
    scale = std::max(scale, std::fabs(p.value[k]));
  return scale;
}

double slackOf(double lower, double upper, double activity) {
  if (lower == upper) return std::fabs(activity - lower);
  double slack = HUGE_VAL;
  if (finite(lower)) slack = std::min(slack, activity - lower);
  if (finite(upper)) slack = std::min(slack, upper - activity);
  return slack;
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

// The largest violation of the rows and the column bounds, and the largest
// distance of an integer from an integer. The activities are the library's.
void measureSolution(const HostModel& m, SolveOutcome& o) {
  const LinearProgram& p = m.program;
  o.rowScale = rowScales(m, o.x);
  for (unsigned i = 0; i < m.rowCount; ++i) {
    const double slack =
        slackOf(p.rowLower[i], p.rowUpper[i], o.rowActivity[i]);
    const double violation = p.rowLower[i] == p.rowUpper[i] ? slack : -slack;
    o.rowViolation = std::max(o.rowViolation, violation);
    o.violationScale = std::max(o.violationScale, o.rowScale[i]);
  }
  for (unsigned j = 0; j < m.columnCount; ++j) {
    o.rowViolation = std::max(o.rowViolation, p.colLower[j] - o.x[j]);
    o.rowViolation = std::max(o.rowViolation, o.x[j] - p.colUpper[j]);
    if (p.kind[j] != ColumnKind::Continuous) {
      o.integrality =
          std::max(o.integrality, std::fabs(o.x[j] - std::round(o.x[j])));
    }
  }
}

// The row activities of the solution shown: the library's for its own
// solution, A x for an incumbent shown after a limit.
void readActivities(ZSolverSystem& system, const HostModel& m,
                    SolveOutcome& o) {
  std::uint32_t columns = 0, rows = 0;
  std::vector<double> x(m.columnCount);
  o.rowActivity.assign(m.rowCount, 0.0);
  const std::int32_t r =
      ZSolverModelValues(&system, m.columnCount, x.data(), m.rowCount,
                         o.rowActivity.data(), &columns, &rows);
  if (r == ZSOLVER_REPORT_OK && x == o.x) return;
  // A x in column order, as the library sums it.
  std::fill(o.rowActivity.begin(), o.rowActivity.end(), 0.0);
  const LinearProgram& p = m.program;
  for (unsigned j = 0; j < m.columnCount; ++j) {
    for (std::int32_t k = p.start[j]; k < p.start[j + 1]; ++k)
      o.rowActivity[static_cast<std::size_t>(p.index[k])] +=
          p.value[k] * o.x[j];
  }
}

// Limits, sensitivity and the optimum's uniqueness, in the model's terms.
void readReports(ZSolverSystem& system, const HostModel& m, SolveOutcome& o) {
  const unsigned n = m.columnCount;
  std::uint32_t count = 0;
  std::vector<double> limits(4 * static_cast<std::size_t>(n));
  o.haveLimits = ZSolverLimitsReport(&system, n, limits.data(), &count) ==
                     ZSOLVER_REPORT_OK &&
                 count == n;
  if (o.haveLimits) {
    LimitReportData& l = o.limits;
    for (unsigned j = 0; j < n; ++j) {
      l.lowerLimit.push_back(limits[4 * j]);
      l.upperLimit.push_back(limits[4 * j + 1]);
      l.objectiveAtLower.push_back(limits[4 * j + 2]);
      l.objectiveAtUpper.push_back(limits[4 * j + 3]);
    }
  }
  std::vector<double> columns(4 * static_cast<std::size_t>(n));
  std::vector<double> rows(4 * static_cast<std::size_t>(m.rowCount));
  std::uint32_t columnCount = 0, rowCount = 0;
  o.haveSensitivity = ZSolverModelSensitivity(
                          &system, n, columns.data(), m.rowCount, rows.data(),
                          &columnCount, &rowCount) == ZSOLVER_REPORT_OK &&
                      columnCount == n && rowCount == m.rowCount;
  ModelReport& rep = o.sensitivity;
  if (o.haveSensitivity) {
    rep.fixedIntegers = o.integerSearch;
    for (unsigned j = 0; j < n; ++j) {
      rep.reducedCost.push_back(columns[4 * j + 1]);
      rep.costIncrease.push_back(columns[4 * j + 2]);
      rep.costDecrease.push_back(columns[4 * j + 3]);
    }
    for (unsigned i = 0; i < m.rowCount; ++i) {
      rep.price.push_back(rows[4 * i + 1]);
      rep.limitIncrease.push_back(rows[4 * i + 2]);
      rep.limitDecrease.push_back(rows[4 * i + 3]);
    }
    rep.columnBasis.resize(n);
    rep.rowBasis.resize(m.rowCount);
    // An integer model's basis would be the root relaxation's, not that of
    // the prices shown: left out.
    if (o.integerSearch ||
        ZSolverModelBasis(&system, n, rep.columnBasis.data(), m.rowCount,
                          rep.rowBasis.data(), &columnCount,
                          &rowCount) != ZSOLVER_REPORT_OK) {
      rep.columnBasis.clear();
      rep.rowBasis.clear();
    }
  } else {
    o.noSensitivity = system.GetFailureReason();
    if (o.noSensitivity.empty())
      o.noSensitivity = "the library holds no report";
  }
  const std::int32_t status = ZSolverOptimumStatus(&system);
  o.alternatives.answer =
      status == ZSOLVER_OPTIMUM_UNIQUE       ? Alternatives::Unique
      : status == ZSOLVER_OPTIMUM_NOT_UNIQUE ? Alternatives::Exist
                                             : Alternatives::NotChecked;
  o.alternatives.how = system.GetFailureReason();
}

}  // namespace

SolveOutcome collectOutcome(ZSolverSystem& system, const HostModel& m,
                            ZSolverResult result, bool interrupted,
                            const std::string& source) {
  SolveOutcome o;
  o.source = source;
  o.result = result;
  o.interrupted = interrupted;
  o.sense = system.publicSetting.objectiveSense;
  o.target = system.publicSetting.targetValue;
  o.integerSearch = system.publicSetting.ignoreIntegers == 0 && m.hasIntegers();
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

  readActivities(system, m, o);
  measureSolution(m, o);

  const bool optimal = isOptimal(result) && !interrupted;
  if (!optimal) {
    o.noSensitivity = interrupted ? "the solve was interrupted"
                                  : std::string("the solve ended ") +
                                        resultName(result) +
                                        ", so there is no optimum to describe";
    return o;
  }
  readReports(system, m, o);
  // Result 2 only says that some non-basic column of the engine's tableau
  // has a zero reduced cost; the library's check on the optimal face says
  // whether another optimum exists.
  o.result = o.alternatives.answer == Alternatives::Exist ? OptimalAlternative
                                                          : Optimal;
  return o;
}

}  // namespace zsolve
