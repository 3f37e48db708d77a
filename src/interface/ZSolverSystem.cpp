/*
 * Implements the solver object a host drives: it owns the settings blocks, one problem store and
 * at most one engine. Setters put arrays and bounds into the store or into a program loaded in its
 * layer; SetupProblem checks that input, translates it when the layer is in use and builds a fresh
 * engine on the result. NextStep then advances the engine, and the getters read it, mapping
 * translated values back to the model's terms. Until a setup succeeds there is no engine and the
 * getters return fixed fallback values. Setup, stepping and the range setters take a per-instance
 * guard that refuses overlapping calls instead of waiting.
 */
#include "zsolver/ZSolverSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/ISolverEngine.h"
#include "engine/ZLinearEngine.h"
#include "interface/call_guard.h"
#include "model/BaseModel.h"
#include "model/translation.h"
#include "revised/RevisedEngine.h"

ZSolverSystem::ZSolverSystem() : baseModel(nullptr), engine(nullptr) {
  // The settings blocks sit at offsets 0 and 64 on every target; on the
  // 32-bit Windows library the whole object layout is part of the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(ZSolverSystem, publicSetting) == 0, "layout");
  static_assert(offsetof(ZSolverSystem, nonlinearSetting) == 64, "layout");
#if defined(_WIN32) && !defined(_WIN64)
  static_assert(sizeof(ZSolverSystem) == 152, "ZSolverSystem is 152 bytes");
  // Pointers take 4 bytes here, so the fields follow each other at 136, 140 and 144; adding or
  // reordering a member breaks the build at these lines.
  static_assert(offsetof(ZSolverSystem, baseModel) == 136, "layout");
  static_assert(offsetof(ZSolverSystem, engine) == 140, "layout");
  static_assert(offsetof(ZSolverSystem, activeMethod) == 144, "layout");
#elif defined(_WIN64)
  // 64-bit Windows: the same order with 8-byte pointers, as documented for
  // hosts that allocate the object themselves.
  static_assert(sizeof(ZSolverSystem) == 160, "ZSolverSystem is 160 bytes");
  // With 8-byte pointers the same three fields land at 136, 144 and 152.
  static_assert(offsetof(ZSolverSystem, baseModel) == 136, "layout");
  static_assert(offsetof(ZSolverSystem, engine) == 144, "layout");
  static_assert(offsetof(ZSolverSystem, activeMethod) == 152, "layout");
#endif
#pragma GCC diagnostic pop
  // Zeroing has to come before the defaults: the default writers leave padding alone, so this is
  // what gives those bytes a defined value, and done afterwards it would wipe the defaults.
  std::memset(static_cast<void*>(&publicSetting), 0, sizeof publicSetting);
  std::memset(static_cast<void*>(&nonlinearSetting), 0,
              sizeof nonlinearSetting);
  ResetPublicSetting();
  ResetNonlinearSetting();
  activeMethod = 0;
  // The other methods dereference baseModel without a null test, so it must point at a store for
  // the object's whole life. The engine, by contrast, stays null until SetupProblem.
  baseModel = new BaseModel();
}

ZSolverSystem::~ZSolverSystem() {
  // The engine goes first because it was built on a raw pointer to the problem store, which is
  // either baseModel itself or the translated store kept in baseModel's layer.
  delete engine;
  delete baseModel;
}

// A copy gets its own problem store but no engine, since the source's engine was built on the
// source's settings and store. The copy needs its own SetupProblem before NextStep can do
// anything.
ZSolverSystem::ZSolverSystem(const ZSolverSystem& source)
    : publicSetting(source.publicSetting),
      nonlinearSetting(source.nonlinearSetting),
      baseModel(new BaseModel(*source.baseModel)),
      engine(nullptr),
      activeMethod(source.activeMethod) {}

ZSolverSystem& ZSolverSystem::operator=(const ZSolverSystem& source) {
  // Without this test, assigning an object to itself would throw away its engine.
  if (this == &source) return *this;
  // Copy the problem first: if that fails nothing here has changed.
  BaseModel* problem = new BaseModel(*source.baseModel);
  // The engine was built on the old store, so it is deleted before that store is, and the target
  // needs a new SetupProblem after the assignment.
  delete engine;
  engine = nullptr;
  delete baseModel;
  baseModel = problem;
  publicSetting = source.publicSetting;
  nonlinearSetting = source.nonlinearSetting;
  activeMethod = source.activeMethod;
  return *this;
}

