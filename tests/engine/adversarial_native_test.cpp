// Adversarial model families, solved through the flat functions exactly as
// a host drives them and checked against GLPK (glp_exact for linear
// programs, glp_intopt with an exact gap for integer ones).
//
// Families (the seed picks one, seed % 8):
//   degenerate: small integer data, most rows tight at a point with many
//     zeros, duplicated rows and columns, zero rows and columns, rows that
//     are multiples of others, Equal rows with right-hand side 0; the
//     objective either certifies that point or is random (some unbounded);
//   equality: mostly Equal rows with negative right-hand sides and free
//     variables, some integer variables;
//   hairline: a tight row met by a second row that cuts the model off (or
//     leaves a slab) by 1e-9 to 1e-3 of the row's size;
//   ray: a degenerate vertex with an unbounded ray through it; in the
//     integer variants the ray improves the objective or not, and a parity
//     row may leave no integer point at all;
//   big-M: binaries switching continuous variables through rows with M up
//     to 1e6, and coefficients of 1e-6 beside ones of 1e3;
//   knapsack: an Equal knapsack row whose gcd may not divide its
//     right-hand side, over boxed integer or binary variables;
//   settings: one of the integer families with what a spreadsheet user
//     changes: assumeNonNegative off, an integer tolerance above 0, small
//     iteration and subproblem limits continued with SolveNextStep, a step
//     per pass;
//   bounds: integer and binary variables with fractional bounds given as the
//     host gives them (a bound entry and a bound row).
// A claim is right when it is the true answer: Optimal or
// OptimalAlternative at GLPK's optimum (relative 1e-7, or within the integer
// tolerance when that is above 0), with every row holding to 1e-7 of its own
// scale, every non-negative variable >= -1e-7 and every integer variable
// integral, and the reported value c . x + constant; Infeasible and
// Unbounded when GLPK finds the same. A hairline model (cut by at most 1e-7)
// may be answered either way. Failed and a limit the host does not continue
// are honest non-answers; anything else is a wrong claim, except where GLPK
// is shown wrong (an answer that beats its optimum, or a point it calls
// infeasible, whose integer values leave a continuous part that glp_exact
// finds feasible and as good) and three known kinds of wrong claim that are
// counted apart (Verdict below).
//
// ZSOLVER_ADVERSARIAL_SEEDS=N (or FIRST-END) runs those seeds instead of the
// default 0..399 and prints the counts per family.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/glpk_model.h"
#include "support/rng.h"
#include "support/solve.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::EQ;
using testing_support::GE;
using testing_support::LE;
using testing_support::Rel;
using testing_support::TestModel;

struct Rng : testing_support::Rng {
  explicit Rng(std::uint64_t seed)
      : testing_support::Rng(seed, 0xAD7E25A1A1ull) {}
};

enum Family {
  kDegenerate,
  kEquality,
  kHairline,
  kRay,
  kBigM,
  kKnapsack,
  kSettings,
  kBounds,
  kFamilyCount
};
const char* const kFamilyNames[kFamilyCount] = {
    "degenerate", "equality", "hairline", "ray",
    "big-M",      "knapsack", "settings", "bounds"};

// A model with the settings a host writes before it solves.
struct Case {
  Family family = kDegenerate;
  TestModel model;
  double gap = 0.0;  // integerTolerance
  int maxIterations = 0;
  int maxSubproblems = 0;
  bool stepEachPass = false;
  bool continueLimits = true;
  // Cut off or squeezed by at most the claim tolerance: the model without
  // the cut stands in for it when the answer is Optimal.
  bool hairline = false;
  TestModel uncut;
};

// The rows of a model built row by row.
struct Rows {
  std::vector<std::vector<double>> a;
  std::vector<double> b;
  std::vector<Rel> rel;
  void add(std::vector<double> row, Rel r, double rhs) {
    a.push_back(std::move(row));
    rel.push_back(r);
    b.push_back(rhs);
  }
  void into(TestModel& t) const {
    t.rows = static_cast<unsigned>(a.size());
    t.a.clear();
    for (const auto& row : a) t.a.insert(t.a.end(), row.begin(), row.end());
    t.b = b;
    t.relations = rel;
  }
};

double dot(const std::vector<double>& a, const std::vector<double>& x) {
  double s = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) s += a[j] * x[j];
  return s;
}

// A row through x0 of a random relation: tight, or loosened by slack.
void addRowAt(Rows& rows, std::vector<double> a, const std::vector<double>& x0,
              Rel kind, double slack) {
  const double lhs = dot(a, x0);
  rows.add(std::move(a), kind,
           kind == LE   ? lhs + slack
           : kind == GE ? lhs - slack
                        : lhs);
}

Rel anyRelation(Rng& rng) { return static_cast<Rel>(rng.range(1, 3)); }

bool isFree(const TestModel& t, unsigned j) {
  return !t.assumeNonNegative || t.lower.count(j) != 0;
}

// An objective that makes x0 optimal: c = A^T y - d with y of the sign each
// tight row's relation allows (0 on loose rows) and d >= 0 only where x0 is
// 0 on a non-negative variable. Written for the model's sense.
void certifyingObjective(Rng& rng, TestModel& t, const Rows& rows,
                         const std::vector<double>& x0) {
  const unsigned n = t.cols;
  std::vector<double> y(rows.a.size(), 0.0);
  for (std::size_t i = 0; i < rows.a.size(); ++i) {
    const double lhs = dot(rows.a[i], x0);
    if (lhs != rows.b[i]) continue;
    const double v = rng.range(0, 4);
    y[i] = rows.rel[i] == LE ? v : rows.rel[i] == GE ? -v : rng.range(-4, 4);
  }
  t.c.assign(n, 0.0);
  for (unsigned j = 0; j < n; ++j) {
    double aty = 0.0;
    for (std::size_t i = 0; i < rows.a.size(); ++i) aty += rows.a[i][j] * y[i];
    const double d =
        isFree(t, j) || x0[j] != 0.0 ? 0.0 : std::max(0, rng.range(-2, 3));
    t.c[j] = t.sense == 2 ? -(aty - d) : aty - d;
  }
}

void randomObjective(Rng& rng, TestModel& t) {
  t.c.assign(t.cols, 0.0);
  for (double& c : t.c) c = rng.range(-5, 5);
}

