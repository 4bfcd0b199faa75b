// whatsnew publish on a file that holds every kind of internal matter and
// the metacharacters of Markdown and HTML: in process, what it publishes
// against the library's own panel for an external user; as a process, its
// command line and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "common/Host.h"
#include "common/Utf8.h"
#include "publish/AtomFeed.h"
#include "publish/HtmlNotes.h"
#include "publish/JsonNotes.h"
#include "publish/MarkdownNotes.h"
#include "publish/PublishCommand.h"
#include "publish/WebText.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"

namespace {

namespace fs = std::filesystem;
using whatsnew::publish::Item;
using whatsnew::publish::Line;
using whatsnew::publish::PublishOptions;
using whatsnew::publish::Release;
using whatsnew::publish::ReleaseNotes;

std::string Fixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/publish/" + name;
}

// Texts of the fixture that only the author's panel shows, or no panel:
// rows and features hidden from external users (each says SECRET), issue
// keys and commit IDs, the beta keys after names, the labels, review notes
// and link addresses of the internal view, the heading, the addresses that
// the library does not link and a template's untranslated default.
const char* const kInternalMatter[] = {
    "SECRET",         "ZELM-",         "zelm-",       "9101",       "deadbee",
    "c0ffee",         "feedfac",       "BetaKey",     "TORVA ONLY", "OFF",
    "ignored",        "Unknown Jira",  "unknown-key", "Unreviewed", "Internal notes",
    "issues.test",    "source.test",   "/browse/",    "/commit/",   "Changes since",
    "caught up",      "insecure.test", "misc-",       "duplicate",  "Default greeting",
    "rating question"};

class PublishTest : public zelmtest::ProgramTest {
 protected:
  PublishTest() : ProgramTest("publish") {}

  // The fixture's profile as an external user's: the same host without
  // the internal-features right and without the switches that need it.
  std::string ExternalProfile() {
    nlohmann::json profile = nlohmann::json::parse(zelmtest::ReadAll(Fixture("host.json")));
    profile["internalFeaturesAllowed"] = false;
    profile.erase("debugDatabase");
    return Write("external.json", profile.dump()).string();
  }

  static ReleaseNotes Notes(const std::string& profile, std::size_t parts = 2) {
    PublishOptions options;
    options.file = Fixture("notes.csv");
    options.profile = profile;
    options.groupParts = parts;
    options.baseUrl = "https://example.test/notes";
    // The whole external panel, its feature in development too, to compare
    // with it; that it is left out otherwise is tested as a process.
    options.includeInDevelopment = true;
    return whatsnew::publish::CollectReleaseNotes(options);
  }
};

// Every format of the notes.
std::vector<std::pair<std::string, std::string>> AllFormats(const ReleaseNotes& notes) {
  return {{"markdown", whatsnew::publish::RenderMarkdown(notes)},
          {"html", whatsnew::publish::RenderHtmlPage(notes)},
          {"atom", whatsnew::publish::RenderAtom(notes)},
          {"json", whatsnew::publish::RenderJson(notes)}};
}

TEST_F(PublishTest, NoInternalMatterInAnyFormat) {
  // The fixture's own profile grants the internal-features right and turns
  // on both debug switches: publish drops the right, and the switches with
  // it.
  for (const std::size_t parts : {1, 2, 4}) {
    for (const auto& [format, output] : AllFormats(Notes(Fixture("host.json"), parts))) {
      for (const char* matter : kInternalMatter) {
        SCOPED_TRACE(format + " with " + std::to_string(parts) + " parts: " + matter);
        EXPECT_EQ(output.find(matter), std::string::npos);
      }
    }
  }
}

TEST_F(PublishTest, TheProfilesRightChangesNothing) {
  const std::string external = ExternalProfile();
  EXPECT_EQ(whatsnew::publish::RenderJson(Notes(Fixture("host.json"))),
            whatsnew::publish::RenderJson(Notes(external)));
}

