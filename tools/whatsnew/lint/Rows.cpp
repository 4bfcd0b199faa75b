#include "lint/Rows.h"

#include <algorithm>
#include <unordered_map>

#include "ChangeRows.h"
#include "Sections.h"
#include "Text.h"
#include "lint/Suggest.h"

namespace whatsnew::lint {
namespace {

namespace ff = zelmwhatsnew::file_format;
using zelm::UTF8String;
using zelmwhatsnew::equalsIgnoringCase;

using zelmwhatsnew::View;

// Tells the kind of each row in turn: the first qualifying row is the
// header, later ones are Changes-Since rows or change rows.
class RowClassifier {
 public:
  void Classify(RowFacts& row) {
    row.kind = kinds_.Next(row.fields);
    if (row.kind == RowKind::kHeader) {
      row.firstQualifying = true;
      zelm::RemoveUTF8BOM_IfPresent(row.fields.front());
    } else if (row.kind == RowKind::kChange) {
      std::vector<UTF8String> columns = row.fields;
      row.change = ff::MakeChangeLine(columns);
    }
  }

 private:
  ff::RowKinds kinds_;
};

// Pairs each quote left open at the end of a row with the later row whose
// odd number of quotes closes it. A line feed ends the row in any case, so
// the rows between them are read as rows of their own.
class QuoteTracker {
 public:
  void Track(std::vector<RowFacts>& rows, std::size_t index, std::string_view raw) {
    const bool odd = std::count(raw.begin(), raw.end(), '"') % 2 == 1;
    if (!open_) {
      rows[index].quoteLeftOpen = odd;
      open_ = odd;
      opener_ = index;
    } else if (odd) {
      rows[index].closesEarlierQuote = true;
      rows[opener_].quoteClosedAt = rows[index].line;
      open_ = false;
    }
  }

 private:
  bool open_ = false;
  std::size_t opener_ = 0;
};

using Lookup = std::optional<std::string>;

Lookup Find(const ItemKeys& items, std::string_view key) {
  const std::string text(key);
  return items.count(text) != 0 ? Lookup(text) : std::nullopt;
}

// The loader's choice of item, over the item keys lint knows.
Filing ChooseItem(const RowFacts& row, const ItemKeys& items) {
  auto lookup = [&items](const UTF8String& key) { return Find(items, View(key)); };
  const auto choice = ff::FileChangeRow(row.fields, lookup);
  Filing filing;
  filing.unknownGroupingID = choice.unknownGroupingID;
  filing.filed = choice.item.has_value();
  if (choice.item) filing.itemKey = *choice.item;
  return filing;
}

}  // namespace

LineLayout LayOut(std::string_view line) {
  LineLayout layout;
  layout.fieldStarts.push_back(0);
  bool quoting = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ',' && !quoting) {
      layout.fieldStarts.push_back(i + 1);
    } else if (line[i] == '"') {
      if (quoting && i + 1 < line.size() && line[i + 1] == '"' && !layout.doubledQuote) {
        layout.doubledQuote = i;
      }
      quoting = !quoting;
      if (quoting) layout.openQuote = i;
    }
  }
  if (!quoting) layout.openQuote.reset();
  return layout;
}

std::string_view RowFacts::Text(Column column) const {
  return column < fields.size() ? View(fields[column]) : std::string_view();
}

std::size_t RowFacts::Where(Column column) const {
  return column < fields.size() && column < layout.fieldStarts.size()
             ? CharacterColumn(layout.fieldStarts[column])
             : 0;
}

// Continuation bytes of UTF-8 add no character.
std::size_t RowFacts::CharacterColumn(std::size_t offset) const {
  // If two-byte é and a comma precede offset 3, two characters are counted and the column is 3.
  const std::string_view before = raw.substr(0, offset);
  return 1 + static_cast<std::size_t>(std::count_if(before.begin(), before.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
         }));
}

std::string_view ColumnTitle(Column column) {
  static constexpr std::string_view kTitles[ff::kColumnCount] = {"App Version",
                                                                 "Grouping ID",
                                                                 "Jira ID",
                                                                 "Salience",
                                                                 "Ask User For Rating",
                                                                 "Earliest Relevant Change Version",
                                                                 "Only Relevant Platform",
                                                                 "URL To Discussion Thread",
                                                                 "Changelist ID",
                                                                 "Public/Internal message"};
  return kTitles[column];
}

std::vector<RowFacts> ScanRows(std::string_view text) {
  const UTF8String data(text);
  std::vector<RowFacts> rows;
  RowClassifier classifier;
  QuoteTracker quotes;
  const ff::Tokenizer tokens(data, ff::RowSeparator());
  std::size_t offset = 0;  // of the row in the text: rows are the text between line feeds
  for (const UTF8String& raw : tokens) {
    RowFacts& row = rows.emplace_back();
    row.line = rows.size();
    row.raw = text.substr(std::min(offset, text.size()), raw.size());
    row.layout = LayOut(row.raw);
    offset += raw.size() + 1;
    ff::SplitFields(raw, row.fields);
    quotes.Track(rows, rows.size() - 1, View(raw));
    classifier.Classify(row);
  }
  return rows;
}

ItemKeys KeysNamedByFile(const std::vector<RowFacts>& rows) {
  ItemKeys keys;
  for (std::string_view section :
       {zelmwhatsnew::kSectionMisc, zelmwhatsnew::kSectionBugfix, zelmwhatsnew::kSectionInternal,
        zelmwhatsnew::kSectionUnreviewed}) {
    keys.emplace(section);
  }
  for (const RowFacts& row : rows) {
    const std::string_view groupingID = row.Text(ff::kColumnGroupingID);
    if (row.kind == RowKind::kChange && !zelmwhatsnew::IsSectionKey(groupingID)) {
      keys.emplace(groupingID);
    }
  }
  return keys;
}

// The view-more bookkeeping follows the loader's: an item keeps the first
// address that begins with "https://"; once it has one, every later change
// with any address is a duplicate.
void FileChanges(std::vector<RowFacts>& rows, const ItemKeys& items, bool fromRegistry) {
  const NearKeys nearKeys(items);
  struct Kept {
    std::size_t line = 0;
    std::string_view address;
  };
  std::unordered_map<std::string, Kept> addresses;  // by item key
  for (RowFacts& row : rows) {
    if (row.kind != RowKind::kChange) continue;
    row.itemsFromRegistry = fromRegistry;
    Filing filing = ChooseItem(row, items);
    if (filing.unknownGroupingID) filing.nearKey = nearKeys.Find(row.Text(ff::kColumnGroupingID));
    const std::string_view groupingID = row.Text(ff::kColumnGroupingID);
    filing.groupingIDIsFeature =
        !zelmwhatsnew::IsSectionKey(groupingID) && items.count(std::string(groupingID)) != 0;
    if (filing.filed) {
      Kept& kept = addresses[filing.itemKey];
      const std::string_view address = row.Text(ff::kColumnViewMoreURL);
      if (!address.empty() && kept.line != 0) {
        filing.duplicateAddress = true;
        filing.sameAddress = address == kept.address;
        filing.addressLine = kept.line;
      } else if (!row.change->HasMalformedViewMoreURL()) {
        kept = {row.line, address};
      }
    }
    row.filing = std::move(filing);
  }
}

}  // namespace whatsnew::lint
