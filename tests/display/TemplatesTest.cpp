// Resolution of "$$$/" templates from data, the key that identities use, and
// the host's translations of every text the panel writes.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "display/Templates.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/Localizer.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using zelmtest::WhatsNewText;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::UTF16String;
using zelmwhatsnew::UTF8String;

// The texts below hold "=" and markup, so a text that went to the localizer
// would come back changed: its default text only, with the markup resolved.
TEST(LocalizeIfNecessaryTest, ResolvesExactlyTheTextsWithThePrefix) {
  // A text that starts with exactly "$$$/" is a template: what follows the first equals sign is
  // its default text, so "$$$/zelmwhatsnew/Test/Eq=a=b" gives "a=b" and "$$$/=" gives nothing.
  // Without an equals sign the whole text stays, but its markup is still resolved, as in
  // "$$$/#{endl}". In markup, ^} becomes a right single quote and #{mdash} a dash, while
  // #{comment} drops the rest of the text.
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"plain text", "Faster export", "Faster export"},
      {"equals sign without prefix", "key=value", "key=value"},
      {"markup without prefix", "a#{endl}b^B", "a#{endl}b^B"},
      {"non-ASCII without prefix",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x80\x94 ok",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x80\x94 ok"},
      {"two dollar signs", "$$/zelmwhatsnew/X=Y#{endl}", "$$/zelmwhatsnew/X=Y#{endl}"},
      {"three dollar signs without slash", "$$$zelmwhatsnew/X=Y", "$$$zelmwhatsnew/X=Y"},
      {"three dollar signs then x", "$$$x/X=Y#{endl}", "$$$x/X=Y#{endl}"},
      {"three dollar signs alone", "$$$", "$$$"},
      {"prefix later in the text", " $$$/X=Y", " $$$/X=Y"},
      {"section template", "$$$/zelmwhatsnew/SectionKey/BugFixes=Bug fixes", "Bug fixes"},
      {"default text with further equals signs", "$$$/zelmwhatsnew/Test/Eq=a=b", "a=b"},
      {"prefix alone", "$$$/", "$$$/"},
      {"prefix and equals sign", "$$$/=", ""},
      {"prefix and markup without equals sign", "$$$/#{endl}", "$$$/\n"},
      {"markup",
       "$$$/zelmwhatsnew/feature/nonewchanges/displaytemplate=\tYou^}re all caught "
       "up.#{endl}#{endl}",
       "\tYou\xE2\x80\x99re all caught up.\n\n"},
      {"dash", "$$$/zelmwhatsnewui/WhatsNewView/SpaceWitDash= #{mdash} ", " \xE2\x80\x94 "},
      {"private template", "$$$/private/zelmwhatsnew/Feature/Newline=#{endl}", "\n"},
      {"comment dropped", "$$$/zelmwhatsnew/Test/C=Shown#{comment}not shown", "Shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToStd(FeatureListData::LocalizeIfNecessary(U8(c.text))), c.expected);
  }
}

TEST(LocalizeIfNecessaryTest, UsesTheHostsTranslationOfTheKey) {
  // Keys are given without the "$$$/" prefix and the default text. The entry for "Plain" is bait:
  // a lookup of "Plain=Text" would find it, so the unchanged result shows that a text without the
  // prefix skips the translations.
  zelm::Localizer::Get().SetTranslations({
      {U8("zelmwhatsnew/SectionKey/BugFixes"), U8("Fehlerbehebungen")},
      {U8("zelmwhatsnew/Test/Markup"), U8("Zeile^B#{endl}")},
      {U8("Plain"), U8("Translated")},
  });
  // A translation is resolved like a default text: ^B and #{endl} in it become a bullet and a line
  // break. A key that the table lacks falls back to the text after its equals sign.
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"translated key", "$$$/zelmwhatsnew/SectionKey/BugFixes=Bug fixes", "Fehlerbehebungen"},
      {"markup of the translation resolved", "$$$/zelmwhatsnew/Test/Markup=Line",
       "Zeile\xE2\x80\xA2\n"},
      {"key without translation", "$$$/zelmwhatsnew/SectionKey/Internal=Internal notes",
       "Internal notes"},
      {"text without prefix is not looked up", "Plain=Text", "Plain=Text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToStd(FeatureListData::LocalizeIfNecessary(U8(c.text))), c.expected);
  }
}

