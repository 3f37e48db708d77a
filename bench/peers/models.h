// Generated benchmark models: spreadsheet-scale linear and integer programs,
// the same on every machine for a given (class, size, seed).
//
// Every class is feasible and bounded by construction (see models.cpp for
// how each one guarantees it), so every solver must report an optimum and
// all of them must agree on its value.
#ifndef ZSOLVER_BENCH_PEERS_MODELS_H
#define ZSOLVER_BENCH_PEERS_MODELS_H

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A small deterministic generator (splitmix64). The standard library's
// distributions differ between implementations, so every draw below is
// built from raw 64-bit outputs with integer arithmetic only.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state(seed) {}
  std::uint64_t next();
  // Uniform integer in [lo, hi] (hi >= lo; the modulo bias is irrelevant).
  std::int64_t integer(std::int64_t lo, std::int64_t hi);
  // A multiple of 0.01 in [lo, hi], drawn as integer(100 lo, 100 hi) / 100.
  double cents(double lo, double hi);
  // True with probability percent / 100.
  bool percent(unsigned percent);

 private:
  std::uint64_t state;
};

enum class ModelClass {
  ProductMix,      // max, <= rows, dense positive
  Diet,            // min, >= rows
  Transportation,  // min, supplies <=, demands =, two entries per column
  Mixed,           // max, <=, = and >= rows, both signs, negative rhs
  Knapsack,        // max, one <= row, binary variables
  IntegerMix       // max, <= rows, integer variables
};

enum Relation : std::int32_t { LessEqual = 1, Equal = 2, GreaterEqual = 3 };

struct Model {
  ModelClass kind = ModelClass::ProductMix;
  unsigned rows = 0;
  unsigned cols = 0;
  bool maximize = true;
  std::vector<double> a;  // rows x cols, row by row
  std::vector<double> b;
  std::vector<double> c;
  std::vector<std::int32_t> relations;
  std::vector<unsigned> integers;  // general integer variables
  std::vector<unsigned> binaries;  // 0-1 variables
  // The same matrix by columns (nonzeros only), prepared once so that the
  // peers' timed model building does not include a conversion from dense.
  std::vector<int> columnStart;  // cols + 1 offsets
  std::vector<int> rowIndex;
  std::vector<double> value;

  bool isMip() const { return !integers.empty() || !binaries.empty(); }
  bool isInteger(unsigned j) const;
};

const char* className(ModelClass kind);
bool parseClass(const std::string& name, ModelClass& kind);

// The model of the class with the given shape (for Knapsack rows is 1, for
// the others any rows, cols >= 1; Transportation needs rows >= 2 and
// rows / 2 * (rows - rows / 2) >= cols >= rows - rows / 2).
Model generate(ModelClass kind, unsigned rows, unsigned cols,
               std::uint64_t seed);

// Largest violation of the rows, of x >= 0 and of integrality, each row's
// violation relative to 1 + |b_i|.
double maxViolation(const Model& model, const std::vector<double>& x);

// c . x summed in column order.
double objectiveOf(const Model& model, const std::vector<double>& x);

}  // namespace bench

#endif  // ZSOLVER_BENCH_PEERS_MODELS_H