namespace {

// The defaults of every field; padding is left as it is.
void writePublicDefaults(PublicSetting& block) {
  block.objectiveSense = 1;
  block.targetValue = 0.0;
  // 2 is the one method SetupProblem accepts while acceptAnyMethod is 0, so an instance with
  // untouched defaults passes that check.
  block.method = 2;
  // Stays 0 until SetupProblem writes the model's column count here.
  block.variableCount = 0;
  block.maxIterations = 100;
  block.reserved28 = 0;
  block.maxSubproblems = 8000;
  block.maxTimeSeconds = 0;
  block.reserved40 = 0.000001;
  block.ignoreIntegers = 0;
  block.reserved49 = 1;
  block.stepEachPass = 0;
  block.assumeNonNegative = 1;
  block.integerTolerance = 0.01;
}

void writeNonlinearDefaults(NonlinearSetting& block) {
  block.option0 = 0.0001;
  block.option8 = 1;
  block.option16 = 0.0;
  block.option24 = 100.0;
  block.option32 = 1;
  block.option36 = 1;
  block.option40 = 1;
  block.option44 = 0;
  block.acceptAnyMethod = 0;
  block.option52 = 0;
  block.option56 = 30;
  block.option64 = 0.075;
}

}  // namespace

// The block is rewritten in place and keeps its address, which SetupProblem hands to the engine.
// variableCount also drops back to 0 until the next setup.
void ZSolverSystem::ResetPublicSetting() { writePublicDefaults(publicSetting); }

void ZSolverSystem::ResetNonlinearSetting() {
  writeNonlinearDefaults(nonlinearSetting);
}

// A block as a new instance holds it: zero bytes, then the defaults.
void ZSolverWriteDefaults(PublicSetting* block, NonlinearSetting* options) {
  // Either pointer may be null, and that block is then skipped.
  if (block != nullptr) {
    std::memset(static_cast<void*>(block), 0, sizeof *block);
    writePublicDefaults(*block);
  }
  if (options != nullptr) {
    std::memset(static_cast<void*>(options), 0, sizeof *options);
    writeNonlinearDefaults(*options);
  }
}

// The reference lasts until the system is destroyed or assigned to, because assignment replaces
// the store.
BaseModel& ZSolverProblemStore(ZSolverSystem& system) {
  return *system.baseModel;
}

// Null when no engine exists. A pointer obtained here dies when a later successful SetupProblem,
// an assignment or a memory failure in NextStep deletes the engine.
ISolverEngine* ZSolverEngineOf(ZSolverSystem& system) { return system.engine; }

const char* const kOverlapReason =
    "another call on this instance was running: calls on one instance must "
    "not overlap";

// The exchange sets busy and returns its previous value in one atomic step, so of several
// simultaneous callers just the one that read false enters. Its acquire pairs with the release in
// the destructor, making the previous call's writes visible to the new holder. entered_ is
// computed from layer, so layer must be initialised before it.
CallGuard::CallGuard(ZSolverSystem& system, Mark mark)
    : layer(ZSolverProblemStore(system).layer),
      entered_(!layer.busy.exchange(true, std::memory_order_acquire)) {
  if (!entered_) {
    // A refused call must not write the refusal string, which the running call may be using. It
    // raises this atomic flag instead, and GetFailureReason turns the flag into kOverlapReason.
    layer.overlapRefused.store(true, std::memory_order_relaxed);
  } else if (mark == ClearsMark) {
    // Forgets an earlier overlap. A guard that enters with a different mark leaves the flag up, so
    // the reason can still be read.
    layer.overlapRefused.store(false, std::memory_order_relaxed);
  }
}

CallGuard::~CallGuard() {
  // A refused guard must leave busy alone: clearing it would let a third call in while the first
  // is still running.
  if (entered_) layer.busy.store(false, std::memory_order_release);
}

void ZSolverResetSettings(ZSolverSystem& system) {
  system.ResetPublicSetting();
  system.ResetNonlinearSetting();
}

