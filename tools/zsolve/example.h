// The model zsolve solves when it is given no file.
#ifndef ZSOLVE_EXAMPLE_H
#define ZSOLVE_EXAMPLE_H

#include "model.h"

namespace zsolve {

// A workshop's product mix: chairs, tables and shelves share wood, labour
// and finishing hours; at most 30 chairs sell; tables are made whole.
//   maximise 50 chairs + 110 tables + 70 shelves
//   wood       4 chairs + 17 tables + 10 shelves <= 400
//   labour     8 chairs + 13 tables + 11 shelves <= 440
//   finishing  2 chairs +  5 tables +  3 shelves <= 135
//   chairs <= 30 (a bound row), tables integer
// The relaxation's optimum is 3156.25 at tables = 14.0625; the integer
// optimum is 3155 at (29.5, 14, 2).
HostModel builtinExample();

}  // namespace zsolve

#endif  // ZSOLVE_EXAMPLE_H
