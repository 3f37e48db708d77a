#include "zsolver/ZSolverSystem.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "engine/ISolverEngine.h"
#include "engine/ZLinearEngine.h"
#include "model/BaseModel.h"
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
  static_assert(offsetof(ZSolverSystem, baseModel) == 136, "layout");
  static_assert(offsetof(ZSolverSystem, engine) == 140, "layout");
  static_assert(offsetof(ZSolverSystem, activeMethod) == 144, "layout");
#elif defined(_WIN64)
  // 64-bit Windows: the same order with 8-byte pointers, as documented for
  // hosts that allocate the object themselves.
  static_assert(sizeof(ZSolverSystem) == 160, "ZSolverSystem is 160 bytes");
  static_assert(offsetof(ZSolverSystem, baseModel) == 136, "layout");
  static_assert(offsetof(ZSolverSystem, engine) == 144, "layout");
  static_assert(offsetof(ZSolverSystem, activeMethod) == 152, "layout");
#endif
#pragma GCC diagnostic pop
  std::memset(static_cast<void*>(&publicSetting), 0, sizeof publicSetting);
  std::memset(static_cast<void*>(&nonlinearSetting), 0,
              sizeof nonlinearSetting);
  ResetPublicSetting();
  ResetNonlinearSetting();
  activeMethod = 0;
  baseModel = new BaseModel();
}

ZSolverSystem::~ZSolverSystem() {
  delete engine;
  delete baseModel;
}

ZSolverSystem::ZSolverSystem(const ZSolverSystem& source)
    : publicSetting(source.publicSetting),
      nonlinearSetting(source.nonlinearSetting),
      baseModel(new BaseModel(*source.baseModel)),
      engine(nullptr),
      activeMethod(source.activeMethod) {}

ZSolverSystem& ZSolverSystem::operator=(const ZSolverSystem& source) {
  if (this == &source) return *this;
  // Copy the problem first: if that fails nothing here has changed.
  BaseModel* problem = new BaseModel(*source.baseModel);
  delete engine;
  engine = nullptr;
  delete baseModel;
  baseModel = problem;
  publicSetting = source.publicSetting;
  nonlinearSetting = source.nonlinearSetting;
  activeMethod = source.activeMethod;
  return *this;
}

void ZSolverSystem::ResetPublicSetting() {
  publicSetting.objectiveSense = 1;
  publicSetting.targetValue = 0.0;
  publicSetting.method = 2;
  publicSetting.variableCount = 0;
  publicSetting.maxIterations = 100;
  publicSetting.reserved28 = 0;
  publicSetting.maxSubproblems = 8000;
  publicSetting.maxTimeSeconds = 0;
  publicSetting.reserved40 = 0.000001;
  publicSetting.ignoreIntegers = 0;
  publicSetting.reserved49 = 1;
  publicSetting.stepEachPass = 0;
  publicSetting.assumeNonNegative = 1;
  publicSetting.integerTolerance = 0.01;
}

void ZSolverSystem::ResetNonlinearSetting() {
  nonlinearSetting.option0 = 0.0001;
  nonlinearSetting.option8 = 1;
  nonlinearSetting.option16 = 0.0;
  nonlinearSetting.option24 = 100.0;
  nonlinearSetting.option32 = 1;
  nonlinearSetting.option36 = 1;
  nonlinearSetting.option40 = 1;
  nonlinearSetting.option44 = 0;
  nonlinearSetting.acceptAnyMethod = 0;
  nonlinearSetting.option52 = 0;
  nonlinearSetting.option56 = 30;
  nonlinearSetting.option64 = 0.075;
}

void ZSolverResetSettings(ZSolverSystem& system) {
  system.ResetPublicSetting();
  system.ResetNonlinearSetting();
}

