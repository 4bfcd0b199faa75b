// The whatsnew program as a whole, run as a process: usage, --version,
// profiles and stores that every command reads, and output that cannot be
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zelmtest::ExpectRefused;
using zelmtest::Fixture;
using zelmtest::Launch;
using zelmtest::Outcome;
using zelmtest::ReadAll;
using zelmtest::WithoutOutput;
using zelmtest::WritingTo;
using WhatsnewProgramTest = zelmtest::WhatsnewTest;

// A refused key is named by its dotted path from the root of the profile, so stag inside ZX is
// reported as betaFeatures.ZX.stag. Key names are case-sensitive, and one that differs only in
// case gets a suggestion like any other near miss.
TEST_F(WhatsnewProgramTest, ProfileErrorsNameTheKey) {
  // The line feed after "colour: unknown key" pins that no suggestion follows when no known key is
  // close. 4294967296 is 2 to the power 32, one more than 32 bits can hold, so it must be refused
  // and not wrapped round to 0. In the bad JSON the second line has two spaces, eight characters
  // for the quoted client, a colon and a space, which puts the stray brace at column 13.
  struct Case {
    const char* name;
    std::string profile;
    std::string message;  // after "PATH: "
  } cases[] = {
      {"unknown top-level key", R"({"colour": "blue"})", "colour: unknown key\n"},
      {"unknown nested key", R"({"betaFeatures": {"ZX": {"stag": 1}}})",
       "betaFeatures.ZX.stag: unknown key; did you mean stage?"},
      {"key in another letter case", R"({"betaFeatures": {"ZX": {"jiraID": "ZELM-1"}}})",
       "betaFeatures.ZX.jiraID: unknown key; did you mean jiraId?"},
      {"misspelt top-level key", R"({"usageLoging": true})",
       "usageLoging: unknown key; did you mean usageLogging?"},
      {"misspelt client key", R"({"client": {"platfrom": "macOS"}})",
       "client.platfrom: unknown key; did you mean platform?"},
      {"misspelt link key", R"({"links": {"issueKeyPrefx": "ZELM-"}})",
       "links.issueKeyPrefx: unknown key; did you mean issueKeyPrefix?"},
      {"string for an integer", R"({"betaFeatures": {"ZX": {"stage": "1"}}})",
       "betaFeatures.ZX.stage: expected an integer"},
      {"fraction for an integer", R"({"betaFeatures": {"ZX": {"visibility": 1.5}}})",
       "betaFeatures.ZX.visibility: expected an integer"},
      {"integer out of range", R"({"betaFeatures": {"ZX": {"stage": 4294967296}}})",
       "betaFeatures.ZX.stage: expected an integer from"},
      {"string for a boolean", R"({"usageLogging": "yes"})", "usageLogging: expected a boolean"},
      {"number for a string", R"({"client": {"version": 25.2}})",
       "client.version: expected a string"},
      {"array for an object", R"({"store": []})", "store: expected an object"},
      {"unknown link", R"({"links": {"wiki": "https://w.test"}})", "links.wiki: unknown key"},
      {"bad JSON", "{\n  \"client\": }", "parse error at line 2, column 13"},
      {"not an object", "[]", "expected a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path profile = Write("profile.json", c.profile);
    const Outcome outcome = Run({"render", Fixture("WhatsNew.csv"), "--host", profile.string()});
    ExpectRefused(outcome, profile.string() + ": " + c.message);
  }
}

// The last call gives a readable CSV with a missing profile, and the message must name the
// profile, not the CSV.
TEST_F(WhatsnewProgramTest, RefusesUnreadableInput) {
  const fs::path missing = folder_ / "missing.csv";
  ExpectRefused(Run({"render", missing.string()}), missing.string() + ": cannot read");
  ExpectRefused(Run({"inspect", folder_.string()}), folder_.string() + ": cannot read");
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--host", missing.string()}),
                missing.string() + ": cannot read");
}

// The file has to hold real text, because SQLite takes an empty file as a new database. These 200
// lines come to 3690 bytes, well past the 100-byte database header, so the refusal is due to the
// content and not to a short file.
TEST_F(WhatsnewProgramTest, ForeignStateFileIsRefusedAndLeftAsItIs) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += "key=value line " + std::to_string(i) + "\n";
  const fs::path state = Write("notes.sqlite", bytes);
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--state", state.string()}),
                "not a SQLite database");
  EXPECT_EQ(ReadAll(state), bytes);
  // SQLite names a rollback journal after the database with -journal added, so one left here would
  // show that a write to the foreign file had begun.
  EXPECT_FALSE(fs::exists(state.string() + "-journal"));
}

