// whatsnew render, run as a process: its formats, its profiles, what it
// records in the store, its flags and its colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zelmtest::ExpectRefused;
using zelmtest::Fixture;
using zelmtest::OnATerminal;
using zelmtest::Outcome;
using zelmtest::Words;
using RenderProgramTest = zelmtest::WhatsnewTest;

// Follows one item through the whole result: its place in the text, the runs that style it, its
// entry among the shown items and what the store records.
TEST_F(RenderProgramTest, RenderJsonForAUser) {
  const json result = RunJson({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"),
                               "--format", "json", "--shown-items"});
  // 23 bytes, all of which the first kStyleMessage run covers. The headline after it has 17 bytes,
  // and its first 7, "Tagging", are the item name run.
  const std::string heading = "\n\tChanges since v25.1\n\n";
  const std::string headline = "Tagging\tUNLOCKED\n";
  const std::string description = "Suggests tags \u2014 for every photo.";
  const std::string text = result.at("text");
  EXPECT_EQ(text.substr(0, heading.size() + headline.size()), heading + headline);
  EXPECT_NE(text.find("\tThe start screen lists recent libraries."), std::string::npos);
  EXPECT_EQ(text.find("Shortcuts"), std::string::npos) << "an unknown grouping is internal";
  EXPECT_TRUE(result.at("isAnythingNew"));
  EXPECT_FALSE(result.at("isAnythingNeedingRating"));

  const json& styles = result.at("styles");
  EXPECT_EQ(styles.at("kStyleMessage").at(0), json::array({0, heading.size(), ""}));
  EXPECT_EQ(styles.at("kStyleItemName").at(0), json::array({heading.size(), 7, ""}));
  // The description line opens with two U+FEFF (6 bytes) and a tab; the em
  // dash counts 3 bytes.
  const auto descriptionStart = heading.size() + headline.size() + 6 + 1;
  EXPECT_EQ(styles.at("kStyleItemDescription").at(0),
            json::array({descriptionStart, description.size(), ""}));
  // Cuts the text at the same offsets, which ties the numbers of the run to the words they should
  // cover.
  EXPECT_EQ(text.substr(descriptionStart, description.size()), description);
  EXPECT_EQ(styles.at("kStyleLink").at(0).at(2), "https://forum.example.com/t/1");
  EXPECT_FALSE(styles.contains("kStyleIssueLink")) << "no issue links outside the internal view";

  const json& shown = result.at("shownItems");
  EXPECT_EQ(shown.size(), 3u);
  // The whole object is compared, so a member too many fails as well. The rating question is empty
  // in this render; with the rating flag the same item carries one.
  EXPECT_EQ(shown.at("ZELM-100"), (json{{"betaKey", "Tagging"},
                                        {"name", "Tagging"},
                                        {"description", description},
                                        {"customRating", ""}}));
  EXPECT_EQ(shown.at("MISC").at("name"), "Miscellaneous");
  EXPECT_TRUE(shown.contains("BUGFIX"));

  const json& store = result.at("store");
  EXPECT_EQ(store.at("WhatsNew.LastVersionSeenWhatsNew"), "25.2.0.45");
  EXPECT_EQ(store.at("WhatsNew.AllVersionSeenWhatsNew"), "25.2.0.45");
  // Three items and their four shown changes.
  const std::string seen = store.at("WhatsNew.AllSeenItems");
  // The seen identities are separated by blanks: 3 items and 4 changes make 7 identities and so 6
  // blanks.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), ' '), 6) << seen;
}

