// The exception for a result asked for before the engine holds a solution.
// Hosts that use the class catch it as std::logic_error with the message
// "no result"; the library's own C functions tell it apart from every other
// logic error by its type.
#ifndef ZSOLVER_ENGINE_NO_RESULT_H
#define ZSOLVER_ENGINE_NO_RESULT_H

#include <stdexcept>

class NoResultError : public std::logic_error {
 public:
  NoResultError() : std::logic_error("no result") {}
};

#endif  // ZSOLVER_ENGINE_NO_RESULT_H
