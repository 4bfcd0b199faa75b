// Template resolution of the localizer stand-in.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "zelmcore/HostConfig.h"
#include "zelmcore/Localizer.h"

namespace {

using zelmtest::ToStd;
using zelmtest::U8;

// One input and the text expected from both lookups; the name only labels a failure.
struct Case {
  const char* name;
  const char* templateText;
  std::string expected;  // UTF-8
};

// Localize and LocalizeUTF8 must agree, so both are compared with the same UTF-8 text after
// conversion.
void ExpectBothLookups(const Case& c) {
  SCOPED_TRACE(c.name);
  const zelm::Localizer& localizer = zelm::Localizer::Get();
  EXPECT_EQ(ToStd(localizer.Localize(c.templateText)), c.expected);
  EXPECT_EQ(ToStd(localizer.LocalizeUTF8(c.templateText)), c.expected);
}

// The result is what follows the first equals sign, so "$$$/a/b=x=y=" gives "x=y=". Without one
// the input comes back whole. The rule holds without the prefix too: "k=v" gives "v".
TEST(Localizer, GivesTheDefaultTextWithoutATranslation) {
  const Case cases[] = {
      {"default text", "$$$/a/b=Hello", "Hello"},
      {"later equals signs belong to the text", "$$$/a/b=x=y=", "x=y="},
      {"empty default text", "$$$/a/b=", ""},
      {"empty key", "$$$/=text", "text"},
      {"no equals sign: as it stands", "$$$/a/b", "$$$/a/b"},
      {"the prefix alone", "$$$/", "$$$/"},
      {"plain text", "plain text", "plain text"},
      {"not a template, with an equals sign", "k=v", "v"},
      {"non-ASCII default text",
       "$$$/k=Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC"},
  };
  for (const auto& c : cases) ExpectBothLookups(c);
}

// Tokens are matched exactly and with case, so "^b" and "#{ENDL}" stay as written. In "^^]" the
// first caret starts no known pair and is copied, then "^]" becomes the closing quotation mark.
TEST(Localizer, ResolvesMarkup) {
  const Case cases[] = {
      {"line end", "$$$/k=a#{endl}b", "a\nb"},
      {"em dash", "$$$/k= #{mdash} ", " \xE2\x80\x94 "},
      {"apostrophe", "$$$/k=You^}re", "You\xE2\x80\x99re"},
      {"quotation marks", "$$$/k=^[x^]", "\xE2\x80\x9Cx\xE2\x80\x9D"},
      {"bullet", "$$$/k=^B ", "\xE2\x80\xA2 "},
      {"comment drops the rest", "$$$/k=shown#{comment}not #{endl} shown", "shown"},
      {"comment at the start", "$$$/k=#{comment}x", ""},
      {"tokens next to each other", "$$$/k=#{endl}#{endl}^B^B", "\n\n\xE2\x80\xA2\xE2\x80\xA2"},
      {"other caret pairs unchanged", "$$$/k=^x ^b ^{ ^", "^x ^b ^{ ^"},
      {"a caret before a token is plain", "$$$/k=^^]", "^\xE2\x80\x9D"},
      {"unknown and unclosed tokens unchanged", "$$$/k=#{tab} #{endl #{ENDL}",
       "#{tab} #{endl #{ENDL}"},
      {"markup without a template", "no#{endl}key", "no\nkey"},
  };
  for (const auto& c : cases) ExpectBothLookups(c);
}

TEST(Localizer, UsesTheHostsTranslationForTheKey) {
  // Keys are stored without the "$$$/" prefix: "$$$/k/marked=x" looks up "k/marked". The entries
  // live in the shared localizer until the core is reset.
  zelm::Localizer::Get().SetTranslations({
      {U8("zelmwhatsnew/Feature/Item/ViewMore/ViewMore"), U8("Mehr erfahren")},
      {U8("k/marked"), U8("Zeile#{endl}^}")},
      {U8("$$$/k/full"), U8("never: keys lack the prefix")},
      {U8("k"), U8("never: the text has no prefix")},
  });
  // Markup is resolved in translations as in default texts. A key that differs in case or is only
  // part of a stored one finds nothing, and the default text is used.
  const Case cases[] = {
      {"translated", "$$$/zelmwhatsnew/Feature/Item/ViewMore/ViewMore=View more", "Mehr erfahren"},
      {"markup of the translation resolved", "$$$/k/marked=x", "Zeile\n\xE2\x80\x99"},
      {"key compared whole", "$$$/zelmwhatsnew/Feature/Item/ViewMore=View more", "View more"},
      {"key compared with case", "$$$/K/MARKED=x", "x"},
      {"prefix is not part of the key", "$$$/k/full=default", "default"},
      {"no lookup without the prefix", "k=default", "default"},
  };
  for (const auto& c : cases) ExpectBothLookups(c);

  // The template that gave "Mehr erfahren" above now gives its default text again, and no
  // translation is left for other tests.
  zelm::config::ResetCore();
  ExpectBothLookups({"reset drops translations",
                     "$$$/zelmwhatsnew/Feature/Item/ViewMore/ViewMore=View more", "View more"});
}

}  // namespace
