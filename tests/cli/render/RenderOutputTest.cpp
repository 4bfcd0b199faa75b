// whatsnew render -o FILE and --watch, run as a process: the file holds
// what standard output would, is replaced whole or not at all, and under
// --watch follows every save of the file, its profile and the project file
// until the program is stopped.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "DurabilitySupport.h"
#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using zelmtest::Eventually;
using zelmtest::ExpectRefused;
using zelmtest::Fixture;
using zelmtest::Outcome;
using zelmtest::ReadAll;
using zelmtest::With;

// Both helpers work in the test's own folder, where the tests also put the output file.
class RenderOutputTest : public zelmtest::WhatsnewTest {
 protected:
  // What an editor that saves by rename does: the new text in a file of
  // its own, renamed over the old one.
  void SaveByRename(const fs::path& path, const std::string& text) {
    // The new text lies in the same folder as the old one, since a rename cannot cross file
    // systems. Afterwards the path names a different file, so a watch that held on to the old file
    // would miss the save.
    const fs::path saved = Write(path.filename().string() + ".saving", text);
    fs::rename(saved, path);
  }

  // The files of the test's folder other than the program's own streams.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name != "stdout" && name != "stderr") names.push_back(name);
    }
    // A directory iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Each case renders three times with the same options: to standard output as the reference, to a
// file, and to "-".
TEST_F(RenderOutputTest, TheOutputFileHoldsWhatStandardOutputWould) {
  const std::vector<std::string> render = {"render", Fixture("WhatsNew.csv"), "--host",
                                           Fixture("user.json")};
  struct Case {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"text", {}},
      {"ansi with escapes asked for", {"--format", "ansi", "--color", "always"}},
      {"ansi to a file, which is no terminal", {"--format", "ansi"}},
      {"html of two panels", {"--format", "html", "--host", Fixture("author.json")}},
      {"json with the shown items", {"--format", "json", "--shown-items"}},
  };
  // The cases share one output file, so from the second case on a file of another format has to be
  // replaced whole, with nothing of the longer one left behind.
  const fs::path out = folder_ / "panel.out";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome plain = Run(With(render, c.options));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Outcome written = Run(With(render, With(c.options, {"-o", out.string()})));
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // Notes belong on standard error and must not depend on where the panel goes.
    EXPECT_EQ(written.err, plain.err) << "the same notes";
    EXPECT_EQ(ReadAll(out), plain.out);
    EXPECT_EQ(Run(With(render, With(c.options, {"-o", "-"}))).out, plain.out) << "- is stdout";
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"panel.out"}) << "no temporary file is left";
}

TEST_F(RenderOutputTest, AFailedRenderLeavesTheOutputFileAsItWas) {
  const fs::path out = Write("panel.out", "the panel before\n");
  // JSON that breaks off after a colon, so the profile is found but cannot be parsed.
  const fs::path broken = Write("broken.json", "{\"client\": ");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string fragment;
  } cases[] = {
      {"missing FILE",
       {"render", (folder_ / "missing.csv").string(), "-o", out.string()},
       "missing.csv: cannot read"},
      {"broken profile",
       {"render", Fixture("WhatsNew.csv"), "--host", broken.string(), "-o", out.string()},
       "broken.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(Run(c.args), c.fragment);
    // Checked after each case, since a file emptied before the render fails would lose the last
    // good panel.
    EXPECT_EQ(ReadAll(out), "the panel before\n");
  }
  // A missing folder is not created for the output.
  ExpectRefused(
      Run({"render", Fixture("WhatsNew.csv"), "-o", (folder_ / "no-folder" / "x").string()}),
      "cannot write: No such file or directory");
  EXPECT_EQ(Files(), (std::vector<std::string>{"broken.json", "panel.out"}))
      << "no temporary file is left";
}

