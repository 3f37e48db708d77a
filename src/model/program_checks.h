// The checks a model loaded whole must pass, each failure named by the
// argument it comes from (cost, colLower, colUpper, rowLower, rowUpper,
// start, index, value, kind: the field names of LinearProgram, which are
// also the parameter names of the C loaders).
#ifndef ZSOLVER_MODEL_PROGRAM_CHECKS_H
#define ZSOLVER_MODEL_PROGRAM_CHECKS_H

#include <cstdint>
#include <string>

#include "model/LinearProgram.h"

// Empty when the program can be solved as it stands; otherwise the first
// problem found, in words: a vector of the wrong length, a NaN, an infinity
// where none is allowed (cost, value, objectiveConstant, a lower limit of
// +infinity, an upper one of -infinity), a lower limit above its upper, a
// kind outside 0..2, a binary column with bounds outside [0, 1], or a
// matrix that breaks LinearProgram's invariants (start, index).
std::string programProblem(const LinearProgram& program);

// The matrix of a C loader: `entries` values over `outer` columns (CSC) or
// rows (CSR) of `inner` positions; start has `outer` entries (the last one
// ends at `entries`), as HiGHS's passLp takes them. Entries in any order
// within a column or row; zeros are dropped; a position given twice is
// refused. Writes program.start, index and value (column-wise); empty when
// it passes, else the problem.
std::string loadSparseMatrix(LinearProgram& program, bool columnWise,
                             std::uint32_t outer, std::uint32_t inner,
                             std::uint32_t entries, const std::int32_t* start,
                             const std::int32_t* index, const double* value);

// The same from a dense rows x columns array, row by row.
std::string loadDenseMatrix(LinearProgram& program, std::uint32_t rows,
                            std::uint32_t columns, const double* matrix);

#endif  // ZSOLVER_MODEL_PROGRAM_CHECKS_H
