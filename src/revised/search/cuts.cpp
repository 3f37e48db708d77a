/*
 * Finds linear inequalities that an LP point violates although the integer solutions satisfy them.
 * Each separator copies the LP and the point into a Space, derives a base inequality from rows and
 * bounds, rounds it, and hands dense coefficients with an error estimate to Finish, which decides
 * whether a cut is appended. The dense vectors share one layout: columns first, then the logical
 * of row i at cols + i. CutPool runs the separators, ranks their candidates and remembers the cuts
 * it took across rounds. AppendCuts adds cuts to the LP as rows, after which a new Space is
 * needed.
 */
#include "revised/search/cuts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace revised {

namespace {

using Index = std::int32_t;
inline std::size_t U(Index i) { return static_cast<std::size_t>(i); }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kRelativeMargin = 1e-9;  // of |rhs| + sum |a_j| M_j
constexpr double kCancelMargin = 1e-13;   // of the summed magnitudes
constexpr double kSmallCoefficient = 1e-9;
constexpr double kMaxDynamism = 1e6;
constexpr double kMinViolation = 1e-6;
// Both roundings divide by the fraction or by one minus it, so this range keeps those factors at
// 100 or less.
constexpr double kMinFraction = 0.01;  // f0 in [0.01, 0.99]
constexpr Index kMaxAggregation = 3;   // rows in one MIR base inequality
constexpr Index kMaxDeltas = 8;

// The variables the base inequalities run over: the columns, then the
// logicals s_i = -a_i . x with bounds [-rowUpper, -rowLower]. An integer
// column's bounds are rounded inward.
struct Space {
  // Held by reference while the members below are copies, so the LP must outlive the Space and
  // stay unchanged while it is in use.
  const CutLp& lp;
  std::vector<double> lower, upper, value;
  std::vector<bool> integer;
  std::vector<Index> rowStart, rowCol;  // A row-wise, columns ascending
  std::vector<double> rowVal;

