// Drives the exported class: the problem members, settings, setup, bounded
// steps, Stop, the reports, copy assignment between two instances and
// ResetBaseModel. The class lets std::exception-derived errors pass by
// design (for example "no result" before a solution); anything else, a
// crash or a sanitizer report, is a finding.
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "byte_reader.h"
#include "zsolver/ZSolverSystem.h"

namespace {

// Interprets the input as a small program over two live instances. Each round reads one byte for
// the instance and one for the operation, then whatever arguments that operation decodes, until
// the reader is empty. Operations come in any order, so reads, reports and copies also run before
// setup or in the middle of a solve. Both instances draw on a single step budget, which keeps long
// inputs from solving without end.
constexpr unsigned kMaxDim = 6;
constexpr int kStepBudget = 300;

// An exception skips the rest of the callable, so calls that must run independently need separate
// wrappers. Types not derived from std::exception still propagate.
template <typename F>
void allowingExceptions(F&& call) {
  try {
    call();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  ByteReader in(data, size);
  std::unique_ptr<ZSolverSystem> systems[2] = {
      std::make_unique<ZSolverSystem>(), std::make_unique<ZSolverSystem>()};
  int steps = 0;
  // A round may start on the last byte and finish on zeros: the single byte 01 picks instance 1,
  // then operation 0 with no rows, no columns and a null matrix.
  while (!in.empty()) {
    const unsigned which = in.byte() & 1;
    ZSolverSystem& s = *systems[which];
    switch (in.small(15)) {
      case 0: {
        // Separate declarators are evaluated in order, so rows always takes the first byte and
        // cols the second.
        const unsigned rows = in.small(kMaxDim), cols = in.small(kMaxDim);
        std::vector<double> a = in.numbers(rows * cols);
        s.SetMatrixA(rows, cols, in.byte() < 20 ? nullptr : a.data());
        break;
      }
      case 1: {
        // Up to 7, one more than the matrix dimensions allow, so vector lengths can disagree with
        // the matrix.
        const unsigned n = in.small(kMaxDim + 1);
        std::vector<double> v = in.numbers(n);
        if (in.byte() & 1) {
          s.SetMatrixB(n, v.data());
        } else {
          s.SetMatrixC(n, v.data());
        }
        break;
      }
      case 2: {
        const unsigned n = in.small(kMaxDim + 1);
        const std::vector<ZSolverSetting::RelationType> rel =
            in.relations<ZSolverSetting::RelationType>(n);
        s.SetRelations(n, rel.data());
        break;
      }
      case 3: {
        const unsigned n = in.small(4);
        const std::vector<unsigned> idx = in.indices(n, kMaxDim);
        if (in.byte() & 1) {
          s.SetIntegerVariables(n, idx.data());
        } else {
          s.SetBinaryVariables(n, idx.data());
        }
        break;
      }
      case 4:
        if (in.byte() & 1) {
          s.SetUpperBound(in.index(kMaxDim), in.number());
        } else {
          s.SetLowerBound(in.index(kMaxDim), in.number());
        }
        break;
      case 5:
        s.SetObjectiveConstaint(in.number());
        break;
      case 6:
        allowingExceptions([&] { s.SetupProblem(); });
        break;
      case 7: {
        const unsigned k = 1 + in.small(30);
        // steps is never reset within an input, so once it reaches 300 this operation takes no
        // more steps on either instance.
        for (unsigned i = 0; i < k && steps < kStepBudget; ++i, ++steps) {
          s.publicSetting.stepEachPass = 1;
          const ZSolverResult r = s.NextStep();
          // The extra byte is read only after a final result: odd stops the loop, even calls
          // NextStep again on an instance that has already finished.
          if (r != InProgress && r != IterationLimit && r != TimeLimit &&
              r != SubproblemLimit && (in.byte() & 1)) {
            break;
          }
        }
        break;
      }
      case 8:
        // The count is at most 8, the size of buffer. If the first GetSolution throws, the count
        // byte is not consumed and later operations decode from an earlier position.
        allowingExceptions([&] {
          std::vector<double> x = s.GetSolution();
          double buffer[kMaxDim + 2];
          (void)s.GetSolution(in.small(kMaxDim + 2), buffer);
          (void)x;
        });
        allowingExceptions([&] { (void)s.GetOptimalValue(); });
        (void)s.GetIteration();
        (void)s.GetSubproblemCount();
        (void)s.GetSubIteration();
        (void)s.GetTotalTime();
        (void)s.IsRunning();
        (void)s.GetLastResult();
        break;
      case 9:
        allowingExceptions([&] { (void)s.GetSensitivityReportData(); });
        break;
      case 10:
        allowingExceptions([&] { (void)s.GetLimitReportData(); });
        break;
      case 11:
        s.Stop();
        break;
      case 12:
        // The target is always the other instance, so self-assignment never occurs.
        allowingExceptions([&] { *systems[1 - which] = s; });
        break;
      case 13:
        s.ResetBaseModel();
        (void)s.GetOriginMatrixA().size();
        break;
      case 14: {
        switch (in.small(7)) {
          case 0:
            s.publicSetting.objectiveSense = static_cast<int32_t>(in.small(4));
            break;
          case 1:
            // The signed cast lets limits go negative: byte 200 becomes -56.
            s.publicSetting.maxIterations = static_cast<int8_t>(in.byte());
            break;
          case 2:
            s.publicSetting.maxSubproblems = static_cast<int8_t>(in.byte());
            break;
          case 3:
            s.publicSetting.integerTolerance = in.number();
            break;
          case 4:
            s.publicSetting.assumeNonNegative = in.byte() & 1;
            break;
          case 5:
            s.publicSetting.ignoreIntegers = in.byte() & 1;
            break;
          case 6:
            s.publicSetting.variableCount = static_cast<int8_t>(in.byte());
            break;
          default:
            s.publicSetting.targetValue = in.number();
            break;
        }
        break;
      }
      default:
        s.publicSetting.method = static_cast<int32_t>(in.small(3));
        s.nonlinearSetting.acceptAnyMethod = in.byte() & 1;
        break;
    }
  }
  return 0;
}
