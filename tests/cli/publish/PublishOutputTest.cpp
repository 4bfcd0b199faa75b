// whatsnew publish -o FILE and --watch, run as a process: the file holds
// what standard output would in every format, and under --watch follows the
// saves of the notes until the program is stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "DurabilitySupport.h"

namespace {

namespace fs = std::filesystem;
using zelmtest::Eventually;
using zelmtest::Outcome;
using zelmtest::ReadAll;
using zelmtest::With;

std::string Fixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/publish/" + name;
}

class PublishOutputTest : public zelmtest::ProgramTest {
 protected:
  PublishOutputTest() : ProgramTest("publish-output") {}
};

TEST_F(PublishOutputTest, TheOutputFileHoldsWhatStandardOutputWould) {
  const std::vector<std::string> publish = {"publish", Fixture("notes.csv"), "--host",
                                            Fixture("host.json")};
  struct Case {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"markdown", {}},
      {"html", {"--format", "html", "--title", "Notes <&>"}},
      {"atom", {"--format", "atom", "--base-url", "https://example.test/notes"}},
      {"json", {"--format", "json"}},
      {"nothing to publish, status 1", {"--since", "99"}},
  };
  // All cases write to the same file, so a run that appended, or left the tail of longer notes
  // behind, would fail the comparison of the next case.
  const fs::path out = folder_ / "notes.out";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome plain = Run(With(publish, c.options));
    ASSERT_NE(plain.out, "");
    const Outcome written = Run(With(publish, With(c.options, {"-o", out.string()})));
    // Compared with the plain run and not with 0, because the --since 99 case ends with status 1
    // and still has to write its file.
    EXPECT_EQ(written.status, plain.status);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, plain.err) << "the same warnings";
    EXPECT_EQ(ReadAll(out), plain.out);
  }
}

TEST_F(PublishOutputTest, WatchRewritesTheNotesOnEverySaveUntilStopped) {
  // The test edits and deletes the notes, so it works on a copy and can restore them from the
  // fixture later.
  const fs::path file = Write("notes.csv", ReadAll(Fixture("notes.csv")));
  const fs::path out = folder_ / "notes.md";
  const fs::path err = folder_ / "watch.err";
  const std::vector<std::string> publish = {"publish", file.string(), "--host",
                                            Fixture("host.json")};
  const std::string first = Run(publish).out;
  durabilitytest::Child child = durabilitytest::StartProgram(
      With({WHATSNEW_BINARY}, With(publish, {"-o", out.string(), "--watch"})),
      folder_ / "watch.out", err);
  // The first notes must be out before the edit below. If the program read the notes only after
  // the edit, the file would never hold this text.
  ASSERT_TRUE(Eventually([&] { return ReadAll(out) == first; })) << ReadAll(err);

  std::string text = ReadAll(file);
  // 15 is the length of "stay as written". The fixture must keep that phrase: without it find
  // gives npos and replace throws.
  text.replace(text.find("stay as written"), 15, "stay as they were written");
  Write("notes.csv", text);
  const std::string second = Run(publish).out;
  // With equal texts the wait below would succeed at once on the old notes and prove nothing.
  ASSERT_NE(second, first);
  EXPECT_TRUE(Eventually([&] { return ReadAll(out) == second; })) << ReadAll(err);

  // An editor that deletes the file before it writes the new one: the
  // missing file is said, and the notes stay until it is back.
  fs::remove(file);
  EXPECT_TRUE(Eventually([&] {
    return ReadAll(err).find("left " + out.string() + " as it was") != std::string::npos;
  })) << ReadAll(err);
  // Checked once, without waiting, so the reason must already be on standard error when the "left
  // ... as it was" text is there.
  EXPECT_NE(ReadAll(err).find("notes.csv: cannot read"), std::string::npos) << ReadAll(err);
  EXPECT_EQ(ReadAll(out), second);
  // The fixture's text differs from the edited one, so seeing the first notes again proves a new
  // write after the file came back.
  Write("notes.csv", ReadAll(Fixture("notes.csv")));
  EXPECT_TRUE(Eventually([&] { return ReadAll(out) == first; })) << ReadAll(err);

  durabilitytest::StopProgram(child);
  // The limit turns a program that does not stop into a failed test instead of one that hangs.
  const durabilitytest::Outcome ended =
      durabilitytest::WaitForProgram(child, std::chrono::seconds(60), folder_ / "watch.out", err);
  EXPECT_FALSE(ended.timedOut);
#if !defined(_WIN32)
  EXPECT_EQ(ended.status, 0) << ended.err;
#endif
  EXPECT_EQ(ended.out, "");
}

}  // namespace
