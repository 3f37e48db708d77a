// The engine's millisecond clock: elapsed wall-clock time, whatever the
// platform's clock() counts (processor time on Linux).
#ifndef ZSOLVER_ENGINE_CLOCK_H
#define ZSOLVER_ENGINE_CLOCK_H

#include <cstdint>

// Milliseconds of a steady wall clock since an arbitrary fixed origin.
std::int64_t millisecondClock();

#endif  // ZSOLVER_ENGINE_CLOCK_H