namespace {

// Runs an array setter; when it throws (the copy of the host's array ran
// out of memory), notes the failure under the member's name for
// SetupProblem to refuse on, and passes the exception on. A setter that
// stores its array drops an earlier failure of its own.
template <class Store>
void storeArray(ModelLayer& layer, const char* member, const char* function,
                unsigned count, Store store) {
  try {
    store();
  } catch (...) {
    // The note is keyed by setter, so a later success of the same setter removes it while notes of
    // other setters stay. Without the note, SetupProblem could solve a mixture of new arrays and
    // the old one still in place.
    layer.failedSetters[member] =
        std::string(function) + " could not store its " +
        std::to_string(count) +
        " values (memory ran out): the array set before is still in place";
    throw;
  }
  // Reached when the store succeeded; the empty test spares the lookup in the usual case of no
  // failures.
  if (!layer.failedSetters.empty()) layer.failedSetters.erase(member);
}

}  // namespace

void ZSolverSystem::SetMatrixA(unsigned rows, unsigned cols,
                               const double* data) {
  // SetupProblem prefers a loaded program over the arrays, so a leftover program would hide the
  // new data. It is dropped before the copy, and so is gone even if the copy throws. The other
  // array setters do the same.
  baseModel->layer.program.reset();
  storeArray(baseModel->layer, "SetMatrixA", "SolverSetMatrixA", rows * cols,
             [&] { baseModel->SetMatrixA(rows, cols, data); });
}
void ZSolverSystem::SetMatrixB(unsigned count, const double* data) {
  baseModel->layer.program.reset();
  storeArray(baseModel->layer, "SetMatrixB", "SolverSetMatrixB", count,
             [&] { baseModel->SetMatrixB(count, data); });
}
void ZSolverSystem::SetMatrixC(unsigned count, const double* data) {
  baseModel->layer.program.reset();
  storeArray(baseModel->layer, "SetMatrixC", "SolverSetMatrixC", count,
             [&] { baseModel->SetMatrixC(count, data); });
}
void ZSolverSystem::SetRelations(unsigned count,
                                 const ZSolverSetting::RelationType* data) {
  baseModel->layer.program.reset();
  storeArray(baseModel->layer, "SetRelations", "SolverSetRelations", count,
             [&] { baseModel->SetRelations(count, data); });
}
void ZSolverSystem::SetIntegerVariables(unsigned count, const unsigned* data) {
  baseModel->layer.program.reset();
  storeArray(baseModel->layer, "SetIntegerVariables", "SolverSetIntVariables",
             count, [&] { baseModel->SetIntegerVariables(count, data); });
}
void ZSolverSystem::SetBinaryVariables(unsigned count, const unsigned* data) {
  baseModel->layer.program.reset();
  storeArray(baseModel->layer, "SetBinaryVariables", "SolverSetBinVariables",
             count, [&] { baseModel->SetBinaryVariables(count, data); });
}
void ZSolverSystem::SetUpperBound(unsigned index, double value) {
  // Unlike SetColumnBounds, which edits a loaded program in place, this older pair of setters
  // drops the program and goes back to the arrays.
  baseModel->layer.program.reset();
  baseModel->SetUpperBound(index, value);
}
void ZSolverSystem::SetLowerBound(unsigned index, double value) {
  baseModel->layer.program.reset();
  baseModel->SetLowerBound(index, value);
}
void ZSolverSystem::SetObjectiveConstaint(double value) {
  // The constant is written to the store and to a loaded program alike, so setting it does not
  // discard the program.
  baseModel->SetObjectiveConstaint(value);
  if (baseModel->layer.program)
    baseModel->layer.program->objectiveConstant = value;
}

namespace {

// Checks one pair of binding limits; empty when they are usable.
std::string rangeProblem(const char* what, unsigned index, double lower,
                         double upper) {
  const std::string name = std::string(what) + " " + std::to_string(index);
  // The NaN tests come first because comparisons with NaN are false, so NaN would slip through the
  // tests below.
  if (std::isnan(lower)) return name + ": the lower bound is NaN";
  if (std::isnan(upper)) return name + ": the upper bound is NaN";
  // An infinite limit is refused just on the side where no value could satisfy it; -infinity below
  // and +infinity above pass and mean no limit.
  if (lower == HUGE_VAL) return name + ": the lower bound is +infinity";
  if (upper == -HUGE_VAL) return name + ": the upper bound is -infinity";
  // Equal limits pass and pin the value: 3 to 3 is accepted, 3 to 2 is refused.
  if (lower > upper) {
    return name + ": the lower bound " + std::to_string(lower) +
           " is above the upper bound " + std::to_string(upper);
  }
  return {};
}

}  // namespace

