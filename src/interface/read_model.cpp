// Model files and texts into an instance: the library's readers fill a
// LinearProgram, which ZSolverLoadModel makes the instance's problem.
#include "model/readers/read_model.h"

#include <new>
#include <string>
#include <utility>

#include "interface/call_guard.h"
#include "interface/model_loading.h"
#include "model/LinearProgram.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

using zsolver_readers::ModelFileFormat;

// The reason is written under the instance's call guard, as every change
// of the instance is; another call running answers 9.
ZSolverResult refuse(ZSolverSystem& system, std::string reason) {
  // The guard stays in scope until the function returns, so the reason is stored while the
  // instance is still held. When the guard is not entered, the reason is dropped and nothing is
  // written.
  CallGuard call(system);
  if (!call.entered()) return Failed;
  ZSolverSetRefusal(system, std::move(reason));
  return InvalidModel;
}

ZSolverResult load(ZSolverSystem& system,
                   const zsolver_readers::ReadOutcome& read,
                   LinearProgram& program) {
  // A failed read stops here with the reader's message as the refusal, so a partly filled program
  // never reaches the instance. Otherwise program is moved from, and the caller must not use it
  // afterwards.
  if (!read.ok) return refuse(system, read.message);
  return ZSolverLoadModel(system, std::move(program));
}

// A flat function's answer for a member that may run out of memory.
template <typename F>
int32_t answer(ZSolverHandle h, F&& call) {
  // Without an instance there is nowhere to keep a reason, so a null handle gets only the code.
  if (h == nullptr) return Failed;
  try {
    return call(*static_cast<ZSolverSystem*>(h));
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    // Nothing may be thrown across the C boundary, so whatever is not a memory failure ends as
    // Failed.
    return Failed;
  }
}

}  // namespace

ZSolverResult ZSolverSystem::ReadModel(const char* path) {
  if (path == nullptr) return refuse(*this, "the path is null");
  ModelFileFormat format = zsolver_readers::formatFromName(path);
  // A file name never forces the fixed variant: FixedMps is widened to Mps before reading. Unknown
  // is not refused here but handed on to readModelFile.
  if (format == ModelFileFormat::FixedMps) format = ModelFileFormat::Mps;
  LinearProgram program;
  const zsolver_readers::ReadOutcome read =
      zsolver_readers::readModelFile(path, format, program);
  return load(*this, read, program);
}

ZSolverResult ZSolverSystem::ReadModelFromString(const char* text,
                                                 const char* format) {
  if (text == nullptr) return refuse(*this, "the text is null");
  // A null format counts as Unknown, so it shares the refusal below with an unrecognised word:
  // "the format is null, not mps, ..." against "the format is 'xyz', not mps, ...".
  const ModelFileFormat as = format != nullptr
                                 ? zsolver_readers::formatFromWord(format)
                                 : ModelFileFormat::Unknown;
  if (as == ModelFileFormat::Unknown) {
    return refuse(
        *this,
        std::string("the format is ") +
            (format != nullptr ? "'" + std::string(format) + "'" : "null") +
            ", not mps, fixed-mps, free-mps or lp");
  }
  LinearProgram program;
  const zsolver_readers::ReadOutcome read =
      zsolver_readers::readModelText(text, as, "model", program);
  return load(*this, read, program);
}

extern "C" {

int32_t ZSOLVER_STDCALL ZSolverReadModel(ZSolverHandle h, const char* path) {
  // Only the handle is checked outside the member; a null path reaches ReadModel, which refuses it
  // with a reason.
  return answer(h, [&](ZSolverSystem& s) { return s.ReadModel(path); });
}

int32_t ZSOLVER_STDCALL ZSolverReadModelFromString(ZSolverHandle h,
                                                   const char* text,
                                                   const char* format) {
  return answer(
      h, [&](ZSolverSystem& s) { return s.ReadModelFromString(text, format); });
}

}  // extern "C"
