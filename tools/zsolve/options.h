// zsolve's command line.
#ifndef ZSOLVE_OPTIONS_H
#define ZSOLVE_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "model.h"

namespace zsolve {

enum class ReportFormat { Text, Json, Csv };

// Each setting a host can give the library; unset ones keep the library's
// defaults, except that the command line proves integer optima: no
// iteration or subproblem limit (0) and integer tolerance 0.
struct Options {
  std::string modelPath;               // empty: the built-in example
  std::vector<std::string> dataPaths;  // MathProg data files, in order
  ModelFormat modelFormat = ModelFormat::Auto;
  std::int32_t sense = 0;  // 0: the model's own; 1 maximise; 2 minimise
  bool hasTarget = false;
  double target = 0.0;
  std::int32_t maxIterations = 0;
  bool hasTimeLimit = false;
  std::int32_t timeLimit = 0;
  bool hasMaxSubproblems = false;
  std::int32_t maxSubproblems = 0;
  bool hasIntTolerance = false;
  double intTolerance = 0.0;
  bool ignoreIntegers = false;
  bool freeVariables = false;
  bool step = false;
  ReportFormat format = ReportFormat::Text;
  std::string outputPath;  // -o: the reports into this file
  bool help = false;
  bool version = false;
};

// Parses argv; false with a message naming the offending argument.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// The --help text, exit codes included.
const char* usageText();

}  // namespace zsolve

#endif  // ZSOLVE_OPTIONS_H
