// Feeds arbitrary bytes to zsolve's model reading and host translation as a
// file of each format (the first byte picks it), then hands what parses to
// the library and takes a bounded number of steps and both reports.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "model.h"
#include "zsolver/ZSolverSystem.h"

namespace {

constexpr unsigned kMaxElements = 2500;
constexpr int kMaxSteps = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1) return 0;
  static const zsolve::ModelFormat formats[] = {
      zsolve::ModelFormat::FixedMps, zsolve::ModelFormat::FreeMps,
      zsolve::ModelFormat::CplexLp, zsolve::ModelFormat::MathProg};
  const zsolve::ModelFormat format = formats[data[0] % 4];
  zsolve::ReadOptions options;
  options.freeVariables = (data[0] & 4) != 0;

  static const std::string path =
      "/tmp/zsolver-fuzz-model-" + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  zsolve::HostModel model;
  std::string error;
  if (!zsolve::readModelFile(path, format, model, error, options)) return 0;
  if (static_cast<unsigned long long>(model.rowCount) * model.columnCount >
      kMaxElements) {
    return 0;
  }
  ZSolverSystem system;
  zsolve::applyModel(model, system);
  system.publicSetting.stepEachPass = 1;
  if (system.SetupProblem() != InProgress) return 0;
  for (int i = 0; i < kMaxSteps; ++i) {
    const ZSolverResult r = system.NextStep();
    if (r != InProgress && r != IterationLimit && r != TimeLimit &&
        r != SubproblemLimit) {
      break;
    }
  }
  try {
    (void)system.GetSolution();
    (void)system.GetOptimalValue();
    (void)system.GetSensitivityReportData();
    (void)system.GetLimitReportData();
  } catch (const std::exception&) {
  }
  return 0;
}
