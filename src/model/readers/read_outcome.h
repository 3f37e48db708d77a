// What a reader answers: either the model was read, or a message saying
// where and what is wrong ("FILE:LINE: what", or "FILE: what" for a fault
// of the whole file).
#ifndef ZSOLVER_MODEL_READERS_READ_OUTCOME_H
#define ZSOLVER_MODEL_READERS_READ_OUTCOME_H

#include <cstddef>
#include <string>

namespace zsolver_readers {

struct ReadOutcome {
  bool ok = true;
  std::string message;  // empty when ok

  static ReadOutcome Read() { return ReadOutcome{}; }
  static ReadOutcome Failed(std::string message) {
    return ReadOutcome{false, std::move(message)};
  }
  static ReadOutcome AtLine(const std::string& source, std::size_t line,
                            const std::string& what) {
    return Failed(source + ":" + std::to_string(line) + ": " + what);
  }
};

}  // namespace zsolver_readers

#endif  // ZSOLVER_MODEL_READERS_READ_OUTCOME_H