TEST_F(RenderProgramTest, RenderJsonKeepsTheDocumentedShape) {
  const Outcome outcome = Run({"render", Fixture("WhatsNew.csv"), "--format", "json"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("{\"text\": \"\\n\\tChanges since v25.1\\n\\n", 0), 0u)
      << outcome.out;
  // The members in the order they must appear. The punctuation is part of each key, so the spacing
  // is pinned as well.
  const auto keys = {"\"text\": ",
                     ", \"isAnythingNew\": ",
                     ", \"isAnythingNeedingRating\": ",
                     ", \"styles\": {\"kStyleItemName\": [[",
                     "\"kStyleMessage\": [[0, ",
                     ", \"store\": {"};
  std::size_t at = 0;
  for (const char* key : keys) {
    // Each search starts where the last key was found, so a key out of order is not found. After a
    // miss the position stays, and the remaining keys are still checked.
    const auto found = outcome.out.find(key, at);
    EXPECT_NE(found, std::string::npos) << key;
    at = found == std::string::npos ? at : found;
  }
  EXPECT_EQ(outcome.out.find("shownItems"), std::string::npos) << "only with --shown-items";
  EXPECT_EQ(outcome.out.back(), '\n');
}

TEST_F(RenderProgramTest, TextFormatPrintsTheDisplayText) {
  // The same options as the text run below, the separator included, as it is part of the display
  // text.
  const json result = RunJson({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"),
                               "--format", "json", "--separator", "~~"});
  const Outcome text =
      Run({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--separator", "~~"});
  ASSERT_EQ(text.status, 0) << text.err;
  // This display text ends with a line feed, so the text format adds nothing to it.
  EXPECT_EQ(text.out, result.at("text").get<std::string>());
  EXPECT_EQ(result.at("styles").at("kStyleSeparator").size(), 3u) << "one per shown item";
}

TEST_F(RenderProgramTest, AuthorSeesLinksAndAnnotations) {
  const json result = RunJson(
      {"render", Fixture("WhatsNew.csv"), "--host", Fixture("author.json"), "--format", "json"});
  const std::string text = result.at("text");
  // The same row is hidden from the user profile. An author sees it with a note that its grouping
  // is unknown.
  EXPECT_NE(text.find("(Unknown Jira Issue misc) Shortcuts are in the Help menu."),
            std::string::npos)
      << text;
  const json& issues = result.at("styles").at("kStyleIssueLink");
  EXPECT_EQ(issues.at(0).at(2), "https://tracker.test/browse/ZELM-100");
  const json& first = issues.at(0);
  // The run covers the key alone, without the text around it.
  EXPECT_EQ(text.substr(first.at(0).get<std::size_t>(), first.at(1).get<std::size_t>()),
            "ZELM-100");
  const json& commit = result.at("styles").at("kStyleCommitLink").at(0);
  EXPECT_EQ(commit.at(2), "https://code.test/zelm/commit/abcdef1234567");
  // The text shows the first 7 characters of the commit, while the address keeps all 13.
  EXPECT_EQ(text.substr(commit.at(0).get<std::size_t>(), commit.at(1).get<std::size_t>()),
            "abcdef1");
  EXPECT_EQ(result.at("store").at("WhatsNew.LastVersionSeenWhatsNew"), "25.2.0.52");
}

TEST_F(RenderProgramTest, ProfileSetsTheIssueKeyPrefix) {
  // The prefix is in lower case and the keys are in upper case, so the match must ignore case.
  // "zelm-10" also takes in every key that begins so, from ZELM-100 to ZELM-102, and not just one
  // issue.
  const fs::path profile = Write("prefix.json", R"({"internalFeaturesAllowed": true,
      "betaFeatures": {"Tagging": {"jiraId": "ZELM-100", "name": "Tagging", "enabled": true,
                                   "description": "Suggests tags."}},
      "links": {"issueKeyPrefix": "zelm-10"}})");
  const json result =
      RunJson({"render", Fixture("WhatsNew.csv"), "--host", profile.string(), "--format", "json"});
  const std::string text = result.at("text");
  std::vector<std::string> linked;
  for (const json& run : result.at("styles").at("kStyleIssueLink")) {
    // A run is [start, length, target] in bytes, which is also how std::string counts, so substr
    // can take the numbers unchanged.
    linked.push_back(text.substr(run.at(0).get<std::size_t>(), run.at(1).get<std::size_t>()));
  }
  EXPECT_EQ(linked, (std::vector<std::string>{"ZELM-100", "ZELM-101", "ZELM-102"}))
      << "keys beginning otherwise, such as ZELM-300, get no link";
}

TEST_F(RenderProgramTest, RenderHtmlLabelsAPersonaOffWindowsWithItsPlatform) {
  // A profile with nothing but a platform. It needs a second host beside it, as the labels belong
  // to the switcher between several personas.
  const fs::path mac = Write("mac.json", R"({"client": {"platform": "macOS"}})");
  const Outcome both = Run({"render", Fixture("WhatsNew.csv"), "--format", "html", "--host",
                            Fixture("user.json"), "--host", mac.string()});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("<label for=\"persona-1\">user.json</label>"), std::string::npos);
  EXPECT_NE(both.out.find("<label for=\"persona-2\">mac.json (macOS)</label>"), std::string::npos)
      << both.out;
}

// All the runs share one state file, so their order matters: the second relies on what the first
// recorded as seen, and inspect at the end on the ratings too.
TEST_F(RenderProgramTest, StateFileCarriesWhatWasSeenAndRated) {
  const std::vector<std::string> base{"render",   Fixture("WhatsNew.csv"),
                                      "--host",   Fixture("user.json"),
                                      "--state",  State(),
                                      "--format", "json"};
  // Puts the common arguments before those of the single run.
  auto with = [&base](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  // Flag 1 is "new only". The store does not exist yet, so everything counts as new.
  const json first = RunJson(with({"--flags", "1"}));
  EXPECT_TRUE(first.at("isAnythingNew"));
  EXPECT_NE(first.at("text").get<std::string>().find("Tagging"), std::string::npos);

  // The same flag in hex. The first run has recorded what it showed, so nothing is left.
  const json second = RunJson(with({"--flags", "0x01"}));
  EXPECT_FALSE(second.at("isAnythingNew"));
  EXPECT_EQ(second.at("text"),
            "\n\tChanges since last opened in v25.2.0.45\n\n\tYou\u2019re all caught up.\n\n");
  // Nothing new was seen: the same identities, in whatever order the set gives.
  EXPECT_EQ(Words(second.at("store").at("WhatsNew.AllSeenItems")),
            Words(first.at("store").at("WhatsNew.AllSeenItems")));
  // Opening the same version again does not list it a second time.
  EXPECT_EQ(second.at("store").at("WhatsNew.AllVersionSeenWhatsNew"), "25.2.0.45");

  // Flag 16 is "rating". Having been seen does not make an item rated, so the question is still
  // open after two runs.
  const json rating = RunJson(with({"--flags", "16", "--shown-items"}));
  EXPECT_TRUE(rating.at("isAnythingNeedingRating"));
  EXPECT_EQ(rating.at("shownItems").at("ZELM-100").at("customRating"), "How useful are tags?");

  // The ratings are recorded before the panel is drawn, so this very run already shows that
  // nothing needs rating.
  const json rated = RunJson(with({"--flags", "16", "--rate", "ZELM-100", "--rate", "MISC"}));
  EXPECT_FALSE(rated.at("isAnythingNeedingRating"));
  EXPECT_EQ(rated.at("text"), "\n\n\tNo features need rating right now.");

  // inspect reads the same file: the item's identities are in the seen set.
  const json list = RunJson(
      {"inspect", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--state", State()});
  const auto& seen = list.at("seenGuids");
  for (const auto& item : list.at("items")) {
    if (item.at("key") != "ZELM-100") continue;
    // Seen and rated are two different identities of an item, kept in the same list.
    EXPECT_NE(std::find(seen.begin(), seen.end(), item.at("seenGuid")), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), item.at("ratedGuid")), seen.end());
  }
  EXPECT_EQ(list.at("lastSeenAppVersion"), "25.2.0.45");
}

TEST_F(RenderProgramTest, FlagsAreDecimalOrHexUpTo255) {
  // 256 and 0x100 are one past the limit. A sign or a leading blank is refused although the strtol
  // family would accept it, and so is "0x" without digits.
  for (const char* bad : {"256", "-1", "+1", "0x100", "abc", "0x", "1.5", "", " 1", "0x-1"}) {
    SCOPED_TRACE(bad);
    ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--flags", bad}), "--flags");
  }
  for (const char* good : {"0", "255", "0xff", "0X1F", "007"}) {
    SCOPED_TRACE(good);
    EXPECT_EQ(Run({"render", Fixture("WhatsNew.csv"), "--flags", good}).status, 0);
  }
}

// The text without SGR sequences and OSC 8 hyperlinks.
std::string WithoutEscapes(const std::string& text) {
  // The first part matches colours and styles, the second both the opening and the closing of a
  // hyperlink, as the target between them may be empty. The regex is static because building one
  // is costly and the function is called in loops.
  static const std::regex escapes("\x1b\\[[0-9;]*m|\x1b\\]8;;[^\x1b]*\x1b\\\\");
  return std::regex_replace(text, escapes, "");
}

TEST_F(RenderProgramTest, RenderAnsiWritesEscapesOnlyForATerminalOrWhenAsked) {
  const std::vector<std::string> base{"render", Fixture("WhatsNew.csv"), "--host",
                                      Fixture("author.json")};
  auto with = [&base](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  // Text is the default format, so this is the reference for the ansi runs below.
  const Outcome text = Run(base);
  ASSERT_EQ(text.status, 0) << text.err;
  // Standard output is a file here, so auto means plain.
  EXPECT_EQ(Run(with({"--format", "ansi"})).out, text.out);
  EXPECT_EQ(Run(with({"--format", "ansi", "--color", "never"})).out, text.out);

  const Outcome always = Run(with({"--format", "ansi", "--color", "always"}));
  ASSERT_EQ(always.status, 0) << always.err;
  EXPECT_NE(always.out.find("\x1b[1mTagging\x1b[0m"), std::string::npos) << always.out;
  // The full address stands in the hyperlink sequence, and the visible text is just the key.
  EXPECT_NE(always.out.find("\x1b]8;;https://tracker.test/browse/ZELM-100\x1b\\\x1b[4;34mZELM-100"
                            "\x1b]8;;\x1b\\"),
            std::string::npos)
      << always.out;
  // Escapes are only ever added: with them taken out, the text format remains byte for byte.
  EXPECT_EQ(WithoutEscapes(always.out), text.out);
  ExpectRefused(Run(with({"--format", "ansi", "--color", "sometimes"})), "--color");
}

TEST_F(RenderProgramTest, RenderHtmlShowsOnePanelPerHostEachFromItsOwnProfile) {
  // An author without link settings: the defaults, not the profile before.
  const fs::path plain = Write("plain-author.json", R"({"internalFeaturesAllowed": true,
      "betaFeatures": {"Tagging": {"jiraId": "ZELM-100", "name": "Tagging", "enabled": true,
                                   "description": "Suggests tags."}}})");
  // The order matters: the profile with link settings comes first, so settings carried over to the
  // next persona would show in the second panel.
  const Outcome both = Run({"render", Fixture("WhatsNew.csv"), "--format", "html", "--host",
                            Fixture("author.json"), "--host", plain.string()});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("<label for=\"persona-1\">author.json</label>"), std::string::npos);
  EXPECT_NE(both.out.find("<label for=\"persona-2\">plain-author.json</label>"), std::string::npos);
  // Searching from here on looks at the second panel alone, as it is the last of the page.
  const auto second = both.out.find("id=\"panel-2\"");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(both.out.find("href=\"https://tracker.test/browse/ZELM-100\""), std::string::npos);
  EXPECT_EQ(both.out.find("https://tracker.test", second), std::string::npos)
      << "the second persona kept the first one's links";
  EXPECT_NE(both.out.find("href=\"https://issues.example.com/browse/ZELM-100\"", second),
            std::string::npos);

  // Text can hold one panel only, so a second host is refused and not silently dropped.
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--host",
                     Fixture("author.json")}),
                "need --format html");
  // One store records what one person has seen, which two personas cannot share.
  ExpectRefused(Run({"render", Fixture("WhatsNew.csv"), "--format", "html", "--state", State(),
                     "--host", Fixture("user.json"), "--host", Fixture("author.json")}),
                "--state takes a single --host");
}