TEST(GetLocalizationKeyTest, ReducesATemplateToItsKey) {
  // With both prefix and equals sign, the text is cut at the first equals sign and one "private/"
  // right after the prefix is removed: "$$$/private/private/a=b" becomes "$$$/private/private/a"
  // and then "$$$/private/a". Other texts come back whole, which is why a private key without
  // equals sign keeps its "private/". The prefix itself stays in the key, unlike in the
  // translations above.
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"plain text", "Faster export", "Faster export"},
      {"equals sign without prefix", "key=value", "key=value"},
      {"two dollar signs", "$$/a/b=c", "$$/a/b=c"},
      {"three dollar signs without slash", "$$$a/b=c", "$$$a/b=c"},
      {"template", "$$$/zelmwhatsnew/SectionKey/BugFixes=Bug fixes",
       "$$$/zelmwhatsnew/SectionKey/BugFixes"},
      {"further equals signs", "$$$/zelmwhatsnew/Test/Eq=a=b=c", "$$$/zelmwhatsnew/Test/Eq"},
      {"empty default text", "$$$/zelmwhatsnew/Test/Empty=", "$$$/zelmwhatsnew/Test/Empty"},
      {"private folded", "$$$/private/zelmwhatsnew/Feature/Newline=#{endl}",
       "$$$/zelmwhatsnew/Feature/Newline"},
      {"private folded once", "$$$/private/private/a=b", "$$$/private/a"},
      {"private inside the path stays", "$$$/a/private/b=c", "$$$/a/private/b"},
      {"private without its slash", "$$$/privatex/a=b", "$$$/privatex/a"},
      {"no equals sign", "$$$/zelmwhatsnew/Test/NoDefault", "$$$/zelmwhatsnew/Test/NoDefault"},
      {"private without equals sign", "$$$/private/zelmwhatsnew/Test/NoDefault",
       "$$$/private/zelmwhatsnew/Test/NoDefault"},
      {"prefix alone", "$$$/", "$$$/"},
      {"equals sign right after the prefix", "$$$/=Default", "$$$/"},
      {"private key alone", "$$$/private/=Default", "$$$/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToStd(zelmwhatsnew::GetLocalizationKey(U8(c.text))), c.expected);
  }
}

// The panels that between them show every text of the library.
enum class Panel {
  kEverything,     // internal view, off features and unlock codes shown: every item and line
  kLastOpened,     // new changes only, after What's New was opened in 25.1
  kNothingNew,     // an empty list
  kNothingToRate,  // the rating mode of an empty list
  kOptedOut,       // the rating mode without usage logging
};

// The beta key is also the feature's display name, so the expected texts can refer to an item by
// it, as in "PublicBeta[dash]". The stage comes as an integer, hence the cast back to
// FeatureStage.
void Register(const std::string& betaKey, const std::string& issueKey, std::int32_t stage,
              bool enabled) {
  const zelm::feature::BetaFeature feature(issueKey, zelmtest::U16(betaKey), u"About it",
                                           zelm::feature::kVisibilityDefault,
                                           static_cast<zelm::feature::FeatureStage>(stage));
  zelm::config::RegisterBetaFeature(betaKey, feature, enabled, false);
}

