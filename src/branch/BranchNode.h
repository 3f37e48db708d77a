// BranchNode: one subproblem of the search, the relaxation's model plus
// bounds that branching put on single variables (at most one lower and one
// upper bound per variable).
#ifndef ZSOLVER_BRANCH_BRANCHNODE_H
#define ZSOLVER_BRANCH_BRANCHNODE_H

#include <map>

#include "matrix/vectors.h"

class ZLinearEngine;

class BranchNode {
 public:
  // The root: the given solution, no bounds, value 0.0.
  explicit BranchNode(const ColVector& solution);
  // A child: the parent's solution and bounds; notTightened false, value 0.
  BranchNode(const BranchNode& parent);
  BranchNode& operator=(const BranchNode&) = delete;

  // Stores bound when there is no upper bound for var or it is strictly
  // below the current one; otherwise stores nothing and sets notTightened.
  void TightenUpperBound(unsigned var, double bound);
  // The mirror image for lower bounds.
  void TightenLowerBound(unsigned var, double bound);
  // The branching rule: on the fractional integer variable of largest
  // absolute value (lowest index among equals), down gets x <= floor and up
  // gets x >= ceil. Returns 2, or 0 when no variable is fractional (then
  // nothing is written). Values are read through boundedValue
  // (branch/integrality.h): with the safeguards a value is never branched on
  // outside this node's own bounds, so every new bound is strictly tighter.
  int Branch(BranchNode& down, BranchNode& up,
             const ZLinearEngine& engine) const;

  ColVector solution;
  std::map<unsigned, double> upperBounds;
  std::map<unsigned, double> lowerBounds;
  bool notTightened = false;
  double value = 0.0;
};

#endif  // ZSOLVER_BRANCH_BRANCHNODE_H