// The library's panel for the external user, as a host shows it.
struct Panel {
  std::string text;
  std::size_t changeLines = 0;
};

Panel ExternalPanel(const std::string& profile) {
  whatsnew::HostSession session({Fixture("notes.csv"), profile, std::nullopt});
  zelmwhatsnew::StyleMap styles;
  zelmwhatsnew::authoring::DisplayMap map;
  const zelm::UTF16String text = session.List().GetFormattedTextForDisplay(
      zelmwhatsnew::Flags(0), zelm::UTF16String(), styles, nullptr, &map);
  return {whatsnew::ToStd(text), map.changes.size()};
}

TEST_F(PublishTest, EveryPublishedTextStandsInTheExternalPanel) {
  const std::string external = ExternalProfile();
  const ReleaseNotes notes = Notes(Fixture("host.json"));
  const Panel panel = ExternalPanel(external);
  std::size_t lines = 0;
  for (const Release& release : notes.releases) {
    for (const Item& item : release.items) {
      for (const std::string& text : {item.name, item.label, item.description}) {
        SCOPED_TRACE(text);
        EXPECT_NE(panel.text.find(text), std::string::npos);
      }
      if (item.link) {
        EXPECT_NE(panel.text.find(item.link->text), std::string::npos);
      }
      for (const Line& line : item.lines) {
        SCOPED_TRACE(line.text);
        EXPECT_NE(panel.text.find(line.text), std::string::npos);
        EXPECT_NE(panel.text.find("\t" + line.text + "\n"), std::string::npos)
            << "a whole change line after its layout";
        ++lines;
      }
    }
  }
  // And nothing of the panel is left out: each of its lines is published once.
  EXPECT_EQ(lines, panel.changeLines);
  EXPECT_EQ(lines, 13u);
}

// "TITLE: ITEM (LABEL) [LINE | ...]" per release, with the App Versions.
std::vector<std::string> Shape(const ReleaseNotes& notes) {
  std::vector<std::string> shape;
  for (const Release& release : notes.releases) {
    for (const Item& item : release.items) {
      std::string text = release.title + ": " + item.name;
      if (!item.label.empty()) text += " (" + item.label + ")";
      for (const Line& line : item.lines) text += " [" + line.appVersion + "]";
      shape.push_back(text);
    }
  }
  return shape;
}

TEST_F(PublishTest, ReleasesNewestFirstWithTheItemsInThePanelsOrder) {
  const std::vector<std::string> shape = {
      "25.10: Tags *and* <b>labels</b> (UNLOCKED) [25.10.0.1]",
      "25.10: Bug fixes [25.10.0.2]",
      "25.2: Tags *and* <b>labels</b> (UNLOCKED) [25.2.0.8] [25.2.0.19] [25.2.0.20]",
      "25.2: Sync (UNLOCKED) [25.2.0.9]",
      "25.2: Preview lab (IN DEVELOPMENT) [25.2.0.4] [25.2.0.5]",
      "25.2: Miscellaneous [25.2.0.7]",
      "25.1: Sync (UNLOCKED) [25.1.0.7]",
      "25.1: Legacy import [25.1.0.2]",
      "24.3: Tags *and* <b>labels</b> (UNLOCKED) [24.3.0.1]",
      "Other changes: Miscellaneous []",
  };
  EXPECT_EQ(Shape(Notes(Fixture("host.json"))), shape);
}

