// The file format of the authoring interface: the column table against the
// change line's keys and the loader's lower-casing, where rows begin in the
// file, and fields split at other separators with the loader's quotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"
#include "zelmwhatsnew/authoring/FileFormat.h"
#include "zelmwhatsnew/authoring/Rows.h"

namespace {

namespace au = zelmwhatsnew::authoring;
using zelm::UTF8String;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::FeatureListDetail;

std::vector<std::string> Std(const std::vector<UTF8String>& fields) {
  std::vector<std::string> out;
  for (const UTF8String& field : fields) out.push_back(zelmtest::ToStd(field));
  return out;
}

TEST(ColumnTableTest, ColumnsInFileOrderWithTheChangeLineKeys) {
  // The loader's own key constants, in the order the columns stand in the file. The loop reads
  // keys[i] for i up to kColumnCount, so this array needs an entry for each column of the table,
  // in the same place.
  const std::string* const keys[] = {&FeatureListDetail::kKeyVersionAdded,
                                     &FeatureListDetail::kKeyJIRAEpicID,
                                     &FeatureListDetail::kKeyJIRAStoryBugTaskID,
                                     &FeatureListDetail::kKeySalienceOptional,
                                     &FeatureListDetail::kKeyRequestFeedbackOptional,
                                     &FeatureListDetail::kKeyRelevantFirstVersionOptional,
                                     &FeatureListDetail::kKeyRelevantPlatformOptional,
                                     &FeatureListDetail::kKeyViewMoreURL,
                                     &FeatureListDetail::kKeySHANum,
                                     &FeatureListDetail::kKeyDescription};
  std::string header;
  for (std::size_t i = 0; i < au::kColumnCount; ++i) {
    const au::ColumnInfo& info = au::kColumns[i];
    // The enum value doubles as the index into kColumns; code that looks up a column by its enum
    // relies on this, so a column put in the middle has to move both.
    EXPECT_EQ(static_cast<std::size_t>(info.column), i);
    EXPECT_EQ(info.fieldKey, *keys[i]);
    EXPECT_TRUE(info.title.starts_with(info.shortTitle)) << info.title;
    EXPECT_FALSE(info.label.empty());
    // The comma goes before each title except the first, so the joined text has no comma at its
    // end and can be compared as a whole header row.
    header += (i == 0 ? "" : ",") + std::string(info.title);
  }
  EXPECT_EQ(header,
            "App Version,Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC),Jira ID (Story / "
            "Task / Bug),Salience,Ask User For Rating,Earliest Relevant Change Version,Only "
            "Relevant Platform,URL To Discussion Thread,Changelist ID,Public/Internal message");
}

// A row with capitals in every column: the loaded change line holds
// lower-cased exactly the columns the table marks.
TEST(ColumnTableTest, LowerCasedColumnsAreThoseTheLoaderLowerCases) {
  zelmtest::RecordingStore store;
  // Ten fields, each with at least one capital, so the lower-cased and the written form differ in
  // every column, and a wrong mark in the table shows whichever way it is wrong.
  const std::string row = "V25.2,INTERNAL,KEY-1,SAL,ASK,V24,PLAT,https://X,SHA,MSG";
  const FeatureListData list(zelmtest::U8("header\n" + row + "\n" + row + "\n"),
                             zelmtest::GetFrom(store), zelmtest::SetInto(store));
  const std::vector<au::ChangeLine> lines = au::ChangeLinesOf(list);
  ASSERT_EQ(lines.size(), 1U);  // the first row is the header
  const std::vector<UTF8String> written = au::SplitFields(row);
  for (std::size_t i = 0; i < au::kColumnCount; ++i) {
    const std::string value = zelmtest::ToStd(written[i]);
    const std::string lower = zelmtest::ToStd(zelm::LowerCase(written[i]));
    // The mark picks which form is expected: for a marked column V25.2 has to come back as v25.2,
    // for an unmarked one it has to come back as written.
    EXPECT_EQ(lines[0].fields[i], au::kColumns[i].lowerCased ? lower : value)
        << au::kColumns[i].title;
  }
  EXPECT_EQ(lines[0].fileLine, 3U);
}

// Where change rows begin: every line feed ends a row, also between quotes.
TEST(FileLineTest, ChangeRowsBeginOnTheirLines) {
  const std::string header = "h1,h2,h3,h4,h5,h6,h7,h8,h9,h10";
  // Nine commas make the ten fields of a change row, the last still open: what a case appends
  // becomes its message. An opening quote there runs to the line feed at most, so in "quoted line
  // feed" the text after it is a change row again.
  const std::string change = "25.2,MISC,,,,,,,,";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::size_t> changeLines;
  } cases[] = {
      {"plain", header + "\n" + change + "a\n" + change + "b", {2, 3}},
      {"crlf", header + "\r\n" + change + "a\r\n\r\n" + change + "b\r\n", {2, 4}},
      {"quoted line feed",
       header + "\n" + change + "\"a\n" + change + "b\"\n" + change + "c",
       {2, 3, 4}},
      {"quoted line feed, rest skipped",
       header + "\n" + change + "\"two\nlines\"\n" + change,
       {2, 4}},
      {"title row first", "Title\n\n" + header + "\n" + change + "x\n", {4}},
      {"carriage returns only", header + "\r" + change + "x\r", {}},
      {"blank lines", "\n\n" + header + "\n\n\n" + change + "x", {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::RecordingStore store;
    const FeatureListData list(zelmtest::U8(c.text), zelmtest::GetFrom(store),
                               zelmtest::SetInto(store));
    // The lines are found in two ways that have to agree: ReadRows walks the raw text and gives
    // each row a kind, while ChangeLinesOf starts from the changes the list has loaded.
    std::vector<std::size_t> fromRows;
    for (const au::Row& row : au::ReadRows(c.text, list)) {
      if (row.kind == au::RowKind::kChange) fromRows.push_back(row.line);
    }
    EXPECT_EQ(fromRows, c.changeLines);
    std::vector<std::size_t> fromList;
    for (const au::ChangeLine& line : au::ChangeLinesOf(list)) fromList.push_back(line.fileLine);
    EXPECT_EQ(fromList, c.changeLines);
  }
}

TEST(FileLineTest, RowsAreTheTextBetweenLineFeeds) {
  // Offsets count bytes from the start of the text: the first row takes bytes 0 to 3 and its line
  // feed byte 4, so the next begins at 5. The line feed at byte 10 leaves a last, empty row at 11,
  // the size of the text.
  const std::string text = "a,b\r\n\"c\nd\"\n";
  const std::vector<au::Row> rows = au::ReadRows(text, std::span<const UTF8String>());
  ASSERT_EQ(rows.size(), 4U);
  const char* raws[] = {"a,b\r", "\"c", "d\"", ""};
  const std::size_t offsets[] = {0, 5, 8, 11};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].line, i + 1);
    EXPECT_EQ(rows[i].raw, raws[i]);
    EXPECT_EQ(rows[i].offset, offsets[i]);
  }
  // The carriage return stays in raw, which is the text as it stands, but is dropped from the
  // fields: "b\r" is read as "b".
  EXPECT_EQ(Std(rows[0].fields), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Std(rows[1].fields), (std::vector<std::string>{"c"}));
  EXPECT_TRUE(rows[3].fields.empty());
  // An empty text has no rows at all, unlike the empty text after a last line feed, which counts
  // as one.
  EXPECT_TRUE(au::SplitRows("").empty());
}