  Space(const CutLp& in, const std::vector<double>& x) : lp(in) {
    const Index n = lp.cols, m = lp.rows;
    lower.resize(U(n + m));
    upper.resize(U(n + m));
    value.assign(U(n + m), 0.0);
    // Only columns are flagged later, so a logical is rounded as a continuous variable even when
    // its row is all integer.
    integer.assign(U(n + m), false);
    for (Index j = 0; j < n; ++j) {
      double l = lp.colLower[U(j)], u = lp.colUpper[U(j)];
      if (lp.isInteger[U(j)]) {
        integer[U(j)] = true;
        // The slack keeps a bound that is integral up to rounding: 3.0000000001 becomes
        // ceil(2.9999999991) = 3, where a plain ceil would give 4 and cut off the point 3.
        if (std::isfinite(l)) l = std::ceil(l - 1e-9);
        if (std::isfinite(u)) u = std::floor(u + 1e-9);
      }
      lower[U(j)] = l;
      upper[U(j)] = u;
      value[U(j)] = x[U(j)];
    }
    // Transposes A by counting. The counts are shifted by one so that their running sums give the
    // row starts, and fill holds the next free slot of each row. Visiting columns in ascending
    // order is what leaves rowCol ascending within a row.
    std::vector<Index> count(U(m) + 1, 0);
    for (Index e = 0; e < lp.start[U(n)]; ++e) ++count[U(lp.index[U(e)]) + 1];
    rowStart.assign(U(m) + 1, 0);
    for (Index i = 0; i < m; ++i)
      rowStart[U(i) + 1] = rowStart[U(i)] + count[U(i) + 1];
    rowCol.resize(U(rowStart[U(m)]));
    rowVal.resize(U(rowStart[U(m)]));
    std::vector<Index> fill(rowStart.begin(), rowStart.end() - 1);
    for (Index j = 0; j < n; ++j) {
      for (Index e = lp.start[U(j)]; e < lp.start[U(j) + 1]; ++e) {
        const Index i = lp.index[U(e)];
        rowCol[U(fill[U(i)])] = j;
        rowVal[U(fill[U(i)])] = lp.value[U(e)];
        ++fill[U(i)];
      }
    }
    for (Index i = 0; i < m; ++i) {
      // Negation swaps the limits: 2 <= a_i . x <= 5 becomes -5 <= s_i <= -2, and an absent upper
      // limit becomes an absent lower bound.
      lower[U(n + i)] = -lp.rowUpper[U(i)];
      upper[U(n + i)] = -lp.rowLower[U(i)];
      double s = 0.0;
      for (Index e = rowStart[U(i)]; e < rowStart[U(i) + 1]; ++e) {
        s += rowVal[U(e)] * x[U(rowCol[U(e)])];
      }
      value[U(n + i)] = -s;
    }
  }
  Index total() const { return lp.cols + lp.rows; }
  // Scales relative errors into absolute ones. A free variable yields infinity, on which Finish
  // gives up the cut; the floor of 1 keeps the margin positive for bounds at zero. Bounds [-7, 3]
  // give 7, and [0, inf) gives 1.
  double Magnitude(Index j) const {  // M_j: the largest finite |bound|
    double mj = 0.0;
    if (std::isfinite(lower[U(j)])) mj = std::fabs(lower[U(j)]);
    if (std::isfinite(upper[U(j)])) mj = std::max(mj, std::fabs(upper[U(j)]));
    if (!std::isfinite(lower[U(j)]) && !std::isfinite(upper[U(j)])) return kInf;
    return std::max(mj, 1.0);
  }
  // The bound a variable is complemented at: +1 lower, -1 upper, 0 none.
  // The nearer to its value; the lower one on a tie.
  int NearBound(Index j) const {
    const bool hl = std::isfinite(lower[U(j)]), hu = std::isfinite(upper[U(j)]);
    if (hl && hu) {
      return value[U(j)] - lower[U(j)] <= upper[U(j)] - value[U(j)] ? 1 : -1;
    }
    return hl ? 1 : hu ? -1 : 0;
  }
};

// Steps 3-5 of the header for a cut c . v <= r over the whole space:
// logicals substituted, small coefficients removed, dynamism checked, the
// margin added; appended to out when violated at x.
void Finish(const Space& sp, const std::vector<double>& c, double r,
            double rMagnitude, double extraMargin, Cut::Kind kind,
            std::vector<Cut>& out) {
  const Index n = sp.lp.cols, m = sp.lp.rows;
  // Since s_i = -a_i . x, the term c_i s_i subtracts c_i times row i from the column coefficients.
  // mag sums the absolute terms, so that 1e6 - 1e6 + 1 is charged for rounding at the size of 2e6
  // and not of the 1 that remains.
  std::vector<double> a(c.begin(), c.begin() + n);
  std::vector<double> mag(U(n), 0.0);
  for (Index j = 0; j < n; ++j) mag[U(j)] = std::fabs(a[U(j)]);
  for (Index i = 0; i < m; ++i) {
    const double ci = c[U(n + i)];
    if (ci == 0.0) continue;
    for (Index e = sp.rowStart[U(i)]; e < sp.rowStart[U(i) + 1]; ++e) {
      const Index j = sp.rowCol[U(e)];
      const double t = ci * sp.rowVal[U(e)];
      a[U(j)] -= t;
      mag[U(j)] += std::fabs(t);
    }
  }
  double largest = 0.0;
  for (Index j = 0; j < n; ++j) largest = std::max(largest, std::fabs(a[U(j)]));
  // A zero row cannot separate anything, and an infinite coefficient or right-hand side cannot be
  // repaired by a margin.
  if (!(largest > 0.0) || !std::isfinite(largest) || !std::isfinite(r)) return;
  double margin =
      kRelativeMargin * std::fabs(r) + kCancelMargin * rMagnitude + extraMargin;
  double smallest = kInf;
  for (Index j = 0; j < n; ++j) {
    const double aj = a[U(j)];
    // A zero with positive mag came from cancellation. It goes on, because its true value may
    // differ from zero and must still be paid for in the margin.
    if (aj == 0.0 && mag[U(j)] == 0.0) continue;
    const double mj = sp.Magnitude(j);
    if (std::fabs(aj) < kSmallCoefficient * largest) {
      // Removed: a_j x_j >= a_j times the bound it is least at.
      const double bound = aj > 0.0 ? sp.lower[U(j)] : sp.upper[U(j)];
      if (aj != 0.0) {
        if (!std::isfinite(bound)) return;
        r -= aj * bound;
        margin += kRelativeMargin * std::fabs(aj * bound);
      }
      if (mag[U(j)] > 0.0) {
        if (!std::isfinite(mj)) return;
        margin += kCancelMargin * mag[U(j)] * mj;
      }
      a[U(j)] = 0.0;
      continue;
    }
    if (!std::isfinite(mj)) return;
    smallest = std::min(smallest, std::fabs(aj));
    margin +=
        (kRelativeMargin * std::fabs(aj) + kCancelMargin * mag[U(j)]) * mj;
  }
  // smallest covers only the coefficients that stayed. One at 1e-8 of the largest survives the
  // removal above but fails here, so the whole cut is dropped.
  if (largest > kMaxDynamism * smallest) return;
  // Raising the right-hand side only weakens the cut, so the accumulated rounding errors cannot
  // make it exclude a point it should keep.
  r += margin;
  Cut cut;
  cut.kind = kind;
  double activity = 0.0;
  for (Index j = 0; j < n; ++j) {
    if (a[U(j)] == 0.0) continue;
    // Pushing in ascending j gives the sorted indices that SparseDot relies on.
    cut.index.push_back(j);
    cut.value.push_back(a[U(j)]);
    activity += a[U(j)] * sp.value[U(j)];
  }
  cut.rhs = r;
  // Tested after the margin is in, so the weakened cut itself must be violated. Dividing by
  // largest makes the test independent of scale: activity 10.5 against 10 with largest 5 counts as
  // 0.1.
  if ((activity - r) / largest <= kMinViolation) return;
  out.push_back(std::move(cut));
}

// The Gomory mixed-integer cut of one tableau row sum_j alpha_j v_j = 0.
void GomoryOfRow(const Space& sp, const std::vector<double>& alpha,
                 const std::vector<double>& alphaError, std::vector<Cut>& out) {
  const Index total = sp.total();
  std::vector<int> side(U(total), 0);
  // Writing v_j as its bound plus or minus t_j moves the constants to the right: the row becomes
  // sum a'_j t_j = beta with beta = -sum alpha_j bound_j.
  double beta = 0.0, betaMagnitude = 0.0, rowError = 0.0;
  for (Index j = 0; j < total; ++j) {
    const double aj = alpha[U(j)];
    // An absent variable needs no bound; its side stays 0, which makes the second loop skip it.
    if (aj == 0.0) continue;
    const int s = sp.NearBound(j);
    if (s == 0) return;
    side[U(j)] = s;
    const double bound = s > 0 ? sp.lower[U(j)] : sp.upper[U(j)];
    beta -= aj * bound;
    betaMagnitude += std::fabs(aj * bound);
    rowError += alphaError[U(j)] * sp.Magnitude(j);
  }
  // floor rounds towards minus infinity, so f0 is never negative: beta = 2.25 gives 0.25 and beta
  // = -0.25 gives 0.75.
  const double f0 = beta - std::floor(beta);
  if (f0 < kMinFraction || f0 > 1.0 - kMinFraction) return;
  // sum g_j t_j >= 1, then t_j = side_j (v_j - bound_j); as c . v <= r.
  std::vector<double> c(U(total), 0.0);
  double r = -1.0, rMagnitude = 1.0;
  for (Index j = 0; j < total; ++j) {
    if (side[U(j)] == 0) continue;
    // At an upper bound v = u - t, so the coefficient of t has the opposite sign.
    const double ap = side[U(j)] > 0 ? alpha[U(j)] : -alpha[U(j)];
    double g;
    if (sp.integer[U(j)]) {
      // With f0 = 0.25, an integer variable with ap = 1.2 has fj = 0.2 and g = 0.8, while ap =
      // -0.4 has fj = 0.6 and g = 0.4 / 0.75. An integral ap gives 0 and drops out.
      const double fj = ap - std::floor(ap);
      g = fj <= f0 ? fj / f0 : (1.0 - fj) / (1.0 - f0);
    } else {
      // Continuous variables keep their full size: with f0 = 0.25, ap = 0.5 gives 2 and ap = -0.3
      // gives 0.4.
      g = ap >= 0.0 ? ap / f0 : -ap / (1.0 - f0);
    }
    if (g == 0.0) continue;
    const double bound = side[U(j)] > 0 ? sp.lower[U(j)] : sp.upper[U(j)];
    // The inequality is negated to get the <= form. For an upper bound 3 and g = 0.5 alone, 0.5 (3
    // - v) >= 1 becomes 0.5 v <= 0.5: c is 0.5 and r is -1 + 1.5.
    c[U(j)] = -side[U(j)] * g;
    r -= side[U(j)] * g * bound;
    rMagnitude += std::fabs(g * bound);
  }
  // An error in a row entry can grow by at most this factor when it passes through the rounding,
  // so the row's error is scaled by it before it enters the margin.
  const double slope = 1.0 / std::min(f0, 1.0 - f0);
  const double extra = slope * (rowError + kCancelMargin * betaMagnitude);
  Finish(sp, c, r, rMagnitude, extra, Cut::Kind::Gomory, out);
}

// The MIR cut of g . v <= beta (over the space) with divisor delta, as
// c . v <= r; false when a variable lacks the bound it needs or f is out
// of range.
bool MirOfBase(const Space& sp, const std::vector<double>& g, double beta,
               double delta, std::vector<double>& c, double& r,
               double& rMagnitude) {
  const Index total = sp.total();
  std::vector<int> side(U(total), 0);
  double b = beta;
  rMagnitude = std::fabs(beta);
  for (Index j = 0; j < total; ++j) {
    const double gj = g[U(j)];
    if (gj == 0.0) continue;
    int s = sp.NearBound(j);
    if (!sp.integer[U(j)]) {
      // A continuous variable whose coefficient in t comes out >= 0 is
      // dropped, so prefer the bound that gives it when that bound exists.
      const int drop = gj > 0.0 ? 1 : -1;
      const double db = drop > 0 ? sp.lower[U(j)] : sp.upper[U(j)];
      if (std::isfinite(db)) s = drop;
    }
    if (s == 0) return false;
    side[U(j)] = s;
    const double bound = s > 0 ? sp.lower[U(j)] : sp.upper[U(j)];
    b -= gj * bound;
    rMagnitude += std::fabs(gj * bound);
  }
  // delta must be positive, or the division would turn the inequality round. For 3y <= 7 with y >=
  // 0 integer and delta 3, bd is 2.33 and f is 0.33; the result is 3y <= 6.
  const double bd = b / delta;
  const double f = bd - std::floor(bd);
  if (f < kMinFraction || f > 1.0 - kMinFraction) return false;
  // sum_int (floor(a~) + max(0, f_j - f) / (1 - f)) t + sum_{cont, a~<0}
  // a~ / (1 - f) t <= floor(b~), with a~ = a' / delta; times delta.
  c.assign(U(total), 0.0);
  r = std::floor(bd) * delta;
  for (Index j = 0; j < total; ++j) {
    if (side[U(j)] == 0) continue;
    const double ap = (side[U(j)] > 0 ? g[U(j)] : -g[U(j)]) / delta;
    double h;
    if (sp.integer[U(j)]) {
      const double fl = std::floor(ap);
      // With f = 1/3, ap = 1.5 gives 1 + (0.5 - 1/3) / (2/3) = 1.25. A fractional part up to f is
      // simply rounded down.
      h = fl + std::max(0.0, ap - fl - f) / (1.0 - f);
    } else {
      h = ap < 0.0 ? ap / (1.0 - f) : 0.0;
    }
    h *= delta;
    if (h == 0.0) continue;
    const double bound = side[U(j)] > 0 ? sp.lower[U(j)] : sp.upper[U(j)];
    // h t_j = h side_j (v_j - bound_j)
    c[U(j)] = side[U(j)] * h;
    r += side[U(j)] * h * bound;
    rMagnitude += std::fabs(h * bound);
  }
  return true;
}

// Distance from the point to the cut while logicals are still separate variables. It serves to
// rank divisors; Finish makes the final test over the columns. An empty cut gets -inf and so loses
// to any other.
double Violation(const Space& sp, const std::vector<double>& c, double r) {
  double act = 0.0, norm = 0.0;
  for (Index j = 0; j < sp.total(); ++j) {
    act += c[U(j)] * sp.value[U(j)];
    norm += c[U(j)] * c[U(j)];
  }
  return norm > 0.0 ? (act - r) / std::sqrt(norm) : -kInf;
}

// Tries the divisors on one base inequality and keeps the most violated.
void MirOfAggregation(const Space& sp, const std::vector<double>& g,
                      double beta, std::vector<Cut>& out) {
  std::vector<double> deltas;
  // Dividing by a column's own |g_j| makes its coefficient 1 or -1, which rounds without loss.
  // Only integer columns strictly between their bounds supply divisors, the first eight distinct
  // ones in column order; 1.0 is then added if absent.
  for (Index j = 0; j < sp.lp.cols && Index(deltas.size()) < kMaxDeltas; ++j) {
    if (!sp.integer[U(j)] || g[U(j)] == 0.0) continue;
    if (!(sp.value[U(j)] > sp.lower[U(j)] + 1e-6 &&
          sp.value[U(j)] < sp.upper[U(j)] - 1e-6))
      continue;
    const double d = std::fabs(g[U(j)]);
    if (std::find(deltas.begin(), deltas.end(), d) == deltas.end()) {
      deltas.push_back(d);
    }
  }
  if (std::find(deltas.begin(), deltas.end(), 1.0) == deltas.end()) {
    deltas.push_back(1.0);
  }
  std::vector<double> c, bestC;
  // Starting at the least useful violation means that bestDelta stays 0, and bestC empty, unless
  // some divisor beats it.
  double r = 0.0, rm = 0.0, bestR = 0.0, bestRm = 0.0, best = kMinViolation;
  double bestDelta = 0.0;
  auto tryDelta = [&](double d) {
    if (!MirOfBase(sp, g, beta, d, c, r, rm)) return;
    const double v = Violation(sp, c, r);
    if (v > best) {
      best = v;
      bestC = c;
      bestR = r;
      bestRm = rm;
      bestDelta = d;
    }
  };
  for (double d : deltas) tryDelta(d);
  if (bestDelta > 0.0) {
    // A fixed copy, because tryDelta may replace bestDelta inside the loop: if d0 / 2 won,
    // dividing bestDelta by 4 would try d0 / 8.
    const double d0 = bestDelta;
    for (double k : {2.0, 4.0, 8.0}) tryDelta(d0 / k);
    Finish(sp, bestC, bestR, bestRm, 0.0, Cut::Kind::Mir, out);
  }
}

}  // namespace

