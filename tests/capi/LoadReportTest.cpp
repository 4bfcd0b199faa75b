// The load report of a list through the C interface: the C++ interface's
// report of the same text, field by field, for the example file, a binary
// file, a file without its header row and an empty text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CApiSupport.h"
#include "TestSupport.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

// The struct is returned by value, so the figures outlive the list, which is gone once the
// function returns. A failed call is recorded with EXPECT, since gtest's ASSERT macros cannot be
// used in a function that returns a value.
zwn_load_report ReportOf(const std::string& text) {
  const capitest::List list = capitest::Load(text, nullptr);
  zwn_load_report report{};
  // The size has to be in place before the call: a struct that claims less room than the report is
  // refused.
  report.size = sizeof report;
  EXPECT_EQ(zwn_list_load_report(list.get(), &report), ZWN_OK) << zwn_last_error();
  return report;
}

TEST(CApiLoadReport, EachFieldIsTheCppInterfaces) {
  const std::string header =
      "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,"
      "Earliest Relevant Change Version,Only Relevant Platform,URL,Changelist ID,Message\n";
  const std::string row = "25.2.0.0,MISC,ZELM-12,,,,,,,Faster start\n";
  // The literal holds NUL bytes, the first after eight others, so the length is given explicitly;
  // built from the pointer alone, the string would end there. The subtracted 1 drops the literal's
  // own terminator.
  constexpr char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x7f\xff\xfe";
  const std::string png(kPng, sizeof kPng - 1);
  struct Case {
    const char* name;
    std::string text;
    bool header;
    // True when no change row survives; compared below with a kept count of 0.
    bool keptNone;
  } cases[] = {
      {"the example file", capitest::ReadFile(std::string(ZELM_EXAMPLES_DIR) + "/WhatsNew.csv"),
       true, false},
      {"a binary file", png, false, true},
      {"a file without its header row", "25.1,Changes-Since,,,,,,,,\n" + row + row, false, false},
      {"an empty text", "", false, true},
      {"a header and blank rows", header + "\n,,,\n" + row, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const zwn_load_report report = ReportOf(c.text);
    // The C++ side gets the same bytes with their length, so NULs in the binary text reach both
    // readers.
    const zelmwhatsnew::LoadReport expected =
        zelmwhatsnew::FeatureListData(zelm::UTF8String(c.text.data(), c.text.size()), {}, {})
            .GetLoadReport();
    EXPECT_EQ(report.size, sizeof report);
    EXPECT_EQ(report.header_row, expected.hasHeaderRow ? 1u : 0u);
    // Also checked against the table's own value, so an error shared by both interfaces still
    // shows.
    EXPECT_EQ(report.header_row, c.header ? 1u : 0u);
    EXPECT_EQ(report.utf16_byte_order_mark, expected.utf16ByteOrderMark ? 1u : 0u);
    // Text handed over directly counts as found, even when it is empty.
    EXPECT_EQ(report.resource_found, 1u);
    EXPECT_EQ(report.bytes_read, expected.bytesRead);
    EXPECT_EQ(report.bytes_read, c.text.size());
    EXPECT_EQ(report.rows_read, expected.rowsRead);
    EXPECT_EQ(report.changes_since_rows, expected.changesSinceRows);
    EXPECT_EQ(report.change_rows_kept, expected.changeRowsKept);
    EXPECT_EQ(report.change_rows_kept == 0, c.keptNone);
    EXPECT_EQ(report.skipped_blank, expected.skippedBlank);
    EXPECT_EQ(report.skipped_field_count, expected.skippedFieldCount);
    EXPECT_EQ(report.skipped_empty_grouping_id, expected.skippedEmptyGroupingID);
    EXPECT_EQ(report.skipped_read_as_header, expected.skippedReadAsHeader);
    EXPECT_EQ(report.skipped_no_item, expected.skippedNoItem);
    EXPECT_EQ(report.invalid_utf8_bytes, expected.invalidUTF8Bytes);
    EXPECT_EQ(report.control_character_bytes, expected.controlCharacterBytes);
  }
  // Keeps the comparison above from passing on a count that is zero on both sides.
  EXPECT_GT(ReportOf(png).invalid_utf8_bytes, 0u);
  EXPECT_EQ(ReportOf("25.1,Changes-Since,,,,,,,,\n" + row).skipped_read_as_header, 1u);
}

TEST(CApiLoadReport, TheSizeSaysHowMuchTheCallerHasRoomFor) {
  const capitest::List list = capitest::Load("", nullptr);
  zwn_load_report small{};
  // Eight bytes short of the struct: refused, and the message names the size expected.
  small.size = sizeof small - 8;
  EXPECT_EQ(zwn_list_load_report(list.get(), &small), ZWN_ERROR_INVALID_ARGUMENT);
  EXPECT_NE(std::string(zwn_last_error()).find("sizeof(zwn_load_report)"), std::string::npos);
  // A struct of a later header, with a field beyond this one's: left alone.
  struct Later {
    zwn_load_report report;
    std::uint64_t added;
  } later{};
  later.report.size = sizeof later;
  // A marker just past the report: a call that wrote as many bytes as the size claims would change
  // it.
  later.added = 77;
  ASSERT_EQ(zwn_list_load_report(list.get(), &later.report), ZWN_OK);
  EXPECT_EQ(later.report.size, sizeof later);
  EXPECT_EQ(later.added, 77u);
  EXPECT_EQ(zwn_list_load_report(nullptr, &later.report), ZWN_ERROR_INVALID_ARGUMENT);
}

}  // namespace
