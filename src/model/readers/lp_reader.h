// The CPLEX LP format into a LinearProgram, as GLPK's reader takes it.
//
//   Minimize | Maximize (or min, minimum, max, maximum)
//    [name:] linear form                 the objective ("obj" without a name)
//   Subject To (or such that, st, s.t., st.)
//    [name:] linear form relation [+-] number     one row each
//   Bounds (optional)
//    x <= u | x >= l | l <= x | l <= x <= u | x = v | x free
//   General | Integer | Binary (any of them, any number of times)
//    names
//   End
//
// A linear form is terms [+-] [number] name joined by + and -; a name
// appears once per form. Relations: <, <=, =<, >, >=, =>, =. A bound value
// may be [+-]inf or [+-]infinity. Names are letters, digits and
// !"#$%&()/,.;?@_`'{}|~, not starting with a digit or a period, and case
// sensitive; keywords are recognised (in any case) only as the first word
// of a line. '\' starts a comment to the end of the line; line breaks are
// blanks, so a row may run over several lines. A row without a name is
// called "r.N", N the line it starts on.
//
// Columns are numbered in the order their names first appear (objective,
// rows, bounds, then the integer sections). Columns default to [0, +inf).
// Integer and General make a column integer; Binary makes it integer with
// bounds [0, 1], except a bound the Bounds section gave, which stays. An
// integer column whose bounds end as [0, 1] is Binary. Refused, as GLPK
// refuses them: constants in a linear form, a row with a second relation
// (a ranged row), a Bounds section after the integer sections. Also refused:
// semi-continuous sections. On a fault out is unspecified.
#ifndef ZSOLVER_MODEL_READERS_LP_READER_H
#define ZSOLVER_MODEL_READERS_LP_READER_H

#include <string>
#include <string_view>

#include "model/LinearProgram.h"
#include "model/readers/read_outcome.h"

namespace zsolver_readers {

// Reads text (the whole file); source names it in messages.
ReadOutcome readCplexLp(std::string_view text, const std::string& source,
                        LinearProgram& out);

}  // namespace zsolver_readers

#endif  // ZSOLVER_MODEL_READERS_LP_READER_H
