// The reports as CSV: the answer's fields as a table of names and values,
// then each table under a header of its column names, a blank line
// between two tables. A report that does not exist is left out.
#include "description.h"

namespace zsolve {
namespace {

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

std::string csvValue(const Cell& cell) {
  switch (cell.kind) {
    case Cell::None:
      break;
    case Cell::Text:
      return csvField(cell.words);
    case Cell::Number:
      return exactNumber(cell.shown, "");
    case Cell::Integer:
    case Cell::Flag:
      return cell.text;
  }
  return "";
}

}  // namespace

void writeCsv(std::ostream& out, const Report& report) {
  bool first = true;
  auto startTable = [&]() {
    if (!first) out << '\n';
    first = false;
  };
  for (const Section& s : report) {
    if (!s.present) continue;
    bool fields = false;
    for (const Block& block : s.blocks) {
      if (block.kind != Block::FieldBlock || block.field.names.csv == nullptr)
        continue;
      if (!fields) {
        startTable();
        out << s.names.csv << ",value\n";
        fields = true;
      }
      out << block.field.names.csv << ',' << csvValue(block.field.cell) << '\n';
    }
    for (const Block& block : s.blocks) {
      if (block.kind != Block::TableBlock || (block.table.formats & kCsv) == 0)
        continue;
      const Table& t = block.table;
      startTable();
      const char* sep = "";
      for (const Names& column : t.columns) {
        if (column.csv == nullptr) continue;
        out << sep << column.csv;
        sep = ",";
      }
      out << '\n';
      for (const Table::Row& row : t.rows) {
        sep = "";
        for (std::size_t k = 0; k < t.columns.size(); ++k) {
          if (t.columns[k].csv == nullptr) continue;
          out << sep << csvValue(row.cells[k]);
          sep = ",";
        }
        out << '\n';
      }
    }
  }
}

}  // namespace zsolve
