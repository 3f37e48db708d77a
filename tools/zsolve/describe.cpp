// The three reports described once from a solve's outcome: one function per
// report names its fields and columns and computes every value; the
// emitters only lay them out.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "description.h"
#include "report.h"
#include "results.h"
#include "zsolver/zsolver.h"

namespace zsolve {
namespace {

// The library's marker for an unlimited allowance, and anything beyond it
// (the limits report's +-DBL_MAX, infinities) counts as unlimited too.
bool isUnlimited(double v) { return !(std::fabs(v) < kNoLimit); }

// Numbers for people: 10 significant digits, -0 as 0, unlimited in words.
std::string num(double v) {
  // NaN has to be caught first: isUnlimited negates a comparison, so it is also true for NaN, and
  // the next line would then print "infinite".
  if (std::isnan(v)) return "nan";
  if (isUnlimited(v)) return v < 0 ? "-infinite" : "infinite";
  // -0.0 compares equal to 0.0, so this assignment drops the sign that "%.10g" would otherwise
  // print as "-0".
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
  // Only the text is set. Kind and the numeric members keep Cell's defaults, which is how a
  // missing value stays distinct from a 0.
  Cell c;
  c.text = text;
  return c;
}

// The same string goes into both members so that a caller can change one alone: answerFields
// cleans text for the terminal and leaves words with the original bytes.
Cell words(const std::string& w) {
  Cell c;
  c.kind = Cell::Text;
  c.text = w;
  c.words = w;
  return c;
}

// Keeps three views of one value. With v = 3e-12 and scale 1, text is "0" and shown is 0, while
// exact still holds 3e-12 for output that must not round.
Cell number(double v, double scale) {
  Cell c;
  c.kind = Cell::Number;
  c.text = num(v, scale);
  c.exact = v;
  c.shown = shownValue(v, scale);
  return c;
}

// Builds the cell at scale 1, then puts the unfiltered text back: 3e-12 reads "3e-12" to people
// while shown remains 0.
Cell number(double v) {
  Cell c = number(v, 1.0);
  c.text = num(v);
  return c;
}

// The digits are held in text only; exact and shown are not set, so an Integer cell has to be
// written from its text.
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

// Blocks are kept in the order of the calls, so the order of the addField, addProse and addTable
// calls is the order of the section. A nullptr in names means that the field has no name in that
// position; several values are therefore added twice, once worded for people and once under plain
// keys.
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

// Stricter than isUnlimited: a huge but finite double such as DBL_MAX counts as finite here, so a
// missing row or column limit must be stored as a real infinity.
bool finite(double v) { return std::isfinite(v); }

// A row's relation as written: "<=", ">=", "=", or "range" for a row with
// two different finite limits.
const char* relationText(double lower, double upper) {
  // Equality is tested first because an equality row also has two finite limits and would
  // otherwise read "range". A row with no finite limit at all ends up as "<=".
  if (lower == upper) return "=";
  if (finite(lower) && finite(upper)) return "range";
  return finite(lower) ? ">=" : "<=";
}

// The limit a row is measured against: its only one, or of a ranged row
// the one nearer to the activity (the lower one without an activity).
double rowLimit(double lower, double upper, double activity) {
  // For a row from 2 to 10, activity 7 is 3 from the top and 5 from the bottom, so 10 is returned;
  // at 6 the distances tie and the strict comparison picks 2. A row without limits returns its
  // infinite lower one.
  if (!finite(upper)) return lower;
  if (!finite(lower)) return upper;
  return upper - activity < activity - lower ? upper : lower;
}

// How far row i misses its limits at the solution (0 when they hold).
double violationOf(const HostModel& m, const SolveOutcome& o, unsigned i) {
  // On an inequality or range a negative slack is the miss, and its sign is turned. On an equality
  // any slack at all is a miss, so it is returned as it is, and rowStatus relies on it not being
  // negative.
  const LinearProgram& p = m.program;
  const double slack = slackOf(p.rowLower[i], p.rowUpper[i], o.rowActivity[i]);
  if (p.rowLower[i] == p.rowUpper[i]) return slack;
  return slack < 0.0 ? -slack : 0.0;
}

// A row's slack as shown is rounding noise as 0, so a binding row never
// shows a negative slack; what stays negative is a violation.
const char* rowStatus(const HostModel& m, const SolveOutcome& o, unsigned i,
                      double scale) {
  // Violation is tested before slack because an equality row that misses its value has a nonzero
  // slack and would otherwise be called "Not binding". Both tests use the display rule at the same
  // scale, so the status agrees with the slack and violation printed beside it.
  if (shownValue(violationOf(m, o, i), scale) > 0.0) return "Violated";
  const LinearProgram& p = m.program;
  const double slack = slackOf(p.rowLower[i], p.rowUpper[i], o.rowActivity[i]);
  return shownValue(slack, scale) == 0.0 ? "Binding" : "Not binding";
}

const char* columnKind(ColumnKind kind) {
  // Without a default label, a compiler can warn when a new ColumnKind is not handled; Continuous
  // breaks out to the shared return, which also ends the function for any other value.
  switch (kind) {
    case ColumnKind::Integer:
      return "integer";
    case ColumnKind::Binary:
      return "binary";
    case ColumnKind::Continuous:
      break;
  }
  return "continuous";
}

// A bound for the reports: infinite ones as none.
Cell bound(double v) {
  // An infinite bound carries no number, only the word for people, since JSON has no literal for
  // infinity.
  if (finite(v)) return number(v);
  Cell c = none(v < 0 ? "-infinite" : "infinite");
  return c;
}

std::string senseWords(std::int32_t sense) {
  // Only 2 and 3 are told apart; every other value reads as maximise.
  if (sense == 2) return "minimise";
  if (sense == 3) return "reach target";
  return "maximise";
}

// For the text report: control characters, which a terminal would act on,
// shown as '?'. Other bytes are written as they are.
std::string printable(std::string s) {
  // The cast matters where plain char is signed: bytes from 0x80 up would be negative, pass the
  // test below 0x20 and turn UTF-8 names into question marks.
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
  // A gap of exactly 0 counts as proved and a NaN gap fails the comparison, so neither gets the
  // tolerance wording.
  return o.integerSearch && isOptimal(o.result) && !o.interrupted &&
         o.haveIncumbent && o.gap > 0.0;
}

// The result in words, as the three formats give it.
std::string statusText(const SolveOutcome& o) {
  // An interruption takes precedence over the result code, whose words describe a solve that ran
  // to its own end.
  std::string s =
      o.interrupted ? std::string("Interrupted (Ctrl-C): the solve was stopped")
                    : std::string(resultWords(o.result));
  // Replaces s altogether. Nothing is lost for an interrupted solve, because gapStopped is false
  // for one.
  if (gapStopped(o)) {
    return "Optimal within the tolerance: optimal within " +
           percentText(o.gap) + " of the bound, tolerance " +
           percentText(o.tolerance);
  }
  if (o.integerSearch && o.stoppedEarly) {
    // Without an incumbent there is no gap to quote, so the text ends here.
    if (!o.haveIncumbent) return s + "; no integer solution was found";
    s += "; the best integer solution found is shown, not proven optimal";
    if (o.haveBound) {
      s += " (best bound " + num(o.bestBound) + ", gap " + percentText(o.gap) +
           ")";
    }
  }
  return s;
}

// Joins the wording with the numeric code and its name, so that the text line can be matched to
// the separate status and result fields.
std::string resultLine(const SolveOutcome& o) {
  return statusText(o) + " [result " +
         std::to_string(static_cast<int>(o.result)) + " " +
         resultName(o.result) + "]";
}

// What the solution on hand is, when the solve did not end with an optimum.
std::string solutionNote(const SolveOutcome& o) {
  // The cases run from the most specific to the general, and the last return is reached only when
  // nothing above applied. Texts come without a full stop because describeAnswer adds it; an empty
  // string means that no note is printed.
  if (o.integerSearch && o.stoppedEarly) {
    if (!o.haveIncumbent) {
      return "no integer solution was found before the solve stopped, so no "
             "values are shown";
    }
    // The absolute difference serves both senses: a maximum with incumbent 40 and bound 42.5, or a
    // minimum with 42.5 and 40, gives "up to 2.5".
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
const char* basisWords(const ModelReport& rep) {
  // A linear model gives an empty string, which describeSensitivity still adds as a prose block,
  // so the section has the same blocks in both cases.
  if (!rep.fixedIntegers) return "";
  return "  Prices and ranges of the model with its integer variables fixed "
         "at the\n"
         "  solution shown, solved again by the library (the root "
         "relaxation's when\n"
         "  that solve does not end optimal).\n";
}

const char* basisName(const ModelReport& rep) {
  return rep.fixedIntegers ? "fixed integers" : "linear";
}

// A basis status in words, as GLPK's --ranges names them.
const char* basisStatus(const std::vector<std::int32_t>& statuses, unsigned k) {
  // A report without statuses, or with fewer than the table has rows, yields blank status cells
  // instead of a read past the end.
  if (k >= statuses.size()) return "";
  switch (statuses[k]) {
    case ZSOLVER_BASIS_BASIC:
      return "BS";
    case ZSOLVER_BASIS_LOWER:
      return "NL";
    case ZSOLVER_BASIS_UPPER:
      return "NU";
    case ZSOLVER_BASIS_FREE:
      return "NF";
    case ZSOLVER_BASIS_FIXED:
      return "NS";
    default:
      return "";
  }
}

// The largest scale of the objective's terms at x, for the display rule.
double objectiveScale(const HostModel& m, const std::vector<double>& x) {
  // Starts at 1 so that small models are not judged by an ever finer threshold. With costs 3 and
  // -2000 at x = (5, 10) the scale is 20000, so an objective within 2e-5 of 0 is shown as 0. An
  // empty x leaves just the constant's part.
  double scale = std::max(1.0, std::fabs(m.objectiveConstant));
  for (unsigned j = 0; j < m.columnCount && j < x.size(); ++j)
    scale = std::max(scale, std::fabs(m.program.cost[j] * x[j]));
  return scale;
}

// The scale of the shadow prices: the objective's largest coefficient.
double priceScale(const HostModel& m) {
  // One scale serves the prices of all rows, unlike reduced costs, which are each judged at the
  // scale of their own column.
  double scale = 1.0;
  for (double c : m.program.cost) scale = std::max(scale, std::fabs(c));
  return scale;
}

// The answer's fields: result, counters, objective and the search.
void answerFields(Section& s, const HostModel& m, const SolveOutcome& o,
                  double objScale) {
  // Only the text for people is cleaned; the words member keeps the source name byte for byte.
  Cell model = words(o.source);
  model.text = printable(o.source);
  addField(s, {"Model", "model", "model"}, model);
  addField(s, {"Result", nullptr, nullptr}, words(resultLine(o)));
  addField(s, {nullptr, "status", "status"}, words(resultName(o.result)));
  addField(s, {nullptr, "result", "result"}, count(static_cast<int>(o.result)));
  addField(s, {nullptr, "interrupted", "interrupted"}, flag(o.interrupted));
  // An unchecked optimum gives an empty cell, not false, since false would claim that the optimum
  // is unique.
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
  // Depends on the incumbent and not on haveBound, as the Search line below does, so the two agree
  // on when a gap exists.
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
  // The exact seconds stay in the cell for machines; only the text is replaced by the form with
  // three decimals.
  Cell time = number(o.seconds);
  time.text = timeText(o.seconds);
  addField(s, {"Time", "time", "time"}, time);
  std::string objective = senseWords(o.sense);
  // Only a target solve has a value to name, for example "reach target 12".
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
    // An incumbent wins over the unbounded case. The unbounded point is reported with its own
    // objective because o.incumbent holds nothing meaningful when haveIncumbent is false.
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
    // The violation is judged at the scale of the rows, but the distance from an integer at scale
    // 1, since it is a fraction of one unit whatever the size of the variable.
    std::string violation = num(o.rowViolation, o.violationScale);
    if (m.hasIntegers()) {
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
  // Cells are matched to columns by position alone: each row pushed below must have one cell per
  // column, in the same order, or values land under the wrong heading.
  Table vars;
  vars.title = "Variables";
  vars.key = "variables";
  vars.columns = {{"Name", "name", "variable"},
                  {"Value", "value", "value"},
                  {"Kind", "kind", "kind"}};
  const LinearProgram& p = m.program;
  vars.columns.push_back({nullptr, "lower", "lower"});
  vars.columns.push_back({nullptr, "upper", "upper"});
  for (unsigned j = 0; j < m.columnCount; ++j) {
    vars.rows.push_back({{words(m.columnNames[j]),
                          o.haveSolution ? number(o.x[j], 1.0) : none(),
                          words(columnKind(p.kind[j])), bound(p.colLower[j]),
                          bound(p.colUpper[j])}});
  }
  addTable(s, std::move(vars));

  Table rows;
  rows.title = "Constraints";
  rows.key = "constraints";
  rows.columns = {{"Name", "name", "constraint"},
                  {"Value", "value", "value"},
                  {"Relation", "relation", "relation"},
                  {"Right-hand side", "rhs", "rhs"},
                  {nullptr, "lower", "lower"},
                  {nullptr, "upper", "upper"},
                  {"Status", nullptr, nullptr},
                  {nullptr, "binding", "binding"},
                  {"Slack", "slack", "slack"},
                  {nullptr, "violation", "violation"}};
  for (unsigned i = 0; i < m.rowCount; ++i) {
    const Cell name = words(m.rowNames[i]);
    const double lower = p.rowLower[i], upper = p.rowUpper[i];
    const Cell relation = words(relationText(lower, upper));
    // The rows are still listed without a solution, with their limits but no activity, status or
    // slack. All ten cells are needed to keep the columns aligned, and o.rowActivity and
    // o.rowScale are not read here.
    if (!o.haveSolution) {
      rows.rows.push_back(
          {{name, none(), relation, number(rowLimit(lower, upper, 0.0)),
            bound(lower), bound(upper), none(), none(), none(), none()}});
      continue;
    }
    const double activity = o.rowActivity[i];
    const double scale = o.rowScale[i];
    // The binding flag below is derived by comparing this word with "Binding", so a change to the
    // wording in rowStatus must be made there too.
    const char* status = rowStatus(m, o, i, scale);
    const double slack = slackOf(lower, upper, activity);
    rows.rows.push_back(
        {{name, number(activity, scale), relation,
          number(rowLimit(lower, upper, activity)), bound(lower), bound(upper),
          words(status), flag(std::string(status) == "Binding"),
          number(slack, scale), number(violationOf(m, o, i), scale)}});
  }
  addTable(s, std::move(rows));
}

// Builds the fields first, then any warning and note, then the tables, so that a reader meets the
// caveats before the values they apply to.
Section describeAnswer(const HostModel& m, const SolveOutcome& o) {
  Section s;
  s.names = {"Answer Report", nullptr, "answer"};
  answerFields(s, m, o, objectiveScale(m, o.x));
  // Written as a negated comparison so that a NaN violation also raises the warning. The limit is
  // absolute, unlike the scaled display rule: a violation of 0.001 on a row of size 1e7 shows as 0
  // in the fields but still warns here.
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

// Reads the prices and ranges already stored in the outcome and only formats them. Without them
// the section is marked not present and carries the reason, leaving its blocks empty.
Section describeSensitivity(const HostModel& m, const SolveOutcome& o) {
  Section s;
  s.names = {"Sensitivity Report", "sensitivity", nullptr};
  s.shape = JsonShape::Object;
  if (!o.haveSensitivity) {
    s.present = false;
    s.absent = o.noSensitivity;
    return s;
  }
  const ModelReport& rep = o.sensitivity;
  const LinearProgram& p = m.program;
  addField(s, {nullptr, "basis", nullptr}, words(basisName(rep)));
  addProse(s, basisWords(rep));

  Table vars;
  vars.key = "variables";
  vars.columns = {
      {"Variable", "name", "sensitivity variable"},
      {nullptr, "status", "status"},
      {"Value", "value", "value"},
      {"Reduced cost", "reducedCost", "reduced cost"},
      {"Objective coefficient", "objectiveCoefficient",
       "objective coefficient"},
      {"Allowable increase", "allowableIncrease", "allowable increase"},
      {"Allowable decrease", "allowableDecrease", "allowable decrease"}};
  // The second condition ends the table where the report ends. costIncrease and costDecrease are
  // read at the same index, so they must be at least as long as reducedCost.
  for (unsigned j = 0; j < m.columnCount && j < rep.reducedCost.size(); ++j) {
    const double scale = columnScale(m, j);
    vars.rows.push_back(
        {{words(m.columnNames[j]), words(basisStatus(rep.columnBasis, j)),
          number(o.x[j], 1.0), number(rep.reducedCost[j], scale),
          number(p.cost[j]), number(rep.costIncrease[j], scale),
          number(rep.costDecrease[j], scale)}});
  }
  addTable(s, std::move(vars));
  addProse(s, "\n");

  // Prices are in units of the objective, so they take their scale from its coefficients and not
  // from the row's right-hand side.
  const double prices = priceScale(m);
  Table t;
  t.key = "constraints";
  t.columns = {
      {"Constraint", "name", "sensitivity constraint"},
      {nullptr, "status", "status"},
      {"Value", "value", "value"},
      {"Shadow price", "shadowPrice", "shadow price"},
      {"Right-hand side", "rhs", "rhs"},
      {"Allowable increase", "allowableIncrease", "allowable increase"},
      {"Allowable decrease", "allowableDecrease", "allowable decrease"}};
  for (unsigned i = 0; i < m.rowCount && i < rep.price.size(); ++i) {
    const double activity = o.rowActivity[i];
    // The same choice of limit as in the answer report, so a ranged row shows one right-hand side
    // in both.
    const double rhs = rowLimit(p.rowLower[i], p.rowUpper[i], activity);
    // The allowances are changes of the right-hand side and are judged at its size. The activity
    // can be far larger, so its own size is taken in below: with rhs 5 and activity 12000, the
    // activity is judged at 12000 and the allowances at 5.
    const double scale = std::max(1.0, std::fabs(rhs));
    t.rows.push_back(
        {{words(m.rowNames[i]), words(basisStatus(rep.rowBasis, i)),
          number(activity, std::max(scale, std::fabs(activity))),
          number(rep.price[i], prices), number(rhs),
          number(rep.limitIncrease[i], scale),
          number(rep.limitDecrease[i], scale)}});
  }
  addTable(s, std::move(t));
  return s;
}

// Follows the pattern of describeSensitivity, including its reason for absence: noSensitivity
// explains a missing limits report as well.
Section describeLimits(const HostModel& m, const SolveOutcome& o) {
  Section s;
  s.names = {"Limits Report", "limits", nullptr};
  s.shape = JsonShape::List;
  if (!o.haveLimits) {
    s.present = false;
    s.absent = o.noSensitivity;
    return s;
  }
  addProse(s,
           "  Each variable alone, the others fixed, within the model's rows "
           "and its\n"
           "  own bounds (integers at integers).\n");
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
    // Limits are values of the variable, so its size at the solution sets what counts as noise;
    // the objectives reached there use objScale instead.
    const double scale = std::max(1.0, std::fabs(o.x[j]));
    // An unlimited end has no objective to report. The test is isUnlimited and not finite, because
    // the limits report may mark such an end with DBL_MAX, which is a finite double.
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

// The initialisers fill Report by position: answer, sensitivity, limits. Each section is built
// from the same constant model and outcome and none depends on another.
Report describeReports(const HostModel& model, const SolveOutcome& outcome) {
  return {describeAnswer(model, outcome), describeSensitivity(model, outcome),
          describeLimits(model, outcome)};
}

}  // namespace zsolve