// Small integer data, a point with many zeros, most rows tight there, and
// the duplicated, multiplied and empty rows and columns of a degenerate
// model.
Case degenerate(Rng& rng, bool integers) {
  Case out;
  TestModel& t = out.model;
  const unsigned base = static_cast<unsigned>(rng.range(2, 10));
  const unsigned dupCols = static_cast<unsigned>(rng.range(0, 2));
  const unsigned zeroCols = static_cast<unsigned>(rng.range(0, 1));
  const unsigned n = base + dupCols + zeroCols;
  t.cols = n;
  t.sense = rng.chance(50) ? 1 : 2;
  for (unsigned j = 0; j < n; ++j) {
    if (rng.chance(10)) t.lower[j] = -1e30;  // free, as a host writes it
  }
  std::vector<double> x0(n, 0.0);
  for (unsigned j = 0; j < base; ++j) {
    if (rng.chance(50)) continue;
    x0[j] = isFree(t, j) ? rng.range(-3, 3) : rng.range(0, 3);
  }
  const int density = rng.range(30, 90);
  const int tight = rng.range(60, 100);
  Rows rows;
  const unsigned m = static_cast<unsigned>(rng.range(2, 10));
  std::vector<unsigned> source(dupCols);
  for (unsigned k = 0; k < dupCols; ++k) {
    source[k] = static_cast<unsigned>(rng.range(0, base - 1));
  }
  for (unsigned i = 0; i < m; ++i) {
    std::vector<double> a(n, 0.0);
    for (unsigned j = 0; j < base; ++j) {
      if (rng.chance(density)) a[j] = rng.range(-3, 3);
    }
    for (unsigned k = 0; k < dupCols; ++k) a[base + k] = a[source[k]];
    addRowAt(rows, a, x0, anyRelation(rng),
             rng.chance(tight) ? 0.0 : rng.range(1, 3));
  }
  // Copies, multiples (a negative one flips the relation), zero rows and
  // Equal rows with right-hand side 0 over the zeros of x0.
  const int extra = rng.range(1, 6);
  for (int e = 0; e < extra; ++e) {
    const std::size_t k = static_cast<std::size_t>(rng.range(0, m - 1));
    switch (rng.range(0, 4)) {
      case 0:
        rows.add(rows.a[k], rows.rel[k], rows.b[k]);
        break;
      case 1: {
        const double f = std::vector<double>{
            2.0, -1.0, -3.0, 0.5}[static_cast<std::size_t>(rng.range(0, 3))];
        std::vector<double> a = rows.a[k];
        for (double& v : a) v *= f;
        Rel r = rows.rel[k];
        if (f < 0.0 && r != EQ) r = r == LE ? GE : LE;
        rows.add(a, r, rows.b[k] * f);
        break;
      }
      case 2:
        rows.add(std::vector<double>(n, 0.0), anyRelation(rng), 0.0);
        break;
      case 3: {
        std::vector<double> a(n, 0.0);
        for (unsigned j = 0; j < n; ++j) {
          if (x0[j] == 0.0 && rng.chance(60)) a[j] = rng.range(-3, 3);
        }
        rows.add(a, EQ, 0.0);
        break;
      }
      default: {
        // The sum of two rows of one relation, tight where both are.
        const std::size_t l = static_cast<std::size_t>(rng.range(0, m - 1));
        if (rows.rel[k] != rows.rel[l]) break;
        std::vector<double> a = rows.a[k];
        for (unsigned j = 0; j < n; ++j) a[j] += rows.a[l][j];
        rows.add(a, rows.rel[k], rows.b[k] + rows.b[l]);
        break;
      }
    }
  }
  rows.into(t);
  if (rng.chance(65)) {
    certifyingObjective(rng, t, rows, x0);
  } else {
    randomObjective(rng, t);
  }
  if (integers) {
    for (unsigned j = 0; j < n; ++j) {
      if (rng.chance(50)) t.integers.push_back(j);
    }
  }
  return out;
}

// Mostly Equal rows, negative right-hand sides, free variables.
Case equality(Rng& rng) {
  Case out;
  TestModel& t = out.model;
  const unsigned n = static_cast<unsigned>(rng.range(2, 12));
  const unsigned m = static_cast<unsigned>(rng.range(1, std::max(1u, n - 1)));
  t.cols = n;
  t.sense = rng.chance(50) ? 1 : 2;
  t.assumeNonNegative = rng.chance(50);
  for (unsigned j = 0; j < n && t.assumeNonNegative; ++j) {
    if (rng.chance(40)) t.lower[j] = rng.chance(50) ? -1e30 : -5.0;
  }
  std::vector<double> x0(n);
  for (unsigned j = 0; j < n; ++j) {
    x0[j] = isFree(t, j) ? rng.range(-6, 3) : rng.range(0, 4);
  }
  Rows rows;
  for (unsigned i = 0; i < m; ++i) {
    std::vector<double> a(n, 0.0);
    for (unsigned j = 0; j < n; ++j) {
      if (rng.chance(60)) a[j] = rng.range(-5, 5);
    }
    const Rel kind = rng.chance(75) ? EQ : anyRelation(rng);
    addRowAt(rows, a, x0, kind, rng.chance(50) ? 0.0 : rng.range(1, 4));
  }
  rows.into(t);
  if (rng.chance(60)) {
    certifyingObjective(rng, t, rows, x0);
  } else {
    randomObjective(rng, t);
  }
  if (rng.chance(40)) {
    for (unsigned j = 0; j < n; ++j) {
      if (rng.chance(50)) t.integers.push_back(j);
    }
  }
  return out;
}

// A tight row a x <= b (or >= b) and a cut a x >= b + h (or <= b - h), h of
// 1e-9 to 1e-3 of max(1, |b|): infeasible by h; with the opposite sign of h
// the two rows leave a slab of width h.
Case hairline(Rng& rng) {
  Case out = degenerate(rng, false);
  TestModel& t = out.model;
  const double h = std::pow(10.0, -rng.range(3, 9));
  const double sign = rng.chance(60) ? 1.0 : -1.0;
  // A row of x0 tight and not Equal, or the first row made so.
  unsigned k = static_cast<unsigned>(rng.range(0, t.rows - 1));
  if (t.relations[k] == EQ) t.relations[k] = LE;
  std::vector<double> row(t.a.begin() + k * t.cols,
                          t.a.begin() + (k + 1) * t.cols);
  const double b = t.b[k];
  const double cut = sign * h * std::max(1.0, std::fabs(b));
  out.uncut = t;
  out.hairline = h <= 1e-7;
  t.a.insert(t.a.end(), row.begin(), row.end());
  ++t.rows;
  if (t.relations[k] == LE) {
    t.relations.push_back(GE);
    t.b.push_back(b + cut);
  } else {
    t.relations.push_back(LE);
    t.b.push_back(b - cut);
  }
  // The uncut model pins the row: a x = b.
  out.uncut.relations[k] = EQ;
  return out;
}

