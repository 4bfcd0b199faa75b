// The normal panel: heading, headline with status label and unlock code,
// description line, change lines, separator and empty state, each checked
// as the whole text with every style run.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "DisplaySupport.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/HostConfig.h"
#include "zelmcore/Localizer.h"

namespace displaytest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using zelmwhatsnew::kStyleAside;
using zelmwhatsnew::kStyleChangeText;
using zelmwhatsnew::kStyleItemDescription;
using zelmwhatsnew::kStyleItemName;
using zelmwhatsnew::kStyleLink;
using zelmwhatsnew::kStyleMessage;
using zelmwhatsnew::kStyleSeparator;

using NormalModeTest = DisplayTest;

// Positions written out by hand: heading 23 bytes, "Café" 5, the label at
// 29, the description after 6 bytes of U+FEFF and a tab.
TEST_F(NormalModeTest, WholePanelWithHandCountedPositions) {
  // Stage 0 with the feature enabled gives the label UNLOCKED. The name ends in a two-byte
  // character, so byte counts and character counts differ from the headline onwards.
  Register("betaA", "ZELM-1", u"Caf\u00e9", u"Faster saves", 0, true);
  Load(WhatsNewText({{.version = "25.2",
                      .grouping = "ZELM-1",
                      .url = "https://forum.example.com/t/1",
                      .message = "Saves in half the time"}},
                    "24.0"));

  // Show returns the text and leaves the style runs in styles and the copies of the listed items
  // in shown, so the checks below read three results of this one call.
  const UTF16String text = Show(0);

  EXPECT_EQ(ToStd(text),
            "\n\tChanges since v24.0\n\n"
            "Caf\xC3\xA9\tUNLOCKED\n"
            "\xEF\xBB\xBF\xEF\xBB\xBF\tFaster saves\tView more\n"
            "\t\xE2\x80\xA2 \tSaves in half the time (v25.2)\n"
            "\n");
  // The same text as UTF-16, where "é", the bullet and U+FEFF are one unit each, although they
  // take two, three and three bytes in the literal above.
  EXPECT_TRUE(ToU16(text) ==
              u"\n\tChanges since v24.0\n\nCaf\u00e9\tUNLOCKED\n"
              u"\uFEFF\uFEFF\tFaster saves\tView more\n"
              u"\t\u2022 \tSaves in half the time (v25.2)\n\n");
  // Entries read (start, length, link address) in UTF-8 bytes. The description ends at 57, a tab
  // puts the link at 58, and its 9 bytes plus a line break put the change line at 68. The opening
  // is 6 bytes long because the bullet takes 3, so the message starts at 74. The empty platform
  // run (74,0) is kept, and the label has one range under two styles.
  EXPECT_EQ(DescribeStyles(styles),
            "kStyleItemName: (23,5,\"\")\n"
            "kStyleItemDescription: (45,12,\"\")\n"
            "kStyleChangeText: (68,6,\"\") (74,0,\"\") (74,22,\"\")\n"
            "kStyleMessage: (0,23,\"\")\n"
            "kStyleAside: (96,8,\"\")\n"
            "kStyleLink: (58,9,\"https://forum.example.com/t/1\")\n"
            "kStyleStatusLabel: (29,8,\"\")\n"
            "kStyleStatusLabelSecondary: (29,8,\"\")\n");

  // The copy of the shown item is a new object with the displayed texts.
  ASSERT_EQ(shown->size(), 1u);
  const auto& copy = shown->at(U8("ZELM-1"));
  EXPECT_NE(copy, data->GetFeatureItems().at(U8("ZELM-1")));
  EXPECT_EQ(ToStd(copy->GetFeatureJiraIDKey()), "ZELM-1");
  EXPECT_EQ(copy->GetBetaFeatureInternalKey(), "betaA");
  EXPECT_EQ(ToStd(copy->GetFeatureName()), "Caf\xC3\xA9");
  EXPECT_EQ(ToStd(copy->GetFeatureDescription()), "Faster saves");
  EXPECT_EQ(ToStd(copy->GetCustomRatingStr()), "");
  EXPECT_EQ(copy->GetVisibility(), 0);
  // The item has one change and its line is in the panel, yet the copy carries none: shown hands
  // back the item's texts, not its changes.
  EXPECT_TRUE(copy->GetAllChanges().empty());
}

