// The problem members of ZSolverSystem: what the exported class forwards to
// its store, as a host sees it.
#include <gtest/gtest.h>

#include <vector>

#include "zsolver/ZSolverSystem.h"

namespace {

using Rel = ZSolverSetting::RelationType;

// The exported class forwards its problem members to its store; what can be
// seen from outside is the three getters and SetupProblem's verdict.
TEST(BaseModel, TheExportedClassForwardsAndRefusesTheOverflowWithEight) {
  const double six[] = {1, 2, 3, 4, 5, 6};
  const Rel rel[] = {ZSolverSetting::LessEqual, ZSolverSetting::LessEqual};
  ZSolverSystem s;
  EXPECT_TRUE(s.GetOriginMatrixA().empty());
  EXPECT_TRUE(s.GetOriginMatrixB().empty());
  EXPECT_TRUE(s.GetOriginMatrixC().empty());
  s.SetMatrixA(2, 3, six);
  s.SetMatrixB(2, six + 4);
  s.SetMatrixC(3, six + 1);
  s.SetRelations(2, rel);
  EXPECT_EQ(s.GetOriginMatrixA(), std::vector<double>(six, six + 6));
  EXPECT_EQ(s.GetOriginMatrixB(), std::vector<double>({5, 6}));
  EXPECT_EQ(s.GetOriginMatrixC(), std::vector<double>({2, 3, 4}));
  EXPECT_EQ(s.SetupProblem(), InProgress);
  EXPECT_EQ(s.publicSetting.variableCount, 3);

  s.ResetBaseModel();
  EXPECT_TRUE(s.GetOriginMatrixA().empty());
  EXPECT_EQ(s.SetupProblem(), InvalidModel);

  // 65536 x 65536 with one relation, one rhs and one cost per row and
  // column: only the dimension product fails.
  const std::vector<double> ones(65536, 1.0);
  const std::vector<Rel> rels(65536, ZSolverSetting::LessEqual);
  ZSolverSystem big;
  big.SetMatrixA(65536, 65536, ones.data());
  big.SetMatrixB(65536, ones.data());
  big.SetMatrixC(65536, ones.data());
  big.SetRelations(65536, rels.data());
  EXPECT_EQ(big.SetupProblem(), InvalidModel);
  EXPECT_EQ(big.GetLastResult(), Failed);  // no engine was created
}

}  // namespace