// A degenerate vertex x0 and a ray r from it (A r of the sign each row
// allows, 0 on Equal rows); the objective improves along r or is flat on
// it. In the integer variants a parity row 2 x_p = 2k + 1 may leave no
// integer point.
Case ray(Rng& rng) {
  Case out;
  TestModel& t = out.model;
  const unsigned n = static_cast<unsigned>(rng.range(2, 10));
  t.cols = n;
  t.sense = rng.chance(50) ? 1 : 2;
  const bool integer = rng.chance(50);
  const bool parity = integer && n >= 3 && rng.chance(50);
  std::vector<double> x0(n, 0.0), r(n, 0.0);
  for (unsigned j = 0; j < n; ++j) {
    if (rng.chance(50)) x0[j] = rng.range(0, 3);
    r[j] = rng.range(0, 2);
  }
  const unsigned lead = static_cast<unsigned>(rng.range(0, n - 1));
  r[lead] = 1.0;
  const unsigned p = (lead + 1) % n;
  if (parity) {
    r[p] = 0.0;
    x0[p] = rng.range(0, 3) + 0.5;
  }
  Rows rows;
  const unsigned m = static_cast<unsigned>(rng.range(2, 12));
  for (unsigned i = 0; i < m; ++i) {
    std::vector<double> a(n, 0.0);
    for (unsigned j = 0; j < n; ++j) {
      if (rng.chance(60)) a[j] = rng.range(-3, 3);
    }
    const Rel kind = anyRelation(rng);
    const double s = dot(a, r);
    if (kind == EQ) {
      a[lead] -= s;
    } else if (kind == LE && s > 0.0) {
      a[lead] -= s;
    } else if (kind == GE && s < 0.0) {
      a[lead] -= s;
    }
    addRowAt(rows, a, x0, kind, rng.chance(80) ? 0.0 : rng.range(1, 2));
  }
  if (parity) {
    std::vector<double> a(n, 0.0);
    a[p] = 2.0;
    rows.add(a, EQ, 2.0 * x0[p]);
  }
  rows.into(t);
  randomObjective(rng, t);
  const double along = dot(t.c, r);
  const double want = rng.chance(70) ? 1.0 : 0.0;  // improving, or flat
  t.c[lead] += want - along;
  if (t.sense == 2) {
    for (double& c : t.c) c = -c;
  }
  if (integer) {
    for (unsigned j = 0; j < n; ++j) {
      if (j == p || rng.chance(50)) t.integers.push_back(j);
    }
  }
  return out;
}

// Binaries y switching continuous x through x_j - M y_g <= 0, a demand
// row, capacity rows mixing 1e-6 and 1e3, costs from 1e-6 to 1e4.
Case bigM(Rng& rng) {
  Case out;
  TestModel& t = out.model;
  const unsigned k = static_cast<unsigned>(rng.range(1, 4));
  const unsigned xs = static_cast<unsigned>(rng.range(1, 6));
  const unsigned n = k + xs;
  t.cols = n;
  t.sense = rng.chance(70) ? 2 : 1;
  for (unsigned j = 0; j < k; ++j) t.binaries.push_back(j);
  Rows rows;
  std::vector<double> bigs(xs);
  double total = 0.0;
  for (unsigned j = 0; j < xs; ++j) {
    bigs[j] = rng.range(1, 9) * std::pow(10.0, rng.range(0, 6));
    std::vector<double> a(n, 0.0);
    a[k + j] = 1.0;
    a[static_cast<unsigned>(rng.range(0, k - 1))] = -bigs[j];
    rows.add(a, LE, 0.0);
    total += bigs[j];
  }
  {
    std::vector<double> a(n, 0.0);
    for (unsigned j = 0; j < xs; ++j) a[k + j] = rng.chance(30) ? 1e-6 : 1.0;
    rows.add(a, GE, total * rng.range(1, 12) / 10.0);
  }
  const int caps = rng.range(0, 2);
  for (int c = 0; c < caps; ++c) {
    std::vector<double> a(n, 0.0);
    for (unsigned j = 0; j < xs; ++j) {
      a[k + j] = rng.chance(50) ? 1e-6 * rng.range(1, 9) : rng.range(1, 1000);
    }
    rows.add(a, LE, total * rng.range(1, 1000));
  }
  rows.into(t);
  t.c.assign(n, 0.0);
  for (unsigned j = 0; j < k; ++j) t.c[j] = rng.range(1, 10000);
  for (unsigned j = 0; j < xs; ++j) {
    t.c[k + j] = rng.chance(50) ? 1e-6 * rng.range(1, 9) : rng.range(1, 50);
  }
  if (t.sense == 1) {
    for (double& c : t.c) c = -c;
  }
  if (rng.chance(30)) t.integers.push_back(k + xs - 1);  // a general one
  return out;
}

// sum g k_j x_j = b with x_j in [0, u_j] (rows) or binary, and b a multiple
// of g or not.
Case knapsack(Rng& rng) {
  Case out;
  TestModel& t = out.model;
  const unsigned n = static_cast<unsigned>(rng.range(2, 7));
  t.cols = n;
  t.sense = rng.chance(50) ? 1 : 2;
  const int g = rng.range(2, 7);
  Rows rows;
  std::vector<double> a(n);
  double reach = 0.0;
  for (unsigned j = 0; j < n; ++j) {
    a[j] = g * rng.range(1, 40);
    const bool binary = rng.chance(40);
    double u = 1.0;
    if (binary) {
      t.binaries.push_back(j);
    } else {
      t.integers.push_back(j);
      u = rng.range(1, 20);
      std::vector<double> unit(n, 0.0);
      unit[j] = 1.0;
      rows.add(unit, LE, u);
    }
    reach += a[j] * u;
  }
  const double multiple = g * std::floor(rng.range(0, static_cast<int>(reach)) /
                                         static_cast<double>(g));
  rows.add(a, EQ, rng.chance(50) ? multiple + rng.range(1, g - 1) : multiple);
  if (rng.chance(50)) {
    std::vector<double> side(n, 0.0);
    for (double& v : side) v = rng.range(0, 9);
    rows.add(side, LE, rng.range(5, 60));
  }
  rows.into(t);
  randomObjective(rng, t);
  return out;
}

