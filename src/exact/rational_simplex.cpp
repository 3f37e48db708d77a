// The exact simplex method behind settle() (exact/ExactLp.h): a dense
// fraction-free tableau of integers, its starting elimination, the first
// phase over artificial columns, the second phase, and the rounding of the
// exact answer to doubles.
#include <algorithm>
// GCC 12 takes Boost.Multiprecision's small-number storage inside the
// integers for read before it is written (a known false alarm in its
// inlined copies), in this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "exact/ExactLp.h"

namespace exact {
namespace {

namespace mp = boost::multiprecision;
using Int = mp::cpp_int;
using Rational = mp::cpp_rational;

constexpr int kArtificial = -1;  // a row's artificial column (never stored)
constexpr int kShift = -2;       // the column that makes a basis feasible

// The exact value of a finite double.
Rational fromDouble(double v) {
  if (v == 0.0) return Rational(0);
  int e = 0;
  const double m = std::frexp(v, &e);  // v = m 2^e, 1/2 <= |m| < 1
  const long long digits = static_cast<long long>(std::ldexp(m, 53));
  e -= 53;
  Int num = digits;
  if (e >= 0) return Rational(num << e);
  Int den = 1;
  den <<= -e;
  return Rational(num, den);
}

unsigned bits(const Int& v) {
  return v == 0 ? 0u : static_cast<unsigned>(mp::msb(mp::abs(v))) + 1u;
}

// The double nearest to p / d (d > 0), ties to even; the integer steps are
// the same on every target.
double nearest(Int p, const Int& d) {
  if (p == 0) return 0.0;
  const bool negative = p < 0;
  if (negative) p = -p;
  // value = p / d = q 2^e with 2^52 <= q < 2^53, or e = -1074 (subnormal).
  long e = static_cast<long>(mp::msb(p)) - static_cast<long>(mp::msb(d)) - 52;
  Int q, r, den;
  auto divide = [&](long shift) {
    Int num = p;
    den = d;
    if (shift >= 0) {
      den <<= shift;
    } else {
      num <<= -shift;
    }
    mp::divide_qr(num, den, q, r);
  };
  const Int low = Int(1) << 52;
  const Int high = Int(1) << 53;
  if (e < -1074) e = -1074;
  divide(e);
  while (q >= high) divide(++e);
  while (q < low && e > -1074) divide(--e);
  const Int twice = r << 1;
  if (twice > den || (twice == den && (q & 1) != 0)) ++q;
  if (e > 1024) return negative ? -HUGE_VAL : HUGE_VAL;
  const double mantissa =
      static_cast<double>(q.convert_to<unsigned long long>());
  const double v = std::ldexp(mantissa, static_cast<int>(e));
  return negative ? -v : v;
}

double nearest(const Rational& v) {
  return nearest(mp::numerator(v), mp::denominator(v));
}

std::string fractionText(const Rational& v) {
  const Int& den = mp::denominator(v);
  std::string text = mp::numerator(v).str();
  if (den != 1) text += "/" + den.str();
  return text;
}

// The tableau is kept fraction-free (integer pivoting, as in Edmonds'
// integer-preserving elimination): every row is scaled by a power of two
// that makes its numbers integers, and every entry is then an integer equal
// to D times the entry of the rational tableau, D > 0 the basis's
// determinant up to sign. A pivot on p = T[r][q] replaces every other row i
// by (p T[i] - T[i][q] T[r]) / D, a division that is exact (Sylvester's
// identity), and D by p: no fraction, no greatest common divisor.
class Settle {
 public:
  Settle(const Problem& problem, const Budget& budget)
      : p(problem), limits(budget) {}

  Answer Run(const std::vector<int>& startBasis);