void SeparateGomory(const CutLp& lp, const std::vector<double>& x,
                    const TableauRows& tableau, std::vector<Cut>& out) {
  const Space sp(lp, x);
  const Index n = lp.cols, m = lp.rows, total = sp.total();
  std::vector<double> rho, alpha(U(total)), error(U(total));
  for (Index p = 0; p < tableau.Positions(); ++p) {
    const Index k = tableau.BasicVariable(p);
    if (k < 0 || k >= n || !sp.integer[U(k)]) continue;
    // A cheap test before the multipliers are requested. GomoryOfRow applies the stricter range to
    // the f0 it computes from the row.
    const double f = x[U(k)] - std::floor(x[U(k)]);
    if (f < 0.005 || f > 0.995) continue;
    tableau.RowMultipliers(p, rho);
    if (Index(rho.size()) != m) continue;
    for (Index j = 0; j < n; ++j) {
      double s = 0.0, mag = 0.0;
      for (Index e = lp.start[U(j)]; e < lp.start[U(j) + 1]; ++e) {
        // Because A x + s = 0, the combination rho . (A x + s) = 0 holds for any rho, so
        // inaccurate multipliers still give a true equation. Only the rounding of these sums needs
        // an error term; the logical entries below are plain copies and have none.
        const double t = rho[U(lp.index[U(e)])] * lp.value[U(e)];
        s += t;
        mag += std::fabs(t);
      }
      alpha[U(j)] = s;
      error[U(j)] = 32.0 * kEps * mag;
    }
    for (Index i = 0; i < m; ++i) {
      alpha[U(n + i)] = rho[U(i)];
      error[U(n + i)] = 0.0;
    }
    GomoryOfRow(sp, alpha, error, out);
  }
}