ZSolverResult ZSolverSystem::SetColumnBounds(unsigned column, double lower,
                                             double upper) {
  CallGuard call(*this);
  // The refusal text is left alone here; the guard has already recorded the overlap.
  if (!call.entered()) return Failed;
  ModelLayer& layer = baseModel->layer;
  std::string problem = rangeProblem("column", column, lower, upper);
  // The column count comes from the loaded program, else from the length of C, else from
  // columnCount while C is still empty. Indices start at 0, so a model of 4 columns takes 0 to 3,
  // and with no model data at all every column is refused.
  const std::size_t columns = layer.program ? layer.program->columnCount()
                              : !baseModel->originMatrixC.empty()
                                  ? baseModel->originMatrixC.size()
                                  : baseModel->columnCount;
  if (problem.empty() && column >= columns) {
    problem = "column " + std::to_string(column) + " is past the model's " +
              std::to_string(columns) + " columns";
  }
  // A refused call leaves the earlier bounds as they were.
  if (!problem.empty()) {
    layer.refusal = problem;
    return InvalidModel;
  }
  // A loaded program is edited directly; otherwise the range is kept beside the arrays, replacing
  // an earlier one for that column, until SetupProblem passes it to translateOverlay. Either way
  // SetupProblem has to run again for the new range to be translated.
  if (layer.program) {
    layer.program->colLower[column] = lower;
    layer.program->colUpper[column] = upper;
  } else {
    layer.columnBounds[column] = Range{lower, upper};
  }
  // A leftover refusal would hide the engine's own reason in GetFailureReason.
  layer.refusal.clear();
  return InProgress;
}

ZSolverResult ZSolverSystem::SetRowBounds(unsigned row, double lower,
                                          double upper) {
  CallGuard call(*this);
  if (!call.entered()) return Failed;
  ModelLayer& layer = baseModel->layer;
  std::string problem = rangeProblem("row", row, lower, upper);
  // Without a program the row count comes from the store's rowCount alone, with no fallback like
  // the one for columns.
  const std::size_t rows =
      layer.program ? layer.program->rowCount() : baseModel->rowCount;
  if (problem.empty() && row >= rows) {
    problem = "row " + std::to_string(row) + " is past the model's " +
              std::to_string(rows) + " rows";
  }
  if (!problem.empty()) {
    layer.refusal = problem;
    return InvalidModel;
  }
  if (layer.program) {
    layer.program->rowLower[row] = lower;
    layer.program->rowUpper[row] = upper;
  } else {
    layer.rowBounds[row] = Range{lower, upper};
  }
  layer.refusal.clear();
  return InProgress;
}
void ZSolverSystem::ResetBaseModel() { baseModel->ResetBaseModel(); }
const std::vector<double>& ZSolverSystem::GetOriginMatrixA() const {
  return baseModel->originMatrixA;
}
const std::vector<double>& ZSolverSystem::GetOriginMatrixB() const {
  return baseModel->originMatrixB;
}
const std::vector<double>& ZSolverSystem::GetOriginMatrixC() const {
  return baseModel->originMatrixC;
}

namespace {

// Why the spreadsheet interface's arrays cannot be set up; empty when they
// can. The checks of BaseModel::IsValid, in its order, then the relations.
std::string storeProblem(const BaseModel& model) {
  // One factor is widened before multiplying so the product cannot wrap. 70000 rows by 70000
  // columns give 4900000000, which is caught below; in 32 bits it would wrap to 605032704.
  const std::uint64_t product =
      static_cast<std::uint64_t>(model.rowCount) * model.columnCount;
  if (product > 0xFFFFFFFFull) {
    return "A has " + std::to_string(model.rowCount) + " rows by " +
           std::to_string(model.columnCount) +
           " columns, more than the 32-bit element count";
  }
  // No rows and an empty A agree, 0 with 0, so a model without constraints passes this test.
  if (product != model.originMatrixA.size()) {
    return "A holds " + std::to_string(model.originMatrixA.size()) +
           " values for " + std::to_string(model.rowCount) + " rows by " +
           std::to_string(model.columnCount) + " columns";
  }
  if (model.originMatrixC.empty()) return "the objective C is empty";
  // A columnCount of 0 skips the comparison, and the length of C alone then sets the number of
  // variables.
  if (model.columnCount != 0 &&
      model.columnCount != model.originMatrixC.size()) {
    return "C holds " + std::to_string(model.originMatrixC.size()) +
           " values for " + std::to_string(model.columnCount) + " columns";
  }
  if (model.rowCount != 0 && model.rowCount != model.originMatrixB.size()) {
    return "B holds " + std::to_string(model.originMatrixB.size()) +
           " values for " + std::to_string(model.rowCount) + " rows";
  }
  // Zero rows get no exemption here, unlike B above: the relations must then be empty.
  if (model.relations.size() != model.rowCount) {
    return "the relations hold " + std::to_string(model.relations.size()) +
           " values for " + std::to_string(model.rowCount) + " rows";
  }
  return {};
}

}  // namespace

