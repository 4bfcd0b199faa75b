// The rows of a text as the loader reads them: the loader's own row loop,
// with a visitor that keeps every row.
#include <unordered_set>

#include "ChangeRows.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/Rows.h"

namespace zelmwhatsnew::authoring {

namespace {

namespace ff = file_format;

// Turns a text into Row records, one for each callback that the row loop makes. The two ReadRows
// overloads differ in the lookup that tells the loop which item keys exist: one asks the items of
// a list, the other a set built from the given keys. Read hands the lookup and a fresh collector
// to the loop, then moves the collected rows out.
class RowCollector {
 public:
  void Skipped(const ff::RowPlace& place, std::vector<UTF8String>& fields) {
    Add(place, fields, RowKind::kSkipped);
  }
  void Header(const ff::RowPlace& place, std::vector<UTF8String>& fields) {
    Add(place, fields, RowKind::kHeader);
  }
  void ChangesSince(const ff::RowPlace& place, std::vector<UTF8String>& fields) {
    Add(place, fields, RowKind::kChangesSince);
  }
  void Change(const ff::RowPlace& place, std::vector<UTF8String>& fields,
              const ff::Filing<const UTF8String*>& filing) {
    // The reference points into rows_ and holds only until the next row is added, so the filing is
    // written at once.
    Row& row = Add(place, fields, RowKind::kChange);
    row.filed = filing.item != nullptr;
    // A null item means the change was filed nowhere; the pointer may be read only after this
    // test.
    if (row.filed) row.itemKey = *filing.item;
    row.unknownGroupingID = filing.unknownGroupingID;
  }

  // Empties the collector by moving, so it belongs after the loop has ended.
  std::vector<Row> Take() { return std::move(rows_); }

 private:
  Row& Add(const ff::RowPlace& place, const std::vector<UTF8String>& fields, RowKind kind) {
    Row& row = rows_.emplace_back();
    row.line = place.line;
    row.raw = place.raw;
    row.offset = place.offset;
    row.fields = fields;
    row.kind = kind;
    return row;
  }

  std::vector<Row> rows_;
};

// Reads the rows with lookup(key) giving the stored key of an item, or null.
template <typename Lookup>
std::vector<Row> Read(std::string_view text, const Lookup& lookup) {
  RowCollector rows;
  ff::ReadRows(text, lookup, rows);
  return rows.Take();
}

}  // namespace

std::vector<Row> ReadRows(std::string_view text, const FeatureListData& list) {
  const ItemMap& items = list.GetFeatureItems();
  return Read(text, [&items](const UTF8String& key) -> const UTF8String* {
    const auto found = items.find(key);
    // Returns the address of the key inside the map, not of the argument, which need not outlive
    // the call.
    return found == items.end() ? nullptr : &found->first;
  });
}

std::vector<Row> ReadRows(std::string_view text, std::span<const UTF8String> itemKeys) {
  // Repeated keys collapse into one. The set must live until Read returns, because the lookup
  // hands out pointers to its elements.
  const std::unordered_set<UTF8String, zelm::UTF8StringHash> items(itemKeys.begin(),
                                                                   itemKeys.end());
  return Read(text, [&items](const UTF8String& key) -> const UTF8String* {
    const auto found = items.find(key);
    return found == items.end() ? nullptr : &*found;
  });
}

}  // namespace zelmwhatsnew::authoring
