// Texts the host hands the display in UTF-16, unpaired surrogates included:
// the display text holds U+FFFD for each, so that no two pieces of the text
// can join into one character and every run covers its own piece's bytes.
#include <gtest/gtest.h>

#include <string>

#include "DisplaySupport.h"
#include "zelmcore/Localizer.h"

namespace displaytest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using zelmwhatsnew::kStyleSeparator;

class HostTextTest : public DisplayTest {};

// Every run lies inside the UTF-8 form of the text; the separator runs each
// cover exactly the bytes of the separator block.
void ExpectRunsInside(const UTF16String& text, const StyleMap& styles,
                      const std::string& separatorBlock) {
  const std::string utf8 = ToStd(zelm::UTF16to8(text));
  for (const auto& [style, runs] : styles) {
    for (const auto& [span, target] : runs) {
      const auto [start, length] = span;
      SCOPED_TRACE("style " + std::to_string(style) + " run (" + std::to_string(start) + ", " +
                   std::to_string(length) + ")");
      ASSERT_GE(start, 0);
      ASSERT_GE(length, 0);
      ASSERT_LE(static_cast<std::size_t>(start + length), utf8.size());
      if (style == kStyleSeparator) {
        EXPECT_EQ(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)),
                  separatorBlock);
      }
    }
  }
}

// A shown item whose block writes no text (no issue key, no name, no
// description, stage 3: no label) between two others, with the line break
// translated to nothing: its two separator blocks touch, the first one's
// trailing U+D800 against the second one's leading U+DC00.
TEST_F(HostTextTest, UnpairedSurrogatesOfTheSeparatorNeverJoin) {
  zelm::Localizer::Get().SetTranslations({{U8("private/zelmwhatsnew/Feature/Newline"), U8("")}});
  Register("first", "ZELM-1", u"First", u"", 3, true);
  Register("empty", "", u"", u"", 3, true);
  Load(WhatsNewText({{.version = "25.2", .grouping = "ZELM-1", .story = "ZELM-1", .message = "M"}}, "25.0"));

  const std::u16string separator = u"\xDC00\xD800";
  const UTF16String text = Show(0, separator);

  ASSERT_GE(styles[kStyleSeparator].size(), 2u);
  EXPECT_EQ(ToU16(text).find(u"\xD800\xDC00"), std::u16string::npos);
  ExpectRunsInside(text, styles, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The same for a separator that holds pairs and lone surrogates mixed:
// pairs stay, each lone one becomes U+FFFD.
TEST_F(HostTextTest, SeparatorsKeepTheirPairs) {
  struct Case {
    const char* name;
    std::u16string separator;
    std::string block;  // UTF-8, the line breaks around it included
  } cases[] = {
      {"a pair", u"\xD83D\xDE00", "\n\xF0\x9F\x98\x80\n"},
      {"a lone high surrogate at the end", u"ab\xD83D", "\nab\xEF\xBF\xBD\n"},
      {"a lone low surrogate at the start", u"\xDE00x", "\n\xEF\xBF\xBDx\n"},
      {"two high surrogates, then a low one", u"\xD83D\xD83D\xDE00",
       "\n\xEF\xBF\xBD\xF0\x9F\x98\x80\n"},
  };
  Register("first", "ZELM-1", u"First", u"", 3, true);
  Register("empty", "", u"", u"", 3, true);
  Load(WhatsNewText({{.version = "25.2", .grouping = "ZELM-1", .story = "ZELM-1", .message = "M"}}, "25.0"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UTF16String text = Show(0, c.separator);
    ASSERT_FALSE(styles[kStyleSeparator].empty());
    ExpectRunsInside(text, styles, c.block);
  }
}

}  // namespace
}  // namespace displaytest
