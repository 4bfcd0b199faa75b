// The authoring interface against the loaded list, on every What's New text
// of the fixtures and the examples: each change row's filing, file line,
// fields and identities are those of the change line the loader made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AuthoringSupport.h"
#include "TestSupport.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"
#include "zelmwhatsnew/authoring/FileFormat.h"
#include "zelmwhatsnew/authoring/Rows.h"

namespace {

namespace au = zelmwhatsnew::authoring;
namespace fs = std::filesystem;
using zelm::UTF8String;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::FeatureListDetail;
using zelmwhatsnew::FeatureListItem;

std::vector<fs::path> WhatsNewTexts() {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(ZELM_FIXTURES_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() != ".json") {
      paths.push_back(entry.path());
    }
  }
  for (const auto& entry : fs::directory_iterator(ZELM_EXAMPLES_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("WhatsNew") && entry.path().extension() == ".csv") {
      paths.push_back(entry.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The value the loader stores for a column of a change row.
std::string Stored(const au::Row& row, std::size_t column) {
  const UTF8String value = column < row.fields.size() ? row.fields[column] : UTF8String();
  return zelmtest::ToStd(au::kColumns[column].lowerCased ? zelm::LowerCase(value) : value);
}

// Compares each row the reader hands on with the row ReadRows returned.
class RowComparer : public au::RowVisitor {
 public:
  explicit RowComparer(const std::vector<au::Row>& rows) : rows_(rows) {}
  void Visit(const au::Row& row) override {
    ASSERT_LT(seen_, rows_.size());
    const au::Row& expected = rows_[seen_++];
    EXPECT_EQ(row.line, expected.line);
    EXPECT_EQ(row.raw.data(), expected.raw.data());
    EXPECT_EQ(row.raw.size(), expected.raw.size());
    EXPECT_EQ(row.offset, expected.offset);
    EXPECT_EQ(row.fields, expected.fields) << "line " << row.line;
    EXPECT_EQ(row.kind, expected.kind);
    EXPECT_EQ(row.filed, expected.filed);
    EXPECT_EQ(row.itemKey, expected.itemKey) << "line " << row.line;
    EXPECT_EQ(row.unknownGroupingID, expected.unknownGroupingID);
  }
  std::size_t Seen() const { return seen_; }

 private:
  const std::vector<au::Row>& rows_;
  std::size_t seen_ = 0;
};

// The visitor form hands on the rows of the vector form, one at a time.
void ExpectSameRowsStreamed(const std::string& text, const FeatureListData& list,
                            const std::vector<au::Row>& rows) {
  RowComparer comparer(rows);
  au::ReadRows(text, list, comparer);
  EXPECT_EQ(comparer.Seen(), rows.size());
}

void ExpectAgreement(const std::string& name, const std::string& text) {
  SCOPED_TRACE(name);
  zelmtest::ResetStandIns();
  authoringtest::RegisterFeaturesNamedBy(text);
  zelmtest::RecordingStore store;
  const FeatureListData list(zelmtest::U8(text), zelmtest::GetFrom(store),
                             zelmtest::SetInto(store));
  const std::vector<au::Row> rows = au::ReadRows(text, list);

  // Rows: one per line, views into the text, the same filing for the
  // list's item keys as for the list.
  const std::vector<std::string_view> lines = au::SplitRows(text);
  ASSERT_EQ(rows.size(), lines.size());
  std::vector<UTF8String> keys;
  for (const auto& [key, item] : list.GetFeatureItems()) keys.push_back(key);
  const std::vector<au::Row> byKeys = au::ReadRows(text, keys);
  std::string changesSince;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].line, i + 1);
    EXPECT_EQ(rows[i].raw, lines[i]);
    EXPECT_EQ(rows[i].raw.data(), text.data() + rows[i].offset);
    EXPECT_EQ(byKeys[i].itemKey, rows[i].itemKey);
    EXPECT_EQ(byKeys[i].filed, rows[i].filed);
    if (rows[i].kind == au::RowKind::kChangesSince)
      changesSince = zelmtest::ToStd(rows[i].fields[0]);
  }
  EXPECT_EQ(zelmtest::ToStd(list.GetChangesSinceVersion()), changesSince);
  ExpectSameRowsStreamed(text, list, rows);

  // Each item's change lines are its filed rows, in file order.
  std::map<std::string, std::vector<const au::Row*>> filed;
  std::size_t filedCount = 0;
  for (const au::Row& row : rows) {
    if (row.kind != au::RowKind::kChange || !row.filed) continue;
    filed[zelmtest::ToStd(row.itemKey)].push_back(&row);
    ++filedCount;
  }
  std::size_t changeCount = 0;
  for (const auto& [itemKey, item] : list.GetFeatureItems()) {
    const FeatureListItem::ChangeList& changes = item->GetAllChanges();
    const std::vector<const au::Row*>& itemRows = filed[zelmtest::ToStd(itemKey)];
    ASSERT_EQ(changes.size(), itemRows.size()) << zelmtest::ToStd(itemKey);
    changeCount += changes.size();
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const FeatureListDetail& change = *changes[i];
      const au::Row& row = *itemRows[i];
      SCOPED_TRACE("line " + std::to_string(row.line));
      EXPECT_EQ(change.FileLine(), row.line);
      EXPECT_EQ(change.HasUnknownGroupingID(), row.unknownGroupingID);
      for (std::size_t column = 0; column < au::kColumnCount; ++column) {
        const std::string key(au::kColumns[column].fieldKey);
        EXPECT_EQ(zelmtest::ToStd(change.GetFields().at(key)), Stored(row, column)) << key;
      }
    }
  }
  EXPECT_EQ(changeCount, filedCount);