void ZSolverSystem::SetMatrixA(unsigned rows, unsigned cols,
                               const double* data) {
  baseModel->SetMatrixA(rows, cols, data);
}
void ZSolverSystem::SetMatrixB(unsigned count, const double* data) {
  baseModel->SetMatrixB(count, data);
}
void ZSolverSystem::SetMatrixC(unsigned count, const double* data) {
  baseModel->SetMatrixC(count, data);
}
void ZSolverSystem::SetRelations(unsigned count,
                                 const ZSolverSetting::RelationType* data) {
  baseModel->SetRelations(count, data);
}
void ZSolverSystem::SetIntegerVariables(unsigned count, const unsigned* data) {
  baseModel->SetIntegerVariables(count, data);
}
void ZSolverSystem::SetBinaryVariables(unsigned count, const unsigned* data) {
  baseModel->SetBinaryVariables(count, data);
}
void ZSolverSystem::SetUpperBound(unsigned index, double value) {
  baseModel->SetUpperBound(index, value);
}
void ZSolverSystem::SetLowerBound(unsigned index, double value) {
  baseModel->SetLowerBound(index, value);
}
void ZSolverSystem::SetObjectiveConstaint(double value) {
  baseModel->SetObjectiveConstaint(value);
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

ZSolverResult ZSolverSystem::SetupProblem() {
  if (!baseModel->IsValid()) return InvalidModel;
  // The engine needs one relation per row.
  if (baseModel->relations.size() != baseModel->rowCount) return InvalidModel;
  if (publicSetting.method != 2 && nonlinearSetting.acceptAnyMethod == 0) {
    return InvalidModel;
  }
  publicSetting.variableCount =
      static_cast<std::int32_t>(baseModel->originMatrixC.size());
  delete engine;
  engine = nullptr;
  activeMethod = publicSetting.method;
  if (baseModel->engineChoice == 1) {
    engine = new RevisedEngine(&publicSetting, baseModel);
  } else {
    engine = new ZLinearEngine(&publicSetting, baseModel);
  }
  return InProgress;
}

int ZSolverSystem::SetEngine(int choice) {
  if (choice != 0 && choice != 1) return InvalidModel;
  baseModel->engineChoice = choice;
  return 0;
}

int ZSolverSystem::GetEngine() const { return baseModel->engineChoice; }

ZSolverResult ZSolverSystem::NextStep() {
  if (engine == nullptr) return Failed;
  try {
    return engine->NextStep();
  } catch (const std::bad_alloc&) {
    delete engine;
    engine = nullptr;
    return OutOfMemory;
  } catch (const std::exception& e) {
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
  if (engine == nullptr) return "no problem is set up";
  return engine->GetFailureReason();
}

unsigned ZSolverSystem::GetFailureReason(unsigned count, char* out) const {
  const std::string reason = GetFailureReason();
  const unsigned length = static_cast<unsigned>(reason.size());
  if (out != nullptr && count > 0) {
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
void ZSolverSystem::Stop() {
  if (engine != nullptr) engine->Stop();
}

std::vector<double> ZSolverSystem::GetSolution() const {
  if (engine == nullptr) return {};
  const ColVector solution = engine->GetSolution();
  const double* values = solution.storage();
  return std::vector<double>(values, values + solution.rowCount());
}

unsigned ZSolverSystem::GetSolution(unsigned count, double* out) const {
  if (engine == nullptr) return 0;
  const ColVector solution = engine->GetSolution();
  const unsigned n = solution.rowCount();
  if (out != nullptr) {
    const unsigned copied = n < count ? n : count;
    const double* values = solution.storage();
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
  return engine->GetLimitReportData();
}

// The integer search, read through the tableau engine that runs it: the
// engine itself, or the one a revised engine handed an integer model to.
// A revised engine solving a linear program has no search (null here).
namespace {
ZLinearEngine* linearEngine(ISolverEngine* engine) {
  if (auto* revised = dynamic_cast<RevisedEngine*>(engine)) {
    return revised->IntegerEngine();
  }
  return static_cast<ZLinearEngine*>(engine);
}
}  // namespace

bool ZSolverSystem::HasIncumbent() const {
  if (engine == nullptr) return false;
  ZLinearEngine* linear = linearEngine(engine);
  return linear != nullptr && linear->HasIncumbent();
}

double ZSolverSystem::GetIncumbentValue() const {
  if (engine == nullptr) return 0.0;
  ZLinearEngine* linear = linearEngine(engine);
  if (linear == nullptr) return 0.0;
  const ColVector* incumbent = linear->IncumbentSolution();
  if (incumbent == nullptr) return 0.0;
  return linear->HostObjective(linear->matrixC.dot(*incumbent));
}

std::vector<double> ZSolverSystem::GetIncumbent() const {
  if (engine == nullptr || linearEngine(engine) == nullptr) return {};
  const ColVector* incumbent = linearEngine(engine)->IncumbentSolution();
  if (incumbent == nullptr) return {};
  const double* values = incumbent->storage();
  return std::vector<double>(values, values + incumbent->rowCount());
}

unsigned ZSolverSystem::GetIncumbent(unsigned count, double* out) const {
  if (engine == nullptr || linearEngine(engine) == nullptr) return 0;
  const ColVector* incumbent = linearEngine(engine)->IncumbentSolution();
  if (incumbent == nullptr) return 0;
  const unsigned n = incumbent->rowCount();
  if (out != nullptr) {
    const unsigned copied = n < count ? n : count;
    const double* values = incumbent->storage();
    for (unsigned i = 0; i < copied; ++i) out[i] = values[i];
  }
  return n;
}

double ZSolverSystem::GetBestBound() const {
  if (engine == nullptr) return 0.0;
  ZLinearEngine* linear = linearEngine(engine);
  if (linear == nullptr) return engine->GetOptimalValue();
  return linear->HostObjective(linear->SearchBound());
}

double ZSolverSystem::GetRelativeGap() const {
  if (engine == nullptr || linearEngine(engine) == nullptr) return HUGE_VAL;
  return linearEngine(engine)->SearchGap();
}

int ZSolverSystem::GetOpenNodeCount() const {
  if (engine == nullptr || linearEngine(engine) == nullptr) return 0;
  return linearEngine(engine)->OpenNodeCount();
}
