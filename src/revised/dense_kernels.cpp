/*
 * Computes the two loops in a two-lane form and, on x86 builds with GNU extensions outside
 * Emscripten, also in a four-lane AVX2 form. There each call of the plain entry points asks
 * WideLanes which form to run; elsewhere they go straight to the two-lane form, as the Portable
 * ones do everywhere. The forms must change together, because grouping the additions differently
 * changes the rounding.
 */
#include "revised/dense_kernels.h"

#include <cstring>

namespace revised {

namespace {

typedef double Lanes2 __attribute__((vector_size(16)));

// Entries do not depend on each other, so n = 5 takes pairs at 0 and 2 and leaves entry 4 to the
// scalar loop. x and y must not partly overlap, since a pair is read whole before it is written.
void SubtractMultipleBase(double* y, const double* x, double a,
                          std::int32_t n) {
  std::int32_t i = 0;
  const Lanes2 a2 = {a, a};
  for (; i + 2 <= n; i += 2) {
    Lanes2 xv, yv;
    // Copying through memcpy lets x and y start at any double; a dereferenced Lanes2 pointer would
    // promise 16-byte alignment.
    std::memcpy(&xv, x + i, sizeof xv);
    std::memcpy(&yv, y + i, sizeof yv);
    yv -= xv * a2;
    std::memcpy(y + i, &yv, sizeof yv);
  }
  for (; i < n; ++i) y[i] -= x[i] * a;
}

double DotBase(const double* x, const double* y, std::int32_t n) {
  // a0..a3 hold the partial sums (0,1), (2,3), (4,5), (6,7).
  Lanes2 a0 = {0.0, 0.0}, a1 = a0, a2 = a0, a3 = a0;
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Lanes2 x0, x1, x2, x3, y0, y1, y2, y3;
    std::memcpy(&x0, x + i, sizeof x0);
    std::memcpy(&x1, x + i + 2, sizeof x1);
    std::memcpy(&x2, x + i + 4, sizeof x2);
    std::memcpy(&x3, x + i + 6, sizeof x3);
    std::memcpy(&y0, y + i, sizeof y0);
    std::memcpy(&y1, y + i + 2, sizeof y1);
    std::memcpy(&y2, y + i + 4, sizeof y2);
    std::memcpy(&y3, y + i + 6, sizeof y3);
    a0 += x0 * y0;
    a1 += x1 * y1;
    a2 += x2 * y2;
    a3 += x3 * y3;
  }
  // b0 becomes {s0 + s4, s1 + s5} and b1 {s2 + s6, s3 + s7}, the same four sums DotWide gets in
  // one vector. With n = 10, entries 8 and 9 are then added to s one by one; below eight entries s
  // starts at zero.
  const Lanes2 b0 = a0 + a2, b1 = a1 + a3;
  double s = (b0[0] + b0[1]) + (b1[0] + b1[1]);
  for (; i < n; ++i) s += x[i] * y[i];
  return s;
}

}  // namespace

void SubtractMultiplePortable(double* y, const double* x, double a,
                              std::int32_t n) {
  SubtractMultipleBase(y, x, a, n);
}

double DotPortable(const double* x, const double* y, std::int32_t n) {
  return DotBase(x, y, n);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(__EMSCRIPTEN__)
namespace {

typedef double Lanes4 __attribute__((vector_size(32)));

// The target names avx2 but not fma: a fused multiply-subtract would round once instead of twice
// and could differ from the two-lane bits.
__attribute__((target("avx2"))) void SubtractMultipleWide(double* y,
                                                          const double* x,
                                                          double a,
                                                          std::int32_t n) {
  std::int32_t i = 0;
  const Lanes4 a4 = {a, a, a, a};
  for (; i + 8 <= n; i += 8) {
    Lanes4 x0, x1, y0, y1;
    std::memcpy(&x0, x + i, sizeof x0);
    std::memcpy(&x1, x + i + 4, sizeof x1);
    std::memcpy(&y0, y + i, sizeof y0);
    std::memcpy(&y1, y + i + 4, sizeof y1);
    y0 -= x0 * a4;
    y1 -= x1 * a4;
    std::memcpy(y + i, &y0, sizeof y0);
    std::memcpy(y + i + 4, &y1, sizeof y1);
  }
  for (; i < n; ++i) y[i] -= x[i] * a;
}

__attribute__((target("avx2"))) double DotWide(const double* x, const double* y,
                                               std::int32_t n) {
  // acc0 holds the partial sums 0..3, acc1 the sums 4..7.
  Lanes4 acc0 = {0.0, 0.0, 0.0, 0.0}, acc1 = acc0;
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Lanes4 x0, x1, y0, y1;
    std::memcpy(&x0, x + i, sizeof x0);
    std::memcpy(&x1, x + i + 4, sizeof x1);
    std::memcpy(&y0, y + i, sizeof y0);
    std::memcpy(&y1, y + i + 4, sizeof y1);
    acc0 += x0 * y0;
    acc1 += x1 * y1;
  }
  const Lanes4 b = acc0 + acc1;
  double s = (b[0] + b[1]) + (b[2] + b[3]);
  for (; i < n; ++i) s += x[i] * y[i];
  return s;
}

bool WideLanes() {
  // The processor is queried on the first call only; later calls read the stored answer.
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return supported;
}

}  // namespace

void SubtractMultiple(double* y, const double* x, double a, std::int32_t n) {
  if (WideLanes())
    SubtractMultipleWide(y, x, a, n);
  else
    SubtractMultipleBase(y, x, a, n);
}

double Dot(const double* x, const double* y, std::int32_t n) {
  return WideLanes() ? DotWide(x, y, n) : DotBase(x, y, n);
}
#else
void SubtractMultiple(double* y, const double* x, double a, std::int32_t n) {
  SubtractMultipleBase(y, x, a, n);
}

double Dot(const double* x, const double* y, std::int32_t n) {
  return DotBase(x, y, n);
}
#endif

}  // namespace revised
