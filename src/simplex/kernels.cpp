// Column-strip sweeps over the tableau (see kernels.h).
//
// A strip is W adjacent columns held in K vectors of L doubles. Walking a
// strip down the rows, each vector lane is one column: its sum and its
// maximum advance exactly as the scalar loops would advance them. Columns
// left over at the right end go through narrower strips and then one by
// one. The vectors are GCC vector extensions, compiled to SSE2 on x86;
// -ffp-contract=off keeps every multiply and add separate.
#include "simplex/kernels.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace tableau_kernels {
namespace {

#define ZSOLVER_KERNEL inline __attribute__((always_inline))

typedef double Vec2 __attribute__((vector_size(16)));
typedef double Vec4 __attribute__((vector_size(32)));

template <class V>
ZSOLVER_KERNEL V load(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
ZSOLVER_KERNEL void store(double* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// t where t > best, else best: the lane-wise form of
// "if (t > best) best = t", NaNs included.
template <class V>
ZSOLVER_KERNEL V larger(const V& t, const V& best) {
  const auto take = t > best;
  typedef decltype(take) Mask;
  return reinterpret_cast<V>((take & reinterpret_cast<Mask>(t)) |
                             (~take & reinterpret_cast<Mask>(best)));
}

ZSOLVER_KERNEL double larger(double t, double best) {
  return t > best ? t : best;
}

// priceColumns over the strips of K vectors of type V that fit from
// column j onwards; j is advanced past them.
template <class V, int K>
ZSOLVER_KERNEL void priceStrips(const double* a, unsigned m, unsigned n,
                                const double* cb, double* z, double* top,
                                unsigned& j) {
  constexpr unsigned L = sizeof(V) / sizeof(double);
  constexpr unsigned W = L * K;
  for (; j + W <= n; j += W) {
    const double* column = a + j;
    V sum[K];
    V best[K];
    const double c0 = cb[0];
    for (int k = 0; k < K; ++k) {
      const V t = load<V>(column + k * L);
      sum[k] = c0 * t + V{};
      best[k] = t;
    }
    for (unsigned i = 1; i < m; ++i) {
      const double* row = column + static_cast<std::size_t>(i) * n;
      const double ci = cb[i];
      for (int k = 0; k < K; ++k) {
        const V t = load<V>(row + k * L);
        sum[k] = ci * t + sum[k];
        best[k] = larger(t, best[k]);
      }
    }
    for (int k = 0; k < K; ++k) {
      store(z + j + k * L, sum[k]);
      store(top + j + k * L, best[k]);
    }
  }
}

ZSOLVER_KERNEL void priceRest(const double* a, unsigned m, unsigned n,
                              const double* cb, double* z, double* top,
                              unsigned j) {
  for (; j < n; ++j) {
    double sum = 0.0;
    sum = cb[0] * a[j] + sum;
    double best = a[j];
    for (unsigned i = 1; i < m; ++i) {
      const double t = a[static_cast<std::size_t>(i) * n + j];
      sum = cb[i] * t + sum;
      best = larger(t, best);
    }
    z[j] = sum;
    top[j] = best;
  }
}

// The baseline strip: on x86-64 sixteen SSE2 registers hold a strip of 8
// columns with its sums and maxima; 32-bit x86 has eight, and takes 4.
#if defined(__x86_64__) || !defined(__i386__)
constexpr int kBaseVectors = 4;
#else
constexpr int kBaseVectors = 2;
#endif

void priceBase(const double* a, unsigned m, unsigned n, const double* cb,
               double* z, double* top) {
  unsigned j = 0;
  priceStrips<Vec2, kBaseVectors>(a, m, n, cb, z, top, j);
  priceStrips<Vec2, 1>(a, m, n, cb, z, top, j);
  priceRest(a, m, n, cb, z, top, j);
}

}  // namespace

void priceColumns(const double* a, unsigned m, unsigned n, const double* cb,
                  double* z, double* top) {
  priceBase(a, m, n, cb, z, top);
}

bool allFinite(const double* x, unsigned n) {
  int bad = 0;
  for (unsigned j = 0; j < n; ++j) bad |= !(std::fabs(x[j]) <= DBL_MAX);
  return bad == 0;
}

}  // namespace tableau_kernels
