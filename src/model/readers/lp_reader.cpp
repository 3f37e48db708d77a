/*
 * Parses a linear program in LP text format into a LinearProgram, in two stages. tokenize cuts the
 * text into tokens that remember their line and whether they open it; LpReader then walks them
 * once with a cursor: objective, rows, then the remaining sections. A column comes into being
 * wherever its name is first met, and matrix entries are collected row by row and rearranged by
 * column after the last section. Errors are thrown as a Fault with a line, which readCplexLp turns
 * into its outcome.
 */
#include "model/readers/lp_reader.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/readers/numbers.h"

namespace zsolver_readers {
namespace {

constexpr double kInf = HUGE_VAL;

enum class Tok { Name, Number, Plus, Minus, Colon, Less, Greater, Equal, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;
  double number = 0.0;
  std::size_t line = 1;
  bool lineStart = false;  // the first token of its line
};

struct Fault {
  std::size_t line;
  std::string what;
};

// Leaves out the signs, the colon, the relation characters and the backslash, which tokenize
// handles itself. Characters in neither group, such as '*', '[' or '^', end up as a fault there.
bool isNameChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
      (c >= '0' && c <= '9'))
    return true;
  return std::string_view("!\"#$%&()/,.;?@_`'{}|~").find(c) !=
         std::string_view::npos;
}

std::string lower(std::string_view s) {
  std::string l(s);
  for (char& c : l)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return l;
}

// Signs are tokens of their own, so a Number is never negative here. The list always closes with
// an End token, which peek and next rely on so that they never run off the vector.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t line = 1;
  bool lineStart = true;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    // A comment runs to the end of its line. The newline itself is left for the next pass, which
    // counts it.
    if (c == '\\') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    Token t;
    t.line = line;
    t.lineStart = lineStart;
    lineStart = false;
    // Tested before names because digits and '.' are name characters too: '.5' is a number, while
    // '.a' and 'x2' are names.
    const bool numberStart =
        (c >= '0' && c <= '9') ||
        (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9');
    if (numberStart) {
      const std::size_t len = numberPrefix(s.substr(i));
      t.kind = Tok::Number;
      t.text = std::string(s.substr(i, len));
      parseNumber(t.text, t.number);
      if (std::isinf(t.number))
        throw Fault{line, "the number '" + t.text + "' is out of range"};
      i += len;  // "2x" is the number 2 and the name x
    } else if (isNameChar(c)) {
      std::size_t j = i;
      while (j < s.size() && isNameChar(s[j])) ++j;
      t.kind = Tok::Name;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else {
      const char d = i + 1 < s.size() ? s[i + 1] : '\0';
      std::size_t len = 1;
      switch (c) {
        case '+':
          t.kind = Tok::Plus;
          break;
        case '-':
          t.kind = Tok::Minus;
          break;
        case ':':
          t.kind = Tok::Colon;
          break;
        case '<':
          t.kind = Tok::Less;
          if (d == '=') len = 2;
          break;
        case '>':
          t.kind = Tok::Greater;
          if (d == '=') len = 2;
          break;
        case '=':
          // '=<' and '=>' are read like '<=' and '>='. A bare '<' or '>' also means the same as
          // the form with '='.
          t.kind = d == '<' ? Tok::Less : d == '>' ? Tok::Greater : Tok::Equal;
          if (d == '<' || d == '>') len = 2;
          break;
        default:
          throw Fault{line, std::string("the character '") + c +
                                "' has no meaning here"};
      }
      t.text = std::string(s.substr(i, len));
      i += len;
    }
    tokens.push_back(std::move(t));
  }
  Token end;
  end.line = line;
  end.lineStart = true;
  tokens.push_back(end);
  return tokens;
}

enum class Keyword {
  None,
  Minimize,
  Maximize,
  SubjectTo,
  Bounds,
  General,
  Binary,
  Semi,
  End
};

class LpReader {
 public:
  LpReader(std::vector<Token> tokens, LinearProgram& out)
      : t_(std::move(tokens)), lp_(out) {}
  void read();