// Another separator treats quotes as the loader does: a quoted separator is
// text, and a quoted "Changes-Since" is the keyword.
TEST(SplitFieldsTest, OtherSeparatorsKeepTheLoadersQuotes) {
  struct Case {
    const char* name;
    std::string row;
    char separator;
    // Quotes are dropped and switch quoting on and off, and a doubled quote is not kept as a
    // character: """x" gives x. A separator at the end adds an empty field, a carriage return is
    // left out, and an empty row has no fields rather than one empty field.
    std::vector<std::string> fields;
  } cases[] = {
      {"commas", "a,\"b,c\",d\r", ',', {"a", "b,c", "d"}},
      {"semicolons", "a;\"b;c\";d,e", ';', {"a", "b;c", "d,e"}},
      {"tabs", "a\t\"\"\"x\"\t", '\t', {"a", "x", ""}},
      {"open quote runs to the end", "a;\"b;c", ';', {"a", "b;c"}},
      {"empty row", "", ';', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Std(au::SplitFields(c.row, c.separator)), c.fields);
  }
  const std::vector<UTF8String> changesSince = au::SplitFields("25.1;\"Changes-Since\"", ';');
  EXPECT_TRUE(au::IsChangesSince(changesSince));
  EXPECT_TRUE(au::Qualifies(changesSince));
  // The separator decides the field count: split at commas this row is one long field and does not
  // qualify, split at semicolons it has the ten fields of a change row.
  EXPECT_FALSE(au::Qualifies(au::SplitFields("25.1;MISC;;;;;;;;", ',')));
  EXPECT_TRUE(au::Qualifies(au::SplitFields("25.1;MISC;;;;;;;;", ';')));
}