TEST_F(PublishTest, TextsAsThePanelShowsThem) {
  const ReleaseNotes notes = Notes(Fixture("host.json"));
  const Item& tags = notes.releases[1].items[0];
  EXPECT_EQ(tags.description, "Sort [photos](https://evil.test) by tag & more.");
  ASSERT_TRUE(tags.link);
  // The translated text of "View more" and the item's first https address.
  EXPECT_EQ(tags.link->text, "Read *more*");
  EXPECT_EQ(tags.link->url, "https://forum.test/t/tags?a=1&b='2'");
  // The platform text and the version text, as the panel writes them.
  EXPECT_EQ(tags.lines[1].text,
            "(macOS only) <script>alert(1)</script> and <img src=x onerror=alert(2)> are text "
            "(v25.2.0.19)");
  const Item& preview = notes.releases[1].items[2];
  EXPECT_EQ(preview.description, "");
  EXPECT_FALSE(preview.link);
  // A template resolved through the profile's translations, and one that
  // holds a line break.
  EXPECT_EQ(preview.lines[0].text,
            "\xC3\x9C"
            "bersetzter Gru\xC3\x9F (v25.2.0.4)");
  EXPECT_EQ(preview.lines[1].text, "First line\n- second line (v25.2.0.5)");
  // Blanks of a message are kept, and a section item has no link.
  EXPECT_EQ(notes.releases[0].items[1].lines[0].text,
            "    Four blanks first and two last   (v25.10.0.2)");
  EXPECT_FALSE(notes.releases[1].items[3].link);
}

// The program on the fixture.
class PublishProgramTest : public zelmtest::ProgramTest {
 protected:
  PublishProgramTest() : ProgramTest("publish-program") {}

  // The feed's date is the environment's only when a test gives it.
  void SetUp() override {
    ProgramTest::SetUp();
#if defined(_WIN32)
    ::_putenv_s("SOURCE_DATE_EPOCH", "");  // an empty value removes the name
#else
    ::unsetenv("SOURCE_DATE_EPOCH");
#endif
  }
};

