// Results across targets. The same program is built for Linux (against
// libzsolver.so) and for 32-bit Windows (against zsolver.dll, run under
// Wine); it solves a fixed set of models and prints everything a solve
// yields, doubles as their bit patterns. The two outputs must be identical:
// the library promises the same floating-point operations in the same order
// on every target, so any difference is a fault (x87 arithmetic, contraction
// into FMA, a reordered sum, a differing library routine).
//
// The models: the small hand-checked examples of the unit suite plus a few
// that reach the other paths (target value, free variables, binaries,
// bounds, limits), then random LPs and MIPs drawn from a fixed-seed
// generator of this file, so that the set is the same on every target.
//
// Each model is loaded and solved through the flat functions, as a host
// does; for optimal results the program then reads the reports and the
// solution vector through the exported class.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

struct Model {
  std::string name;
  unsigned rows = 0;
  unsigned cols = 0;
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> c;
  std::vector<std::int32_t> relations;
  std::int32_t sense = 1;
  double target = 0.0;
  double constant = 0.0;
  std::vector<unsigned> integers;
  std::vector<unsigned> binaries;
  std::map<unsigned, double> lower;
  std::map<unsigned, double> upper;
  bool assumeNonNegative = true;
  std::int32_t maxIterations = 100;  // the default: limits get continued
  std::int32_t maxSubproblems = 8000;
  double integerTolerance = 0.01;
  bool stepEachPass = false;
};

constexpr std::int32_t LE = ZSOLVER_LESS_EQUAL;
constexpr std::int32_t EQ = ZSOLVER_EQUAL;
constexpr std::int32_t GE = ZSOLVER_GREATER_EQUAL;

Model lp(std::string name, unsigned m, unsigned n, std::vector<double> a,
         std::vector<double> b, std::vector<double> c,
         std::vector<std::int32_t> rel) {
  Model t;
  t.name = std::move(name);
  t.rows = m;
  t.cols = n;
  t.a = std::move(a);
  t.b = std::move(b);
  t.c = std::move(c);
  t.relations = std::move(rel);
  return t;
}

std::vector<Model> fixedModels() {
  std::vector<Model> list;
  list.push_back(lp("cycling", 3, 4,
                    {0.25, -8, -1, 9, 0.5, -12, -0.5, 3, 0, 0, 1, 0}, {0, 0, 1},
                    {0.75, -20, 0.5, -6}, {LE, LE, LE}));
  list.push_back(lp("two_phase_alternative", 2, 2, {1, 1, 1, -1}, {4, 1},
                    {1, 0}, {EQ, GE}));
  list.push_back(
      lp("infeasible", 2, 2, {1, 1, 1, 1}, {1, 3}, {1, 1}, {LE, GE}));
  list.push_back(
      lp("redundant_row", 2, 2, {1, 1, 2, 2}, {2, 4}, {0, 1}, {EQ, EQ}));
  list.push_back(lp("unbounded", 1, 2, {1, -1}, {1}, {1, 0}, {LE}));
  list.push_back(lp("no_constraints", 0, 2, {}, {}, {-1, -2}, {}));
  list.push_back(lp("no_constraints_unbounded", 0, 2, {}, {}, {1, 2}, {}));
  list.push_back(
      lp("product_mix", 2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4}, {LE, LE}));
  {
    Model t = lp("product_mix_integer", 2, 2, {6, 4, 1, 2}, {24, 6}, {5, 4},
                 {LE, LE});
    t.integers = {0, 1};
    list.push_back(t);
  }
  {
    Model t = lp("minimise_negative_rhs", 1, 2, {-1, -1}, {-2}, {1, 3}, {LE});
    t.sense = ZSOLVER_MINIMIZE;
    list.push_back(t);
  }
  {
    Model t =
        lp("target_value", 2, 2, {1, 1, 1, -1}, {10, 2}, {3, 1}, {LE, LE});
    t.sense = ZSOLVER_TARGET_VALUE;
    t.target = 12.5;
    t.constant = 0.5;
    list.push_back(t);
  }
  {
    // Free variables: with assumeNonNegative clear, the optimum x = -3,
    // y = -1 lies where both are negative.
    Model t = lp("free_variables", 3, 2, {1, 1, 1, -1, -1, 1}, {-4, 2, 2},
                 {2, 1}, {GE, LE, LE});
    t.assumeNonNegative = false;
    t.sense = ZSOLVER_MINIMIZE;
    list.push_back(t);
  }
  {
    Model t = lp("mip_binary", 2, 3, {6, 4, 4, 1, 2, 0}, {24, 6}, {5, 4, 3},
                 {LE, LE});
    t.integers = {0, 1};
    t.binaries = {2};
    t.integerTolerance = 0.0;
    list.push_back(t);
  }
  {
    Model t = lp("bounds_conflict", 1, 2, {1, 1}, {4}, {1, 1}, {LE});
    t.lower[1] = 3.0;
    t.upper[1] = 2.0;
    list.push_back(t);
  }
  {
    Model t = lp("binary_bounds_conflict", 1, 2, {1, 1}, {4}, {1, 1}, {LE});
    t.binaries = {0};
    t.lower[0] = 2.0;
    list.push_back(t);
  }
  {
    // One pass per NextStep, and an iteration limit of 1 continued.
    Model t = lp("step_each_pass", 3, 3, {1, 2, 1, 3, 1, 2, 1, 1, 4},
                 {10, 15, 12}, {2, 3, 4}, {LE, LE, LE});
    t.stepEachPass = true;
    t.maxIterations = 1;
    list.push_back(t);
  }
  {
    // A subproblem limit of 1, continued until the search ends.
    Model t = lp("subproblem_limit", 2, 3, {3, 2, 4, 1, 3, 2}, {11.5, 9.5},
                 {4, 3, 5}, {LE, LE});
    t.integers = {0, 1, 2};
    t.maxSubproblems = 1;
    t.integerTolerance = 0.0;
    list.push_back(t);
  }
  return list;
}

