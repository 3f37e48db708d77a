// The reports as one JSON document: the answer's fields and tables at the
// top, the sensitivity report as an object, the limits as an array; a
// report that does not exist is null.
#include <cstdio>
#include <utility>

#include "description.h"

namespace zsolve {
namespace {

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

std::string jsonValue(const Cell& cell) {
  switch (cell.kind) {
    case Cell::None:
      break;
    case Cell::Text:
      return jsonString(cell.words);
    case Cell::Number:
      return exactNumber(cell.exact, "null");
    case Cell::Integer:
    case Cell::Flag:
      return cell.text;
  }
  return "null";
}

std::string indent(int depth) { return std::string(2 * depth, ' '); }

// The table's rows as an array, one object per line, at depth.
std::string jsonRows(const Table& table, int depth) {
  std::string out = "[";
  const char* sep = "";
  for (const Table::Row& row : table.rows) {
    out += sep + ("\n" + indent(depth + 1)) + "{";
    const char* cellSep = "";
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
      const char* key = table.columns[k].json;
      if (key == nullptr) continue;
      out += cellSep + jsonString(key) + ": " + jsonValue(row.cells[k]);
      cellSep = ", ";
    }
    out += "}";
    sep = ",";
  }
  return out + "\n" + indent(depth) + "]";
}

using Members = std::vector<std::pair<std::string, std::string>>;

// The section's fields and tables as members of an object at depth.
void addMembers(const Section& s, int depth, Members& members) {
  for (const Block& block : s.blocks) {
    if (block.kind == Block::FieldBlock && block.field.names.json != nullptr) {
      members.emplace_back(block.field.names.json, jsonValue(block.field.cell));
    } else if (block.kind == Block::TableBlock &&
               (block.table.formats & kJson) != 0) {
      members.emplace_back(block.table.key, jsonRows(block.table, depth + 1));
    }
  }
}

std::string jsonObject(const Members& members, int depth) {
  std::string out = "{";
  const char* sep = "\n";
  for (const auto& [key, value] : members) {
    out += sep + indent(depth + 1) + jsonString(key) + ": " + value;
    sep = ",\n";
  }
  return out + "\n" + indent(depth) + "}";
}

// A section of its own under its key, at depth.
std::string jsonSection(const Section& s, int depth) {
  if (!s.present) return "null";
  if (s.shape == JsonShape::List) {
    for (const Block& block : s.blocks) {
      if (block.kind == Block::TableBlock && (block.table.formats & kJson) != 0)
        return jsonRows(block.table, depth);
    }
    return "[]";
  }
  Members members;
  addMembers(s, depth, members);
  return jsonObject(members, depth);
}

}  // namespace

void writeJson(std::ostream& out, const Report& report) {
  Members members;
  for (const Section& s : report) {
    if (s.shape == JsonShape::Members) {
      addMembers(s, 0, members);
    } else {
      members.emplace_back(s.names.json, jsonSection(s, 1));
    }
  }
  out << jsonObject(members, 0) << '\n';
}

}  // namespace zsolve
