// The instance and its settings blocks: the byte image of a new instance's
// two blocks against their tables (padding included), SolverReset writing the
// defaults but no padding, and copy construction and assignment leaving each
// instance with a store and an engine of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "support/solve.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

using testing_support::Rel;
using testing_support::TestModel;

using Bytes = std::vector<std::uint8_t>;

// Little-endian writers for an expected block image, built from the tables
// and independent of the structs.
void putInt32(Bytes& image, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) image[offset + k] = (bits >> (8 * k)) & 0xFF;
}
void putDouble(Bytes& image, std::size_t offset, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int k = 0; k < 8; ++k) image[offset + k] = (bits >> (8 * k)) & 0xFF;
}

// The default image; padding bytes (which the defaults do not write) are
// `padding`.
Bytes publicDefaults(std::uint8_t padding) {
  Bytes b(64, padding);
  putInt32(b, 0, 1);           // objectiveSense
  putDouble(b, 8, 0.0);        // targetValue
  putInt32(b, 16, 2);          // method
  putInt32(b, 20, 0);          // variableCount
  putInt32(b, 24, 100);        // maxIterations
  putInt32(b, 28, 0);          // reserved28
  putInt32(b, 32, 8000);       // maxSubproblems
  putInt32(b, 36, 0);          // maxTimeSeconds
  putDouble(b, 40, 0.000001);  // reserved40
  b[48] = 0;                   // ignoreIntegers
  b[49] = 1;                   // reserved49
  b[50] = 0;                   // stepEachPass
  b[51] = 1;                   // assumeNonNegative
  putDouble(b, 56, 0.01);      // integerTolerance
  return b;
}

Bytes nonlinearDefaults(std::uint8_t padding) {
  Bytes b(72, padding);
  putDouble(b, 0, 0.0001);  // option0
  b[8] = 1;                 // option8
  putDouble(b, 16, 0.0);    // option16
  putDouble(b, 24, 100.0);  // option24
  putInt32(b, 32, 1);       // option32
  putInt32(b, 36, 1);       // option36
  putInt32(b, 40, 1);       // option40
  b[44] = 0;                // option44
  putInt32(b, 48, 0);       // acceptAnyMethod
  putInt32(b, 52, 0);       // option52
  putInt32(b, 56, 30);      // option56
  putDouble(b, 64, 0.075);  // option64
  return b;
}

Bytes bytesAt(const void* p, std::size_t n) {
  const auto* first = static_cast<const std::uint8_t*>(p);
  return Bytes(first, first + n);
}

TEST(Settings, NewInstanceBlocksMatchTheTablesByteForByte) {
  // Construct over memory full of 0xAB, so that bytes the constructor did
  // not zero would show.
  alignas(ZSolverSystem) unsigned char memory[sizeof(ZSolverSystem)];
  std::memset(memory, 0xAB, sizeof memory);
  auto* system = new (memory) ZSolverSystem();
  const auto* base = reinterpret_cast<const unsigned char*>(system);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&system->publicSetting),
            base);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&system->nonlinearSetting),
            base + 64);
  EXPECT_EQ(bytesAt(base, 64), publicDefaults(0));
  EXPECT_EQ(bytesAt(base + 64, 72), nonlinearDefaults(0));
  // An empty store and no engine.
  EXPECT_TRUE(system->GetOriginMatrixA().empty());
  EXPECT_TRUE(system->GetOriginMatrixB().empty());
  EXPECT_TRUE(system->GetOriginMatrixC().empty());
  EXPECT_EQ(system->GetLastResult(), Failed);
  EXPECT_EQ(system->SetupProblem(), InvalidModel);
  system->~ZSolverSystem();

  // The flat face hands over the same blocks by address.
  ZSolverHandle h = CreateInstance();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetPublicSetting(h), h);
  EXPECT_EQ(GetNonlinearSetting(h), static_cast<unsigned char*>(h) + 64);
  EXPECT_EQ(bytesAt(GetPublicSetting(h), 64), publicDefaults(0));
  EXPECT_EQ(bytesAt(GetNonlinearSetting(h), 72), nonlinearDefaults(0));
  ReleaseInstance(h);
}

