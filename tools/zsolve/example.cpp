/*
 * Fills a small LinearProgram in place, its matrix stored column by column, and has fromProgram
 * turn it into the HostModel that is returned.
 */
#include "example.h"

#include <cmath>
#include <string>

namespace zsolve {

HostModel builtinExample() {
  // max 50 chairs + 110 tables + 70 shelves over three workshops' hours,
  // at most 30 chairs, tables whole.
  LinearProgram p;
  p.name = "product mix (built-in example)";
  p.sense = ModelSense::Maximise;
  p.cost = {50.0, 110.0, 70.0};
  p.colLower = {0.0, 0.0, 0.0};
  p.colUpper = {30.0, HUGE_VAL, HUGE_VAL};
  p.kind = {ColumnKind::Continuous, ColumnKind::Integer,
            ColumnKind::Continuous};
  p.colNames = {"chairs", "tables", "shelves"};
  p.rowNames = {"wood", "labour", "finishing"};
  p.rowLower = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  p.rowUpper = {400.0, 440.0, 135.0};
  // One inner array per variable, in the order of rowNames: a table takes 17 wood, 13 labour and 5
  // finishing.
  const double columns[3][3] = {
      {4.0, 8.0, 2.0}, {17.0, 13.0, 5.0}, {10.0, 11.0, 3.0}};
  for (const auto& column : columns) {
    for (int i = 0; i < 3; ++i) {
      p.index.push_back(i);
      p.value.push_back(column[i]);
    }
    // Marks where the column's entries end: 3, 6, then 9.
    p.start.push_back(static_cast<std::int32_t>(p.index.size()));
  }
  HostModel m;
  std::string unused;
  // False keeps the free-variables option off; loadModel converts the program again with true when
  // that option is set.
  fromProgram(p, false, m, unused);
  return m;
}

}  // namespace zsolve
