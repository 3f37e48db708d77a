// The flat functions: their null-instance answers, the settings blocks by
// address, and the answers that stand in for the exceptions a class member
// would let pass (none may leave a flat function).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/flat_models.h"
#include "zsolver/ZSolverSystem.h"
#include "zsolver/version.h"
#include "zsolver/zsolver.h"

namespace {

// Owns one instance for the length of a test. The destructor releases it even when a failed ASSERT
// leaves the test early. Keep it a local and do not copy it, because each copy would release the
// same handle.
struct Handle {
  ZSolverHandle h = CreateInstance();
  ~Handle() { ReleaseInstance(h); }
  // The handle is the address of the ZSolverSystem object itself, so the cast gives the class view
  // of the same instance. Tests use it to compare the flat answers with the class members.
  ZSolverSystem& system() { return *static_cast<ZSolverSystem*>(h); }
};

TEST(FlatApi, NullInstanceAnswers) {
  const double values[] = {1, 2};
  const unsigned indices[] = {0};
  const int32_t rel[] = {ZSOLVER_LESS_EQUAL};
  // As large as the bigger of the two settings blocks (72 bytes), so it can stand as the source
  // for both setters. The loop at the end checks that no call wrote to it.
  unsigned char block[72] = {0};
  ReleaseInstance(nullptr);
  EXPECT_EQ(GetPublicSetting(nullptr), nullptr);
  EXPECT_EQ(GetNonlinearSetting(nullptr), nullptr);
  SetPublicSetting(nullptr, block);
  SetNonlinearSetting(nullptr, block);
  SolverReset(nullptr);
  SolverSetMatrixA(nullptr, 1, 2, values);
  SolverSetMatrixB(nullptr, 1, values);
  SolverSetMatrixC(nullptr, 2, values);
  SolverSetRelations(nullptr, 1, rel);
  SolverSetIntVariables(nullptr, 1, indices);
  SolverSetBinVariables(nullptr, 1, indices);
  SolverSetUpperBound(nullptr, 0, 1.0);
  SolverSetLowerBound(nullptr, 0, 1.0);
  SetObjectiveConstaint(nullptr, 1.0);
  EXPECT_EQ(SetupProblem(nullptr), ZSOLVER_FAILED);
  EXPECT_EQ(SolveNextStep(nullptr), ZSOLVER_FAILED);
  EXPECT_EQ(GetLastResult(nullptr), ZSOLVER_FAILED);
  // The sevens are markers: a null instance must answer a count of 0 and leave the host's buffer
  // as it was.
  double out[2] = {7, 7};
  EXPECT_EQ(SolverGetSolution(nullptr, 2, out), 0u);
  EXPECT_EQ(out[0], 7.0);
  EXPECT_EQ(GetOptimalValue(nullptr), 0.0);
  EXPECT_EQ(GetIteration(nullptr), 0);
  EXPECT_EQ(GetSubproblemCount(nullptr), 0);
  EXPECT_EQ(GetSubIteration(nullptr), 0);
  EXPECT_EQ(GetTotalTime(nullptr), 0.0);
  for (unsigned char byte : block) EXPECT_EQ(byte, 0);
}

TEST(FlatApi, SettingsBlocksByAddress) {
  Handle inst;
  ASSERT_NE(inst.h, nullptr);
  EXPECT_EQ(GetPublicSetting(inst.h), inst.h);
  // The public block fills the first 64 bytes of the instance and the nonlinear block starts right
  // behind it. Hosts may reach both by address, so moving either member breaks them.
  EXPECT_EQ(GetNonlinearSetting(inst.h),
            static_cast<void*>(static_cast<char*>(inst.h) + 64));
  EXPECT_EQ(GetPublicSetting(inst.h),
            static_cast<void*>(&inst.system().publicSetting));
  EXPECT_EQ(GetNonlinearSetting(inst.h),
            static_cast<void*>(&inst.system().nonlinearSetting));
  // Writing through the pointer is writing the instance's block.
  static_cast<PublicSetting*>(GetPublicSetting(inst.h))->maxIterations = 123;
  EXPECT_EQ(inst.system().publicSetting.maxIterations, 123);
}

TEST(FlatApi, SetSettingCopiesEveryByte) {
  Handle inst;
  unsigned char pattern[72];
  for (unsigned i = 0; i < sizeof pattern; ++i) {
    // Stepping by 7 modulo 256 gives 72 different bytes (3, 10, ... 255 at i = 36, then 6), so a
    // copy that is shifted or too short cannot match by chance.
    pattern[i] = static_cast<unsigned char>(i * 7 + 3);
  }
  SetPublicSetting(inst.h, pattern);
  EXPECT_EQ(std::memcmp(GetPublicSetting(inst.h), pattern, 64), 0);
  SetNonlinearSetting(inst.h, pattern);
  EXPECT_EQ(std::memcmp(GetNonlinearSetting(inst.h), pattern, 72), 0);

  // A null source changes nothing; neither block spills into the other.
  unsigned char before[136];
  // Takes both blocks in one piece, 64 + 72 = 136 bytes from the start of the instance.
  std::memcpy(before, inst.h, sizeof before);
  SetPublicSetting(inst.h, nullptr);
  SetNonlinearSetting(inst.h, nullptr);
  EXPECT_EQ(std::memcmp(inst.h, before, sizeof before), 0);
  unsigned char zeros[64] = {0};
  // Zeroing the public block must stop at byte 64, so the nonlinear block still has to hold the
  // whole pattern.
  SetPublicSetting(inst.h, zeros);
  EXPECT_EQ(std::memcmp(static_cast<char*>(inst.h) + 64, pattern, 72), 0);
}

TEST(FlatApi, ResetRestoresTheDefaultsOnly) {
  // Never modified, so its blocks supply the default values that the reset instance is compared
  // with.
  Handle fresh;
  Handle inst;
  storeProductMix(inst.h);
  ASSERT_EQ(SetupProblem(inst.h), ZSOLVER_IN_PROGRESS);
  ASSERT_EQ(SolveNextStep(inst.h), ZSOLVER_OPTIMAL);
  unsigned char garbage[72];
  // Overwrites every byte of both blocks, so a field that SolverReset skipped would differ from
  // its default. No step may run until the reset, since the settings mean nothing in between.
  std::memset(garbage, 0x5A, sizeof garbage);
  SetPublicSetting(inst.h, garbage);
  SetNonlinearSetting(inst.h, garbage);
  SolverReset(inst.h);

  const PublicSetting& p = inst.system().publicSetting;
  const PublicSetting& d = fresh.system().publicSetting;
  EXPECT_EQ(p.objectiveSense, d.objectiveSense);
  EXPECT_EQ(p.targetValue, d.targetValue);
  EXPECT_EQ(p.method, d.method);
  EXPECT_EQ(p.variableCount, d.variableCount);
  // Checked against the number itself, so a changed default fails here even though both instances
  // would still agree.
  EXPECT_EQ(p.maxIterations, 100);
  EXPECT_EQ(p.reserved28, d.reserved28);
  EXPECT_EQ(p.maxSubproblems, d.maxSubproblems);
  EXPECT_EQ(p.maxTimeSeconds, d.maxTimeSeconds);
  EXPECT_EQ(p.reserved40, d.reserved40);
  EXPECT_EQ(p.ignoreIntegers, d.ignoreIntegers);
  EXPECT_EQ(p.reserved49, d.reserved49);
  EXPECT_EQ(p.stepEachPass, d.stepEachPass);
  EXPECT_EQ(p.assumeNonNegative, d.assumeNonNegative);
  EXPECT_EQ(p.integerTolerance, d.integerTolerance);
  const NonlinearSetting& q = inst.system().nonlinearSetting;
  const NonlinearSetting& e = fresh.system().nonlinearSetting;
  EXPECT_EQ(q.option0, e.option0);
  EXPECT_EQ(q.acceptAnyMethod, e.acceptAnyMethod);
  EXPECT_EQ(q.option56, e.option56);
  EXPECT_EQ(q.option64, e.option64);

  // The problem and the engine's finished solve are untouched.
  EXPECT_EQ(GetLastResult(inst.h), ZSOLVER_OPTIMAL);
  EXPECT_EQ(SolverGetSolution(inst.h, 0, nullptr), 2u);
  EXPECT_EQ(inst.system().GetOriginMatrixC(), (std::vector<double>{5, 4}));
}

TEST(FlatApi, SolveAndRead) {
  Handle inst;
  storeProductMix(inst.h);
  // The constant is part of the reported optimum: 5 * 3 + 4 * 1.5 = 21, plus 0.5 gives the 21.5
  // expected below.
  SetObjectiveConstaint(inst.h, 0.5);
  EXPECT_EQ(SolverGetSolution(inst.h, 0, nullptr), 0u);  // no engine
  ASSERT_EQ(SetupProblem(inst.h), ZSOLVER_IN_PROGRESS);
  // Before the first step the last result reads Infeasible, although SetupProblem answered
  // InProgress. It is a starting value and says nothing about the model.
  EXPECT_EQ(GetLastResult(inst.h), ZSOLVER_INFEASIBLE);

  // An engine without a solution: the members throw, the functions answer
  // 0 and copy nothing.
  double out[3] = {7, 7, 7};
  EXPECT_EQ(SolverGetSolution(inst.h, 3, out), 0u);
  EXPECT_EQ(out[0], 7.0);
  EXPECT_EQ(GetOptimalValue(inst.h), 0.0);

  EXPECT_EQ(SolveNextStep(inst.h), ZSOLVER_OPTIMAL);
  EXPECT_EQ(GetLastResult(inst.h), ZSOLVER_OPTIMAL);
  EXPECT_EQ(GetIteration(inst.h), 3);
  EXPECT_EQ(GetSubIteration(inst.h), 3);
  EXPECT_EQ(GetSubproblemCount(inst.h), 0);
  EXPECT_GE(GetTotalTime(inst.h), 0.0);
  EXPECT_EQ(SolverGetSolution(inst.h, 0, nullptr), 2u);
  // The return value is the full solution size, not the number copied. With room for 1 only out[0]
  // is written; with room for 3 the third slot keeps its 7.
  EXPECT_EQ(SolverGetSolution(inst.h, 1, out), 2u);
  EXPECT_NEAR(out[0], 3.0, 1e-12);
  EXPECT_EQ(out[1], 7.0);
  EXPECT_EQ(SolverGetSolution(inst.h, 3, out), 2u);
  EXPECT_NEAR(out[1], 1.5, 1e-12);
  EXPECT_EQ(out[2], 7.0);
  EXPECT_NEAR(GetOptimalValue(inst.h), 21.5, 1e-12);

  // A failing step answers 9 instead of throwing.
  const unsigned pastTheEnd[] = {5};
  SolverSetBinVariables(inst.h, 1, pastTheEnd);
  // The model has only columns 0 and 1, so index 5 makes the step fail. Unlike a step that runs
  // out of memory, this one keeps the engine, and the last result stays Optimal.
  EXPECT_EQ(SolveNextStep(inst.h), ZSOLVER_FAILED);
  EXPECT_EQ(GetLastResult(inst.h), ZSOLVER_OPTIMAL);
}

TEST(FlatApi, SetupRefusalsAnswerEight) {
  Handle inst;
  storeProductMix(inst.h);
  // One relation for a model of two rows: the mismatch is reported by SetupProblem, not by the
  // setter.
  const int32_t one[] = {ZSOLVER_LESS_EQUAL};
  SolverSetRelations(inst.h, 1, one);
  EXPECT_EQ(SetupProblem(inst.h), ZSOLVER_INVALID_MODEL);
  EXPECT_EQ(GetLastResult(inst.h), ZSOLVER_FAILED);  // still no engine
}

// The report functions: the counts first, then copies into the host's
// buffers; the answers 1 and 2 stand in for the members' exceptions.
TEST(FlatApi, ReportsThroughTheCFunctions) {
  // Starting at 9 shows that the functions set the counts to 0 themselves when they fail.
  uint32_t nv = 9, nr = 9, n = 9;
  EXPECT_EQ(ZSolverSensitivityReport(nullptr, 0, nullptr, 0, nullptr, &nv, &nr),
            ZSOLVER_REPORT_FAILED);
  EXPECT_EQ(ZSolverLimitsReport(nullptr, 0, nullptr, &n),
            ZSOLVER_REPORT_FAILED);
  EXPECT_EQ(nv + nr + n, 0u);

  Handle inst;
  storeProductMix(inst.h);
  // No engine, and an engine without a result: no optimum to report.
  nv = nr = n = 9;
  EXPECT_EQ(ZSolverSensitivityReport(inst.h, 0, nullptr, 0, nullptr, &nv, &nr),
            ZSOLVER_REPORT_NO_OPTIMUM);
  EXPECT_EQ(ZSolverLimitsReport(inst.h, 0, nullptr, &n),
            ZSOLVER_REPORT_NO_OPTIMUM);
  EXPECT_EQ(nv + nr + n, 0u);
  ASSERT_EQ(SetupProblem(inst.h), ZSOLVER_IN_PROGRESS);
  n = 9;
  EXPECT_EQ(ZSolverLimitsReport(inst.h, 0, nullptr, &n),
            ZSOLVER_REPORT_NO_OPTIMUM);
  EXPECT_EQ(n, 0u);

  ASSERT_EQ(SolveNextStep(inst.h), ZSOLVER_OPTIMAL);
  // No room and null buffers make this a pure size query, and its counts size the buffers below.
  ASSERT_EQ(ZSolverSensitivityReport(inst.h, 0, nullptr, 0, nullptr, &nv, &nr),
            ZSOLVER_REPORT_OK);
  const SensitivityReportData sensitivity =
      inst.system().GetSensitivityReportData();
  ASSERT_EQ(nv, sensitivity.variables.size());
  ASSERT_EQ(nr, sensitivity.constraints.size());
  ASSERT_EQ(nv, 2u);
  // Room for one variable item and every row item: the second variable
  // item is left alone, the counts are still the full ones.
  std::vector<double> vars(3 * nv, 7.0), rows(3 * nr, 7.0);
  // Each item takes three doubles (value, increase, decrease), so item i starts at 3 * i. Room for
  // one item fills slots 0 to 2, and slot 3 must keep its 7.
  ASSERT_EQ(ZSolverSensitivityReport(inst.h, 1, vars.data(), nr, rows.data(),
                                     &nv, &nr),
            ZSOLVER_REPORT_OK);
  EXPECT_EQ(nv, 2u);
  const SensitivityItem& v0 = sensitivity.variables[0];
  EXPECT_EQ(vars[0], v0.value);
  EXPECT_EQ(vars[1], v0.allowableIncrease);
  EXPECT_EQ(vars[2], v0.allowableDecrease);
  EXPECT_EQ(vars[3], 7.0);
  for (std::size_t i = 0; i < nr; ++i) {
    const SensitivityItem& r = sensitivity.constraints[i];
    EXPECT_EQ(rows[3 * i], r.value);
    EXPECT_EQ(rows[3 * i + 1], r.allowableIncrease);
    EXPECT_EQ(rows[3 * i + 2], r.allowableDecrease);
  }

  ASSERT_EQ(ZSolverLimitsReport(inst.h, 0, nullptr, &n), ZSOLVER_REPORT_OK);
  ASSERT_EQ(n, 2u);
  // Four doubles per variable plus one guard slot. With n = 2 the report fills slots 0 to 7, and
  // slot 8 must stay 7.
  std::vector<double> limits(4 * n + 1, 7.0);
  ASSERT_EQ(ZSolverLimitsReport(inst.h, n, limits.data(), &n),
            ZSOLVER_REPORT_OK);
  const LimitReportData data = inst.system().GetLimitReportData();
  for (std::size_t k = 0; k < n; ++k) {
    EXPECT_EQ(limits[4 * k], data.lowerLimit[k]);
    EXPECT_EQ(limits[4 * k + 1], data.upperLimit[k]);
    EXPECT_EQ(limits[4 * k + 2], data.objectiveAtLower[k]);
    EXPECT_EQ(limits[4 * k + 3], data.objectiveAtUpper[k]);
  }
  EXPECT_EQ(limits[4 * n], 7.0);

  // Another logic error (a right-hand side missing under the stored rows)
  // is a failure, not "no result".
  SolverSetMatrixB(inst.h, 0, nullptr);
  // The finished solve is still there, but the limits are also worked out from the stored arrays,
  // so emptying B turns the answer into a failure and the count into 0.
  EXPECT_EQ(ZSolverLimitsReport(inst.h, 0, nullptr, &n), ZSOLVER_REPORT_FAILED);
  EXPECT_EQ(n, 0u);
}

TEST(FlatApi, VersionMatchesTheHeader) {
  int32_t major = -1, minor = -1, patch = -1;
  EXPECT_STREQ(ZSolverVersion(&major, &minor, &patch), ZSOLVER_VERSION_STRING);
  EXPECT_EQ(major, ZSOLVER_VERSION_MAJOR);
  EXPECT_EQ(minor, ZSOLVER_VERSION_MINOR);
  EXPECT_EQ(patch, ZSOLVER_VERSION_PATCH);
  // Each of the three output pointers may be null; the version text is returned all the same.
  EXPECT_STREQ(ZSolverVersion(nullptr, nullptr, nullptr),
               ZSOLVER_VERSION_STRING);
}

}  // namespace
