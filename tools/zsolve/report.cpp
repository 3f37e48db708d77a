#include "report.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zsolve {
namespace {

// The library's marker for an unlimited allowance, and anything beyond it
// (the limits report's +-DBL_MAX, infinities) counts as unlimited too.
bool isUnlimited(double v) { return !(std::fabs(v) < kNoLimit); }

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

// A row's slack as shown: rounding noise is 0, so a binding row never shows
// a negative slack; what stays negative is a violation.
double shownSlack(const HostModel& m, const SolveOutcome& o, unsigned i) {
  return shownValue(slackOf(m.relations[i], o.rowActivity[i], m.b[i]),
                    rowScale(m, i, o.x));
}

// How far row i misses its relation at the solution (0 when it holds).
double violationOf(const HostModel& m, const SolveOutcome& o, unsigned i) {
  const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
  if (m.relations[i] == ZSolverSetting::Equal) return slack;
  return slack < 0.0 ? -slack : 0.0;
}

const char* rowStatus(const HostModel& m, const SolveOutcome& o, unsigned i) {
  if (shownValue(violationOf(m, o, i), rowScale(m, i, o.x)) > 0.0)
    return "Violated";
  return shownSlack(m, o, i) == 0.0 ? "Binding" : "Not binding";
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

// Numbers for machines: the shortest form that reads back as the same
// double; unlimited or non-finite as null (JSON) or an empty field (CSV).
std::string exact(double v, const char* unlimited) {
  if (isUnlimited(v) || std::isnan(v)) return unlimited;
  if (v == 0.0) v = 0.0;
  char buf[40];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string jsonNumber(double v) { return exact(v, "null"); }

// Length of the well-formed UTF-8 sequence that starts at s[i] (RFC 3629:
// shortest form, no surrogates, nothing past U+10FFFF), or 0 when the byte
// there starts none.
std::size_t utf8SequenceAt(const std::string& s, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (s.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// s as valid UTF-8: model files and paths may hold any bytes; each byte that
// does not start a well-formed sequence becomes U+FFFD.
std::string validUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = utf8SequenceAt(s, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s, i, length);
      i += length;
    }
  }
  return out;
}

// A JSON string: valid UTF-8, with quotes, backslashes and control
// characters escaped.
std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (const char ch : validUtf8(s)) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// A CSV field (RFC 4180): valid UTF-8, quoted when it holds a comma, a quote
// or a line break, with quotes doubled.
std::string csvField(const std::string& s) {
  const std::string text = validUtf8(s);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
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

// A text table: left-aligned first column, the others right-aligned.
class Table {
 public:
  explicit Table(std::vector<std::string> header) {
    rows_.push_back(std::move(header));
  }
  void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  void write(std::ostream& out) const {
    std::vector<std::size_t> width;
    for (const auto& row : rows_) {
      if (width.size() < row.size()) width.resize(row.size(), 0);
      for (std::size_t k = 0; k < row.size(); ++k)
        width[k] = std::max(width[k], row[k].size());
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      std::string line = "  ";
      for (std::size_t k = 0; k < rows_[r].size(); ++k) {
        const std::string& cell = rows_[r][k];
        const std::string pad(width[k] - cell.size(), ' ');
        if (k > 0) line += "  ";
        line += k == 0 ? cell + pad : pad + cell;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out << line << '\n';
      if (r == 0) {
        std::string rule = "  ";
        for (std::size_t k = 0; k < width.size(); ++k) {
          if (k > 0) rule += "  ";
          rule += std::string(width[k], '-');
        }
        out << rule << '\n';
      }
    }
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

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
  const bool optimal = o.result == Optimal || o.result == OptimalAlternative;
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
  if (optimal && !o.interrupted) return "";
  return "the solution at hand is the simplex method's current point, not "
         "necessarily "
         "feasible";
}

// A sentence as lines of at most 78 characters: the first starts with
// lead, the others with as many spaces.
std::string wrapped(const std::string& text, const std::string& lead = "  ") {
  std::string out;
  std::string line = lead;
  bool empty = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!empty && line.size() + 1 + word.size() > 78) {
      out += line + "\n";
      line = std::string(lead.size(), ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
    start = end + 1;
  }
  return out + line + "\n";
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

// The answer report: result, counters, objective, variables and rows.
void writeTextAnswer(std::ostream& out, const HostModel& m,
                     const SolveOutcome& o) {
  const double objScale = objectiveScale(m, o.x);
  out << "Answer Report\n";
  out << "  Model:       " << printable(o.source) << '\n';
  out << "  Result:      " << resultLine(o) << '\n';
  if (!o.alternatives.how.empty()) {
    out << wrapped(o.alternatives.how, "  Optimum:     ");
  }
  out << "  Iterations:  " << o.iterations << '\n';
  out << "  Subproblems: " << o.subproblems << '\n';
  out << "  Time:        " << timeText(o.seconds) << '\n';
  std::string objective = senseWords(o.sense);
  if (o.sense == 3) objective += " " + num(o.target);
  out << "  Objective:   "
      << (o.haveSolution ? num(o.objective, objScale) : "-") << "  ("
      << objective << ")\n";
  if (o.integerSearch) {
    out << "  Search:      incumbent "
        << (o.haveIncumbent ? num(o.incumbent) : "none") << ", best bound "
        << (o.haveBound ? num(o.bestBound) : "-") << ", gap "
        << (o.haveIncumbent ? percentText(o.gap) : "-") << ", " << o.openNodes
        << " open subproblems\n";
  }
  if (o.haveSolution) {
    out << "  Largest row violation: " << num(o.rowViolation, o.violationScale);
    if (!m.integerVariables.empty() || !m.binaryVariables.empty()) {
      out << ";  largest distance from an integer: " << num(o.integrality, 1.0);
    }
    out << '\n';
  }
  if (o.haveSolution &&
      (o.result == Optimal || o.result == OptimalAlternative) &&
      !(o.rowViolation <= 1e-6)) {
    out << "  Warning: the library reports an optimum, but this solution "
           "violates the\n"
           "  model's rows by up to "
        << num(o.rowViolation) << ": do not trust it.\n";
  }
  const std::string note = solutionNote(o);
  if (!note.empty()) out << "  Note: " << note << ".\n";

  out << "\nVariables\n";
  Table vars({"Name", "Value", "Kind"});
  const std::vector<const char*> kinds = columnKinds(m);
  for (unsigned j = 0; j < m.columnCount; ++j) {
    vars.add(
        {m.columnNames[j], o.haveSolution ? num(o.x[j], 1.0) : "-", kinds[j]});
  }
  vars.write(out);

  out << "\nConstraints\n";
  Table rows(
      {"Name", "Value", "Relation", "Right-hand side", "Status", "Slack"});
  for (unsigned i = 0; i < m.rowCount; ++i) {
    if (!o.haveSolution) {
      rows.add({rowLabel(m, i), "-", relationText(m.relations[i]), num(m.b[i]),
                "-", "-"});
      continue;
    }
    const double slack = shownSlack(m, o, i);
    rows.add({rowLabel(m, i), num(o.rowActivity[i], rowScale(m, i, o.x)),
              relationText(m.relations[i]), num(m.b[i]), rowStatus(m, o, i),
              num(slack)});
  }
  rows.write(out);
}

// The sensitivity report: prices of the columns and of the rows.
void writeTextSensitivity(std::ostream& out, const HostModel& m,
                          const SolveOutcome& o, bool libraryRows) {
  out << "\nSensitivity Report\n";
  if (!o.haveSensitivity) {
    out << "  (none: " << o.noSensitivity << ")\n";
  } else {
    const SensitivityReport& rep = o.sensitivity;
    out << basisWords(rep.basis);
    if (!rep.note.empty()) out << wrapped(rep.note);
    const double prices = priceScale(m);
    Table sv({"Variable", "Value", "Reduced cost", "Objective coefficient",
              "Allowable increase", "Allowable decrease"});
    for (unsigned j = 0; j < m.columnCount && j < rep.variables.size(); ++j) {
      const VariableSensitivity& v = rep.variables[j];
      const double scale = columnScale(m, j);
      sv.add({m.columnNames[j], num(o.x[j], 1.0), num(v.reducedCost, scale),
              num(m.c[j]), num(v.allowableIncrease, scale),
              num(v.allowableDecrease, scale)});
    }
    sv.write(out);
    out << '\n';
    auto rowTable = [&](const std::vector<unsigned>& which) {
      Table sr({"Constraint", "Value", "Shadow price", "Right-hand side",
                "Allowable increase", "Allowable decrease"});
      bool anyNegated = false;
      for (unsigned k : which) {
        const LibraryRow& r = rep.rows[k];
        const double scale = std::max(1.0, std::fabs(r.rhs));
        anyNegated = anyNegated || r.negated;
        sr.add({r.name + (r.negated ? " *" : ""),
                num(r.activity, std::max(scale, std::fabs(r.activity))),
                num(r.item.value, prices), num(r.rhs),
                num(r.item.allowableIncrease, scale),
                num(r.item.allowableDecrease, scale)});
      }
      sr.write(out);
      if (anyNegated) {
        out << "  * negative right-hand side: the library ranges this row "
               "multiplied by -1;\n"
               "    shown here for the row as written.\n";
      }
    };
    rowTable(rep.constraints);
    if (rep.rows.size() > rep.constraints.size()) {
      if (libraryRows) {
        out << "\n  Every row, bound and binary rows included (one the solve "
               "for these\n"
               "  prices did not hold, such as x >= 0 of a shifted column, has "
               "none):\n";
        std::vector<unsigned> all(rep.rows.size());
        for (std::size_t k = 0; k < all.size(); ++k)
          all[k] = static_cast<unsigned>(k);
        rowTable(all);
      } else {
        out << "  Bound rows are folded into their variables: a variable held "
               "at a bound\n"
               "  shows that bound's price as its reduced cost "
               "(--library-rows lists them).\n";
      }
    }
  }
}

// The limits report: how far each variable alone can move.
void writeTextLimits(std::ostream& out, const HostModel& m,
                     const SolveOutcome& o) {
  const double objScale = objectiveScale(m, o.x);
  out << "\nLimits Report\n";
  if (!o.haveLimits) {
    out << "  (none: " << o.noSensitivity << ")\n";
    return;
  }
  out << "  Each variable alone, the others fixed, within the model's rows";
  out << (m.assumeNonNegative ? " and x >= 0.\n" : ".\n");
  std::string belowZero;
  for (const auto& [j, lower] : m.lowerBounds) {
    if (lower < 0 && j < m.columnCount)
      belowZero += (belowZero.empty() ? "" : ", ") + m.columnNames[j];
  }
  if (m.assumeNonNegative && !belowZero.empty()) {
    out << "  The library cuts every lower limit at 0 while variables are "
           "assumed\n"
           "  non-negative, also for those that may go below 0 here: "
        << belowZero << ".\n";
  }
  Table lt({"Variable", "Value", "Lower limit", "Objective there",
            "Upper limit", "Objective there"});
  for (unsigned j = 0; j < m.columnCount && j < o.limits.lowerLimit.size();
       ++j) {
    const bool lowOpen = isUnlimited(o.limits.lowerLimit[j]);
    const bool highOpen = isUnlimited(o.limits.upperLimit[j]);
    const double scale = std::max(1.0, std::fabs(o.x[j]));
    lt.add({m.columnNames[j], num(o.x[j], 1.0),
            num(o.limits.lowerLimit[j], scale),
            lowOpen ? "-" : num(o.limits.objectiveAtLower[j], objScale),
            num(o.limits.upperLimit[j], scale),
            highOpen ? "-" : num(o.limits.objectiveAtUpper[j], objScale)});
  }
  lt.write(out);
}

void writeText(std::ostream& out, const HostModel& m, const SolveOutcome& o,
               bool libraryRows) {
  writeTextAnswer(out, m, o);
  writeTextSensitivity(out, m, o, libraryRows);
  writeTextLimits(out, m, o);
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

// The answer: result, counters, objective, variables and rows.
void writeJsonAnswer(std::ostream& out, const HostModel& m,
                     const SolveOutcome& o) {
  const char* sep = "";
  out << "{\n";
  out << "  \"model\": " << jsonString(o.source) << ",\n";
  out << "  \"status\": " << jsonString(resultName(o.result)) << ",\n";
  out << "  \"result\": " << static_cast<int>(o.result) << ",\n";
  out << "  \"interrupted\": " << (o.interrupted ? "true" : "false") << ",\n";
  out << "  \"alternativeOptima\": "
      << (o.alternatives.answer == Alternatives::Exist    ? "true"
          : o.alternatives.answer == Alternatives::Unique ? "false"
                                                          : "null")
      << ",\n";
  out << "  \"alternativeCheck\": "
      << (o.alternatives.how.empty() ? "null" : jsonString(o.alternatives.how))
      << ",\n";
  out << "  \"statusText\": " << jsonString(statusText(o)) << ",\n";
  out << "  \"incumbent\": "
      << (o.haveIncumbent ? jsonNumber(o.incumbent) : "null") << ",\n";
  out << "  \"bestBound\": " << (o.haveBound ? jsonNumber(o.bestBound) : "null")
      << ",\n";
  out << "  \"gap\": " << (o.haveIncumbent ? jsonNumber(o.gap) : "null")
      << ",\n";
  out << "  \"openNodes\": " << o.openNodes << ",\n";
  out << "  \"sense\": " << jsonString(senseWords(o.sense)) << ",\n";
  out << "  \"objective\": "
      << (o.haveSolution ? jsonNumber(o.objective) : "null") << ",\n";
  out << "  \"iterations\": " << o.iterations << ",\n";
  out << "  \"subproblems\": " << o.subproblems << ",\n";
  out << "  \"time\": " << jsonNumber(o.seconds) << ",\n";
  out << "  \"rowViolation\": "
      << (o.haveSolution ? jsonNumber(o.rowViolation) : "null") << ",\n";
  out << "  \"variables\": [";
  const std::vector<const char*> kinds = columnKinds(m);
  for (unsigned j = 0; j < m.columnCount; ++j) {
    out << sep << "\n    {\"name\": " << jsonString(m.columnNames[j])
        << ", \"value\": " << (o.haveSolution ? jsonNumber(o.x[j]) : "null")
        << ", \"kind\": " << jsonString(kinds[j]) << "}";
    sep = ",";
  }
  out << "\n  ],\n  \"constraints\": [";
  sep = "";
  for (unsigned i = 0; i < m.rowCount; ++i) {
    out << sep << "\n    {\"name\": " << jsonString(rowLabel(m, i))
        << ", \"bound\": " << (m.boundRows[i] ? "true" : "false");
    if (o.haveSolution) {
      const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
      out << ", \"value\": " << jsonNumber(o.rowActivity[i]);
      out << ", \"relation\": " << jsonString(relationText(m.relations[i]))
          << ", \"rhs\": " << jsonNumber(m.b[i]);
      out << ", \"binding\": "
          << (std::string(rowStatus(m, o, i)) == "Binding" ? "true" : "false")
          << ", \"slack\": " << jsonNumber(slack)
          << ", \"violation\": " << jsonNumber(violationOf(m, o, i)) << "}";
    } else {
      out << ", \"value\": null, \"relation\": "
          << jsonString(relationText(m.relations[i]))
          << ", \"rhs\": " << jsonNumber(m.b[i])
          << ", \"binding\": null, \"slack\": null, \"violation\": null}";
    }
    sep = ",";
  }
  out << "\n  ],\n  \"sensitivity\": ";
}

// The sensitivity report, or null.
void writeJsonSensitivity(std::ostream& out, const HostModel& m,
                          const SolveOutcome& o) {
  const char* sep = "";
  if (!o.haveSensitivity) {
    out << "null";
  } else {
    const SensitivityReport& rep = o.sensitivity;
    out << "{\n    \"basis\": " << jsonString(basisName(rep.basis))
        << ",\n    \"variables\": [";
    sep = "";
    for (unsigned j = 0; j < m.columnCount && j < rep.variables.size(); ++j) {
      const VariableSensitivity& v = rep.variables[j];
      out << sep << "\n      {\"name\": " << jsonString(m.columnNames[j])
          << ", \"value\": " << jsonNumber(o.x[j])
          << ", \"reducedCost\": " << jsonNumber(v.reducedCost)
          << ", \"objectiveCoefficient\": " << jsonNumber(m.c[j])
          << ", \"allowableIncrease\": " << jsonNumber(v.allowableIncrease)
          << ", \"allowableDecrease\": " << jsonNumber(v.allowableDecrease)
          << "}";
      sep = ",";
    }
    auto rowItems = [&](bool all) {
      sep = "";
      for (std::size_t k = 0; k < rep.rows.size(); ++k) {
        const LibraryRow& r = rep.rows[k];
        if (!all && r.kind != LibraryRow::Model && r.kind != LibraryRow::Target)
          continue;
        out << sep << "\n      {\"name\": " << jsonString(r.name);
        if (all) out << ", \"kind\": " << jsonString(rowKindName(r.kind));
        out << ", \"value\": " << jsonNumber(r.activity)
            << ", \"shadowPrice\": " << jsonNumber(r.item.value)
            << ", \"rhs\": " << jsonNumber(r.rhs) << ", \"allowableIncrease\": "
            << jsonNumber(r.item.allowableIncrease)
            << ", \"allowableDecrease\": "
            << jsonNumber(r.item.allowableDecrease) << "}";
        sep = ",";
      }
    };
    out << "\n    ],\n    \"constraints\": [";
    rowItems(false);
    out << "\n    ],\n    \"libraryRows\": [";
    rowItems(true);
    out << "\n    ]\n  }";
  }
}

// The limits report, or null.
void writeJsonLimits(std::ostream& out, const HostModel& m,
                     const SolveOutcome& o) {
  const char* sep = "";
  out << ",\n  \"limits\": ";
  if (!o.haveLimits) {
    out << "null";
  } else {
    out << "[";
    sep = "";
    for (unsigned j = 0; j < m.columnCount && j < o.limits.lowerLimit.size();
         ++j) {
      const bool lowOpen = isUnlimited(o.limits.lowerLimit[j]);
      const bool highOpen = isUnlimited(o.limits.upperLimit[j]);
      out << sep << "\n    {\"name\": " << jsonString(m.columnNames[j])
          << ", \"value\": " << jsonNumber(o.x[j])
          << ", \"lower\": " << jsonNumber(o.limits.lowerLimit[j])
          << ", \"objectiveAtLower\": "
          << (lowOpen ? "null" : jsonNumber(o.limits.objectiveAtLower[j]))
          << ", \"upper\": " << jsonNumber(o.limits.upperLimit[j])
          << ", \"objectiveAtUpper\": "
          << (highOpen ? "null" : jsonNumber(o.limits.objectiveAtUpper[j]))
          << "}";
      sep = ",";
    }
    out << "\n  ]";
  }
}

void writeJson(std::ostream& out, const HostModel& m, const SolveOutcome& o) {
  writeJsonAnswer(out, m, o);
  writeJsonSensitivity(out, m, o);
  writeJsonLimits(out, m, o);
  out << "\n}\n";
}

// A number in CSV: the display rule, then the shortest round-trip form.
std::string csvNumber(double v, double scale = 1.0) {
  return exact(shownValue(v, scale), "");
}

// The answer: result, counters, objective, variables and rows.
void writeCsvAnswer(std::ostream& out, const HostModel& m,
                    const SolveOutcome& o) {
  const double objScale = objectiveScale(m, o.x);
  out << "answer,value\n";
  out << "model," << csvField(o.source) << '\n';
  out << "status," << resultName(o.result) << '\n';
  out << "result," << static_cast<int>(o.result) << '\n';
  out << "interrupted," << (o.interrupted ? "true" : "false") << '\n';
  out << "alternative optima,"
      << (o.alternatives.answer == Alternatives::Exist    ? "true"
          : o.alternatives.answer == Alternatives::Unique ? "false"
                                                          : "")
      << '\n';
  out << "status text," << csvField(statusText(o)) << '\n';
  out << "incumbent," << (o.haveIncumbent ? csvNumber(o.incumbent) : "")
      << '\n';
  out << "best bound," << (o.haveBound ? csvNumber(o.bestBound) : "") << '\n';
  out << "gap," << (o.haveIncumbent ? csvNumber(o.gap) : "") << '\n';
  out << "open nodes," << o.openNodes << '\n';
  out << "sense," << senseWords(o.sense) << '\n';
  out << "objective,"
      << (o.haveSolution ? csvNumber(o.objective, objScale) : "") << '\n';
  out << "iterations," << o.iterations << '\n';
  out << "subproblems," << o.subproblems << '\n';
  out << "time," << csvNumber(o.seconds) << '\n';
  out << "row violation,"
      << (o.haveSolution ? csvNumber(o.rowViolation, o.violationScale) : "")
      << '\n';
  out << "\nvariable,value,kind\n";
  const std::vector<const char*> kinds = columnKinds(m);
  for (unsigned j = 0; j < m.columnCount; ++j) {
    out << csvField(m.columnNames[j]) << ','
        << (o.haveSolution ? csvNumber(o.x[j]) : "") << ',' << kinds[j] << '\n';
  }
  out << "\nconstraint,bound,value,relation,rhs,binding,slack,violation\n";
  for (unsigned i = 0; i < m.rowCount; ++i) {
    out << csvField(rowLabel(m, i)) << ','
        << (m.boundRows[i] ? "true" : "false") << ',';
    if (o.haveSolution) {
      const double scale = rowScale(m, i, o.x);
      out << csvNumber(o.rowActivity[i], scale) << ','
          << relationText(m.relations[i]) << ',' << csvNumber(m.b[i]) << ','
          << (std::string(rowStatus(m, o, i)) == "Binding" ? "true" : "false")
          << ',' << csvNumber(shownSlack(m, o, i)) << ','
          << csvNumber(violationOf(m, o, i), scale) << '\n';
    } else {
      out << ',' << relationText(m.relations[i]) << ',' << csvNumber(m.b[i])
          << ",,,\n";
    }
  }
}

// The sensitivity report, when there is one.
void writeCsvSensitivity(std::ostream& out, const HostModel& m,
                         const SolveOutcome& o, bool libraryRows) {
  if (o.haveSensitivity) {
    const SensitivityReport& rep = o.sensitivity;
    const double prices = priceScale(m);
    out << "\nsensitivity variable,value,reduced cost,objective coefficient,"
           "allowable increase,allowable decrease\n";
    for (unsigned j = 0; j < m.columnCount && j < rep.variables.size(); ++j) {
      const VariableSensitivity& v = rep.variables[j];
      const double scale = columnScale(m, j);
      out << csvField(m.columnNames[j]) << ',' << csvNumber(o.x[j]) << ','
          << csvNumber(v.reducedCost, scale) << ',' << csvNumber(m.c[j]) << ','
          << csvNumber(v.allowableIncrease, scale) << ','
          << csvNumber(v.allowableDecrease, scale) << '\n';
    }
    out << "\nsensitivity constraint,kind,value,shadow price,rhs,allowable "
           "increase,allowable decrease\n";
    for (const LibraryRow& r : rep.rows) {
      if (!libraryRows && r.kind != LibraryRow::Model &&
          r.kind != LibraryRow::Target)
        continue;
      const double scale = std::max(1.0, std::fabs(r.rhs));
      out << csvField(r.name) << ',' << rowKindName(r.kind) << ','
          << csvNumber(r.activity, std::max(scale, std::fabs(r.activity)))
          << ',' << csvNumber(r.item.value, prices) << ',' << csvNumber(r.rhs)
          << ',' << csvNumber(r.item.allowableIncrease, scale) << ','
          << csvNumber(r.item.allowableDecrease, scale) << '\n';
    }
  }
}

// The limits report, when there is one.
void writeCsvLimits(std::ostream& out, const HostModel& m,
                    const SolveOutcome& o) {
  const double objScale = objectiveScale(m, o.x);
  if (o.haveLimits) {
    out << "\nlimits variable,value,lower limit,objective at lower,upper limit,"
           "objective at upper\n";
    for (unsigned j = 0; j < m.columnCount && j < o.limits.lowerLimit.size();
         ++j) {
      const bool lowOpen = isUnlimited(o.limits.lowerLimit[j]);
      const bool highOpen = isUnlimited(o.limits.upperLimit[j]);
      const double scale = std::max(1.0, std::fabs(o.x[j]));
      out << csvField(m.columnNames[j]) << ',' << csvNumber(o.x[j]) << ','
          << csvNumber(o.limits.lowerLimit[j], scale) << ','
          << (lowOpen ? "" : csvNumber(o.limits.objectiveAtLower[j], objScale))
          << ',' << csvNumber(o.limits.upperLimit[j], scale) << ','
          << (highOpen ? "" : csvNumber(o.limits.objectiveAtUpper[j], objScale))
          << '\n';
    }
  }
}

void writeCsv(std::ostream& out, const HostModel& m, const SolveOutcome& o,
              bool libraryRows) {
  writeCsvAnswer(out, m, o);
  writeCsvSensitivity(out, m, o, libraryRows);
  writeCsvLimits(out, m, o);
}

}  // namespace

std::string percentText(double ratio) {
  if (!std::isfinite(ratio)) return "infinite";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3g %%", ratio * 100.0 + 0.0);
  return buf;
}

void writeReports(std::ostream& out, ReportFormat format,
                  const HostModel& model, const SolveOutcome& outcome,
                  bool libraryRows) {
  switch (format) {
    case ReportFormat::Text:
      writeText(out, model, outcome, libraryRows);
      break;
    case ReportFormat::Json:
      writeJson(out, model, outcome);
      break;
    case ReportFormat::Csv:
      writeCsv(out, model, outcome, libraryRows);
      break;
  }
}

}  // namespace zsolve
