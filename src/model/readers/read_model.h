// Model files into a LinearProgram: the format by the file's name, gzip
// looked through.
//
// Names (case does not matter; each may end in ".gz"): ".mps" fixed MPS,
// ".fmps" and ".freemps" free MPS, ".lp" CPLEX LP. A file is opened for
// reading only, by the path as given: nothing expands it, no shell runs.
#ifndef ZSOLVER_MODEL_READERS_READ_MODEL_H
#define ZSOLVER_MODEL_READERS_READ_MODEL_H

#include <string>
#include <string_view>

#include "model/LinearProgram.h"
#include "model/readers/read_outcome.h"

namespace zsolver_readers {

enum class ModelFileFormat {
  Unknown,   // no known extension
  FixedMps,  // fixed-column MPS
  FreeMps,   // free MPS
  Mps,       // MPS of either layout: fixed, and free when fixed fails
  CplexLp    // CPLEX LP
};

// The format the name gives (".mps" gives FixedMps), Unknown for none.
ModelFileFormat formatFromName(std::string_view path);

// The format of a name as a text ("mps", "fixed-mps", "free-mps", "lp",
// case ignored); Unknown for any other.
ModelFileFormat formatFromWord(std::string_view word);

// Reads the whole of text (not compressed) in format; source names it in
// messages. Mps tries fixed MPS, then free MPS, and reports the fixed
// reader's message when both fail.
ReadOutcome readModelText(std::string_view text, ModelFileFormat format,
                          const std::string& source, LinearProgram& out);

// Reads the file at path in format (Unknown: by its name; a name of no
// known format is refused); a name ending in ".gz" is decompressed first.
// Messages start with the path.
ReadOutcome readModelFile(const std::string& path, ModelFileFormat format,
                          LinearProgram& out);

}  // namespace zsolver_readers

#endif  // ZSOLVER_MODEL_READERS_READ_MODEL_H