// splitmix64: a fixed generator, so that both targets draw the same models.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  int range(int lo, int hi) {
    return lo +
           static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return range(0, 99) < percent; }

 private:
  std::uint64_t state_;
};

// Coefficients in tenths, most of them not exact in binary, so that rounding
// happens in nearly every operation.
double tenths(Generator& g, int lo, int hi) { return g.range(lo, hi) / 10.0; }

Model randomLp(Generator& g, int index) {
  Model t;
  t.name = "random_lp_" + std::to_string(index);
  t.rows = static_cast<unsigned>(g.range(1, 8));
  t.cols = static_cast<unsigned>(g.range(1, 8));
  for (unsigned k = 0; k < t.rows * t.cols; ++k) {
    t.a.push_back(g.chance(25) ? 0.0 : tenths(g, -15, 60));
  }
  for (unsigned i = 0; i < t.rows; ++i) {
    const int r = g.range(0, 99);
    t.relations.push_back(r < 70 ? LE : r < 92 ? GE : EQ);
    if (t.relations.back() == LE) {
      t.b.push_back(g.chance(4) ? tenths(g, -30, 0) : tenths(g, 0, 300));
    } else {
      t.b.push_back(tenths(g, 0, 60));
    }
  }
  // Most models get a row with positive weights, which bounds them.
  if (g.chance(70)) {
    ++t.rows;
    for (unsigned j = 0; j < t.cols; ++j) t.a.push_back(tenths(g, 1, 30));
    t.b.push_back(tenths(g, 50, 400));
    t.relations.push_back(LE);
  }
  t.sense = g.chance(60) ? ZSOLVER_MAXIMIZE : ZSOLVER_MINIMIZE;
  for (unsigned j = 0; j < t.cols; ++j) {
    t.c.push_back(t.sense == ZSOLVER_MAXIMIZE ? tenths(g, -20, 60)
                                              : tenths(g, -5, 60));
  }
  if (g.chance(5)) {
    t.sense = ZSOLVER_TARGET_VALUE;
    t.target = tenths(g, 0, 100);
  }
  if (g.chance(30)) t.constant = tenths(g, -20, 20);
  if (g.chance(8)) t.assumeNonNegative = false;
  if (g.chance(10))
    t.lower[static_cast<unsigned>(g.range(0, t.cols - 1))] = 0.0;
  return t;
}

// Integer models with enough rows for the revised search's root cuts:
// positive knapsack rows over integer and binary columns, exact gap.
Model cutMip(Generator& g, int index) {
  Model t;
  t.name = "cut_mip_" + std::to_string(index);
  t.rows = static_cast<unsigned>(g.range(10, 13));
  t.cols = static_cast<unsigned>(g.range(6, 14));
  for (unsigned i = 0; i < t.rows; ++i) {
    double sum = 0.0;
    for (unsigned j = 0; j < t.cols; ++j) {
      const double a = g.chance(30) ? 0.0 : tenths(g, 5, 90);
      t.a.push_back(a);
      sum += a;
    }
    t.b.push_back(std::floor(sum * 0.4) + tenths(g, 0, 9));
    t.relations.push_back(LE);
  }
  for (unsigned j = 0; j < t.cols; ++j) {
    t.c.push_back(tenths(g, 10, 90));
    if (g.chance(50)) {
      t.binaries.push_back(j);
    } else {
      t.integers.push_back(j);
    }
  }
  t.integerTolerance = 0.0;
  return t;
}

