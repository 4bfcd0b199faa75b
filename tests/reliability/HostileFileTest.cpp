// What's New texts that no author meant to write: NUL bytes, invalid UTF-8,
// byte-order marks inside fields, unterminated quotes, carriage returns
// without line feeds, rows of ten megabytes and a million commas. Each gives
// a defined list, not merely no crash.
#include <gtest/gtest.h>

#include "ReliabilitySupport.h"

namespace {

using namespace reliabilitytest;
using zelmtest::ToStd;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
const std::string kBOM = "\xEF\xBB\xBF";

TEST(HostileFileTest, OddBytesInAChangeRowGiveOneDefinedChangeLine) {
  struct Case {
    const char* name;
    std::string row;
    std::string item;
    std::string message;
    std::string groupingID;  // as stored: lower-cased, after the UTF-16 round trip
    bool unknownGroupingID;
  } cases[] = {
      {"NUL inside the message", std::string("25.2,MISC,,,,,,,,hello\0world", 28), "MISC",
       std::string("hello\0world", 11), "misc", false},
      {"NUL inside the grouping ID", std::string("25.2,MI\0SC,,,,,,,,x", 19), "INTERNAL", "x",
       std::string("mi\0sc", 5), true},
      {"truncated sequence in the message", "25.2,MISC,,,,,,,,caf\xC3(", "MISC",
       "caf" + kReplacement + "(", "misc", false},
      {"encoded surrogate in the message", "25.2,MISC,,,,,,,,a\xED\xA0\x80z", "MISC",
       "a" + kReplacement + "z", "misc", false},
      {"lone trail bytes in the message", "25.2,MISC,,,,,,,,\x80\x80", "MISC",
       kReplacement + kReplacement, "misc", false},
      {"invalid byte as the grouping ID", "25.2,\xFF,,,,,,,,x", "INTERNAL", "x", kReplacement,
       true},
      {"BOM before the grouping ID", "25.2," + kBOM + "MISC,,,,,,,,x", "INTERNAL", "x",
       kBOM + "misc", true},
      {"BOM before the message", "25.2,MISC,,,,,,,," + kBOM + "x", "MISC", kBOM + "x", "misc",
       false},
      {"blank grouping ID", "25.2, ,,,,,,,,x", "INTERNAL", "x", " ", true},
      {"unterminated quote quotes the rest of the row", "25.2,MISC,,,,,,,,\"open, still open",
       "MISC", "open, still open", "misc", false},
      {"carriage return inside a row joins no rows", "25.2,MISC,,,,\r,,,,merged", "MISC", "merged",
       "misc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedList list(kHeader + "\n" + c.row + "\n25.3,BUGFIX,,,,,,,,after\n");
    const auto changes = ChangesOf(*list.data);
    ASSERT_EQ(changes.size(), 2u);
    // "BUGFIX" stands between "MISC" and "INTERNAL" in the order.
    const bool oddFirst = changes[0].itemKey != "BUGFIX";
    const FiledChange& odd = changes[oddFirst ? 0 : 1];
    const FiledChange& next = changes[oddFirst ? 1 : 0];
    EXPECT_EQ(odd.itemKey, c.item);
    EXPECT_EQ(ToStd(odd.change->GetDescription()), c.message);
    EXPECT_EQ(ToStd(odd.change->GetJIRAEpicID()), c.groupingID);
    EXPECT_EQ(odd.change->HasUnknownGroupingID(), c.unknownGroupingID);
    // The next row is read as usual, whatever the row before it held.
    EXPECT_EQ(next.itemKey, "BUGFIX");
    EXPECT_EQ(ToStd(next.change->GetDescription()), "after");
  }
}

TEST(HostileFileTest, RowsThatAreNoChangeRowsGiveNoChangeLines) {
  const std::string millionCommas(1'000'000, ',');
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"a million commas", kHeader + "\n" + millionCommas},
      {"a change row followed by a million commas",
       kHeader + "\n25.2,MISC,,,,,,,,x" + millionCommas},
      {"unterminated quote that swallows the columns", kHeader + "\n25.2,\"MISC,,,,,,,,x"},
      {"NUL bytes only", std::string(4096, '\0')},
      {"a million line feeds", std::string(1'000'000, '\n')},
      {"nine fields", kHeader + "\n25.2,MISC,,,,,,,x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedList list(c.text);
    EXPECT_TRUE(ChangesOf(*list.data).empty());
    EXPECT_EQ(ToStd(list.data->GetChangesSinceVersion()), "");
  }
}

TEST(HostileFileTest, QuotedMillionCommasAreOneMessage) {
  const std::string millionCommas(1'000'000, ',');
  LoadedList list(kHeader + "\n25.2,MISC,,,,,,,,\"" + millionCommas + "\"");
  const auto changes = ChangesOf(*list.data);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(ToStd(changes[0].change->GetDescription()), millionCommas);
}

// A carriage return ends no row, so a file with carriage returns alone is a
// single row of all its fields, which is no change row; the same lines with
// CR LF or LF ends are the header and two change rows.
TEST(HostileFileTest, CarriageReturnsAloneMakeTheWholeFileOneRow) {
  const std::string rows[] = {kHeader, "25.2,MISC,,,,,,,,first", "25.2,BUGFIX,,,,,,,,second"};
  struct Case {
    const char* name;
    std::string lineEnd;
    std::size_t changeLines;
  } cases[] = {{"CR only", "\r", 0}, {"CR LF", "\r\n", 2}, {"LF only", "\n", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (const auto& row : rows) text += row + c.lineEnd;
    LoadedList list(text);
    EXPECT_EQ(ChangesOf(*list.data).size(), c.changeLines);
  }
}

TEST(HostileFileTest, ByteOrderMarkIsRemovedFromTheHeaderOnly) {
  LoadedList list(kBOM + kHeader + "\n" + kBOM + "24.0,Changes-Since\n25.2,MISC,,,,,,,,x\n");
  EXPECT_EQ(ToStd(list.data->GetChangesSinceVersion()), kBOM + "24.0");
  ASSERT_EQ(ChangesOf(*list.data).size(), 1u);
  const Rendered rendered = Render(*list.data, 0);
  EXPECT_NE(rendered.text.find(u"Changes since v\uFEFF24.0"), UTF16String::npos);
}

TEST(HostileFileTest, HugeRows) {
  const std::string huge(10 * 1024 * 1024, 'x');
  {
    SCOPED_TRACE("a ten-megabyte message");
    LoadedList list(kHeader + "\n25.2,MISC,,,,,,,," + huge + "\n");
    const auto changes = ChangesOf(*list.data);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].change->GetDescription().size(), huge.size());
    const Rendered rendered = Render(*list.data, 0);
    bool runOverTheMessage = false;
    for (const auto& run : rendered.styles.at(zelmwhatsnew::kStyleChangeText)) {
      runOverTheMessage |= run.first.second == static_cast<std::int32_t>(huge.size());
    }
    EXPECT_TRUE(runOverTheMessage);
  }
  {
    // A megabyte is enough here, and keeps the unoptimised sanitizer build quick.
    SCOPED_TRACE("a one-megabyte row without commas");
    LoadedList list(kHeader + "\n" + std::string(1024 * 1024, 'x') + "\n25.2,MISC,,,,,,,,x\n");
    EXPECT_EQ(ChangesOf(*list.data).size(), 1u);
  }
}

TEST(HostileFileTest, UnknownFlagBitsChangeNothing) {
  LoadedList list(kHeader + "\n25.2,MISC,,,,,,,,fix\n25.2,INTERNAL,,,,,,,,note\n");
  constexpr unsigned char kNamedFlags[] = {0x00, 0x01, 0x05, 0x10, 0x1F};
  constexpr unsigned char kUnnamedBits[] = {0x20, 0x40, 0x80, 0xE0};
  for (const unsigned char flags : kNamedFlags) {
    SCOPED_TRACE(static_cast<int>(flags));
    const UTF16String expected = Render(*list.data, flags).text;
    for (const unsigned char high : kUnnamedBits) {
      EXPECT_EQ(Render(*list.data, static_cast<unsigned char>(flags | high)).text, expected);
      EXPECT_EQ(list.data->IsAnythingNew(static_cast<unsigned char>(flags | high)),
                list.data->IsAnythingNew(flags));
    }
  }
}

}  // namespace
