// Test main: every test starts with the stand-ins at their defaults.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

class ResetEnvironment : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { zelmtest::ResetStandIns(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetEnvironment);
  return RUN_ALL_TESTS();
}