Model randomMip(Generator& g, int index) {
  Model t;
  t.name = "random_mip_" + std::to_string(index);
  t.rows = static_cast<unsigned>(g.range(1, 6));
  t.cols = static_cast<unsigned>(g.range(2, 8));
  for (unsigned i = 0; i < t.rows; ++i) {
    for (unsigned j = 0; j < t.cols; ++j) {
      t.a.push_back(g.chance(20) ? 0.0 : tenths(g, -10, 50));
    }
    t.b.push_back(tenths(g, 20, 250));
    t.relations.push_back(g.chance(85) ? LE : GE);
  }
  // A row with positive weights keeps the search finite.
  ++t.rows;
  for (unsigned j = 0; j < t.cols; ++j) t.a.push_back(tenths(g, 5, 30));
  t.b.push_back(tenths(g, 50, 200));
  t.relations.push_back(LE);
  for (unsigned j = 0; j < t.cols; ++j) {
    t.c.push_back(tenths(g, -10, 60));
    const int kind = g.range(0, 99);
    if (kind < 55) {
      t.integers.push_back(j);
    } else if (kind < 75) {
      t.binaries.push_back(j);
    }
  }
  if (g.chance(25)) t.integerTolerance = 0.0;
  if (g.chance(20)) t.constant = tenths(g, -20, 20);
  return t;
}

std::string hex(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  static const char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = digits[bits & 0xF];
    bits >>= 4;
  }
  return s;
}

std::string hexList(const std::vector<double>& values) {
  std::string s = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) s += ' ';
    s += hex(values[i]);
  }
  return s + "]";
}

std::string items(const std::vector<SensitivityItem>& list) {
  std::string s = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) s += ' ';
    s += hex(list[i].value) + '/' + hex(list[i].allowableIncrease) + '/' +
         hex(list[i].allowableDecrease);
  }
  return s + "]";
}

template <typename T>
void writeAt(void* block, std::size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(block) + offset, &value,
              sizeof value);
}

void load(ZSolverHandle h, const Model& t) {
  void* pub = GetPublicSetting(h);
  writeAt<std::int32_t>(pub, 0, t.sense);
  writeAt<double>(pub, 8, t.target);
  writeAt<std::int32_t>(pub, 24, t.maxIterations);
  writeAt<std::int32_t>(pub, 32, t.maxSubproblems);
  writeAt<std::uint8_t>(pub, 50, t.stepEachPass ? 1 : 0);
  writeAt<std::uint8_t>(pub, 51, t.assumeNonNegative ? 1 : 0);
  writeAt<double>(pub, 56, t.integerTolerance);
  SolverSetMatrixA(h, t.rows, t.cols, t.a.empty() ? nullptr : t.a.data());
  SolverSetMatrixB(h, static_cast<unsigned>(t.b.size()),
                   t.b.empty() ? nullptr : t.b.data());
  SolverSetMatrixC(h, static_cast<unsigned>(t.c.size()), t.c.data());
  SolverSetRelations(h, static_cast<unsigned>(t.relations.size()),
                     t.relations.empty() ? nullptr : t.relations.data());
  if (!t.integers.empty()) {
    SolverSetIntVariables(h, static_cast<unsigned>(t.integers.size()),
                          t.integers.data());
  }
  if (!t.binaries.empty()) {
    SolverSetBinVariables(h, static_cast<unsigned>(t.binaries.size()),
                          t.binaries.data());
  }
  for (const auto& [j, v] : t.lower) SolverSetLowerBound(h, j, v);
  for (const auto& [j, v] : t.upper) SolverSetUpperBound(h, j, v);
  SetObjectiveConstaint(h, t.constant);
}

bool limitResult(std::int32_t r) {
  return r == ZSOLVER_IN_PROGRESS || r == ZSOLVER_ITERATION_LIMIT ||
         r == ZSOLVER_TIME_LIMIT || r == ZSOLVER_SUBPROBLEM_LIMIT;
}