// Sets up the state that a panel needs, builds the list and returns its text alone; the styles are
// discarded. The switch changes process-wide settings and restores none of them, so the caller
// resets them first.
UTF16String Show(Panel panel) {
  zelmtest::RecordingStore store;
  // Stays empty except for kEverything, which gives the other four panels a list without rows.
  UTF8String text;
  unsigned char flags = 0;
  switch (panel) {
    case Panel::kEverything:
      zelm::config::SetInternalFeaturesAllowed(true);
      // These bring in the switched-off feature and the unlock codes, whose texts the "[off]" and
      // "[code @0]" cases look for.
      for (const char* name :
           {"SimulateShowingAllOffFeaturesInWhatsNew", "SimulateShowingAllUnlockCodesInWhatsNew"}) {
        zelm::DebugDatabase::Instance().SetEntry(
            U8(std::string("zelmappsupport.betafeature.") + name), U8("true"));
      }
      // One feature for each label: switched on in public beta gives the Unlocked text, switched
      // off the Off text, and the development stage its own.
      Register("PublicBeta", "ZELM-1", zelm::feature::kFeatureStagePublicBeta, true);
      Register("SwitchedOff", "ZELM-2", zelm::feature::kFeatureStagePublicBeta, false);
      Register("InDevelopment", "ZELM-3", zelm::feature::kFeatureStageInDevelopment, true);
      // The first row carries most texts of a change line: platform, version range 25.1 to 25.2,
      // issue link and, through its url, the item's View more. The second has no firstVersion and
      // gives the single-version text. The last four rows bring up the four section headings, and
      // "24.0" fills the "since" text of the panel's heading.
      text = WhatsNewText({{.version = "25.2",
                            .grouping = "ZELM-1",
                            .story = "ZELM-101",
                            .firstVersion = "25.1",
                            .platform = "Win",
                            .url = "https://forum.example.com/t/1",
                            .message = "Ranged"},
                           {.version = "25.2", .grouping = "ZELM-2", .message = "Added"},
                           {.version = "25.2", .grouping = "ZELM-3", .message = "Developing"},
                           {.version = "25.2", .grouping = "MISC", .message = "Misc"},
                           {.version = "25.2", .grouping = "BUGFIX", .message = "Fix"},
                           {.version = "25.2", .grouping = "INTERNAL", .message = "Note"},
                           {.version = "25.2", .grouping = "UNREVIEWED", .message = "Draft"}},
                          "24.0");
      break;
    case Panel::kLastOpened:
      // A stored last version together with the new-changes flag selects the "last opened"
      // heading, filled with 25.1.
      store.values[U8("WhatsNew.LastVersionSeenWhatsNew")] = U8("25.1");
      flags = zelmwhatsnew::kFlagNewChangesOnly;
      break;
    case Panel::kNothingNew:
      break;
    case Panel::kNothingToRate:
      flags = zelmwhatsnew::kFlagRatingMode;
      break;
    case Panel::kOptedOut:
      // The flag is the same as for kNothingToRate; usage logging being off is what calls for the
      // opt-out text.
      zelm::config::SetUsageLogging(false);
      flags = zelmwhatsnew::kFlagRatingMode;
      break;
  }
  // Built after the switch, so that settings, registrations and the stored version are in place
  // when the list is read. The store is declared before data and so outlives it.
  FeatureListData data(text, zelmtest::GetFrom(store), zelmtest::SetInto(store));
  zelmwhatsnew::StyleMap styles;
  return data.GetFormattedTextForDisplay(zelmwhatsnew::Flags(flags), UTF16String(), styles,
                                         nullptr);
}

