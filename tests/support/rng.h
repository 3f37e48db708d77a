// Test helper: a small deterministic generator (xorshift), so that seeded
// random models are the same with every standard library.
#ifndef ZSOLVER_TESTS_SUPPORT_RNG_H
#define ZSOLVER_TESTS_SUPPORT_RNG_H

#include <cstdint>

namespace testing_support {

struct Rng {
  // The salt keeps the streams of different suites apart for equal seeds.
  Rng(std::uint64_t seed, std::uint64_t salt)
      : state(seed * 0x9E3779B97F4A7C15ull + salt) {}
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
  int range(int lo, int hi) {  // inclusive
    return lo +
           static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  bool chance(int percent) { return range(1, 100) <= percent; }
  std::uint64_t state;
};

}  // namespace testing_support

#endif  // ZSOLVER_TESTS_SUPPORT_RNG_H
