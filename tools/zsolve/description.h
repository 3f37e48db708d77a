// The three reports (answer, sensitivity, limits) as one description that
// knows no output format: sections of named fields, tables and sentences
// for people, each value with its kind and the forms the formats need. The
// text, JSON and CSV emitters only render such a description; every field
// and column is named here, by the function that builds its report.
#ifndef ZSOLVE_DESCRIPTION_H
#define ZSOLVE_DESCRIPTION_H

#include <ostream>
#include <string>
#include <vector>

#include "model.h"
#include "outcome.h"

namespace zsolve {

// One value. Every kind has its form for people (text); JSON writes a
// number's exact double, CSV the double after the display rule, and both
// write a Text cell's words as they are (the text form may differ, e.g.
// with control characters made visible).
struct Cell {
  enum Kind {
    None,     // no value: JSON null, an empty CSV field, text as given
    Text,     // words
    Number,   // a double
    Integer,  // a count or a code
    Flag      // true or false
  };
  Kind kind = None;
  std::string text;    // as the text report shows it
  std::string words;   // Text: as JSON and CSV give it
  double exact = 0.0;  // Number: the value as computed
  double shown = 0.0;  // Number: after the display rule
};

// The name of a field or a column in each format; null where the format
// leaves it out.
struct Names {
  const char* text = nullptr;
  const char* json = nullptr;
  const char* csv = nullptr;
};

// The formats, as bits: which of them show a table.
enum FormatBit : unsigned { kText = 1, kJson = 2, kCsv = 4, kAll = 7 };

struct Field {
  Names names;
  Cell cell;          // a None field is left out of the text report
  bool wrap = false;  // text: a sentence wrapped after its label
};

struct Table {
  unsigned formats = kAll;
  const char* title = "";  // text: a heading above the table, if any
  const char* key = "";    // JSON: the member holding the rows
  std::vector<Names> columns;
  struct Row {
    std::vector<Cell> cells;  // one per column
    bool marked = false;      // text: " *" after the first cell
  };
  std::vector<Row> rows;
  std::string footnote;  // text: below the table when a row is marked
};

// Text only: a passage as written, or a sentence wrapped to the page.
struct Prose {
  std::string text;
  bool wrap = false;
};

struct Block {
  enum Kind { FieldBlock, TableBlock, ProseBlock };
  Kind kind = ProseBlock;
  Field field;
  Table table;
  Prose prose;
};

// How a section sits in the JSON document: its members in the enclosing
// object, an object of its own, or (one table) an array of its own.
enum class JsonShape { Members, Object, List };

struct Section {
  Names names;  // text: the heading; JSON: the member; CSV: the fields' title
  JsonShape shape = JsonShape::Members;
  bool present = true;  // false: JSON null, nothing in CSV, text says why
  std::string absent;   // why there is no such report
  std::vector<Block> blocks;
};

using Report = std::vector<Section>;

// The reports of outcome, a solve of model.
Report describeReports(const HostModel& model, const SolveOutcome& outcome);

// The emitters.
void writeText(std::ostream& out, const Report& report);
void writeJson(std::ostream& out, const Report& report);
void writeCsv(std::ostream& out, const Report& report);

// Numbers for machines: the shortest form that reads back as the same
// double; unlimited or non-finite as the word given (null, or nothing).
std::string exactNumber(double v, const char* unlimited);

// s as valid UTF-8: each byte that starts no well-formed sequence becomes
// U+FFFD.
std::string validUtf8(const std::string& s);

}  // namespace zsolve

#endif  // ZSOLVE_DESCRIPTION_H