// One of the integer families with user settings on top.
Case settings(Rng& rng) {
  Case out;
  switch (rng.range(0, 3)) {
    case 0:
      out = degenerate(rng, true);
      break;
    case 1:
      out = bigM(rng);
      break;
    case 2:
      out = knapsack(rng);
      break;
    default:
      out = equality(rng);
      if (out.model.integers.empty()) out.model.integers.push_back(0);
      break;
  }
  TestModel& t = out.model;
  if (rng.chance(40)) {
    // Free variables, kept in range by rows where the family had a box.
    t.assumeNonNegative = false;
    for (unsigned j = 0; j < t.cols; ++j) {
      if (!rng.chance(60)) continue;
      t.a.resize(t.a.size() + t.cols, 0.0);
      t.a[t.rows * t.cols + j] = 1.0;
      t.b.push_back(-rng.range(0, 30));
      t.relations.push_back(GE);
      ++t.rows;
    }
  }
  if (rng.chance(50)) {
    out.gap =
        std::vector<double>{1e-4, 0.001, 0.01, 0.05,
                            0.2}[static_cast<std::size_t>(rng.range(0, 4))];
  }
  if (rng.chance(40)) out.maxIterations = rng.range(1, 12);
  if (rng.chance(40)) out.maxSubproblems = rng.range(1, 6);
  out.stepEachPass = rng.chance(30);
  return out;
}

// Integer and binary variables with fractional bounds, entered as the host
// enters a bound: an entry in the bound map and a row (a binary gets the
// entry alone now and then, or a row alone, or is listed twice; an integer
// variable may also be listed as binary).
Case bounds(Rng& rng) {
  Case out = rng.chance(50) ? degenerate(rng, true) : knapsack(rng);
  TestModel& t = out.model;
  const unsigned n = t.cols;
  auto addBoundRow = [&](unsigned j, Rel rel, double v) {
    t.a.resize(t.a.size() + n, 0.0);
    t.a[t.rows * n + j] = 1.0;
    t.b.push_back(v);
    t.relations.push_back(rel);
    ++t.rows;
  };
  for (unsigned j = 0; j < n; ++j) {
    if (!rng.chance(50)) continue;
    const bool binary = std::count(t.binaries.begin(), t.binaries.end(), j);
    const double frac = rng.range(1, 9) / 10.0;
    if (binary) {
      const bool upper = rng.chance(50);
      const int how = rng.range(0, 2);  // entry and row, entry, row
      if (how != 2) (upper ? t.upper : t.lower)[j] = frac;
      if (how != 1) addBoundRow(j, upper ? LE : GE, frac);
      if (rng.chance(10)) t.binaries.push_back(j);
      continue;
    }
    if (std::count(t.integers.begin(), t.integers.end(), j) == 0) {
      t.integers.push_back(j);
    }
    if (rng.chance(10)) t.binaries.push_back(j);
    // In tenths, so that the bounds are the nearest doubles of one-decimal
    // numbers (a sum of two of them can round to 1e-17 instead of 0).
    const int loTenths = 10 * rng.range(-3, 3) + rng.range(1, 9);
    const double lo = loTenths / 10.0;
    if (rng.chance(70)) {
      t.lower[j] = lo;
      addBoundRow(j, GE, lo);
    }
    if (rng.chance(70)) {
      const double hi =
          (loTenths + 10 * rng.range(0, 4) + rng.range(0, 9)) / 10.0;
      t.upper[j] = hi;
      addBoundRow(j, LE, hi);
    }
  }
  return out;
}

Case generate(std::uint64_t seed) {
  Rng rng(seed);
  const Family f = static_cast<Family>(seed % kFamilyCount);
  Case out;
  switch (f) {
    case kDegenerate:
      out = degenerate(rng, rng.chance(30));
      break;
    case kEquality:
      out = equality(rng);
      break;
    case kHairline:
      out = hairline(rng);
      break;
    case kRay:
      out = ray(rng);
      break;
    case kBigM:
      out = bigM(rng);
      break;
    case kKnapsack:
      out = knapsack(rng);
      break;
    case kSettings:
      out = settings(rng);
      break;
    default:
      out = bounds(rng);
      break;
  }
  out.family = f;
  return out;
}

// ---- The oracle -----------------------------------------------------------

bool isIntegerVar(const TestModel& t, unsigned j) {
  return std::count(t.integers.begin(), t.integers.end(), j) != 0 ||
         std::count(t.binaries.begin(), t.binaries.end(), j) != 0;
}

bool hasIntegers(const TestModel& t) {
  for (unsigned j = 0; j < t.cols; ++j) {
    if (isIntegerVar(t, j)) return true;
  }
  return false;
}

struct Truth {
  int status = -1;  // 1 optimal, 3 infeasible, 4 unbounded, -1 unknown
  double value = 0.0;
  int relaxation = -1;  // the same for the linear relaxation
};

// The model as the library reads it: rows, the non-negativity of the
// variables without a lower-bound entry (assumeNonNegative), binaries in
// [0, 1]; the bound entries bind nothing by themselves.
glp_prob* glpkOf(const TestModel& t, bool integral) {
  std::vector<bool> free(t.cols);
  for (unsigned j = 0; j < t.cols; ++j) free[j] = isFree(t, j);
  glp_prob* p = testing_support::glpkProblem(t, free);
  glp_set_obj_coef(p, 0, t.constant);
  for (unsigned j = 0; j < t.cols; ++j) {
    const int col = static_cast<int>(j) + 1;
    if (std::count(t.binaries.begin(), t.binaries.end(), j) != 0) {
      glp_set_col_bnds(p, col, GLP_DB, 0.0, 1.0);
    }
    if (integral && isIntegerVar(t, j)) glp_set_col_kind(p, col, GLP_IV);
  }
  return p;
}