TEST(Settings, SolverResetWritesTheDefaultsButNoPadding) {
  ZSolverHandle h = CreateInstance();
  ASSERT_NE(h, nullptr);
  auto* system = static_cast<ZSolverSystem*>(h);
  const double a[] = {1, 1};
  const double b[] = {4};
  const double c[] = {1, 2};
  const Rel rel[] = {ZSolverSetting::LessEqual};
  system->SetMatrixA(1, 2, a);
  system->SetMatrixB(1, b);
  system->SetMatrixC(2, c);
  system->SetRelations(1, rel);
  ASSERT_EQ(SetupProblem(h), InProgress);

  // The host overwrites every byte, padding included (reserved28 becomes
  // 0xEEEEEEEE, method an unusable value).
  const Bytes host(64, 0xEE);
  const Bytes hostNonlinear(72, 0xDD);
  SetPublicSetting(h, host.data());
  SetNonlinearSetting(h, hostNonlinear.data());
  ASSERT_EQ(bytesAt(GetPublicSetting(h), 64), host);

  SolverReset(h);
  EXPECT_EQ(bytesAt(GetPublicSetting(h), 64), publicDefaults(0xEE));
  EXPECT_EQ(bytesAt(GetNonlinearSetting(h), 72), nonlinearDefaults(0xDD));

  // The problem and the engine stay.
  EXPECT_EQ(GetLastResult(h), Infeasible);  // the set-up engine's value
  EXPECT_EQ(system->GetOriginMatrixC(), std::vector<double>({1, 2}));
  EXPECT_EQ(SetupProblem(h), InProgress);
  ReleaseInstance(h);
}

// A model whose solve depends on every part of the store: relations, an
// integer variable, an upper bound and the objective constant.
//   max 3x + 2y + 10  s.t.  x + y <= 4.2,  x - y >= -3,  x <= 2.5, y integer
TestModel storeModel() {
  TestModel t;
  t.rows = 2;
  t.cols = 2;
  t.a = {1, 1, 1, -1};
  t.b = {4.2, -3};
  t.c = {3, 2};
  t.relations = {ZSolverSetting::LessEqual, ZSolverSetting::GreaterEqual};
  t.integers = {1};
  t.upper = {{0, 2.5}};
  t.constant = 10.0;
  return t;
}

struct SolveRun {
  int setup = -1;
  int result = -1;
  double objective = 0.0;
  std::vector<double> x;
  bool operator==(const SolveRun& o) const {
    return setup == o.setup && result == o.result && objective == o.objective &&
           x == o.x;
  }
};

void PrintTo(const SolveRun& r, std::ostream* os) {
  *os << "setup " << r.setup << " result " << r.result << " objective "
      << r.objective << " x " << testing::PrintToString(r.x);
}

// SetupProblem, then NextStep until a final result.
SolveRun runToEnd(ZSolverSystem& system) {
  SolveRun run;
  run.setup = system.SetupProblem();
  if (run.setup != InProgress) return run;
  int r = InProgress;
  for (int steps = 0; steps < 100000; ++steps) {
    r = system.NextStep();
    if (r != InProgress && r != IterationLimit && r != TimeLimit &&
        r != SubproblemLimit) {
      break;
    }
  }
  run.result = r;
  run.objective = system.GetOptimalValue();
  run.x = system.GetSolution();
  return run;
}

bool sameBlocks(const ZSolverSystem& a, const ZSolverSystem& b) {
  return std::memcmp(&a.publicSetting, &b.publicSetting, 64) == 0 &&
         std::memcmp(&a.nonlinearSetting, &b.nonlinearSetting, 72) == 0;
}

