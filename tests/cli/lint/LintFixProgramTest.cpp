// lint --fix and --diff, run as a process on copies of fixtures: a file
// with every problem that has a repair lints clean once repaired and shows
// the panel as meant; spreadsheet exports come back as the sheet; a clean
// file, and a file that cannot be read or written, are left as they were.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using zelmtest::Outcome;
using zelmtest::ReadAll;

class LintFixTest : public zelmtest::WhatsnewTest {
 protected:
  static std::string FixFixture(const std::string& name) {
    return std::string(ZELM_FIXTURES_DIR) + "/lint/fix/" + name;
  }
  // A copy of the fixture in the test's folder.
  std::string Copy(const std::string& name) {
    return Write(name, ReadAll(FixFixture(name))).string();
  }
  std::string Host() const { return FixFixture("host.json"); }

  std::set<std::string> RulesReported(const std::string& file) {
    const Outcome outcome = Run({"lint", file, "--host", Host(), "--format", "json"});
    std::set<std::string> rules;
    const nlohmann::json report = nlohmann::json::parse(outcome.out, nullptr, false);
    if (report.is_discarded()) {
      ADD_FAILURE() << outcome.out << outcome.err;
      return rules;
    }
    for (const auto& [line, rule] : zelmtest::LinesAndRules(report)) rules.insert(rule);
    return rules;
  }

  std::string Render(const std::string& file) {
    const Outcome outcome = Run({"render", file, "--host", Host()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return outcome.out;
  }
};

TEST_F(LintFixTest, EveryFixableProblemRepairedToThePanelAsMeant) {
  const std::string file = Copy("every-fixable.csv");
  EXPECT_EQ(RulesReported(file),
            (std::set<std::string>{"doubled-quote", "malformed-view-more-url", "not-utf8",
                                   "other-separator", "platform", "salience", "section-case",
                                   "section-spelling", "unknown-grouping-id", "version"}));
  const Outcome fixed = Run({"lint", "--fix", "--fix-http-links", file, "--host", Host()});
  EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
  EXPECT_EQ(fixed.out, "");
  EXPECT_NE(fixed.err.find(file + ": converted from Windows-1252 to UTF-8, "), std::string::npos)
      << fixed.err;
  EXPECT_EQ(RulesReported(file), std::set<std::string>{});
  EXPECT_EQ(Render(file), ReadAll(FixFixture("every-fixable.panel.txt")));
  // Line ends stay those of the file.
  const std::string text = ReadAll(file);
  EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);
}

TEST_F(LintFixTest, SpreadsheetExportsComeBackAsTheSheet) {
  const std::string sheet = FixFixture("sheet.csv");
  ASSERT_EQ(RulesReported(sheet), std::set<std::string>{});
  const std::string panel = Render(sheet);
  struct Case {
    const char* file;
    const char* rule;  // the rule that reports the export
    const char* note;  // what the note on stderr says of it
  } cases[] = {
      {"sheet-utf16le-bom.csv", "utf-16",
       "converted from UTF-16LE with a byte-order mark to UTF-8"},
      {"sheet-utf16be.csv", "utf-16", "converted from UTF-16BE to UTF-8"},
      {"sheet-semicolons.csv", "no-change-rows", "5 lines fixed"},
      {"sheet-tabs.csv", "no-change-rows", "5 lines fixed"},
      {"sheet-notes-column.csv", "header-field-count", "5 lines fixed"},
      {"sheet-deleted-column.csv", "header-field-count", "5 lines fixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = Copy(c.file);
    EXPECT_EQ(RulesReported(file).count(c.rule), 1u);
    const Outcome fixed = Run({"lint", "--fix", file, "--host", Host()});
    EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
    EXPECT_EQ(fixed.err, "whatsnew: lint: " + file + ": " + c.note + "\n");
    EXPECT_EQ(RulesReported(file), std::set<std::string>{});
    EXPECT_EQ(Render(file), panel);
  }
  // A UTF-16 file with a byte-order mark keeps one, as UTF-8.
  EXPECT_EQ(ReadAll(folder_ / "sheet-utf16le-bom.csv").rfind("\xEF\xBB\xBF", 0), 0u);
}

TEST_F(LintFixTest, CleanFilesStayByteForByte) {
  const std::string sheet = ReadAll(FixFixture("sheet.csv"));
  std::string crlf = "\xEF\xBB\xBF";
  for (const char c : sheet) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::pair<const char*, std::string> files[] = {{"clean.csv", sheet},
                                                       {"clean-bom-crlf.csv", crlf}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string file = Write(name, bytes).string();
    const Outcome diff = Run({"lint", "--diff", file, "--host", Host()});
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_EQ(diff.out, "");
    const auto written = fs::last_write_time(file);
    const Outcome fixed = Run({"lint", "--fix", file, "--host", Host()});
    EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
    EXPECT_EQ(fixed.err, "");
    EXPECT_EQ(ReadAll(file), bytes);
    EXPECT_EQ(fs::last_write_time(file), written);
  }
}

TEST_F(LintFixTest, DiffShowsTheRepairsAndWritesNothing) {
  const std::string file = Copy("every-fixable.csv");
  // --diff writes nothing, with --fix too.
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "--diff --fix" : "--diff");
    std::vector<std::string> args = {"lint", "--diff", "--fix-http-links", file, "--host", Host()};
    if (fix) args.push_back("--fix");
    const Outcome diff = Run(args);
    EXPECT_EQ(diff.status, 1) << diff.err;
    std::string out = diff.out;
    for (std::size_t at; (at = out.find(file)) != std::string::npos;) {
      out.replace(at, file.size(), "every-fixable.csv");
    }
    EXPECT_EQ(out, ReadAll(FixFixture("every-fixable.diff")));
    EXPECT_EQ(ReadAll(file), ReadAll(FixFixture("every-fixable.csv")));
  }
#if !defined(_WIN32)  // no line feed in a Windows file name
  // A name that could begin a line of its own is shown escaped.
  const std::string odd = Write("a\n::error file=x::forged.csv", ReadAll(file)).string();
  const Outcome named = Run({"lint", "--diff", odd});
  EXPECT_EQ(named.out.find("\n::"), std::string::npos) << named.out;
  EXPECT_NE(named.out.find("a\\x0a::error file=x::forged.csv (fixed)\n"), std::string::npos)
      << named.out;
#endif
  // Standard input is shown by its name in reports.
  const Outcome piped = Run({"lint", "--diff", "-"}, zelmtest::ReadingFrom(file));
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out.rfind("# <stdin>: converted from Windows-1252 to UTF-8\n--- <stdin>\n", 0),
            0u)
      << piped.out;
  // Without the opt-in, the http:// address stays.
  const Outcome plain = Run({"lint", "--diff", file, "--host", Host()});
  EXPECT_EQ(plain.out.find("+25.2.0.13,ZELM-30,,,,,,https://"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("+25.2.0.12,ZELM-20,,,,,,https://"), std::string::npos) << plain.out;
}