#if !defined(_WIN32)
TEST_F(RenderOutputTest, AReplacedOutputFileKeepsItsPermissions) {
  const fs::path out = Write("panel.out", "before\n");
  // Mode 0640 is neither the 0600 usual for temporary files nor the 0644 of a common umask, so it
  // can hardly come about by chance when a new file takes the old one's place.
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Run({"render", Fixture("WhatsNew.csv"), "-o", out.string()}).status, 0);
  // The permissions say something only if the contents were really replaced.
  EXPECT_NE(ReadAll(out), "before\n");
  EXPECT_EQ(fs::status(out).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

TEST_F(RenderOutputTest, OutputAndWatchMistakesAreRefusedBeforeAnyWrite) {
  // The inputs are copies in the test's folder, so that a write over one of them would show below
  // and leave the fixtures whole.
  const std::string file = Write("WhatsNew.csv", ReadAll(Fixture("WhatsNew.csv"))).string();
  const std::string profile = Write("user.json", ReadAll(Fixture("user.json"))).string();
  const std::string out = (folder_ / "panel.out").string();
  const std::string project = Write("whatsnew.toml", "[render]\nformat = \"text\"\n").string();
  // The output is compared with the inputs as a file and not as a string: a path with "/./" in it
  // still names FILE. The store is refused as output even though it does not exist yet. Under
  // --watch a recorded store would make each rewrite count as a viewing, so that the next one had
  // nothing new to show.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string fragment;
  } cases[] = {
    {"--watch without -o", {"render", file, "--watch"}, "--watch needs -o FILE"},
    {"--watch to standard output", {"render", file, "--watch", "-o", "-"}, "--watch needs -o"},
    {"--watch of standard input",
     {"render", "-", "--watch", "-o", out},
     "--watch needs files, not standard input"},
    {"-o over FILE", {"render", file, "-o", file}, "names an input of the command"},
    {"-o over FILE by another name",
     {"render", file, "-o", (folder_ / "." / "WhatsNew.csv").string()},
     "names an input of the command"},
    {"-o over the profile", {"render", file, "--host", profile, "-o", profile}, "names an input"},
    {"-o over the store", {"render", file, "--state", State(), "-o", State()}, "names an input"},
    {"-o a folder", {"render", file, "-o", folder_.string()}, "cannot write: is a folder"},
#if !defined(_WIN32)
    {"-o a device", {"render", file, "-o", "/dev/null"}, "-o takes a regular file"},
#endif
    {"-o over the project file",
     {"--config", project, "render", file, "-o", project},
     "names an input"},
    {"--watch recording every rewrite as seen",
     {"render", file, "--state", State(), "--watch", "-o", out},
     "--watch with --state needs --read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(Run(c.args), c.fragment);
  }
  // The refusals must come before the first write: the three inputs are unchanged, and neither the
  // output nor the store has been created.
  EXPECT_EQ(ReadAll(file), ReadAll(Fixture("WhatsNew.csv")));
  EXPECT_EQ(ReadAll(profile), ReadAll(Fixture("user.json")));
  EXPECT_EQ(ReadAll(project), "[render]\nformat = \"text\"\n");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(State()));
}

