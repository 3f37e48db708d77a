/*
 * Fills a HostModel in memory from a small table, appending each row's coefficients to one
 * row-major matrix and its other attributes to parallel lists.
 */
#include "example.h"

namespace zsolve {

HostModel builtinExample() {
  HostModel m;
  m.name = "product mix (built-in example)";
  m.columnCount = 3;
  m.columnNames = {"chairs", "tables", "shelves"};
  m.c = {50.0, 110.0, 70.0};
  m.objectiveSense = 1;
  m.integerVariables = {1};
  struct Row {
    const char* name;
    double a[3];
    double rhs;
    bool bound;
  };
  const Row rows[] = {
      {"wood", {4.0, 17.0, 10.0}, 400.0, false},
      {"labour", {8.0, 13.0, 11.0}, 440.0, false},
      {"finishing", {2.0, 5.0, 3.0}, 135.0, false},
      {"chairs", {1.0, 0.0, 0.0}, 30.0, true},
  };
  unsigned source = 0;
  for (const Row& r : rows) {
    m.a.insert(m.a.end(), r.a, r.a + 3);
    m.b.push_back(r.rhs);
    m.relations.push_back(ZSolverSetting::LessEqual);
    m.rowNames.push_back(r.name);
    m.boundRows.push_back(r.bound);
    // A bound row stores its column's index, here 0 for chairs; the constraints count 0, 1, 2.
    m.rowSource.push_back(r.bound ? 0u : source++);
    ++m.rowCount;
  }
  // Repeats the limit of the chairs row, so the two must change together.
  m.upperBounds = {{0, 30.0}};
  return m;
}

}  // namespace zsolve
