/*
 * Loads a model file whole into memory, unpacks it when its name ends in .gz, and passes the text
 * to the MPS or LP reader that the format selects. The format (unless the caller gives one) and
 * the need to unpack are both taken from the name, not from the contents. Text already in memory
 * can enter at readModelText, which opens no file and unpacks nothing itself. Failures travel back
 * as a ReadOutcome.
 */
#include "model/readers/read_model.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/readers/gzip.h"
#include "model/readers/lp_reader.h"
#include "model/readers/mps_reader.h"

namespace zsolver_readers {
namespace {

// Changes only A to Z, so the result does not depend on the C locale, and the bytes of a non-ASCII
// name pass through unchanged.
std::string lower(std::string_view s) {
  std::string l(s);
  for (char& c : l)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return l;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool compressedName(std::string_view path) {
  return endsWith(lower(path), ".gz");
}

// The whole file; false with the C library's reason.
bool slurp(const std::string& path, std::string& bytes, std::string& reason) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Cleared so that a failed open which sets no errno gives the fallback text and not the reason
  // of some earlier failure.
  errno = 0;
  std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f.get());
    bytes.append(buffer, got);
    // A short count means the end of the file or an error; ferror below tells them apart. A file
    // of exactly 65536 bytes takes a second read that returns 0.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(f.get())) {
    reason = "cannot be read (a directory, or a read error)";
    return false;
  }
  return true;
}

}  // namespace

ModelFileFormat formatFromName(std::string_view path) {
  std::string p = lower(path);
  // One .gz is cut and no more: "A.MPS.GZ" becomes "a.mps" and is fixed MPS, while "a.mps.gz.gz"
  // still ends in .gz and is Unknown.
  if (endsWith(p, ".gz")) p.resize(p.size() - 3);
  if (endsWith(p, ".lp")) return ModelFileFormat::CplexLp;
  if (endsWith(p, ".fmps") || endsWith(p, ".freemps"))
    return ModelFileFormat::FreeMps;
  if (endsWith(p, ".mps")) return ModelFileFormat::FixedMps;
  return ModelFileFormat::Unknown;
}

ModelFileFormat formatFromWord(std::string_view word) {
  const std::string w = lower(word);
  if (w == "mps") return ModelFileFormat::Mps;
  if (w == "fixed-mps") return ModelFileFormat::FixedMps;
  if (w == "free-mps") return ModelFileFormat::FreeMps;
  if (w == "lp") return ModelFileFormat::CplexLp;
  return ModelFileFormat::Unknown;
}

ReadOutcome readModelText(std::string_view text, ModelFileFormat format,
                          const std::string& source, LinearProgram& out) {
  switch (format) {
    case ModelFileFormat::FixedMps:
      return readMps(text, MpsLayout::Fixed, source, out);
    case ModelFileFormat::FreeMps:
      return readMps(text, MpsLayout::Free, source, out);
    case ModelFileFormat::Mps: {
      ReadOutcome fixed = readMps(text, MpsLayout::Fixed, source, out);
      if (fixed.ok) return fixed;
      if (readMps(text, MpsLayout::Free, source, out).ok)
        return ReadOutcome::Read();
      return fixed;
    }
    case ModelFileFormat::CplexLp:
      return readCplexLp(text, source, out);
    case ModelFileFormat::Unknown:
      break;
  }
  return ReadOutcome::Failed(source + ": the model's format is not known");
}

ReadOutcome readModelFile(const std::string& path, ModelFileFormat format,
                          LinearProgram& out) {
  if (format == ModelFileFormat::Unknown) format = formatFromName(path);
  if (format == ModelFileFormat::Unknown) {
    return ReadOutcome::Failed(
        path +
        ": the format cannot be told from the name (.mps, .fmps, "
        ".freemps, .lp, or any of them .gz)");
  }
  std::string bytes, reason;
  if (!slurp(path, bytes, reason))
    return ReadOutcome::Failed(path + ": " + reason);
  // Tested apart from the format, since a format given by the caller skips formatFromName: "m.gz"
  // read as CplexLp is still unpacked.
  if (compressedName(path)) {
    std::string text;
    if (!gunzip(bytes, text, reason))
      return ReadOutcome::Failed(path + ": not a valid gzip file: " + reason);
    return readModelText(text, format, path, out);
  }
  return readModelText(bytes, format, path, out);
}

}  // namespace zsolver_readers