TEST_F(LintFixTest, WhatCannotBeReadOrWrittenIsLeftAsItWas) {
  const std::string original = ReadAll(FixFixture("every-fixable.csv"));
  const std::string file = Copy("every-fixable.csv");
  // Too large to read: reported, untouched, status 2.
  const Outcome large = Run({"lint", "--fix", file, "--max-file-size", "100"});
  EXPECT_EQ(large.status, 2);
  EXPECT_NE(large.err.find(file + ": cannot read: larger than the read limit"), std::string::npos)
      << large.err;
  EXPECT_EQ(ReadAll(file), original);
  // A missing file beside one that can be repaired: that one is.
  const std::string missing = (folder_ / "missing.csv").string();
  const Outcome some = Run({"lint", "--fix", missing, file, "--host", Host()});
  EXPECT_EQ(some.status, 2);
  EXPECT_NE(some.err.find(missing + ": cannot read"), std::string::npos) << some.err;
  EXPECT_NE(ReadAll(file), original);
  // Standard input cannot be rewritten: refused before anything is read.
  zelmtest::ExpectRefused(Run({"lint", "--fix", "-"}), "--diff shows its repairs");
  zelmtest::ExpectRefused(Run({"lint", "--fix-http-links", file}), "only with --fix or --diff");
  // A folder is no file.
  const Outcome folder = Run({"lint", "--fix", folder_.string()});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

#if !defined(_WIN32)
// The repaired file keeps its permissions, and a symbolic link keeps
// naming the file it named, which is the one repaired.
TEST_F(LintFixTest, KeepsPermissionsAndLinks) {
  const std::string file = Copy("every-fixable.csv");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Run as root, the test gives the file to another user, whose it stays.
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOther = 65534;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), kOther, kOther), 0);
  }
  const fs::path link = folder_ / "link.csv";
  fs::create_symlink(file, link);
  const Outcome fixed = Run({"lint", "--fix", "--fix-http-links", link.string(), "--host", Host()});
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  if (root) {
    EXPECT_EQ(status.st_uid, kOther);
    EXPECT_EQ(status.st_gid, kOther);
  }
  EXPECT_EQ(Render(file), ReadAll(FixFixture("every-fixable.panel.txt")));
}
#endif

}  // namespace
