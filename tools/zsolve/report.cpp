#include "report.h"

#include <algorithm>
#include <cfloat>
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

double slackOf(ZSolverSetting::RelationType r, double activity, double rhs) {
  if (r == ZSolverSetting::LessEqual) return rhs - activity;
  if (r == ZSolverSetting::GreaterEqual) return activity - rhs;
  return std::fabs(activity - rhs);
}

bool isBinding(double slack, double rhs) {
  return std::fabs(slack) <= 1e-9 * std::max(1.0, std::fabs(rhs));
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

// Numbers for machines: round-trip precision; unlimited or non-finite as
// null (JSON) or an empty field (CSV).
std::string exact(double v, const char* unlimited) {
  if (isUnlimited(v) || std::isnan(v)) return unlimited;
  if (v == 0.0) v = 0.0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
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

bool isOptimal(ZSolverResult r) {
  return r == Optimal || r == OptimalAlternative;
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

void writeText(std::ostream& out, const HostModel& m, const SolveOutcome& o) {
  out << "Answer Report\n";
  out << "  Model:       " << printable(o.source) << '\n';
  out << "  Result:      " << resultLine(o) << '\n';
  out << "  Iterations:  " << o.iterations << '\n';
  out << "  Subproblems: " << o.subproblems << '\n';
  out << "  Time:        " << timeText(o.seconds) << '\n';
  std::string objective = senseWords(o.sense);
  if (o.sense == 3) objective += " " + num(o.target);
  out << "  Objective:   " << (o.haveSolution ? num(o.objective) : "-") << "  ("
      << objective << ")\n";
  if (o.integerSearch) {
    out << "  Search:      incumbent "
        << (o.haveIncumbent ? num(o.incumbent) : "none") << ", best bound "
        << (o.haveBound ? num(o.bestBound) : "-") << ", gap "
        << (o.haveIncumbent ? percentText(o.gap) : "-") << ", " << o.openNodes
        << " open subproblems\n";
  }
  if (o.haveSolution) {
    out << "  Largest row violation: " << num(o.rowViolation);
    if (!m.integerVariables.empty() || !m.binaryVariables.empty()) {
      out << ";  largest distance from an integer: " << num(o.integrality);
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
    vars.add({m.columnNames[j], o.haveSolution ? num(o.x[j]) : "-", kinds[j]});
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
    const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
    rows.add({rowLabel(m, i), num(o.rowActivity[i]),
              relationText(m.relations[i]), num(m.b[i]),
              isBinding(slack, m.b[i]) ? "Binding" : "Not binding",
              num(slack)});
  }
  rows.write(out);

  out << "\nSensitivity Report\n";
  if (!o.haveSensitivity) {
    out << "  (not available: the library built no tableau for this solve)\n";
  } else {
    if (o.integerSearch) {
      out << "  Prices and ranges are those of the linear relaxation at the "
             "root of the\n"
             "  integer search; the values are the integer solution's.\n";
    }
    if (!(o.result == Optimal || o.result == OptimalAlternative) ||
        o.interrupted) {
      out << "  The solve did not end optimal: these numbers describe the last "
             "tableau.\n";
    }
    Table sv({"Variable", "Value", "Reduced cost", "Objective coefficient",
              "Allowable increase", "Allowable decrease"});
    for (unsigned j = 0; j < m.columnCount && j < o.variableSensitivity.size();
         ++j) {
      const SensitivityItem& s = o.variableSensitivity[j];
      sv.add({m.columnNames[j], o.haveSolution ? num(o.x[j]) : "-",
              num(s.value), num(m.c[j]), num(s.allowableIncrease),
              num(s.allowableDecrease)});
    }
    sv.write(out);
    out << '\n';
    Table sr({"Constraint", "Value", "Shadow price", "Right-hand side",
              "Allowable increase", "Allowable decrease"});
    bool anyNegated = false;
    for (const SensitivityRow& r : o.rowSensitivity) {
      anyNegated = anyNegated || r.negated;
      sr.add({r.name + (r.negated ? " *" : ""),
              o.haveSolution ? num(r.activity) : "-", num(r.item.value),
              num(r.rhs), num(r.item.allowableIncrease),
              num(r.item.allowableDecrease)});
    }
    sr.write(out);
    if (anyNegated) {
      out << "  * negative right-hand side: the library ranges this row "
             "multiplied by -1;\n"
             "    shown here for the row as written.\n";
    }
  }

  out << "\nLimits Report\n";
  if (!o.haveLimits) {
    out << (o.haveSolution && o.integerSearch && o.stoppedEarly
                ? "  (not available: the search stopped before its end)\n"
                : "  (not available: no solution)\n");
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
    lt.add({m.columnNames[j], num(o.x[j]), num(o.limits.lowerLimit[j]),
            lowOpen ? "-" : num(o.limits.objectiveAtLower[j]),
            num(o.limits.upperLimit[j]),
            highOpen ? "-" : num(o.limits.objectiveAtUpper[j])});
  }
  lt.write(out);
}

void writeJson(std::ostream& out, const HostModel& m, const SolveOutcome& o) {
  const char* sep = "";
  out << "{\n";
  out << "  \"model\": " << jsonString(o.source) << ",\n";
  out << "  \"status\": " << jsonString(resultName(o.result)) << ",\n";
  out << "  \"result\": " << static_cast<int>(o.result) << ",\n";
  out << "  \"interrupted\": " << (o.interrupted ? "true" : "false") << ",\n";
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
    out << sep << "\n    {\"name\": " << jsonString(m.rowNames[i])
        << ", \"bound\": " << (m.boundRows[i] ? "true" : "false");
    if (o.haveSolution) {
      const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
      out << ", \"value\": " << jsonNumber(o.rowActivity[i]);
      out << ", \"relation\": " << jsonString(relationText(m.relations[i]))
          << ", \"rhs\": " << jsonNumber(m.b[i]);
      out << ", \"binding\": " << (isBinding(slack, m.b[i]) ? "true" : "false")
          << ", \"slack\": " << jsonNumber(slack) << "}";
    } else {
      out << ", \"value\": null, \"relation\": "
          << jsonString(relationText(m.relations[i]))
          << ", \"rhs\": " << jsonNumber(m.b[i])
          << ", \"binding\": null, \"slack\": null}";
    }
    sep = ",";
  }
  out << "\n  ],\n  \"sensitivity\": ";
  if (!o.haveSensitivity) {
    out << "null";
  } else {
    out << "{\n    \"relaxation\": " << (o.integerSearch ? "true" : "false")
        << ",\n    \"variables\": [";
    sep = "";
    for (unsigned j = 0; j < m.columnCount && j < o.variableSensitivity.size();
         ++j) {
      const SensitivityItem& s = o.variableSensitivity[j];
      out << sep << "\n      {\"name\": " << jsonString(m.columnNames[j])
          << ", \"value\": " << (o.haveSolution ? jsonNumber(o.x[j]) : "null")
          << ", \"reducedCost\": " << jsonNumber(s.value)
          << ", \"objectiveCoefficient\": " << jsonNumber(m.c[j])
          << ", \"allowableIncrease\": " << jsonNumber(s.allowableIncrease)
          << ", \"allowableDecrease\": " << jsonNumber(s.allowableDecrease)
          << "}";
      sep = ",";
    }
    out << "\n    ],\n    \"constraints\": [";
    sep = "";
    for (const SensitivityRow& r : o.rowSensitivity) {
      out << sep << "\n      {\"name\": " << jsonString(r.name)
          << ", \"value\": "
          << (o.haveSolution ? jsonNumber(r.activity) : "null")
          << ", \"shadowPrice\": " << jsonNumber(r.item.value)
          << ", \"rhs\": " << jsonNumber(r.rhs)
          << ", \"allowableIncrease\": " << jsonNumber(r.item.allowableIncrease)
          << ", \"allowableDecrease\": " << jsonNumber(r.item.allowableDecrease)
          << ", \"negated\": " << (r.negated ? "true" : "false")
          << ", \"addedByLibrary\": " << (r.added ? "true" : "false") << "}";
      sep = ",";
    }
    out << "\n    ]\n  }";
  }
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
  out << "\n}\n";
}

void writeCsv(std::ostream& out, const HostModel& m, const SolveOutcome& o) {
  auto n = [](double v) { return exact(v, ""); };
  out << "answer,value\n";
  out << "model," << csvField(o.source) << '\n';
  out << "status," << resultName(o.result) << '\n';
  out << "result," << static_cast<int>(o.result) << '\n';
  out << "interrupted," << (o.interrupted ? "true" : "false") << '\n';
  out << "status text," << csvField(statusText(o)) << '\n';
  out << "incumbent," << (o.haveIncumbent ? n(o.incumbent) : "") << '\n';
  out << "best bound," << (o.haveBound ? n(o.bestBound) : "") << '\n';
  out << "gap," << (o.haveIncumbent ? n(o.gap) : "") << '\n';
  out << "open nodes," << o.openNodes << '\n';
  out << "sense," << senseWords(o.sense) << '\n';
  out << "objective," << (o.haveSolution ? n(o.objective) : "") << '\n';
  out << "iterations," << o.iterations << '\n';
  out << "subproblems," << o.subproblems << '\n';
  out << "time," << n(o.seconds) << '\n';
  out << "\nvariable,value,kind\n";
  const std::vector<const char*> kinds = columnKinds(m);
  for (unsigned j = 0; j < m.columnCount; ++j) {
    out << csvField(m.columnNames[j]) << ','
        << (o.haveSolution ? n(o.x[j]) : "") << ',' << kinds[j] << '\n';
  }
  out << "\nconstraint,bound,value,relation,rhs,binding,slack\n";
  for (unsigned i = 0; i < m.rowCount; ++i) {
    out << csvField(m.rowNames[i]) << ',' << (m.boundRows[i] ? "true" : "false")
        << ',';
    if (o.haveSolution) {
      const double slack = slackOf(m.relations[i], o.rowActivity[i], m.b[i]);
      out << n(o.rowActivity[i]) << ',' << relationText(m.relations[i]) << ','
          << n(m.b[i]) << ',' << (isBinding(slack, m.b[i]) ? "true" : "false")
          << ',' << n(slack) << '\n';
    } else {
      out << ',' << relationText(m.relations[i]) << ',' << n(m.b[i]) << ",,\n";
    }
  }
  if (o.haveSensitivity) {
    out << "\nsensitivity variable,value,reduced cost,objective coefficient,"
           "allowable increase,allowable decrease\n";
    for (unsigned j = 0; j < m.columnCount && j < o.variableSensitivity.size();
         ++j) {
      const SensitivityItem& s = o.variableSensitivity[j];
      out << csvField(m.columnNames[j]) << ','
          << (o.haveSolution ? n(o.x[j]) : "") << ',' << n(s.value) << ','
          << n(m.c[j]) << ',' << n(s.allowableIncrease) << ','
          << n(s.allowableDecrease) << '\n';
    }
    out << "\nsensitivity constraint,value,shadow price,rhs,allowable increase,"
           "allowable decrease,negated\n";
    for (const SensitivityRow& r : o.rowSensitivity) {
      out << csvField(r.name) << ',' << (o.haveSolution ? n(r.activity) : "")
          << ',' << n(r.item.value) << ',' << n(r.rhs) << ','
          << n(r.item.allowableIncrease) << ',' << n(r.item.allowableDecrease)
          << ',' << (r.negated ? "true" : "false") << '\n';
    }
  }
  if (o.haveLimits) {
    out << "\nlimits variable,value,lower limit,objective at lower,upper limit,"
           "objective at upper\n";
    for (unsigned j = 0; j < m.columnCount && j < o.limits.lowerLimit.size();
         ++j) {
      const bool lowOpen = isUnlimited(o.limits.lowerLimit[j]);
      const bool highOpen = isUnlimited(o.limits.upperLimit[j]);
      out << csvField(m.columnNames[j]) << ',' << n(o.x[j]) << ','
          << n(o.limits.lowerLimit[j]) << ','
          << (lowOpen ? "" : n(o.limits.objectiveAtLower[j])) << ','
          << n(o.limits.upperLimit[j]) << ','
          << (highOpen ? "" : n(o.limits.objectiveAtUpper[j])) << '\n';
    }
  }
}

}  // namespace

std::string percentText(double ratio) {
  if (!std::isfinite(ratio)) return "infinite";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3g %%", ratio * 100.0 + 0.0);
  return buf;
}

const char* resultName(ZSolverResult result) {
  switch (result) {
    case InProgress:
      return "InProgress";
    case Optimal:
      return "Optimal";
    case OptimalAlternative:
      return "OptimalAlternative";
    case Infeasible:
      return "Infeasible";
    case Unbounded:
      return "Unbounded";
    case IterationLimit:
      return "IterationLimit";
    case TimeLimit:
      return "TimeLimit";
    case SubproblemLimit:
      return "SubproblemLimit";
    case InvalidModel:
      return "InvalidModel";
    case Failed:
      return "Failed";
    case OutOfMemory:
      return "OutOfMemory";
    case BoundsConflict:
      return "BoundsConflict";
    case BinaryBoundsConflict:
      return "BinaryBoundsConflict";
  }
  return "Unknown";
}

const char* resultWords(ZSolverResult result) {
  switch (result) {
    case InProgress:
      return "In progress: the solve has not ended";
    case Optimal:
      return "Optimal: an optimal solution was found";
    case OptimalAlternative:
      return "Optimal: an optimal solution was found; other optimal solutions "
             "exist";
    case Infeasible:
      return "Infeasible: no feasible solution was found";
    case Unbounded:
      return "Unbounded: the objective improves without limit";
    case IterationLimit:
      return "Stopped at the iteration limit";
    case TimeLimit:
      return "Stopped at the time limit";
    case SubproblemLimit:
      return "Stopped at the subproblem limit";
    case InvalidModel:
      return "Refused: the model's dimensions do not agree";
    case Failed:
      return "Failed: the solve could not run";
    case OutOfMemory:
      return "Failed: memory ran out";
    case BoundsConflict:
      return "Refused: a lower bound exceeds its upper bound";
    case BinaryBoundsConflict:
      return "Refused: a binary variable's bounds leave neither 0 nor 1";
  }
  return "Unknown result";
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

SolveOutcome collectOutcome(const ZSolverSystem& system, const HostModel& m,
                            ZSolverResult result, bool interrupted,
                            const std::string& source) {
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
  if (o.integerSearch) {
    readSearch(system, o);
  } else if (o.haveSolution && isOptimal(result) && !interrupted) {
    o.haveBound = true;  // a linear optimum bounds itself
    o.bestBound = system.GetBestBound();
  }
  if (!o.haveSolution) return o;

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

  // The library's limits report describes its current point, which is not
  // the incumbent shown after a stopped search.
  if (o.integerSearch && o.stoppedEarly) return o;
  try {
    const LimitReportData limits = system.GetLimitReportData();
    o.limits = limits;
    o.haveLimits = limits.lowerLimit.size() == n;
  } catch (const std::exception&) {
    o.haveLimits = false;
  }

  const SensitivityReportData sens = system.GetSensitivityReportData();
  if (sens.variables.size() == n && sens.constraints.size() >= m.rowCount) {
    o.haveSensitivity = true;
    o.variableSensitivity = sens.variables;
    // The tableau's rows: the model's rows, then the target row, then two
    // rows per binary variable (x >= 0, x <= 1), as the library appends them.
    std::vector<SensitivityRow> rows;
    for (unsigned i = 0; i < m.rowCount; ++i) {
      rows.push_back({rowLabel(m, i),
                      o.rowActivity[i],
                      m.b[i],
                      m.relations[i],
                      {},
                      false,
                      false});
    }
    if (o.sense == 3) {
      double value = m.objectiveConstant;
      for (unsigned j = 0; j < n; ++j) value += m.c[j] * o.x[j];
      // The library's target row is c . x = target - constant; shown with
      // the constant on the left, as the objective the user sees.
      rows.push_back({"objective = target",
                      value,
                      o.target,
                      ZSolverSetting::Equal,
                      {},
                      false,
                      true});
    }
    for (unsigned j : m.binaryVariables) {
      const std::string name = j < n ? m.columnNames[j] : std::to_string(j);
      const double v = j < n ? o.x[j] : 0.0;
      rows.push_back({name + " (binary >= 0)",
                      v,
                      0.0,
                      ZSolverSetting::GreaterEqual,
                      {},
                      false,
                      true});
      rows.push_back({name + " (binary <= 1)",
                      v,
                      1.0,
                      ZSolverSetting::LessEqual,
                      {},
                      false,
                      true});
    }
    for (std::size_t i = 0; i < rows.size() && i < sens.constraints.size();
         ++i) {
      SensitivityRow& r = rows[i];
      SensitivityItem item = sens.constraints[i];
      // The tableau row's right-hand side as the library built it.
      const double tableauRhs = (o.sense == 3 && i == m.rowCount)
                                    ? o.target - m.objectiveConstant
                                    : r.rhs;
      if (tableauRhs < 0) {
        // The library stores such a row times -1 (so its rhs is positive)
        // and reports price and ranges of that row: a rise of its rhs is a
        // fall of ours. Translated back to the row as written.
        r.negated = true;
        item.value = -item.value;
        std::swap(item.allowableIncrease, item.allowableDecrease);
      }
      r.item = item;
    }
    o.rowSensitivity = std::move(rows);
  }
  return o;
}

void writeReports(std::ostream& out, ReportFormat format,
                  const HostModel& model, const SolveOutcome& outcome) {
  switch (format) {
    case ReportFormat::Text:
      writeText(out, model, outcome);
      break;
    case ReportFormat::Json:
      writeJson(out, model, outcome);
      break;
    case ReportFormat::Csv:
      writeCsv(out, model, outcome);
      break;
  }
}

}  // namespace zsolve