// Every refusal returns before the old engine is touched, so after a refused setup the previous
// engine and its view are still in place. InProgress means the new engine is ready for NextStep.
ZSolverResult ZSolverSystem::SetupProblem() {
  CallGuard call(*this);
  if (!call.entered()) return Failed;
  ModelLayer& layer = baseModel->layer;
  layer.refusal.clear();
  if (!layer.failedSetters.empty()) {
    // One failed setter is reported at a time; once it succeeds, the next setup names another if
    // there is one.
    layer.refusal = layer.failedSetters.begin()->second;
    return InvalidModel;
  }
  std::unique_ptr<EngineView> view;
  // A loaded program takes the place of the arrays, so their sizes matter only without one.
  if (!layer.program) {
    std::string problem = storeProblem(*baseModel);
    if (!problem.empty()) {
      layer.refusal = problem;
      return InvalidModel;
    }
  }
  if (publicSetting.method != 2 && nonlinearSetting.acceptAnyMethod == 0) {
    layer.refusal = "the method is " + std::to_string(publicSetting.method) +
                    "; only 2 (the simplex method) is served unless "
                    "acceptAnyMethod is set";
    return InvalidModel;
  }
  // The translation is built in a local view and moved into the layer after it succeeds. When the
  // layer is not in use the view stays null and the engine works directly on baseModel.
  if (layer.InUse()) {
    view.reset(new EngineView());
    const bool assume = publicSetting.assumeNonNegative != 0;
    const bool ok =
        layer.program
            ? translateProgram(*layer.program, assume, *view, layer.refusal)
            : translateOverlay(*baseModel, layer.columnBounds, layer.rowBounds,
                               assume, *view, layer.refusal);
    if (!ok) return InvalidModel;
  }
  // The host is given the column count of its own model, taken from modelColumns when the problem
  // was translated.
  publicSetting.variableCount =
      view ? static_cast<std::int32_t>(view->modelColumns)
           : static_cast<std::int32_t>(baseModel->originMatrixC.size());
  // The old engine must go before layer.view is replaced, because the store it was built on may
  // belong to that view. The pointer is nulled so that an exception from building the new engine
  // does not leave the destructor a deleted object.
  delete engine;
  engine = nullptr;
  layer.view = std::move(view);
  activeMethod = publicSetting.method;
  // The engine receives a raw pointer, so the view has to stay in the layer as long as the engine
  // lives; the getters also need it to map values back.
  BaseModel* store = layer.view ? layer.view->store.get() : baseModel;
  if (baseModel->engineChoice == 1) {
    engine = new RevisedEngine(&publicSetting, store);
  } else {
    engine = new ZLinearEngine(&publicSetting, store);
  }
  return InProgress;
}

// The choice is read when SetupProblem builds an engine, so an engine that already exists is not
// switched. Values other than 0 and 1 return InvalidModel and keep the earlier choice.
int ZSolverSystem::SetEngine(int choice) {
  if (choice != 0 && choice != 1) return InvalidModel;
  baseModel->engineChoice = choice;
  return 0;
}

int ZSolverSystem::GetEngine() const { return baseModel->engineChoice; }

