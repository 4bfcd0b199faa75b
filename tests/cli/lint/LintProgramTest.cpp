// whatsnew lint, run as a process: its reports, formats and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zelmtest::Example;
using zelmtest::ExpectRefused;
using zelmtest::Fixture;
using zelmtest::LineAndRule;
using zelmtest::LinesAndRules;
using zelmtest::Outcome;
using zelmtest::ReadingFrom;
using LintProgramTest = zelmtest::WhatsnewTest;

// The file is linted twice, first as JSON and then as text. The parsed JSON report supplies the
// severity, message and column that the text lines are checked against, so the two formats can't
// drift apart. Only the line numbers and rule names are written out here.
TEST_F(LintProgramTest, LintReportsEachProblemOfTheFixtureOnItsLine) {
  const std::string file = std::string(ZELM_FIXTURES_DIR) + "/lint/problems.csv";
  const std::string host = std::string(ZELM_FIXTURES_DIR) + "/lint/host.json";
  // The host is given because some of these rules compare the file with the host's items, for
  // example unknown-grouping-id, which stays silent without one.
  const Outcome outcome = Run({"lint", file, "--host", host, "--format", "json"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("file"), file);
  // The pairs stand in report order, by rising line. The whole vector is compared, so an extra
  // finding on a line left out here, such as 3, 4 or 8, fails the test just as a lost one does. A
  // row added in the middle of the fixture shifts the numbers after it.
  const std::vector<LineAndRule> expected = {{2, "missing-header"},
                                             {5, "field-count"},
                                             {6, "empty-grouping-id"},
                                             {7, "unterminated-quote"},
                                             {9, "version"},
                                             {10, "relevance-range"},
                                             {11, "relevance-version-parts"},
                                             {13, "section-case"},
                                             {14, "unknown-grouping-id"},
                                             {15, "duplicate-view-more-url"},
                                             {16, "malformed-view-more-url"},
                                             {17, "section-view-more-url"},
                                             {18, "platform"},
                                             {19, "salience"},
                                             {21, "template-without-equals"},
                                             {24, "doubled-quote"},
                                             {25, "blank-message"},
                                             {26, "section-rating"},
                                             {27, "issue-key-of-item"},
                                             {28, "repeated-view-more-url"},
                                             {29, "changes-since-override"},
                                             {30, "not-utf8"}};
  EXPECT_EQ(LinesAndRules(report), expected);

  // The text form: one line per problem, in the same order, with the column
  // where it is known.
  const Outcome text = Run({"lint", file, "--host", host});
  // Both formats must give the same exit status, since the status follows from the findings and
  // not from how they are printed.
  EXPECT_EQ(text.status, 1);
  std::istringstream lines(text.out);
  std::size_t count = 0;
  // The loop header raises count after each line, so inside the body it is the index of the
  // current problem and after the loop it is the number of lines read.
  for (std::string line; std::getline(lines, line); ++count) {
    // This must stop the test, because the next statement indexes expected with count. The surplus
    // line is printed as the failure message.
    ASSERT_LT(count, expected.size()) << line;
    const auto& [number, rule] = expected[count];
    const json& problem = report.at("problems").at(count);
    // The JSON leaves out the column when a problem concerns a whole row. The text then reads
    // "file:5: ..." and not "file:5:0: ...", so the colon belongs to the optional part.
    const std::string column =
        problem.contains("column") ? ":" + std::to_string(problem.at("column").get<int>()) : "";
    EXPECT_EQ(line, file + ":" + std::to_string(number) + column + ": " +
                        problem.at("severity").get<std::string>() + ": " +
                        problem.at("message").get<std::string>() + " [" + rule + "]");
  }
  // The loop catches surplus lines. Too few lines would end it early without a failure, and this
  // comparison catches that.
  EXPECT_EQ(count, expected.size());
}

// Addresses that the library links but that are no absolute URIs with a
// host, in the file and in the host's link settings.
TEST_F(LintProgramTest, LinksThatAreNoURIs) {
  const std::string file = std::string(ZELM_FIXTURES_DIR) + "/links/bad-links.csv";
  const std::string host = std::string(ZELM_FIXTURES_DIR) + "/links/host.json";
  const Outcome outcome = Run({"lint", file, "--host", host, "--format", "json"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;  // warnings
  const json report = json::parse(outcome.out);
  const std::vector<LineAndRule> expected = {
      {1, "link-setting-not-uri"},  {1, "link-setting-not-uri"},  {1, "link-setting-not-uri"},
      {3, "view-more-url-not-uri"}, {4, "view-more-url-not-uri"}, {5, "view-more-url-not-uri"},
      {6, "view-more-url-not-uri"}};
  // A mismatch ends the test here, since the loop below pairs expected, the fragments and the
  // reported problems by index.
  ASSERT_EQ(LinesAndRules(report), expected);
  const char* const problems[] = {"has no host",  "holds a blank", "holds a \"%\"", "has no host",
                                  "is not a URI", "holds a blank", "holds a \"%\""};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const json& problem = report.at("problems").at(i);
    SCOPED_TRACE(problem.dump());
    EXPECT_NE(problem.at("message").get<std::string>().find(problems[i]), std::string::npos);
    // The view-more findings point at the address's column.
    if (i >= 3) {
      // Indexes 0 to 2 are the link settings, for which no column is checked. From index 3 on,
      // each address begins at the same column because the rows before it are equally long.
      EXPECT_EQ(problem.at("column"), 30);
    }
  }
  // The same warnings that gave status 0 above give status 1 under --werror.
  EXPECT_EQ(Run({"lint", file, "--host", host, "--werror"}).status, 1);
  // Without the host, the file's own addresses alone.
  const Outcome hostless = Run({"lint", file, "--format", "json"});
  std::size_t links = 0;
  // The parsed report needs a name of its own. Looping directly over
  // json::parse(...).at("problems") would keep a reference into a temporary that is gone before
  // the first pass.
  const json hostlessReport = json::parse(hostless.out);
  for (const auto& problem : hostlessReport.at("problems")) {
    const std::string rule = problem.at("rule").get<std::string>();
    // Other rules may report here too without failing the test. Just the four address findings are
    // counted, and a finding about link settings is ruled out, since no host was given.
    links += rule == "view-more-url-not-uri" ? 1 : 0;
    EXPECT_NE(rule, "link-setting-not-uri");
  }
  EXPECT_EQ(links, 4u) << hostless.out << hostless.err;
}

// The examples serve as fixtures here, so editing them can change the expected lines, messages and
// counts below. The first file has problems on purpose, the second has a single note.
TEST_F(LintProgramTest, LintTheExamples) {
  const Outcome outcome = Run({"lint", Example("WhatsNew.csv"), "--host",
                               Example("profiles/internal.json"), "--format", "json"});
  // The run has no --werror, so status 1 shows that at least one of the findings is an error and
  // not just a warning.
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  const std::vector<LineAndRule> expected = {{9, "duplicate-view-more-url"},
                                             {10, "salience"},
                                             {12, "malformed-view-more-url"},
                                             {18, "platform"},
                                             {21, "hidden-from-external"},
                                             {31, "section-view-more-url"},
                                             {32, "section-case"},
                                             {39, "unknown-grouping-id"}};
  EXPECT_EQ(LinesAndRules(json::parse(outcome.out)), expected);

  // The clean file hides one feature from external users on purpose, which
  // lint notes; a note never fails.
  const std::string hidden =
      Example("WhatsNew-clean.csv") +
      ":21:31: note: the salience HideBetaFeatureFromExternal hides the whole feature ZELM-2302 "
      "from external users, not only this change: all 2 of its changes and its rating request "
      "are shown only to users with the internal-features right [hidden-from-external]\n";
  // The note concerns what the file does to external users, so its text is the same whichever of
  // the two profiles is given, and it names no host.
  for (const char* profile : {"profiles/internal.json", "profiles/external.json"}) {
    SCOPED_TRACE(profile);
    const Outcome clean = Run({"lint", Example("WhatsNew-clean.csv"), "--host", Example(profile)});
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out, hidden);
  }
  // With two hosts the shared note must not be printed twice, nor gain a "(with hosts ...)"
  // ending. It must not fail under --werror either, which affects warnings but not notes.
  const Outcome both =
      Run({"lint", Example("WhatsNew-clean.csv"), "--werror", "--host",
           Example("profiles/internal.json"), "--host", Example("profiles/external.json")});
  EXPECT_EQ(both.status, 0) << both.out;
  EXPECT_EQ(both.out, hidden) << "the same note for both hosts, once";
  // The note needs no host at all: the salience and the feature's other rows are in the file
  // itself.
  const Outcome hostless = Run({"lint", Example("WhatsNew-clean.csv"), "--format", "json"});
  EXPECT_EQ(hostless.status, 0) << hostless.out;
  EXPECT_EQ(LinesAndRules(json::parse(hostless.out)),
            (std::vector<LineAndRule>{{21, "hidden-from-external"}}));
}

// The SARIF log that code-scanning services read: one result per problem
// of the json report, with the same rule, level, line and column.
TEST_F(LintProgramTest, LintWritesSarif) {
  // Both runs start from these arguments and differ in the format alone, so the JSON report can
  // serve as the reference for the SARIF log.
  const std::vector<std::string> args = {"lint", Example("WhatsNew.csv"), "--host",
                                         Example("profiles/internal.json")};
  std::vector<std::string> sarifArgs = args, jsonArgs = args;
  sarifArgs.insert(sarifArgs.end(), {"--format", "sarif"});
  jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
  const Outcome sarif = Run(sarifArgs);
  EXPECT_EQ(sarif.status, 1) << sarif.err;
  const json log = json::parse(sarif.out);
  EXPECT_EQ(log.at("version"), "2.1.0");
  EXPECT_EQ(log["runs"][0]["tool"]["driver"]["version"], ZELM_VERSION);
  const json& results = log["runs"][0].at("results");
  // The array is copied out of the temporary report, so it stays valid after this statement. The
  // results above are a reference, which is sound because log lives to the end of the test.
  const json problems = json::parse(Run(jsonArgs).out).at("problems");
  // The loop indexes both arrays with one counter, so unequal sizes have to end the test first.
  ASSERT_EQ(results.size(), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(results[i]["ruleId"], problems[i]["rule"]);
    EXPECT_EQ(results[i]["level"], problems[i]["severity"]);
    const json& place = results[i]["locations"][0]["physicalLocation"];
    const std::string uri = place["artifactLocation"]["uri"];
    // An absolute path becomes a file URI with an empty host, hence three slashes. The folders in
    // between depend on where the project is checked out, so just the two ends are compared.
    EXPECT_TRUE(uri.starts_with("file:///") && uri.ends_with("/examples/WhatsNew.csv")) << uri;
    EXPECT_EQ(place["region"]["startLine"], problems[i]["line"]);
    // A missing column counts as 0 on both sides. If one format gave a column and the other
    // didn't, a real column would meet 0 and fail.
    EXPECT_EQ(place["region"].value("startColumn", 0), problems[i].value("column", 0));
  }
}

// Gives the path, not the text, because the tests hand it to the program as an argument or as its
// standard input.
std::string LintFixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/lint/" + name;
}