TEST_F(PublishProgramTest, WithoutAProfileOnlyTheSectionsAreShown) {
  const zelmtest::Outcome outcome = Run({"publish", Fixture("notes.csv")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err,
            "whatsnew: publish: no --host profile was given, so the registry of beta features is "
            "empty and the rows of features go to the internal section, hidden from external "
            "users\n");
  EXPECT_NE(outcome.out.find("### Miscellaneous"), std::string::npos);
  EXPECT_NE(outcome.out.find("### Bug fixes"), std::string::npos);
  EXPECT_EQ(outcome.out.find("Tags"), std::string::npos);
  EXPECT_EQ(outcome.out.find("SECRET"), std::string::npos);
}

// Only the address that parses as an absolute URI with a host becomes a
// link; the items of the others are published without one.
TEST_F(PublishProgramTest, LinksOnlyAddressesThatParse) {
  const std::string file = std::string(ZELM_FIXTURES_DIR) + "/links/bad-links.csv";
  const std::string host = std::string(ZELM_FIXTURES_DIR) + "/links/host.json";
  const zelmtest::Outcome json = Run({"publish", file, "--host", host, "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  std::vector<std::string> links;
  const nlohmann::json notes = nlohmann::json::parse(json.out);
  for (const auto& release : notes.at("releases")) {
    for (const auto& item : release.at("items")) {
      links.push_back(item.at("name").get<std::string>() + " " +
                      (item.at("link").is_null() ? "-" : item.at("link").at("url").dump()));
    }
  }
  EXPECT_EQ(links, (std::vector<std::string>{"No host -", "Bracket -", "Blank -", "Escape -",
                                             "Sound \"https://example.com/t/50?a=1&b=%C3%A9\""}))
      << json.out;
  const zelmtest::Outcome html = Run({"publish", file, "--host", host, "--format", "html"});
  ASSERT_EQ(html.status, 0) << html.err;
  std::size_t anchors = 0;
  for (std::size_t at = html.out.find("<a "); at != std::string::npos;
       at = html.out.find("<a ", at + 1)) {
    ++anchors;
  }
  EXPECT_EQ(anchors, 1u) << html.out;
  EXPECT_NE(html.out.find("href=\"https://example.com/t/50?a=1&amp;b=%C3%A9\""), std::string::npos);
}

TEST_F(PublishProgramTest, OptionsShapeTheNotes) {
  const std::string host = Fixture("host.json");
  const zelmtest::Outcome since = Run({"publish", Fixture("notes.csv"), "--host", host, "--since",
                                       "25.1", "--format", "json", "--title", "Zelm <Studio>"});
  ASSERT_EQ(since.status, 0) << since.err;
  EXPECT_EQ(since.err,
            "whatsnew: publish: left out \"Preview lab\", a feature in development (stage 2), "
            "which the panel shows but which is not released; --include-in-development "
            "publishes them\n"
            "whatsnew: publish: left out 1 line without an App Version, which belongs to no "
            "release after 25.1\n");
  const nlohmann::json notes = nlohmann::json::parse(since.out);
  EXPECT_EQ(notes.at("formatVersion"), 1);
  EXPECT_EQ(notes.at("title"), "Zelm <Studio>");
  EXPECT_FALSE(notes.contains("baseUrl"));
  std::vector<std::string> versions;
  for (const nlohmann::json& release : notes.at("releases")) versions.push_back(release["version"]);
  EXPECT_EQ(versions, (std::vector<std::string>{"25.10", "25.2"}));

  const zelmtest::Outcome parts = Run({"publish", Fixture("notes.csv"), "--host", host,
                                       "--group-parts=1", "--format=markdown", "--title=*T*"});
  ASSERT_EQ(parts.status, 0) << parts.err;
  EXPECT_EQ(parts.out.rfind("# \\*T\\*\n\n## 25\n\n", 0), 0u) << parts.out;
  EXPECT_NE(parts.out.find("\n## 24\n"), std::string::npos);

  const zelmtest::Outcome none = Run({"publish", Fixture("notes.csv"), "--host", host, "--since",
                                      "26", "--format", "html", "--include-in-development"});
  EXPECT_EQ(none.status, 1) << "nothing to publish";
  EXPECT_EQ(none.err,
            "whatsnew: publish: nothing to publish: no line that external users see is of a "
            "release after 26\n"
            "whatsnew: publish: left out 1 line without an App Version, which belongs to no "
            "release after 26\n");
  EXPECT_EQ(none.out.find("<section"), std::string::npos);
}

// What publish leaves out or sets apart it says on standard error: a
// feature in development, versions it cannot order, lines without a version
// after --since. 03.04 is the release 3.4.
TEST_F(PublishProgramTest, WhatCannotBeReleasedIsSetApartWithAWarning) {
  const std::string file = Fixture("unordered.csv");
  const std::string host = Fixture("host-in-development.json");
  const std::string kDevelopment =
      "whatsnew: publish: left out \"Forge\", a feature in development (stage 2), which the "
      "panel shows but which is not released; --include-in-development publishes them\n";
  const std::string kUnordered =
      "whatsnew: publish: the App Version \"v3.2.0.9\" is not numbers between full stops, so no "
      "release can be ordered by it: 1 line is ";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> releases;
    std::string err;
    int status;
  } cases[] = {
      {"by default",
       {},
       {"3.4", ""},
       kDevelopment + kUnordered + "published under \"Other changes\"\n",
       0},
      {"in development asked for, since 3.3",
       {"--include-in-development", "--since", "3.3"},
       {"3.4"},
       kUnordered +
           "left out, as lines without a version are after --since\n"
           "whatsnew: publish: left out 1 line without an App Version, which belongs to no release "
           "after 3.3\n",
       0},
      {"nothing after 3.4",
       {"--since", "3.4"},
       {},
       "whatsnew: publish: nothing to publish: no line that external users see is of a release "
       "after 3.4\n" +
           kDevelopment + kUnordered +
           "left out, as lines without a version are after --since\n"
           "whatsnew: publish: left out 1 line without an App Version, which belongs to no release "
           "after 3.4\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"publish", file, "--host", host, "--format", "json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const zelmtest::Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    const nlohmann::json notes = nlohmann::json::parse(outcome.out);
    std::vector<std::string> releases;
    for (const nlohmann::json& release : notes.at("releases")) {
      releases.push_back(release.value("version", ""));
      if (release.value("version", "") == "3.4") {
        // Both spellings of the release, and Forge only when asked for.
        EXPECT_EQ(release.dump().find("Zero line.") != std::string::npos, true) << release.dump();
        EXPECT_EQ(release.dump().find("Forge") != std::string::npos,
                  std::string(c.name).starts_with("in development"))
            << release.dump();
      }
    }
    EXPECT_EQ(releases, c.releases) << outcome.out;
  }
}

TEST_F(PublishProgramTest, TheFeedDependsOnItsInputsAlone) {
  const std::vector<std::string> args = {
      "publish",    Fixture("notes.csv"),        "--host", Fixture("host.json"), "--format", "atom",
      "--base-url", "https://example.test/notes"};
  const zelmtest::Outcome plain = Run(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("<updated>1970-01-01T00:00:00Z</updated>"), std::string::npos);
  EXPECT_EQ(Run(args).out, plain.out);
  zelmtest::Launch dated;
  dated.env = {"SOURCE_DATE_EPOCH=1741944413"};
  const zelmtest::Outcome withDate = Run(args, dated);
  ASSERT_EQ(withDate.status, 0) << withDate.err;
  EXPECT_EQ(withDate.out.find("1970-01-01"), std::string::npos);
  EXPECT_NE(withDate.out.find("<updated>2025-03-14T09:26:53Z</updated>"), std::string::npos);
  EXPECT_NE(withDate.out.find("<id>https://example.test/notes#release-25.10</id>"),
            std::string::npos);
}

TEST_F(PublishProgramTest, BadUsageAndInput) {
  const std::string file = Fixture("notes.csv");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string err;  // what stderr begins with
  } cases[] = {
      {"a feed needs its ids",
       {"publish", file, "--format", "atom"},
       {},
       "whatsnew: publish: --format atom needs --base-url: the feed and its entries take their "
       "ids from it\n"},
      {"an unknown format", {"publish", file, "--format", "pdf"}, {}, "whatsnew: publish: "},
      {"a version that is not one",
       {"publish", file, "--since", "v25.1"},
       {},
       "whatsnew: publish: --since: expected a version of numbers and full stops, such as 25.1, "
       "not 'v25.1'"},
      {"no parts",
       {"publish", file, "--group-parts", "0"},
       {},
       "whatsnew: publish: --group-parts: expected a whole number of parts from 1 up, not '0'"},
      {"an address that is not https",
       {"publish", file, "--base-url", "http://example.test"},
       {},
       "whatsnew: publish: --base-url: expected an https address"},
      {"an address with a fragment",
       {"publish", file, "--base-url", "https://example.test/#top"},
       {},
       "whatsnew: publish: --base-url: expected an address without a fragment"},
      {"an address with a blank",
       {"publish", file, "--base-url", "https://example.test/a b"},
       {},
       "whatsnew: publish: --base-url: expected an address without blanks"},
      {"a date that is none",
       {"publish", file, "--format", "atom", "--base-url", "https://example.test"},
       {"SOURCE_DATE_EPOCH=yesterday"},
       "whatsnew: publish: SOURCE_DATE_EPOCH: expected the seconds since 1970-01-01T00:00:00Z, "
       "not 'yesterday'\n"},
      {"a file that is missing",
       {"publish", (folder_ / "missing.csv").string()},
       {},
       "whatsnew: publish: " + (folder_ / "missing.csv").string() +
           ": cannot read: No such file or directory\n"},
      {"a profile that is missing",
       {"publish", file, "--host", (folder_ / "missing.json").string()},
       {},
       "whatsnew: publish: " + (folder_ / "missing.json").string() + ": cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::Launch launch;
    launch.env = c.env;
    const zelmtest::Outcome outcome = Run(c.args, launch);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind(c.err, 0), 0u) << outcome.err;
  }
}

}  // namespace