void SeparateMir(const CutLp& lp, const std::vector<double>& x,
                 std::vector<Cut>& out) {
  const Space sp(lp, x);
  const Index n = lp.cols, m = lp.rows, total = sp.total();
  std::vector<double> g(U(total));
  std::vector<bool> used(U(m));
  for (Index i = 0; i < m; ++i) {
    // Each finite limit is its own base inequality: 2x >= 3 is used as -2x <= -3, and an equality
    // row is tried both ways.
    for (int sign : {1, -1}) {
      const double limit = sign > 0 ? lp.rowUpper[U(i)] : lp.rowLower[U(i)];
      if (!std::isfinite(limit)) continue;
      // sign * a_i . x <= sign * limit
      std::fill(g.begin(), g.end(), 0.0);
      for (Index e = sp.rowStart[U(i)]; e < sp.rowStart[U(i) + 1]; ++e) {
        g[U(sp.rowCol[U(e)])] = sign * sp.rowVal[U(e)];
      }
      double beta = sign * limit;
      std::fill(used.begin(), used.end(), false);
      used[U(i)] = true;
      for (Index level = 1;; ++level) {
        // Runs before each further row is added, so one row and sign can yield a cut at each of up
        // to three levels.
        MirOfAggregation(sp, g, beta, out);
        if (level == kMaxAggregation) break;
        // Eliminate the continuous column farthest inside its bounds
        // through a row, not yet used, where it appears and whose limit
        // on the needed side binds at x.
        Index pick = -1;
        // Columns at a bound are not worth eliminating. A free column has infinite distance and is
        // taken first, which helps because MirOfBase fails on a free variable.
        double far = 1e-6;
        for (Index j = 0; j < n; ++j) {
          if (sp.integer[U(j)] || std::fabs(g[U(j)]) < 1e-9) continue;
          const double d = std::min(sp.value[U(j)] - sp.lower[U(j)],
                                    sp.upper[U(j)] - sp.value[U(j)]);
          if (d > far) {
            far = d;
            pick = j;
          }
        }
        if (pick < 0) break;
        Index row = -1;
        double lambda = 0.0;
        for (Index e = lp.start[U(pick)]; e < lp.start[U(pick) + 1]; ++e) {
          const Index q = lp.index[U(e)];
          if (used[U(q)]) continue;
          // For g[pick] = 6 and entry 2, l is -3. A negative multiplier reverses the row, so its
          // lower limit L is the one to use: -3 a_q . x <= -3 L.
          const double l = -g[U(pick)] / lp.value[U(e)];
          const double lim = l > 0.0 ? lp.rowUpper[U(q)] : lp.rowLower[U(q)];
          if (!std::isfinite(lim)) continue;
          const double act = -sp.value[U(n + q)];
          // A row with slack at x would loosen the sum by |l| times that slack and make a violated
          // cut less likely.
          if (std::fabs(act - lim) > 1e-6 * (1.0 + std::fabs(lim))) continue;
          row = q;
          lambda = l;
          break;
        }
        if (row < 0) break;
        used[U(row)] = true;
        for (Index e = sp.rowStart[U(row)]; e < sp.rowStart[U(row) + 1]; ++e) {
          g[U(sp.rowCol[U(e)])] += lambda * sp.rowVal[U(e)];
        }
        // g[pick] is now zero up to rounding; what is left stays in the
        // inequality (exact as computed) and Finish removes it safely.
        beta +=
            lambda * (lambda > 0.0 ? lp.rowUpper[U(row)] : lp.rowLower[U(row)]);
      }
    }
  }
}