// Errors fail the run; warnings only under --werror; notes never.
TEST_F(LintProgramTest, LintStatusFollowsTheSeverities) {
  const std::string header =
      "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
      "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Message\n"
      "25.1,Changes-Since\n";
  const std::string note = Write("note.csv", header +
                                                 "25.2,ZELM-1,,,,,,https://forum.test/1,,Tags.\n"
                                                 "25.3,ZELM-1,,,,,,https://forum.test/1,,More.\n")
                               .string();
  // "Hedline" is no salience keyword, which is a warning of the salience rule.
  const std::string warning =
      Write("warning.csv", header + "25.2,ZELM-1,,Hedline,,,,,,Tags.\n").string();
  // The message is two blanks, which is an error of the blank-message rule.
  const std::string error = Write("error.csv", header + "25.2,MISC,,,,,,,,  \n").string();
  // The cases cross the three severities with the two options. Disabling the rule that found the
  // problem brings the status back to 0 for a warning under --werror and also for an error. With
  // several files, one error is enough for status 1.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"lint", note}, 0},
      {{"lint", note, "--werror"}, 0},
      {{"lint", warning}, 0},
      {{"lint", warning, "--werror"}, 1},
      {{"lint", warning, "--werror", "--disable", "salience"}, 0},
      {{"lint", error}, 1},
      {{"lint", error, "--disable", "blank-message"}, 0},
      {{"lint", note, warning, error}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
    // Findings go to standard output, even when they fail the run, so standard error stays empty.
    EXPECT_EQ(outcome.err, "");
  }
  const Outcome noted = Run({"lint", note});
  // Column 18 is where the address begins: "25.3,ZELM-1," takes 12 characters and the commas of
  // the five empty fields after it take 5 more.
  EXPECT_EQ(noted.out, note +
                           ":4:18: note: ZELM-1 already has this very view-more address from "
                           "line 3, so repeating it changes nothing [repeated-view-more-url]\n");
  // Comparing parsed JSON ignores the order of keys and the spacing, but an extra key or a second
  // problem still fails. The message starts at column 18, after "25.2,MISC" with 9 characters and
  // 8 commas.
  const json report = json::parse(Run({"lint", error, "--format", "json"}).out);
  EXPECT_EQ(report.at("problems"),
            json::parse(R"([{"line": 3, "column": 18, "severity": "error", "rule": "blank-message",
                             "message": "the message \"  \" is only blanks, so the panel shows an empty change line"}])"));
}