// These look only for the telling part of each message; UsageErrorsAreSentencesOfTheirCommand pins
// whole sentences.
TEST_F(WhatsnewProgramTest, BadUsageIsOneLine) {
  ExpectRefused(Run({}), "subcommand is required");
  ExpectRefused(Run({"render"}), "FILE is required");
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--format", "pdf"}), "--format");
  ExpectRefused(Run({"frobnicate"}), "frobnicate");
}

TEST_F(WhatsnewProgramTest, OutputThatCannotBeWrittenFailsEveryCommand) {
#if defined(_WIN32)
  GTEST_SKIP() << "/dev/full and a closed descriptor are POSIX; "
                  "WindowsProgramTest.OutputThatCannotBeWrittenFails is the Windows counterpart";
#else
  const std::string file = Fixture("WhatsNew.csv");
  // Every entry prints something when it succeeds, help and version included, since a command with
  // no output would have no write to fail. Each of the eleven runs once against each of the two
  // broken outputs.
  const std::vector<std::string> commands[] = {
      {"validate", file},
      {"console"},
      {"console", "ValidateWhatsNew", file},
      {"render", file, "--host", Fixture("user.json")},
      {"render", file, "--format", "json"},
      {"render", file, "--format", "html"},
      {"inspect", file},
      {"lint", file},
      {"diff", file, file},
      {"render", "--help"},
      {"--version"},
  };
  // On /dev/full the descriptor opens normally and the writes fail, while a closed stdout has no
  // descriptor to write to. Buffered output may meet the error only when it is flushed, so a
  // command that ignored a failed flush would end with its usual status and fail here.
  struct Case {
    const char* name;
    Launch launch;
    const char* reason;
  } cases[] = {
      {"full disk", WritingTo("/dev/full"), "No space left on device"},
      {"closed stdout", WithoutOutput(), "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    for (const auto& args : commands) {
      SCOPED_TRACE(std::string(c.name) + ": " + args[0] + (args.size() > 1 ? " " + args[1] : ""));
      const Outcome outcome = Run(args, c.launch);
      EXPECT_EQ(outcome.status, 2);
      // Only --version starts with dashes here, and its message names no command: "whatsnew:
      // cannot write the output: ...". For render --help the first word is render, so the message
      // keeps "render: ".
      const std::string command = args[0].rfind("--", 0) == 0 ? "" : args[0] + ": ";
      EXPECT_EQ(outcome.err,
                "whatsnew: " + command + "cannot write the output: " + c.reason + "\n");
    }
  }
#endif
}

// An empty separator must give the same JSON as no separator option at all, so plain serves as the
// baseline. The equals form is also the way to pass a value that itself begins with dashes.
TEST_F(WhatsnewProgramTest, OptionsTakeAnEmptyValueAfterTheEqualsSign) {
  const std::string file = Fixture("WhatsNew.csv");
  const std::string host = Fixture("user.json");
  const json plain = RunJson({"render", file, "--host", host, "--format", "json"});
  EXPECT_EQ(RunJson({"render", file, "--host", host, "--separator=", "--format", "json"}), plain);
  const json dashes = RunJson({"render", file, "--host", host, "--separator=--x", "--format=json"});
  // The separator --x has three characters, and its style list must have one entry for each.
  EXPECT_EQ(dashes.at("styles").at("kStyleSeparator").size(), 3u);
  EXPECT_NE(dashes.at("text").get<std::string>().find("--x"), std::string::npos);

  // Each case is appended to "render FILE". In the first, --format follows --separator directly
  // and is taken as the next option, not as the separator's value. The others show that an option
  // which needs a file name, a number or a choice refuses the empty text in its own words.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"--separator", "--format", "json"},
       "render: --separator needs a value before --format (--separator=VALUE takes any text, "
       "an empty one too)"},
      {{"--host="}, "render: --host: needs a file name"},
      {{"--state="}, "render: --state: needs a file name"},
      {{"--flags="}, "render: --flags: expected a decimal or 0x-hex number from 0 to 255, not ''"},
      {{"--format="}, "render: --format: '' is not one of text, ansi, html, json"},
      {{"--color="}, "render: --color: '' is not one of auto, always, never"},
      {{"--rate"}, "render: --rate needs a value"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args{"render", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "whatsnew: " + c.err + "\n");
  }
  // The words after a console command are its own, "=" and dashes included.
  const Outcome console = Run({"console", "ValidateWhatsNew", "--separator=", "--host"});
  EXPECT_EQ(console.status, 0) << console.err;
  // The two words are joined with a space into one file name, which the command prints as an
  // absolute path. fs::absolute resolves it against this test's working directory, so the program
  // has to run in the same one.
  EXPECT_NE(console.out.find(fs::absolute("--separator= --host").string()), std::string::npos);
}

