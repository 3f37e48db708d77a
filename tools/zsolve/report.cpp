#include "report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "description.h"

namespace zsolve {
namespace {

// Length of the well-formed UTF-8 sequence that starts at s[i] (RFC 3629:
// shortest form, no surrogates, nothing past U+10FFFF), or 0 when the byte
// there starts none.
std::size_t utf8SequenceAt(const std::string& s, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // Keeps s[i + k] below in range; i is less than the size, so the subtraction cannot wrap.
  if (s.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    // Only the second byte has a narrowed range: ED A0 80 fails here because A0 is above 9F.
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string validUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = utf8SequenceAt(s, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Skips one byte only, so E2 82 41 gives two replacement characters and then "A".
      ++i;
    } else {
      out.append(s, i, length);
      i += length;
    }
  }
  return out;
}

std::string exactNumber(double v, const char* unlimited) {
  if (!(std::fabs(v) < kNoLimit) || std::isnan(v)) return unlimited;
  // Negative zero compares equal to 0.0, so this drops its sign and "-0" is never written.
  if (v == 0.0) v = 0.0;
  char buf[40];
  // Gives the shortest digits that read back as the same double, with no terminating null, hence
  // the use of r.ptr.
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string percentText(double ratio) {
  if (!std::isfinite(ratio)) return "infinite";
  char buf[40];
  // Adding 0.0 turns a negative zero into plain zero.
  std::snprintf(buf, sizeof buf, "%.3g %%", ratio * 100.0 + 0.0);
  return buf;
}

void writeReports(std::ostream& out, ReportFormat format,
                  const HostModel& model, const SolveOutcome& outcome) {
  const Report report = describeReports(model, outcome);
  switch (format) {
    case ReportFormat::Text:
      writeText(out, report);
      break;
    case ReportFormat::Json:
      writeJson(out, report);
      break;
    case ReportFormat::Csv:
      writeCsv(out, report);
      break;
  }
}

}  // namespace zsolve
