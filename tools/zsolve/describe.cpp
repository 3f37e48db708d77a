// The three reports described once from a solve's outcome: one function per
// report names its fields and columns and computes every value; the
// emitters only lay them out.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "description.h"
#include "report.h"
#include "results.h"

namespace zsolve {
namespace {

// The library's marker for an unlimited allowance, and anything beyond it
// (the limits report's +-DBL_MAX, infinities) counts as unlimited too.
bool isUnlimited(double v) { return !(std::fabs(v) < kNoLimit); }

// Numbers for people: 10 significant digits, -0 as 0, unlimited in words.
std::string num(double v) {
  if (std::isnan(v)) return "nan";
  if (isUnlimited(v)) return v < 0 ? "-infinite" : "infinite";
  if (v == 0.0) v = 0.0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// A number for people after the display rule: noise within scale shown as
// 0.
std::string num(double v, double scale) { return num(shownValue(v, scale)); }

// The cells. A number after the display rule at scale shows that way to
// people and in CSV; without a scale, people see it as computed and CSV
// applies the rule at scale 1.
Cell none(const char* text = "-") {
  Cell c;
  c.text = text;
  return c;
}

Cell words(const std::string& w) {
  Cell c;
  c.kind = Cell::Text;
  c.text = w;
  c.words = w;
  return c;
}

Cell number(double v, double scale) {
  Cell c;
  c.kind = Cell::Number;
  c.text = num(v, scale);
  c.exact = v;
  c.shown = shownValue(v, scale);
  return c;
}

Cell number(double v) {
  Cell c = number(v, 1.0);
  c.text = num(v);
  return c;
}

Cell count(int v) {
  Cell c;
  c.kind = Cell::Integer;
  c.text = std::to_string(v);
  return c;
}

Cell flag(bool v) {
  Cell c;
  c.kind = Cell::Flag;
  c.text = v ? "true" : "false";
  return c;
}

void addField(Section& s, Names names, Cell cell, bool wrap = false) {
  Block b;
  b.kind = Block::FieldBlock;
  b.field.names = names;
  b.field.cell = std::move(cell);
  b.field.wrap = wrap;
  s.blocks.push_back(std::move(b));
}

void addProse(Section& s, std::string text, bool wrap = false) {
  Block b;
  b.kind = Block::ProseBlock;
  b.prose.text = std::move(text);
  b.prose.wrap = wrap;
  s.blocks.push_back(std::move(b));
}

void addTable(Section& s, Table table) {
  Block b;
  b.kind = Block::TableBlock;
  b.table = std::move(table);
  s.blocks.push_back(std::move(b));
}

const char* relationText(ZSolverSetting::RelationType r) {
  switch (r) {
    case ZSolverSetting::LessEqual:
      return "<=";
    case ZSolverSetting::GreaterEqual:
      return ">=";
    default:
      return "=";
  }
}

// How far row i misses its relation at the solution (0 when it holds).
double violationOf(const HostModel& m, const SolveOutcome& o, unsigned i) {
  const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
  if (m.relations[i] == ZSolverSetting::Equal) return slack;
  return slack < 0.0 ? -slack : 0.0;
}

// A row's slack as shown is rounding noise as 0, so a binding row never
// shows a negative slack; what stays negative is a violation.
const char* rowStatus(const HostModel& m, const SolveOutcome& o, unsigned i,
                      double scale) {
  if (shownValue(violationOf(m, o, i), scale) > 0.0) return "Violated";
  const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
  return shownValue(slack, scale) == 0.0 ? "Binding" : "Not binding";
}

// Each column's kind, looked up once: searching the integer lists for every
// column would take columns x integers steps.
std::vector<const char*> columnKinds(const HostModel& m) {
  std::vector<const char*> kinds(m.columnCount, "continuous");
  for (unsigned j : m.integerVariables) {
    if (j < m.columnCount) kinds[j] = "integer";
  }
  for (unsigned j : m.binaryVariables) {
    if (j < m.columnCount) kinds[j] = "binary";
  }
  return kinds;
}

// A row's one name, the same in every table.
std::string rowLabel(const HostModel& m, unsigned i) {
  return m.boundRows[i] ? m.rowNames[i] + " (bound)" : m.rowNames[i];
}

std::string senseWords(std::int32_t sense) {
  if (sense == 2) return "minimise";
  if (sense == 3) return "reach target";
  return "maximise";
}

// For the text report: control characters, which a terminal would act on,
// shown as '?'. Other bytes are written as they are.
std::string printable(std::string s) {
  for (char& ch : s) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7F) ch = '?';
  }
  return s;
}

std::string timeText(double seconds) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f s", seconds);
  return buf;
}

