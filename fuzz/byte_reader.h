// Turns fuzzer input bytes into bounded choices: small counts, indices that
// may lie past the model, and doubles from a table of awkward values or raw
// bit patterns.
#ifndef ZSOLVER_FUZZ_BYTE_READER_H
#define ZSOLVER_FUZZ_BYTE_READER_H

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Decodes one forward pass over a byte buffer into numbers, indices and whole vectors. Every read
// goes through byte(), so the order of calls alone decides what each byte means: the same input
// replays the same values, and a read added or removed in a caller shifts all that follow it.
// Reads past the end yield zeros instead of failing, so a request begun near the end of the input
// still completes, and callers loop on empty() to know when to stop.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // A value in [0, limit].
  unsigned small(unsigned limit) { return byte() % (limit + 1); }

  // The first byte becomes the most significant: 01 02 03 04 gives 0x01020304. If the input ends
  // after 01, zeros fill the rest and the result is 0x01000000.
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }

  double number() {
    static const double table[] = {0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   2.0,
                                   0.5,
                                   3.0,
                                   -2.5,
                                   10.0,
                                   100.0,
                                   1e-13,
                                   -1e-13,
                                   1e-12,
                                   1e-9,
                                   1e6,
                                   -1e6,
                                   1e30,
                                   -1e30,
                                   1e300,
                                   DBL_MAX,
                                   -DBL_MAX,
                                   DBL_MIN,
                                   4.9e-324,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN(),
                                   2147483648.5,
                                   -3e9,
                                   7.0,
                                   0.25,
                                   1.0 / 3.0};
    // The selector splits three ways: below 200 picks from the 31 table entries (33 % 31 = 2 gives
    // 1.0), 200 to 229 takes one more byte as a whole number from -128 to 127, and 230 up takes
    // eight more as a raw pattern. On exhausted input the selector is 0, so the number is 0.0.
    const std::uint8_t selector = byte();
    if (selector < 200) return table[selector % (sizeof table / sizeof *table)];
    if (selector < 230)
      return static_cast<double>(static_cast<int>(byte()) - 128);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
    double v;
    // Copying the bits avoids an aliasing violation; the result can be any double, NaNs and
    // subnormals included.
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  std::vector<double> numbers(unsigned count) {
    std::vector<double> v(count);
    for (double& x : v) x = number();
    return v;
  }

  // Indices mostly inside [0, limit), sometimes past it or huge.
  unsigned index(unsigned limit) {
    const std::uint8_t b = byte();
    // With limit 6 this is b % 8, so 6 and 7 come up as indices just past the end.
    if (b < 220) return limit == 0 ? 0 : b % (limit + 2);
    if (b < 250) return b;
    return u32();
  }

  // count indices, each as index(limit).
  std::vector<unsigned> indices(unsigned count, unsigned limit) {
    std::vector<unsigned> v(count);
    for (unsigned& j : v) j = index(limit);
    return v;
  }

  // count relation codes as T (int32_t or the class's RelationType): mostly
  // 1, 2 or 3, sometimes any 32-bit value.
  template <typename T>
  std::vector<T> relations(unsigned count) {
    std::vector<T> v(count);
    for (T& r : v) {
      const std::uint8_t b = byte();
      // Bytes 0 to 239 use one byte each and split evenly over 1, 2 and 3; 240 and up consume four
      // more for the raw code.
      r = static_cast<T>(b < 240 ? 1 + b % 3
                                 : static_cast<std::int32_t>(u32()));
    }
    return v;
  }

 private:
  // Borrowed, not copied: the buffer must outlive the reader.
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

#endif  // ZSOLVER_FUZZ_BYTE_READER_H
