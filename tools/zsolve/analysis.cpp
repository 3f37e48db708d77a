#include "analysis.h"

#include <algorithm>
#include <cmath>

namespace zsolve {
namespace {

constexpr double kNoise = 1e-9;

bool isZeroAt(double v, double scale) {
  return std::fabs(v) <= kNoise * std::max(1.0, scale);
}

// Whether the library treats column j as free (split into two columns): a
// lower-bound entry, a binary (held by rows of its own), or no
// non-negativity at all.
std::vector<bool> libraryFree(const HostModel& m) {
  std::vector<bool> free(m.columnCount, !m.assumeNonNegative);
  for (const auto& entry : m.lowerBounds) {
    if (entry.first < m.columnCount) free[entry.first] = true;
  }
  for (unsigned j : m.binaryVariables) {
    if (j < m.columnCount) free[j] = true;
  }
  return free;
}

double slackOf(const LibraryRow& r) {
  if (r.relation == ZSolverSetting::LessEqual) return r.rhs - r.activity;
  if (r.relation == ZSolverSetting::GreaterEqual) return r.activity - r.rhs;
  return 0.0;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (std::size_t j = 0; j < a.size() && j < b.size(); ++j) s += a[j] * b[j];
  return s;
}

// The tableau's rows in the model's terms: the model's rows (bound rows
// among them), the target row, then x >= 0 and x <= 1 per binary.
std::vector<LibraryRow> libraryRows(const HostModel& m,
                                    const std::vector<double>& x,
                                    std::int32_t sense, double target) {
  std::vector<LibraryRow> rows;
  const unsigned n = m.columnCount;
  for (unsigned i = 0; i < m.rowCount; ++i) {
    LibraryRow r;
    r.kind = m.boundRows[i] ? LibraryRow::Bound : LibraryRow::Model;
    r.name = m.boundRows[i] ? m.rowNames[i] + " (bound)" : m.rowNames[i];
    r.column = m.rowSource[i];
    for (unsigned j = 0; j < n; ++j) r.activity += m.a[i * n + j] * x[j];
    r.rhs = m.b[i];
    r.relation = m.relations[i];
    rows.push_back(r);
  }
  if (sense == 3) {
    // The library's target row is c . x = target - constant; shown with the
    // constant on the left, as the objective the user sees.
    LibraryRow r;
    r.kind = LibraryRow::Target;
    r.name = "objective = target";
    r.activity = m.objectiveConstant + dot(m.c, x);
    r.rhs = target;
    r.relation = ZSolverSetting::Equal;
    rows.push_back(r);
  }
  for (unsigned j : m.binaryVariables) {
    const std::string name = j < n ? m.columnNames[j] : std::to_string(j);
    LibraryRow r;
    r.kind = LibraryRow::Binary;
    r.column = j;
    r.activity = j < n ? x[j] : 0.0;
    r.name = name + " (binary >= 0)";
    r.rhs = 0.0;
    r.relation = ZSolverSetting::GreaterEqual;
    rows.push_back(r);
    r.name = name + " (binary <= 1)";
    r.rhs = 1.0;
    r.relation = ZSolverSetting::LessEqual;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

double shownValue(double value, double scale) {
  return isZeroAt(value, scale) ? 0.0 : value;
}

double rowScale(const HostModel& m, unsigned i, const std::vector<double>& x) {
  double scale = std::max(1.0, std::fabs(m.b[i]));
  const unsigned n = m.columnCount;
  for (unsigned j = 0; j < n && j < x.size(); ++j) {
    scale = std::max(scale, std::fabs(m.a[i * n + j] * x[j]));
  }
  return scale;
}

double columnScale(const HostModel& m, unsigned j) {
  double scale = std::max(1.0, std::fabs(m.c[j]));
  const unsigned n = m.columnCount;
  for (unsigned i = 0; i < m.rowCount; ++i) {
    scale = std::max(scale, std::fabs(m.a[i * n + j]));
  }
  return scale;
}

bool readSensitivity(const ZSolverSystem& system, const HostModel& m,
                     const std::vector<double>& x, SensitivityReport& out) {
  const SensitivityReportData sens = system.GetSensitivityReportData();
  const std::int32_t sense = system.publicSetting.objectiveSense;
  std::vector<LibraryRow> rows =
      libraryRows(m, x, sense, system.publicSetting.targetValue);
  const unsigned n = m.columnCount;
  if (sens.variables.size() != n || sens.constraints.size() != rows.size()) {
    return false;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    LibraryRow& r = rows[i];
    SensitivityItem item = sens.constraints[i];
    // The tableau row's right-hand side as the library built it.
    const double tableauRhs =
        r.kind == LibraryRow::Target ? r.rhs - m.objectiveConstant : r.rhs;
    if (tableauRhs < 0) {
      // The library stores such a row times -1 (so its rhs is positive) and
      // reports price and ranges of that row: a rise of its rhs is a fall of
      // ours. Translated back to the row as written.
      r.negated = true;
      item.value = -item.value;
      std::swap(item.allowableIncrease, item.allowableDecrease);
    }
    r.item = item;
  }

  // A variable's reduced cost against the model's own rows: its column's
  // reduced cost in the tableau plus the prices of its bound rows (each of
  // which holds it with coefficient 1).
  out.variables.assign(n, {});
  out.sigma.assign(n, 0.0);
  for (unsigned j = 0; j < n; ++j) {
    const SensitivityItem& s = sens.variables[j];
    out.sigma[j] = s.value;
    out.variables[j] = {s.value, s.allowableIncrease, s.allowableDecrease,
                        false};
  }
  out.constraints.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LibraryRow& r = rows[i];
    if (r.kind == LibraryRow::Model || r.kind == LibraryRow::Target) {
      out.constraints.push_back(static_cast<unsigned>(i));
      continue;
    }
    if (r.column >= n) continue;
    VariableSensitivity& v = out.variables[r.column];
    v.reducedCost += r.item.value;
    const double scale = columnScale(m, r.column);
    if (!isZeroAt(r.item.value, scale) &&
        isZeroAt(slackOf(r), std::max(1.0, std::fabs(r.rhs)))) {
      v.heldAtBound = true;
    }
  }
  // A variable held at a bound is non-basic in the model's terms: its
  // coefficient may move without limit in the direction that makes the
  // variable more attractive, and by its reduced cost the other way.
  for (unsigned j = 0; j < n; ++j) {
    VariableSensitivity& v = out.variables[j];
    if (!v.heldAtBound) continue;
    const double d = std::fabs(v.reducedCost);
    v.allowableIncrease = v.reducedCost > 0 ? kNoLimit : d;
    v.allowableDecrease = v.reducedCost > 0 ? d : kNoLimit;
  }
  out.rows = std::move(rows);
  return true;
}

namespace {

// A column's shift, none when there are no shifts.
double shiftAt(const std::vector<double>& shiftBy, unsigned j) {
  return shiftBy.empty() ? 0.0 : shiftBy[j];
}

// The reduced model's header and kept columns (r.column), their costs and
// names, and each column's offset: its fixed value, or its shift.
std::vector<double> reduceColumns(const HostModel& m,
                                  const std::vector<double>& fixedAt,
                                  const std::vector<double>& shiftBy,
                                  Reduction& r) {
  const unsigned n = m.columnCount;
  r.column.assign(n, -1);
  HostModel& out = r.model;
  out.name = m.name;
  out.objectiveSense = m.objectiveSense;
  out.assumeNonNegative = m.assumeNonNegative;
  out.objectiveConstant = m.objectiveConstant;
  // A column's value in the model is its fixed value, or the reduced
  // column's value plus its shift.
  std::vector<double> offset(n, 0.0);
  std::vector<unsigned> kept;
  for (unsigned j = 0; j < n; ++j) {
    if (std::isnan(fixedAt[j])) {
      r.column[j] = static_cast<int>(kept.size());
      kept.push_back(j);
      out.c.push_back(m.c[j]);
      out.columnNames.push_back(m.columnNames[j]);
      offset[j] = shiftAt(shiftBy, j);
    } else {
      offset[j] = fixedAt[j];
    }
    out.objectiveConstant += m.c[j] * offset[j];
  }
  out.columnCount = static_cast<unsigned>(kept.size());
  return offset;
}

// The model's rows over the kept columns, the fixed and shifted parts
// moved to the right-hand side; rows over fixed columns only are dropped.
void reduceRows(const HostModel& m, const std::vector<double>& shiftBy,
                const std::vector<double>& offset, Reduction& r) {
  const unsigned n = m.columnCount;
  HostModel& out = r.model;
  r.row.assign(m.rowCount, -1);
  r.rowShift.assign(m.rowCount, 0.0);
  std::vector<double> row(out.columnCount);
  for (unsigned i = 0; i < m.rowCount; ++i) {
    const bool bound = m.boundRows[i] && m.rowSource[i] < n;
    const unsigned source = bound ? m.rowSource[i] : 0;
    // x >= l of a column shifted by l is x' >= 0, which the reduced column
    // holds by itself.
    if (bound && shiftAt(shiftBy, source) != 0.0 && r.column[source] >= 0 &&
        m.relations[i] == ZSolverSetting::GreaterEqual) {
      continue;
    }
    double shift = 0.0;
    bool any = false;
    for (unsigned j = 0; j < n; ++j) {
      const double a = m.a[i * n + j];
      if (r.column[j] >= 0) {
        row[unsigned(r.column[j])] = a;
        any = any || a != 0.0;
      }
      if (offset[j] != 0.0) shift += a * offset[j];
    }
    if (!any) continue;  // only fixed columns: it constrains nothing left
    r.row[i] = static_cast<int>(out.rowCount);
    r.rowShift[i] = shift;
    out.a.insert(out.a.end(), row.begin(), row.end());
    out.b.push_back(m.b[i] - shift);
    out.relations.push_back(m.relations[i]);
    out.rowNames.push_back(m.rowNames[i]);
    out.boundRows.push_back(m.boundRows[i]);
    out.rowSource.push_back(bound ? unsigned(r.column[source])
                                  : m.rowSource[i]);
    ++out.rowCount;
  }
}

}  // namespace

Reduction reduce(const HostModel& m, const std::vector<double>& fixedAt,
                 const std::vector<double>& shiftBy, bool binariesAsBounds) {
  Reduction r;
  const unsigned n = m.columnCount;
  const std::vector<double> offset = reduceColumns(m, fixedAt, shiftBy, r);
  HostModel& out = r.model;
  std::vector<bool> binary(n, false);
  for (unsigned j : m.binaryVariables) {
    if (j < n) binary[j] = true;
  }
  auto remap = [&](const std::vector<unsigned>& list, bool binaries) {
    std::vector<unsigned> to;
    for (unsigned j : list) {
      if (j < n && r.column[j] >= 0 && !(binaries && binariesAsBounds))
        to.push_back(unsigned(r.column[j]));
    }
    return to;
  };
  out.integerVariables = remap(m.integerVariables, false);
  out.binaryVariables = remap(m.binaryVariables, true);
  for (const auto& [j, v] : m.lowerBounds) {
    if (j < n && r.column[j] >= 0 && shiftAt(shiftBy, j) == 0.0)
      out.lowerBounds.emplace_back(r.column[j], v);
  }
  for (const auto& [j, v] : m.upperBounds) {
    if (j < n && r.column[j] >= 0)
      out.upperBounds.emplace_back(r.column[j], v - shiftAt(shiftBy, j));
  }
  reduceRows(m, shiftBy, offset, r);
  // Binaries as continuous columns between 0 and 1, by rows of their own.
  r.binaryRow.assign(n, -1);
  for (unsigned j = 0; j < n && binariesAsBounds; ++j) {
    if (!binary[j] || r.column[j] < 0) continue;
    const unsigned k = unsigned(r.column[j]);
    r.binaryRow[j] = static_cast<int>(out.rowCount);
    addBoundRow(out, k, 1.0, ZSolverSetting::LessEqual);
    if (!m.assumeNonNegative)
      addBoundRow(out, k, 0.0, ZSolverSetting::GreaterEqual);
  }
  return r;
}

namespace {

// The columns that the model solved again for its prices holds fixed
// (fixedAt, NaN where kept) and shifted to start at 0 (shiftBy); false when
// there are none and the library's own report already is the model's.
bool changesFor(const HostModel& m, const std::vector<double>& x,
                bool fixIntegers, std::vector<double>& fixedAt,
                std::vector<double>& shiftBy) {
  const unsigned n = m.columnCount;
  fixedAt.assign(n, std::nan(""));
  if (fixIntegers) {
    for (unsigned j : m.integerVariables) fixedAt[j] = std::round(x[j]);
    for (unsigned j : m.binaryVariables) fixedAt[j] = std::round(x[j]);
  }
  shiftBy.assign(n, 0.0);
  bool change = fixIntegers || !m.binaryVariables.empty();
  for (const auto& [j, v] : m.lowerBounds) {
    if (j < n && std::isfinite(v) && v != 0.0 && std::isnan(fixedAt[j])) {
      shiftBy[j] = v;
      change = true;
    }
  }
  return change;
}

// How the solve of the reduced model went.
enum class Resolve { Done, OwnReport, Failed };

// Solves the reduced model red again and reads its report into part (Done);
// OwnReport with the library's own report of solved in out, or Failed with
// failure set, when it does not reach x (xr in its columns).
Resolve solveReduced(const ZSolverSystem& solved, const HostModel& m,
                     const std::vector<double>& x, bool fixIntegers,
                     const Reduction& red, const std::vector<double>& xr,
                     SensitivityReport& out, SensitivityReport& part,
                     std::string& failure) {
  const PublicSetting& settings = solved.publicSetting;
  ZSolverSystem again;
  const ZSolverResult r = solveAgain(red.model, settings, again);
  if (r != Optimal && r != OptimalAlternative) {
    failure = std::string(
                  "the model solved again for its prices ended "
                  "with result ") +
              std::to_string(static_cast<int>(r));
    return Resolve::Failed;
  }
  // Prices of another optimal vertex would not fit the values shown: a
  // linear model then keeps the library's own report of its solve.
  const std::vector<double> y = again.GetSolution();
  double size = 1.0;
  for (double v : xr) size = std::max(size, std::fabs(v));
  for (std::size_t k = 0; k < y.size() && k < xr.size(); ++k) {
    if (std::fabs(y[k] - xr[k]) <= 1e-7 * size) continue;
    if (!fixIntegers && readSensitivity(solved, m, x, out)) {
      out.note =
          "Solved again with its bounded columns shifted, the model reached "
          "another optimum, so this is the library's own report: a cost "
          "range of a variable with a lower bound other than 0 may end at "
          "0 too early.";
      return Resolve::OwnReport;
    }
    failure =
        "solved again for its prices, the model reached another optimal "
        "solution";
    return Resolve::Failed;
  }
  if (!readSensitivity(again, red.model, xr, part)) {
    failure = "the library holds no report for the model solved again";
    return Resolve::Failed;
  }
  return Resolve::Done;
}

// The reduced model's report part back in the model's terms, into out: its
// rows (a row over fixed columns only has no price, and its right-hand side
// may move as far as its slack), the binaries' rows, and the fixed columns
// priced against the rows left.
void inModelTerms(const HostModel& m, const std::vector<double>& x,
                  const PublicSetting& settings, const Reduction& red,
                  const SensitivityReport& part, bool solve,
                  SensitivityReport& out) {
  const unsigned n = m.columnCount;
  std::vector<LibraryRow> rows =
      libraryRows(m, x, settings.objectiveSense, settings.targetValue);
  std::vector<double> y(rows.size(), 0.0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    LibraryRow& row = rows[i];
    int k = -1;
    if (row.kind == LibraryRow::Target) {
      k = static_cast<int>(red.model.rowCount);
    } else if (row.kind == LibraryRow::Binary) {
      if (row.relation == ZSolverSetting::LessEqual)
        k = red.binaryRow[row.column];
      if (row.relation == ZSolverSetting::GreaterEqual && k < 0 &&
          !m.assumeNonNegative && red.binaryRow[row.column] >= 0)
        k = red.binaryRow[row.column] + 1;
    } else if (i < m.rowCount) {
      k = red.row[i];
    }
    if (solve && k >= 0 && std::size_t(k) < part.rows.size()) {
      row.item = part.rows[std::size_t(k)].item;
      // Negated or not in the tableau solved again, the row is shown as
      // written; only the model's own negative right-hand sides are marked.
      row.negated = part.rows[std::size_t(k)].negated && row.rhs < 0;
      y[i] = row.item.value;
    } else {
      // A row the solve did not hold: no price, and it may move as far as
      // its slack.
      const double slack = slackOf(row);
      row.item.value = 0.0;
      row.item.allowableIncrease =
          row.relation == ZSolverSetting::LessEqual ? kNoLimit : slack;
      row.item.allowableDecrease =
          row.relation == ZSolverSetting::GreaterEqual ? kNoLimit : slack;
    }
    if (row.kind == LibraryRow::Model || row.kind == LibraryRow::Target)
      out.constraints.push_back(static_cast<unsigned>(i));
  }
  out.variables.assign(n, {});
  out.sigma.assign(n, 0.0);
  for (unsigned j = 0; j < n; ++j) {
    if (red.column[j] >= 0) {
      out.variables[j] = part.variables[unsigned(red.column[j])];
      out.sigma[j] = part.sigma[unsigned(red.column[j])];
      continue;
    }
    double d = m.c[j];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (y[i] == 0.0) continue;
      if (rows[i].kind == LibraryRow::Target) {
        d -= y[i] * m.c[j];
      } else if (i < m.rowCount) {
        d -= y[i] * m.a[i * n + j];
      }
    }
    VariableSensitivity& v = out.variables[j];
    v.reducedCost = d;
    v.heldAtBound = true;
    v.allowableIncrease = d > 0 ? kNoLimit : std::fabs(d);
    v.allowableDecrease = d > 0 ? std::fabs(d) : kNoLimit;
    out.sigma[j] = d;
  }
  out.rows = std::move(rows);
}

}  // namespace

SensitivityReport modelReport(const ZSolverSystem& solved, const HostModel& m,
                              const std::vector<double>& x, bool fixIntegers,
                              std::string& failure) {
  const PublicSetting& settings = solved.publicSetting;
  const unsigned n = m.columnCount;
  // What the library's own report gets wrong in the model's terms: a
  // variable with a lower bound other than 0, and a binary, are free
  // columns in its tableau, and the idle half of a basic free column caps
  // the variable's cost range at 0. Such columns are shifted to start at 0
  // (a binary gets a row x <= 1 instead of the library's two rows), and
  // integers are fixed when asked; the model so changed is solved again.
  std::vector<double> fixedAt;
  std::vector<double> shiftBy;
  const bool change = changesFor(m, x, fixIntegers, fixedAt, shiftBy);
  SensitivityReport out;
  out.basis =
      fixIntegers ? SensitivityBasis::FixedIntegers : SensitivityBasis::Linear;
  if (!change) {
    if (!readSensitivity(solved, m, x, out))
      failure = "the library holds no report for this model";
    out.basis = SensitivityBasis::Linear;
    return out;
  }
  const Reduction red = reduce(m, fixedAt, shiftBy, true);
  std::vector<double> xr;
  for (unsigned j = 0; j < n; ++j) {
    if (red.column[j] >= 0) xr.push_back(x[j] - shiftBy[j]);
  }
  SensitivityReport part;
  const bool solve = red.model.columnCount > 0;
  if (solve) {
    const Resolve how =
        solveReduced(solved, m, x, fixIntegers, red, xr, out, part, failure);
    if (how == Resolve::Failed) return {};
    if (how == Resolve::OwnReport) return out;
  }

  inModelTerms(m, x, settings, red, part, solve, out);
  return out;
}

ZSolverResult solveAgain(const HostModel& m, const PublicSetting& base,
                         ZSolverSystem& system) {
  applyModel(m, system);
  PublicSetting& s = system.publicSetting;
  s.objectiveSense = base.objectiveSense;
  s.targetValue = base.targetValue;
  s.maxIterations = 0;
  s.maxTimeSeconds = 0;
  s.ignoreIntegers = 1;
  s.stepEachPass = 0;
  ZSolverResult r = system.SetupProblem();
  if (r != InProgress) return r;
  do {
    r = system.NextStep();
  } while (r == InProgress);
  return r;
}

namespace {

// The optimal face at x: columns held at a value (heldAt, NaN where free
// to move), binding rows with a price that the face keeps as equations, and
// the columns of no cost that could enter the basis (their sum in grow,
// any when there is one; free variables apart).
struct FaceAtOptimum {
  std::vector<double> heldAt;
  std::vector<bool> equal;
  std::vector<double> grow;
  bool any = false;
  std::vector<unsigned> freeCandidates;
};

FaceAtOptimum faceAt(const HostModel& m, const std::vector<double>& x,
                     const SensitivityReport& report) {
  const unsigned n = m.columnCount;
  const std::vector<bool> free = libraryFree(m);
  FaceAtOptimum f;
  f.heldAt.assign(n, std::nan(""));
  f.equal.assign(m.rowCount, false);
  auto hold = [&](unsigned j, double value) { f.heldAt[j] = value; };
  f.grow.assign(n, 0.0);
  for (unsigned j = 0; j < n; ++j) {
    if (!isZeroAt(x[j], 1.0)) continue;
    if (std::find(m.binaryVariables.begin(), m.binaryVariables.end(), j) !=
        m.binaryVariables.end()) {
      continue;  // its rows say where it may move
    }
    if (!isZeroAt(report.sigma[j], columnScale(m, j))) {
      hold(j, 0.0);
    } else if (free[j]) {
      f.freeCandidates.push_back(j);
    } else {
      f.grow[j] += 1.0;
      f.any = true;
    }
  }
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const LibraryRow& r = report.rows[i];
    if (r.relation == ZSolverSetting::Equal || r.kind == LibraryRow::Target)
      continue;
    const double scale = std::max(1.0, std::fabs(r.rhs));
    if (!isZeroAt(slackOf(r), scale)) continue;
    if (!isZeroAt(r.item.value, scale)) {
      if (r.kind == LibraryRow::Binary) {
        hold(r.column, r.rhs);
      } else {
        f.equal[i] = true;
      }
      continue;
    }
    const double sign = r.relation == ZSolverSetting::GreaterEqual ? 1.0 : -1.0;
    if (r.kind == LibraryRow::Binary) {
      f.grow[r.column] += sign;
    } else {
      for (unsigned j = 0; j < n; ++j) f.grow[j] += sign * m.a[i * n + j];
    }
    f.any = true;
  }
  return f;
}

// Maximises each direction (over the n columns of the model) on the face;
// true with check's answer and words once one moves the solution from x or
// the check cannot be made, false when none moves it.
bool anyDirectionMoves(Reduction& face,
                       const std::vector<std::vector<double>>& directions,
                       const PublicSetting& settings,
                       const std::vector<double>& x, unsigned n,
                       AlternativeCheck& check) {
  double size = 1.0;
  for (double v : x) size = std::max(size, std::fabs(v));
  PublicSetting maximise = settings;
  maximise.objectiveSense = 1;
  for (const std::vector<double>& d : directions) {
    face.model.c.assign(face.model.columnCount, 0.0);
    double before = 0.0;
    for (unsigned j = 0; j < n; ++j) {
      if (face.column[j] < 0) continue;
      face.model.c[unsigned(face.column[j])] = d[j];
      before += d[j] * x[j];
    }
    ZSolverSystem system;
    const ZSolverResult r = solveAgain(face.model, maximise, system);
    bool moved = r == Unbounded;
    if (r == Optimal || r == OptimalAlternative) {
      moved = dot(face.model.c, system.GetSolution()) - before > 1e-6 * size;
    } else if (r != Unbounded) {
      check.how =
          "the check could not be made: the second solve ended with "
          "result " +
          std::to_string(static_cast<int>(r));
      return true;
    }
    if (moved) {
      check.answer = Alternatives::Exist;
      check.how =
          "another optimal solution exists: a column with a zero reduced "
          "cost moves the solution without changing the objective (checked "
          "by a second solve)";
      return true;
    }
  }
  return false;
}

}  // namespace

AlternativeCheck checkAlternatives(const HostModel& m,
                                   const PublicSetting& settings,
                                   const std::vector<double>& x,
                                   const SensitivityReport& report) {
  AlternativeCheck check;
  const bool integer =
      settings.ignoreIntegers == 0 &&
      (!m.integerVariables.empty() || !m.binaryVariables.empty());
  if (integer) {
    check.how = "not checked for an integer model";
    return check;
  }
  if (settings.objectiveSense == 3) {
    check.how = "not checked for an objective with a target value";
    return check;
  }
  const unsigned n = m.columnCount;
  // Columns that could enter the basis at no cost: variables at 0 that may
  // only grow and slacks of binding rows, each with a zero price. Every
  // other column at 0 with a price is held there: that is the optimal face,
  // on which the objective stays at its optimum. The optimum is another
  // one if some column of no cost can move off 0 on that face. Their sum,
  // maximised over the face, says so for all of them at once; a free
  // variable at 0 may move either way and is tried in each direction.
  const FaceAtOptimum f = faceAt(m, x, report);
  // Each free variable costs two solves: past a few, the check is left.
  constexpr std::size_t kMostFreeCandidates = 10;
  if (f.freeCandidates.size() > kMostFreeCandidates) {
    check.how = "not checked: " + std::to_string(f.freeCandidates.size()) +
                " free variables at 0 have a zero reduced cost";
    return check;
  }
  std::vector<std::vector<double>> directions;
  if (f.any) directions.push_back(f.grow);
  for (unsigned j : f.freeCandidates) {
    for (double sign : {1.0, -1.0}) {
      std::vector<double> d(n, 0.0);
      d[j] = sign;
      directions.push_back(d);
    }
  }
  if (directions.empty()) {
    check.answer = Alternatives::Unique;
    check.how =
        "no column that may enter the basis has a zero reduced cost, so the "
        "optimum is unique";
    return check;
  }
  // The face, with the held columns taken out.
  Reduction face = reduce(m, f.heldAt, {}, false);
  for (unsigned i = 0; i < m.rowCount; ++i) {
    if (f.equal[i] && face.row[i] >= 0)
      face.model.relations[unsigned(face.row[i])] = ZSolverSetting::Equal;
  }
  face.model.objectiveConstant = 0.0;
  if (face.model.columnCount == 0) {
    check.answer = Alternatives::Unique;
    check.how = "every column is held at the optimum, so it is unique";
    return check;
  }
  if (anyDirectionMoves(face, directions, settings, x, n, check)) return check;
  check.answer = Alternatives::Unique;
  check.how =
      "the optimum is unique: no column with a zero reduced cost can move "
      "the solution (checked by a second solve)";
  return check;
}

}  // namespace zsolve