 private:
  Int& At(unsigned i, unsigned j) {
    return t[static_cast<std::size_t>(i) * (w + 1) + j];
  }
  bool Fail(const std::string& why) {
    answer.outcome = Outcome::OverBudget;
    answer.reason = why;
    return false;
  }
  bool Load();
  bool Pivot(unsigned row, unsigned column);
  bool Start(const std::vector<int>& startBasis);
  bool MakeFeasible();
  // Returns false on the budget; feasible says whether the phase reached 0.
  bool PhaseOne(bool& feasible);
  bool DriveOutArtificials();
  bool PhaseTwo();
  bool OverWork() {
    if (answer.work <= limits.maxWork) return false;
    return !Fail("the settle passed its work budget of " +
                 std::to_string(limits.maxWork) + " operations");
  }
  // Bland's order over every column: standard columns, then each row's
  // artificial, then the shift column.
  unsigned Order(int column, unsigned row) const {
    if (column >= 0) return static_cast<unsigned>(column);
    if (column == kArtificial) return w + row;
    return w + m;
  }
  // The leaving row of column q by the ratio test, ties to Bland's order;
  // -1 when no entry is positive.
  int Leaving(unsigned q);
  void BasicPoint();
  void Ray(unsigned q);

  const Problem& p;
  const Budget& limits;
  Answer answer;
  unsigned m = 0;      // rows
  unsigned w = 0;      // standard columns; the right-hand side is column w
  std::vector<Int> t;  // (m + 1) rows; row m: reduced costs times D
  Int d = 1;           // the common denominator D
  std::vector<int> basis;
  std::vector<char> basic;               // per standard column
  std::vector<Int> cost;                 // per standard column, times 2^k
  std::vector<unsigned> variableColumn;  // per variable
  std::vector<int> partner;  // the other part of a free variable, or -1
};

// v = digits 2^exponent with digits odd (v != 0).
void split(double v, Int& digits, long& exponent) {
  int e = 0;
  const double m = std::frexp(v, &e);
  long long n = static_cast<long long>(std::ldexp(m, 53));
  long x = e - 53;
  while ((n & 1) == 0) {
    n /= 2;
    ++x;
  }
  digits = n;
  exponent = x;
}

// The smallest shift that makes every value of the list an integer.
long integerShift(const std::vector<double>& values) {
  long shift = 0;
  for (double v : values) {
    if (v == 0.0) continue;
    Int digits;
    long e = 0;
    split(v, digits, e);
    if (-e > shift) shift = -e;
  }
  return shift;
}

Int scaled(double v, long shift) {
  if (v == 0.0) return Int(0);
  Int digits;
  long e = 0;
  split(v, digits, e);
  return digits << static_cast<unsigned>(e + shift);
}

bool Settle::Load() {
  m = p.rows;
  w = standardColumnCount(p);
  const unsigned long long entries =
      (static_cast<unsigned long long>(m) + 1) * (w + 1ull);
  if (entries > limits.maxEntries) {
    return Fail("the model's " + std::to_string(m) + " rows and " +
                std::to_string(w) +
                " standard columns pass the settle's size budget of " +
                std::to_string(limits.maxEntries) + " entries");
  }
  for (double v : p.a)
    if (!std::isfinite(v)) return Fail("a coefficient is not finite");
  for (double v : p.b)
    if (!std::isfinite(v)) return Fail("a right-hand side is not finite");
  for (double v : p.c)
    if (!std::isfinite(v)) return Fail("an objective entry is not finite");
  t.assign(static_cast<std::size_t>(entries), Int(0));
  cost.assign(w, Int(0));
  basic.assign(w, 0);
  partner.assign(w, -1);
  variableColumn.resize(p.columns);
  const long costShift = integerShift(p.c);
  unsigned col = 0;
  for (unsigned v = 0; v < p.columns; ++v) {
    variableColumn[v] = col;
    cost[col] = scaled(p.c[v], costShift);
    if (!p.nonNegative[v]) {
      cost[col + 1] = -cost[col];
      partner[col] = static_cast<int>(col + 1);
      partner[col + 1] = static_cast<int>(col);
      ++col;
    }
    ++col;
  }
  std::vector<double> row;
  for (unsigned k = 0; k < m; ++k) {
    // Each row times the power of two that makes its numbers integers
    // (its slack's 1 and its right-hand side included); a row's artificial
    // column keeps its 1, which only scales that artificial.
    row.assign(p.a.begin() + static_cast<std::ptrdiff_t>(k) * p.columns,
               p.a.begin() + static_cast<std::ptrdiff_t>(k + 1) * p.columns);
    row.push_back(p.b[k]);
    row.push_back(1.0);
    const long shift = integerShift(row);
    col = 0;
    for (unsigned v = 0; v < p.columns; ++v) {
      const double a = row[v];
      col = variableColumn[v];
      if (a == 0.0) continue;
      At(k, col) = scaled(a, shift);
      if (!p.nonNegative[v]) At(k, col + 1) = -At(k, col);
    }
    At(k, w) = scaled(p.b[k], shift);
  }
  col = p.columns;
  for (unsigned v = 0; v < p.columns; ++v) {
    if (!p.nonNegative[v]) ++col;
  }
  for (unsigned k = 0; k < m; ++k) {
    if (p.relations[k] == Relation::Equal) continue;
    row.assign(p.a.begin() + static_cast<std::ptrdiff_t>(k) * p.columns,
               p.a.begin() + static_cast<std::ptrdiff_t>(k + 1) * p.columns);
    row.push_back(p.b[k]);
    row.push_back(1.0);
    const Int unit = scaled(1.0, integerShift(row));
    At(k, col++) = p.relations[k] == Relation::LessEqual ? unit : Int(-unit);
  }
  basis.assign(m, kArtificial);
  d = 1;
  unsigned top = 0;
  for (const Int& v : t) top = std::max(top, bits(v));
  for (const Int& v : cost) top = std::max(top, bits(v));
  return top <= limits.maxBits ||
         Fail("a number of the model has " + std::to_string(top) +
              " bits, past the settle's budget of " +
              std::to_string(limits.maxBits));
}

bool Settle::Pivot(unsigned row, unsigned column) {
  const std::size_t stride = w + 1;
  const Int* pr = &t[row * stride];
  const Int pivot = pr[column];
  unsigned top = 0;
  Int product;
  for (unsigned i = 0; i <= m; ++i) {
    if (i == row) continue;
    Int* ri = &t[i * stride];
    const Int f = ri[column];
    for (unsigned j = 0; j <= w; ++j) {
      if (j == column) continue;
      Int& e = ri[j];
      if (f == 0 || pr[j] == 0) {
        if (e == 0) continue;
        e *= pivot;
      } else {
        product = f * pr[j];
        e *= pivot;
        e -= product;
      }
      if (e != 0) {
        e /= d;  // exact
        const unsigned size = bits(e);
        if (size > top) top = size;
        answer.work += 1 + (size / 64) * (size / 64 + 1);
      }
    }
    ri[column] = 0;
  }
  d = pivot;
  if (d < 0) {
    for (Int& e : t) {
      if (e != 0) e = -e;
    }
    d = -d;
  }
  if (basis[row] >= 0) basic[static_cast<unsigned>(basis[row])] = 0;
  basis[row] = static_cast<int>(column);
  basic[column] = 1;
  if (std::max(top, bits(d)) > limits.maxBits) {
    return Fail("an entry of the settle's tableau grew to " +
                std::to_string(std::max(top, bits(d))) +
                " bits, past its budget of " + std::to_string(limits.maxBits));
  }
  return !OverWork();
}

bool Settle::Start(const std::vector<int>& startBasis) {
  // Every row starts on its artificial column; the given columns enter in
  // their order, each in the first row still held by an artificial where it
  // has a non-zero entry (none: it depends on those before it).
  for (int column : startBasis) {
    if (column < 0 || static_cast<unsigned>(column) >= w) continue;
    const unsigned j = static_cast<unsigned>(column);
    if (basic[j]) continue;
    for (unsigned i = 0; i < m; ++i) {
      if (basis[i] != kArtificial || At(i, j) == 0) continue;
      if (!Pivot(i, j)) return false;
      break;
    }
  }
  return true;
}

bool Settle::MakeFeasible() {
  // An artificial column may take either sign: a row whose artificial is
  // basic below 0 is negated. Basic standard columns below 0 are lifted by
  // one shift column with -1 in their rows, entering in the lowest of them
  // (row r negated, the others less row r: D stays).
  const std::size_t stride = w + 1;
  int lowest = -1;
  for (unsigned i = 0; i < m; ++i) {
    if (At(i, w) >= 0) continue;
    if (basis[i] == kArtificial) {
      for (unsigned j = 0; j <= w; ++j) {
        Int& e = At(i, j);
        if (e != 0) e = -e;
      }
    } else if (lowest < 0 || At(i, w) < At(static_cast<unsigned>(lowest), w)) {
      lowest = static_cast<int>(i);
    }
  }
  if (lowest < 0) return true;
  const unsigned r = static_cast<unsigned>(lowest);
  Int* pr = &t[r * stride];
  for (unsigned i = 0; i < m; ++i) {
    if (i == r || basis[i] == kArtificial || At(i, w) >= 0) continue;
    Int* ri = &t[i * stride];
    for (unsigned j = 0; j <= w; ++j) {
      if (pr[j] != 0) ri[j] -= pr[j];
    }
    answer.work += w + 1;
  }
  for (unsigned j = 0; j <= w; ++j) {
    if (pr[j] != 0) pr[j] = -pr[j];
  }
  basic[static_cast<unsigned>(basis[r])] = 0;
  basis[r] = kShift;
  return !OverWork();
}

int Settle::Leaving(unsigned q) {
  // The least ratio T[i][w] / T[i][q] over positive T[i][q], compared by
  // cross products.
  int leave = -1;
  for (unsigned i = 0; i < m; ++i) {
    const Int& e = At(i, q);
    if (e <= 0) continue;
    if (leave < 0) {
      leave = static_cast<int>(i);
      continue;
    }
    const unsigned k = static_cast<unsigned>(leave);
    const Int lhs = At(i, w) * At(k, q);
    const Int rhs = At(k, w) * e;
    if (lhs < rhs || (lhs == rhs && Order(basis[i], i) < Order(basis[k], k))) {
      leave = static_cast<int>(i);
    }
  }
  return leave;
}

bool Settle::PhaseOne(bool& feasible) {
  // Maximise minus the sum of the artificial (and shift) columns: the
  // objective row is the sum of their rows.
  feasible = true;
  for (unsigned i = 0; i < m; ++i) {
    if (basis[i] >= 0) continue;
    for (unsigned j = 0; j <= w; ++j) {
      if (At(i, j) != 0) At(m, j) += At(i, j);
    }
    answer.work += w + 1;
  }
  for (;;) {
    if (At(m, w) == 0) return true;
    int q = -1;
    for (unsigned j = 0; j < w && q < 0; ++j) {
      if (!basic[j] && At(m, j) > 0) q = static_cast<int>(j);
    }
    if (q < 0) {
      feasible = false;  // the artificial sum is at its least, above 0
      return true;
    }
    const int r = Leaving(static_cast<unsigned>(q));
    if (r < 0) {
      // Cannot happen on a bounded phase objective; stop honestly.
      return Fail("the first phase found no leaving row");
    }
    ++answer.pivots;
    if (!Pivot(static_cast<unsigned>(r), static_cast<unsigned>(q))) {
      return false;
    }
  }
}

bool Settle::DriveOutArtificials() {
  // At 0 each one leaves for the lowest standard column with a non-zero
  // entry in its row (a degenerate pivot); a row without one depends on the
  // others and keeps its artificial at 0.
  for (unsigned i = 0; i < m; ++i) {
    if (basis[i] >= 0) continue;
    for (unsigned j = 0; j < w; ++j) {
      if (basic[j] || At(i, j) == 0) continue;
      if (!Pivot(i, j)) return false;
      break;
    }
  }
  return true;
}

bool Settle::PhaseTwo() {
  // The objective row D c - sum of c_B(i) T[i], costs scaled to integers.
  for (unsigned j = 0; j <= w; ++j) {
    At(m, j) = j < w ? Int(d * cost[j]) : Int(0);
  }
  for (unsigned i = 0; i < m; ++i) {
    if (basis[i] < 0) continue;
    const Int& ci = cost[static_cast<unsigned>(basis[i])];
    if (ci == 0) continue;
    for (unsigned j = 0; j <= w; ++j) {
      if (At(i, j) != 0) At(m, j) -= ci * At(i, j);
    }
    answer.work += w + 1;
  }
  for (;;) {
    if (OverWork()) return false;
    int q = -1;
    for (unsigned j = 0; j < w && q < 0; ++j) {
      if (!basic[j] && At(m, j) > 0) q = static_cast<int>(j);
    }
    if (q < 0) {
      // Another optimum: a non-basic column that prices at 0 and moves
      // the point (the negative part of a free variable whose positive
      // part is basic, or the reverse, moves nothing).
      answer.outcome = Outcome::Optimal;
      for (unsigned j = 0; j < w; ++j) {
        if (!basic[j] && At(m, j) == 0 &&
            !(partner[j] >= 0 && basic[static_cast<unsigned>(partner[j])])) {
          answer.outcome = Outcome::OptimalAlternative;
          break;
        }
      }
      BasicPoint();
      return true;
    }
    const int r = Leaving(static_cast<unsigned>(q));
    if (r < 0) {
      answer.outcome = Outcome::Unbounded;
      BasicPoint();
      Ray(static_cast<unsigned>(q));
      return true;
    }
    ++answer.pivots;
    if (!Pivot(static_cast<unsigned>(r), static_cast<unsigned>(q))) {
      return false;
    }
  }
}

void Settle::BasicPoint() {
  std::vector<Int> value(w);  // times D
  for (unsigned i = 0; i < m; ++i) {
    if (basis[i] >= 0) value[static_cast<unsigned>(basis[i])] = At(i, w);
  }
  answer.x.resize(p.columns);
  Rational objective = 0;
  for (unsigned v = 0; v < p.columns; ++v) {
    const unsigned col = variableColumn[v];
    Int x = value[col];
    if (!p.nonNegative[v]) x -= value[col + 1];
    const Rational exactX(x, d);
    answer.x[v] = nearest(exactX);
    if (p.c[v] != 0.0) objective += fromDouble(p.c[v]) * exactX;
  }
  answer.objective = nearest(objective);
  if (!std::isfinite(p.objectiveConstant)) {
    // No fraction for the host's objective: it is what the doubles give.
    answer.hostObjective =
        (p.negateObjective ? -answer.objective : answer.objective) +
        p.objectiveConstant;
    answer.objectiveText.clear();
    return;
  }
  Rational host = p.negateObjective ? Rational(-objective) : objective;
  host += fromDouble(p.objectiveConstant);
  answer.hostObjective = nearest(host);
  answer.objectiveText = fractionText(host);
}

void Settle::Ray(unsigned q) {
  // d = e_q - B^-1 A_q, times D.
  std::vector<Int> step(w);
  step[q] = d;
  for (unsigned i = 0; i < m; ++i) {
    if (basis[i] >= 0) step[static_cast<unsigned>(basis[i])] = -At(i, q);
  }
  std::vector<Int> dir(p.columns);
  Int top = 0;
  for (unsigned v = 0; v < p.columns; ++v) {
    const unsigned col = variableColumn[v];
    dir[v] = step[col];
    if (!p.nonNegative[v]) dir[v] -= step[col + 1];
    const Int size = mp::abs(dir[v]);
    if (size > top) top = size;
  }
  answer.ray.resize(p.columns);
  for (unsigned v = 0; v < p.columns; ++v) {
    answer.ray[v] = top == 0 ? 0.0 : nearest(dir[v], top);
  }
}

Answer Settle::Run(const std::vector<int>& startBasis) {
  if (!Load() || !Start(startBasis) || !MakeFeasible()) return answer;
  bool feasible = true;
  if (!PhaseOne(feasible)) return answer;
  if (!feasible) {
    answer.outcome = Outcome::Infeasible;
  } else if (DriveOutArtificials()) {
    PhaseTwo();
  }
  answer.basis = basis;
  for (int& column : answer.basis) {
    if (column < 0) column = -1;
  }
  return answer;
}

}  // namespace

unsigned standardColumnCount(const Problem& problem) {
  unsigned count = problem.columns;
  for (unsigned v = 0; v < problem.columns; ++v) {
    if (!problem.nonNegative[v]) ++count;
  }
  for (unsigned k = 0; k < problem.rows; ++k) {
    if (problem.relations[k] != Relation::Equal) ++count;
  }
  return count;
}

Answer settle(const Problem& problem, const std::vector<int>& startBasis,
              const Budget& budget) {
  Settle s(problem, budget);
  return s.Run(startBasis);
}

double nearestDouble(const std::string& fraction) {
  const std::size_t slash = fraction.find('/');
  const Int num(fraction.substr(0, slash));
  const Int den(slash == std::string::npos ? std::string("1")
                                           : fraction.substr(slash + 1));
  return nearest(Rational(num, den));
}

}  // namespace exact