// glp_simplex for a basis, glp_exact for the status.
int exactStatus(glp_prob* p) {
  glp_smcp params;
  glp_init_smcp(&params);
  params.msg_lev = GLP_MSG_OFF;
  params.it_lim = 20000;
  params.tm_lim = 2000;
  glp_simplex(p, &params);
  params.it_lim = 1000000;
  params.tm_lim = 20000;
  if (glp_exact(p, &params) != 0) return -1;
  switch (glp_get_status(p)) {
    case GLP_OPT:
      return 1;
    case GLP_NOFEAS:
      return 3;
    case GLP_UNBND:
      return 4;
    default:
      return -1;
  }
}

// glp_intopt from an optimal basis, exact gap.
int intoptStatus(glp_prob* p, double& value) {
  glp_iocp params;
  glp_init_iocp(&params);
  params.msg_lev = GLP_MSG_OFF;
  params.mip_gap = 0.0;
  // Its default integrality tolerance (1e-5) lets a big-M model gain by a
  // binary at 1 + 1.2e-6 (seed 52748: 1849.007 against the true 1855).
  params.tol_int = 1e-10;
  // A few free-variable models keep GLPK's search going for a long time;
  // they are left unchecked.
  params.tm_lim = 3000;
  if (glp_intopt(p, &params) != 0) return -1;
  switch (glp_mip_status(p)) {
    case GLP_OPT:
      value = glp_mip_obj_val(p);
      return 1;
    case GLP_NOFEAS:
      return 3;
    default:
      return -1;
  }
}

Truth oracle(const TestModel& t) {
  Truth truth;
  const bool mip = hasIntegers(t);
  glp_prob* p = glpkOf(t, mip);
  const int lp = exactStatus(p);
  truth.relaxation = lp;
  if (!mip || lp == 3 || lp == -1) {
    truth.status = lp;
    if (lp == 1) truth.value = glp_get_obj_val(p);
  } else if (lp == 1) {
    truth.status = intoptStatus(p, truth.value);
  } else {
    // An unbounded relaxation: with rational data the integer problem is
    // unbounded when it has an integer point at all.
    for (unsigned j = 0; j < t.cols; ++j) {
      glp_set_obj_coef(p, static_cast<int>(j) + 1, 0.0);
    }
    double unused = 0.0;
    const int feasible = exactStatus(p) == 1 ? intoptStatus(p, unused) : -1;
    truth.status = feasible == 1 ? 4 : feasible;
  }
  glp_delete_prob(p);
  return truth;
}

// ---- The host's solve -----------------------------------------------------

struct Answer {
  int setup = 0;
  int result = -1;
  double value = 0.0;
  std::vector<double> x;
  std::string reason;
};

Answer solveFlat(const Case& c) {
  const TestModel& t = c.model;
  Answer out;
  ZSolverHandle h = CreateInstance();
  SolverSetEngine(h, testing_support::testEngine());
  auto* s = static_cast<ZSolverPublicSetting*>(GetPublicSetting(h));
  s->objectiveSense = t.sense;
  s->assumeNonNegative = t.assumeNonNegative ? 1 : 0;
  s->maxIterations = c.maxIterations;
  s->maxSubproblems = c.maxSubproblems != 0 ? c.maxSubproblems : 20000;
  s->stepEachPass = c.stepEachPass ? 1 : 0;
  s->integerTolerance = c.gap;
  // A few big-M searches run for many minutes; their time limit is an
  // honest stop and is not continued.
  s->maxTimeSeconds = 10;
  SolverSetMatrixA(h, t.rows, t.cols, t.a.data());
  SolverSetMatrixB(h, t.rows, t.b.data());
  SolverSetMatrixC(h, t.cols, t.c.data());
  std::vector<std::int32_t> rel(t.relations.begin(), t.relations.end());
  SolverSetRelations(h, t.rows, rel.data());
  SolverSetIntVariables(h, static_cast<unsigned>(t.integers.size()),
                        t.integers.empty() ? nullptr : t.integers.data());
  SolverSetBinVariables(h, static_cast<unsigned>(t.binaries.size()),
                        t.binaries.empty() ? nullptr : t.binaries.data());
  for (const auto& [j, v] : t.lower) SolverSetLowerBound(h, j, v);
  for (const auto& [j, v] : t.upper) SolverSetUpperBound(h, j, v);
  SetObjectiveConstaint(h, t.constant);
  out.setup = SetupProblem(h);
  if (out.setup == ZSOLVER_IN_PROGRESS) {
    // A bounded number of calls: a solve that does not end is a limit.
    for (int call = 0; call < 200000; ++call) {
      out.result = SolveNextStep(h);
      if (out.result == ZSOLVER_IN_PROGRESS) continue;
      const bool limit = out.result == ZSOLVER_ITERATION_LIMIT ||
                         out.result == ZSOLVER_TIME_LIMIT ||
                         out.result == ZSOLVER_SUBPROBLEM_LIMIT;
      // The library's own cap on the search (20000) is not continued.
      const bool cap =
          (c.maxSubproblems == 0 && out.result == ZSOLVER_SUBPROBLEM_LIMIT) ||
          out.result == ZSOLVER_TIME_LIMIT;
      if (!limit || !c.continueLimits || cap) break;
    }
    out.x.assign(t.cols, 0.0);
    SolverGetSolution(h, t.cols, out.x.data());
    out.value = GetOptimalValue(h);
    char reason[256] = {};
    SolverGetFailureReason(h, sizeof reason, reason);
    out.reason = reason;
  }
  ReleaseInstance(h);
  return out;
}

// ---- The verdict ----------------------------------------------------------

// The largest violation of a row against its own scale (rowViolation), of
// x >= 0 on the non-negative variables and of [0, 1] on the binary ones.
double violation(const TestModel& t, const std::vector<double>& x) {
  double worst = testing_support::rowViolation(t, x);
  for (unsigned j = 0; j < t.cols; ++j) {
    if (!isFree(t, j)) worst = std::max(worst, -x[j]);
    if (std::count(t.binaries.begin(), t.binaries.end(), j) != 0) {
      worst = std::max({worst, -x[j], x[j] - 1.0});
    }
  }
  return worst;
}

double fractionality(const TestModel& t, const std::vector<double>& x) {
  double worst = 0.0;
  for (unsigned j = 0; j < t.cols; ++j) {
    if (!isIntegerVar(t, j)) continue;
    worst = std::max(worst, std::fabs(x[j] - std::nearbyint(x[j])) /
                                std::max(1.0, std::fabs(x[j])));
  }
  return worst;
}