 private:
  const Token& peek(std::size_t ahead = 0) const {
    const std::size_t k = pos_ + ahead;
    return k < t_.size() ? t_[k] : t_.back();
  }
  // Stays on the End token once it is reached. The reference remains good after later calls, since
  // t_ does not change while reading.
  const Token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
  // The keyword at the current token (and how many tokens it takes), if it
  // is the first token of its line.
  Keyword keyword(std::size_t* length = nullptr) const;
  bool atSectionEnd() const {
    return peek().kind == Tok::End || keyword() != Keyword::None;
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw Fault{peek().line, what};
  }
  std::int32_t column(const std::string& name);
  // A keyword never counts as a label, so 'max:' at the start of a line still opens the objective.
  bool isLabel() const {
    return peek().kind == Tok::Name && peek(1).kind == Tok::Colon &&
           keyword() == Keyword::None;
  }
  // Terms into terms_; stops at a relation, a keyword or the end.
  void linearForm(const char* where);
  double boundValue();
  void objective();
  void row();
  void bound();
  void integers(bool binary);

  std::vector<Token> t_;
  std::size_t pos_ = 0;
  LinearProgram& lp_;
  std::unordered_map<std::string, std::int32_t> columns_;
  std::unordered_map<std::string, std::int32_t> rows_;
  std::vector<std::pair<std::int32_t, double>> terms_;
  // Compared with form_, which grows by one per linear form. A repeated variable is found without
  // clearing anything between rows; -1 marks a column not used yet.
  std::vector<std::int64_t> usedIn_;  // per column: the last form it was in
  std::int64_t form_ = 0;
  // Record whether a limit was written in Bounds, as a limit of 0 or +infinity there looks the
  // same as the default. integers() consults them.
  std::vector<char> lowerGiven_, upperGiven_, integer_;
  // Row-wise entries, rows in order.
  std::vector<std::int32_t> entryRow_, entryCol_;
  std::vector<double> entryValue_;
};

// Keywords match in any letter case, but only as the first token of a line: 'bin' opening a line
// starts a section, while in 'x + bin' on one line it is a variable.
Keyword LpReader::keyword(std::size_t* length) const {
  const Token& t = peek();
  if (t.kind != Tok::Name || !t.lineStart) return Keyword::None;
  if (length != nullptr) *length = 1;
  const std::string w = lower(t.text);
  if (w == "minimize" || w == "minimum" || w == "min" || w == "minimise")
    return Keyword::Minimize;
  if (w == "maximize" || w == "maximum" || w == "max" || w == "maximise")
    return Keyword::Maximize;
  if (w == "st" || w == "s.t." || w == "st.") return Keyword::SubjectTo;
  // 'subject' or 'such' without its second word is an ordinary name. The length of 2 lets read()
  // step over both words.
  if ((w == "subject" || w == "such") && peek(1).kind == Tok::Name &&
      lower(peek(1).text) == (w == "subject" ? "to" : "that")) {
    if (length != nullptr) *length = 2;
    return Keyword::SubjectTo;
  }
  if (w == "bounds" || w == "bound") return Keyword::Bounds;
  if (w == "general" || w == "generals" || w == "gen" || w == "integer" ||
      w == "integers" || w == "int")
    return Keyword::General;
  if (w == "binary" || w == "binaries" || w == "bin") return Keyword::Binary;
  if (w == "semi" || w == "semis" || w == "semi-continuous")
    return Keyword::Semi;
  if (w == "end") return Keyword::End;
  return Keyword::None;
}

// Finds or creates the column; numbers follow first appearance, and names are case-sensitive. The
// vectors indexed by column grow together here and must stay equal in length. A new column costs 0
// and ranges over [0, +infinity], so one named only in Bounds or an integer section is complete as
// well.
std::int32_t LpReader::column(const std::string& name) {
  const auto it = columns_.find(name);
  if (it != columns_.end()) return it->second;
  const auto j = static_cast<std::int32_t>(lp_.colNames.size());
  columns_.emplace(name, j);
  lp_.colNames.push_back(name);
  lp_.cost.push_back(0.0);
  lp_.colLower.push_back(0.0);
  lp_.colUpper.push_back(kInf);
  usedIn_.push_back(-1);
  lowerGiven_.push_back(0);
  upperGiven_.push_back(0);
  integer_.push_back(0);
  return j;
}