ZSolverResult ZSolverSystem::NextStep() {
  CallGuard call(*this);
  if (!call.entered()) return Failed;
  // Clears an older refusal so that GetFailureReason can reach the engine's reason for this step.
  baseModel->layer.refusal.clear();
  if (engine == nullptr) return Failed;
  try {
    return engine->NextStep();
  } catch (const std::bad_alloc&) {
    // The engine is discarded after a memory failure, so further steps return Failed until
    // SetupProblem builds another.
    delete engine;
    engine = nullptr;
    return OutOfMemory;
  } catch (const std::exception& e) {
    // For other errors the engine is kept but stopped, so it can hold the reason and the getters
    // can still query it.
    engine->Stop();
    engine->SetFailureReason(std::string("the step stopped on an error: ") +
                             e.what());
    return Failed;
  } catch (...) {
    engine->Stop();
    engine->SetFailureReason("the step stopped on an unknown error");
    return Failed;
  }
}

std::string ZSolverSystem::GetFailureReason() const {
  const ModelLayer& layer = baseModel->layer;
  // The overlap flag outranks the refusal, which outranks a missing engine, and the engine's own
  // reason comes last.
  if (layer.overlapRefused.load(std::memory_order_relaxed)) {
    return kOverlapReason;
  }
  if (!layer.refusal.empty()) return layer.refusal;
  if (engine == nullptr) return "no problem is set up";
  return engine->GetFailureReason();
}

unsigned ZSolverSystem::GetFailureReason(unsigned count, char* out) const {
  const std::string reason = GetFailureReason();
  const unsigned length = static_cast<unsigned>(reason.size());
  if (out != nullptr && count > 0) {
    // One place is kept for the terminator. A reason of 10 characters with count 4 copies 3,
    // writes the zero at out[3] and still returns 10, so a result of count or more means the text
    // was cut. A null out asks for the length alone.
    const unsigned copied = length < count - 1 ? length : count - 1;
    std::memcpy(out, reason.data(), copied);
    out[copied] = '\0';
  }
  return length;
}

ZSolverResult ZSolverSystem::GetLastResult() const {
  return engine != nullptr ? engine->GetLastResult() : Failed;
}
int ZSolverSystem::GetIteration() const {
  return engine != nullptr ? engine->GetIteration() : 0;
}
int ZSolverSystem::GetSubproblemCount() const {
  return engine != nullptr ? engine->GetSubproblemCount() : 0;
}
int ZSolverSystem::GetSubIteration() const {
  return engine != nullptr ? engine->GetSubIteration() : 0;
}
double ZSolverSystem::GetTotalTime() const {
  return engine != nullptr ? engine->GetTotalTime() : 0.0;
}
double ZSolverSystem::GetOptimalValue() const {
  return engine != nullptr ? engine->GetOptimalValue() : 0.0;
}
bool ZSolverSystem::IsRunning() const {
  return engine != nullptr && engine->IsRunning();
}
// Takes no guard, so the request is not refused while NextStep is running.
void ZSolverSystem::Stop() {
  if (engine != nullptr) engine->Stop();
}

namespace {

// The engine's values of a translated problem in the model's terms.
std::vector<double> inModelTerms(const BaseModel& model, const double* values,
                                 unsigned n) {
  // Starting from a copy of the engine's values gives the right answer when there is no view, as
  // the two sets of terms are then the same.
  std::vector<double> out(values, values + n);
  const EngineView* view = model.layer.view.get();
  if (view != nullptr) view->ToModel(values, out.data(), n);
  return out;
}

}  // namespace

std::vector<double> ZSolverSystem::GetSolution() const {
  if (engine == nullptr) return {};
  const ColVector solution = engine->GetSolution();
  return inModelTerms(*baseModel, solution.storage(), solution.rowCount());
}

unsigned ZSolverSystem::GetSolution(unsigned count, double* out) const {
  if (engine == nullptr) return 0;
  const ColVector solution = engine->GetSolution();
  const unsigned n = solution.rowCount();
  if (out != nullptr) {
    const std::vector<double> values =
        inModelTerms(*baseModel, solution.storage(), n);
    // Writes at most count values but returns the full number: with 5 variables and count 3, three
    // are written and 5 is returned. A null out just asks for the number.
    const unsigned copied = n < count ? n : count;
    for (unsigned i = 0; i < copied; ++i) out[i] = values[i];
  }
  return n;
}

SensitivityReportData ZSolverSystem::GetSensitivityReportData() const {
  if (engine == nullptr) return {};
  return engine->GetSensitivityReportData();
}

