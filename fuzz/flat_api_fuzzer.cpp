// Drives the flat functions with a sequence of calls decoded from the input
// on up to two instances: setters with any counts and values, settings
// written as raw bytes, setup, bounded step loops, reads, reset, release.
// Buffers always hold the counts passed. Work per input is bounded: every
// step returns after one pass and an input gets a fixed budget of steps.
#include <cstdint>
#include <cstring>
#include <vector>

#include "byte_reader.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

constexpr unsigned kMaxDim = 6;
// The count runs over the whole input and not per operation, because steps is declared outside the
// decoding loop: three runs of 100 steps spend it, and later step operations then do nothing while
// the other operations still run.
constexpr int kStepBudget = 300;

// Called before every SolveNextStep and not once per instance, since the raw block of case 12 or
// the copy in the default case can clear stepEachPass again at any point between steps. A null
// block is skipped.
void boundWork(ZSolverHandle h) {
  // One pass per step keeps each call small whatever the model does.
  auto* block = static_cast<PublicSetting*>(GetPublicSetting(h));
  if (block != nullptr) block->stepEachPass = 1;
}

}  // namespace

// Each turn of the loop decodes one operation: a byte for the instance, a selector for the call,
// then that call's arguments. The instances live across turns, so calls arrive in any order and on
// any state, such as steps before a setup or reads after a reset. Results are not checked here;
// libFuzzer notices a crash, a sanitizer report or a timeout.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  ByteReader in(data, size);
  ZSolverHandle handles[2] = {CreateInstance(), CreateInstance()};
  int steps = 0;
  // Emptiness is tested only between operations, so one that has begun is carried through even
  // when the input ends in the middle of its arguments.
  while (!in.empty()) {
    const unsigned which = in.byte() & 1;
    // Looked up afresh each turn because case 16 replaces the handle in the slot.
    ZSolverHandle h = handles[which];
    switch (in.small(20)) {
      case 0: {
        const unsigned rows = in.small(kMaxDim), cols = in.small(kMaxDim);
        std::vector<double> a = in.numbers(rows * cols);
        // The numbers are drawn before this byte, so a null array uses up as much input as a real
        // one. Byte values 0 to 19 pass null together with the unchanged counts.
        SolverSetMatrixA(h, rows, cols, in.byte() < 20 ? nullptr : a.data());
        break;
      }
      case 1: {
        // The length is drawn without regard to the matrix set earlier, so the right-hand side can
        // be longer or shorter than the row count. Cases 2 and 3 do the same.
        const unsigned n = in.small(kMaxDim + 1);
        std::vector<double> b = in.numbers(n);
        SolverSetMatrixB(h, n, in.byte() < 20 ? nullptr : b.data());
        break;
      }
      case 2: {
        const unsigned n = in.small(kMaxDim + 1);
        std::vector<double> c = in.numbers(n);
        SolverSetMatrixC(h, n, in.byte() < 20 ? nullptr : c.data());
        break;
      }
      case 3: {
        const unsigned n = in.small(kMaxDim + 1);
        const std::vector<int32_t> rel = in.relations<int32_t>(n);
        SolverSetRelations(h, n, rel.data());
        break;
      }
      case 4:
      case 5: {
        const unsigned n = in.small(4);
        // The indices are not matched to the current column count, and the list may be set before
        // there is a matrix.
        const std::vector<unsigned> idx = in.indices(n, kMaxDim);
        if (in.byte() & 1) {
          SolverSetIntVariables(h, n, idx.data());
        } else {
          SolverSetBinVariables(h, n, idx.data());
        }
        break;
      }
      case 6:
        SolverSetUpperBound(h, in.index(kMaxDim), in.number());
        break;
      case 7:
        SolverSetLowerBound(h, in.index(kMaxDim), in.number());
        break;
      case 8:
        SetObjectiveConstaint(h, in.number());
        break;
      case 9:
        // Either engine, or a value SolverSetEngine refuses.
        SolverSetEngine(h, static_cast<int32_t>(in.byte() % 3));
        // Setup follows every engine choice, a refused one included.
        SetupProblem(h);
        break;
      case 10: {
        const unsigned k = 1 + in.small(30);
        // Both limits apply: with steps at 295 and k at 10, five steps run and the loop ends at
        // 300.
        for (unsigned i = 0; i < k && steps < kStepBudget; ++i, ++steps) {
          boundWork(h);
          const int32_t r = SolveNextStep(h);
          // 0 is "in progress" and 5, 6 and 7 are limits, so those go on without reading a byte.
          // After a final result an odd byte leaves the loop and an even one steps the finished
          // instance again.
          if (r != 0 && r != 5 && r != 6 && r != 7 && (in.byte() & 1)) break;
        }
        break;
      }
      case 11: {
        const unsigned count = in.small(kMaxDim + 2);
        // The spare element keeps out.data() non-null when count is 0, so null is passed only when
        // the byte asks for it.
        std::vector<double> out(count + 1);
        SolverGetSolution(h, count, in.byte() < 40 ? nullptr : out.data());
        (void)GetOptimalValue(h);
        (void)GetIteration(h);
        (void)GetSubproblemCount(h);
        (void)GetSubIteration(h);
        (void)GetTotalTime(h);
        (void)GetLastResult(h);
        // The search's readers, in whatever state the instance is.
        (void)HasIncumbent(h);
        (void)GetIncumbentValue(h);
        SolverGetIncumbent(h, count, in.byte() < 40 ? nullptr : out.data());
        (void)GetBestBound(h);
        (void)GetRelativeGap(h);
        (void)GetOpenNodeCount(h);
        // The reason, into a buffer of the size the count says (0 included).
        std::vector<char> text(count + 1);
        (void)SolverGetFailureReason(h, count,
                                     count == 0 ? nullptr : text.data());
        break;
      }
      case 12: {
        // Raw bytes reach field values that typed setters would not, such as a NaN tolerance or a
        // flag that is neither 0 nor 1.
        std::uint8_t block[64];
        for (std::uint8_t& b : block) b = in.byte();
        SetPublicSetting(h, in.byte() < 20 ? nullptr : block);
        break;
      }
      case 13: {
        std::uint8_t block[72];
        for (std::uint8_t& b : block) b = in.byte();
        SetNonlinearSetting(h, in.byte() < 20 ? nullptr : block);
        break;
      }
      case 14: {
        // Writes straight into the instance's block, one field at a time, so the other fields keep
        // their values, unlike the full overwrite of case 12.
        auto* ps = static_cast<PublicSetting*>(GetPublicSetting(h));
        if (ps == nullptr) break;
        switch (in.small(6)) {
          case 0:
            ps->objectiveSense = static_cast<int32_t>(in.small(4));
            break;
          case 1:
            // The signed cast brings in negative limits: byte 255 becomes -1 and byte 200 becomes
            // -56.
            ps->maxIterations = static_cast<int8_t>(in.byte());
            break;
          case 2:
            ps->maxSubproblems = static_cast<int8_t>(in.byte());
            break;
          case 3:
            ps->integerTolerance = in.number();
            break;
          case 4:
            ps->assumeNonNegative = in.byte() & 1;
            break;
          case 5:
            ps->ignoreIntegers = in.byte() & 1;
            break;
          default:
            ps->targetValue = in.number();
            break;
        }
        break;
      }
      case 15:
        SolverReset(h);
        break;
      case 16:
        ReleaseInstance(h);
        // The slot must be refilled at once, since later turns and the two releases at the end use
        // whatever handle it holds.
        handles[which] = CreateInstance();
        break;
      case 17: {
        // The null handle answers every call without touching anything.
        double x = 0;
        // The array is valid and matches its count, which leaves the handle as the only unusual
        // argument.
        SolverSetMatrixC(nullptr, 1, &x);
        (void)SetupProblem(nullptr);
        (void)SolveNextStep(nullptr);
        (void)SolverGetSolution(nullptr, 1, &x);
        (void)GetOptimalValue(nullptr);
        ReleaseInstance(nullptr);
        break;
      }
      case 18: {
        // The model functions: binding bounds, or a whole model, dense or
        // sparse, with any values (NaN and infinities included) and any
        // starts and indices within buffers of the counts passed.
        const unsigned cols = in.small(kMaxDim), rows = in.small(kMaxDim);
        switch (in.small(3)) {
          case 0:
            (void)ZSolverSetColumnBounds(h, in.index(kMaxDim), in.number(),
                                         in.number());
            break;
          case 1:
            (void)ZSolverSetRowBounds(h, in.index(kMaxDim), in.number(),
                                      in.number());
            break;
          default: {
            std::vector<double> cost = in.numbers(cols), lo = in.numbers(cols),
                                up = in.numbers(cols), rlo = in.numbers(rows),
                                rup = in.numbers(rows);
            std::vector<int32_t> kind(cols);
            for (int32_t& k : kind) k = static_cast<int32_t>(in.small(3));
            // One draw governs lo, up and kind together, so they are either all given or all null.
            const bool nulls = in.byte() < 60;
            if (in.byte() & 1) {
              std::vector<double> a = in.numbers(rows * cols);
              (void)ZSolverLoadDenseModel(
                  h, cols, rows, 1 + (in.byte() & 1), in.number(), cost.data(),
                  nulls ? nullptr : lo.data(), nulls ? nullptr : up.data(),
                  rlo.data(), rup.data(), a.data(),
                  nulls ? nullptr : kind.data());
              // Leaves only the inner switch; the break after it ends the case.
              break;
            }
            const bool byColumn = in.byte() & 1;
            // The starts run along the outer dimension, with one extra to close the last slice: 3
            // columns and 2 rows need 4 starts by column and 3 by row.
            const unsigned outer = byColumn ? cols : rows;
            const unsigned entries = in.small(12);
            std::vector<int32_t> start(outer + 1), index(entries + 1);
            // Starts are independent draws, so they may decrease, begin above 0 or point past
            // entries, as 5, 2, 9 would with 4 entries.
            for (int32_t& v : start) v = static_cast<int32_t>(in.small(13));
            for (int32_t& v : index) v = static_cast<int32_t>(in.small(7));
            std::vector<double> value = in.numbers(entries + 1);
            (void)ZSolverLoadSparseModel(
                h, cols, rows, entries, byColumn ? 1 : 2, 1 + (in.byte() & 1),
                in.number(), cost.data(), nulls ? nullptr : lo.data(),
                nulls ? nullptr : up.data(), rlo.data(), rup.data(),
                start.data(), index.data(), value.data(),
                nulls ? nullptr : kind.data());
            break;
          }
        }
        break;
      }
      case 19: {
        // The answers in the model's terms, into buffers of the counts.
        const unsigned count = in.small(kMaxDim + 2);
        // Both calls below write into these same two buffers, which have room for four doubles per
        // counted column or row.
        std::vector<double> cols(4 * count + 1), rows(4 * count + 1);
        uint32_t nc = 0, nr = 0;
        const bool none = in.byte() < 40;
        (void)ZSolverModelValues(h, count, none ? nullptr : cols.data(), count,
                                 none ? nullptr : rows.data(), &nc, &nr);
        (void)ZSolverModelSensitivity(h, count, none ? nullptr : cols.data(),
                                      count, none ? nullptr : rows.data(), &nc,
                                      &nr);
        if (in.byte() < 30) (void)ZSolverOptimumStatus(h);
        (void)ZSolverResultText(static_cast<int32_t>(in.u32()));
        break;
      }
      default: {
        // Copy one instance's public block over the other's.
        SetPublicSetting(handles[1 - which], GetPublicSetting(h));
        break;
      }
    }
  }
  ReleaseInstance(handles[0]);
  ReleaseInstance(handles[1]);
  return 0;
}