// Three rows that reach the public by surprise: each is reported, with and
// without the host that makes LUM-10 a public feature, and --werror fails.
TEST_F(LintProgramTest, LintReportsWhatReachesThePublicBySurprise) {
  // The rule names and lines are the same with and without a host. What changes is the wording of
  // the first finding, which says who gets to see the change.
  const std::string file = LintFixture("public-by-surprise.csv");
  const std::string host = LintFixture("host-lumen.json");
  const std::vector<LineAndRule> expected = {
      {4, "unreviewed-under-feature"}, {5, "hide-under-section"}, {6, "other-separator"}};
  // Without a host the message can speak only of users who are shown LUM-10. With a host that
  // shows the feature, it can say "every user of" that host.
  struct Case {
    std::vector<std::string> args;
    const char* whoSees;
  } cases[] = {
      {{"lint", file, "--werror", "--format", "json"},
       "shown to every user who is shown the feature LUM-10"},
      {{"lint", file, "--werror", "--format", "json", "--host", host}, "shown to every user of "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const json report = json::parse(outcome.out);
    EXPECT_EQ(LinesAndRules(report), expected) << outcome.out;
    EXPECT_NE(report.at("problems").at(0).at("message").get<std::string>().find(c.whoSees),
              std::string::npos)
        << outcome.out;
  }
  // A host that does not show the feature says so.
  const std::string hidden =
      Write(
          "hidden.json",
          R"({"client": {"version": "3.4", "build": "9"}, "betaFeatures": {"Lumen": {"jiraId": "LUM-10",
      "name": "Lumen", "stage": 0, "enabled": false}}})")
          .string();
  // The feature is in this host's list but disabled, so the message turns round: no user of the
  // host sees the change for as long as that holds. The host is named by the path given on the
  // command line.
  const json report = json::parse(Run({"lint", file, "--format", "json", "--host", hidden}).out);
  EXPECT_NE(report.at("problems")
                .at(0)
                .at("message")
                .get<std::string>()
                .find("no user of " + hidden + " as long as it does not show the feature LUM-10"),
            std::string::npos)
      << report.dump();
}