void SeparateCovers(const CutLp& lp, const std::vector<double>& x,
                    std::vector<Cut>& out) {
  const Space sp(lp, x);
  const Index n = lp.cols, m = lp.rows;
  // One binary of the knapsack, complemented where needed so that a is positive.
  struct Item {
    Index j;
    double a;
    double xv;  // value of x or of its complement
    bool complemented;
  };
  std::vector<Item> items;
  std::vector<Index> order;
  for (Index i = 0; i < m; ++i) {
    for (int sign : {1, -1}) {
      const double limit = sign > 0 ? lp.rowUpper[U(i)] : lp.rowLower[U(i)];
      if (!std::isfinite(limit)) continue;
      double beta = sign * limit, magnitude = std::fabs(limit);
      items.clear();
      bool ok = true;
      for (Index e = sp.rowStart[U(i)]; e < sp.rowStart[U(i) + 1] && ok; ++e) {
        const Index j = sp.rowCol[U(e)];
        const double a = sign * sp.rowVal[U(e)];
        if (a == 0.0) continue;
        const bool binary =
            sp.integer[U(j)] && sp.lower[U(j)] == 0.0 && sp.upper[U(j)] == 1.0;
        if (!binary) {
          // A non-binary term is replaced by its least value, which uses up capacity: 2y with y in
          // [3, 8] takes 6, so a capacity of 10 becomes 4. Without that bound the row cannot be
          // used.
          const double bound = a > 0.0 ? sp.lower[U(j)] : sp.upper[U(j)];
          if (!std::isfinite(bound)) ok = false;
          beta -= a * bound;
          magnitude += std::fabs(a * bound);
          continue;
        }
        if (a > 0.0) {
          items.push_back({j, a, sp.value[U(j)], false});
        } else {
          // A negative coefficient is turned by x = 1 - (1 - x): 5x - 4y <= 3 becomes 5x + 4(1 -
          // y) <= 7.
          items.push_back({j, -a, 1.0 - sp.value[U(j)], true});
          beta -= a;
          magnitude += -a;
        }
      }
      // With negative capacity the empty set would already count as a cover.
      if (!ok || items.size() < 2 || beta < 0.0) continue;
      // The weight must exceed the capacity by this much, so that a set which exactly fits is not
      // taken for a cover through rounding in beta.
      const double margin = kRelativeMargin * (1.0 + magnitude);
      double sum = 0.0;
      for (const Item& it : items) sum += it.a;
      if (!(sum > beta + margin)) continue;
      // Greedy cover: largest value first (then larger a, lower index).
      order.resize(items.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](Index p, Index q) {
        // The cover cut is violated when the members' values sum to more than their number less
        // one, so values near 1 come first.
        if (items[U(p)].xv != items[U(q)].xv)
          return items[U(p)].xv > items[U(q)].xv;
        return items[U(p)].a > items[U(q)].a;
      });
      std::vector<bool> in(items.size(), false);
      double weight = 0.0;
      std::size_t k = 0;
      for (; k < order.size() && !(weight > beta + margin); ++k) {
        in[U(order[k])] = true;
        weight += items[U(order[k])].a;
      }
      if (!(weight > beta + margin)) continue;
      // Minimal: drop members, smallest value first, while still a cover.
      for (std::size_t q = k; q-- > 0;) {
        const Item& it = items[U(order[q])];
        if (weight - it.a > beta + margin) {
          in[U(order[q])] = false;
          weight -= it.a;
        }
      }
      double largestIn = 0.0;
      Index size = 0;
      for (std::size_t p = 0; p < items.size(); ++p) {
        if (!in[p]) continue;
        ++size;
        largestIn = std::max(largestIn, items[p].a);
      }
      // Extended cover: items at least as heavy as every member join.
      std::vector<double> c(U(n + m), 0.0);
      double r = size - 1.0;
      for (std::size_t p = 0; p < items.size(); ++p) {
        // Swapping such an item for any member leaves a cover, so it can join the left side with r
        // unchanged. For the cover {6, 5} an item of weight 7 joins and one of weight 3 does not.
        if (!in[p] && items[p].a < largestIn) continue;
        const Item& it = items[p];
        if (it.complemented) {
          // The term is 1 - x_j, whose constant moves to the right: x_1 + (1 - x_2) <= 1 becomes
          // x_1 - x_2 <= 0.
          c[U(it.j)] = -1.0;
          r -= 1.0;
        } else {
          c[U(it.j)] = 1.0;
        }
      }
      Finish(sp, c, r, std::fabs(r), 0.0, Cut::Kind::Cover, out);
    }
  }
}