// Reads '3 x - 2 y' as (x, 3) and (y, -2). Only the first term may lack a sign, and a missing
// coefficient counts as 1. Line breaks carry no meaning except that a keyword can follow one, so a
// form may span several lines.
void LpReader::linearForm(const char* where) {
  terms_.clear();
  ++form_;
  for (bool first = true;; first = false) {
    const Token& t = peek();
    if (t.kind == Tok::End || t.kind == Tok::Less || t.kind == Tok::Greater ||
        t.kind == Tok::Equal || keyword() != Keyword::None)
      return;
    double sign = 1.0;
    bool signed_ = false;
    if (t.kind == Tok::Plus || t.kind == Tok::Minus) {
      sign = t.kind == Tok::Minus ? -1.0 : 1.0;
      signed_ = true;
      next();
    } else if (!first) {
      fail("missing '+' or '-' before '" + t.text + "' in " + where);
    }
    double coef = 1.0;
    if (peek().kind == Tok::Number) {
      coef = next().number;
      if (peek().kind != Tok::Name || keyword() != Keyword::None)
        fail(std::string("a constant term in ") + where +
             " (the LP format has none here)");
    }
    // With no sign and no number before it, the first term can only have met a stray colon here.
    // terms_ is then empty and the caller reports the problem.
    if (peek().kind != Tok::Name || keyword() != Keyword::None) {
      if (signed_ || !first)
        fail(std::string("missing variable name in ") + where);
      return;
    }
    const Token& named = next();
    const std::string& name = named.text;
    const std::int32_t j = column(name);
    if (usedIn_[j] == form_) {
      // Uses the name's own line: next() has moved on, and fail() would report the line of the
      // following token.
      throw Fault{named.line,
                  "variable '" + name + "' appears twice in " + where};
    }
    usedIn_[j] = form_;
    terms_.emplace_back(j, sign * coef);
  }
}

void LpReader::objective() {
  const Keyword k = keyword();
  if (k != Keyword::Minimize && k != Keyword::Maximize)
    fail("the file does not start with Minimize or Maximize");
  next();
  lp_.sense =
      k == Keyword::Maximize ? ModelSense::Maximise : ModelSense::Minimise;
  lp_.objectiveName = "obj";
  if (isLabel()) {
    lp_.objectiveName = next().text;
    next();
  }
  linearForm("the objective");
  // linearForm also stops at a relation or a stray colon, neither of which may follow an
  // objective.
  if (peek().kind != Tok::End && keyword() == Keyword::None)
    fail("a relation in the objective");
  for (const auto& [j, v] : terms_) lp_.cost[j] = v;
}