// An optimum that the gap test accepted rather than proved.
bool gapStopped(const SolveOutcome& o) {
  return o.integerSearch && isOptimal(o.result) && !o.interrupted &&
         o.haveIncumbent && o.gap > 0.0;
}

// The result in words, as the three formats give it.
std::string statusText(const SolveOutcome& o) {
  std::string s =
      o.interrupted ? std::string("Interrupted (Ctrl-C): the solve was stopped")
                    : std::string(resultWords(o.result));
  if (gapStopped(o)) {
    return "Optimal within the tolerance: optimal within " +
           percentText(o.gap) + " of the bound, tolerance " +
           percentText(o.tolerance);
  }
  if (o.integerSearch && o.stoppedEarly) {
    if (!o.haveIncumbent) return s + "; no integer solution was found";
    s += "; the best integer solution found is shown, not proven optimal";
    if (o.haveBound) {
      s += " (best bound " + num(o.bestBound) + ", gap " + percentText(o.gap) +
           ")";
    }
  }
  return s;
}

std::string resultLine(const SolveOutcome& o) {
  return statusText(o) + " [result " +
         std::to_string(static_cast<int>(o.result)) + " " +
         resultName(o.result) + "]";
}

// What the solution on hand is, when the solve did not end with an optimum.
std::string solutionNote(const SolveOutcome& o) {
  if (o.integerSearch && o.stoppedEarly) {
    if (!o.haveIncumbent) {
      return "no integer solution was found before the solve stopped, so no "
             "values are shown";
    }
    return "the values are the best integer solution found, not proven "
           "optimal; the optimum may be better by up to " +
           (o.haveBound ? num(std::fabs(o.bestBound - o.incumbent)) +
                              " (the best bound is " + num(o.bestBound) + ")"
                        : std::string("an unknown amount"));
  }
  if (!o.haveSolution) return "no solution is available";
  if (isOptimal(o.result) && !o.interrupted) return "";
  if (o.result == Unbounded && o.integerSearch && o.subproblems > 0 &&
      !o.interrupted) {
    // The library searched for an integer point before it said Unbounded.
    return "the values are an integer solution; the objective improves "
           "without limit from it";
  }
  return "the solution at hand is the simplex method's current point, not "
         "necessarily "
         "feasible";
}

// The report a sensitivity sheet describes, in words.
const char* basisWords(SensitivityBasis basis) {
  switch (basis) {
    case SensitivityBasis::FixedIntegers:
      return "  Prices and ranges of the model with its integer variables "
             "fixed "
             "at the\n"
             "  solution shown, solved again by the library (--relaxation for "
             "the root\n"
             "  relaxation's).\n";
    case SensitivityBasis::Relaxation:
      return "  Prices and ranges are those of the linear relaxation at the "
             "root of the\n"
             "  integer search; the values are the integer solution's.\n";
    case SensitivityBasis::Linear:
      break;
  }
  return "";
}

const char* basisName(SensitivityBasis basis) {
  switch (basis) {
    case SensitivityBasis::FixedIntegers:
      return "fixed integers";
    case SensitivityBasis::Relaxation:
      return "relaxation";
    case SensitivityBasis::Linear:
      break;
  }
  return "linear";
}

const char* rowKindName(LibraryRow::Kind kind) {
  switch (kind) {
    case LibraryRow::Bound:
      return "bound";
    case LibraryRow::Target:
      return "target";
    case LibraryRow::Binary:
      return "binary";
    case LibraryRow::Model:
      break;
  }
  return "model";
}

// The largest scale of the objective's terms at x, for the display rule.
double objectiveScale(const HostModel& m, const std::vector<double>& x) {
  double scale = std::max(1.0, std::fabs(m.objectiveConstant));
  for (unsigned j = 0; j < m.columnCount && j < x.size(); ++j)
    scale = std::max(scale, std::fabs(m.c[j] * x[j]));
  return scale;
}

// The scale of the shadow prices: the objective's largest coefficient.
double priceScale(const HostModel& m) {
  double scale = 1.0;
  for (double c : m.c) scale = std::max(scale, std::fabs(c));
  return scale;
}

