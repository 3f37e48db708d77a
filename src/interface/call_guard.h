// CallGuard: marks an instance busy for the length of one call, so that a
// second call that overlaps it (from another thread) is refused instead of
// running on state the first one is changing. A refused call answers as
// the call's comment says (9 for calls with a result) and leaves a mark
// that GetFailureReason reads.
#ifndef ZSOLVER_INTERFACE_CALL_GUARD_H
#define ZSOLVER_INTERFACE_CALL_GUARD_H

#include "zsolver/ZSolverSystem.h"

class ModelLayer;

class CallGuard {
 public:
  // A call that answers with a result (set-up, step, model functions)
  // clears the mark of an earlier refused call when it enters; a setter or
  // reader keeps it.
  enum Mark { ClearsMark, KeepsMark };
  explicit CallGuard(ZSolverSystem& system, Mark mark = ClearsMark);
  ~CallGuard();
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;
  // False when another call was running: this one must not touch the
  // instance.
  bool entered() const { return entered_; }

 private:
  ModelLayer& layer;
  bool entered_;
};

// The reason a refused overlapping call leaves.
extern const char* const kOverlapReason;

#endif  // ZSOLVER_INTERFACE_CALL_GUARD_H