void LpReader::row() {
  const std::size_t line = peek().line;
  std::string name = "r." + std::to_string(line);
  if (isLabel()) {
    name = next().text;
    next();
  }
  // "l <= form <= u": a ranged row.
  std::size_t k = 0;
  // Only looks ahead, past one optional sign: '-1 <= x' is caught, while '3 x <= 4' goes on
  // because a name follows the number.
  if (peek(k).kind == Tok::Plus || peek(k).kind == Tok::Minus) ++k;
  if (peek(k).kind == Tok::Number &&
      (peek(k + 1).kind == Tok::Less || peek(k + 1).kind == Tok::Greater ||
       peek(k + 1).kind == Tok::Equal))
    fail("row '" + name +
         "' has a bound on the left (a ranged row): the LP "
         "format has none, write it as two rows");
  if (rows_.count(name) != 0) fail("row '" + name + "' is defined twice");
  linearForm(("row '" + name + "'").c_str());
  if (terms_.empty()) fail("row '" + name + "' has no variables");
  const Tok rel = peek().kind;
  if (rel != Tok::Less && rel != Tok::Greater && rel != Tok::Equal)
    fail("missing relation (<=, >= or =) in row '" + name + "'");
  next();
  double sign = 1.0;
  if (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
    sign = next().kind == Tok::Minus ? -1.0 : 1.0;
  }
  if (peek().kind != Tok::Number)
    fail("missing right-hand side in row '" + name + "'");
  const double rhs = sign * next().number;
  if (peek().kind == Tok::Less || peek().kind == Tok::Greater ||
      peek().kind == Tok::Equal)
    fail("row '" + name +
         "' has a second relation (a ranged row): the LP "
         "format has none, write it as two rows");
  const auto i = static_cast<std::int32_t>(lp_.rowNames.size());
  rows_.emplace(name, i);
  lp_.rowNames.push_back(name);
  // The side the relation leaves open becomes infinite: '>= 4' gives [4, +infinity], '<= 4' gives
  // [-infinity, 4] and '= 4' gives [4, 4].
  lp_.rowLower.push_back(rel == Tok::Less ? -kInf : rhs);
  lp_.rowUpper.push_back(rel == Tok::Greater ? kInf : rhs);
  for (const auto& [j, v] : terms_) {
    // A zero coefficient still creates its column and row but is not stored, because the matrix
    // must hold no zeros.
    if (v == 0.0) continue;
    entryRow_.push_back(i);
    entryCol_.push_back(j);
    entryValue_.push_back(v);
  }
}

// Accepts an optional sign and then a number, 'inf' or 'infinity' in any letter case, so '-inf'
// gives -infinity.
double LpReader::boundValue() {
  double sign = 1.0;
  if (peek().kind == Tok::Plus || peek().kind == Tok::Minus)
    sign = next().kind == Tok::Minus ? -1.0 : 1.0;
  if (peek().kind == Tok::Number) return sign * next().number;
  if (peek().kind == Tok::Name && keyword() == Keyword::None) {
    const std::string w = lower(peek().text);
    if (w == "inf" || w == "infinity") {
      next();
      return sign * kInf;
    }
  }
  fail("missing bound value");
}

// Handles one bound in either order: 'x free', 'x <= 5' and 'x = 3', or '0 <= x' and '0 <= x <=
// 5'. 'inf' and 'infinity' are taken as values here, so a line opening with one goes to the second
// form.
void LpReader::bound() {
  const Token& t = peek();
  if (t.kind == Tok::Name && keyword() == Keyword::None &&
      lower(t.text) != "inf" && lower(t.text) != "infinity") {
    const std::int32_t j = column(next().text);
    if (peek().kind == Tok::Name && lower(peek().text) == "free" &&
        keyword() == Keyword::None) {
      next();
      lp_.colLower[j] = -kInf;
      lp_.colUpper[j] = kInf;
      lowerGiven_[j] = upperGiven_[j] = 1;
      return;
    }
    const Tok rel = peek().kind;
    if (rel != Tok::Less && rel != Tok::Greater && rel != Tok::Equal)
      fail("missing relation after '" + lp_.colNames[j] + "' in Bounds");
    next();
    const double v = boundValue();
    // '=' passes both tests and so sets both limits. '<=' sets just the upper one: after 'x <= 5'
    // a new column ranges over [0, 5].
    if (rel != Tok::Less) {
      lp_.colLower[j] = v;
      lowerGiven_[j] = 1;
    }
    if (rel != Tok::Greater) {
      lp_.colUpper[j] = v;
      upperGiven_[j] = 1;
    }
    return;
  }
  // With the value first only '<=' is accepted, so the value is always the lower limit.
  const double l = boundValue();
  if (peek().kind != Tok::Less)
    fail("a bound written before its variable needs '<=' after it");
  next();
  if (peek().kind != Tok::Name || keyword() != Keyword::None)
    fail("missing variable name in Bounds");
  const std::int32_t j = column(next().text);
  lp_.colLower[j] = l;
  lowerGiven_[j] = 1;
  if (peek().kind == Tok::Less) {
    next();
    lp_.colUpper[j] = boundValue();
    upperGiven_[j] = 1;
  }
}

