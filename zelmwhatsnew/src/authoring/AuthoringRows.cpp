// The rows of a text as the loader reads them: the loader's own row loop,
// with a visitor that hands each row on, or one that keeps every row.
#include <unordered_set>

#include "authoring/AuthoringFieldScan.h"
#include "file/Parser.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/Rows.h"

namespace zelmwhatsnew::authoring {

RowVisitor::~RowVisitor() = default;

namespace {

namespace ff = file_format;

// Fills one Row for each row of the loop and hands it to the visitor. The
// loop's fields are swapped into the row for the call and back after it, so
// that no field is copied.
class RowStreamer {
 public:
  explicit RowStreamer(RowVisitor& visitor) : visitor_(visitor) {}

  void Skipped(const ff::RowPlace& place, ff::RowFields& fields) {
    Hand(place, fields, RowKind::kSkipped);
  }
  void Header(const ff::RowPlace& place, ff::RowFields& fields) {
    Hand(place, fields, RowKind::kHeader);
  }
  void ChangesSince(const ff::RowPlace& place, ff::RowFields& fields) {
    Hand(place, fields, RowKind::kChangesSince);
  }
  void Change(const ff::RowPlace& place, ff::RowFields& fields,
              const ff::Filing<const UTF8String*>& filing) {
    row_.filed = filing.item != nullptr;
    if (row_.filed) {
      row_.itemKey = *filing.item;
    } else {
      row_.itemKey.clear();
    }
    row_.unknownGroupingID = filing.unknownGroupingID;
    Hand(place, fields, RowKind::kChange);
  }

 private:
  void Hand(const ff::RowPlace& place, ff::RowFields& fields, RowKind kind) {
    row_.line = place.line;
    row_.raw = place.raw;
    row_.offset = place.offset;
    row_.kind = kind;
    if (kind != RowKind::kChange) {
      row_.filed = false;
      row_.itemKey.clear();
      row_.unknownGroupingID = false;
    }
    row_.fieldCount = fields.count;
    row_.fields.swap(fields.kept);
    visitor_.Visit(row_);
    row_.fields.swap(fields.kept);
  }

  RowVisitor& visitor_;
  Row row_;
};

class RowCollector : public RowVisitor {
 public:
  void Visit(const Row& row) override { rows_.push_back(row); }
  std::vector<Row> Take() { return std::move(rows_); }

 private:
  std::vector<Row> rows_;
};

// The rows and fields as RowSpans and ScanFields find them: what the
// loader's tokenizer gives, at a fraction of its cost.
class ScannedRows {
 public:
  explicit ScannedRows(std::string_view text) : spans_(text) {}
  bool NextRow(std::string_view& row) { return spans_.Next(row); }
  void Split(std::string_view row, ff::RowFields& fields) { ScanFields(row, ',', fields); }

 private:
  RowSpans spans_;
};

// Reads the rows with lookup(key) giving the stored key of an item, or null,
// through the loader's own row loop.
template <typename Lookup>
void Read(std::string_view text, const Lookup& lookup, RowVisitor& visitor) {
  RowStreamer rows(visitor);
  ScannedRows reader(text);
  ff::ReadRowsWith(text, reader, lookup, rows);
}

// Looks keys up in a set of the given keys.
class KeySet {
 public:
  explicit KeySet(std::span<const UTF8String> keys) : keys_(keys.begin(), keys.end()) {}
  const UTF8String* operator()(const UTF8String& key) const {
    const auto found = keys_.find(key);
    return found == keys_.end() ? nullptr : &*found;
  }

 private:
  std::unordered_set<UTF8String, zelm::UTF8StringHash> keys_;
};

}  // namespace

void ReadRows(std::string_view text, const FeatureListData& list, RowVisitor& visitor) {
  const ItemMap& items = list.GetFeatureItems();
  Read(
      text,
      [&items](const UTF8String& key) -> const UTF8String* {
        const auto found = items.find(key);
        return found == items.end() ? nullptr : &found->first;
      },
      visitor);
}

void ReadRows(std::string_view text, std::span<const UTF8String> itemKeys, RowVisitor& visitor) {
  Read(text, KeySet(itemKeys), visitor);
}

std::vector<Row> ReadRows(std::string_view text, const FeatureListData& list) {
  RowCollector rows;
  ReadRows(text, list, rows);
  return rows.Take();
}

std::vector<Row> ReadRows(std::string_view text, std::span<const UTF8String> itemKeys) {
  RowCollector rows;
  ReadRows(text, itemKeys, rows);
  return rows.Take();
}

}  // namespace zelmwhatsnew::authoring
