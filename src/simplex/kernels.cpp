// Column-strip sweeps over the tableau (see kernels.h).
//
// A strip is W adjacent columns held in K vectors of L doubles. Walking a
// strip down the rows, each vector lane is one column: its sum and its
// maximum advance exactly as the scalar loops would advance them. Columns
// left over at the right end go through narrower strips and then one by
// one. The vectors are GCC vector extensions, so the same source compiles
// to SSE2 on the baseline target and to AVX2 in the functions marked for
// it; -ffp-contract=off keeps every multiply and add separate in both.
#include "simplex/kernels.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__) && \
    (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace tableau_kernels {

namespace {

#define ZSOLVER_KERNEL inline __attribute__((always_inline))

// 256-bit vectors pass between the helpers below, which are always inlined
// into their callers: no call with the differing vector ABI ever exists.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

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

// best := t where t > best: the lane-wise form of "if (t > best) best = t",
// NaNs included (an ordered comparison never takes a NaN t and never
// replaces a NaN best). On x86 this is exactly MAXPD(t, best), which
// returns its second operand unless the first is greater.
template <class V>
ZSOLVER_KERNEL void raise(V& best, const V& t) {
  const auto take = t > best;
  typedef decltype(take) Mask;
  best = reinterpret_cast<V>((take & reinterpret_cast<const Mask&>(t)) |
                             (~take & reinterpret_cast<const Mask&>(best)));
}

#if defined(__GNUC__) && !defined(__clang__) && \
    (defined(__x86_64__) || defined(__i386__))
// The GCC builtins behind MAXPD; immintrin.h declares the 256-bit one.
template <>
ZSOLVER_KERNEL void raise(Vec2& best, const Vec2& t) {
  best = __builtin_ia32_maxpd(t, best);
}
template <>
ZSOLVER_KERNEL void raise(Vec4& best, const Vec4& t) {
  best = __builtin_ia32_maxpd256(t, best);
}
#endif

ZSOLVER_KERNEL void raise(double& best, double t) {
  if (t > best) best = t;
}

// The rows go by in blocks of kRowBlock: within a block every strip of
// the row range is finished before the next strip starts, so that each
// row is read (and written) from left to right while the strip's sums and
// maxima wait in z and top between blocks. A sum stored and reloaded keeps
// its bits, so the order of every column's terms is the rows' order.
constexpr unsigned kRowBlock = 16;

// priceColumns on rows [i0, i1) of the strips of K vectors of type V that
// fit from column j onwards; j is advanced past them.
template <class V, int K>
ZSOLVER_KERNEL void priceStrips(const double* a, unsigned i0, unsigned i1,
                                unsigned n, const double* cb, double* z,
                                double* top, unsigned& j) {
  constexpr unsigned L = sizeof(V) / sizeof(double);
  constexpr unsigned W = L * K;
  for (; j + W <= n; j += W) {
    const double* column = a + j;
    V sum[K];
    V best[K];
    unsigned i = i0;
    if (i0 == 0) {
      const double c0 = cb[0];
      for (int k = 0; k < K; ++k) {
        const V t = load<V>(column + k * L);
        sum[k] = c0 * t + V{};
        best[k] = t;
      }
      i = 1;
    } else {
      for (int k = 0; k < K; ++k) {
        sum[k] = load<V>(z + j + k * L);
        best[k] = load<V>(top + j + k * L);
      }
    }
    for (; i < i1; ++i) {
      const double* row = column + static_cast<std::size_t>(i) * n;
      const double ci = cb[i];
      for (int k = 0; k < K; ++k) {
        const V t = load<V>(row + k * L);
        sum[k] = ci * t + sum[k];
        raise(best[k], t);
      }
    }
    for (int k = 0; k < K; ++k) {
      store(z + j + k * L, sum[k]);
      store(top + j + k * L, best[k]);
    }
  }
}

ZSOLVER_KERNEL void priceRest(const double* a, unsigned i0, unsigned i1,
                              unsigned n, const double* cb, double* z,
                              double* top, unsigned j) {
  for (; j < n; ++j) {
    double sum = i0 == 0 ? 0.0 : z[j];
    double best = i0 == 0 ? a[j] : top[j];
    for (unsigned i = i0; i < i1; ++i) {
      const double t = a[static_cast<std::size_t>(i) * n + j];
      sum = cb[i] * t + sum;
      if (i != 0) raise(best, t);
    }
    z[j] = sum;
    top[j] = best;
  }
}

// Row i of one strip after the elimination, in t; written back when the
// row is updated.
template <class V, int K>
ZSOLVER_KERNEL void eliminatedRow(double* row, const V* pivot, bool isPivot,
                                  bool update, double f, V* t) {
  constexpr unsigned L = sizeof(V) / sizeof(double);
  for (int k = 0; k < K; ++k) {
    if (isPivot) {
      t[k] = pivot[k];
    } else if (update) {
      t[k] = load<V>(row + k * L) + f * pivot[k];
      store(row + k * L, t[k]);
    } else {
      t[k] = load<V>(row + k * L);
    }
  }
}

// eliminate on rows [i0, i1), strips as in priceStrips.
template <class V, int K>
ZSOLVER_KERNEL void eliminateStrips(double* a, unsigned i0, unsigned i1,
                                    unsigned n, unsigned r, const double* f,
                                    const unsigned char* update,
                                    const double* cb, double* z, double* top,
                                    bool skipZero, unsigned& j,
                                    unsigned long long& skipped) {
  constexpr unsigned L = sizeof(V) / sizeof(double);
  constexpr unsigned W = L * K;
  for (; j + W <= n; j += W) {
    double* column = a + j;
    if (skipZero) {
      const double* p = column + static_cast<std::size_t>(r) * n;
      bool zero = true;
      for (unsigned w = 0; w < W; ++w) zero = zero && p[w] == 0.0;
      if (zero) {
        ++skipped;  // an unchanged strip: its sums and maxima stand
        continue;
      }
    }
    V pivot[K];
    for (int k = 0; k < K; ++k) {
      pivot[k] = load<V>(column + static_cast<std::size_t>(r) * n + k * L);
    }
    V sum[K];
    V best[K];
    V t[K];
    unsigned i = i0;
    if (i0 == 0) {
      eliminatedRow<V, K>(column, pivot, r == 0, update[0] != 0, f[0], t);
      const double c0 = cb[0];
      for (int k = 0; k < K; ++k) {
        sum[k] = c0 * t[k] + V{};
        best[k] = t[k];
      }
      i = 1;
    } else {
      for (int k = 0; k < K; ++k) {
        sum[k] = load<V>(z + j + k * L);
        best[k] = load<V>(top + j + k * L);
      }
    }
    for (; i < i1; ++i) {
      eliminatedRow<V, K>(column + static_cast<std::size_t>(i) * n, pivot,
                          i == r, update[i] != 0, f[i], t);
      const double ci = cb[i];
      for (int k = 0; k < K; ++k) {
        sum[k] = ci * t[k] + sum[k];
        raise(best[k], t[k]);
      }
    }
    for (int k = 0; k < K; ++k) {
      store(z + j + k * L, sum[k]);
      store(top + j + k * L, best[k]);
    }
  }
}

ZSOLVER_KERNEL void eliminateRest(double* a, unsigned i0, unsigned i1,
                                  unsigned n, unsigned r, const double* f,
                                  const unsigned char* update, const double* cb,
                                  double* z, double* top, bool skipZero,
                                  unsigned j) {
  for (; j < n; ++j) {
    const double p = a[static_cast<std::size_t>(r) * n + j];
    if (skipZero && p == 0.0) continue;
    double sum = i0 == 0 ? 0.0 : z[j];
    double best = i0 == 0 ? 0.0 : top[j];
    for (unsigned i = i0; i < i1; ++i) {
      double& x = a[static_cast<std::size_t>(i) * n + j];
      if (update[i] != 0) x = x + f[i] * p;
      sum = cb[i] * x + sum;
      if (i == 0) {
        best = x;
      } else {
        raise(best, x);
      }
    }
    z[j] = sum;
    top[j] = best;
  }
}

// Row by row, without the pricing sums.
ZSOLVER_KERNEL void eliminateRows(double* a, unsigned m, unsigned n, unsigned r,
                                  const double* f,
                                  const unsigned char* update) {
  const double* pivot = a + static_cast<std::size_t>(r) * n;
  for (unsigned i = 0; i < m; ++i) {
    if (update[i] == 0) continue;
    double* row = a + static_cast<std::size_t>(i) * n;
    const double fi = f[i];
    for (unsigned j = 0; j < n; ++j) row[j] = row[j] + fi * pivot[j];
  }
}

// scaleRow: x - x is 0 for a finite x and NaN otherwise, so the lanes of
// finite sum them to 0 exactly when every element is finite.
template <class V>
ZSOLVER_KERNEL bool scaleLanes(double* x, unsigned n, double k) {
  constexpr unsigned L = sizeof(V) / sizeof(double);
  V finite{};
  unsigned j = 0;
  for (; j + L <= n; j += L) {
    const V v = load<V>(x + j) * k;
    store(x + j, v);
    finite += v - v;
  }
  double rest = 0.0;
  for (; j < n; ++j) {
    x[j] = x[j] * k;
    rest += x[j] - x[j];
  }
  bool ok = rest == 0.0;
  for (unsigned l = 0; l < L; ++l) ok = ok && finite[l] == 0.0;
  return ok;
}

// scaleLanes, listing the columns whose element was not 0 before it was
// scaled (branch-free: every column is written, the count moves past the
// listed ones).
template <class V>
ZSOLVER_KERNEL bool scaleListing(double* x, unsigned n, double k,
                                 unsigned* nonZeros, unsigned& count) {
  constexpr unsigned L = sizeof(V) / sizeof(double);
  V finite{};
  unsigned listed = 0;
  unsigned j = 0;
  for (; j + L <= n; j += L) {
    const V before = load<V>(x + j);
    const V v = before * k;
    store(x + j, v);
    finite += v - v;
    for (unsigned l = 0; l < L; ++l) {
      nonZeros[listed] = j + l;
      listed += before[l] != 0.0;
    }
  }
  double rest = 0.0;
  for (; j < n; ++j) {
    const double before = x[j];
    x[j] = before * k;
    rest += x[j] - x[j];
    nonZeros[listed] = j;
    listed += before != 0.0;
  }
  count = listed;
  bool ok = rest == 0.0;
  for (unsigned l = 0; l < L; ++l) ok = ok && finite[l] == 0.0;
  return ok;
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
  for (unsigned i0 = 0; i0 < m; i0 += kRowBlock) {
    const unsigned i1 = m - i0 < kRowBlock ? m : i0 + kRowBlock;
    unsigned j = 0;
    priceStrips<Vec2, kBaseVectors>(a, i0, i1, n, cb, z, top, j);
    priceStrips<Vec2, 1>(a, i0, i1, n, cb, z, top, j);
    priceRest(a, i0, i1, n, cb, z, top, j);
  }
}

unsigned long long eliminateBase(double* a, unsigned m, unsigned n, unsigned r,
                                 const double* f, const unsigned char* update,
                                 const double* cb, double* z, double* top,
                                 bool skipZero) {
  if (z == nullptr) {
    eliminateRows(a, m, n, r, f, update);
    return 0;
  }
  unsigned long long skipped = 0;
  for (unsigned i0 = 0; i0 < m; i0 += kRowBlock) {
    const unsigned i1 = m - i0 < kRowBlock ? m : i0 + kRowBlock;
    unsigned j = 0;
    eliminateStrips<Vec2, kBaseVectors>(a, i0, i1, n, r, f, update, cb, z, top,
                                        skipZero, j, skipped);
    eliminateStrips<Vec2, 1>(a, i0, i1, n, r, f, update, cb, z, top, skipZero,
                             j, skipped);
    eliminateRest(a, i0, i1, n, r, f, update, cb, z, top, skipZero, j);
  }
  return skipped;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZSOLVER_HAVE_AVX2_KERNELS 1

__attribute__((target("avx2"))) void priceWide(const double* a, unsigned m,
                                               unsigned n, const double* cb,
                                               double* z, double* top) {
  for (unsigned i0 = 0; i0 < m; i0 += kRowBlock) {
    const unsigned i1 = m - i0 < kRowBlock ? m : i0 + kRowBlock;
    unsigned j = 0;
    priceStrips<Vec4, 2>(a, i0, i1, n, cb, z, top, j);
    priceStrips<Vec4, 1>(a, i0, i1, n, cb, z, top, j);
    priceStrips<Vec2, 1>(a, i0, i1, n, cb, z, top, j);
    priceRest(a, i0, i1, n, cb, z, top, j);
  }
}

__attribute__((target("avx2"))) unsigned long long eliminateWide(
    double* a, unsigned m, unsigned n, unsigned r, const double* f,
    const unsigned char* update, const double* cb, double* z, double* top,
    bool skipZero) {
  if (z == nullptr) {
    eliminateRows(a, m, n, r, f, update);
    return 0;
  }
  unsigned long long skipped = 0;
  for (unsigned i0 = 0; i0 < m; i0 += kRowBlock) {
    const unsigned i1 = m - i0 < kRowBlock ? m : i0 + kRowBlock;
    unsigned j = 0;
    eliminateStrips<Vec4, 2>(a, i0, i1, n, r, f, update, cb, z, top, skipZero,
                             j, skipped);
    eliminateStrips<Vec4, 1>(a, i0, i1, n, r, f, update, cb, z, top, skipZero,
                             j, skipped);
    eliminateStrips<Vec2, 1>(a, i0, i1, n, r, f, update, cb, z, top, skipZero,
                             j, skipped);
    eliminateRest(a, i0, i1, n, r, f, update, cb, z, top, skipZero, j);
  }
  return skipped;
}

__attribute__((target("avx2"))) bool scaleWide(double* x, unsigned n,
                                               double k) {
  return scaleLanes<Vec4>(x, n, k);
}

__attribute__((target("avx2"))) bool scaleListingWide(double* x, unsigned n,
                                                      double k,
                                                      unsigned* nonZeros,
                                                      unsigned& count) {
  return scaleListing<Vec4>(x, n, k, nonZeros, count);
}
#endif

}  // namespace

bool wideVectorsSupported() {
#ifdef ZSOLVER_HAVE_AVX2_KERNELS
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return supported;
#else
  return false;
#endif
}

#ifdef ZSOLVER_HAVE_AVX2_KERNELS
namespace {
bool useWide(bool wide) { return wide && wideVectorsSupported(); }
}  // namespace
#endif

void priceColumns(const double* a, unsigned m, unsigned n, const double* cb,
                  double* z, double* top, [[maybe_unused]] bool wide) {
#ifdef ZSOLVER_HAVE_AVX2_KERNELS
  if (useWide(wide)) {
    priceWide(a, m, n, cb, z, top);
    return;
  }
#endif
  priceBase(a, m, n, cb, z, top);
}

unsigned long long eliminate(double* a, unsigned m, unsigned n, unsigned r,
                             const double* f, const unsigned char* update,
                             const double* cb, double* z, double* top,
                             bool unchangedKnown, [[maybe_unused]] bool wide) {
  const bool skipZero = unchangedKnown && z != nullptr;
#ifdef ZSOLVER_HAVE_AVX2_KERNELS
  if (useWide(wide)) {
    return eliminateWide(a, m, n, r, f, update, cb, z, top, skipZero);
  }
#endif
  return eliminateBase(a, m, n, r, f, update, cb, z, top, skipZero);
}

bool scaleRow(double* x, unsigned n, double k, [[maybe_unused]] bool wide) {
#ifdef ZSOLVER_HAVE_AVX2_KERNELS
  if (useWide(wide)) return scaleWide(x, n, k);
#endif
  return scaleLanes<Vec2>(x, n, k);
}

bool scaleRow(double* x, unsigned n, double k, unsigned* nonZeros,
              unsigned& count, [[maybe_unused]] bool wide) {
#ifdef ZSOLVER_HAVE_AVX2_KERNELS
  if (useWide(wide)) return scaleListingWide(x, n, k, nonZeros, count);
#endif
  return scaleListing<Vec2>(x, n, k, nonZeros, count);
}

// Row by row, each row read and written only in the listed columns; each
// column's sum and maximum advance in z and top exactly as priceColumns
// advances them (row 0 starts them). Scalar: the listed columns are
// scattered, and the work is the listed entries of every row. Every row
// enters the sums, those with a basic cost of 0 too: skipping them would
// save a multiply and an add per entry but not the read that the maximum
// needs anyway, and would need a test for infinite entries (0 * inf is
// NaN) that costs more than it saves.
void eliminateColumns(double* a, unsigned m, unsigned n, unsigned r,
                      const double* f, const unsigned char* update,
                      const double* cb, const unsigned* cols, unsigned k,
                      double* z, double* top) {
  const double* pivot = a + static_cast<std::size_t>(r) * n;
  for (unsigned i = 0; i < m; ++i) {
    double* row = a + static_cast<std::size_t>(i) * n;
    const double ci = cb[i];
    const double fi = f[i];
    const bool changes = update[i] != 0;
    if (i == 0) {
      for (unsigned q = 0; q < k; ++q) {
        const unsigned j = cols[q];
        double t = row[j];
        if (changes) {
          t = t + fi * pivot[j];
          row[j] = t;
        }
        z[j] = ci * t + 0.0;
        top[j] = t;
      }
    } else if (changes) {
      for (unsigned q = 0; q < k; ++q) {
        const unsigned j = cols[q];
        const double t = row[j] + fi * pivot[j];
        row[j] = t;
        z[j] = ci * t + z[j];
        raise(top[j], t);
      }
    } else {
      for (unsigned q = 0; q < k; ++q) {
        const unsigned j = cols[q];
        const double t = row[j];
        z[j] = ci * t + z[j];
        raise(top[j], t);
      }
    }
  }
}

}  // namespace tableau_kernels
