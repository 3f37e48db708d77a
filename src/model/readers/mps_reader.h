// MPS files, fixed and free, into a LinearProgram.
//
// Sections, in this order: NAME, OBJSENSE (optional: MAX, MAXIMIZE, MIN or
// MINIMIZE, on its own line or after the word), ROWS, COLUMNS, RHS, RANGES,
// BOUNDS (the last three optional), ENDATA. Lines starting with '*' and
// blank lines are skipped. Fixed MPS takes fields by position (columns 2-3,
// 5-12, 15-22, 25-36, 40-47, 50-61; the columns between them and 62-72 must
// be blank; blanks inside a name are dropped); free MPS splits at blanks and
// tabs. What the file means, as GLPK's reader takes it:
//
// - The first N row is the objective; other N rows are dropped. A RHS entry
//   on the objective row is the objective constant (the value as written).
// - L, G, E rows get their RHS (0 without one); RANGES R makes an L row
//   [rhs - |R|, rhs], a G row [rhs, rhs + |R|], an E row [rhs, rhs + R] for
//   R > 0, [rhs + R, rhs] for R < 0, and leaves it an equation for R = 0.
// - Columns between MARKER 'INTORG' and 'INTEND' records are integer with
//   bounds [0, 1] unless BOUNDS say otherwise (an LI bound lifts the upper
//   bound of 1 to none).
// - BOUNDS: UP (the upper bound, the lower one unchanged, also when UP is
//   negative), LO, FX, FR, MI, PL, BV (integer in [0, 1]), LI and UI
//   (integer, the value rounded up and down to an integer). A lower or an
//   upper bound given twice is refused; SC (semi-continuous) is refused.
// - Only one vector of each of RHS, RANGES and BOUNDS; a row or a column
//   named twice, a coefficient given twice, an unknown name are refused.
//
// - Every number of magnitude below 1e-12 is read as 0 (GLPK's tolerance):
//   coefficients, right-hand sides, ranges and bounds.
//
// An integer column whose bounds end as [0, 1] is Binary. Zero coefficients
// are not stored. On a fault out is unspecified.
#ifndef ZSOLVER_MODEL_READERS_MPS_READER_H
#define ZSOLVER_MODEL_READERS_MPS_READER_H

#include <string>
#include <string_view>

#include "model/LinearProgram.h"
#include "model/readers/read_outcome.h"

namespace zsolver_readers {

enum class MpsLayout { Fixed, Free };

// Reads text (the whole file) in the layout; source names it in messages.
ReadOutcome readMps(std::string_view text, MpsLayout layout,
                    const std::string& source, LinearProgram& out);

}  // namespace zsolver_readers

#endif  // ZSOLVER_MODEL_READERS_MPS_READER_H