// engine 1: the revised engine, and the line starts with "revised/".
std::string run(const Model& t, int engine = 0) {
  ZSolverHandle h = CreateInstance();
  if (h == nullptr) return t.name + " no instance\n";
  if (engine != 0) SolverSetEngine(h, engine);
  load(h, t);
  std::string line = engine != 0 ? "revised/" + t.name : t.name;
  const std::int32_t setup = SetupProblem(h);
  line += " setup=" + std::to_string(setup);
  std::int32_t result = setup;
  int steps = 0;
  std::string limits;  // the sequence of non-final results, compressed
  std::string stops;   // the search as read at the subproblem limit
  if (setup == ZSOLVER_IN_PROGRESS) {
    do {
      result = SolveNextStep(h);
      ++steps;
      if (limitResult(result)) limits += static_cast<char>('0' + result);
      if (result == ZSOLVER_SUBPROBLEM_LIMIT) {
        stops += " at7: inc=" + std::to_string(HasIncumbent(h)) +
                 " incz=" + hex(GetIncumbentValue(h)) +
                 " bound=" + hex(GetBestBound(h)) +
                 " gap=" + hex(GetRelativeGap(h)) +
                 " open=" + std::to_string(GetOpenNodeCount(h));
      }
    } while (limitResult(result) && steps < 1000000);
  }
  line += " result=" + std::to_string(result);
  line += " steps=" + std::to_string(steps);
  if (limits.size() <= 40) {
    line += " limits=" + limits;
  } else {
    line += " limits=" + limits.substr(0, 40) + "..." +
            std::to_string(limits.size());
  }
  line += stops;
  line += " iter=" + std::to_string(GetIteration(h));
  line += " sub=" + std::to_string(GetSubproblemCount(h));
  line += " subiter=" + std::to_string(GetSubIteration(h));
  const unsigned n = SolverGetSolution(h, 0, nullptr);
  std::vector<double> x(n);
  if (n != 0) SolverGetSolution(h, n, x.data());
  line += " x=" + hexList(x);
  line += " z=" + hex(GetOptimalValue(h));
  // The search as a host reads it.
  std::vector<double> incumbent(SolverGetIncumbent(h, 0, nullptr));
  if (!incumbent.empty()) {
    SolverGetIncumbent(h, static_cast<unsigned>(incumbent.size()),
                       incumbent.data());
  }
  line += " inc=" + std::to_string(HasIncumbent(h)) +
          " incz=" + hex(GetIncumbentValue(h)) + " incx=" + hexList(incumbent);
  line += " bound=" + hex(GetBestBound(h)) + " gap=" + hex(GetRelativeGap(h)) +
          " open=" + std::to_string(GetOpenNodeCount(h));
  if (result == ZSOLVER_OPTIMAL || result == ZSOLVER_OPTIMAL_ALTERNATIVE) {
    // The class face of the same instance, across the library boundary.
    const ZSolverSystem& system = *static_cast<ZSolverSystem*>(h);
    if (system.GetSolution() != x) line += " CLASS_SOLUTION_DIFFERS";
    const SensitivityReportData sensitivity = system.GetSensitivityReportData();
    line += "\n  sensitivity vars=" + items(sensitivity.variables);
    line += "\n  sensitivity rows=" + items(sensitivity.constraints);
    const LimitReportData limitsReport = system.GetLimitReportData();
    line += "\n  limits lower=" + hexList(limitsReport.lowerLimit) +
            " upper=" + hexList(limitsReport.upperLimit);
    line += "\n  limits at_lower=" + hexList(limitsReport.objectiveAtLower) +
            " at_upper=" + hexList(limitsReport.objectiveAtUpper);
  }
  ReleaseInstance(h);
  return line + "\n";
}

