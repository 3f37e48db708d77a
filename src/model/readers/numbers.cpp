#include "model/readers/numbers.h"

#include <cstdlib>
#include <string>

namespace zsolver_readers {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a number: where its digits are and its written exponent.
struct NumberShape {
  std::size_t length = 0;  // 0: not a number
  std::size_t intBegin = 0, intEnd = 0;
  std::size_t fracBegin = 0, fracEnd = 0;
  bool negative = false;
  long exponent = 0;  // the written exponent, clamped to +-100000
};

NumberShape shapeOf(std::string_view s) {
  NumberShape shape;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    shape.negative = s[i] == '-';
    ++i;
  }
  shape.intBegin = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  shape.intEnd = i;
  shape.fracBegin = shape.fracEnd = i;
  if (i < s.size() && s[i] == '.') {
    shape.fracBegin = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    shape.fracEnd = i;
  }
  if (shape.intEnd == shape.intBegin && shape.fracEnd == shape.fracBegin) {
    return NumberShape{};
  }
  shape.length = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      negativeExponent = s[j] == '-';
      ++j;
    }
    if (j < s.size() && isDigit(s[j])) {
      long e = 0;
      while (j < s.size() && isDigit(s[j])) {
        if (e < 100000) e = e * 10 + (s[j] - '0');
        ++j;
      }
      shape.exponent = negativeExponent ? -e : e;
      shape.length = j;
    }
  }
  return shape;
}

double convert(std::string_view s, const NumberShape& shape) {
  // Significant digits without the point; the exponent moves by the
  // fraction's length. Leading zeros go, and so do trailing ones (into the
  // exponent), so the text stays short.
  std::string digits;
  digits.append(s.substr(shape.intBegin, shape.intEnd - shape.intBegin));
  digits.append(s.substr(shape.fracBegin, shape.fracEnd - shape.fracBegin));
  long exponent =
      shape.exponent - static_cast<long>(shape.fracEnd - shape.fracBegin);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return shape.negative ? -0.0 : 0.0;
  std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<long>(digits.size() - 1 - last);
  std::string text = shape.negative ? "-" : "";
  text.append(digits, first, last + 1 - first);
  text += 'e';
  text += std::to_string(exponent);
#ifdef __MINGW32__
  return __mingw_strtod(text.c_str(), nullptr);
#else
  return std::strtod(text.c_str(), nullptr);
#endif
}

}  // namespace

std::size_t numberPrefix(std::string_view text) { return shapeOf(text).length; }

bool parseNumber(std::string_view text, double& value) {
  const NumberShape shape = shapeOf(text);
  if (shape.length == 0 || shape.length != text.size()) return false;
  value = convert(text, shape);
  return true;
}

}  // namespace zsolver_readers