LimitReportData ZSolverSystem::GetLimitReportData() const {
  if (engine == nullptr) return {};
  LimitReportData data = engine->GetLimitReportData();
  const EngineView* view = baseModel->layer.view.get();
  // Without a translation the engine's report is already in the model's terms.
  if (view == nullptr) return data;
  // Limits of x' back on x = shift + sign x'; a reflected column's lower
  // limit is its x' upper one.
  for (std::size_t j = 0; j < data.lowerLimit.size() && j < view->shift.size();
       ++j) {
    const double shift = view->shift[j];
    if (view->sign[j] > 0) {
      data.lowerLimit[j] = shift + data.lowerLimit[j];
      data.upperLimit[j] = shift + data.upperLimit[j];
    } else {
      // With shift 10 and x' limits 2 and 7, the limits of x are 10 - 7 = 3 and 10 - 2 = 8. The
      // new lower limit waits in a local because the old one is still needed on the next line. The
      // two objective values change sides with their limits.
      const double lower = shift - data.upperLimit[j];
      data.upperLimit[j] = shift - data.lowerLimit[j];
      data.lowerLimit[j] = lower;
      std::swap(data.objectiveAtLower[j], data.objectiveAtUpper[j]);
    }
  }
  // Integer columns stop at integers, binaries within [0, 1]: each limit
  // moved inwards, the objective there moved with it (the others fixed,
  // the objective is linear in the column).
  const BaseModel& store = *view->store;
  const std::size_t n = data.lowerLimit.size();
  // 0 is continuous, 1 integer and 2 binary. Binaries are marked second, so a column in both lists
  // is treated as binary.
  std::vector<int> kind(n, 0);
  for (unsigned j : store.integerVariables) {
    if (j < n) kind[j] = 1;
  }
  for (unsigned j : store.binaryVariables) {
    if (j < n) kind[j] = 2;
  }
  // Both values are in the model's terms, as the limits now are, so the differences below are
  // consistent.
  const std::vector<double> x = GetSolution();
  const double z = GetOptimalValue();
  for (std::size_t j = 0; j < n && j < x.size(); ++j) {
    if (kind[j] == 0) continue;
    // The store's C applies to x', so its sign flips for a reflected column: a coefficient of 3
    // becomes -3 per unit of x.
    const double cost = view->sign[j] * store.originMatrixC[j];
    double lower = data.lowerLimit[j], upper = data.upperLimit[j];
    // Limits at or beyond the largest double stand for unbounded and are not rounded.
    if (lower > -DBL_MAX) {
      // The small allowance, scaled to the value, absorbs rounding noise: 2.0000000001 becomes 2,
      // not 3, while 2.3 still becomes 3. The upper limit mirrors this, with 4.9999999999 giving 5
      // and 4.7 giving 4.
      lower = std::ceil(lower - 1e-9 * std::max(1.0, std::fabs(lower)));
    }
    if (upper < DBL_MAX) {
      upper = std::floor(upper + 1e-9 * std::max(1.0, std::fabs(upper)));
    }
    if (kind[j] == 2) {
      lower = std::max(lower, 0.0);
      upper = std::min(upper, 1.0);
    }
    if (lower != data.lowerLimit[j]) {
      data.lowerLimit[j] = lower;
      // With z = 20, cost 3, x = 4 and a lower limit moved from 1.5 to 2, the objective there is
      // 20 + 3 * (2 - 4) = 14. Limits that did not move keep the engine's figure.
      data.objectiveAtLower[j] = z + cost * (lower - x[j]);
    }
    if (upper != data.upperLimit[j]) {
      data.upperLimit[j] = upper;
      data.objectiveAtUpper[j] = z + cost * (upper - x[j]);
    }
  }
  return data;
}

// The integer search, read through the tableau engine that runs it: the
// engine itself, or the one a revised engine handed an integer model to.
// A revised engine solving a linear program has no search (null here).
namespace {
ZLinearEngine* linearEngine(ISolverEngine* engine) {
  if (auto* revised = dynamic_cast<RevisedEngine*>(engine)) {
    return revised->IntegerEngine();
  }
  // The plain cast relies on SetupProblem building just these two engine types; a third would need
  // its own branch here.
  return static_cast<ZLinearEngine*>(engine);
}
// The revised engine running its own integer search, or null.
RevisedEngine* revisedSearch(ISolverEngine* engine) {
  // The search getters ask this before linearEngine, so a search the revised engine runs itself is
  // read from it directly.
  auto* revised = dynamic_cast<RevisedEngine*>(engine);
  return revised != nullptr && revised->Searching() ? revised : nullptr;
}
}  // namespace