// Several files, and - for standard input, in one report each.
TEST_F(LintProgramTest, LintTakesSeveralFilesAndStandardInput) {
  const std::string empty = LintFixture("empty.csv");
  const std::string clean = Example("WhatsNew-clean.csv");
  // The three inputs are reported in the order of the arguments. The clean file prints nothing,
  // because its one note is disabled, so the output begins with standard input, shown as <stdin>.
  const Outcome text = Run({"lint", clean, "-", empty, "--disable", "hidden-from-external"},
                           ReadingFrom(LintFixture("tabs.csv")));
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_EQ(text.out,
            "<stdin>:1: error: no row has ten comma-separated fields, so no row is a change row; "
            "the rows look separated by tabs, as spreadsheets export them in some languages: "
            "save the file with commas as separators [no-change-rows]\n" +
                empty +
                ":1: error: the file is empty, so the panel shows no change [no-change-rows]\n");

  // The same text is read once by name and once from standard input. Its note is left enabled, and
  // the status is still 0.
  const Outcome reports = Run({"lint", clean, "-", "--format", "json"}, ReadingFrom(clean));
  EXPECT_EQ(reports.status, 0) << reports.err;
  std::istringstream lines(reports.out);
  std::vector<std::string> files;
  for (std::string line; std::getline(lines, line);) {
    // Each report has to fit on one line. A report spread over several lines would make this parse
    // throw.
    files.push_back(json::parse(line).at("file").get<std::string>());
  }
  EXPECT_EQ(files, (std::vector<std::string>{clean, "<stdin>"}));

  // A file that cannot be read does not keep the others from being linted.
  const fs::path missing = folder_ / "missing.csv";
  // Status 2 tells that an input could not be read. It outranks the status 1 that the error in the
  // empty file would give alone.
  const Outcome partly = Run({"lint", missing.string(), empty});
  EXPECT_EQ(partly.status, 2);
  // A position of 0 means that standard error begins with this text. The reason that follows it
  // comes from the system and is not pinned.
  EXPECT_EQ(partly.err.find("whatsnew: lint: " + missing.string() + ": cannot read"), 0u)
      << partly.err;
  EXPECT_NE(partly.out.find(empty + ":1: error:"), std::string::npos) << partly.out;
}

