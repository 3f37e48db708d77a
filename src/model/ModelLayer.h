// ModelLayer: the part of an instance's problem that is given in the model's
// own terms, on top of (or instead of) the arrays of the spreadsheet
// interface, and the engine's view of it.
//
// Two ways to state a problem meet here:
//   - the arrays of the spreadsheet interface (BaseModel's fields) with
//     binding bounds over them: columnBounds and rowBounds;
//   - a whole model loaded at once (program), which replaces those arrays.
// SetupProblem translates whichever is in use onto the engine's contract
// (rows with relations, bound entries that never limit the solution by
// themselves) into `view`, once; the engine then reads the view. When
// neither binding bounds nor a program are given the engine reads the
// BaseModel itself, exactly as before.
//
// The busy flag and the last refusal belong to the instance's calls, not to
// the problem: a copy starts idle and without a refusal, and without a view
// (it has no engine).
#ifndef ZSOLVER_MODEL_MODELLAYER_H
#define ZSOLVER_MODEL_MODELLAYER_H

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/LinearProgram.h"

class BaseModel;

// A closed interval; -HUGE_VAL and +HUGE_VAL stand for no limit.
struct Range {
  double lower;
  double upper;
};

// Where a row of the engine's view comes from.
enum class ViewRowKind : std::int32_t {
  Model = 0,        // a model row (the lower side of a ranged row)
  RangeUpper = 1,   // the <= side of a ranged model row
  ColumnLower = 2,  // column `source` >= its lower bound
  ColumnUpper = 3,  // column `source` <= its upper bound
  ColumnFixed = 4   // column `source` = its fixed value
};

struct ViewRow {
  ViewRowKind kind;
  unsigned source;  // the model row, or the column for bound rows
};

// The engine's view of a translated problem: the store the engine reads,
// and where each of its rows comes from (the engine's own target and binary
// rows follow these).
//
// The engine's columns are the model's, each moved onto x' >= 0 where its
// domain allows: x[j] = shift[j] + sign[j] * x'[j] (a finite lower bound
// shifts, an upper bound alone reflects; a free column stays as it is, with
// shift 0 and sign 1). A model row's coefficients are multiplied by the
// sign and its limits lose A[i] . shift (rowShift[i]).
struct EngineView {
  std::unique_ptr<BaseModel> store;
  std::vector<ViewRow> rows;
  unsigned modelRows = 0;        // rows of the model (a ranged row counts once)
  unsigned modelColumns = 0;     // columns of the model
  std::vector<double> shift;     // per column
  std::vector<double> sign;      // per column, +1 or -1
  std::vector<double> rowShift;  // per model row
  // x in the model's terms from the engine's x'.
  void ToModel(const double* engine, double* model, unsigned count) const {
    for (unsigned j = 0; j < count && j < shift.size(); ++j) {
      model[j] = shift[j] + sign[j] * engine[j];
    }
  }
  EngineView();
  ~EngineView();
};

class ModelLayer {
 public:
  ModelLayer();
  ~ModelLayer();
  // Copies the problem (bounds, program); not the view, the refusal or the
  // busy flag.
  ModelLayer(const ModelLayer& source);
  ModelLayer& operator=(const ModelLayer& source);

  // True when SetupProblem must translate (binding bounds or a program).
  bool InUse() const {
    return program != nullptr || !columnBounds.empty() || !rowBounds.empty();
  }
  // Drops the binding bounds and the program (not the view, which an engine
  // may still read).
  void Clear();

  // Binding bounds over the spreadsheet interface's arrays, by column and by
  // row. A column listed here takes its domain from its entry alone: the
  // bound entries the host gave for it do not reach the engine.
  std::map<unsigned, Range> columnBounds;
  std::map<unsigned, Range> rowBounds;
  // A whole model, when one was loaded.
  std::unique_ptr<LinearProgram> program;

  // The array setters of the spreadsheet interface whose copy of the host's
  // array failed (memory ran out) since that array was last stored, by
  // member name ("SetMatrixB"), with the reason in words. The array set
  // before stays in the store, so SetupProblem refuses (8) while one is
  // listed. A later call of the same setter that stores its array drops
  // it, as do a reset of the problem and a loaded model.
  std::map<std::string, std::string> failedSetters;

  // What the current engine reads, when SetupProblem translated.
  std::unique_ptr<EngineView> view;

  // Why the last call that answered 8 refused; empty after a call that
  // did not.
  std::string refusal;
  // Set while a call runs on the instance.
  std::atomic<bool> busy{false};
  // Set when a call was refused because another one was running; cleared
  // by the next call that runs.
  std::atomic<bool> overlapRefused{false};
};

#endif  // ZSOLVER_MODEL_MODELLAYER_H
