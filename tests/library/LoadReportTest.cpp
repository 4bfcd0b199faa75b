// The load report: what a load made of its text, row by row and byte by
// byte, for a missing resource, a binary file, a file without its header,
// the example file and the skip reasons one at a time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "LibraryTestSupport.h"
#include "zelmui/ResourceManager.h"
#include "zelmwhatsnew/LoadReport.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace zelmwhatsnew {
// Printed by the failures below.
void PrintTo(const LoadReport& r, std::ostream* out) {
  *out << "{found " << r.resourceFound << ", bytes " << r.bytesRead << ", rows " << r.rowsRead
       << ", header " << r.hasHeaderRow << ", changes-since " << r.changesSinceRows << ", kept "
       << r.changeRowsKept << ", blank " << r.skippedBlank << ", field count "
       << r.skippedFieldCount << ", empty grouping " << r.skippedEmptyGroupingID
       << ", read as header " << r.skippedReadAsHeader << ", no item " << r.skippedNoItem
       << ", invalid UTF-8 " << r.invalidUTF8Bytes << ", control " << r.controlCharacterBytes
       << ", UTF-16 BOM " << r.utf16ByteOrderMark << "}";
}
}  // namespace zelmwhatsnew

namespace libtest {
namespace {

using zelmtest::U8;
using zelmwhatsnew::LoadReport;

// Packs the fourteen report fields into one tuple so that two reports compare in a single check. A
// field left out of this list would go unchecked by every test that uses ExpectReport.
auto Fields(const LoadReport& r) {
  return std::tuple(r.resourceFound, r.bytesRead, r.rowsRead, r.hasHeaderRow, r.changesSinceRows,
                    r.changeRowsKept, r.skippedBlank, r.skippedFieldCount, r.skippedEmptyGroupingID,
                    r.skippedReadAsHeader, r.skippedNoItem, r.invalidUTF8Bytes,
                    r.controlCharacterBytes, r.utf16ByteOrderMark);
}

// Compares whole reports, then checks the bookkeeping rule that each row read falls into one
// class: header, Changes-Since, kept or skipped. For the case with blank rows that is 6 = 1 + 0 +
// 1 + 4. A change row taken as the header leaves hasHeaderRow false and counts as skipped, so two
// such rows give 2 = 0 + 0 + 1 + 1.
void ExpectReport(const LoadReport& actual, const LoadReport& expected) {
  EXPECT_EQ(Fields(actual), Fields(expected)) << ::testing::PrintToString(actual);
  EXPECT_EQ(actual.rowsRead, (actual.hasHeaderRow ? 1u : 0u) + actual.changesSinceRows +
                                 actual.changeRowsKept + actual.RowsSkipped());
}

// Shared by the tests of this file and not cleared between them. That does no harm here, since the
// expectations look at the report and not at the store.
zelmtest::RecordingStore store;

// Runs a full load, so the section items exist and a MISC row finds a taker. The report is
// returned by value because the list ends with this function.
LoadReport ReportOf(const std::string& text) {
  const FeatureListData list(U8(text), GetFrom(store), SetInto(store));
  return list.GetLoadReport();
}

// Nine commas make the ten fields a change row needs; one more or one fewer would count under
// skippedFieldCount.
const std::string kChange = "25.2,MISC,ZELM-1,,,,,,,A change\n";

TEST(LoadReportTest, ReportsEachReason) {
  // The sample contains NUL bytes, so its length comes from the array size, less the terminator.
  // Its two line feeds make three rows of one field each. The byte 0x89 is the one invalid byte;
  // 0x1A, six NULs and 0x10 are the eight control characters, as carriage returns and line feeds
  // are not counted.
  const char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
  const std::string png(kPng, sizeof kPng - 1);
  // Fields that a case leaves out must keep their defaults. In the case with broken UTF-8, C3, E2,
  // 82 and FF count as four invalid bytes, so a cut sequence counts by byte. 1B, 07 and 7F are the
  // three control characters; the tab is not one.
  struct Case {
    const char* name;
    std::string text;
    LoadReport expected;
  } cases[] = {
      {"empty text", "", {}},
      {"header only", kHeader, {.rowsRead = 1, .hasHeaderRow = true}},
      {"header, Changes-Since and a change, no final line feed",
       kHeader + "25.1,Changes-Since,,,,,,,,\n25.2,MISC,,,,,,,,x",
       {.rowsRead = 3, .hasHeaderRow = true, .changesSinceRows = 1, .changeRowsKept = 1}},
      {"without its header: the first change row is taken as the header",
       kChange + kChange,
       {.rowsRead = 2, .changeRowsKept = 1, .skippedReadAsHeader = 1}},
      {"blank rows: empty, blanks and tabs, commas, a carriage return",
       kHeader + "\n \t\n,,,,,,,,,\n\r\n" + kChange,
       {.rowsRead = 6, .hasHeaderRow = true, .changeRowsKept = 1, .skippedBlank = 4}},
      {"a row of nine fields and a row of eleven",
       kHeader + "25.2,MISC,,,,,,,x\n25.2,MISC,,,,,,,,x,y\n",
       {.rowsRead = 3, .hasHeaderRow = true, .skippedFieldCount = 2}},
      {"ten fields without a grouping ID",
       kHeader + "25.2,,,,,,,,,x\n",
       {.rowsRead = 2, .hasHeaderRow = true, .skippedEmptyGroupingID = 1}},
      {"bytes that are not UTF-8 and control characters",
       kHeader + "25.2,MISC,,,,,,,,a\xC3(\xE2\x82 \xFF\x1B\x07\x7F\tb\n",
       {.rowsRead = 2,
        .hasHeaderRow = true,
        .changeRowsKept = 1,
        .invalidUTF8Bytes = 4,
        .controlCharacterBytes = 3}},
      {"a long row of commas, blanks, tabs and carriage returns is blank",
       kHeader + std::string(50000, ',') + " \t\r,\t" + std::string(50000, ',') + "\n",
       {.rowsRead = 2, .hasHeaderRow = true, .skippedBlank = 1}},
      {"a long blank row with text in its last field",
       kHeader + std::string(50000, ',') + "x\n",
       {.rowsRead = 2, .hasHeaderRow = true, .skippedFieldCount = 1}},
      {"a long row of ten fields' worth of text and commas after them",
       kHeader + "25.2,MISC,,,,,,,,x" + std::string(50000, ',') + "\n",
       {.rowsRead = 2, .hasHeaderRow = true, .skippedFieldCount = 1}},
      {"a long Changes-Since row",
       kHeader + "25.1,Changes-Since" + std::string(50000, ',') + "y\n" + kChange,
       {.rowsRead = 3, .hasHeaderRow = true, .changesSinceRows = 1, .changeRowsKept = 1}},
      {"a PNG",
       png,
       {.rowsRead = 3, .skippedFieldCount = 3, .invalidUTF8Bytes = 1, .controlCharacterBytes = 8}},
      {"UTF-16 with its byte-order mark",
       std::string("\xFF\xFE"
                   "A\0,\0B\0",
                   8),
       {.rowsRead = 1,
        .skippedFieldCount = 1,
        .invalidUTF8Bytes = 2,
        .controlCharacterBytes = 3,
        .utf16ByteOrderMark = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table leaves bytesRead out, so it is filled in on a copy from the length of the text.
    LoadReport expected = c.expected;
    expected.bytesRead = c.text.size();
    ExpectReport(ReportOf(c.text), expected);
  }
}

// The example file: a title line before its header, then item titles
// written as rows of their own, which the loader skips.
TEST(LoadReportTest, TheExampleFile) {
  const std::string text = zelmtest::ReadFixture("../../examples/WhatsNew.csv");
  const LoadReport report = ReportOf(text);
  // The classes add up to the rows read: 1 + 1 + 28 + 1 + 1 + 8 = 40. An edit to the example file
  // that adds or removes rows needs new numbers here.
  ExpectReport(report, {.bytesRead = text.size(),
                        .rowsRead = 40,
                        .hasHeaderRow = true,
                        .changesSinceRows = 1,
                        .changeRowsKept = 28,
                        .skippedBlank = 1,
                        .skippedFieldCount = 1,
                        .skippedEmptyGroupingID = 8});
}

TEST(LoadReportTest, AChangeRowThatNoItemTakes) {
  // Only the parsing stage runs on this probe, so there are neither feature nor section items. The
  // row is well formed, yet nothing can take it, and it counts as skippedNoItem.
  ListProbe list(GetFrom(store), SetInto(store));
  list.ParseWhatsNewData(U8(kHeader + kChange));
  ExpectReport(list.GetLoadReport(), {.bytesRead = kHeader.size() + kChange.size(),
                                      .rowsRead = 2,
                                      .hasHeaderRow = true,
                                      .skippedNoItem = 1});
}

TEST(LoadReportTest, AMissingResource) {
  zelm::ui::ResourceManager resources;
  resources.AddResource(u"WhatsNew.csv", u"csv", {kHeader.begin(), kHeader.end()});
  // Both paths end without a change row, so HeldNoChangeRow() cannot tell a missing file from one
  // with only a header; resourceFound can.
  struct Case {
    const char* path;
    bool found;
  } cases[] = {{"WhatsNew.csv", true}, {"Missing.csv", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto list =
        zelmwhatsnew::GetWhatsNew(U8(c.path), &resources, GetFrom(store), SetInto(store));
    const LoadReport& report = list->GetLoadReport();
    EXPECT_EQ(report.resourceFound, c.found);
    EXPECT_EQ(report.rowsRead, c.found ? 1u : 0u);
    EXPECT_TRUE(report.HeldNoChangeRow());
  }
}

}  // namespace
}  // namespace libtest