// Listing the rules needs no FILE argument, although a plain lint run does.
TEST_F(LintProgramTest, LintListsItsRules) {
  const Outcome outcome = Run({"lint", "--list-rules"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // A row is the rule's name, padding, its severity, padding and a help text that begins with
  // something other than a blank. A rule with an empty help text fails the match.
  const std::regex row("[a-z0-9-]+ +(error|warning|note) +[^ ].*");
  std::istringstream lines(outcome.out);
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_match(line, row)) << line;
    // The name ends at the first blank. Names contain no blanks, as the pattern above demands.
    names.insert(line.substr(0, line.find(' ')));
  }
  // A sample of the rules, not the full list, so adding a rule doesn't break this test while
  // renaming one of these does.
  for (const char* name :
       {"utf-16", "not-utf8", "no-change-rows", "doubled-quote", "blank-message",
        "missing-changes-since", "changes-since-override", "section-rating", "issue-key-of-item",
        "repeated-view-more-url", "host-platform", "field-count"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  // A misspelt rule name is refused. If it were ignored, the user would believe that a rule was
  // off while it still ran.
  ExpectRefused(Run({"lint", Example("WhatsNew.csv"), "--disable", "no-such-rule"}),
                "whatsnew: lint: --disable no-such-rule: no rule of that name");
}

// The page of rules (docs/lint-rules.md) holds a row for each rule of the
// list, in its order and with its severity; markdown is the list's format
// only.
TEST_F(LintProgramTest, LintListsItsRulesAsMarkdown) {
  // The plain list is the reference here: its names and severities are collected in order and
  // compared with those of the page.
  const Outcome list = Run({"lint", "--list-rules"});
  const Outcome page = Run({"lint", "--list-rules", "--format", "markdown"});
  EXPECT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out.rfind("# Lint rules\n", 0), 0u) << page.out;
  std::vector<std::string> listed, tabled;
  std::istringstream listLines(list.out);
  for (std::string line; std::getline(listLines, line);) {
    std::istringstream words(line);
    std::string name, severity;
    // Reading by words skips the padding, and the help text after the severity is left unread.
    words >> name >> severity;
    listed.push_back(name + " " + severity);
  }
  // The cells are the name in backticks, the severity, how often the rule runs and the help. The
  // help may hold no "|", which would split the cell in a Markdown table, and needs at least one
  // character other than a blank.
  const std::regex row(
      "\\| `([a-z0-9-]+)` \\| (error|warning|note) \\| (once|for each host) \\| "
      "[^|\n]*[^ |][^|\n]* \\|");
  std::istringstream pageLines(page.out);
  for (std::string line; std::getline(pageLines, line);) {
    std::smatch match;
    // Skips the title, the prose and the table's own heading rows. Rows of rules are known by the
    // backtick that opens their first cell.
    if (line.rfind("| `", 0) != 0) continue;
    // The captures are read next, so a row that doesn't match ends the test here.
    ASSERT_TRUE(std::regex_match(line, match, row)) << line;
    tabled.push_back(match[1].str() + " " + match[2].str());
  }
  EXPECT_EQ(tabled, listed);
  ExpectRefused(Run({"lint", Example("WhatsNew.csv"), "--format", "markdown"}),
                "whatsnew: lint: --format markdown: only the list of rules");
}

// The platform of the client decides which platform rows the filter hides.
TEST_F(LintProgramTest, LintNotesRowsHiddenOnAnUnnamedPlatform) {
  const std::string file = LintFixture("platforms.csv");
  const Outcome mac = Run({"lint", file, "--host", LintFixture("host-mac.json")});
  EXPECT_EQ(mac.status, 0);
  EXPECT_EQ(mac.out, "");
  const Outcome linux = Run({"lint", file, "--host", LintFixture("host-linux.json")});
  EXPECT_EQ(linux.status, 0) << "notes only";
  EXPECT_EQ(linux.out,
            file +
                ":3:22: note: the host's client platform \"Linux\" is neither Windows nor Mac, "
                "so the platform filter hides this Mac row there [host-platform]\n" +
                file +
                ":4:22: note: the host's client platform \"Linux\" is neither Windows nor Mac, "
                "so the platform filter hides this Win row there [host-platform]\n");
}

// The client values of the command line are the host's, with or without a
// profile: the version the library forms is "25.2.0.0" here.
TEST_F(LintProgramTest, LintTakesTheClientVersionOfTheCommandLine) {
  // Without a client version there is nothing to compare with, so the plain run reports nothing.
  const std::string file = LintFixture("version-after-client.csv");
  const Outcome plain = Run({"lint", file});
  EXPECT_EQ(plain.status, 0) << plain.out;
  const Outcome upgraded = Run({"lint", file, "--client-version", "25.2", "--format", "json"});
  EXPECT_EQ(upgraded.status, 1) << upgraded.err;
  EXPECT_EQ(LinesAndRules(json::parse(upgraded.out)),
            (std::vector<LineAndRule>{{3, "version-after-client"},
                                      {4, "version-after-client"},
                                      {5, "version-after-client"},
                                      {6, "version-after-client"},
                                      {7, "version-after-client"},
                                      {8, "version-after-client"}}));
  const Outcome hosted = Run({"lint", file, "--host", LintFixture("host.json"), "--client-version",
                              "25.3", "--format", "json"});
  EXPECT_EQ(LinesAndRules(json::parse(hosted.out)),
            (std::vector<LineAndRule>{{7, "version-after-client"}}));
}

TEST_F(LintProgramTest, LintRefusesWhatItCannotRead) {
  // The path lies in the test's own folder and no file is written there.
  const fs::path missing = folder_ / "missing.csv";
  ExpectRefused(Run({"lint", missing.string()}), missing.string() + ": cannot read");
  // An unreadable host is refused under its own path, although the file to lint can be read.
  ExpectRefused(Run({"lint", Fixture("WhatsNew.csv"), "--host", missing.string()}),
                missing.string() + ": cannot read");
  ExpectRefused(Run({"lint", Fixture("WhatsNew.csv"), "--format", "xml"}), "--format");
  // With neither files nor --list-rules there is nothing to do. Standard input is not read
  // silently; it has to be asked for with "-".
  ExpectRefused(Run({"lint"}), "FILE is required");
}

}  // namespace
