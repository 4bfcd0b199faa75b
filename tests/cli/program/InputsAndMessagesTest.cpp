// The whatsnew program's inputs and messages, run as a process: every FILE
// may be standard input or a stream, every failure names its file and the
// system's reason, and the client options stand in for a second profile.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "CliSupport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using zelmtest::Launch;
using zelmtest::Outcome;
using zelmtest::ReadAll;

std::string Example(const std::string& name) { return std::string(ZELM_EXAMPLES_DIR) + "/" + name; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class InputsAndMessagesTest : public zelmtest::ProgramTest {
 protected:
  InputsAndMessagesTest() : ProgramTest("inputs") {}

  // Runs with standard input a pipe (a FIFO; an anonymous pipe on Windows)
  // that carries the file's bytes.
  Outcome RunPiped(const std::vector<std::string>& args, const std::string& file) {
#if defined(_WIN32)
    Launch launch;
    launch.feed = ReadAll(file);
    return Run(args, launch);
#else
    const fs::path fifo = folder_ / "stdin.fifo";
    fs::remove(fifo);
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer = zelmtest::FeedFifo(fifo, ReadAll(file));
    Launch launch;
    launch.input = fifo.string();
    const Outcome outcome = Run(args, launch);
    writer.join();
    return outcome;
#endif
  }
};

// "-" in place of each FILE, the file's bytes coming through a pipe, gives
// what the file gives, where the report names "-" (lint "<stdin>").
TEST_F(InputsAndMessagesTest, EveryFileMayBeStandardInput) {
  const std::string oldFile = Example("WhatsNew.csv");
  const std::string newFile = Example("WhatsNew-clean.csv");
  const std::string profile = Example("profiles/external.json");
  struct Case {
    const char* name;
    std::vector<std::string> args;   // with the file
    std::vector<std::string> piped;  // with "-"
    std::string file;                // what the pipe carries
    std::string nameInReport;        // what stands for the file in the output
  } cases[] = {
      {"render",
       {"render", oldFile, "--host", profile},
       {"render", "-", "--host", profile},
       oldFile,
       oldFile},
      {"render, profile",
       {"render", oldFile, "--host", profile},
       {"render", oldFile, "--host", "-"},
       profile,
       profile},
      {"diff, profile",
       {"diff", oldFile, newFile, "--host", profile},
       {"diff", oldFile, newFile, "--host", "-"},
       profile,
       profile},
      {"inspect", {"inspect", oldFile}, {"inspect", "-"}, oldFile, oldFile},
      {"lint", {"lint", oldFile}, {"lint", "-"}, oldFile, "<stdin>"},
      {"diff OLD",
       {"diff", oldFile, newFile, "--host", profile},
       {"diff", "-", newFile, "--host", profile},
       oldFile,
       "-"},
      {"diff NEW",
       {"diff", oldFile, newFile, "--host", profile},
       {"diff", oldFile, "-", "--host", profile},
       newFile,
       "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome expected = Run(c.args);
    const Outcome piped = RunPiped(c.piped, c.file);
    EXPECT_EQ(piped.status, expected.status) << piped.err;
    EXPECT_EQ(piped.out, Replaced(expected.out, c.file, c.nameInReport));
    EXPECT_EQ(piped.err, Replaced(expected.err, c.file, c.nameInReport));
  }

  // validate hands the command a copy of the stream, which its line names.
  const Outcome validated = RunPiped({"validate", "-"}, oldFile);
  EXPECT_EQ(validated.status, 0) << validated.err;
  EXPECT_EQ(validated.out.rfind("Reading What's New file at \"", 0), 0u) << validated.out;
  EXPECT_NE(validated.out.find("\" finished\r\n"), std::string::npos) << validated.out;
}

// A process substitution, <(cat FILE), names a pipe as /dev/fd/N.
TEST_F(InputsAndMessagesTest, ProcessSubstitutionIsRead) {
#if defined(_WIN32)
  GTEST_SKIP() << "/dev/fd/N names of inherited pipes are POSIX";
#else
  const std::string file = Example("WhatsNew.csv");
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::fcntl(ends[0], F_SETFD, 0);  // the program inherits the read end alone
  std::thread writer([&ends, bytes = ReadAll(file)] {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t wrote = ::write(ends[1], bytes.data() + at, bytes.size() - at);
      if (wrote <= 0) break;
      at += static_cast<std::size_t>(wrote);
    }
    ::close(ends[1]);
  });
  const std::string substituted = "/dev/fd/" + std::to_string(ends[0]);
  const Outcome outcome = Run({"render", substituted});
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Run({"render", file}).out);
#endif
}