bool ZSolverSystem::HasIncumbent() const {
  if (engine == nullptr) return false;
  if (RevisedEngine* r = revisedSearch(engine)) return r->SearchHasIncumbent();
  ZLinearEngine* linear = linearEngine(engine);
  return linear != nullptr && linear->HasIncumbent();
}

double ZSolverSystem::GetIncumbentValue() const {
  if (engine == nullptr) return 0.0;
  if (RevisedEngine* r = revisedSearch(engine)) {
    return r->SearchIncumbentValue();
  }
  ZLinearEngine* linear = linearEngine(engine);
  if (linear == nullptr) return 0.0;
  const ColVector* incumbent = linear->IncumbentSolution();
  if (incumbent == nullptr) return 0.0;
  // The dot product is in the tableau engine's own terms; HostObjective converts it to the host's.
  return linear->HostObjective(linear->matrixC.dot(*incumbent));
}

std::vector<double> ZSolverSystem::GetIncumbent() const {
  if (engine == nullptr) return {};
  if (RevisedEngine* r = revisedSearch(engine)) {
    const std::vector<double>* x = r->SearchIncumbent();
    // Null means the search has found no solution yet, which the host sees as an empty vector.
    if (x == nullptr) return {};
    return inModelTerms(*baseModel, x->data(),
                        static_cast<unsigned>(x->size()));
  }
  if (linearEngine(engine) == nullptr) return {};
  const ColVector* incumbent = linearEngine(engine)->IncumbentSolution();
  if (incumbent == nullptr) return {};
  return inModelTerms(*baseModel, incumbent->storage(), incumbent->rowCount());
}

// Returns the number of variables, or 0 when there is no engine, search or incumbent. As in
// GetSolution, a null out asks for the number and a short buffer receives the first count values.
unsigned ZSolverSystem::GetIncumbent(unsigned count, double* out) const {
  if (engine == nullptr) return 0;
  if (RevisedEngine* r = revisedSearch(engine)) {
    const std::vector<double>* x = r->SearchIncumbent();
    if (x == nullptr) return 0;
    const unsigned n = static_cast<unsigned>(x->size());
    if (out != nullptr) {
      const std::vector<double> values = inModelTerms(*baseModel, x->data(), n);
      const unsigned copied = n < count ? n : count;
      for (unsigned i = 0; i < copied; ++i) out[i] = values[i];
    }
    return n;
  }
  if (linearEngine(engine) == nullptr) return 0;
  const ColVector* incumbent = linearEngine(engine)->IncumbentSolution();
  if (incumbent == nullptr) return 0;
  const unsigned n = incumbent->rowCount();
  if (out != nullptr) {
    const std::vector<double> values =
        inModelTerms(*baseModel, incumbent->storage(), n);
    const unsigned copied = n < count ? n : count;
    for (unsigned i = 0; i < copied; ++i) out[i] = values[i];
  }
  return n;
}

double ZSolverSystem::GetBestBound() const {
  if (engine == nullptr) return 0.0;
  if (RevisedEngine* r = revisedSearch(engine)) return r->SearchBestBound();
  ZLinearEngine* linear = linearEngine(engine);
  // A linear program solved without a search has no separate bound, so its objective value is
  // given.
  if (linear == nullptr) return engine->GetOptimalValue();
  return linear->HostObjective(linear->SearchBound());
}

double ZSolverSystem::GetRelativeGap() const {
  // Infinity stands for an unknown gap, here without an engine and below without a search, so it
  // cannot pass for a closed gap of 0.
  if (engine == nullptr) return HUGE_VAL;
  if (RevisedEngine* r = revisedSearch(engine)) return r->SearchGap();
  if (linearEngine(engine) == nullptr) return HUGE_VAL;
  return linearEngine(engine)->SearchGap();
}

int ZSolverSystem::GetOpenNodeCount() const {
  if (engine == nullptr) return 0;
  if (RevisedEngine* r = revisedSearch(engine)) return r->SearchOpenNodes();
  if (linearEngine(engine) == nullptr) return 0;
  return linearEngine(engine)->OpenNodeCount();
}
