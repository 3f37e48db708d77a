// The three emitters render a description and nothing else: a field or a
// column appears in exactly the formats that name it, each kind of value
// in its format's form, a missing report as each format says so.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "description.h"

namespace {

using zsolve::Block;
using zsolve::Cell;
using zsolve::Report;
using zsolve::Section;
using zsolve::Table;

// The text goes into both text and words, so the expected outputs cannot tell those two fields
// apart; exact and shown stay separate so that a test can tell which of them a format prints.
Cell cell(Cell::Kind kind, const std::string& text, double exact = 0.0,
          double shown = 0.0) {
  Cell c;
  c.kind = kind;
  c.text = text;
  c.words = text;
  c.exact = exact;
  c.shown = shown;
  return c;
}

// A report of two sections: fields and a table whose columns are each
// named for some formats only, and a section that does not exist.
Report sample() {
  Section s;
  // Names are given in the order text, JSON, CSV, and a null leaves the item out of that format.
  // With no JSON name, this section's fields land directly in the top-level object.
  s.names = {"Head", nullptr, "head"};
  Block field;
  field.kind = Block::FieldBlock;
  field.field.names = {"Both", "both", "both"};
  field.field.cell = cell(Cell::Text, "a,\"b\"");
  s.blocks.push_back(field);
  // The pushed block was a copy, so the same variable is refilled; its kind carries over.
  field.field.names = {nullptr, "machine", "machine"};
  // The two values differ on purpose: JSON must print the exact 1e-12, CSV the shown 0.
  field.field.cell = cell(Cell::Number, "people", 1e-12, 0.0);
  s.blocks.push_back(field);
  field.field.names = {"Missing", "missing", nullptr};
  // A field without a value is dropped from the text report even though it has a text name, while
  // JSON writes null. In a table the same kind of cell keeps its place as "-".
  field.field.cell = cell(Cell::None, "-");
  s.blocks.push_back(field);
  Block prose;
  prose.prose.text = "  for people only\n";
  s.blocks.push_back(prose);
  Block table;
  table.kind = Block::TableBlock;
  table.table.title = "Rows";
  table.table.key = "rows";
  // Each row below needs one cell per column in this order, including columns that some formats
  // skip.
  table.table.columns = {{"Name", "name", "row"},
                         {"Words", nullptr, nullptr},
                         {nullptr, "flag", "flag"},
                         {"Value", "value", "value"}};
  table.table.footnote = "  * marked\n";
  // The trailing true marks the row, which only the text report shows, as "r1 *"; the second row
  // leaves it out and gets no star.
  table.table.rows.push_back(
      {{cell(Cell::Text, "r1"), cell(Cell::Text, "long words"),
        cell(Cell::Flag, "true"), cell(Cell::Number, "2.5", 2.5, 2.5)},
       true});
  table.table.rows.push_back(
      {{cell(Cell::Text, "r2"), cell(Cell::Text, "w"),
        cell(Cell::Flag, "false"), cell(Cell::None, "-")}});
  s.blocks.push_back(table);

  Section gone;
  // Without a CSV name the missing section leaves no trace there; JSON writes null despite the
  // object shape, and text gives the reason.
  gone.names = {"Gone", "gone", nullptr};
  gone.shape = zsolve::JsonShape::Object;
  gone.present = false;
  gone.absent = "not solved";
  return {s, gone};
}

TEST(ZsolveEmitters, EachFormatShowsWhatTheDescriptionNamesForIt) {
  const Report report = sample();
  std::ostringstream text, json, csv;
  zsolve::writeText(text, report);
  zsolve::writeJson(json, report);
  zsolve::writeCsv(csv, report);
  EXPECT_EQ(text.str(),
            "Head\n"
            "  Both:        a,\"b\"\n"
            "  for people only\n"
            "\n"
            "Rows\n"
            "  Name       Words  Value\n"
            "  ----  ----------  -----\n"
            "  r1 *  long words    2.5\n"
            "  r2             w      -\n"
            "  * marked\n"
            "\n"
            "Gone\n"
            "  (none: not solved)\n");
  EXPECT_EQ(json.str(),
            "{\n"
            "  \"both\": \"a,\\\"b\\\"\",\n"
            "  \"machine\": 1e-12,\n"
            "  \"missing\": null,\n"
            "  \"rows\": [\n"
            "    {\"name\": \"r1\", \"flag\": true, \"value\": 2.5},\n"
            "    {\"name\": \"r2\", \"flag\": false, \"value\": null}\n"
            "  ],\n"
            "  \"gone\": null\n"
            "}\n");
  EXPECT_EQ(csv.str(),
            "head,value\n"
            "both,\"a,\"\"b\"\"\"\n"
            "machine,0\n"
            "\n"
            "row,flag,value\n"
            "r1,true,2.5\n"
            "r2,false,\n");
}

TEST(ZsolveEmitters, UnlimitedNumbersAreNullOrEmpty) {
  Section s;
  s.names = {"Head", nullptr, "head"};
  Block field;
  field.kind = Block::FieldBlock;
  field.field.names = {"Big", "big", "big"};
  // 1e30 is a finite double, so a plain test for infinity would let it through as a number.
  field.field.cell = cell(Cell::Number, "infinite", 1e30, 1e30);
  s.blocks.push_back(field);
  field.field.names = {"Nan", "nan", "nan"};
  field.field.cell = cell(Cell::Number, "nan", std::nan(""), std::nan(""));
  s.blocks.push_back(field);
  std::ostringstream json, csv;
  zsolve::writeJson(json, {s});
  zsolve::writeCsv(csv, {s});
  EXPECT_EQ(json.str(), "{\n  \"big\": null,\n  \"nan\": null\n}\n");
  EXPECT_EQ(csv.str(), "head,value\nbig,\nnan,\n");
}

}  // namespace