TEST(Settings, CopiesCarryEveryByteOfBothBlocks) {
  ZSolverSystem source;
  std::memset(&source.publicSetting, 0x5A, sizeof source.publicSetting);
  std::memset(&source.nonlinearSetting, 0xA5, sizeof source.nonlinearSetting);
  ZSolverSystem assigned;
  assigned = source;
  EXPECT_TRUE(sameBlocks(assigned, source));
  const ZSolverSystem constructed(source);
  EXPECT_TRUE(sameBlocks(constructed, source));
}

TEST(Settings, CopyAssignmentGivesTheTargetAStoreOfItsOwnAndNoEngine) {
  auto source = std::make_unique<ZSolverSystem>();
  testing_support::load(*source, storeModel());
  source->publicSetting.integerTolerance = 0.0;
  const SolveRun expected = runToEnd(*source);
  ASSERT_EQ(expected.setup, InProgress);
  ASSERT_EQ(expected.result, Optimal);

  // The target has a problem and an engine of its own before.
  ZSolverSystem target;
  const double one[] = {1};
  target.SetMatrixC(1, one);
  ASSERT_EQ(target.SetupProblem(), InProgress);

  target = *source;
  EXPECT_TRUE(sameBlocks(target, *source));
  EXPECT_EQ(target.GetLastResult(), Failed);            // its engine is gone
  EXPECT_EQ(source->GetLastResult(), expected.result);  // the source's stays
  EXPECT_EQ(target.GetOriginMatrixA(), source->GetOriginMatrixA());
  EXPECT_EQ(target.GetOriginMatrixB(), source->GetOriginMatrixB());
  EXPECT_EQ(target.GetOriginMatrixC(), source->GetOriginMatrixC());
  EXPECT_NE(target.GetOriginMatrixC().data(),
            source->GetOriginMatrixC().data());

  // Changing the source's problem leaves the target's alone.
  const double other[] = {-1, -1};
  source->SetMatrixC(2, other);
  source->SetUpperBound(0, 0.5);
  source->SetIntegerVariables(0, nullptr);
  source->SetObjectiveConstaint(0.0);
  EXPECT_EQ(target.GetOriginMatrixC(), std::vector<double>({3, 2}));

  // The target solves exactly as the source did, after the source is gone.
  source.reset();
  EXPECT_EQ(runToEnd(target), expected);
  EXPECT_EQ(runToEnd(target), expected);  // and again, from its own store
}

TEST(Settings, ChangingTheTargetAfterAssignmentLeavesTheSourceAlone) {
  ZSolverSystem source;
  testing_support::load(source, storeModel());
  source.publicSetting.integerTolerance = 0.0;
  auto target = std::make_unique<ZSolverSystem>();
  *target = source;
  ASSERT_EQ(target->SetupProblem(), InProgress);
  target->ResetBaseModel();
  target->publicSetting.objectiveSense = 2;
  target.reset();  // destroys the target's engine and store, not the source's

  EXPECT_EQ(source.publicSetting.objectiveSense, 1);
  EXPECT_EQ(source.GetOriginMatrixC(), std::vector<double>({3, 2}));
  const SolveRun run = runToEnd(source);
  EXPECT_EQ(run.result, Optimal);
  EXPECT_EQ(run.setup, InProgress);
}

TEST(Settings, CopyConstructionAndSelfAssignment) {
  ZSolverSystem source;
  testing_support::load(source, storeModel());
  source.publicSetting.integerTolerance = 0.0;
  ASSERT_EQ(source.SetupProblem(), InProgress);

  ZSolverSystem copy(source);
  EXPECT_EQ(copy.GetLastResult(), Failed);  // no engine
  EXPECT_NE(copy.GetOriginMatrixA().data(), source.GetOriginMatrixA().data());
  const SolveRun fromCopy = runToEnd(copy);
  EXPECT_EQ(fromCopy.result, Optimal);

  ZSolverSystem& alias = source;
  source = alias;  // keeps the engine and the store
  EXPECT_EQ(source.GetLastResult(), Infeasible);
  EXPECT_EQ(runToEnd(source), fromCopy);
}

}  // namespace