// The answer's fields: result, counters, objective and the search.
void answerFields(Section& s, const HostModel& m, const SolveOutcome& o,
                  double objScale) {
  Cell model = words(o.source);
  model.text = printable(o.source);
  addField(s, {"Model", "model", "model"}, model);
  addField(s, {"Result", nullptr, nullptr}, words(resultLine(o)));
  addField(s, {nullptr, "status", "status"}, words(resultName(o.result)));
  addField(s, {nullptr, "result", "result"}, count(static_cast<int>(o.result)));
  addField(s, {nullptr, "interrupted", "interrupted"}, flag(o.interrupted));
  addField(s, {nullptr, "alternativeOptima", "alternative optima"},
           o.alternatives.answer == Alternatives::Exist    ? flag(true)
           : o.alternatives.answer == Alternatives::Unique ? flag(false)
                                                           : none());
  addField(s, {"Optimum", "alternativeCheck", nullptr},
           o.alternatives.how.empty() ? none() : words(o.alternatives.how),
           true);
  addField(s, {nullptr, "statusText", "status text"}, words(statusText(o)));
  addField(s, {nullptr, "incumbent", "incumbent"},
           o.haveIncumbent ? number(o.incumbent) : none());
  addField(s, {nullptr, "bestBound", "best bound"},
           o.haveBound ? number(o.bestBound) : none());
  addField(s, {nullptr, "gap", "gap"},
           o.haveIncumbent ? number(o.gap) : none());
  addField(s, {nullptr, "openNodes", "open nodes"}, count(o.openNodes));
  addField(s, {nullptr, "sense", "sense"}, words(senseWords(o.sense)));
  addField(s, {nullptr, "objective", "objective"},
           o.haveSolution ? number(o.objective, objScale) : none());
  addField(s, {"Iterations", "iterations", "iterations"}, count(o.iterations));
  addField(s, {"Subproblems", "subproblems", "subproblems"},
           count(o.subproblems));
  if (o.integerSearch) {
    // What --max-iterations counts on an integer model.
    addField(s, {"Passes", nullptr, nullptr},
             words(std::to_string(o.passes) +
                   "  (simplex pivots of every subproblem and steps of the "
                   "search; --max-iterations counts these)"));
    addField(s, {nullptr, "passes", "passes"}, count(o.passes));
  }
  Cell time = number(o.seconds);
  time.text = timeText(o.seconds);
  addField(s, {"Time", "time", "time"}, time);
  std::string objective = senseWords(o.sense);
  if (o.sense == 3) objective += " " + num(o.target);
  addField(s, {"Objective", nullptr, nullptr},
           words((o.haveSolution ? num(o.objective, objScale) : "-") + "  (" +
                 objective + ")"));
  if (o.integerSearch) {
    // An unbounded integer model: the integer point found is the one the
    // objective improves from without limit; there is no bound.
    const bool unboundedPoint = o.result == Unbounded && o.haveSolution &&
                                o.subproblems > 0 && !o.interrupted &&
                                !o.haveIncumbent;
    const std::string incumbent =
        o.haveIncumbent  ? num(o.incumbent)
        : unboundedPoint ? "the integer point shown (objective " +
                               num(o.objective) + ", improving without limit)"
                         : std::string("none");
    addField(s, {"Search", nullptr, nullptr},
             words("incumbent " + incumbent + ", best bound " +
                   (o.haveBound ? num(o.bestBound) : "-") + ", gap " +
                   (o.haveIncumbent ? percentText(o.gap) : "-") + ", " +
                   std::to_string(o.openNodes) + " open subproblems"));
  }
  if (o.haveSolution) {
    std::string violation = num(o.rowViolation, o.violationScale);
    if (!m.integerVariables.empty() || !m.binaryVariables.empty()) {
      violation +=
          ";  largest distance from an integer: " + num(o.integrality, 1.0);
    }
    addField(s, {"Largest row violation", nullptr, nullptr}, words(violation));
  }
  addField(s, {nullptr, "rowViolation", "row violation"},
           o.haveSolution ? number(o.rowViolation, o.violationScale) : none());
}