  // The view of the change lines holds what the change lines hold.
  const std::vector<au::ChangeLine> view = au::ChangeLinesOf(list);
  ASSERT_EQ(view.size(), changeCount);
  for (const au::ChangeLine& line : view) {
    const FeatureListDetail& change =
        *list.GetFeatureItems().at(line.itemKey)->GetAllChanges().at(line.index);
    EXPECT_EQ(line.fileLine, change.FileLine());
    EXPECT_EQ(line.seen, change.GetChangeSeenGuid());
    EXPECT_EQ(line.rated, change.GetChangeRatedGuid());
    EXPECT_EQ(line.unknownGroupingID, change.HasUnknownGroupingID());
    EXPECT_EQ(line.duplicateViewMoreURL, change.HasDuplicateViewMoreURL());
    for (std::size_t column = 0; column < au::kColumnCount; ++column) {
      const std::string key(au::kColumns[column].fieldKey);
      EXPECT_EQ(line.fields[column], zelmtest::ToStd(change.GetFields().at(key))) << key;
    }
    // The one line of an item, as the item's lines have it.
    const au::ChangeLine one =
        au::ChangeLineOf(*list.GetFeatureItems().at(line.itemKey), line.index);
    EXPECT_EQ(one.itemKey, line.itemKey);
    EXPECT_EQ(one.index, line.index);
    EXPECT_EQ(one.fileLine, line.fileLine);
    EXPECT_EQ(one.seen, line.seen);
    EXPECT_EQ(one.rated, line.rated);
    EXPECT_EQ(one.unknownGroupingID, line.unknownGroupingID);
    EXPECT_EQ(one.duplicateViewMoreURL, line.duplicateViewMoreURL);
    EXPECT_TRUE(std::equal(std::begin(one.fields), std::end(one.fields), std::begin(line.fields)));
  }
}

TEST(AgreementTest, EveryFixtureAndExample) {
  const std::vector<fs::path> paths = WhatsNewTexts();
  ASSERT_GE(paths.size(), 20U);
  for (const fs::path& path : paths) ExpectAgreement(path.string(), authoringtest::ReadBytes(path));
}

// Rows that the fixtures lack: change rows that no item takes, marks on
// sections, views beside duplicate addresses.
TEST(AgreementTest, ConstructedText) {
  const std::string text =
      "\xEF\xBB\xBF"
      "App Version,Grouping ID,Jira ID,Salience,Rating,First,Platform,URL,SHA,Msg\n"
      "25.1,Changes-Since\n"
      "25.2,FEAT-1,,,,,,https://a,,first\r\n"
      "25.2,FEAT-1,,,,,,https://b,,duplicate address\n"
      "25.2,nothing,,Unreviewed,,,,,,unknown and unreviewed\n"
      "25.2,MISC,FEAT-1,,,,,,,column 3 wins\n"
      "25.2,internal,FEAT-1,HEADLINE,,,WIN,,abc,\"quoted, comma\"\n"
      "25.2,Misc,,,RequestRating,,,,,wrong case\n"
      "24.0,changes-since\n";
  ExpectAgreement("constructed", text);
}

}  // namespace