void AppendCuts(CutLp& lp, const std::vector<Cut>& cuts) {
  const Index n = lp.cols, m = lp.rows;
  // A is stored by columns, so new rows lengthen the columns in the middle of the arrays. The
  // arrays are therefore rebuilt with room for the old entries and the cut entries of each column.
  std::vector<Index> extra(U(n), 0);
  for (const Cut& c : cuts) {
    for (Index j : c.index) ++extra[U(j)];
  }
  std::vector<Index> start(U(n) + 1, 0);
  for (Index j = 0; j < n; ++j) {
    start[U(j) + 1] =
        start[U(j)] + (lp.start[U(j) + 1] - lp.start[U(j)]) + extra[U(j)];
  }
  std::vector<Index> index(U(start[U(n)]));
  std::vector<double> value(U(start[U(n)]));
  std::vector<Index> fill(U(n));
  for (Index j = 0; j < n; ++j) {
    Index at = start[U(j)];
    for (Index e = lp.start[U(j)]; e < lp.start[U(j) + 1]; ++e) {
      index[U(at)] = lp.index[U(e)];
      value[U(at)] = lp.value[U(e)];
      ++at;
    }
    fill[U(j)] = at;
  }
  for (std::size_t r = 0; r < cuts.size(); ++r) {
    const Cut& c = cuts[r];
    for (std::size_t k = 0; k < c.index.size(); ++k) {
      const Index j = c.index[k];
      // Cut r becomes row m + r, with m the row count before the call. Cuts are visited in order,
      // so a column's new entries follow its old ones by ascending row.
      index[U(fill[U(j)])] = m + static_cast<Index>(r);
      value[U(fill[U(j)])] = c.value[k];
      ++fill[U(j)];
    }
    lp.rowLower.push_back(-kInf);
    lp.rowUpper.push_back(c.rhs);
  }
  lp.rows = m + static_cast<Index>(cuts.size());
  lp.start = std::move(start);
  lp.index = std::move(index);
  lp.value = std::move(value);
}

