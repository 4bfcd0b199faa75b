// Resolution of "$$$/" templates from data, and the key that identities use.
#include <gtest/gtest.h>

#include "Templates.h"
#include "TestSupport.h"
#include "zelmcore/Localizer.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using zelmwhatsnew::FeatureListData;

// The texts below hold "=" and markup, so a text that went to the localizer
// would come back changed: its default text only, with the markup resolved.
TEST(LocalizeIfNecessaryTest, ResolvesExactlyTheTextsWithThePrefix) {
  // The default text starts after the first "=", so "$$$/zelmwhatsnew/Test/Eq=a=b" gives "a=b" and
  // "$$$/=" gives an empty text. With no "=" the whole text comes back, prefix included, but its
  // markup is still resolved. The non-ASCII literals are split before "e" because a hex escape
  // would otherwise take that letter as one more digit.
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
  // Translations are filed under the path between "$$$/" and the first "=", without the prefix.
  // "Plain" is registered so that a lookup of the unprefixed "Plain=Text" would show up as
  // "Translated".
  zelm::Localizer::Get().SetTranslations({
      {U8("zelmwhatsnew/SectionKey/BugFixes"), U8("Fehlerbehebungen")},
      {U8("zelmwhatsnew/Test/Markup"), U8("Zeile^B#{endl}")},
      {U8("Plain"), U8("Translated")},
  });
  // Markup is resolved after the lookup, so a translation may use it as well: "Zeile^B#{endl}"
  // becomes the word, a bullet and a line feed. A key with no translation falls back to the
  // default text in the template.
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

// Only a text with both the prefix and an "=" is reduced: it is cut at the first "=", then one
// "private/" right after the prefix is removed. So "$$$/private/private/a=b" becomes
// "$$$/private/a", while a private template without "=" keeps its "private/". Plain text such as
// "key=value" passes through whole.
TEST(GetLocalizationKeyTest, ReducesATemplateToItsKey) {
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
    // The "$$$/" prefix stays in the result, unlike in the keys under which the localizer files
    // its translations.
    EXPECT_EQ(ToStd(zelmwhatsnew::GetLocalizationKey(U8(c.text))), c.expected);
  }
}

}  // namespace