// The answer's tables: the variables' values and the rows at them.
void answerTables(Section& s, const HostModel& m, const SolveOutcome& o) {
  Table vars;
  vars.title = "Variables";
  vars.key = "variables";
  vars.columns = {{"Name", "name", "variable"},
                  {"Value", "value", "value"},
                  {"Kind", "kind", "kind"}};
  const std::vector<const char*> kinds = columnKinds(m);
  for (unsigned j = 0; j < m.columnCount; ++j) {
    vars.rows.push_back(
        {{words(m.columnNames[j]),
          o.haveSolution ? number(o.x[j], 1.0) : none(), words(kinds[j])}});
  }
  addTable(s, std::move(vars));

  Table rows;
  rows.title = "Constraints";
  rows.key = "constraints";
  rows.columns = {
      {"Name", "name", "constraint"},     {nullptr, "bound", "bound"},
      {"Value", "value", "value"},        {"Relation", "relation", "relation"},
      {"Right-hand side", "rhs", "rhs"},  {"Status", nullptr, nullptr},
      {nullptr, "binding", "binding"},    {"Slack", "slack", "slack"},
      {nullptr, "violation", "violation"}};
  for (unsigned i = 0; i < m.rowCount; ++i) {
    const Cell name = words(rowLabel(m, i));
    const Cell relation = words(relationText(m.relations[i]));
    if (!o.haveSolution) {
      rows.rows.push_back({{name, flag(m.boundRows[i]), none(), relation,
                            number(m.b[i]), none(), none(), none(), none()}});
      continue;
    }
    const double scale = rowScale(m, i, o.x);
    const char* status = rowStatus(m, o, i, scale);
    const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
    rows.rows.push_back(
        {{name, flag(m.boundRows[i]), number(o.rowActivity[i], scale), relation,
          number(m.b[i]), words(status), flag(std::string(status) == "Binding"),
          number(slack, scale), number(violationOf(m, o, i), scale)}});
  }
  addTable(s, std::move(rows));
}

Section describeAnswer(const HostModel& m, const SolveOutcome& o) {
  Section s;
  s.names = {"Answer Report", nullptr, "answer"};
  answerFields(s, m, o, objectiveScale(m, o.x));
  if (o.haveSolution && isOptimal(o.result) && !(o.rowViolation <= 1e-6)) {
    addProse(s,
             "  Warning: the library reports an optimum, but this solution "
             "violates the\n"
             "  model's rows by up to " +
                 num(o.rowViolation) + ": do not trust it.\n");
  }
  const std::string note = solutionNote(o);
  if (!note.empty()) addProse(s, "  Note: " + note + ".\n");
  answerTables(s, m, o);
  return s;
}

// The sensitivity report's table of rows (those numbered in which), for
// the formats given; with kinds, a column says what each row is.
Table sensitivityRows(const SensitivityReport& rep,
                      const std::vector<unsigned>& which, double prices,
                      unsigned formats, const char* key, bool jsonKinds) {
  Table t;
  t.formats = formats;
  t.key = key;
  t.columns = {
      {"Constraint", "name", "sensitivity constraint"},
      {nullptr, jsonKinds ? "kind" : nullptr, "kind"},
      {"Value", "value", "value"},
      {"Shadow price", "shadowPrice", "shadow price"},
      {"Right-hand side", "rhs", "rhs"},
      {"Allowable increase", "allowableIncrease", "allowable increase"},
      {"Allowable decrease", "allowableDecrease", "allowable decrease"}};
  t.footnote =
      "  * negative right-hand side: the library ranges this row multiplied "
      "by -1;\n"
      "    shown here for the row as written.\n";
  for (unsigned k : which) {
    const LibraryRow& r = rep.rows[k];
    const double scale = std::max(1.0, std::fabs(r.rhs));
    t.rows.push_back(
        {{words(r.name), words(rowKindName(r.kind)),
          number(r.activity, std::max(scale, std::fabs(r.activity))),
          number(r.item.value, prices), number(r.rhs),
          number(r.item.allowableIncrease, scale),
          number(r.item.allowableDecrease, scale)},
         r.negated});
  }
  return t;
}

