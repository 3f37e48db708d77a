// Exact settling of a linear program in rational arithmetic.
//
// The problem is given in plain terms: maximise c . x subject to one row
// a_k . x (<=, >= or =) b_k per constraint, each variable either
// non-negative or free. Every double is an exact binary fraction, so the
// problem is read without error, and every decision below is made on exact
// rationals: an answer is a proof, not an estimate.
//
// The standard form, whose columns a basis names, is the one the tableau
// engine builds: the variables in order, a free variable's column followed
// by the column of its negative part; then one slack column per row that is
// not an equality, in row order (+1 for <=, -1 for >=). Column indices past
// those (or negative ones) name no column: the settle completes the basis
// itself.
//
// The tableau is fraction-free: each row scaled by a power of two that
// makes its numbers integers, each entry an integer over one common
// denominator (the basis's determinant), so that no step needs a greatest
// common divisor; fractions appear only in the answer.
//
// settle() starts from the given basis: the columns it names enter in the
// given order where they are independent of those before them, and the rows
// left over get artificial columns. A basis that is not feasible gets one
// more artificial column that makes it so; the first phase then removes the
// artificials (Bland's rule, so it ends), and the second phase runs the
// simplex method on the objective with the same rule until the basis is
// optimal or a column with no positive entry shows the ray. A basis that is
// already the answer costs one elimination and no pivot.
//
// Nothing here reads the engines or the tableau, and no state survives a
// call: the same problem and basis give the same answer, bit for bit, on
// every target.
#ifndef ZSOLVER_EXACT_EXACTLP_H
#define ZSOLVER_EXACT_EXACTLP_H

#include <cstdint>
#include <string>
#include <vector>

namespace exact {

enum class Relation { LessEqual, GreaterEqual, Equal };

struct Problem {
  unsigned rows = 0;
  unsigned columns = 0;             // variables
  std::vector<double> a;            // rows x columns, row after row
  std::vector<double> b;            // rows
  std::vector<double> c;            // columns; maximised
  std::vector<Relation> relations;  // rows
  std::vector<bool> nonNegative;    // columns; false: free
  // How the host reads the objective: negated (a minimisation solved as a
  // maximisation) and then shifted by a constant. Only objectiveText and
  // hostObjective use these.
  bool negateObjective = false;
  double objectiveConstant = 0.0;
};

// The cost of a settle, bounded before and during it. Work counts the
// integer operations of the eliminations and pivots: each entry updated
// costs 1 plus L (L + 1), L its size in whole 64-bit words, about what a
// product and an exact division of that size take; a measure of time that
// every target counts alike (100 million units: about a second on a 2020s
// x86-64 core).
struct Budget {
  std::uint64_t maxEntries = 250000;  // (rows + 1) x (standard columns + 1)
  std::uint32_t maxBits = 16384;      // of any tableau entry
  std::uint64_t maxWork = 100000000;  // work units
};

enum class Outcome {
  Optimal,
  OptimalAlternative,  // optimal, and some non-basic column prices at 0
  Infeasible,
  Unbounded,
  OverBudget  // the settle stopped on its budget: reason says which
};

struct Answer {
  Outcome outcome = Outcome::OverBudget;
  // Optimal, Unbounded: the basic point (each value the double nearest to
  // the exact one); Infeasible: empty.
  std::vector<double> x;
  // Unbounded: the ray's direction, scaled to largest component 1 before
  // rounding.
  std::vector<double> ray;
  // c . x, exact, rounded to the nearest double (maximised, no constant).
  double objective = 0.0;
  // The host's objective (negated and shifted as the problem says), the
  // nearest double and the exact fraction ("p/q" in lowest terms, or "p";
  // empty when the constant is not finite).
  double hostObjective = 0.0;
  std::string objectiveText;
  // The final basis, one standard-form column per row (-1: an artificial
  // column left basic at 0 in a row that depends on the others).
  std::vector<int> basis;
  std::uint32_t pivots = 0;  // pivots after the starting elimination
  std::uint64_t work = 0;
  std::string reason;  // OverBudget: which budget stopped it, in words
};

// The number of standard-form columns of problem.
unsigned standardColumnCount(const Problem& problem);

// Settles problem from startBasis (see above). Never throws for a problem
// whose vectors have the sizes given; std::bad_alloc passes through.
Answer settle(const Problem& problem, const std::vector<int>& startBasis,
              const Budget& budget = Budget());

// The double nearest to the fraction p/q given as decimal digits (tests and
// tools: the same rounding the settle uses). q must not be 0.
double nearestDouble(const std::string& fraction);

}  // namespace exact

#endif  // ZSOLVER_EXACT_EXACTLP_H
