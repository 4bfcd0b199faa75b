// The program's conversions of the library's strings.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/Controls.h"
#include "common/Utf8.h"

// The display text's UTF-8 is zelm::UTF16to8's, written in one pass: also for
// unpaired surrogates and for text whose characters beyond ASCII outgrow the
// room made for them at first.
TEST(DisplayTextToUtf8Test, GivesTheBytesOfTheCoreConversion) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {"empty", u"", ""},
      {"ascii", u"a\tb\n", "a\tb\n"},
      {"two, three and four bytes", u"\u00e9\u20ac\U0001F600",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"lead at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
      {"lead before a non-trail", std::u16string(u"\xD83D") + u"b",
       "\xEF\xBF\xBD"
       "b"},
      {"trail alone", u"\xDE00", "\xEF\xBF\xBD"},
      {"trail before lead", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beyond the room", std::u16string(1000, u'\u4e2d'), std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const zelm::UTF8String core = zelm::UTF16to8(std::u16string_view(c.text));
    const std::string utf8 = whatsnew::ToStd(std::u16string_view(c.text));
    EXPECT_EQ(utf8, std::string(core.data(), core.size()));
    if (!c.utf8.empty()) {
      EXPECT_EQ(utf8, c.utf8);
    }
  }
}

// A text as a message shows it: controls escaped, bytes that are not UTF-8
// as U+FFFD, everything else as it is.
TEST(ForMessageTest, EscapesControlsAndReplacesWhatIsNotUtf8) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "caf\u00e9 \U0001F389, 50%", "caf\u00e9 \U0001F389, 50%"},
      {"line feed", "a\n::error::b", "a\\x0a::error::b"},
      {"tab, return, escape, delete", std::string("\t\r\x1b\x7f\0z", 6),
       "\\x09\\x0d\\x1b\\x7f\\x00z"},
      {"C1 control", "a\u0085b\u009b", "a\\u0085b\\u009b"},
      {"not UTF-8",
       "a\xff\xc3"
       "b\xe2\x82",
       "a\ufffd\ufffdb\ufffd\ufffd"},
      {"a backslash stays", "C:\\x", "C:\\x"},
      {"control past the first eight bytes", "sixteen bytes ok\nrest", "sixteen bytes ok\\x0arest"},
      {"delete ending the second eight", "fifteen bytes o\x7f", "fifteen bytes o\\x7f"},
      {"not UTF-8 after a long stretch", "a stretch of plain\xff", "a stretch of plain\ufffd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(whatsnew::ForMessage(c.text), c.shown);
  }
}
