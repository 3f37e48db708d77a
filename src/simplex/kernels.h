// The sweeps over the dense tableau that make up most of a pass, vectorised
// across columns. Each element is still computed by its own formula with
// its terms in their own order: a column's sum runs over the rows in
// ascending order from 0.0, so the columns can be taken several at a time
// without changing a bit. The sweeps read or write the tableau once, column
// strip by column strip, keeping each strip's sums and maxima in registers.
//
// Matrices are row-major (element (i, j) at a[i * n + j]); the callers have
// checked every bound.
#ifndef ZSOLVER_SIMPLEX_KERNELS_H
#define ZSOLVER_SIMPLEX_KERNELS_H

namespace tableau_kernels {

// The sweeps use 256-bit AVX2 vectors when their caller passes wide (each
// tableau carries the choice; on by default) and the processor and the
// operating system support them (x86 only; asked once, at the first sweep,
// not at load, through a thread-safe static that never changes after).
// Either way the results are the same bits: the vectors only carry more
// columns at a time and no instruction fuses a multiply into an add. Tests
// clear wide to run the baseline path.
//
// The processor and the operating system support AVX2.
bool wideVectorsSupported();

// For every column j of the m x n matrix a (m >= 1):
//   z[j] = cb[i] * a[i][j] + z[j] over i = 0 .. m-1, from z[j] = 0.0;
//   top[j] = a[0][j], then a[i][j] wherever a[i][j] > top[j] (an ordered
//   comparison: a NaN in row 0 stays, a later NaN is never taken).
void priceColumns(const double* a, unsigned m, unsigned n, const double* cb,
                  double* z, double* top, bool wide);

// The elimination step of a pivot on row r, whose values are final: every
// row i with update[i] != 0 becomes row_i + f[i] * row_r element by element
// (1.0 * row_i + f[i] * row_r, the same bits); the other rows are left as
// they are. When z is not null, z and top receive what priceColumns gives
// for the tableau after the elimination, read as each row is finished.
// unchangedKnown (with z): z and top already hold the sums and maxima of
// every column where row r is exactly 0, and every factor is finite, so
// those columns change by the sign of a zero at most (see eliminateColumns):
// the strips (and columns) where row r is all 0 are skipped.
// Returns how many strips it skipped (for tests and benchmarks).
unsigned long long eliminate(double* a, unsigned m, unsigned n, unsigned r,
                             const double* f, const unsigned char* update,
                             const double* cb, double* z, double* top,
                             bool unchangedKnown, bool wide);

// x[j] := x[j] * k for j = 0 .. n-1 (constMulRow's arithmetic); true when
// no element of the result is infinite or NaN.
bool scaleRow(double* x, unsigned n, double k, bool wide);
// scaleRow that also lists, in ascending order, the columns whose element
// was not exactly 0 before the scaling (NaNs included): nonZeros receives
// count of them and must have room for n.
bool scaleRow(double* x, unsigned n, double k, unsigned* nonZeros,
              unsigned& count, bool wide);

// eliminate with the sums, restricted to the columns cols[0 .. k)
// (ascending, each below n). Every row i with update[i] != 0 becomes
// row_i + f[i] * row_r in those columns only, and z and top receive what
// priceColumns gives for them; the other columns of a, z and top are left
// as they are. Where the pivot row is exactly 0, finite factors change a
// column by the sign of a zero at most, so a caller that lists every column
// where row r is not 0, and whose factors are all finite, gets the bits of
// eliminate up to the signs of zeros.
void eliminateColumns(double* a, unsigned m, unsigned n, unsigned r,
                      const double* f, const unsigned char* update,
                      const double* cb, const unsigned* cols, unsigned k,
                      double* z, double* top);

// The pivot takes eliminateColumns instead of the dense eliminate when the
// pivot row's non-zero columns are at most this many per cent of its
// columns (and the sums of the other columns are known); each tableau
// carries its own value, taken from its engine (0 keeps the dense path
// always, 100 takes the column path whenever it applies; tests set both).
// The default comes from the kernel benchmark (docs/benchmark.md).
constexpr unsigned kSparsePercent = 10;

}  // namespace tableau_kernels

#endif  // ZSOLVER_SIMPLEX_KERNELS_H