double CutEfficacy(const Cut& cut, const std::vector<double>& x) {
  double act = 0.0, norm = 0.0;
  for (std::size_t k = 0; k < cut.index.size(); ++k) {
    act += cut.value[k] * x[U(cut.index[k])];
    norm += cut.value[k] * cut.value[k];
  }
  // An empty cut scores 0, which is below the default minEfficacy.
  return norm > 0.0 ? (act - cut.rhs) / std::sqrt(norm) : 0.0;
}

namespace {
// Merges the two index lists in one pass; both must be ascending, or common columns would be
// missed.
double SparseDot(const Cut& a, const Cut& b) {
  double s = 0.0;
  std::size_t p = 0, q = 0;
  while (p < a.index.size() && q < b.index.size()) {
    if (a.index[p] < b.index[q]) {
      ++p;
    } else if (b.index[q] < a.index[p]) {
      ++q;
    } else {
      s += a.value[p] * b.value[q];
      ++p;
      ++q;
    }
  }
  return s;
}
double Norm(const Cut& a) { return std::sqrt(SparseDot(a, a)); }
}  // namespace

std::int32_t CutPool::Round(const CutLp& lp, const std::vector<double>& x,
                            const TableauRows* tableau,
                            std::vector<Cut>& fresh) {
  fresh.clear();
  // A round is counted per call that gets past this test, even if it finds no cut.
  if (rounds_ >= limits_.rounds) return 0;
  ++rounds_;
  std::vector<Cut> candidates;
  // Without a tableau only the Gomory cuts are left out. The order of these calls also settles
  // ties in Select, whose sort is stable.
  if (tableau != nullptr) SeparateGomory(lp, x, *tableau, candidates);
  SeparateMir(lp, x, candidates);
  SeparateCovers(lp, x, candidates);
  return Select(x, candidates, fresh);
}