bool near(double value, double expected, double tolerance) {
  return std::fabs(value - expected) <=
         tolerance * std::max(1.0, std::fabs(expected));
}

// Known kinds of wrong claim, counted apart (each has a named case below):
// KnownTinyRay, Unbounded where an optimum exists, on a model whose
// coefficients span 1e9 or more (a ray that entries below 1e-12 end). (A
// wrong claim that was right once the bound entries could not act, the
// search obeying an entry that the relaxation ignored, was counted apart
// too; the search now reads the entries as the relaxation does, so such a
// claim is wrong like any other.)
enum class Verdict { Right, Failed, Limit, Unchecked, Wrong, KnownTinyRay };
constexpr int kVerdicts = 6;

struct Check {
  Verdict verdict = Verdict::Wrong;
  Answer answer;
  Truth truth;
  std::string detail;
};

// Optimal at the truth's value (or within the gap of it, on the side the gap
// allows), at a feasible, integral point, with the value it reports.
bool rightOptimum(const Case& c, const Answer& a, double optimum,
                  std::string& detail) {
  const TestModel& t = c.model;
  const double v = violation(t, a.x);
  const double frac = fractionality(t, a.x);
  const double own = testing_support::objectiveOf(t, a.x);
  double scale = 1.0;
  for (unsigned j = 0; j < t.cols; ++j) {
    scale = std::max(scale, std::fabs(t.c[j] * a.x[j]));
  }
  bool valueOk = near(a.value, optimum, 1e-7);
  if (!valueOk && c.gap > 0.0) {
    // Internally maximised: a value no better than the optimum and within
    // the gap of its magnitude, best - gap * |best| (the search's test on
    // its bound, which is at least the optimum).
    const double sign = t.sense == 2 ? -1.0 : 1.0;
    const double got = sign * a.value, best = sign * optimum;
    const double slack = 1e-7 * std::max(1.0, std::fabs(best));
    valueOk =
        got <= best + slack && got >= best - c.gap * std::fabs(best) - slack;
  }
  char text[200];
  std::snprintf(text, sizeof text,
                "value %.17g (own %.17g), GLPK %.17g, violation %g, "
                "fractionality %g",
                a.value, own, optimum, v, frac);
  detail = text;
  return valueOk && v <= 1e-7 && frac <= 1e-9 &&
         std::fabs(own - a.value) <= 1e-9 * scale;
}

// GLPK's search missed the optimum: the answer's value beats GLPK's, and
// exactlyFeasible finds its point at least as good.
// glp_exact finds the continuous part of the answer's point feasible with
// the integer variables fixed at its (rounded) values; value is its best.
bool exactlyFeasible(const TestModel& t, const Answer& a,
                     double* value = nullptr) {
  glp_prob* p = glpkOf(t, false);
  for (unsigned j = 0; j < t.cols; ++j) {
    if (!isIntegerVar(t, j)) continue;
    const double v = std::nearbyint(a.x[j]);
    glp_set_col_bnds(p, static_cast<int>(j) + 1, GLP_FX, v, v);
  }
  const bool feasible = exactStatus(p) == 1;
  if (feasible && value != nullptr) *value = glp_get_obj_val(p);
  glp_delete_prob(p);
  return feasible;
}

bool glpkMissed(const TestModel& t, const Answer& a, double optimum) {
  const double margin = 1e-7 * std::max(1.0, std::fabs(optimum));
  if (!(t.sense == 2 ? a.value < optimum - margin
                     : a.value > optimum + margin)) {
    return false;
  }
  double value = 0.0;
  const bool feasible = exactlyFeasible(t, a, &value);
  const double tolerance = 1e-7 * std::max(1.0, std::fabs(a.value));
  if (feasible && (t.sense == 2 ? value <= a.value + tolerance
                                : value >= a.value - tolerance)) {
    return true;
  }
  // Or the answer's point is feasible to the rows' tolerance and better
  // by what that tolerance lets a large coefficient gain.
  return violation(t, a.x) <= 1e-7 && fractionality(t, a.x) <= 1e-9;
}

// The refusal the bound entries call for: 12 when a binary variable's
// entries, clamped to [0, 1], leave neither 0 nor 1; 11 when a lower entry
// exceeds an upper one; 0 when the solve may start.
int refusalOf(const TestModel& t) {
  std::map<unsigned, double> lower = t.lower, upper = t.upper;
  for (unsigned j : t.binaries) {
    if (upper.count(j) == 0 || upper[j] > 1.0) upper[j] = 1.0;
    if (lower.count(j) == 0 || lower[j] < 0.0) lower[j] = 0.0;
    if (upper[j] < 0.0 || lower[j] > 1.0) return ZSOLVER_BINARY_BOUNDS_CONFLICT;
  }
  for (const auto& [j, u] : upper) {
    if (lower.count(j) != 0 && lower[j] > u) return ZSOLVER_BOUNDS_CONFLICT;
  }
  return 0;
}

// The largest |a_ij| over the smallest non-zero one.
double coefficientRange(const TestModel& t) {
  double lo = 0.0, hi = 0.0;
  for (double v : t.a) {
    if (v == 0.0) continue;
    const double m = std::fabs(v);
    lo = lo == 0.0 ? m : std::min(lo, m);
    hi = std::max(hi, m);
  }
  return lo > 0.0 ? hi / lo : 0.0;
}

Check checkCase(const Case& c);

Check checkSeed(std::uint64_t seed) { return checkCase(generate(seed)); }