// The profile is read before the file, so the second "-" is the file.
TEST_F(InputsAndMessagesTest, StandardInputIsReadOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string piped;
  } cases[] = {
      {{"render", "-", "--host", "-"}, Example("profiles/external.json")},
      {{"diff", "-", "-"}, Example("WhatsNew.csv")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome outcome = RunPiped(c.args, c.piped);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "whatsnew: " + c.args[0] +
                               ": -: cannot read: standard input was read already (only one "
                               "FILE may be -)\n");
  }
}

// Each failure is one line, "whatsnew: COMMAND: FILE: message", the reason
// being the system's own text.
TEST_F(InputsAndMessagesTest, MessagesNameTheFileAndTheReason) {
  const std::string missing = (folder_ / "missing.csv").string();
  const std::string folder = folder_.string();
  const std::string file = Example("WhatsNew.csv");
  const std::string noSuchFile = ": cannot read: No such file or directory";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"validate", missing}, "validate: " + missing + noSuchFile},
      {{"validate", folder}, "validate: " + folder + ": cannot read: is a folder"},
      {{"render", missing}, "render: " + missing + noSuchFile},
      {{"render", file, "--host", missing}, "render: " + missing + noSuchFile},
      {{"render", file, "--state", folder},
       "render: " + folder + ": cannot open the store: is a folder"},
      {{"inspect", folder}, "inspect: " + folder + ": cannot read: is a folder"},
      {{"lint", missing}, "lint: " + missing + noSuchFile},
      {{"diff", missing, file}, "diff: " + missing + noSuchFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "whatsnew: " + c.message + "\n");
  }

  // console runs the command and exits with its own status, which stays 0.
  const Outcome console = Run({"console", "ValidateWhatsNew", missing});
  EXPECT_EQ(console.status, 0);
  EXPECT_EQ(console.out,
            "Failed to read What's New file at \"" + missing + "\" with result: -2\r\n");
  EXPECT_EQ(console.err, "");
}

