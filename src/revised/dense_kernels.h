// The two loops of the dense parts of the factorization, with one result
// on every target:
//   SubtractMultiple: y[i] -= x[i] * a, one multiply and one subtract per
//     entry, so any lane width gives the scalar loop's bits;
//   Dot: the sum of x[i] * y[i] in four interleaved partial sums (entry i
//     goes to sum i % 4, each in ascending i), combined as
//     (s0 + s1) + (s2 + s3), then the entries past the last multiple of
//     four in ascending order. The vector and scalar versions follow this
//     order exactly.
#ifndef ZSOLVER_REVISED_DENSE_KERNELS_H
#define ZSOLVER_REVISED_DENSE_KERNELS_H

#include <cstdint>

namespace revised {

void SubtractMultiple(double* y, const double* x, double a, std::int32_t n);
double Dot(const double* x, const double* y, std::int32_t n);

}  // namespace revised

#endif  // ZSOLVER_REVISED_DENSE_KERNELS_H
