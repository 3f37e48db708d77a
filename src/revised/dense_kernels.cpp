#include "revised/dense_kernels.h"

#include <cstring>

namespace revised {

namespace {

typedef double Lanes2 __attribute__((vector_size(16)));

void SubtractMultipleBase(double* y, const double* x, double a,
                          std::int32_t n) {
  std::int32_t i = 0;
  const Lanes2 a2 = {a, a};
  for (; i + 2 <= n; i += 2) {
    Lanes2 xv, yv;
    std::memcpy(&xv, x + i, sizeof xv);
    std::memcpy(&yv, y + i, sizeof yv);
    yv -= xv * a2;
    std::memcpy(y + i, &yv, sizeof yv);
  }
  for (; i < n; ++i) y[i] -= x[i] * a;
}

double DotBase(const double* x, const double* y, std::int32_t n) {
  Lanes2 s01 = {0.0, 0.0}, s23 = {0.0, 0.0};
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes2 x0, x1, y0, y1;
    std::memcpy(&x0, x + i, sizeof x0);
    std::memcpy(&x1, x + i + 2, sizeof x1);
    std::memcpy(&y0, y + i, sizeof y0);
    std::memcpy(&y1, y + i + 2, sizeof y1);
    s01 += x0 * y0;
    s23 += x1 * y1;
  }
  double s = (s01[0] + s01[1]) + (s23[0] + s23[1]);
  for (; i < n; ++i) s += x[i] * y[i];
  return s;
}

}  // namespace

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(__EMSCRIPTEN__)
namespace {

typedef double Lanes4 __attribute__((vector_size(32)));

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
  Lanes4 acc = {0.0, 0.0, 0.0, 0.0};
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes4 xv, yv;
    std::memcpy(&xv, x + i, sizeof xv);
    std::memcpy(&yv, y + i, sizeof yv);
    acc += xv * yv;
  }
  double s = (acc[0] + acc[1]) + (acc[2] + acc[3]);
  for (; i < n; ++i) s += x[i] * y[i];
  return s;
}

bool WideLanes() {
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
