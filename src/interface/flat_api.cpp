// The flat functions. Each checks the handle, forwards to the member of
// ZSolverSystem with the same meaning, and never lets an exception out: a
// host that is not C++ could not catch it.
#include <cmath>
#include <cstring>
#include <new>

#include "interface/call_guard.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

// Turns C calls on an opaque handle into member calls on the ZSolverSystem behind it. Setters
// without a result go through guarded and most readers through valueOr or readOr; these helpers
// hold a CallGuard for the length of the call and do nothing, or give a fixed fallback, when the
// handle is null or another call is running. SetupProblem and the two bound functions call the
// member directly and turn exceptions into result codes. An instance starts at CreateInstance and
// ends at ReleaseInstance, and the setting pointers handed out in between point into it.
void ZSolverResetSettings(ZSolverSystem& system);

namespace {

ZSolverSystem* instance(ZSolverHandle h) {
  return static_cast<ZSolverSystem*>(h);
}

// Runs a setter; an allocation failure while copying the host's array
// leaves the field as the member left it.
template <typename F>
void guarded(ZSolverHandle h, F&& call) {
  // The host gets no sign of a null handle, of a refused overlap or of an exception. After an
  // overlap, the mark the guard leaves can still be read through SolverGetFailureReason.
  if (h == nullptr) return;
  // KeepsMark matters here: a setter that succeeds after a refused one must not wipe out the trace
  // of the refusal before the host has read it. The guard sits outside the try block, so the
  // instance stays busy until the handler has finished.
  CallGuard guard(*instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return;
  try {
    call(*instance(h));
  } catch (...) {
  }
}

// A reader of a value that the member may refuse with an exception (no
// solution yet): the fallback instead, as for a null handle.
template <typename F>
double valueOr(ZSolverHandle h, double fallback, F&& read) {
  // Three cases share the fallback: a null handle, an overlapping call and a member that throws. A
  // fallback of 0.0 can also be a real value, so the host has to look at the result code to tell
  // them apart.
  if (h == nullptr) return fallback;
  CallGuard guard(*instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return fallback;
  try {
    return read(*instance(h));
  } catch (...) {
    return fallback;
  }
}

// A reader that cannot throw: the fallback while another call runs.
template <typename T, typename F>
T readOr(ZSolverHandle h, T fallback, F&& read) {
  if (h == nullptr) return fallback;
  CallGuard guard(*instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) return fallback;
  // There is no try block here, so a reader passed in must not throw, or the exception would reach
  // the host. SolverGetSolution meets this by catching inside its own lambda; a new reader that
  // may throw belongs in valueOr or needs the same.
  return read(*instance(h));
}

}  // namespace

extern "C" {

ZSolverHandle ZSOLVER_STDCALL CreateInstance(void) {
  try {
    return new ZSolverSystem();
  } catch (...) {
    // Null stands for every failure of construction, including a lack of memory, so the host must
    // test the handle. The other functions here accept a null handle and answer with a fallback or
    // do nothing.
    return nullptr;
  }
}

void ZSOLVER_STDCALL ReleaseInstance(ZSolverHandle h) {
  if (h == nullptr) return;
  {
    // An instance inside a call on another thread is not released.
    CallGuard guard(*instance(h), CallGuard::KeepsMark);
    // The inner block ends the guard before the delete below; otherwise its destructor would run
    // after the instance it was made for is gone. On refusal the handle stays valid, and the host
    // has to release it again later.
    if (!guard.entered()) return;
  }
  delete instance(h);
}

void* ZSOLVER_STDCALL GetPublicSetting(ZSolverHandle h) {
  if (h == nullptr) return nullptr;
  // This is the live block, not a copy: what the host writes through the pointer changes the
  // instance at once, without passing through guarded. The pointer must not be used after
  // ReleaseInstance.
  return &instance(h)->publicSetting;
}

void* ZSOLVER_STDCALL GetNonlinearSetting(ZSolverHandle h) {
  if (h == nullptr) return nullptr;
  return &instance(h)->nonlinearSetting;
}

void ZSOLVER_STDCALL SetPublicSetting(ZSolverHandle h, const void* source) {
  if (source == nullptr) return;
  guarded(h, [&](ZSolverSystem& s) {
    // The whole block is replaced, so source must hold at least sizeof(PublicSetting) bytes, and a
    // host that wants to change one field has to fill in the others too. No value is checked at
    // this point.
    std::memcpy(static_cast<void*>(&s.publicSetting), source,
                sizeof(PublicSetting));
  });
}

void ZSOLVER_STDCALL SetNonlinearSetting(ZSolverHandle h, const void* source) {
  if (source == nullptr) return;
  guarded(h, [&](ZSolverSystem& s) {
    // As with the public block, every byte is overwritten, so source must be a complete
    // NonlinearSetting.
    std::memcpy(static_cast<void*>(&s.nonlinearSetting), source,
                sizeof(NonlinearSetting));
  });
}

void ZSOLVER_STDCALL SolverReset(ZSolverHandle h) {
  guarded(h, [](ZSolverSystem& s) { ZSolverResetSettings(s); });
}

void ZSOLVER_STDCALL SolverSetMatrixA(ZSolverHandle h, unsigned rows,
                                      unsigned cols, const double* data) {
  guarded(h, [&](ZSolverSystem& s) { s.SetMatrixA(rows, cols, data); });
}

void ZSOLVER_STDCALL SolverSetMatrixB(ZSolverHandle h, unsigned count,
                                      const double* data) {
  guarded(h, [&](ZSolverSystem& s) { s.SetMatrixB(count, data); });
}

void ZSOLVER_STDCALL SolverSetMatrixC(ZSolverHandle h, unsigned count,
                                      const double* data) {
  guarded(h, [&](ZSolverSystem& s) { s.SetMatrixC(count, data); });
}

void ZSOLVER_STDCALL SolverSetRelations(ZSolverHandle h, unsigned count,
                                        const int32_t* data) {
  // The cast below reads the host's array as RelationType elements. With another element size, the
  // second relation would be read from the wrong offset. The assertion covers only the width; the
  // values themselves go to the member as they are.
  static_assert(sizeof(ZSolverSetting::RelationType) == sizeof(int32_t),
                "relations are 32-bit values");
  guarded(h, [&](ZSolverSystem& s) {
    s.SetRelations(count,
                   reinterpret_cast<const ZSolverSetting::RelationType*>(data));
  });
}

void ZSOLVER_STDCALL SolverSetIntVariables(ZSolverHandle h, unsigned count,
                                           const unsigned* indices) {
  guarded(h, [&](ZSolverSystem& s) { s.SetIntegerVariables(count, indices); });
}

void ZSOLVER_STDCALL SolverSetBinVariables(ZSolverHandle h, unsigned count,
                                           const unsigned* indices) {
  guarded(h, [&](ZSolverSystem& s) { s.SetBinaryVariables(count, indices); });
}

void ZSOLVER_STDCALL SolverSetUpperBound(ZSolverHandle h, unsigned index,
                                         double value) {
  guarded(h, [&](ZSolverSystem& s) { s.SetUpperBound(index, value); });
}

void ZSOLVER_STDCALL SolverSetLowerBound(ZSolverHandle h, unsigned index,
                                         double value) {
  guarded(h, [&](ZSolverSystem& s) { s.SetLowerBound(index, value); });
}

// This function and GetOptimalValue are declared ZSOLVER_CDECL, while the others in this unit use
// ZSOLVER_STDCALL. A host's declaration has to match for each function, since on 32-bit Windows
// the convention decides who removes the arguments from the stack.
void ZSOLVER_CDECL SetObjectiveConstaint(ZSolverHandle h, double value) {
  guarded(h, [&](ZSolverSystem& s) { s.SetObjectiveConstaint(value); });
}

int32_t ZSOLVER_STDCALL ZSolverSetColumnBounds(ZSolverHandle h, uint32_t column,
                                               double lower, double upper) {
  if (h == nullptr) return Failed;
  try {
    // Called directly and not through guarded, which returns nothing and would lose the member's
    // result code.
    return instance(h)->SetColumnBounds(column, lower, upper);
  } catch (...) {
    return OutOfMemory;
  }
}

int32_t ZSOLVER_STDCALL ZSolverSetRowBounds(ZSolverHandle h, uint32_t row,
                                            double lower, double upper) {
  if (h == nullptr) return Failed;
  try {
    return instance(h)->SetRowBounds(row, lower, upper);
  } catch (...) {
    return OutOfMemory;
  }
}

int32_t ZSOLVER_STDCALL SetupProblem(ZSolverHandle h) {
  if (h == nullptr) return Failed;
  try {
    return instance(h)->SetupProblem();
  } catch (const std::bad_alloc&) {
    // Lack of memory is told apart from other exceptions here, while the two bound functions above
    // answer OutOfMemory for whatever is thrown.
    return OutOfMemory;
  } catch (...) {
    return Failed;
  }
}

int32_t ZSOLVER_STDCALL SolveNextStep(ZSolverHandle h) {
  if (h == nullptr) return Failed;
  return instance(h)->NextStep();
}

int32_t ZSOLVER_STDCALL GetLastResult(ZSolverHandle h) {
  // Failed is also the answer while another call runs, so a host that polls from a second thread
  // during a step cannot take it as the outcome of the solve.
  return readOr<int32_t>(h, Failed, [](ZSolverSystem& s) {
    return static_cast<int32_t>(s.GetLastResult());
  });
}

unsigned ZSOLVER_STDCALL SolverGetSolution(ZSolverHandle h, unsigned count,
                                           double* out) {
  return readOr<unsigned>(h, 0u, [&](ZSolverSystem& s) -> unsigned {
    // readOr does not catch, so an exception from the member is turned into 0 here, the same
    // answer as for a null handle or an overlap.
    try {
      return s.GetSolution(count, out);
    } catch (...) {
      return 0;
    }
  });
}

double ZSOLVER_CDECL GetOptimalValue(ZSolverHandle h) {
  return valueOr(h, 0.0, [](ZSolverSystem& s) { return s.GetOptimalValue(); });
}

unsigned ZSOLVER_STDCALL SolverGetFailureReason(ZSolverHandle h, unsigned count,
                                                char* out) {
  if (h == nullptr) return 0;
  // The reader of the mark must keep it, or asking for the reason would erase it. The helpers are
  // not used because an overlap has to produce text here, not a fixed number.
  CallGuard guard(*instance(h), CallGuard::KeepsMark);
  if (!guard.entered()) {
    const unsigned length = static_cast<unsigned>(std::strlen(kOverlapReason));
    // Testing count > 0 first keeps count - 1 from wrapping round to a huge unsigned value.
    if (out != nullptr && count > 0) {
      // One place is kept for the terminator. With count 5 and a longer reason, 4 characters are
      // copied and out[4] becomes the zero.
      const unsigned copied = length < count - 1 ? length : count - 1;
      std::memcpy(out, kOverlapReason, copied);
      out[copied] = '\0';
    }
    // The full length without the terminator is returned even when the text was cut or no buffer
    // was given, so a host can ask first and then pass length + 1 bytes.
    return length;
  }
  try {
    return instance(h)->GetFailureReason(count, out);
  } catch (...) {
    return 0;
  }
}

int32_t ZSOLVER_STDCALL GetIteration(ZSolverHandle h) {
  return readOr<int32_t>(h, 0,
                         [](ZSolverSystem& s) { return s.GetIteration(); });
}

int32_t ZSOLVER_STDCALL GetSubproblemCount(ZSolverHandle h) {
  return readOr<int32_t>(
      h, 0, [](ZSolverSystem& s) { return s.GetSubproblemCount(); });
}

int32_t ZSOLVER_STDCALL GetSubIteration(ZSolverHandle h) {
  return readOr<int32_t>(h, 0,
                         [](ZSolverSystem& s) { return s.GetSubIteration(); });
}

double ZSOLVER_STDCALL GetTotalTime(ZSolverHandle h) {
  return readOr<double>(h, 0.0,
                        [](ZSolverSystem& s) { return s.GetTotalTime(); });
}

// The integer search.

int32_t ZSOLVER_STDCALL HasIncumbent(ZSolverHandle h) {
  return readOr<int32_t>(
      h, 0, [](ZSolverSystem& s) { return s.HasIncumbent() ? 1 : 0; });
}

double ZSOLVER_STDCALL GetIncumbentValue(ZSolverHandle h) {
  // The fallback 0.0 may equal a real objective value; HasIncumbent tells whether there is a value
  // to read.
  return valueOr(h, 0.0,
                 [](ZSolverSystem& s) { return s.GetIncumbentValue(); });
}

unsigned ZSOLVER_STDCALL SolverGetIncumbent(ZSolverHandle h, unsigned count,
                                            double* out) {
  return readOr<unsigned>(
      h, 0u, [&](ZSolverSystem& s) { return s.GetIncumbent(count, out); });
}

double ZSOLVER_STDCALL GetBestBound(ZSolverHandle h) {
  return valueOr(h, 0.0, [](ZSolverSystem& s) { return s.GetBestBound(); });
}

double ZSOLVER_STDCALL GetRelativeGap(ZSolverHandle h) {
  // The fallback is infinity and not 0, because a gap of 0 would read as a finished search to a
  // host that compares it with a tolerance.
  return readOr<double>(h, HUGE_VAL,
                        [](ZSolverSystem& s) { return s.GetRelativeGap(); });
}

int32_t ZSOLVER_STDCALL GetOpenNodeCount(ZSolverHandle h) {
  return readOr<int32_t>(h, 0,
                         [](ZSolverSystem& s) { return s.GetOpenNodeCount(); });
}

int32_t ZSOLVER_STDCALL SolverSetEngine(ZSolverHandle h, int32_t engine) {
  // A null handle answers 8 here, not Failed as in the other functions that return a result code.
  return h == nullptr ? 8 : instance(h)->SetEngine(engine);
}

int32_t ZSOLVER_STDCALL SolverGetEngine(ZSolverHandle h) {
  return h == nullptr ? 0 : instance(h)->GetEngine();
}

}  // extern "C"
