// The reports for people: headings, labelled fields, aligned tables.
#include <algorithm>

#include "description.h"

namespace zsolve {
namespace {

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
    // The 1 is the space before the word, so a line may reach exactly 78 characters. A word too
    // long for any line is still placed, alone, because an empty line never breaks.
    if (!empty && line.size() + 1 + word.size() > 78) {
      out += line + "\n";
      line = std::string(lead.size(), ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
    start = end + 1;
  }
  // The last line is still pending here; for empty text it is the bare lead.
  return out + line + "\n";
}

// "  Label:" with the values of short labels aligned after it.
std::string fieldLead(const char* label) {
  std::string lead = std::string("  ") + label + ":";
  // Only pads, never cuts: "  Name:" grows from 7 to 14 characters, while a longer label pushes
  // its own value to the right.
  if (lead.size() < 14) lead.resize(14, ' ');
  return lead + " ";
}

// A table: left-aligned first column, the others right-aligned, under a
// header and a rule; only the columns the text report names.
void writeTable(std::ostream& out, const Table& table) {
  // Indices into table.columns, which also pick the matching entries of row.cells.
  std::vector<std::size_t> shown;
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    if (table.columns[k].text != nullptr) shown.push_back(k);
  }
  std::vector<std::vector<std::string>> lines;
  lines.emplace_back();
  for (std::size_t k : shown) lines.back().push_back(table.columns[k].text);
  bool marked = false;
  for (const Table::Row& row : table.rows) {
    lines.emplace_back();
    for (std::size_t k : shown) lines.back().push_back(row.cells[k].text);
    // The mark is added before the widths are measured, so the column widens to hold it and the
    // others stay aligned.
    if (row.marked && !lines.back().empty()) lines.back()[0] += " *";
    marked = marked || row.marked;
  }
  std::vector<std::size_t> width(shown.size(), 0);
  for (const auto& line : lines) {
    for (std::size_t k = 0; k < line.size(); ++k)
      width[k] = std::max(width[k], line[k].size());
  }
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::string line = "  ";
    for (std::size_t k = 0; k < lines[r].size(); ++k) {
      const std::string& cell = lines[r][k];
      // Cannot underflow, since width[k] is the largest size in the column.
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
  // Written as it stands, so the footnote has to bring its own line break.
  if (marked) out << table.footnote;
}

void writeBlock(std::ostream& out, const Block& block) {
  switch (block.kind) {
    case Block::FieldBlock: {
      const Field& f = block.field;
      // A field without a value drops its whole line, label included.
      if (f.names.text == nullptr || f.cell.kind == Cell::None) return;
      const std::string lead = fieldLead(f.names.text);
      if (f.wrap) {
        out << wrapped(f.cell.text, lead);
      } else {
        out << lead << f.cell.text << '\n';
      }
      return;
    }
    case Block::TableBlock:
      if ((block.table.formats & kText) == 0) return;
      // An empty title also drops the blank line that would set the table apart.
      if (*block.table.title != '\0') out << '\n' << block.table.title << '\n';
      writeTable(out, block.table);
      return;
    case Block::ProseBlock:
      // Unwrapped prose is written verbatim, with whatever indent and line breaks it carries.
      out << (block.prose.wrap ? wrapped(block.prose.text) : block.prose.text);
      return;
  }
}

}  // namespace

void writeText(std::ostream& out, const Report& report) {
  for (std::size_t k = 0; k < report.size(); ++k) {
    const Section& s = report[k];
    out << (k > 0 ? "\n" : "") << s.names.text << '\n';
    // A missing report keeps its heading and gives the reason, where the CSV output skips it.
    if (!s.present) {
      out << "  (none: " << s.absent << ")\n";
      continue;
    }
    for (const Block& block : s.blocks) writeBlock(out, block);
  }
}

}  // namespace zsolve
