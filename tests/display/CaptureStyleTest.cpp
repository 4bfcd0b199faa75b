// CaptureStyle on its own: UTF-8 byte positions, offsets, and the order of
// the runs it appends.
#include <gtest/gtest.h>

#include <vector>

#include "DisplaySupport.h"
#include "display/Styles.h"

namespace displaytest {
namespace {

using zelmwhatsnew::kStyleAside;
using zelmwhatsnew::kStyleIssueLink;
using zelmwhatsnew::kStyleLink;
using zelmwhatsnew::StyleRun;

class CaptureStyleTest : public DisplayTest {
 protected:
  void SetUp() override { Load(WhatsNewText({})); }
};

TEST_F(CaptureStyleTest, CountsUtf8BytesOfTextAndRun) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string run;
    int startOffset;
    int lengthOffset;
    std::int32_t start;
    std::int32_t length;
  } cases[] = {
      {"ascii", u"abc", u"de", 0, 0, 3, 2},
      {"empty run at the end", u"abc", u"", 0, 0, 3, 0},
      {"empty text and run", u"", u"", 0, 0, 0, 0},
      {"two-byte letter", u"Caf\u00e9", u"\u00e9t\u00e9", 0, 0, 5, 5},
      {"em dash counts three", u"a\u2014b", u"\u2014", 0, 0, 5, 3},
      {"outside the basic plane counts four", u"\U0001F600", u"x\U0001F600", 0, 0, 4, 5},
      {"two zero width no-break spaces count six", u"\uFEFF\uFEFF", u"", 0, 0, 6, 0},
      {"link offsets skip the opening blank", u"ab", u" ZELM-1", 1, -1, 3, 6},
      {"negative and positive offsets", u"abcd", u"xy", -2, 3, 2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StyleMap map;
    data->CaptureStyle(kStyleIssueLink, UTF16String(c.text.begin(), c.text.end()),
                       UTF16String(c.run.begin(), c.run.end()), c.startOffset, c.lengthOffset,
                       u"https://t", map);
    ASSERT_EQ(map.size(), 1u);
    ASSERT_EQ(map.count(kStyleIssueLink), 1u);
    ASSERT_EQ(map.at(kStyleIssueLink).size(), 1u);
    const StyleRun& run = map.at(kStyleIssueLink).front();
    EXPECT_EQ(run.first.first, c.start);
    EXPECT_EQ(run.first.second, c.length);
    EXPECT_EQ(zelmtest::ToStd(run.second), "https://t");
  }
}

TEST_F(CaptureStyleTest, AppendsInCallOrderAndLeavesOtherStylesAlone) {
  StyleMap map;
  map[kStyleLink].push_back({{7, 1}, u"kept"});
  // The second run starts before the first: nothing sorts or merges them.
  data->CaptureStyle(kStyleAside, u"abcdef", u"gh", 0, 0, u"", map);
  data->CaptureStyle(kStyleAside, u"ab", u"cdefgh", 0, 0, u"", map);
  data->CaptureStyle(kStyleAside, u"ab", u"cdefgh", 0, 0, u"", map);

  EXPECT_EQ(DescribeStyles(map),
            "kStyleAside: (6,2,\"\") (2,6,\"\") (2,6,\"\")\n"
            "kStyleLink: (7,1,\"kept\")\n");
}

// The display's writer keeps the UTF-8 length as pieces are appended; each
// run it records must start where CaptureStyle would put it, at the UTF-8
// length of the whole text so far as the conversion counts it, also where a
// surrogate pair is split across two pieces or a surrogate stands alone.
TEST(DisplayWriterTest, RunStartsCountTheWholeTextSoFar) {
  struct Case {
    const char* name;
    std::vector<std::u16string> pieces;
  } cases[] = {
      {"pair split across two pieces", {u"a\xD83D", u"\xDE00z"}},
      {"pair split at the top of the range", {u"\xDBFF", u"\xDFFF"}},
      {"pair split with an empty piece between", {u"\xD83D", u"", u"\xDE00"}},
      {"lone high surrogate before text", {u"\xD83D", u"x"}},
      {"two high surrogates, then a low one", {u"\xD83D", u"\xD83D", u"\xDE00"}},
      {"low surrogate before a high one", {u"\xDE00", u"\xD83D"}},
      {"whole pair, then a lone low surrogate", {u"\U0001F600", u"\xDE00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StyleMap styles;
    zelmwhatsnew::DisplayWriter writer(styles);
    std::vector<std::int32_t> expectedStarts;
    UTF16String sofar;
    for (const std::u16string& piece : c.pieces) {
      writer.Append(UTF16String(piece.begin(), piece.end()));
      sofar.append(piece.begin(), piece.end());
      writer.Run(kStyleAside, u"");
      expectedStarts.push_back(static_cast<std::int32_t>(zelm::UTF16to8(sofar).size()));
    }
    std::vector<std::int32_t> starts;
    for (const StyleRun& run : styles[kStyleAside]) starts.push_back(run.first.first);
    EXPECT_EQ(starts, expectedStarts);
    EXPECT_EQ(ToU16(writer.TakeText()), ToU16(sofar));
  }
}

}  // namespace
}  // namespace displaytest