// The steps build on each other: a first output, a save by rename, a broken profile, a mended one
// with another edit, and the stop. After each step the watched output is compared with a fresh
// single render.
TEST_F(RenderOutputTest, WatchRewritesTheOutputOnEverySaveUntilStopped) {
  const fs::path file = Write("WhatsNew.csv", ReadAll(Fixture("WhatsNew.csv")));
  const fs::path profile = Write("user.json", ReadAll(Fixture("user.json")));
  const fs::path out = folder_ / "panel.html";
  const fs::path err = folder_ / "watch.err";
  const std::vector<std::string> render = {"render",         file.string(), "--host",
                                           profile.string(), "--format",    "html"};
  // Renders the inputs as they are at the moment of the call, so it has to run after the save
  // whose output it stands for.
  const auto plain = [&] {
    const Outcome outcome = Run(render);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return outcome.out;
  };
  const std::string first = plain();
  durabilitytest::Child child = durabilitytest::StartProgram(
      With({WHATSNEW_BINARY}, With(render, {"-o", out.string(), "--watch"})), folder_ / "watch.out",
      err);
  // The child works on its own time, so its output is waited for. Without a first output the later
  // steps would prove nothing, hence the assert.
  ASSERT_TRUE(Eventually([&] { return ReadAll(out) == first; })) << ReadAll(err);
  const std::string wrote = "whatsnew: render: wrote " + out.string() + "\n";
  EXPECT_EQ(ReadAll(err).substr(0, wrote.size()), wrote);

  // A save by rename, as most editors do: the path is followed.
  std::string text = ReadAll(file);
  // 19 is the length of "Tags can be merged.", the part that is replaced.
  text.replace(text.find("Tags can be merged."), 19, "Tags can be renamed and merged.");
  SaveByRename(file, text);
  const std::string second = plain();
  // If the edit did not change the panel, the wait below would be met at once by the old output.
  ASSERT_NE(second, first);
  EXPECT_TRUE(Eventually([&] { return ReadAll(out) == second; })) << ReadAll(err);

  // A profile saved broken: its message, and the output stays.
  SaveByRename(profile, "{\"client\": ");
  // The message shows that the watch has dealt with the broken save. Only then does an unchanged
  // output mean that it was left alone.
  EXPECT_TRUE(Eventually([&] {
    return ReadAll(err).find("left " + out.string() + " as it was") != std::string::npos;
  })) << ReadAll(err);
  EXPECT_NE(ReadAll(err).find("user.json: "), std::string::npos) << ReadAll(err);
  EXPECT_EQ(ReadAll(out), second);

  // The next good save, written in place, rewrites it.
  Write("user.json", ReadAll(Fixture("user.json")));
  // The text still holds the first edit, so the third panel differs from the second by this one
  // alone.
  text.replace(text.find("Fixes thumbnails"), 16, "Fixes the thumbnails");
  Write("WhatsNew.csv", text);
  const std::string third = plain();
  ASSERT_NE(third, second);
  EXPECT_TRUE(Eventually([&] { return ReadAll(out) == third; })) << ReadAll(err);

  durabilitytest::StopProgram(child);
  // The wait is bounded, so a watch that does not stop fails the test instead of hanging it.
  const durabilitytest::Outcome ended =
      durabilitytest::WaitForProgram(child, std::chrono::seconds(60), folder_ / "watch.out", err);
  EXPECT_FALSE(ended.timedOut);
#if !defined(_WIN32)
  EXPECT_EQ(ended.status, 0) << "a stop is the end of a watch, not a failure\n" << ended.err;
#endif
  // The panel goes to the file and the messages to standard error, so nothing is left for standard
  // output.
  EXPECT_EQ(ended.out, "");
  EXPECT_EQ(ReadAll(out), third);
}