Section describeSensitivity(const HostModel& m, const SolveOutcome& o,
                            bool libraryRows) {
  Section s;
  s.names = {"Sensitivity Report", "sensitivity", nullptr};
  s.shape = JsonShape::Object;
  if (!o.haveSensitivity) {
    s.present = false;
    s.absent = o.noSensitivity;
    return s;
  }
  const SensitivityReport& rep = o.sensitivity;
  addField(s, {nullptr, "basis", nullptr}, words(basisName(rep.basis)));
  addProse(s, basisWords(rep.basis));
  if (!rep.note.empty()) addProse(s, rep.note, true);

  Table vars;
  vars.key = "variables";
  vars.columns = {
      {"Variable", "name", "sensitivity variable"},
      {"Value", "value", "value"},
      {"Reduced cost", "reducedCost", "reduced cost"},
      {"Objective coefficient", "objectiveCoefficient",
       "objective coefficient"},
      {"Allowable increase", "allowableIncrease", "allowable increase"},
      {"Allowable decrease", "allowableDecrease", "allowable decrease"}};
  for (unsigned j = 0; j < m.columnCount && j < rep.variables.size(); ++j) {
    const VariableSensitivity& v = rep.variables[j];
    const double scale = columnScale(m, j);
    vars.rows.push_back({{words(m.columnNames[j]), number(o.x[j], 1.0),
                          number(v.reducedCost, scale), number(m.c[j]),
                          number(v.allowableIncrease, scale),
                          number(v.allowableDecrease, scale)}});
  }
  addTable(s, std::move(vars));
  addProse(s, "\n");

  // The model's rows in every format; every row of the tableau in JSON,
  // and with libraryRows in the text (when there are more) and CSV ones.
  const double prices = priceScale(m);
  addTable(s, sensitivityRows(rep, rep.constraints, prices,
                              libraryRows ? kText | kJson : kAll, "constraints",
                              false));
  const bool moreRows = rep.rows.size() > rep.constraints.size();
  unsigned allFormats = kJson;
  if (libraryRows) {
    allFormats |= kCsv;
    if (moreRows) {
      allFormats |= kText;
      addProse(s,
               "\n  Every row, bound and binary rows included (one the solve "
               "for these\n"
               "  prices did not hold, such as x >= 0 of a shifted column, has "
               "none):\n");
    }
  } else if (moreRows) {
    addProse(s,
             "  Bound rows are folded into their variables: a variable held "
             "at a bound\n"
             "  shows that bound's price as its reduced cost "
             "(--library-rows lists them).\n");
  }
  std::vector<unsigned> all(rep.rows.size());
  for (std::size_t k = 0; k < all.size(); ++k)
    all[k] = static_cast<unsigned>(k);
  addTable(s,
           sensitivityRows(rep, all, prices, allFormats, "libraryRows", true));
  return s;
}

Section describeLimits(const HostModel& m, const SolveOutcome& o) {
  Section s;
  s.names = {"Limits Report", "limits", nullptr};
  s.shape = JsonShape::List;
  if (!o.haveLimits) {
    s.present = false;
    s.absent = o.noSensitivity;
    return s;
  }
  addProse(s, std::string("  Each variable alone, the others fixed, within the "
                          "model's rows") +
                  (m.assumeNonNegative ? " and x >= 0.\n" : ".\n"));
  std::string belowZero;
  for (const auto& [j, lower] : m.lowerBounds) {
    if (lower < 0 && j < m.columnCount)
      belowZero += (belowZero.empty() ? "" : ", ") + m.columnNames[j];
  }
  if (m.assumeNonNegative && !belowZero.empty()) {
    addProse(s,
             "  The library cuts every lower limit at 0 while variables are "
             "assumed\n"
             "  non-negative, also for those that may go below 0 here: " +
                 belowZero + ".\n");
  }
  Table t;
  t.columns = {{"Variable", "name", "limits variable"},
               {"Value", "value", "value"},
               {"Lower limit", "lower", "lower limit"},
               {"Objective there", "objectiveAtLower", "objective at lower"},
               {"Upper limit", "upper", "upper limit"},
               {"Objective there", "objectiveAtUpper", "objective at upper"}};
  const double objScale = objectiveScale(m, o.x);
  const LimitReportData& l = o.limits;
  for (unsigned j = 0; j < m.columnCount && j < l.lowerLimit.size(); ++j) {
    const double scale = std::max(1.0, std::fabs(o.x[j]));
    t.rows.push_back({{words(m.columnNames[j]), number(o.x[j], 1.0),
                       number(l.lowerLimit[j], scale),
                       isUnlimited(l.lowerLimit[j])
                           ? none()
                           : number(l.objectiveAtLower[j], objScale),
                       number(l.upperLimit[j], scale),
                       isUnlimited(l.upperLimit[j])
                           ? none()
                           : number(l.objectiveAtUpper[j], objScale)}});
  }
  addTable(s, std::move(t));
  return s;
}

}  // namespace

Report describeReports(const HostModel& model, const SolveOutcome& outcome,
                       bool libraryRows) {
  return {describeAnswer(model, outcome),
          describeSensitivity(model, outcome, libraryRows),
          describeLimits(model, outcome)};
}

}  // namespace zsolve
