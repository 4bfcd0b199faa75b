// Versions and templates that no author meant to write: thirty parts,
// forty-digit parts, signs, blanks, tabs and NUL bytes in versions; templates
// without "=", without a key, with NUL bytes or with markup in the key.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ReliabilitySupport.h"
#include "display/Templates.h"

namespace {

using namespace reliabilitytest;
using zelmtest::ToStd;
using zelmtest::U16;
using zelmtest::U8;

std::string Repeat(const std::string& part, int count) {
  std::string text = part;
  for (int i = 1; i < count; ++i) text += "." + part;
  return text;
}

// Sums wrap as two's complement: 1000^30 is a multiple of 2^64, so thirty
// parts of 999 give 1000^30 - 1, that is -1. A part that is no number, or
// too long for 64 bits, counts 0.
TEST(HostileVersionTest, ExtremeVersionsGiveDefinedNumbers) {
  const std::string fortyDigits = "1234567890123456789012345678901234567890";
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* name;
    std::string version;
    std::int64_t number;
  } cases[] = {
      {"thirty parts of 1", Repeat("1", 30), 4727093576446091305},
      {"thirty parts of 999", Repeat("999", 30), -1},
      {"eight parts", "1.0.0.0.0.0.0.0", 3875820019684212736},
      {"a forty-digit part alone", fortyDigits, 0},
      {"a forty-digit part in the middle", "25." + fortyDigits + ".1", 25000001},
      {"largest part", "9223372036854775807", kMax},
      {"one past the largest part", "9223372036854775808", 0},
      {"smallest part", "-9223372036854775808", kMin},
      {"smallest part times 1000", "-9223372036854775808.0", 0},
      {"two largest parts", "9223372036854775807.9223372036854775807", 9223372036854774807},
      {"signs", "+25.-2", 24998},
      {"blanks around parts", " 25 . 2 ", 25002},
      {"tab inside a part", "25.1\t25.2", 25000002},
      {"line break before a part", "\n24.0", 0},
      {"NUL inside a part", std::string("25\0.1", 5), 1},
      {"invalid byte as a part", "25.\xFF.1", 25000001},
      {"full stops only", "....", 0},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FeatureListDetail::VersionToNumber(U8(c.version)), c.number);
  }
}

// The relevance filter compares the wrapped numbers as they are: a range
// whose bounds wrapped past each other admits no version.
TEST(HostileVersionTest, RelevanceFilterUsesTheWrappedNumbers) {
  struct Case {
    const char* name;
    std::string first;
    std::string added;
    std::string seen;
    bool shown;
  } cases[] = {
      {"forty-digit bounds count 0", "1234567890123456789012345678901234567890.0", "25.2", "0.5",
       true},
      {"lower bound wrapped to -1", Repeat("999", 30), "25.2", "25.1", true},
      {"upper bound wrapped to -1", "0", Repeat("999", 30), "25.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeatureListDetail change(U8("message"), U8(c.added), U8("misc"), {}, {}, U8(c.first), {},
                                   {}, {}, {});
    const zelmwhatsnew::VersionSet seen = {U8(c.seen)};
    EXPECT_EQ(change.ShouldShowChangeToUser(zelmwhatsnew::kFlagRelevanceFilter, {}, seen), c.shown);
  }
}

// The localizer reads the template up to its first NUL byte; the key is
// taken from the whole text.
TEST(HostileTemplateTest, TemplatesWithoutKeyOrEqualsSignGiveDefinedTexts) {
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    std::string shown;
  } cases[] = {
      {"no equals sign", "$$$/zelmwhatsnew/NoEquals", "$$$/zelmwhatsnew/NoEquals",
       "$$$/zelmwhatsnew/NoEquals"},
      {"no key", "$$$/=Default", "$$$/", "Default"},
      {"no key after private", "$$$/private/=x", "$$$/", "x"},
      {"private prefix alone", "$$$/private/", "$$$/private/", "$$$/private/"},
      {"private twice", "$$$/private/private/k=v", "$$$/private/k", "v"},
      {"equals sign only", "$$$/k==", "$$$/k", "="},
      {"empty default text", "$$$/k=", "$$$/k", ""},
      {"NUL inside the default text", std::string("$$$/k=a\0b", 9), "$$$/k", "a"},
      {"NUL before the equals sign", std::string("$$$/k\0=v", 8), std::string("$$$/k\0", 6),
       "$$$/k"},
      {"markup in the key", "$$$/#{comment}=x", "$$$/#{comment}", "x"},
      {"comment at the start of the default text", "$$$/k=#{comment}hidden", "$$$/k", ""},
      {"invalid byte in the default text", "$$$/k=\xFF", "$$$/k", "\xEF\xBF\xBD"},
      {"three dollar signs", "$$$", "$$$", "$$$"},
      {"empty", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToStd(zelmwhatsnew::GetLocalizationKey(U8(c.text))), c.key);
    EXPECT_EQ(ToStd(FeatureListData::LocalizeIfNecessary(U8(c.text))), c.shown);
  }
}

// Messages that are templates are shown resolved, and two that differ only
// in their default texts are one change to the seen state.
TEST(HostileTemplateTest, TemplateMessagesInAFile) {
  LoadedList list(kHeader +
                  "\n25.2,MISC,,,,,,,,$$$/k=First text\n25.2,MISC,,,,,,,,$$$/k=Second text\n" +
                  "25.2,BUGFIX,,,,,,,,$$$/=Shown\n");
  const Rendered rendered = Render(*list.data, 0);
  for (const char16_t* text : {u"Shown", u"First text", u"Second text"}) {
    EXPECT_NE(rendered.text.find(text), UTF16String::npos) << ToStd(UTF16String(text));
  }
  const auto changes = ChangesOf(*list.data);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].change->GetChangeSeenGuid(), changes[1].change->GetChangeSeenGuid());
  EXPECT_NE(changes[0].change->GetChangeSeenGuid(), changes[2].change->GetChangeSeenGuid());
}

}  // namespace
