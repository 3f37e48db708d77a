// Decimal numbers as model files write them, read the same on every target.
//
// A number is [+-] digits [. digits] [(e|E) [+-] digits], with at least one
// digit before or after the point. It is rewritten as "[-]DIGITSeEXP" (no
// decimal point, so the C library's locale cannot change its meaning) and
// converted by the C library's correctly rounded strtod: glibc and musl
// round correctly, and on MinGW the conversion is mingw-w64's own (gdtoa),
// not the system DLL's. A value beyond the range of a double is +-HUGE_VAL.
#ifndef ZSOLVER_MODEL_READERS_NUMBERS_H
#define ZSOLVER_MODEL_READERS_NUMBERS_H

#include <cstddef>
#include <string_view>

namespace zsolver_readers {

// True with the value when the whole of text is one number as above.
bool parseNumber(std::string_view text, double& value);

// The length of the longest prefix of text that is a number as above
// (0 when none is): the LP format's numbers run into the next token.
std::size_t numberPrefix(std::string_view text);

}  // namespace zsolver_readers

#endif  // ZSOLVER_MODEL_READERS_NUMBERS_H