void LpReader::integers(bool binary) {
  while (!atSectionEnd()) {
    if (peek().kind != Tok::Name)
      fail("'" + peek().text + "' is not a variable name");
    const std::int32_t j = column(next().text);
    integer_[j] = 1;
    if (binary) {
      // Being binary fills in just the limits that Bounds did not give: 'x <= 0' there keeps x at
      // [0, 0].
      if (!lowerGiven_[j]) lp_.colLower[j] = 0.0;
      if (!upperGiven_[j]) lp_.colUpper[j] = 1.0;
    }
  }
}

void LpReader::read() {
  objective();
  std::size_t length = 0;
  if (keyword(&length) != Keyword::SubjectTo)
    fail("missing 'Subject To' after the objective");
  pos_ += length;
  while (!atSectionEnd()) row();
  bool integersSeen = false;
  for (;;) {
    // The closing End keyword is optional; running out of tokens ends the model too. Otherwise
    // each pass consumes at least a section heading or fails, so the loop ends.
    if (peek().kind == Tok::End) break;
    const Keyword k = keyword(&length);
    if (k == Keyword::End) {
      next();
      if (peek().kind != Tok::End) fail("text after End");
      break;
    }
    if (k == Keyword::Bounds) {
      // integers() looks at which limits were given, so all Bounds must have been read before the
      // first integer section.
      if (integersSeen) fail("a Bounds section after the integer sections");
      pos_ += length;
      while (!atSectionEnd()) bound();
    } else if (k == Keyword::General || k == Keyword::Binary) {
      integersSeen = true;
      pos_ += length;
      integers(k == Keyword::Binary);
    } else if (k == Keyword::Semi) {
      fail("semi-continuous variables are not supported");
    } else {
      fail("'" + peek().text + "' is out of place here");
    }
  }
  // The matrix, column-wise: entries come row by row, so a counting pass
  // places them with rows in increasing order within each column.
  const std::size_t n = lp_.colNames.size();
  lp_.kind.assign(n, ColumnKind::Continuous);
  for (std::size_t j = 0; j < n; ++j) {
    if (!integer_[j]) continue;
    // The kind follows from the final bounds, not from the section: a General variable bounded to
    // [0, 1] becomes Binary as well.
    lp_.kind[j] = lp_.colLower[j] == 0.0 && lp_.colUpper[j] == 1.0
                      ? ColumnKind::Binary
                      : ColumnKind::Integer;
  }
  // Counts each column's entries one slot ahead, then sums them into starts. Entries in columns 0,
  // 1, 0 give {0, 2, 1} and then {0, 2, 3}.
  lp_.start.assign(n + 1, 0);
  for (std::int32_t j : entryCol_) ++lp_.start[static_cast<std::size_t>(j) + 1];
  for (std::size_t j = 0; j < n; ++j) lp_.start[j + 1] += lp_.start[j];
  // A moving copy of the starts, the next free slot per column, so start itself stays intact. In
  // that example fill begins as {0, 2}, and the third entry lands in slot 1, after the first one
  // of column 0.
  std::vector<std::int32_t> fill(lp_.start.begin(), lp_.start.end() - 1);
  lp_.index.resize(entryValue_.size());
  lp_.value.resize(entryValue_.size());
  for (std::size_t k = 0; k < entryValue_.size(); ++k) {
    const std::int32_t at = fill[static_cast<std::size_t>(entryCol_[k])]++;
    lp_.index[at] = entryRow_[k];
    lp_.value[at] = entryValue_[k];
  }
}

}  // namespace

ReadOutcome readCplexLp(std::string_view text, const std::string& source,
                        LinearProgram& out) {
  // The reader writes straight into out, so it is emptied first. After a fault it holds whatever
  // was read up to that point, not a complete model.
  out = LinearProgram();
  try {
    // tokenize runs inside the try as well, so a bad character or an out-of-range number is
    // reported by line like a syntax error.
    LpReader reader(tokenize(text), out);
    reader.read();
  } catch (const Fault& f) {
    return ReadOutcome::AtLine(source, f.line, f.what);
  }
  return ReadOutcome::Read();
}

}  // namespace zsolver_readers
