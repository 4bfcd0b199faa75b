/*
 * Gives a test a scratch folder named by area, process and test, and runs the program with its
 * captured output kept there.
 */
#include "CliSupport.h"

namespace zelmtest {

namespace fs = std::filesystem;

void ProgramTest::SetUp() {
  folder_ = fs::temp_directory_path() /
            ("zelm-" + area_ + "-" + std::to_string(CurrentProcessId()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(folder_);
}

Outcome ProgramTest::Run(const std::vector<std::string>& args, const Launch& launch) {
  std::vector<std::string> argv{WHATSNEW_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // Every run within one test uses these same two files.
  return RunProgram(argv, launch, folder_ / "stdout", folder_ / "stderr");
}

}  // namespace zelmtest
