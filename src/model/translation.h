// The translation of a problem in the model's terms onto the engine's
// contract, which knows rows with a relation and bound entries that never
// limit the solution by themselves (a lower-bound entry only frees its
// variable; an upper-bound entry only takes part in the conflict checks and
// the branching).
//
// Columns: a column with a finite lower bound l is shifted, x = l + x'; one
// with only an upper bound u is reflected, x = u - x'; either way x' >= 0
// (the engine's non-negativity under assumeNonNegative, else a row of its
// own) and a finite upper bound becomes x' <= u - l. A free column stays
// free (a lower-bound entry of -infinity). An integer column's bounds are
// rounded inwards first, so that the shift is integral; a binary column
// bounded to 0 or 1 alone is an integer column of the engine. Costs,
// coefficients and limits follow (the objective constant gains c . shift,
// each row's limits lose A[i] . shift).
//
// The rows of the view, in order:
//   1. the model's rows, in their order: a row with one finite limit becomes
//      a <= or >= row, an equal pair one = row, a ranged row a >= row
//      followed at once by a <= row; a row without limits is left out;
//   2. the bound rows, column by column: x' = 0 for a fixed column,
//      otherwise x' >= 0 (only when variables are not assumed non-negative)
//      and x' <= u - l. A binary column has its rows from the engine.
#ifndef ZSOLVER_MODEL_TRANSLATION_H
#define ZSOLVER_MODEL_TRANSLATION_H

#include <map>
#include <string>

#include "model/BaseModel.h"
#include "model/LinearProgram.h"
#include "model/ModelLayer.h"

// The spreadsheet interface's arrays in `base` (which passed IsValid and has
// one relation per row) with binding bounds over them. Columns and rows
// without a binding entry keep what the host gave (a column's bound entries
// included). False, with a reason, when an entry names a column or row
// the arrays no longer have, or the view would not fit the engine's 32-bit
// element count. Allocation failures pass to the caller.
bool translateOverlay(const BaseModel& base,
                      const std::map<unsigned, Range>& columnBounds,
                      const std::map<unsigned, Range>& rowBounds,
                      bool assumeNonNegative, EngineView& out,
                      std::string& reason);

// A whole model. False, with a reason, when it is not consistent or its view
// would not fit the engine's 32-bit element count.
bool translateProgram(const LinearProgram& program, bool assumeNonNegative,
                      EngineView& out, std::string& reason);

// The problem of the spreadsheet interface's arrays in `base` (which passed
// IsValid and has one relation per row), with binding bounds over them, as
// a model in its own terms with the engine's meaning: a column without
// binding bounds is free when it has a lower-bound entry or variables are
// not assumed non-negative, else x >= 0 (its upper-bound entry binds
// nothing); a relation other than <= and >= is an equality. Binaries are
// Binary columns in [0, 1], integers Integer columns.
LinearProgram programOf(const BaseModel& base,
                        const std::map<unsigned, Range>& columnBounds,
                        const std::map<unsigned, Range>& rowBounds,
                        bool assumeNonNegative);

#endif  // ZSOLVER_MODEL_TRANSLATION_H
