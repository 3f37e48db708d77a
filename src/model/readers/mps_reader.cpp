/*
 * Parses MPS text in one pass and fills a LinearProgram. readMps cuts the text into lines and
 * hands each one to line(), which passes section headings to indicator() and splits data records
 * into f_ for record() to dispatch by the current section. Names, costs and matrix entries go
 * straight into the program, while right-hand sides, ranges and bounds wait in side arrays because
 * later sections can still change them. finish() runs after the last line and turns those arrays
 * into row and column limits. Any handler stops the read by throwing Fault, which readMps turns
 * into an outcome with a line number.
 */
#include "model/readers/mps_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/readers/numbers.h"

namespace zsolver_readers {
namespace {

constexpr double kInf = HUGE_VAL;
// The comparison in number() is strict, so 9e-13 becomes 0 while 1e-12 itself is kept.
constexpr double kZeroTolerance = 1e-12;

// The enumerators stand in file order, and indicator() and finish() compare them with <, so a new
// section must be inserted at its place in that order.
enum class Section {
  None,
  Name,
  ObjSense,
  Rows,
  Columns,
  Rhs,
  Ranges,
  Bounds,
  End
};

// A column's bounds while the BOUNDS section is read.
struct ColumnBounds {
  double lower = 0.0;
  double upper = kInf;
  bool lowerSet = false;
  bool upperSet = false;
  bool integer = false;
  bool markerUpper = false;  // an integer marker's default upper bound of 1
};

// Thrown by the record handlers; readMps adds the file and the line.
struct Fault {
  std::string what;
};

// One instance reads one file: the section, the open column and the duplicate checks are carried
// from line to line and are not reset.
class MpsReader {
 public:
  MpsReader(MpsLayout layout, LinearProgram& out) : layout_(layout), lp_(out) {}

  void line(std::string_view text);  // one line, its end removed
  void finish();                     // after the last line

 private:
  void indicator(std::string_view text);
  void fields(std::string_view text);
  void fixedFields(std::string_view text);
  void record();
  void rowRecord();
  void columnRecord();
  void rhsRecord();
  void rangesRecord();
  void boundsRecord();
  void endColumn();
  double number(std::size_t k) const;
  const std::string& field(std::size_t k) const;
  // Fixed layout keeps a blank field as an empty string when a later field is filled, so being
  // inside f_ is not enough to count as present.
  bool has(std::size_t k) const { return k < f_.size() && !f_[k].empty(); }
  std::int32_t rowIndex(const std::string& name) const;
  // The vector name in field k must be the section's first one.
  void checkVector(std::string& chosen, bool& seen, const char* what,
                   std::size_t k = 0);

  MpsLayout layout_;
  LinearProgram& lp_;
  Section section_ = Section::None;
  // In fixed COLUMNS, RHS and RANGES records the blank field 1 is erased, so index 0 is then field
  // 2 and both layouts share the same handlers.
  std::vector<std::string> f_;  // the record's fields; index 0 is field 1

  // Rows: index into the program's rows, kObjective, or kFreeRow.
  static constexpr std::int32_t kObjective = -1;
  // Both special values are negative, so row >= 0 is the test for a real program row. Dropped N
  // rows stay in rows_ so that records naming them are still accepted and then ignored.
  static constexpr std::int32_t kFreeRow = -2;
  std::unordered_map<std::string, std::int32_t> rows_;
  // This and the five arrays after it are parallel, indexed by program row; rowRecord() extends
  // them together.
  std::vector<char> rowType_;  // 'L', 'G', 'E' per program row
  std::vector<double> rhs_;
  std::vector<double> range_;
  // Kept apart from the value so that a written 0 still counts as given and a second entry is
  // refused.
  std::vector<char> hasRhs_;
  // Tells a range of 0 from no range: an L row with right-hand side 5 becomes [5, 5] with the
  // former and [-inf, 5] with the latter.
  std::vector<char> hasRange_;
  // Holds column indices, so moving on to the next column makes old marks stale without clearing
  // the array.
  std::vector<std::int32_t> lastColumnIn_;  // the last column with an entry
  bool haveObjective_ = false;