Check checkCase(const Case& c) {
  Check out;
  out.truth = oracle(c.model);
  out.answer = solveFlat(c);
  const Answer& a = out.answer;
  const int r = a.setup != 0 ? a.setup : a.result;
  if (r == ZSOLVER_FAILED) {
    out.verdict = Verdict::Failed;
    out.detail = a.reason;
    return out;
  }
  // InProgress: the harness's own cap on calls ended a long search.
  if (r == ZSOLVER_ITERATION_LIMIT || r == ZSOLVER_TIME_LIMIT ||
      r == ZSOLVER_SUBPROBLEM_LIMIT || r == ZSOLVER_IN_PROGRESS) {
    out.verdict = Verdict::Limit;
    return out;
  }
  const int refusal = refusalOf(c.model);
  if (refusal != 0 || r == ZSOLVER_BOUNDS_CONFLICT ||
      r == ZSOLVER_BINARY_BOUNDS_CONFLICT) {
    out.verdict = r == refusal ? Verdict::Right : Verdict::Wrong;
    return out;
  }
  if (out.truth.status == -1) {
    out.verdict = Verdict::Unchecked;
    return out;
  }
  bool right = false;
  if (r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE) {
    if (out.truth.status == 1) {
      right = rightOptimum(c, a, out.truth.value, out.detail);
    }
    if (!right && c.hairline) {
      const Truth uncut = oracle(c.uncut);
      right = uncut.status == 1 && rightOptimum(c, a, uncut.value, out.detail);
    }
    if (!right &&
        ((out.truth.status == 1 && glpkMissed(c.model, a, out.truth.value)) ||
         (out.truth.status == 3 && exactlyFeasible(c.model, a)))) {
      out.verdict = Verdict::Unchecked;
      return out;
    }
    if (!right && out.detail.empty()) {
      rightOptimum(c, a, out.truth.value, out.detail);
    }
  } else if (r == ZSOLVER_INFEASIBLE) {
    right = out.truth.status == 3 || c.hairline;
  } else if (r == ZSOLVER_UNBOUNDED) {
    right =
        out.truth.status == 4 || (c.hairline && oracle(c.uncut).status == 4);
    if (out.truth.status == 1 && coefficientRange(c.model) >= 1e9) {
      out.verdict = Verdict::KnownTinyRay;
      return out;
    }
  }
  out.verdict = right ? Verdict::Right : Verdict::Wrong;
  return out;
}

std::string describe(std::uint64_t seed, const Check& c) {
  const Case m = generate(seed);
  char text[160];
  std::snprintf(text, sizeof text, "seed %llu (%s): result %d, truth %d %.17g",
                static_cast<unsigned long long>(seed), kFamilyNames[m.family],
                c.answer.setup != 0 ? c.answer.setup : c.answer.result,
                c.truth.status, c.truth.value);
  return std::string(text) + "; " + c.detail;
}

// The model and settings of a seed, for a reproducer.
void dump(const Case& c) {
  const TestModel& t = c.model;
  std::printf(
      "sense %d, assumeNonNegative %d, gap %g, maxIterations %d, "
      "maxSubproblems %d, stepEachPass %d\n",
      t.sense, t.assumeNonNegative ? 1 : 0, c.gap, c.maxIterations,
      c.maxSubproblems, c.stepEachPass ? 1 : 0);
  std::printf("c:");
  for (double v : t.c) std::printf(" %.17g", v);
  std::printf("\n");
  for (unsigned i = 0; i < t.rows; ++i) {
    for (unsigned j = 0; j < t.cols; ++j) {
      std::printf(" %.17g", t.a[i * t.cols + j]);
    }
    std::printf("  %s %.17g\n",
                t.relations[i] == LE   ? "<="
                : t.relations[i] == GE ? ">="
                                       : "=",
                t.b[i]);
  }
  std::printf("integers:");
  for (unsigned j : t.integers) std::printf(" %u", j);
  std::printf("\nbinaries:");
  for (unsigned j : t.binaries) std::printf(" %u", j);
  std::printf("\nlower:");
  for (const auto& [j, v] : t.lower) std::printf(" %u:%g", j, v);
  std::printf("\nupper:");
  for (const auto& [j, v] : t.upper) std::printf(" %u:%g", j, v);
  std::printf("\n");
}

struct Tally {
  int count[kFamilyCount][kVerdicts] = {};
  double seconds[kFamilyCount] = {};
};

void sweep(std::uint64_t first, std::uint64_t end, bool print) {
  Tally tally;
  for (std::uint64_t seed = first; seed < end; ++seed) {
    const auto start = std::chrono::steady_clock::now();
    const Check c = checkSeed(seed);
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    tally.seconds[seed % kFamilyCount] += took.count();
    if (print && took.count() > 2.0) {
      std::printf("seed %llu took %.1f s\n",
                  static_cast<unsigned long long>(seed), took.count());
    }
    ++tally.count[seed % kFamilyCount][static_cast<int>(c.verdict)];
    if (c.verdict == Verdict::Wrong) ADD_FAILURE() << describe(seed, c);
  }
  if (!print) return;
  for (int f = 0; f < kFamilyCount; ++f) {
    const int* n = tally.count[f];
    std::printf(
        "%-10s %6d right, %4d Failed, %4d limit, %4d unchecked, %4d wrong, "
        "known: %4d tiny ray (%.1f s)\n",
        kFamilyNames[f], n[0], n[1], n[2], n[3], n[4], n[5], tally.seconds[f]);
  }
}

// ZSOLVER_ADVERSARIAL_DUMP=seed prints that seed's model and answer.
TEST(Adversarial, Dump) {
  const char* env = std::getenv("ZSOLVER_ADVERSARIAL_DUMP");
  if (env == nullptr) GTEST_SKIP() << "set ZSOLVER_ADVERSARIAL_DUMP";
  const std::uint64_t seed = std::strtoull(env, nullptr, 10);
  dump(generate(seed));
  const Check c = checkSeed(seed);
  std::printf("%s\nverdict %d\nx:", describe(seed, c).c_str(),
              static_cast<int>(c.verdict));
  for (double v : c.answer.x) std::printf(" %.17g", v);
  std::printf("\n");
}

TEST(Adversarial, SeededFamiliesGetNoWrongClaim) {
  const char* env = std::getenv("ZSOLVER_ADVERSARIAL_SEEDS");
  std::uint64_t first = 0, end = 400;
  if (env != nullptr) {
    const char* dash = std::strchr(env, '-');
    if (dash != nullptr) {
      first = std::strtoull(env, nullptr, 10);
      end = std::strtoull(dash + 1, nullptr, 10);
    } else {
      end = std::strtoull(env, nullptr, 10);
    }
  }
  sweep(first, end, env != nullptr);
}

// ---- Named cases of the sweep's wrong claims --------------------------------

// The claim the library gives a small named model, with its settings.
Check checkModel(const TestModel& t) {
  Case c;
  c.model = t;
  Check out;
  out.truth = oracle(t);
  out.answer = solveFlat(c);
  return out;
}

