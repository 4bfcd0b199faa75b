// The "ValidateWhatsNew" console command, run through the command registry
// as a host's console runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/Module.h"

namespace {

namespace fs = std::filesystem;
using zelmtest::ToStd;
using zelmtest::U16;
using zelmtest::U8;

const std::string kHelpLine =
    "ValidateWhatsNew filepath - Parse a What's New file to validate changes before commiting to "
    "version control\r\n";

class ValidateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zelm::RunInitializers(zelm::kInitializerContextApplication));
    folder_ =
        fs::temp_directory_path() /
        ("zelm-validate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path WriteFile(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Runs the command with the argument text; expects it to exist and to
  // return 0, and gives back what it wrote, in UTF-8.
  static std::string Run(const std::string& arguments) {
    zelm::UTF16String written;
    int result = -1;
    bool found = false;
    {
      zelm::UTF16OutputStream output(
          [&written](const zelm::UTF16String& text) { written += text; });
      found = zelm::CommandRegistry::RunCommand(U16("ValidateWhatsNew"), U16(arguments), output,
                                                result);
    }
    EXPECT_TRUE(found) << "ValidateWhatsNew is not registered";
    EXPECT_EQ(result, 0);
    return ToStd(written);
  }

  static std::string Finished(const fs::path& path) {
    return "Reading What's New file at \"" + fs::absolute(path).string() + "\" finished\r\n";
  }
  static std::string Failed(const fs::path& path, int code) {
    return "Failed to read What's New file at \"" + fs::absolute(path).string() +
           "\" with result: " + std::to_string(code) + "\r\n";
  }

  fs::path folder_;
};

TEST_F(ValidateCommandTest, RegisteredWithItsHelpText) {
  bool listed = false;
  for (const auto& command : zelm::CommandRegistry::GetCommands()) {
    if (ToStd(command.name) == "ValidateWhatsNew") {
      listed = true;
      EXPECT_EQ(ToStd(command.help) + "\r\n", kHelpLine);
    }
  }
  EXPECT_TRUE(listed);
}

TEST_F(ValidateCommandTest, NoArgumentWritesTheHelpLineOnly) { EXPECT_EQ(Run(""), kHelpLine); }

TEST_F(ValidateCommandTest, ReportsOneLinePerFile) {
  const std::string valid = zelmtest::ReadFixture("cli/WhatsNew.csv");
  // Windows file names hold no quotation mark, and a path with one is no
  // name there (-22, EINVAL) rather than a missing one.
  const fs::path quoted = zelmtest::kWindows ? folder_ / "my \"quoted\" notes.csv"
                                             : WriteFile("my \"quoted\" notes.csv", valid);
  const int noSuchName = zelmtest::kWindows ? -22 : -2;
  const fs::path blanks = WriteFile(" padded name .csv", valid);
  const fs::path empty = WriteFile("empty.csv", "");
  const fs::path garbage =
      WriteFile("garbage.csv", std::string("\xEF\xBB\xBF\"\xFF\xFE,,\r\n,", 11));
  struct Case {
    const char* name;
    std::string arguments;
    std::string expected;
  } cases[] = {
      {"valid file", WriteFile("WhatsNew.csv", valid).string(), Finished(folder_ / "WhatsNew.csv")},
      {"empty file", empty.string(), Finished(empty)},
      {"bytes that are no CSV", garbage.string(), Finished(garbage)},
      {"quotation marks are part of the path", quoted.string(),
       zelmtest::kWindows ? Failed(quoted, -22) : Finished(quoted)},
      {"leading and trailing blanks are part of the path", blanks.string(), Finished(blanks)},
      {"missing file", (folder_ / "missing.csv").string(), Failed(folder_ / "missing.csv", -2)},
      {"folder", folder_.string(), Failed(folder_, -21)},
      // Quotes around a path are not removed: this names a file whose name
      // begins with a quotation mark, relative to the working folder.
      {"quoted path is not unquoted", "\"" + quoted.string() + "\"",
       Failed("\"" + quoted.string() + "\"", noSuchName)},
      {"no trimming", " " + quoted.string(), Failed(" " + quoted.string(), noSuchName)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.arguments), c.expected);
  }
}

TEST_F(ValidateCommandTest, ReadsTheStoreButNeverWritesIt) {
  auto& database = zelm::DebugDatabase::Instance();
  database.SetEntry(U8("WhatsNew.AllSeenItems"), U8("00000000-0000-0000-0000-000000000001"));
  database.SetEntry(U8("WhatsNew.LastVersionSeenWhatsNew"), U8("25.1.0.3"));
  database.SetEntry(U8("WhatsNew.AllVersionSeenWhatsNew"), U8("25.0.0.1 25.1.0.3"));
  const auto before = database.GetAllEntries();

  const fs::path file = WriteFile("WhatsNew.csv", zelmtest::ReadFixture("cli/WhatsNew.csv"));
  EXPECT_EQ(Run(file.string()), Finished(file));
  EXPECT_EQ(database.GetAllEntries(), before);

  database.Clear();
  EXPECT_EQ(Run(file.string()), Finished(file));
  EXPECT_TRUE(database.GetAllEntries().empty()) << "an empty store stays empty";
}

// Only a file that could be read is loaded, and the load reads the three
// store keys in the order of the refresh; the store is never written, also
// not with the values it already holds.
TEST_F(ValidateCommandTest, ReadsTheStoreKeysInOrderOnlyAfterARead) {
  std::mutex mutex;
  std::vector<std::string> accesses;  // "get KEY" for store keys, "set KEY" for any key
  zelm::DebugDatabase::Instance().SetObserver([&](bool write, const zelm::UTF8String& key) {
    const std::string text = ToStd(key);
    std::lock_guard lock(mutex);
    if (write) {
      accesses.push_back("set " + text);
    } else if (text.rfind("WhatsNew.", 0) == 0) {
      accesses.push_back("get " + text);
    }
  });
  const fs::path file = WriteFile("WhatsNew.csv", zelmtest::ReadFixture("cli/WhatsNew.csv"));
  const std::vector<std::string> threeReads = {"get WhatsNew.LastVersionSeenWhatsNew",
                                               "get WhatsNew.AllVersionSeenWhatsNew",
                                               "get WhatsNew.AllSeenItems"};
  struct Case {
    const char* name;
    fs::path path;
    std::vector<std::string> accesses;
  } cases[] = {
      {"readable file", file, threeReads},
      {"missing file", folder_ / "missing.csv", {}},
      {"folder", folder_, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.path.string());
    std::lock_guard lock(mutex);
    EXPECT_EQ(accesses, c.accesses);
    accesses.clear();
  }
  zelm::DebugDatabase::Instance().SetObserver({});
}

}  // namespace