std::int32_t CutPool::Select(const std::vector<double>& x,
                             std::vector<Cut>& candidates,
                             std::vector<Cut>& fresh) {
  fresh.clear();
  std::vector<double> eff(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    eff[k] = CutEfficacy(candidates[k], x);
  }
  std::vector<std::size_t> order(candidates.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(
      order.begin(), order.end(),
      [&](std::size_t p, std::size_t q) { return eff[p] > eff[q]; });
  // cuts_ grows inside the loop, so this mark separates the round's own cuts for the limit, while
  // the parallelism test runs over old and new ones alike.
  const std::size_t before = cuts_.size();
  for (std::size_t k : order) {
    if (Index(cuts_.size() - before) >= limits_.cutsPerRound) break;
    // Efficacies descend, so no later candidate can pass either.
    if (!(eff[k] >= limits_.minEfficacy)) break;
    const Cut& cand = candidates[k];
    const double nc = Norm(cand);
    bool parallel = false;
    for (std::size_t t = 0; t < cuts_.size() && !parallel; ++t) {
      // (1, 1) against (1, 0.9) gives 1.9 / 1.9026 = 0.9986, above the default 0.98, so the later
      // one is skipped. The sign counts: opposite normals give -1 and pass.
      const double cosine = SparseDot(cand, cuts_[t]) / (nc * norms_[t]);
      parallel = cosine > limits_.maxParallelism;
    }
    if (parallel) continue;
    cuts_.push_back(cand);
    // norms_[t] belongs to cuts_[t], so the two must grow together.
    norms_.push_back(nc);
    fresh.push_back(cand);
  }
  return static_cast<std::int32_t>(fresh.size());
}

}  // namespace revised
