#include "models.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bench {

std::uint64_t Rng::next() {
  state += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::int64_t Rng::integer(std::int64_t lo, std::int64_t hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  return lo + static_cast<std::int64_t>(next() % span);
}

double Rng::cents(double lo, double hi) {
  const auto l = static_cast<std::int64_t>(std::llround(lo * 100));
  const auto h = static_cast<std::int64_t>(std::llround(hi * 100));
  return static_cast<double>(integer(l, h)) / 100.0;
}

bool Rng::percent(unsigned p) { return next() % 100 < p; }

bool Model::isInteger(unsigned j) const {
  return std::find(integers.begin(), integers.end(), j) != integers.end() ||
         std::find(binaries.begin(), binaries.end(), j) != binaries.end();
}

const char* className(ModelClass kind) {
  switch (kind) {
    case ModelClass::ProductMix:
      return "product-mix";
    case ModelClass::Diet:
      return "diet";
    case ModelClass::Transportation:
      return "transportation";
    case ModelClass::Mixed:
      return "mixed";
    case ModelClass::Knapsack:
      return "knapsack";
    case ModelClass::IntegerMix:
      return "integer-mix";
  }
  return "?";
}

bool parseClass(const std::string& name, ModelClass& kind) {
  for (ModelClass k :
       {ModelClass::ProductMix, ModelClass::Diet, ModelClass::Transportation,
        ModelClass::Mixed, ModelClass::Knapsack, ModelClass::IntegerMix}) {
    if (name == className(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

namespace {

double& at(Model& m, unsigned i, unsigned j) {
  return m.a[static_cast<std::size_t>(i) * m.cols + j];
}

double rowSum(const Model& m, unsigned i) {
  double s = 0.0;
  for (unsigned j = 0; j < m.cols; ++j) s += m.a[std::size_t{i} * m.cols + j];
  return s;
}

// Every column gets at least one positive entry, so that no variable can
// grow without using up some row.
template <class Draw>
void coverColumns(Model& m, Rng& rng, Draw draw) {
  for (unsigned j = 0; j < m.cols; ++j) {
    bool any = false;
    for (unsigned i = 0; i < m.rows && !any; ++i) any = at(m, i, j) > 0;
    if (!any) {
      at(m, static_cast<unsigned>(rng.integer(0, m.rows - 1)), j) = draw();
    }
  }
}

template <class Draw>
void coverRows(Model& m, Rng& rng, Draw draw) {
  for (unsigned i = 0; i < m.rows; ++i) {
    bool any = false;
    for (unsigned j = 0; j < m.cols && !any; ++j) any = at(m, i, j) > 0;
    if (!any) {
      at(m, i, static_cast<unsigned>(rng.integer(0, m.cols - 1))) = draw();
    }
  }
}

// Resources used by products, each with a price: max c x, A x <= b, A >= 0
// with a positive entry in every column and b > 0. x = 0 is feasible and
// every variable is capped by some row, so the optimum exists.
void productMix(Model& m, Rng& rng) {
  m.maximize = true;
  for (unsigned i = 0; i < m.rows; ++i) {
    for (unsigned j = 0; j < m.cols; ++j) {
      if (rng.percent(80)) at(m, i, j) = rng.cents(1, 10);
    }
  }
  auto draw = [&rng] { return rng.cents(1, 10); };
  coverColumns(m, rng, draw);
  coverRows(m, rng, draw);
  for (unsigned i = 0; i < m.rows; ++i) {
    m.b[i] = std::round(rowSum(m, i) * rng.cents(0.5, 3));
    m.relations[i] = LessEqual;
  }
  for (unsigned j = 0; j < m.cols; ++j) m.c[j] = rng.cents(1, 20);
}

// Nutrients in foods: min c x, A x >= b, A >= 0 with a positive entry in
// every row, b > 0 and c > 0. Large enough x is feasible; c x >= 0 bounds it.
void diet(Model& m, Rng& rng) {
  m.maximize = false;
  for (unsigned i = 0; i < m.rows; ++i) {
    for (unsigned j = 0; j < m.cols; ++j) {
      if (rng.percent(70)) at(m, i, j) = rng.cents(0.1, 10);
    }
  }
  coverRows(m, rng, [&rng] { return rng.cents(0.1, 10); });
  for (unsigned i = 0; i < m.rows; ++i) {
    m.b[i] = std::round(rowSum(m, i) * rng.cents(0.5, 2));
    if (m.b[i] < 1) m.b[i] = 1;
    m.relations[i] = GreaterEqual;
  }
  for (unsigned j = 0; j < m.cols; ++j) m.c[j] = rng.cents(1, 10);
}

// rows / 2 sources (<= supply) then the destinations (= demand); each column
// is one route with a 1 in its source's and its destination's row. A flow
// is drawn first (each destination gets at least one route with a positive
// flow); demands are its inflows, supplies its outflows plus a margin, so
// the flow is feasible; costs are positive, so the minimum exists.
void transportation(Model& m, Rng& rng) {
  m.maximize = false;
  const unsigned sources = m.rows / 2;
  const unsigned sinks = m.rows - sources;
  if (sources == 0 || m.cols < sinks ||
      m.cols > static_cast<std::size_t>(sources) * sinks) {
    throw std::invalid_argument("transportation: no route set of that shape");
  }
  std::vector<char> used(static_cast<std::size_t>(sources) * sinks, 0);
  std::vector<double> flow(m.cols);
  for (unsigned j = 0; j < m.cols; ++j) {
    unsigned s = 0;
    unsigned d = 0;
    if (j < sinks) {
      d = j;
      s = j % sources;
    } else {
      do {
        s = static_cast<unsigned>(rng.integer(0, sources - 1));
        d = static_cast<unsigned>(rng.integer(0, sinks - 1));
      } while (used[std::size_t{s} * sinks + d]);
    }
    used[std::size_t{s} * sinks + d] = 1;
    at(m, s, j) = 1.0;
    at(m, sources + d, j) = 1.0;
    flow[j] = static_cast<double>(rng.integer(j < sinks ? 1 : 0, 20));
    m.c[j] = rng.cents(1, 20);
  }
  for (unsigned i = 0; i < m.rows; ++i) {
    double used_flow = 0.0;
    for (unsigned j = 0; j < m.cols; ++j) used_flow += at(m, i, j) * flow[j];
    if (i < sources) {
      m.b[i] = used_flow + static_cast<double>(rng.integer(0, 20));
      m.relations[i] = LessEqual;
    } else {
      m.b[i] = used_flow;
      m.relations[i] = Equal;
    }
  }
}

// Rows of every relation with integer coefficients of both signs: a point
// x0 >= 0 with integer entries is drawn and each row's right-hand side set
// from A x0 (exactly, all integers), with a margin on the side its relation
// allows, so x0 is feasible and about half of the right-hand sides are
// negative. Row 0 is a budget row with positive coefficients, which bounds
// the whole region.
void mixed(Model& m, Rng& rng) {
  m.maximize = true;
  std::vector<double> x0(m.cols);
  for (unsigned j = 0; j < m.cols; ++j) {
    x0[j] = static_cast<double>(rng.integer(0, 10));
  }
  for (unsigned i = 0; i < m.rows; ++i) {
    for (unsigned j = 0; j < m.cols; ++j) {
      if (i == 0) {
        at(m, i, j) = static_cast<double>(rng.integer(1, 5));
      } else if (rng.percent(80)) {
        at(m, i, j) = static_cast<double>(rng.integer(-10, 10));
      }
    }
    double r = 0.0;
    for (unsigned j = 0; j < m.cols; ++j) r += at(m, i, j) * x0[j];
    const auto pick = i == 0 ? 0 : rng.integer(0, 9);
    const double margin = static_cast<double>(rng.integer(0, 5));
    if (pick < 4) {
      m.relations[i] = LessEqual;
      m.b[i] = r + margin;
    } else if (pick < 6) {
      m.relations[i] = Equal;
      m.b[i] = r;
    } else {
      m.relations[i] = GreaterEqual;
      m.b[i] = r - margin;
    }
  }
  for (unsigned j = 0; j < m.cols; ++j) m.c[j] = rng.cents(-5, 10);
}

// One capacity row over 0-1 items, values weakly correlated with weights.
// x = 0 is feasible and the region is finite.
void knapsack(Model& m, Rng& rng) {
  m.maximize = true;
  double total = 0.0;
  for (unsigned j = 0; j < m.cols; ++j) {
    const double w = static_cast<double>(rng.integer(10, 100));
    at(m, 0, j) = w;
    total += w;
    m.c[j] = w + static_cast<double>(rng.integer(-5, 15));
    m.binaries.push_back(j);
  }
  m.b[0] = std::floor(total / 2);
  m.relations[0] = LessEqual;
}

// An integer product mix: integer coefficients in every row, positive
// integer right-hand sides and prices, integer variables. x = 0 is feasible
// and every column has a positive entry, so the region is finite.
void integerMix(Model& m, Rng& rng) {
  m.maximize = true;
  for (unsigned i = 0; i < m.rows; ++i) {
    for (unsigned j = 0; j < m.cols; ++j) {
      if (rng.percent(80)) at(m, i, j) = static_cast<double>(rng.integer(1, 9));
    }
  }
  coverColumns(m, rng,
               [&rng] { return static_cast<double>(rng.integer(1, 9)); });
  for (unsigned i = 0; i < m.rows; ++i) {
    m.b[i] = std::round(rowSum(m, i) * rng.cents(0.5, 2)) + 1;
    m.relations[i] = LessEqual;
  }
  for (unsigned j = 0; j < m.cols; ++j) {
    m.c[j] = static_cast<double>(rng.integer(5, 30));
    m.integers.push_back(j);
  }
}

void buildColumns(Model& m) {
  m.columnStart.assign(1, 0);
  m.rowIndex.clear();
  m.value.clear();
  for (unsigned j = 0; j < m.cols; ++j) {
    for (unsigned i = 0; i < m.rows; ++i) {
      const double v = at(m, i, j);
      if (v != 0.0) {
        m.rowIndex.push_back(static_cast<int>(i));
        m.value.push_back(v);
      }
    }
    m.columnStart.push_back(static_cast<int>(m.rowIndex.size()));
  }
}

}  // namespace

Model generate(ModelClass kind, unsigned rows, unsigned cols,
               std::uint64_t seed) {
  if (rows == 0 || cols == 0) throw std::invalid_argument("empty shape");
  if (kind == ModelClass::Knapsack && rows != 1) {
    throw std::invalid_argument("knapsack: one row");
  }
  Model m;
  m.kind = kind;
  m.rows = rows;
  m.cols = cols;
  m.a.assign(static_cast<std::size_t>(rows) * cols, 0.0);
  m.b.assign(rows, 0.0);
  m.c.assign(cols, 0.0);
  m.relations.assign(rows, LessEqual);
  // Distinct streams for every (class, shape, seed).
  Rng rng(seed * 0x100000001B3ull ^ (static_cast<std::uint64_t>(kind) << 56) ^
          (static_cast<std::uint64_t>(rows) << 28) ^ cols);
  switch (kind) {
    case ModelClass::ProductMix:
      productMix(m, rng);
      break;
    case ModelClass::Diet:
      diet(m, rng);
      break;
    case ModelClass::Transportation:
      transportation(m, rng);
      break;
    case ModelClass::Mixed:
      mixed(m, rng);
      break;
    case ModelClass::Knapsack:
      knapsack(m, rng);
      break;
    case ModelClass::IntegerMix:
      integerMix(m, rng);
      break;
  }
  buildColumns(m);
  return m;
}

double maxViolation(const Model& m, const std::vector<double>& x) {
  if (x.size() != m.cols) return INFINITY;
  double worst = 0.0;
  for (unsigned i = 0; i < m.rows; ++i) {
    double r = 0.0;
    for (unsigned j = 0; j < m.cols; ++j) {
      r += m.a[std::size_t{i} * m.cols + j] * x[j];
    }
    double v = 0.0;
    if (m.relations[i] == LessEqual) v = r - m.b[i];
    if (m.relations[i] == GreaterEqual) v = m.b[i] - r;
    if (m.relations[i] == Equal) v = std::fabs(r - m.b[i]);
    worst = std::max(worst, v / (1 + std::fabs(m.b[i])));
  }
  for (unsigned j = 0; j < m.cols; ++j) {
    worst = std::max(worst, -x[j]);
    if (m.isInteger(j))
      worst = std::max(worst, std::fabs(x[j] - std::round(x[j])));
  }
  for (unsigned j : m.binaries) worst = std::max(worst, x[j] - 1);
  return worst;
}

double objectiveOf(const Model& m, const std::vector<double>& x) {
  double s = 0.0;
  for (unsigned j = 0; j < m.cols && j < x.size(); ++j) s += m.c[j] * x[j];
  return s;
}

}  // namespace bench