// A row of many fields keeps its first ones and counts the rest: it reports
// as many fields as before, and the kind the loader gives it.
TEST(LongRowsTest, KeepTheFirstFieldsAndCountTheRest) {
  // Far more fields than a row keeps, so that the count and the kept fields have to come apart.
  constexpr std::size_t kCommas = 100000;
  const std::string commas(kCommas, ',');
  struct Case {
    const char* name;
    std::string row;
    au::RowKind kind;
    std::vector<std::string> first;  // the fields kept, up to the first empty ones
  } cases[] = {
      {"commas only", commas, au::RowKind::kSkipped, {}},
      {"a change row and a run of commas",
       "25.2,MISC,,,,,,,,x" + commas,
       au::RowKind::kSkipped,
       {"25.2", "MISC", "", "", "", "", "", "", "", "x"}},
      {"a Changes-Since row of any length qualifies",
       "25.1,changes-since" + commas,
       au::RowKind::kChangesSince,
       {"25.1", "changes-since"}},
      {"quoted commas are one field",
       "\"" + commas + "\"" + commas,
       au::RowKind::kSkipped,
       {commas}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The opening Changes-Since row qualifies with two fields and takes the place of the header,
    // so the row under test is judged as a row after it.
    const std::string text = "h,Changes-Since\n" + c.row;
    const std::vector<au::Row> rows = au::ReadRows(text, std::span<const UTF8String>());
    ASSERT_EQ(rows.size(), 2u);
    const au::Row& row = rows[1];
    // One field more than there are commas. In the quoted case the first 100000 commas are text,
    // so 200000 + 1 - 100000 gives 100001 fields; the change row with its run has 9 + 100000 + 1 =
    // 100010, and not being ten, it is skipped.
    const std::size_t count =
        std::count(c.row.begin(), c.row.end(), ',') + 1 - (c.row.starts_with('"') ? kCommas : 0);
    EXPECT_EQ(row.fieldCount, count);
    EXPECT_EQ(row.kind, c.kind);
    ASSERT_EQ(row.fields.size(), au::kFieldsKept);
    std::vector<std::string> first = Std(row.fields);
    // Cuts the kept fields down to the part the case spells out; the loop below checks that the
    // remaining ones are empty. This needs kFieldsKept to be no smaller than the longest list of a
    // case, which is ten.
    first.resize(c.first.size());
    EXPECT_EQ(first, c.first);
    for (std::size_t i = c.first.size(); i < row.fields.size(); ++i) {
      EXPECT_TRUE(row.fields[i].empty()) << "field " << i + 1;
    }
    // The bounded split says the same of the row.
    std::size_t splitCount = 0;
    // Three kept fields are enough to judge the row, because the keyword stands in the second one
    // and the ten-field rule is answered by splitCount, not by the size of kept.
    const std::vector<UTF8String> kept = au::SplitFields(c.row, ',', 3, splitCount);
    EXPECT_EQ(splitCount, count);
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(au::Qualifies(kept, splitCount), c.kind == au::RowKind::kChangesSince);
  }
}

// Every field of a row, one at a time, where it begins on the row, cleaned
// as SplitFields cleans it; the visitor may stop early.
TEST(LongRowsTest, ReadFieldsHandsOnEveryFieldWithItsOffset) {
  class Fields : public au::FieldVisitor {
   public:
    explicit Fields(std::size_t stopAfter) : stopAfter_(stopAfter) {}
    // Records the field first and then says whether to go on, so the field that reaches the limit
    // is still in seen. With a limit of 2 the second call returns false and the third field is not
    // handed on.
    bool Visit(std::size_t index, std::size_t offset, const UTF8String& field) override {
      seen.emplace_back(index, offset, zelmtest::ToStd(field));
      return seen.size() < stopAfter_;
    }
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> seen;

   private:
    std::size_t stopAfter_;
  };
  // Offsets are places in the raw row, not in the cleaned text: the quoted field begins at its
  // quote, byte 2, and the third at the dropped carriage return, byte 8. The invalid byte FF
  // becomes the three bytes of U+FFFD, so offsets cannot be added up from the lengths of the
  // cleaned fields. The last field is empty and begins at 11, the length of the row.
  const std::string row = "a,\"b,c\",\r\xFF,";
  Fields all(100);
  au::ReadFields(row, all);
  using Seen = std::tuple<std::size_t, std::size_t, std::string>;
  EXPECT_EQ(all.seen,
            (std::vector<Seen>{{0, 0, "a"}, {1, 2, "b,c"}, {2, 8, "\xEF\xBF\xBD"}, {3, 11, ""}}));
  std::vector<std::string> split;
  for (const Seen& field : all.seen) split.push_back(std::get<2>(field));
  EXPECT_EQ(split, Std(au::SplitFields(row)));
  Fields two(2);
  au::ReadFields("x;y;z", two, ';');
  EXPECT_EQ(two.seen, (std::vector<Seen>{{0, 0, "x"}, {1, 2, "y"}}));
  Fields none(100);
  au::ReadFields("", none);
  EXPECT_TRUE(none.seen.empty());
}

TEST(ValueChecksTest, TheLoadersRules) {
  EXPECT_FALSE(au::IsMalformedPlatform("mac"));
  EXPECT_TRUE(au::IsMalformedPlatform("macOS"));
  EXPECT_TRUE(au::IsMalformedSalience("RequestRating"));
  EXPECT_FALSE(au::IsMalformedSalience("headline"));
  EXPECT_TRUE(au::IsMalformedViewMoreURL("HTTPS://x"));
  EXPECT_FALSE(au::IsMalformedViewMoreURL("https://x"));
  // Each part multiplies the number so far by 1000 and is added to it: 25, 25001, 25001000,
  // 25001000017. Missing parts are not filled up, so 25..1 stays at 25001, and numbers from
  // versions of different lengths do not compare as the versions do.
  EXPECT_EQ(au::VersionToNumber("25.1.0.17"), 25001000017);
  EXPECT_EQ(au::VersionToNumber("25..1"), 25001);
  EXPECT_TRUE(au::IsSectionKey("bugfix"));
  EXPECT_FALSE(au::IsInternalSectionKey("MISC"));
  EXPECT_EQ(au::PlatformOfClient("Macintosh"), au::RunningPlatform::kMac);
  EXPECT_TRUE(au::NamesRunningPlatform("WIN", au::RunningPlatform::kWindows));
  EXPECT_EQ(zelmtest::ToStd(au::PlatformDisplayName("win", "Linux")), "Windows");
}

// Versions as authors count them: part by part from the first.
TEST(AuthoringFileFormatTest, VersionOrder) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    // The exact result, -1, 0 or 1, and not just its sign, since it is compared for equality. A
    // part with text sorts after a number, and numbers too long for an integer still compare by
    // value.
    int order;
  } cases[] = {
      {"parts compare as numbers", "25.10", "25.2", 1},
      {"the first differing part decides", "24.9.9", "25.0", -1},
      {"a missing part counts as 0", "25.2", "25.2.0", 0},
      {"a missing part below a number", "25.2", "25.2.1", -1},
      {"leading zeros", "25.02", "25.2", 0},
      {"numbers longer than any integer", "99999999999999999999999.1", "99999999999999999999998.9",
       1},
      {"text after numbers", "25.x", "25.9", 1},
      {"text parts as bytes", "25.b", "25.a", 1},
      {"equal", "25.2.0.8", "25.2.0.8", 0},
      {"a later part beats more parts", "25.3", "25.2.0.45", 1},
      {"more parts of zeros are equal", "25.2.0.0", "25.2", 0},
      {"one part against four", "26", "25.99.99.99", 1},
      {"the last part as a number", "25.2.0.100", "25.2.0.99", 1},
      {"blanks around the version", " 25.2\t", "25.2", 0},
      {"a run of full stops is one", "25..2", "25.2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(au::CompareVersions(c.a, c.b), c.order);
    // Swapping the versions has to turn the sign round, so every case also tests its mirror image.
    EXPECT_EQ(au::CompareVersions(c.b, c.a), -c.order);
  }
}

TEST(AuthoringFileFormatTest, DecimalVersionsAreNumbersAndSingleFullStops) {
  for (const char* good : {"25", "25.1", "25.1.0.20", "007"}) {
    SCOPED_TRACE(good);
    EXPECT_TRUE(au::IsDecimalVersion(good));
  }
  // Stricter than CompareVersions, which accepts blanks around a version and takes a run of full
  // stops as one; here both make the version not decimal.
  for (const char* bad : {"", ".", "25.", ".25", "25..1", "v25.1", "25.1 ", "-1", "25,1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(au::IsDecimalVersion(bad));
  }
}

TEST(AuthoringFileFormatTest, VersionPartsSkipBlanksAndRunsOfFullStops) {
  using Parts = std::vector<std::string_view>;
  // Blanks at the ends, the doubled full stop and the one at the end give no empty parts, which is
  // why a text of full stops alone has no parts.
  EXPECT_EQ(au::VersionParts(" 25..2.x. "), (Parts{"25", "2", "x"}));
  EXPECT_EQ(au::VersionParts("..."), Parts{});
  EXPECT_EQ(au::VersionParts(""), Parts{});
}

}  // namespace