// Relation values outside 1..3, bound entries crossed by the search, the gap
// on a negative bound and the end of the search for an integer point.
std::vector<Model> searchRuleModels() {
  std::vector<Model> out;
  const std::int32_t others[] = {0, 4, -1, 99, INT32_MIN};
  for (std::int32_t rel : others) {
    // max x + y, x + y (rel) 3, x <= 5, y <= 5: an equality, optimum 3.
    Model t;
    t.name = "relation" + std::to_string(rel);
    t.rows = 3;
    t.cols = 2;
    t.a = {1, 1, 1, 0, 0, 1};
    t.b = {3, 5, 5};
    t.c = {1, 1};
    t.relations = {rel, LE, LE};
    out.push_back(t);
    // min x + y + z, x + y + z (rel) -3, each in [-5, 5], free.
    Model m;
    m.name = "relation" + std::to_string(rel) + "_min";
    m.rows = 7;
    m.cols = 3;
    m.a = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    m.b = {-3, 5, 5, 5, -5, -5, -5};
    m.c = {1, 1, 1};
    m.relations = {rel, LE, LE, LE, GE, GE, GE};
    m.sense = 2;
    m.assumeNonNegative = false;
    out.push_back(m);
  }
  {
    // A binary with an upper entry of 0.3 and no row: the child x3 >= 1
    // replaces the entry (optimum -73, x3 = 1).
    Model t;
    t.name = "binary_entry_crossed";
    t.rows = 8;
    t.cols = 6;
    t.a = {1,  0,  0,   0,   0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1,  0,
           0,  0,  0,   0,   0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 98, 7,
           35, 70, 231, 105, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,  0};
    t.b = {8, 3, 17, 7, 7, 2100, 1.9, 2.5};
    t.c = {-1, -2, -5, 1, 3, 2};
    t.relations = {LE, LE, LE, LE, LE, EQ, GE, LE};
    t.integers = {0, 1, 2, 4, 5};
    t.sense = 2;
    t.binaries = {3};
    t.lower = {{0, 1.9}};
    t.upper = {{0, 2.5}, {3, 0.3}};
    t.maxIterations = 0;
    out.push_back(t);
  }
  {
    // max x, x <= -5.5, x integer with a lower entry of -5: x = -6.
    Model t;
    t.name = "integer_entry_crossed";
    t.rows = 1;
    t.cols = 1;
    t.a = {1};
    t.b = {-5.5};
    t.c = {1};
    t.relations = {LE};
    t.integers = {0};
    t.lower = {{0, -5.0}};
    out.push_back(t);
  }
  for (int percent : {2, 1}) {
    // min 200 w - x - 3y - 100z, w = 1: a negative bound; 2 % stops early.
    Model t;
    t.name = "gap_negative_bound_" + std::to_string(percent) + "pc";
    t.rows = 4;
    t.cols = 4;
    t.a = {-3, 1, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    t.b = {2.5, 11.5, 1, 1};
    t.c = {-1, -3, -100, 200};
    t.relations = {LE, LE, LE, EQ};
    t.integers = {0, 1};
    t.sense = 2;
    t.integerTolerance = percent / 100.0;
    out.push_back(t);
  }
  {
    // max x + y, 2x - 2y = 1, integers: the row's gcd, no subproblem.
    Model t;
    t.name = "unbounded_relaxation_gcd";
    t.rows = 1;
    t.cols = 2;
    t.a = {2, -2};
    t.b = {1};
    t.c = {1, 1};
    t.relations = {EQ};
    t.integers = {0, 1};
    out.push_back(t);
    // 2x - 2y - z = 1, z <= 0.5: no proof; the budget ends it (through
    // the default subproblem limit, continued).
    t.name = "unbounded_relaxation_budget";
    t.rows = 2;
    t.cols = 3;
    t.a = {2, -2, -1, 0, 0, 1};
    t.b = {1, 0.5};
    t.c = {1, 1, 0};
    t.relations = {EQ, LE};
    t.maxIterations = 0;
    out.push_back(t);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Byte-for-byte output: no "\r\n" translation.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  int lpCount = 400;
  int mipCount = 200;
  if (argc > 2) {
    lpCount = std::atoi(argv[1]);
    mipCount = std::atoi(argv[2]);
  }
  std::vector<Model> models = fixedModels();
  Generator g(20240611u);
  for (int i = 0; i < lpCount; ++i) models.push_back(randomLp(g, i));
  for (int i = 0; i < mipCount; ++i) models.push_back(randomMip(g, i));
  for (Model& t : searchRuleModels()) models.push_back(t);
  for (const Model& t : models) std::fputs(run(t).c_str(), stdout);
  // The revised engine's section: the fixed models and the random LPs.
  const std::size_t revisedCount = fixedModels().size() + lpCount;
  for (std::size_t k = 0; k < revisedCount; ++k) {
    std::fputs(run(models[k], 1).c_str(), stdout);
  }
  // The revised engine's integer section: the random MIPs through its own
  // branch and bound.
  const std::size_t mipEnd = revisedCount + static_cast<std::size_t>(mipCount);
  for (std::size_t k = revisedCount; k < mipEnd; ++k) {
    std::fputs(run(models[k], 1).c_str(), stdout);
  }
  // The revised engine's search on integer models of 10 rows and more,
  // where it adds root cuts (Gomory, MIR, covers) as rows: a generator of
  // its own, so the sections above stay as they were.
  Generator gc(20270102u);
  for (int i = 0; i < 24; ++i) {
    std::fputs(run(cutMip(gc, i), 1).c_str(), stdout);
  }
  return 0;
}