#if !defined(_WIN32)
TEST_F(RenderOutputTest, EveryRequestToStopEndsTheWatchWithStatusZero) {
  const fs::path out = folder_ / "panel.out";
  const fs::path err = folder_ / "watch.err";
  const std::string panel = Run({"render", Fixture("WhatsNew.csv")}).out;
  struct Case {
    const char* name;
    int signal;
  } cases[] = {{"SIGINT, Ctrl-C", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise the panel of the case before would satisfy the wait, and the signal could arrive
    // before this watch has written anything.
    fs::remove(out);
    durabilitytest::Child child = durabilitytest::StartProgram(
        {WHATSNEW_BINARY, "render", Fixture("WhatsNew.csv"), "-o", out.string(), "--watch"},
        folder_ / "watch.out", err);
    ASSERT_TRUE(Eventually([&] { return ReadAll(out) == panel; })) << ReadAll(err);
    ::kill(child, c.signal);
    const durabilitytest::Outcome ended =
        durabilitytest::WaitForProgram(child, std::chrono::seconds(60), folder_ / "watch.out", err);
    EXPECT_FALSE(ended.timedOut);
    // Status and signal are checked apart: the program must end by itself, not be killed by the
    // default action of the signal.
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(ReadAll(out), panel);
  }
}
#endif

// A second save within the file system's clock step, of the same size,
// leaves the time and size as they were: the contents tell it.
TEST_F(RenderOutputTest, WatchSeesAnEditThatKeepsTheSizeAndTheTime) {
  const fs::path file = Write("WhatsNew.csv", ReadAll(Fixture("WhatsNew.csv")));
  const fs::path out = folder_ / "panel.out";
  const fs::path err = folder_ / "watch.err";
  const std::string first = Run({"render", file.string()}).out;
  durabilitytest::Child child = durabilitytest::StartProgram(
      {WHATSNEW_BINARY, "render", file.string(), "-o", out.string(), "--watch"},
      folder_ / "watch.out", err);
  ASSERT_TRUE(Eventually([&] { return ReadAll(out) == first; })) << ReadAll(err);

  // Taken before the edit, to be put back after it.
  const fs::file_time_type time = fs::last_write_time(file);
  std::string text = ReadAll(file);
  // Both phrases have 17 bytes, so the file keeps its size.
  text.replace(text.find("recent libraries."), 17, "recent documents.");
  Write("WhatsNew.csv", text);
  // With the old time back in place and the size the same, the contents are all that still
  // differs.
  fs::last_write_time(file, time);
  const std::string second = Run({"render", file.string()}).out;
  ASSERT_NE(second, first);
  EXPECT_TRUE(Eventually([&] { return ReadAll(out) == second; })) << ReadAll(err);

  durabilitytest::StopProgram(child);
  EXPECT_FALSE(
      durabilitytest::WaitForProgram(child, std::chrono::seconds(60), folder_ / "watch.out", err)
          .timedOut);
}

TEST_F(RenderOutputTest, WatchReadsAChangedProjectFileAgain) {
  const fs::path file = Write("WhatsNew.csv", ReadAll(Fixture("WhatsNew.csv")));
  const fs::path project = Write("whatsnew.toml", "[render]\nformat = \"text\"\n");
  const fs::path out = folder_ / "panel.out";
  const fs::path err = folder_ / "watch.err";
  // The expected panels come from the command line option, the watched ones from the project file.
  // Both must agree.
  const std::string text = Run({"render", file.string(), "--format", "text"}).out;
  const std::string json = Run({"render", file.string(), "--format", "json"}).out;
  ASSERT_NE(text, json);
  // No --format is given, as an option on the command line would hide the change in the project
  // file.
  durabilitytest::Child child =
      durabilitytest::StartProgram({WHATSNEW_BINARY, "--config", project.string(), "render",
                                    file.string(), "-o", out.string(), "--watch"},
                                   folder_ / "watch.out", err);
  ASSERT_TRUE(Eventually([&] { return ReadAll(out) == text; })) << ReadAll(err);

  SaveByRename(project, "[render]\nformat = \"json\"\n");
  EXPECT_TRUE(Eventually([&] { return ReadAll(out) == json; })) << ReadAll(err);

  // A project file that no longer reads: its message, and the output stays.
  SaveByRename(project, "[render]\nformat = \n");
  // The value is missing on the second line of the file, which is the number the message has to
  // carry.
  EXPECT_TRUE(Eventually([&] {
    return ReadAll(err).find("whatsnew.toml:2: ") != std::string::npos;
  })) << ReadAll(err);
  // A project file that cannot be read must not send the watch back to the default format.
  EXPECT_EQ(ReadAll(out), json);

  durabilitytest::StopProgram(child);
  const durabilitytest::Outcome ended =
      durabilitytest::WaitForProgram(child, std::chrono::seconds(60), folder_ / "watch.out", err);
  EXPECT_FALSE(ended.timedOut);
}

}  // namespace