// Every key of the library's texts, written out here rather than taken from
// the library, so that a key changed there shows as a translation no longer
// used. This is also the list of texts a host can translate.
TEST(TemplateKeysTest, EveryTextShowsTheHostsTranslation) {
  // Where a translation alone would not prove its place, shown includes the neighbouring text:
  // "Added[added in 25.2]" ties the single-version text to the row without firstVersion. The two
  // opt-out parts are checked against the address that stands between them. The newline key keeps
  // its "private/" here, because translations are looked up under the full key, whereas
  // GetLocalizationKey folds that part away.
  struct Case {
    const char* key;
    const char* translation;
    Panel panel;
    const char* shown;  // where the translation appears, placeholders filled
  } cases[] = {
      {"zelmwhatsnew/Feature/ChangesSince/LastOpened/DisplayTemplate", "[opened in @0]",
       Panel::kLastOpened, "[opened in 25.1]"},
      {"zelmwhatsnew/Feature/ChangesSince/LastRelease/DisplayTemplate", "[since @0]",
       Panel::kEverything, "[since 24.0]"},
      {"private/zelmwhatsnew/Feature/Newline", "[newline]#{endl}", Panel::kEverything,
       "[newline]\n"},
      {"zelmwhatsnew/Feature/Item/Unlock/Unlocked", "[unlocked]", Panel::kEverything, "[unlocked]"},
      {"zelmwhatsnew/Feature/Item/Unlock/Off", "[off]", Panel::kEverything, "[off]"},
      {"zelmwhatsnew/Feature/Item/Unlock/InDevelopment", "[in development]", Panel::kEverything,
       "[in development]"},
      {"zelmwhatsnew/Feature/Item/Unlock/TorvaOnly", "[staff only]", Panel::kEverything,
       "[staff only]"},
      {"zelmwhatsnew/Feature/Item/ViewMore/ViewMore", "[view more]", Panel::kEverything,
       "[view more]"},
      {"zelmwhatsnewui/WhatsNewView/SpaceWitDash", "[dash]", Panel::kEverything,
       "PublicBeta[dash]"},
      {"zelmwhatsnewui/WhatsNewView/ParenthesizedCode", "[code @0]", Panel::kEverything,
       "[code PublicBeta]"},
      {"zelmwhatsnew/Feature/Detail/Plain/DisplayTemplate/Tab", "[tab]", Panel::kEverything,
       "[tab]"},
      {"zelmwhatsnew/Feature/Detail/Plain/DisplayTemplate", "[marker]", Panel::kEverything,
       "[marker]"},
      {"zelmwhatsnew/Feature/Detail/OS/displaytemplate", "[on @0] ", Panel::kEverything,
       "[on Windows] Ranged"},
      {"zelmwhatsnew/Feature/Detail/VersionAdded/displaytemplate", "[added in @0]",
       Panel::kEverything, "Added[added in 25.2]"},
      {"zelmwhatsnew/Feature/Detail/VersionRange/displaytemplate", "[@0 to @1]", Panel::kEverything,
       "Ranged[25.1 to 25.2]"},
      {"zelmwhatsnew/Feature/Detail/JiraID/displaytemplate", "[issue @0]", Panel::kEverything,
       "[issue ZELM-101]"},
      {"zelmwhatsnew/feature/nonewchanges/displaytemplate", "[caught up]", Panel::kNothingNew,
       "[caught up]"},
      {"zelmwhatsnew/feature/nonewratings", "[nothing to rate]", Panel::kNothingToRate,
       "[nothing to rate]"},
      {"zelmwhatsnew/feature/optedOutOfAnalyticsPart1", "[opted out, see ]", Panel::kOptedOut,
       "[opted out, see ]https://www.example.com/privacy"},
      {"zelmwhatsnew/feature/optedOutOfAnalyticsPart2", "[ and relaunch]", Panel::kOptedOut,
       "https://www.example.com/privacy[ and relaunch]"},
      {"zelmwhatsnew/SectionKey/Miscellaneous", "[miscellaneous]", Panel::kEverything,
       "[miscellaneous]"},
      {"zelmwhatsnew/SectionKey/BugFixes", "[bug fixes]", Panel::kEverything, "[bug fixes]"},
      {"zelmwhatsnew/SectionKey/Internal", "[internal notes]", Panel::kEverything,
       "[internal notes]"},
      {"zelmwhatsnew/SectionKey/Unreviewed", "[unreviewed]", Panel::kEverything, "[unreviewed]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The reset must come before SetTranslations and the settings made in Show, or one case's
    // state would reach the next.
    zelmtest::ResetStandIns();
    // One translation is set at a time, so a match cannot come from the translation of another
    // key.
    zelm::Localizer::Get().SetTranslations({{U8(c.key), U8(c.translation)}});
    const std::string text = ToStd(Show(c.panel));
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
  }
}

}  // namespace