// No features and no rows are loaded, so the panel consists of the heading and one message. The
// "last opened" form needs both flag 0x01 and a stored version; otherwise the Changes-Since
// version is used, or nothing after the "v". The rating bit 0x10 overrides all of this and leaves
// two line breaks.
TEST_F(NormalModeTest, HeadingForms) {
  struct Case {
    const char* name;
    std::string changesSince;
    // An empty string leaves the key out of the store altogether.
    std::string storedLastVersion;
    // Only bit 0x01 matters for choosing between the two versions: 0x0F contains it and shows the
    // stored version, 0x0E lacks it and shows 24.0.
    unsigned char flags;
    std::u16string heading;
    std::u16string_view message;
  } cases[] = {
      {"no Changes-Since row", "", "", 0, u"\n\tChanges since v\n\n", kCaughtUp},
      {"Changes-Since row", "24.0", "", 0, u"\n\tChanges since v24.0\n\n", kCaughtUp},
      {"last opened, new changes only", "24.0", "24.1.0.7", 0x01,
       u"\n\tChanges since last opened in v24.1.0.7\n\n", kCaughtUp},
      {"last opened among other flags", "", "24.1.0.7", 0x0F,
       u"\n\tChanges since last opened in v24.1.0.7\n\n", kCaughtUp},
      {"new changes only, nothing stored", "24.0", "", 0x01, u"\n\tChanges since v24.0\n\n",
       kCaughtUp},
      {"stored version without the flag", "24.0", "24.1.0.7", 0x0E, u"\n\tChanges since v24.0\n\n",
       kCaughtUp},
      {"rating mode", "24.0", "24.1.0.7", 0x11, u"\n\n", kNoNewRatings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store = {};
    if (!c.storedLastVersion.empty()) store.values[U8(kLastVersionKey)] = U8(c.storedLastVersion);
    Load(WhatsNewText({}, c.changesSince));

    const UTF16String text = Show(c.flags);

    Expected e;
    // Heading and message share a style but stay two separate runs; they are not merged although
    // they touch.
    e.Styled(kStyleMessage, c.heading).Styled(kStyleMessage, c.message);
    ExpectDisplay(text, styles, e);
  }
}

// In the table, OFF needs stage 0, a feature that is not enabled, the debug switch and the
// internal right together. A change with the hiding salience turns the label of stages 2 and 3
// into TORVA ONLY in the internal view, but leaves stage 0 alone.
TEST_F(NormalModeTest, StatusLabels) {
  struct Case {
    const char* name;
    // Stages 0 to 2 have a label of their own. Stage 3 has none unless a change hides the feature
    // from external users, and an unknown value such as 7 gives no label either.
    std::int32_t stage;
    bool enabled;
    // Being available does not prevent OFF, only being enabled does: with switch and right set,
    // available alone gives OFF while enabled gives UNLOCKED.
    bool available;
    bool internal;
    bool offSwitch;
    bool hiddenFromExternal;  // a change with the salience HideBetaFeatureFromExternal
    // Empties the registry while the loaded list keeps its item, so the headline still appears but
    // there is no registration left to take a label from.
    bool unregisterAfterLoad;
    std::u16string label;
  } cases[] = {
      {"stage 0 enabled", 0, true, false, false, false, false, false, u"UNLOCKED"},
      {"stage 0 available only", 0, false, true, false, false, false, false, u"UNLOCKED"},
      {"stage 0 off, switch and right", 0, false, false, true, true, false, false, u"OFF"},
      {"stage 0 available, switch and right", 0, false, true, true, true, false, false, u"OFF"},
      {"stage 0 enabled, switch and right", 0, true, false, true, true, false, false, u"UNLOCKED"},
      {"stage 0 switch without right", 0, false, true, false, true, false, false, u"UNLOCKED"},
      {"stage 0 right without switch", 0, false, true, true, false, false, false, u"UNLOCKED"},
      {"stage 1 outside the internal view", 1, true, false, false, false, false, false,
       u"UNLOCKED"},
      {"stage 1 in the internal view", 1, true, false, true, false, false, false, u"TORVA ONLY"},
      {"stage 2", 2, true, false, false, false, false, false, u"IN DEVELOPMENT"},
      {"stage 2 in the internal view", 2, true, false, true, false, false, false,
       u"IN DEVELOPMENT"},
      {"stage 2 hidden from external", 2, true, false, true, false, true, false, u"TORVA ONLY"},
      {"stage 3 hidden from external", 3, true, false, true, false, true, false, u"TORVA ONLY"},
      {"stage 0 hidden from external", 0, true, false, true, false, true, false, u"UNLOCKED"},
      {"stage 3", 3, true, false, false, false, false, false, u""},
      {"stage 3 in the internal view", 3, true, false, true, false, false, false, u""},
      {"unknown stage value", 7, true, false, false, false, false, false, u""},
      {"key no longer in the registry", 0, true, false, true, true, false, true, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before Register and the switches: it clears the registrations, rights and debug
    // entries of the preceding case, which would otherwise change the label of this one.
    zelmtest::ResetStandIns();
    Register("shiny", "ZELM-5", u"Shiny", u"", c.stage, c.enabled, c.available);
    zelm::config::SetInternalFeaturesAllowed(c.internal);
    if (c.offSwitch) SetDebugEntry(kOffFeaturesSwitch, "true");
    if (c.hiddenFromExternal) {
      // No message: the change itself is never shown in the normal mode.
      Load(WhatsNewText({{.grouping = "ZELM-5", .salience = "HideBetaFeatureFromExternal"}}));
    } else {
      Load(WhatsNewText({}));
    }
    // Must follow Load, since the list takes its items from the registry while loading; cleared
    // earlier, there would be no "Shiny" to show.
    if (c.unregisterAfterLoad) zelm::config::ClearBetaFeatures();

    const UTF16String text = Show(0);

    Expected e;
    Heading(e, u"");
    Headline(e, u"Shiny", c.label);
    // An item without description or changes is its headline line followed by one unstyled line
    // break.
    e.Add(u"\n");
    ExpectDisplay(text, styles, e);
  }
}

// The code is the beta key in parentheses, not the Jira key. It needs both the switch and the
// internal right, and it is left out for a beta key that equals a section key such as "Bugfix".
// Dash and code are two runs of the same style.
TEST_F(NormalModeTest, UnlockCodeAfterTheName) {
  struct Case {
    const char* name;
    std::string betaKey;
    std::string jiraID;
    std::u16string featureName;
    bool internal;
    // Compared exactly: "true" turns the codes on, "True" does not. An empty string leaves the
    // entry unset.
    std::string switchValue;
    bool unregisterAfterLoad;
    std::u16string dash;  // empty: no dash
    std::u16string code;  // empty: no code
    std::u16string label;
  } cases[] = {
      {"switch and right", "fast_save", "ZELM-6", u"Fast save", true, "true", false, u" \u2014 ",
       u"(fast_save)", u"UNLOCKED"},
      {"switch without right", "fast_save", "ZELM-6", u"Fast save", false, "true", false, u"", u"",
       u"UNLOCKED"},
      {"right without switch", "fast_save", "ZELM-6", u"Fast save", true, "", false, u"", u"",
       u"UNLOCKED"},
      {"switch in capitals is off", "fast_save", "ZELM-6", u"Fast save", true, "True", false, u"",
       u"", u"UNLOCKED"},
      {"beta key that is a section key", "Bugfix", "ZELM-6", u"Fast save", true, "true", false, u"",
       u"", u"UNLOCKED"},
      {"key no longer in the registry", "fast_save", "ZELM-6", u"Fast save", true, "true", true,
       u" \u2014 ", u"(fast_save)", u""},
      // The name falls back to the key, which is empty too: no dash before the code.
      {"empty name and empty key", "no_key", "", u"", true, "true", false, u"", u"(no_key)",
       u"UNLOCKED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::ResetStandIns();
    Register(c.betaKey, c.jiraID, c.featureName, u"", 0, true);
    zelm::config::SetInternalFeaturesAllowed(c.internal);
    if (!c.switchValue.empty()) SetDebugEntry(kUnlockCodesSwitch, c.switchValue);
    Load(WhatsNewText({}));
    if (c.unregisterAfterLoad) {
      zelm::config::ClearBetaFeatures();
      SetDebugEntry(kOffFeaturesSwitch, "true");  // lets the unregistered item through
    }

    const UTF16String text = Show(0);

    Expected e;
    Heading(e, u"");
    // The name run is expected even for an empty name. In the last case it has length 0 at byte
    // 19, right after the heading, and the code starts at the same position.
    e.Styled(kStyleItemName, c.featureName);
    if (!c.dash.empty()) e.Styled(kStyleAside, c.dash);
    if (!c.code.empty()) e.Styled(kStyleAside, c.code);
    // The tab before the label belongs to no style, and without a label there is no tab either.
    if (!c.label.empty()) e.Add(u"\t").Label(c.label);
    e.Add(u"\n\n");
    ExpectDisplay(text, styles, e);
  }
}

// A change line is made of four runs: opening, platform, message and version. An empty platform or
// version text still leaves a run of length 0, whereas a malformed platform leaves out its run
// entirely.
TEST_F(NormalModeTest, ChangeLinePlatformAndVersionTexts) {
  struct Case {
    const char* name;
    std::string platform;
    std::string clientPlatform;
    // Without it there is no version text, even if a first version is given. With both, the range
    // runs from first to added, as in " (v24.0-v25.2)".
    std::string versionAdded;
    std::string firstVersion;
    std::string message;
    // An empty string and nullopt give the same visible text; only the style runs tell the two
    // apart.
    std::optional<std::u16string> platformText;  // nullopt: no platform run
    std::u16string description;
    std::u16string versionText;
  } cases[] = {
      {"no platform and no version", "", "", "", "", "Plain", u"", u"Plain", u""},
      {"win, default client platform", "win", "", "25.2", "", "On Windows", u"(Windows only) ",
       u"On Windows", u" (v25.2)"},
      {"WIN, configured client platform", "WIN", "Windows 11 Pro", "25.2", "", "On Windows",
       u"(Windows 11 Pro only) ", u"On Windows", u" (v25.2)"},
      {"MAC", "MAC", "", "25.2", "", "On Macs", u"(macOS only) ", u"On Macs", u" (v25.2)"},
      {"mac", "mac", "", "25.2", "", "On Macs", u"(macOS only) ", u"On Macs", u" (v25.2)"},
      {"malformed platform", "Linux", "", "25.2", "", "Elsewhere", std::nullopt, u"Elsewhere",
       u" (v25.2)"},
      {"macOS is malformed", "macOS", "", "25.2", "", "Elsewhere", std::nullopt, u"Elsewhere",
       u" (v25.2)"},
      {"version range", "", "", "25.2", "24.0", "Ranged", u"", u"Ranged", u" (v24.0-v25.2)"},
      {"first version without version added", "", "", "", "24.0", "Unversioned", u"",
       u"Unversioned", u""},
      {"version added as a template", "", "", "$$$/zelmtest/Version=26.1", "", "Templated", u"",
       u"Templated", u" (v26.1)"},
      {"message as a template with markup", "", "", "25.2", "",
       "$$$/zelmtest/Message=Now #{mdash} faster^}", u"", u"Now \u2014 faster\u2019", u" (v25.2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::ResetStandIns();
    // The call is skipped for an empty entry because an empty name is not the same as the default:
    // setting it would turn "(Windows only) " into "( only) ".
    if (!c.clientPlatform.empty()) zelm::config::SetClientPlatform(U8(c.clientPlatform));
    // Stage 3 keeps the headline free of a label, so the cases differ in the change line alone.
    Register("feature", "ZELM-1", u"Feature", u"", 3, true);
    Load(WhatsNewText({{.version = c.versionAdded,
                        .grouping = "ZELM-1",
                        .firstVersion = c.firstVersion,
                        .platform = c.platform,
                        .message = c.message}}));

    const UTF16String text = Show(0);

    Expected e;
    Heading(e, u"");
    Headline(e, u"Feature", u"");
    ChangeOpening(e);
    if (c.platformText) e.Styled(kStyleChangeText, *c.platformText);
    // For the first "win" case the heading takes 19 bytes, the headline 8 and the opening 6. The
    // platform run is then (33,15), the message (48,10) and the version (58,8).
    e.Styled(kStyleChangeText, c.description).Styled(kStyleAside, c.versionText).Add(u"\n\n");
    ExpectDisplay(text, styles, e);
  }
}

// The client platform name decides which platform the library runs on: the
// platform filter keeps the rows that name it (neither on a platform the file
// cannot name), and a "Win" row shows the client's name only on Windows.
TEST_F(NormalModeTest, ClientPlatformDecidesFilterAndPlatformTexts) {
  struct Case {
    const char* clientPlatform;
    std::u16string winText;
    bool winKept;  // under the platform filter
    bool macKept;
  } cases[] = {
      {"Windows", u"(Windows only) ", true, false},
      {"Windows 11", u"(Windows 11 only) ", true, false},
      {"", u"( only) ", true, false},
      {"wINDOWS", u"(wINDOWS only) ", true, false},
      {"macOS", u"(Windows only) ", false, true},
      {"Mac", u"(Windows only) ", false, true},
      {"Linux", u"(Windows only) ", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("client platform \"") + c.clientPlatform + "\"");
    zelmtest::ResetStandIns();
    zelm::config::SetClientPlatform(U8(c.clientPlatform));
    Register("feature", "ZELM-1", u"Feature", u"", 3, true);
    // One row for each platform and one without any. The last row must survive every filter, so
    // even "Linux" keeps one change line.
    Load(WhatsNewText({{.version = "25.2", .grouping = "ZELM-1", .platform = "Win", .message = "W"},
                       {.version = "25.2", .grouping = "ZELM-1", .platform = "mac", .message = "M"},
                       {.version = "25.2", .grouping = "ZELM-1", .message = "A"}}));
    // Builds the panel for both calls of Show. Unfiltered, all three rows appear in file order;
    // filtered, the first two depend on the flags of the case.
    const auto expected = [&c](bool filtered) {
      const auto change = [](Expected& e, std::u16string_view platform, std::u16string_view text) {
        ChangeOpening(e);
        e.Styled(kStyleChangeText, platform)
            .Styled(kStyleChangeText, text)
            .Styled(kStyleAside, u" (v25.2)")
            .Add(u"\n");
      };
      Expected e;
      Heading(e, u"");
      Headline(e, u"Feature", u"");
      if (!filtered || c.winKept) change(e, c.winText, u"W");
      if (!filtered || c.macKept) change(e, u"(macOS only) ", u"M");
      change(e, u"", u"A");
      e.Add(u"\n");
      return e;
    };

    UTF16String text = Show(0);
    ExpectDisplay(text, styles, expected(false));
    // The same loaded list is shown again with the filter on. The filter therefore works while
    // displaying, not while loading, and the runs of the first call must not linger in styles.
    text = Show(zelmwhatsnew::kFlagPlatformFilter);
    ExpectDisplay(text, styles, expected(true));
  }
}

// The fallback to the key looks at the resolved name. "$$$/zelmtest/Empty=" is not empty itself,
// but its default text after the "=" is, and a translator note resolves to nothing as well.
TEST_F(NormalModeTest, NameThatResolvesToEmptyShowsTheKey) {
  struct Case {
    const char* name;
    std::u16string featureName;
    std::u16string displayed;
  } cases[] = {
      {"empty name", u"", u"zelm-77"},
      {"template with an empty default text", u"$$$/zelmtest/Empty=", u"zelm-77"},
      {"template that is all translator note", u"$$$/zelmtest/Note=#{comment}not shown",
       u"zelm-77"},
      {"template with text", u"$$$/zelmtest/Name=Shiny #{mdash} new", u"Shiny \u2014 new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::ResetStandIns();
    Register("nameless", "zelm-77", c.featureName, u"", 3, true);
    Load(WhatsNewText({}));

    const UTF16String text = Show(0);

    Expected e;
    Heading(e, u"");
    Headline(e, c.displayed, u"");
    e.Add(u"\n");
    ExpectDisplay(text, styles, e);
    // Guards the next line, because at() throws when the key is absent.
    ASSERT_EQ(shown->count(U8("zelm-77")), 1u);
    // The copy holds the displayed name, that is the resolved template or the key, and never the
    // raw template.
    EXPECT_EQ(ToStd(shown->at(U8("zelm-77"))->GetFeatureName()), Utf8Of(c.displayed));
  }
}

// An em dash takes 3 bytes but one UTF-16 unit, the emoji 4 bytes but two units. Any run measured
// in units instead of bytes ends up in the wrong place here.
TEST_F(NormalModeTest, NonAsciiTextMovesLaterRunsByItsUtf8Bytes) {
  Register("betaA", "ZELM-1", u"Caf\u00e9 \U0001F600", u"Fast \u2014 really", 0, true);
  Register("betaB", "ZELM-2", u"Beta", u"", 0, true);
  Load(WhatsNewText({{.version = "25.2",
                      .grouping = "ZELM-1",
                      .message = "Saves \xE2\x80\x94 twice \xF0\x9F\x98\x80"}}));
  const std::u16string separator = u"\u2014 \U0001F600 \u2014";

  const UTF16String text = Show(0, separator);

  // The separator run includes the line breaks around the given text.
  const std::u16string block = u"\n" + separator + u"\n";
  Expected e;
  Heading(e, u"");
  Headline(e, u"Caf\u00e9 \U0001F600", u"UNLOCKED");
  e.Add(kDescriptionOpening).Styled(kStyleItemDescription, u"Fast \u2014 really").Add(u"\n");
  ChangeOpening(e);
  e.Styled(kStyleChangeText, u"")
      .Styled(kStyleChangeText, u"Saves \u2014 twice \U0001F600")
      .Styled(kStyleAside, u" (v25.2)")
      .Add(u"\n");
  e.Styled(kStyleSeparator, block).Add(u"\n");
  Headline(e, u"Beta", u"UNLOCKED");
  // The separator also follows the last item, and the unstyled line break comes after it each
  // time.
  e.Styled(kStyleSeparator, block).Add(u"\n");
  ExpectDisplay(text, styles, e);

  // Anchors for the byte counting itself: heading 19, name 10 bytes, tab,
  // label 8, line break, two U+FEFF 6 bytes and a tab; the separator block
  // holds two line breaks, two em dashes, two blanks and one 4-byte character.
  ASSERT_EQ(styles.count(kStyleItemDescription), 1u);
  // Counted in UTF-16 units the pair would be 39 and 13, so this check fails if positions and
  // lengths stop being bytes.
  EXPECT_EQ(styles.at(kStyleItemDescription).front().first, std::make_pair(46, 15));
  ASSERT_EQ(styles.count(kStyleSeparator), 1u);
  EXPECT_EQ(styles.at(kStyleSeparator).front().first.second, 14);
}

TEST_F(NormalModeTest, NothingShownGivesTheCaughtUpMessage) {
  // Neither enabled nor available at stage 0, so the item stays hidden, and its change row below
  // does not bring it into the panel.
  Register("hidden", "ZELM-3", u"Hidden", u"Never shown", 0, false, false);
  // A section change without a message is shown only in the rating panel.
  Load(WhatsNewText({{.version = "25.2", .grouping = "MISC", .request = "RequestRating"},
                     {.version = "25.2", .grouping = "ZELM-3", .message = "Hidden change"}}));

  // A separator is passed on purpose: with no item shown, it must not appear in the text.
  const UTF16String text = Show(0, u"----");

  Expected e;
  Heading(e, u"");
  e.Styled(kStyleMessage, kCaughtUp);
  ExpectDisplay(text, styles, e);
  EXPECT_TRUE(shown->empty());
}

// The display order names a key without an item only in a list that was
// never loaded and whose seen state was refreshed: that key is passed over.
TEST_F(NormalModeTest, KeyWithoutAnItemIsSkipped) {
  struct Probe : FeatureListData {
    Probe(zelmwhatsnew::GetFunction get, zelmwhatsnew::SetFunction set)
        : FeatureListData(std::move(get), std::move(set)) {}
  };
  // Both callbacks use the fixture's store through this, so the list reads and writes the same
  // values as the lists created by Load.
  Probe probe([this](const UTF8String& key) { return store.Get(key); },
              [this](const UTF8String& key, const UTF8String& value) { store.Set(key, value); });
  probe.RefreshInternalSeenState();
  // These checks secure the starting point: one key in the order and no items. Otherwise the test
  // could pass without ever meeting a key that has no item.
  ASSERT_EQ(probe.GetOrderedFeatureKeys().size(), 1u);
  ASSERT_EQ(ToStd(probe.GetOrderedFeatureKeys().front()), "UNREVIEWED");
  ASSERT_TRUE(probe.GetFeatureItems().empty());

  const UTF16String text =
      probe.GetFormattedTextForDisplay(Flags(0), u"--", styles, std::make_shared<ItemMap>());

  Expected e;
  Heading(e, u"");
  e.Styled(kStyleMessage, kCaughtUp);
  ExpectDisplay(text, styles, e);
  // Passing over the key must not leave traces. A lookup that inserts missing keys would put an
  // empty item into the map.
  EXPECT_TRUE(probe.GetFeatureItems().empty());
  EXPECT_TRUE(probe.GetNewlySeenGuids().empty());
}

// The panel's fixed texts come from the localizer; runs measure the
// resolved translations.
TEST_F(NormalModeTest, TranslationsReplaceTheDefaultTexts) {
  // Translations go through the same markup as default texts: "^}" becomes an apostrophe, "^B" a
  // bullet, "#{endl}" a line break, and "@0" takes the version, here 24.0.
  zelm::Localizer::Get().SetTranslations(
      {{U8("zelmwhatsnew/Feature/Item/ViewMore/ViewMore"), U8("Plus d^}infos")},
       {U8("zelmwhatsnew/Feature/Item/Unlock/Unlocked"), U8("D\xC3\x89VERROUILL\xC3\x89")},
       {U8("zelmwhatsnew/Feature/ChangesSince/LastRelease/DisplayTemplate"),
        U8("#{endl}\tNouveau depuis v@0 #{mdash}#{endl}#{endl}")},
       {U8("zelmwhatsnew/Feature/Detail/Plain/DisplayTemplate"), U8("^B^B ")}});
  Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, true);
  Load(WhatsNewText(
      {{.version = "25.2", .grouping = "ZELM-1", .url = "https://a.example", .message = "M"}},
      "24.0"));

  const UTF16String text = Show(0);

  Expected e;
  e.Styled(kStyleMessage, u"\n\tNouveau depuis v24.0 \u2014\n\n");
  Headline(e, u"Alpha", u"D\u00C9VERROUILL\u00C9");
  e.Add(kDescriptionOpening).Styled(kStyleItemDescription, u"Alpha desc");
  // Only the visible link text is translated, the address stays as loaded. The text is 14 bytes
  // long for 12 characters, since the apostrophe takes 3.
  e.Add(u"\t").Styled(kStyleLink, u"Plus d\u2019infos", u"https://a.example").Add(u"\n");
  // The template supplies only the two bullets and the blank; the tabs around them are fixed. The
  // opening thus grows from 6 to 9 bytes.
  e.Styled(kStyleChangeText, u"\t\u2022\u2022 \t")
      .Styled(kStyleChangeText, u"")
      .Styled(kStyleChangeText, u"M")
      .Styled(kStyleAside, u" (v25.2)")
      .Add(u"\n\n");
  ExpectDisplay(text, styles, e);
}

}  // namespace
}  // namespace displaytest