// A file or a stream past the read limit ends with one clear message and
// status 2, never grows until the system ends the program: /dev/zero has no
// end. The limit is lowered here to keep the test small.
TEST_F(InputsAndMessagesTest, InputsPastTheReadLimitAreRefused) {
  // Windows has no /dev/zero of its own; under Wine the path opens the
  // host's device, which a Windows program cannot describe by its name.
  std::ifstream zero("/dev/zero", std::ios::binary);
  if (!zero || zero.get() != 0) GTEST_SKIP() << "this system has no /dev/zero to read";
  const std::string file = Example("WhatsNew.csv");
  const std::string profile = Example("profiles/external.json");
  const std::string limit = "70000";
  const std::string tooLarge =
      ": cannot read: larger than the read limit of 70000 bytes (raise it with --max-file-size)\n";
  const std::string big = Write("big.csv", std::string(70001, ',')).string();
  const std::string atLimit = Write("at.csv", std::string(70000, '\n')).string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // empty: no refusal
  } cases[] = {
      {"render, a stream", {"render", "/dev/zero"}, "whatsnew: render: /dev/zero" + tooLarge},
      {"render, the profile",
       {"render", file, "--host", "/dev/zero"},
       "whatsnew: render: /dev/zero" + tooLarge},
      {"lint", {"lint", "/dev/zero"}, "whatsnew: lint: /dev/zero" + tooLarge},
      {"inspect", {"inspect", "/dev/zero"}, "whatsnew: inspect: /dev/zero" + tooLarge},
      {"publish", {"publish", "/dev/zero"}, "whatsnew: publish: /dev/zero" + tooLarge},
      {"diff", {"diff", file, "/dev/zero"}, "whatsnew: diff: /dev/zero" + tooLarge},
      {"a file one byte past it", {"render", big}, "whatsnew: render: " + big + tooLarge},
      {"validate, a file", {"validate", big}, "whatsnew: validate: " + big + tooLarge},
      {"validate, a stream", {"validate", "/dev/zero"}, "whatsnew: validate: /dev/zero" + tooLarge},
      {"a file at the limit", {"lint", atLimit}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--max-file-size", limit});
    const Outcome outcome = Run(args);
    if (c.err.empty()) {
      EXPECT_EQ(outcome.err.find("read limit"), std::string::npos) << outcome.err;
      continue;
    }
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
  }
  // The default is well above any real file, and below what /dev/zero holds.
  const Outcome outcome = Run({"render", "/dev/zero"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "whatsnew: render: /dev/zero: cannot read: larger than the read limit "
            "of 268435456 bytes (raise it with --max-file-size)\n");
}

// The read limit is a count of bytes in decimal digits: a value that is
// not one is refused with its reason, never passed on to fail unexplained.
TEST_F(InputsAndMessagesTest, ReadLimitThatIsNoCountOfBytesIsRefused) {
  const std::string wholeNumber = "expected a whole number of bytes from 1 up, not '";
  struct Case {
    const char* value;
    std::string message;  // after "--max-file-size: "
  } cases[] = {
      {"abc", wholeNumber + "abc'"},
      {"1.5", wholeNumber + "1.5'"},
      {"1e9", wholeNumber + "1e9'"},
      {"-5", wholeNumber + "-5'"},
      {"0", wholeNumber + "0'"},
      {"0x100", wholeNumber + "0x100'"},
      {"18446744073709551616",
       "expected at most 18446744073709551615 bytes, not "
       "'18446744073709551616'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Outcome outcome = Run({"render", Example("WhatsNew.csv"), "--max-file-size", c.value});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "whatsnew: render: --max-file-size: " + c.message + "\n");
  }
}

// A file name or a text from a file shows its control characters escaped,
// in a message on stderr and in lint's report on stdout alike: a line feed in
// a name cannot begin a line that CI reads as its own command, and an escape
// sequence cannot reach the terminal.
TEST_F(InputsAndMessagesTest, FileNamesAndTextsAreEscapedInMessages) {
  const std::string forged = "x\n::error file=app.js,line=1::forged.csv";
  const std::string shown = "x\\x0a::error file=app.js,line=1::forged.csv";
  const std::string present = Write(forged, ReadAll(Example("WhatsNew.csv"))).string();
  // Joined as bytes: a Windows path would read the name in its code page.
  const std::string inFolder = folder_.string() + (zelmtest::kWindows ? "\\" : "/");
  const std::string titled = inFolder + "a\x1b]0;owned\x07\xff.csv";
  const std::string titledShown = inFolder + "a\\x1b]0;owned\\x07\xef\xbf\xbd.csv";
  const std::string cell = Write("cell.csv",
                                 "App Version,Grouping ID,Issue ID,Salience,Ask User For Rating,"
                                 "Earliest Relevant Change Version,Only Relevant Platform,URL To "
                                 "Discussion Thread,Changelist ID,Message\n"
                                 "1.0,Changes-Since,,,,,,,,\n"
                                 "1.1,BUGFIX,,Hide\x1b[2J\r::error::y,,,,,,Fixed.\n")
                               .string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string expected;  // found in the output or the messages
  } cases[] = {
      {"lint's report", {"lint", present}, shown + ":"},
      {"a missing file", {"render", titled}, "whatsnew: render: " + titledShown + ": cannot read"},
      {"lint, missing", {"lint", forged}, "whatsnew: lint: " + shown + ": cannot read"},
      {"a text from the file", {"lint", cell}, "salience \"Hide"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.args);
    const std::string all = outcome.out + outcome.err;
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_EQ(all.find('\r'), std::string::npos) << all;
    for (std::size_t at = 0; at != std::string::npos; at = all.find('\n', at + 1)) {
      const std::size_t from = at == 0 ? 0 : at + 1;
      EXPECT_NE(all.compare(from, 2, "::"), 0) << all.substr(from, 60);
    }
  }
}

// --client-version and --platform give what a profile with those client
// values gives, for every command that reads a profile.
TEST_F(InputsAndMessagesTest, ClientOptionsStandInForASecondProfile) {
  const std::string profile = Example("profiles/internal.json");
  nlohmann::json edited = nlohmann::json::parse(ReadAll(profile));
  edited["client"]["version"] = "26.1";
  edited["client"]["platform"] = "macOS";
  const std::string upgraded = Write("internal.json", edited.dump()).string();
  const std::string file = Example("WhatsNew.csv");
  const std::string clean = Example("WhatsNew-clean.csv");
  const std::vector<std::string> options{"--client-version", "26.1", "--platform", "macOS"};
  struct Case {
    const char* name;
    std::vector<std::string> args;  // the profile follows
    bool changes;                   // the options change the output of this one
  } cases[] = {
      {"render", {"render", file, "--flags", "2", "--host"}, true},
      {"inspect", {"inspect", file, "--host"}, true},
      {"lint", {"lint", file, "--host"}, false},
      {"diff", {"diff", file, clean, "--host"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> withOptions = c.args;
    withOptions.push_back(profile);
    withOptions.insert(withOptions.end(), options.begin(), options.end());
    std::vector<std::string> withProfile = c.args;
    withProfile.push_back(upgraded);
    std::vector<std::string> plain = c.args;
    plain.push_back(profile);
    const Outcome overridden = Run(withOptions);
    const Outcome expected = Run(withProfile);
    EXPECT_EQ(overridden.status, expected.status) << overridden.err;
    EXPECT_EQ(overridden.out, expected.out);
    if (c.changes) {
      EXPECT_NE(overridden.out, Run(plain).out);
    }
  }
}

}  // namespace
