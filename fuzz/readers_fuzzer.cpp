// Feeds arbitrary bytes to the library's model readers: the first byte
// picks fixed MPS, free MPS, either MPS layout, CPLEX LP, or gzip (whose
// output, when it decodes, is read as free MPS). What reads must be a
// consistent LinearProgram.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/LinearProgram.h"
#include "model/readers/gzip.h"
#include "model/readers/read_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1) return 0;
  using zsolver_readers::ModelFileFormat;
  static const ModelFileFormat formats[] = {
      ModelFileFormat::FixedMps, ModelFileFormat::FreeMps, ModelFileFormat::Mps,
      ModelFileFormat::CplexLp};
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ModelFileFormat format = formats[data[0] % 4];
  if (data[0] % 5 == 4) {
    std::string out, reason;
    if (!zsolver_readers::gunzip(text, out, reason)) return 0;
    text = out;
    format = ModelFileFormat::FreeMps;
  }
  LinearProgram lp;
  if (zsolver_readers::readModelText(text, format, "fuzz", lp).ok &&
      !lp.IsConsistent()) {
    std::abort();
  }
  return 0;
}