  // Columns.
  std::unordered_map<std::string, std::int32_t> columns_;
  std::vector<ColumnBounds> bounds_;
  // Consulted when a column's first record is read; that column keeps the result whatever markers
  // follow.
  bool integerMarker_ = false;
  bool inColumn_ = false;
  bool objectiveSeen_ = false;  // the current column's cost is given
  // Row index and coefficient of the open column, gathered until endColumn() sorts and stores
  // them.
  std::vector<std::pair<std::int32_t, double>> entries_;

  std::string rhsName_, rangesName_, boundsName_;
  bool rhsSeen_ = false, rangesSeen_ = false, boundsSeen_ = false;
  bool objectiveRhsSeen_ = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Changes ASCII letters alone, independent of the locale. It is applied to keywords and type
// codes; row and column names are compared as written.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

std::vector<std::string> splitBlanks(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !isBlank(s[j])) ++j;
    // Leading, trailing and repeated blanks yield no empty words, so callers may look at the first
    // character of each word.
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

void MpsReader::line(std::string_view text) {
  // Lines are cut at the newline, so a file with CR LF ends leaves a carriage return that would
  // otherwise stick to the last field.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (!text.empty() && text[0] == '*') return;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return;
  if (layout_ == MpsLayout::Fixed) {
    const std::size_t tab = text.find('\t');
    if (tab != std::string_view::npos)
      throw Fault{"a tab character, which fixed MPS does not allow"};
  }
  // Tested after the skips above, so comments and blank lines may still follow ENDATA.
  if (section_ == Section::End) throw Fault{"text after ENDATA"};
  // A character in the first column marks a section heading; data records start with a blank.
  if (!isBlank(text[0])) {
    indicator(text);
    return;
  }
  if (section_ == Section::None || section_ == Section::Name)
    throw Fault{"a data record before the ROWS section"};
  if (layout_ == MpsLayout::Fixed && section_ != Section::ObjSense) {
    // A '$' that opens field 3 or 5 starts a comment (GLPK's writer puts
    // "$ empty column" there).
    for (std::size_t at : {std::size_t{14}, std::size_t{39}}) {
      // The cut comes before fixedFields(), or the comment's text would fail the check that the
      // gaps are blank.
      if (text.size() > at && text[at] == '$') text = text.substr(0, at);
    }
    fixedFields(text);
    // COLUMNS, RHS and RANGES records leave field 1 blank: their name is
    // field 2, as the first word of a free record.
    if (section_ == Section::Columns || section_ == Section::Rhs ||
        section_ == Section::Ranges) {
      if (!f_.empty() && !f_[0].empty())
        throw Fault{"in fixed MPS, columns 2-3 of this record must be blank"};
      if (!f_.empty()) f_.erase(f_.begin());
    }
  } else {
    // OBJSENSE records come here in both layouts, so their word may stand at any position after
    // the leading blank.
    f_ = splitBlanks(text);
    // From the third word on, a word that starts with '$' starts a comment.
    for (std::size_t k = 2; k < f_.size(); ++k) {
      if (f_[k][0] == '$') {
        f_.resize(k);
        break;
      }
    }
  }
  record();
}

void MpsReader::indicator(std::string_view text) {
  const std::vector<std::string> words = splitBlanks(text);
  const std::string word = upper(words[0]);
  Section next = Section::None;
  if (word == "NAME")
    next = Section::Name;
  else if (word == "OBJSENSE")
    next = Section::ObjSense;
  else if (word == "ROWS")
    next = Section::Rows;
  else if (word == "COLUMNS")
    next = Section::Columns;
  else if (word == "RHS")
    next = Section::Rhs;
  else if (word == "RANGES")
    next = Section::Ranges;
  else if (word == "BOUNDS")
    next = Section::Bounds;
  else if (word == "ENDATA")
    next = Section::End;
  else
    throw Fault{"unknown section '" + words[0] + "'"};
  if (section_ == Section::None && next != Section::Name)
    throw Fault{"the file does not start with a NAME record"};
  // Catches repeated sections as well as backward ones: RHS after BOUNDS fails, and so does a
  // second RHS.
  if (next <= section_) throw Fault{"section " + word + " out of order"};
  // The order test alone would let RHS or ENDATA follow ROWS directly; this makes COLUMNS
  // mandatory.
  if (next > Section::Columns && section_ < Section::Columns)
    throw Fault{"section " + word + " before COLUMNS"};
  // A column is normally closed by the first record of the next one, and the last column has no
  // successor, so leaving the section closes it.
  if (section_ == Section::Columns) endColumn();
  section_ = next;
  if (next == Section::Name) {
    if (layout_ == MpsLayout::Fixed) {
      // The name is field 3 (columns 15-22), blanks dropped.
      std::string name;
      for (std::size_t p = 14; p < text.size() && p < 22; ++p)
        if (!isBlank(text[p])) name += text[p];
      lp_.name = name;
    } else if (words.size() > 1) {
      lp_.name = words[1];
    }
  } else if (next == Section::ObjSense && words.size() > 1) {
    // The sense stands on the heading line itself. section_ is already ObjSense here, which
    // record() needs to choose the right case.
    f_.assign(words.begin() + 1, words.end());
    record();
  }
}

// Fixed MPS: fields by position, the gaps between them blank.
void MpsReader::fixedFields(std::string_view text) {
  // Zero-based, half-open positions: columns 5-12 of the format are [4, 12) here. Text past column
  // 72 is neither checked nor read.
  static constexpr std::size_t kBegin[6] = {1, 4, 14, 24, 39, 49};
  static constexpr std::size_t kEnd[6] = {3, 12, 22, 36, 47, 61};
  static constexpr std::pair<std::size_t, std::size_t> kGaps[6] = {
      {3, 4}, {12, 14}, {22, 24}, {36, 39}, {47, 49}, {61, 72}};
  for (const auto& [b, e] : kGaps) {
    for (std::size_t p = b; p < e && p < text.size(); ++p) {
      if (!isBlank(text[p])) {
        throw Fault{"in fixed MPS, columns " + std::to_string(b + 1) + "-" +
                    std::to_string(e) + " must be blank"};
      }
    }
  }
  // All six slots are filled first so a field keeps its index when an earlier one is blank; only
  // the empty tail is removed afterwards.
  f_.assign(6, std::string());
  for (int k = 0; k < 6; ++k) {
    for (std::size_t p = kBegin[k]; p < kEnd[k] && p < text.size(); ++p)
      if (!isBlank(text[p])) f_[k] += text[p];
  }
  while (!f_.empty() && f_.back().empty()) f_.pop_back();
}

const std::string& MpsReader::field(std::size_t k) const {
  // Static because the function returns a reference, which must outlive the call when the field is
  // absent.
  static const std::string kNone;
  return k < f_.size() ? f_[k] : kNone;
}

double MpsReader::number(std::size_t k) const {
  double v = 0.0;
  if (!has(k)) throw Fault{"missing number in field " + std::to_string(k + 1)};
  if (!parseNumber(f_[k], v)) throw Fault{"'" + f_[k] + "' is not a number"};
  // parseNumber() accepts digits only, so a word such as "inf" has already failed above. What
  // arrives here is overflow, for example 1e999. Infinite bounds are written with MI, PL or FR
  // instead.
  if (std::isinf(v)) throw Fault{"the number '" + f_[k] + "' is out of range"};
  // GLPK's reader takes a magnitude below its tolerance of 1e-12 as zero,
  // for coefficients, right-hand sides, ranges and bounds alike.
  if (std::fabs(v) < kZeroTolerance) v = 0.0;
  return v;
}

std::int32_t MpsReader::rowIndex(const std::string& name) const {
  const auto it = rows_.find(name);
  if (it == rows_.end()) throw Fault{"row '" + name + "' not found"};
  return it->second;
}

void MpsReader::record() {
  switch (section_) {
    case Section::ObjSense: {
      const std::string s = upper(field(0));
      if (s == "MAX" || s == "MAXIMIZE" || s == "MAXIMISE") {
        lp_.sense = ModelSense::Maximise;
      } else if (s == "MIN" || s == "MINIMIZE" || s == "MINIMISE") {
        lp_.sense = ModelSense::Minimise;
      } else {
        throw Fault{"OBJSENSE is not MAX or MIN"};
      }
      break;
    }
    case Section::Rows:
      rowRecord();
      break;
    case Section::Columns:
      columnRecord();
      break;
    case Section::Rhs:
      rhsRecord();
      break;
    case Section::Ranges:
      rangesRecord();
      break;
    case Section::Bounds:
      boundsRecord();
      break;
    default:
      throw Fault{"a data record outside a section"};
  }
}

void MpsReader::rowRecord() {
  const std::string type = upper(field(0));
  const std::string& name = field(1);
  // The length test comes first: it rejects a missing type and makes type[0] valid.
  if (type.size() != 1 ||
      std::string_view("NLGE").find(type[0]) == std::string_view::npos) {
    throw Fault{"row type '" + field(0) + "' is not N, L, G or E"};
  }
  if (name.empty()) throw Fault{"a row without a name"};
  if (rows_.count(name) != 0) throw Fault{"row '" + name + "' named twice"};
  if (type[0] == 'N') {
    if (!haveObjective_) {
      haveObjective_ = true;
      lp_.objectiveName = name;
      rows_.emplace(name, kObjective);
    } else {
      rows_.emplace(name, kFreeRow);
    }
    return;
  }
  // The index is the size before the push below, and N rows use none. For rows N, L, N, G the L
  // row gets 0 and the G row gets 1.
  rows_.emplace(name, static_cast<std::int32_t>(rowType_.size()));
  rowType_.push_back(type[0]);
  rhs_.push_back(0.0);
  range_.push_back(0.0);
  hasRhs_.push_back(0);
  hasRange_.push_back(0);
  lastColumnIn_.push_back(-1);
  lp_.rowNames.push_back(name);
}

// Writes the open column to the matrix and does nothing when none is open, so callers need not
// check.
void MpsReader::endColumn() {
  if (!inColumn_) return;
  inColumn_ = false;
  // Records may name rows in any order; sorting stores each column's entries by ascending row.
  std::sort(entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [row, v] : entries_) {
    // Zeros are dropped here rather than on reading, so a written zero still takes part in the
    // duplicate check.
    if (v == 0.0) continue;
    lp_.index.push_back(row);
    lp_.value.push_back(v);
  }
  // Records the running entry count, which is where this column ends. An empty column must push it
  // too, or the later columns would shift.
  lp_.start.push_back(static_cast<std::int32_t>(lp_.value.size()));
  entries_.clear();
}

void MpsReader::columnRecord() {
  if (upper(field(1)) == "'MARKER'") {
    // In fixed layout the keyword stands in field 5, with field 4 blank between, hence index 3
    // after the erase; in free layout it is simply the third word.
    const std::string what = upper(field(layout_ == MpsLayout::Fixed ? 3 : 2));
    if (what == "'INTORG'") {
      if (integerMarker_) throw Fault{"INTORG inside INTORG"};
      integerMarker_ = true;
    } else if (what == "'INTEND'") {
      if (!integerMarker_) throw Fault{"INTEND without INTORG"};
      integerMarker_ = false;
    } else {
      throw Fault{"a marker that is neither 'INTORG' nor 'INTEND'"};
    }
    return;
  }
  const std::string& name = field(0);
  if (name.empty()) throw Fault{"a column without a name"};
  // Consecutive records with the same name continue one column. inColumn_ is tested first because
  // colNames may still be empty.
  if (!inColumn_ || name != lp_.colNames.back()) {
    endColumn();
    // The name is known but is not the open column, so its records are split by another column;
    // its entries are already stored and cannot be extended.
    if (columns_.count(name) != 0)
      throw Fault{"column '" + name + "' appears in two places"};
    columns_.emplace(name, static_cast<std::int32_t>(lp_.colNames.size()));
    lp_.colNames.push_back(name);
    lp_.cost.push_back(0.0);
    ColumnBounds b;
    if (integerMarker_) {
      b.integer = true;
      b.upper = 1.0;
      b.markerUpper = true;
    }
    bounds_.push_back(b);
    inColumn_ = true;
    objectiveSeen_ = false;
  }
  if (!has(1)) throw Fault{"missing row name in field 2"};
  // Up to two pairs of row name and number, at indices 1-2 and 3-4. The first pair is required,
  // the second optional.
  for (std::size_t k = 1; k < 5; k += 2) {
    if (k > 1 && !has(k)) break;
    const std::int32_t row = rowIndex(field(k));
    const double v = number(k + 1);
    if (row == kObjective) {
      if (objectiveSeen_)
        throw Fault{"column '" + name + "' has two objective coefficients"};
      objectiveSeen_ = true;
      lp_.cost.back() = v;
    } else if (row >= 0) {
      const std::int32_t column =
          static_cast<std::int32_t>(lp_.colNames.size()) - 1;
      if (lastColumnIn_[row] == column) {
        throw Fault{"column '" + name + "' has two coefficients in row '" +
                    field(k) + "'"};
      }
      lastColumnIn_[row] = column;
      entries_.emplace_back(row, v);
    }
  }
}

void MpsReader::checkVector(std::string& chosen, bool& seen, const char* what,
                            std::size_t k) {
  // The flag is needed because the first vector name may itself be blank, which an empty chosen
  // could not tell from unset.
  if (!seen) {
    seen = true;
    chosen = field(k);
  } else if (field(k) != chosen) {
    throw Fault{std::string("a second ") + what + " vector: only one is read"};
  }
}

void MpsReader::rhsRecord() {
  checkVector(rhsName_, rhsSeen_, "RHS");
  if (!has(1)) throw Fault{"missing row name in field 2"};
  for (std::size_t k = 1; k < 5; k += 2) {
    if (k > 1 && !has(k)) break;
    const std::int32_t row = rowIndex(field(k));
    const double v = number(k + 1);
    if (row == kObjective) {
      if (objectiveRhsSeen_)
        throw Fault{"two right-hand sides for row '" + field(k) + "'"};
      objectiveRhsSeen_ = true;
      lp_.objectiveConstant = v;
    } else if (row >= 0) {
      if (hasRhs_[row])
        throw Fault{"two right-hand sides for row '" + field(k) + "'"};
      hasRhs_[row] = 1;
      rhs_[row] = v;
    }
  }
}

void MpsReader::rangesRecord() {
  checkVector(rangesName_, rangesSeen_, "RANGES");
  if (!has(1)) throw Fault{"missing row name in field 2"};
  for (std::size_t k = 1; k < 5; k += 2) {
    if (k > 1 && !has(k)) break;
    const std::int32_t row = rowIndex(field(k));
    const double v = number(k + 1);
    // Applies to the objective as well as the dropped N rows, but only after the name and number
    // have been checked.
    if (row < 0) continue;  // GLPK ignores a range on a free row
    if (hasRange_[row]) throw Fault{"two ranges for row '" + field(k) + "'"};
    hasRange_[row] = 1;
    range_[row] = v;
  }
}

void MpsReader::boundsRecord() {
  // Type, vector name, column, value.
  const std::string written = field(0);
  const std::string type = upper(written);
  // The vector name is at index 1 here since the bound type comes first; fixed BOUNDS records keep
  // field 1.
  checkVector(boundsName_, boundsSeen_, "BOUNDS", 1);
  const std::string& name = field(2);
  if (name.empty()) throw Fault{"missing column name in field 3"};
  const auto it = columns_.find(name);
  if (it == columns_.end()) throw Fault{"column '" + name + "' not found"};
  ColumnBounds& b = bounds_[static_cast<std::size_t>(it->second)];
  // FX, FR and BV set both sides, so each clashes with an earlier bound on either side: LO
  // followed by FX is refused as a second lower bound.
  const bool setsLower = type == "LO" || type == "MI" || type == "FX" ||
                         type == "FR" || type == "BV" || type == "LI";
  const bool setsUpper = type == "UP" || type == "PL" || type == "FX" ||
                         type == "FR" || type == "BV" || type == "UI";
  if (type == "SC")
    throw Fault{"semi-continuous bound SC on column '" + name +
                "': semi-continuous columns are not supported"};
  if (!setsLower && !setsUpper)
    throw Fault{"bound type '" + written +
                "' is not one of UP, LO, FX, FR, MI, PL, BV, LI, UI"};
  const bool needsValue = type == "UP" || type == "LO" || type == "FX" ||
                          type == "LI" || type == "UI";
  // For FR, MI, PL and BV a value in field 4 is ignored, not even checked to be a number.
  const double v = needsValue ? number(3) : 0.0;
  if (setsLower && b.lowerSet)
    throw Fault{"column '" + name + "' has two lower bounds"};
  if (setsUpper && b.upperSet)
    throw Fault{"column '" + name + "' has two upper bounds"};
  b.lowerSet = b.lowerSet || setsLower;
  b.upperSet = b.upperSet || setsUpper;
  if (type == "UP") {
    b.upper = v;
  } else if (type == "LO") {
    b.lower = v;
  } else if (type == "FX") {
    b.lower = b.upper = v;
  } else if (type == "FR") {
    b.lower = -kInf;
    b.upper = kInf;
  } else if (type == "MI") {
    b.lower = -kInf;
  } else if (type == "PL") {
    b.upper = kInf;
  } else if (type == "BV") {
    b.integer = true;
    b.lower = 0.0;
    b.upper = 1.0;
  } else if (type == "LI") {
    b.integer = true;
    b.lower = std::ceil(v);
    b.markerUpper = false;
    // An upper bound given earlier stays. Without one, a marker column at [0, 1] with LI 2.3
    // becomes [3, +inf), where keeping the 1 would leave it empty.
    if (!b.upperSet) b.upper = kInf;
  } else {  // UI
    b.integer = true;
    // Rounding down keeps the same integers feasible: UI 4.7 gives 4. The lower bound is left as
    // it was.
    b.upper = std::floor(v);
  }
}

void MpsReader::finish() {
  if (section_ != Section::End) {
    throw Fault{section_ < Section::Columns
                    ? "the file ends before its COLUMNS section"
                    : "the file ends without ENDATA"};
  }
  const std::size_t m = rowType_.size();
  // Starts each row unbounded on both sides, so the cases below set only the sides that the row
  // type and range define.
  lp_.rowLower.assign(m, -kInf);
  lp_.rowUpper.assign(m, kInf);
  for (std::size_t i = 0; i < m; ++i) {
    const double r = rhs_[i];
    const double R = range_[i];
    double& lo = lp_.rowLower[i];
    double& up = lp_.rowUpper[i];
    switch (rowType_[i]) {
      case 'L':
        up = r;
        // The sign of R does not matter for L and G rows: right-hand side 10 with R = -3 gives [7,
        // 10] for L.
        if (hasRange_[i]) lo = r - std::fabs(R);
        break;
      case 'G':
        lo = r;
        if (hasRange_[i]) up = r + std::fabs(R);
        break;
      default:  // 'E'
        lo = up = r;
        // For E rows the sign picks the side: right-hand side 10 gives [10, 14] with R = 4 and [6,
        // 10] with R = -4.
        if (hasRange_[i] && R > 0) up = r + R;
        if (hasRange_[i] && R < 0) lo = r + R;
        break;
    }
  }
  const std::size_t n = bounds_.size();
  lp_.colLower.resize(n);
  lp_.colUpper.resize(n);
  lp_.kind.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    const ColumnBounds& b = bounds_[j];
    lp_.colLower[j] = b.lower;
    lp_.colUpper[j] = b.upper;
    // Decided only now because BOUNDS may change a marker column: left at [0, 1] it is Binary,
    // with UP 5 it is Integer.
    lp_.kind[j] = !b.integer                           ? ColumnKind::Continuous
                  : (b.lower == 0.0 && b.upper == 1.0) ? ColumnKind::Binary
                                                       : ColumnKind::Integer;
  }
}

}  // namespace

ReadOutcome readMps(std::string_view text, MpsLayout layout,
                    const std::string& source, LinearProgram& out) {
  // Cleared before reading because the reader appends to the program's vectors.
  out = LinearProgram();
  MpsReader reader(layout, out);
  std::size_t lineNo = 0;
  std::size_t at = 0;
  try {
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      // The last line may lack a newline. A final newline adds no extra line, since the loop then
      // ends.
      if (end == std::string_view::npos) end = text.size();
      ++lineNo;
      reader.line(text.substr(at, end - at));
      at = end + 1;
    }
    reader.finish();
  } catch (const Fault& f) {
    return ReadOutcome::AtLine(source, lineNo == 0 ? 1 : lineNo, f.what);
  }
  return ReadOutcome::Read();
}

}  // namespace zsolver_readers
