// The two loops of the dense parts of the factorization, with one result
// on every target:
//   SubtractMultiple: y[i] -= x[i] * a, one multiply and one subtract per
//     entry, so any lane width gives the scalar loop's bits;
//   Dot: the sum of x[i] * y[i] over the blocks of eight in eight
//     interleaved partial sums (entry i goes to sum i % 8, each in
//     ascending i), combined as ((s0 + s4) + (s1 + s5)) + ((s2 + s6) +
//     (s3 + s7)), then the entries past the last multiple of eight added in
//     ascending order. The AVX2 and the two-lane versions follow this order
//     exactly.
#ifndef ZSOLVER_REVISED_DENSE_KERNELS_H
#define ZSOLVER_REVISED_DENSE_KERNELS_H

#include <cstdint>

namespace revised {

void SubtractMultiple(double* y, const double* x, double a, std::int32_t n);
double Dot(const double* x, const double* y, std::int32_t n);

// The two-lane versions, which the targets without AVX2 (and WebAssembly)
// run; the functions above pick AVX2 where the processor has it. Tests
// compare the two.
void SubtractMultiplePortable(double* y, const double* x, double a,
                              std::int32_t n);
double DotPortable(const double* x, const double* y, std::int32_t n);

}  // namespace revised

#endif  // ZSOLVER_REVISED_DENSE_KERNELS_H
