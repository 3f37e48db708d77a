// Answers in the model's terms: the values of the model's columns and the
// activities of its rows, and the sensitivity report per model column and
// row, folded from the engine's tableau rows (a ranged row once, a row the
// tableau negated turned back, bound rows and a binary's two rows folded
// into their column, shifted and reflected columns turned back).
#ifndef ZSOLVER_INTERFACE_MODEL_ANSWERS_H
#define ZSOLVER_INTERFACE_MODEL_ANSWERS_H

#include <string>
#include <vector>

#include "zsolver/ZSolverSystem.h"

struct ModelAnswers {
  // One entry per model column.
  std::vector<double> value;
  std::vector<double> reducedCost;
  std::vector<double> costIncrease;  // kNoLimit: without limit
  std::vector<double> costDecrease;
  // One entry per model row (the rows of a loaded model, or the rows of the
  // spreadsheet interface's arrays).
  std::vector<double> activity;
  std::vector<double> price;
  std::vector<double> limitIncrease;  // of the binding limit
  std::vector<double> limitDecrease;
};

// The values and activities of the engine's current solution (any result
// with a solution). Throws like GetSolution without one.
void modelValues(ZSolverSystem& system, ModelAnswers& out);

// Values, activities and the folded report of the final tableau; call after
// an optimum only. For an integer model (integers not ignored), the report
// of the model with every integer and binary column held at its value,
// solved again (falls back on the root relaxation's when that solve does
// not end optimal). Throws what the engine's report throws.
void modelSensitivity(ZSolverSystem& system, ModelAnswers& out);

// The integer model's report of modelSensitivity; false (out untouched)
// for a model without integers or when the solve again fails.
bool modelSensitivityFixed(ZSolverSystem& system, ModelAnswers& out);

// The basis status of every model column and row, as GLPK numbers them:
// 1 basic, 2 non-basic at its lower bound, 3 at its upper bound, 4 free and
// non-basic, 5 fixed (an equality row, a column with equal bounds). A row
// without limits is basic. False when the engine holds no tableau of this
// model.
bool modelBasis(ZSolverSystem& system, std::vector<int>& columns,
                std::vector<int>& rows);

// Whether the optimum at hand is the only one. Settled by two solves on the
// optimal face: every column whose reduced cost is not 0 held at its value,
// every row whose price is not 0 held at its activity, the rest as in the
// model; a fixed generic objective maximised and minimised over that face
// moves the solution exactly when the face is more than one point.
enum class OptimumCheck { NotChecked, Unique, NotUnique };
OptimumCheck checkOptimum(ZSolverSystem& system, std::string& how);

#endif  // ZSOLVER_INTERFACE_MODEL_ANSWERS_H