TEST_F(RenderProgramTest, AnsiColorUnderAutoFollowsTheTerminalAndTheEnvironment) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs a pseudo-terminal, which Windows does not have";
#else
  const std::vector<std::string> render{
      "render", Fixture("WhatsNew.csv"), "--host", Fixture("author.json"), "--format", "ansi"};
  // Without a terminal auto means plain, so this is the text that each case must give once its
  // escapes are removed.
  const std::string plain = Run(render).out;
  // An empty NO_COLOR counts as not set, while "always" wins over both NO_COLOR and a dumb
  // terminal.
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* color;
    bool escapes;
  } cases[] = {
      {"a terminal", {}, "auto", true},
      {"NO_COLOR set", {"NO_COLOR=1"}, "auto", false},
      {"NO_COLOR empty", {"NO_COLOR="}, "auto", true},
      {"TERM dumb", {"TERM=dumb"}, "auto", false},
      {"TERM xterm", {"TERM=xterm-256color"}, "auto", true},
      {"asked for", {"NO_COLOR=1", "TERM=dumb"}, "always", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = render;
    args.insert(args.end(), {"--color", c.color});
    const Outcome outcome = Run(args, OnATerminal(c.env));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.find('\x1b') != std::string::npos, c.escapes);
    // The terminal may change the colouring but not the text itself.
    EXPECT_EQ(WithoutEscapes(outcome.out), plain);
  }
