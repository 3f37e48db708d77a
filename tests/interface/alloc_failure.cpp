// The flat functions when memory runs out. This program replaces the global
// allocation functions so that the k-th allocation from a chosen moment
// throws std::bad_alloc, and walks k over every allocation a call makes: no
// exception may leave a flat function, SetupProblem answers 10 and leaves no
// engine, CreateInstance answers null, a step answers 10 and destroys the
// engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "support/flat_models.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/zsolver.h"

namespace {

long countdown = -1;  // allocations still allowed; -1: no failure armed
bool fired = false;

void arm(long allowed) {
  countdown = allowed;
  fired = false;
}
void disarm() { countdown = -1; }

void* allocate(std::size_t size) {
  if (countdown == 0) {
    countdown = -1;
    fired = true;
    throw std::bad_alloc();
  }
  if (countdown > 0) --countdown;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* allocateNoThrow(std::size_t size) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateNoThrow(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

constexpr long kMaxAllocations = 100000;

// The product mix with y integer.
void storeModel(ZSolverHandle h) {
  const unsigned integers[] = {1};
  storeProductMix(h);
  SolverSetIntVariables(h, 1, integers);
}

int32_t runToEnd(ZSolverHandle h) {
  int32_t r = ZSOLVER_IN_PROGRESS;
  do {
    r = SolveNextStep(h);
  } while (r == ZSOLVER_IN_PROGRESS || r == ZSOLVER_ITERATION_LIMIT);
  return r;
}

TEST(AllocationFailure, CreateInstanceAnswersNull) {
  long failures = 0;
  for (long k = 0; k < kMaxAllocations; ++k) {
    arm(k);
    ZSolverHandle h = CreateInstance();
    disarm();
    if (!fired) {
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(GetLastResult(h), ZSOLVER_FAILED);
      ReleaseInstance(h);
      break;
    }
    ASSERT_EQ(h, nullptr) << "allocation " << k;
    ++failures;
  }
  EXPECT_GT(failures, 0);
}

TEST(AllocationFailure, SetupProblemAnswersTenWithoutAnEngine) {
  ZSolverHandle h = CreateInstance();
  storeModel(h);
  long failures = 0;
  for (long k = 0; k < kMaxAllocations; ++k) {
    ASSERT_EQ(SetupProblem(h), ZSOLVER_IN_PROGRESS);
    ASSERT_EQ(runToEnd(h), ZSOLVER_OPTIMAL);
    arm(k);
    const int32_t r = SetupProblem(h);
    disarm();
    if (!fired) {
      EXPECT_EQ(r, ZSOLVER_IN_PROGRESS);
      break;
    }
    ASSERT_EQ(r, ZSOLVER_OUT_OF_MEMORY) << "allocation " << k;
    // The old engine was destroyed before the new one failed.
    EXPECT_EQ(GetLastResult(h), ZSOLVER_FAILED);
    EXPECT_EQ(SolveNextStep(h), ZSOLVER_FAILED);
    ++failures;
  }
  EXPECT_GT(failures, 0);
  EXPECT_EQ(runToEnd(h), ZSOLVER_OPTIMAL);
  ReleaseInstance(h);
}

// Every allocation of a whole solve (simplex passes and the search) fails
// in turn: each answers 10 and leaves no engine.
TEST(AllocationFailure, StepAnswersTenAndDestroysTheEngine) {
  ZSolverHandle h = CreateInstance();
  storeModel(h);
  ASSERT_EQ(SetupProblem(h), ZSOLVER_IN_PROGRESS);
  ASSERT_EQ(runToEnd(h), ZSOLVER_OPTIMAL);
  double expected[2];
  ASSERT_EQ(SolverGetSolution(h, 2, expected), 2u);
  long failures = 0;
  for (long k = 0; k < kMaxAllocations; ++k) {
    ASSERT_EQ(SetupProblem(h), ZSOLVER_IN_PROGRESS);
    arm(k);
    const int32_t r = runToEnd(h);
    disarm();
    if (!fired) {
      ASSERT_EQ(r, ZSOLVER_OPTIMAL);
      break;
    }
    ASSERT_EQ(r, ZSOLVER_OUT_OF_MEMORY) << "allocation " << k;
    EXPECT_EQ(GetLastResult(h), ZSOLVER_FAILED);
    EXPECT_EQ(SolverGetSolution(h, 0, nullptr), 0u);
    EXPECT_EQ(GetIteration(h), 0);
    ++failures;
  }
  EXPECT_GT(failures, 10);
  double x[2];
  ASSERT_EQ(SolverGetSolution(h, 2, x), 2u);
  EXPECT_EQ(x[0], expected[0]);
  EXPECT_EQ(x[1], expected[1]);
  ReleaseInstance(h);
}

// The setters copy the host's arrays; a failed copy leaves the instance
// usable and nothing escapes.
TEST(AllocationFailure, SettersSwallowTheFailure) {
  ZSolverHandle h = CreateInstance();
  const double values[] = {1, 2, 3, 4};
  const unsigned indices[] = {0, 1};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL, ZSOLVER_LESS_EQUAL};
  for (int which = 0; which < 8; ++which) {
    arm(0);
    switch (which) {
      case 0:
        SolverSetMatrixA(h, 2, 2, values);
        break;
      case 1:
        SolverSetMatrixB(h, 2, values);
        break;
      case 2:
        SolverSetMatrixC(h, 2, values);
        break;
      case 3:
        SolverSetRelations(h, 2, rel);
        break;
      case 4:
        SolverSetIntVariables(h, 2, indices);
        break;
      case 5:
        SolverSetBinVariables(h, 2, indices);
        break;
      case 6:
        SolverSetUpperBound(h, 0, 1.0);
        break;
      default:
        SolverSetLowerBound(h, 0, 1.0);
        break;
    }
    EXPECT_TRUE(fired) << which;
    disarm();
  }
  // Every array stored again (the binaries' too: its failed copy would
  // refuse the set-up otherwise).
  storeModel(h);
  SolverSetBinVariables(h, 0, nullptr);
  ASSERT_EQ(SetupProblem(h), ZSOLVER_IN_PROGRESS);
  EXPECT_EQ(runToEnd(h), ZSOLVER_OPTIMAL);
  ReleaseInstance(h);
}

std::string reasonOf(ZSolverHandle h) {
  char buf[300] = {};
  SolverGetFailureReason(h, sizeof buf, buf);
  return buf;
}

// A setter whose copy failed left the array set before in the store: the
// next SetupProblem refuses with the setter's name instead of solving the
// old array, until that array is stored again or the problem replaced.
TEST(AllocationFailure, SetupRefusesWhileAFailedArrayIsStale) {
  const double b[] = {100, 200, 300};  // more than B holds: a new copy
  for (const bool reset : {false, true}) {
    ZSolverHandle h = CreateInstance();
    storeModel(h);
    arm(0);
    SolverSetMatrixB(h, 3, b);
    EXPECT_TRUE(fired);
    disarm();
    EXPECT_EQ(SetupProblem(h), ZSOLVER_INVALID_MODEL);
    EXPECT_NE(reasonOf(h).find("SolverSetMatrixB could not store its 3 values"),
              std::string::npos)
        << reasonOf(h);
    // Another array stored does not make B current.
    const double c[] = {5, 4};
    SolverSetMatrixC(h, 2, c);
    EXPECT_EQ(SetupProblem(h), ZSOLVER_INVALID_MODEL);
    if (reset) {
      ZSolverSystem& system = *static_cast<ZSolverSystem*>(h);
      system.ResetBaseModel();
      storeModel(h);
    } else {
      storeProductMix(h);  // B stored again
    }
    ASSERT_EQ(SetupProblem(h), ZSOLVER_IN_PROGRESS) << reasonOf(h);
    EXPECT_EQ(runToEnd(h), ZSOLVER_OPTIMAL);
    ReleaseInstance(h);
  }
}

}  // namespace