TEST_F(WhatsnewProgramTest, UsageErrorsAreSentencesOfTheirCommand) {
  const std::string file = Fixture("WhatsNew.csv");
  // Here err is the whole line, with the "whatsnew: " prefix but without the line feed. A pointer
  // to --help comes with a wrong shape (a missing FILE, an unknown option, a surplus argument),
  // not with a bad value or a repeated option. The files a.json and b.json are not created, so the
  // repeat must be reported before either is read. A name such as -x.csv counts as an option
  // because of its leading dash.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{},
       "whatsnew: a subcommand is required: validate, console, render, inspect, lint, diff, "
       "publish, "
       "completion or man (see whatsnew --help)"},
      {{"frobnicate"}, "whatsnew: no command frobnicate (see whatsnew --help)"},
      {{"--frobnicate"}, "whatsnew: no option --frobnicate (see whatsnew --help)"},
      {{"render"}, "whatsnew: render: FILE is required (see whatsnew render --help)"},
      {{"render", file, "--nope"},
       "whatsnew: render: no option --nope (see whatsnew render --help)"},
      {{"render", file, "other.csv"},
       "whatsnew: render: unexpected argument other.csv (see whatsnew render --help)"},
      {{"render", file, "a.csv", "b.csv"},
       "whatsnew: render: unexpected arguments a.csv b.csv (see whatsnew render --help)"},
      {{"render", file, "--format", "json", "--format", "text"},
       "whatsnew: render: --format is given 2 times, but takes one value"},
      {{"inspect", file, "--host", "a.json", "--host", "b.json"},
       "whatsnew: inspect: --host is given 2 times, but takes one value"},
      {{"render", file, "--shown-items=x"},
       "whatsnew: render: --shown-items takes no value, not 'x'"},
      {{"render", file, "--format", "pdf"},
       "whatsnew: render: --format: 'pdf' is not one of text, ansi, html, json"},
      // A choice takes its names only, not the values they stand for.
      {{"render", file, "--color", "1"},
       "whatsnew: render: --color: '1' is not one of auto, always, never"},
      {{"diff", file, file, "--fail-on", "0"},
       "whatsnew: diff: --fail-on: '0' is not one of reshown, any, never"},
      // Every command's --host is a file name.
      {{"lint", file, "--host="}, "whatsnew: lint: --host: needs a file name"},
      {{"diff", file, file, "--host="}, "whatsnew: diff: --host: needs a file name"},
      {{"diff", file, file, "--new-host="}, "whatsnew: diff: --new-host: needs a file name"},
      {{"validate", "-x.csv"},
       "whatsnew: validate: no option -x.csv (see whatsnew validate --help)"},
      {{"render", "-x.csv"}, "whatsnew: render: no option -x.csv (see whatsnew render --help)"},
      {{"render", folder_.string()},
       "whatsnew: render: " + folder_.string() + ": cannot read: is a folder"},
      {{"console", "NoSuchCommand"},
       "whatsnew: console: no command NoSuchCommand (whatsnew console lists them)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err + "\n");
  }
}

TEST_F(WhatsnewProgramTest, VersionNamesTheProgramAndTheLibrary) {
  const Outcome outcome = Run({"--version"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // ZELM_VERSION is a string literal that the compiler joins to its neighbours, so the program and
  // the library must both report the version this test was built with.
  EXPECT_EQ(outcome.out, "whatsnew " ZELM_VERSION ", zelmwhatsnew library " ZELM_VERSION "\n");
}

}  // namespace