#endif
}

TEST_F(RenderProgramTest, TextAndAnsiOutputEndTheirLastLine) {
  const std::vector<std::string> rated{
      "render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"), "--flags", "16"};
  const json result = RunJson({"render", Fixture("WhatsNew.csv"), "--host", Fixture("user.json"),
                               "--flags", "16", "--format", "json"});
  const std::string text = result.at("text");
  // The case needs a display text without a final line feed, which the rating panel gives once it
  // is checked here.
  ASSERT_NE(text.back(), '\n');
  for (const char* format : {"text", "ansi"}) {
    for (const char* color : {"never", "always"}) {
      SCOPED_TRACE(std::string(format) + " " + color);
      std::vector<std::string> args = rated;
      args.insert(args.end(), {"--format", format, "--color", color});
      const Outcome outcome = Run(args);
      // JSON keeps the text exact, while text and ansi add a line feed so that a shell prompt
      // starts on its own line. The escapes are removed first, as "always" may add some.
      EXPECT_EQ(WithoutEscapes(outcome.out), text + "\n");
      EXPECT_EQ(outcome.out.back(), '\n');
    }
  }
  // A display text that ends its line gets no second one.
  const Outcome whole = Run({"render", Fixture("WhatsNew.csv")});
  EXPECT_EQ(whole.out, RunJson({"render", Fixture("WhatsNew.csv"), "--format", "json"})
                           .at("text")
                           .get<std::string>());
}