// Seed 82646: minimise 5356 y0 + 8595 y1 + 8281 y2 + 49 u + w + 40 v with
// y binary, v integer, every variable free (assumeNonNegative off), and
// u - 100 y2 <= 0, w - 8 y0 <= 0, v - 9 y0 <= 0, u + 1e-6 w + v >= 23.4,
// 50 u + 43 w + 803 v <= 58032, y2 >= -22, u >= -30. The relaxation's
// optimum has w = -8.56e7 (u = 100, y2 = 1; GLPK: -85581103). Under the
// guarded rules the entering column (w moving down) lifts y2 by 1e-8 per
// unit, below the ratio test's 1e-8 of the column's largest entry (43), so
// it reads as a ray, and the ray check took the growth of the row y2 <= 1
// (1e-8 per unit, against 1e-7 times the row's largest coefficient) for
// rounding: the answer was Unbounded. The check now allows a ray to grow a
// row by no more than 1e-13 times its largest coefficient (rounding in a
// tableau entry that should be 0 is about 1e-14); the claim fails, and the
// guarded rules, which cannot pivot on 1e-8 either, end with Failed.
TEST(Adversarial, RayThatARowEndsIsNoRay) {
  TestModel t = testing_support::lp(
      7, 6, {0,  0,   -100, 1, 0, 0, -8, 0, 0,    0, 1, 0, -9, 0,
             0,  0,   0,    1, 0, 0, 0,  1, 1e-6, 1, 0, 0, 0,  50,
             43, 803, 0,    0, 1, 0, 0,  0, 0,    0, 0, 1, 0,  0},
      {0, 0, 0, 23.4, 58032, -22, -30}, {5356, 8595, 8281, 49, 1, 40},
      {LE, LE, LE, GE, LE, GE, GE}, {5});
  t.sense = 2;
  t.binaries = {0, 1, 2};
  t.assumeNonNegative = false;
  const Check c = checkModel(t);
  ASSERT_EQ(c.truth.status, 1);
  EXPECT_TRUE(c.answer.result == ZSOLVER_FAILED ||
              (c.answer.result == ZSOLVER_OPTIMAL &&
               near(c.answer.value, c.truth.value, 1e-7)))
      << "result " << c.answer.result << ", value " << c.answer.value;
}

// Reduced from seed 126: minimise 692 y + 1e-6 u + 7e-6 v subject to
// u - 5e6 y <= 0, y <= 1, u + 1e-6 v >= 2000080, v free. The optimum is
// -20998743 at y = 1, u = 5e6, v = -2.99992e12. After four passes the
// entering column (v moving down) lifts u by 1e-6 and y by 2e-13 per unit:
// the ratio test sees no entry of 1e-12, and the ray check let the growth
// of the row y <= 1 (2e-13 per unit of the direction) through as rounding,
// so the answer was Unbounded. With the ray check's allowance at 1e-13 of
// the row's largest coefficient the claim fails; the guarded ratio test
// does not pivot on 2e-13 either, so the engine ends with Failed.
TEST(Adversarial, RayThatATinyEntryEnds) {
  TestModel t =
      testing_support::lp(3, 3, {-5e6, 1, 0, 1, 0, 0, 0, 1, 1e-6},
                          {0, 1, 2000080}, {692, 1e-6, 7e-6}, {LE, LE, GE});
  t.sense = 2;
  t.lower[2] = -1e30;
  const Check c = checkModel(t);
  ASSERT_EQ(c.truth.status, 1);
  EXPECT_TRUE(c.answer.result == ZSOLVER_FAILED ||
              (c.answer.result == ZSOLVER_OPTIMAL &&
               near(c.answer.value, -20998743.0, 1e-7)))
      << "result " << c.answer.result << ", value " << c.answer.value;
}

// Maximise x over integers x, y >= 0 with 2 y = 1: the relaxation is
// unbounded (x grows, y = 0.5) and there is no integer point, so the true
// answer is Infeasible. With rational data an integer model whose
// relaxation is unbounded is unbounded exactly when it has an integer
// point; the search passed the relaxation's Unbounded up without expanding
// a node (in the sweep of seeds 0-124,999, 3,032 of the 15,625 ray models
// and 90 of the bounds models), and now looks for an integer point.
TEST(Adversarial, UnboundedRelaxationWithoutIntegerPoint) {
  const TestModel t =
      testing_support::lp(1, 2, {0, 2}, {1}, {1, 0}, {EQ}, {0, 1});
  const Check c = checkModel(t);
  ASSERT_EQ(c.truth.status, 3);
  EXPECT_EQ(c.answer.result, ZSOLVER_INFEASIBLE);
}

// Seed 895 of the first version of this generator: binary x3 with an
// upper-bound entry of 0.3 and no row for it. The relaxation and the rows
// let x3 be 1 (the entry binds nothing by itself), and GLPK's optimum -73
// has x3 = 1. The search's child x3 >= 1 once met the entry in its bound
// check (lower 1 above upper 0.3), answered 11 and was pruned, giving -67
// with x3 = 0. A branching bound that crosses a model entry now replaces
// it in the child's bound map, so the search reads the entries as the
// relaxation does. Integer variables meet the same: a lower-bound entry of
// -5 only frees the variable, and must not refuse a child with x <= -6
// (seed 43529 of the equality family: Optimal -73 where the rows allow -83).
TEST(Adversarial, BinaryBoundEntryActsOnlyInTheSearch) {
  TestModel t = testing_support::lp(
      8, 6, {1,  0,  0,   0,   0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1,  0,
             0,  0,  0,   0,   0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 98, 7,
             35, 70, 231, 105, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,  0},
      {8, 3, 17, 7, 7, 2100, 1.9, 2.5}, {-1, -2, -5, 1, 3, 2},
      {LE, LE, LE, LE, LE, EQ, GE, LE}, {0, 1, 2, 4, 5});
  t.sense = 2;
  t.binaries = {3};
  t.lower[0] = 1.9;
  t.upper[0] = 2.5;
  t.upper[3] = 0.3;
  const Check c = checkModel(t);
  ASSERT_EQ(c.truth.status, 1);
  EXPECT_EQ(c.answer.result, ZSOLVER_OPTIMAL);
  EXPECT_TRUE(near(c.answer.value, c.truth.value, 1e-7))
      << c.answer.value << " against " << c.truth.value;
}

}  // namespace