TEST_F(RenderProgramTest, RenderNotesWhatTheAuthorMayNotHaveMeant) {
  const std::string file = Fixture("WhatsNew.csv");
  // Given for text and html alike whenever --host is missing.
  const std::string noHost =
      "whatsnew: render: no --host profile was given, so the registry of beta features is empty "
      "and the rows of features go to the internal section, hidden from external users\n";
  const std::string semicolons = std::string(ZELM_FIXTURES_DIR) + "/lint/semicolons.csv";
  // The key is rated twice in the cases below, yet the note is expected once.
  const std::string noItem = "whatsnew: render: --rate=ZELM-999: no item of " + file +
                             " has this key; nothing was rated\n";
  // Standard error is compared whole, so an empty string means that there must be no note at all.
  // Where two notes apply, the one about the missing host comes first.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"render", file}, noHost},
      {{"render", file, "--format", "html"}, noHost},
      {{"render", file, "--host", Fixture("user.json")}, ""},
      {{"render", file, "--host", Fixture("user.json"), "--rate", "ZELM-100", "--rate", "MISC"},
       ""},
      {{"render", file, "--host", Fixture("user.json"), "--rate", "ZELM-999", "--rate", "ZELM-999"},
       noItem},
      {{"render", file, "--rate", "ZELM-999"}, noHost + noItem},
      // A file of semicolons: the panel is empty, and the author is told.
      {{"render", semicolons, "--host", Fixture("user.json")},
       "whatsnew: render: no row of " + semicolons +
           " is a change row (ten comma-separated fields and a grouping ID), so the panel shows "
           "no change: whatsnew lint says why\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    const Outcome outcome = Run(c.args);
    // The notes are advice: the run still succeeds and still prints its panel.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.out.empty());
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST_F(RenderProgramTest, RenderHelpExplainsTheFlagsAndTheOffsets) {
  const Outcome help = Run({"render", "--help"});
  EXPECT_EQ(help.status, 0);
  // The flag values are those the option takes, so 0x10 is the 16 that the rating tests pass. The
  // offsets must be explained as bytes, since a reader counting characters would go wrong after
  // the first em dash.
  for (const char* part : {"0x01  new only", "0x02  platform", "0x04  relevance", "0x08  salience",
                           "0x10  rating", "counted in UTF-8 bytes of \"text\"", "NO_COLOR"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
}

// ESC (with the CSI and OSC sequences it begins), BEL, NUL, DEL and the C1
// controls of a file become U+FFFD in the text format and in ansi without
// colour; json keeps the text exact.
TEST_F(RenderProgramTest, TextFormatCannotDriveTheTerminal) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and all that follows it. The literal is split before "2J" because
  // the digit would otherwise be read as part of the hex escape \x9B.
  const std::string message =
      "Red \x1b[31mtext\x1b[0m; a title \x1b]0;owned\x07; a NUL \0; DEL \x7f; CSI \xC2\x9B"
      "2J and NEL \xC2\x85 but tab\tand \xC2\xA0no-break"s;
  // The change row has its message in the tenth field: nine commas come before it, and the message
  // has none, so it needs no quotes. MISC is shown without a profile.
  const fs::path file = Write(
      "controls.csv",
      "App Version,Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC),Jira ID (Story / Task / "
      "Bug),Salience,Ask User For Rating,Earliest Relevant Change Version,Only Relevant "
      "Platform,URL To Discussion Thread,Changelist ID,Public/Internal message\n"
      "25.1,Changes-Since\n"
      "25.2.0.5,MISC,ZELM-1,,,,,,," +
          message + "\n");
  // Only the control character itself is replaced, so "[31m" stays as harmless visible text. CSI
  // and NEL are two bytes each but give one U+FFFD.
  const std::string cleaned =
      "Red \uFFFD[31mtext\uFFFD[0m; a title \uFFFD]0;owned\uFFFD; a NUL \uFFFD; DEL \uFFFD; CSI "
      "\uFFFD2J and NEL \uFFFD but tab\tand \u00A0no-break";
  for (const std::vector<std::string>& format :
       {std::vector<std::string>{"--format", "text"}, {"--format", "ansi", "--color", "never"}}) {
    SCOPED_TRACE(format[1]);
    std::vector<std::string> args{"render", file.string()};
    args.insert(args.end(), format.begin(), format.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(cleaned), std::string::npos) << outcome.out;
    for (const char c : outcome.out) {
      // Where char is signed, the bytes of a UTF-8 sequence are negative and would wrongly count
      // as below 0x20.
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || c == '\t' || c == '\n') << "control " << int{byte};
      EXPECT_NE(byte, 0x7F);
    }
    // The C1 characters are made of bytes from 0x80 up, which the loop above lets through, so they
    // are looked for as pairs.
    EXPECT_EQ(outcome.out.find("\xC2\x9B"), std::string::npos);
    EXPECT_EQ(outcome.out.find("\xC2\x85"), std::string::npos);
  }
  const Outcome asJson = Run({"render", file.string(), "--format", "json"});
  ASSERT_EQ(asJson.status, 0) << asJson.err;
  // Parsing undoes the JSON escapes, so the message must come back whole, the NUL included.
  EXPECT_NE(json::parse(asJson.out).at("text").get<std::string>().find(message), std::string::npos);
}

}  // namespace
