// The facts the lint rules look at, row by row: the row as the loader reads
// it (authoring::ReadRows), where its fields stand on the line, and what
// the loaded list says of its change line. Rows stream by one at a time;
// what lint keeps of the file is small: a few facts of the rows seen so far
// and the marks of the change lines that have something to say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lint/Lint.h"
#include "lint/Suggest.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"
#include "zelmwhatsnew/authoring/FileFormat.h"
#include "zelmwhatsnew/authoring/Rows.h"

namespace whatsnew::lint {

using Column = zelmwhatsnew::authoring::Column;
using RowKind = zelmwhatsnew::authoring::RowKind;

// The title of a column as the header row names it, without its note, such
// as "Grouping ID".
std::string_view ColumnTitle(Column column);

// Where the fields of a line begin, as the field rules of the file format
// split it: a comma ends a field unless a double quote is open.
struct LineLayout {
  // Byte offset of each field in the line, for the fields the row keeps
  // (the first kFieldsKept); those of the others are counted, not kept.
  std::vector<std::size_t> fieldStarts;
  // Byte offset of the first of two double quotes in a row inside a quoted
  // field, which switch quoting off and on and leave nothing.
  std::optional<std::size_t> doubledQuote;
  std::optional<std::size_t> openQuote;  // the quote still open at the end of the line
  std::size_t quotes = 0;                // double quotes on the line
  // Bytes of 0x80 and more (which may not be UTF-8, or be C1 controls), and
  // C0 controls other than tab and carriage return, or DEL: the rules that
  // look for such bytes need not read a line without them.
  bool highBytes = false;
  bool controls = false;
};

// Lays the line out into layout, reusing its storage.
void LayOut(std::string_view line, LineLayout& layout);

// A feature that a HideBetaFeatureFromExternal row hides from external
// users, as the loaded list has it.
struct HiddenFeature {
  std::string key;
  std::size_t changes = 0;  // its change lines with a message
  bool asksForRating = false;
  std::vector<std::size_t> otherLines;  // later rows that hide it too
};

// What the loaded list says of one change row that has something to say.
struct ChangeLineMark {
  std::uint32_t line = 0;
  // The change carries a view-more address, but its item already had the
  // one of addressLine; sameAddress when it is this very address.
  bool duplicateAddress = false;
  bool sameAddress = false;
  std::uint32_t addressLine = 0;
  // The change line has the fields of the earlier one of this line.
  std::uint32_t duplicateOf = 0;
  // The first row that hides its feature from external users.
  const HiddenFeature* hides = nullptr;
};

// The marks of the change lines of a loaded list, by file line.
class ListMarks {
 public:
  // Reads the marks from every item of the list; duplicated change lines
  // only when asked, since they take a sort of each item's lines.
  ListMarks(const zelmwhatsnew::FeatureListData& list, bool findDuplicates);
  ListMarks(const ListMarks&) = delete;
  ListMarks& operator=(const ListMarks&) = delete;

  // The mark of the line, or null. Asked in increasing line order.
  const ChangeLineMark* Next(std::size_t line);

 private:
  void ReadItem(const zelmwhatsnew::FeatureListItem& item, bool findDuplicates);
  void MarkDuplicates(const std::vector<zelmwhatsnew::authoring::ChangeLine>& lines);

  std::vector<ChangeLineMark> marks_;  // sorted by line
  std::size_t next_ = 0;
  std::vector<std::unique_ptr<HiddenFeature>> hidden_;
};

// Where the loader filed a change row, and what became of its view-more
// address there.
struct Filing {
  bool filed = false;                // some item takes the change
  std::string itemKey;               // that item
  bool unknownGroupingID = false;    // neither column 3 nor column 2 named an item
  bool groupingIDIsFeature = false;  // column 2 is the key of an item that is no section
  std::string nearKey;               // for an unknown grouping ID: an item key it resembles
  bool duplicateAddress = false;     // the item already had its address...
  bool sameAddress = false;          // ...this very one...
  std::size_t addressLine = 0;       // ...from this line
};

// A double quote left open at the end of a row, which a later row's odd
// quote closes.
struct OpenQuote {
  std::size_t line = 0;
  std::size_t column = 0;  // 0 when unknown
};

// A Changes-Since row seen before.
struct ChangesSinceRow {
  std::string version;
  std::size_t line = 0;
};

struct RowFacts {
  std::size_t line = 0;
  std::string_view raw;  // the line as written, without its line feed
  LineLayout layout;
  RowKind kind = RowKind::kSkipped;
  // The fields as the loader cleans them: carriage returns removed, invalid
  // UTF-8 replaced; the header's first field without its byte-order mark.
  // The first ones (kFieldsKept at most): moreFields counts those past them.
  std::span<const zelm::UTF8String> fields;
  std::size_t moreFields = 0;
  bool firstQualifying = false;
  // A change row came before this one, so the file's separator is the comma.
  bool afterChange = false;
  // The header row seen before this row, and whether it named at least one
  // column by its title.
  std::size_t headerLine = 0;
  bool headerNamedColumns = false;
  // A change row that names the columns as a header does, below a header
  // that named none: the real header, read as a change. Only the rule that
  // says so runs on it; the others would report its titles as values.
  bool headerReadAsChange = false;
  // This row's odd quote closes the one that an earlier row left open.
  std::optional<OpenQuote> closesQuote;
  // A row before the header whose titles name the columns but which has
  // nine or eleven fields: a column deleted or added. The loader skips it
  // and every row of as many fields. shiftedHeader on that row only; the
  // line and its fields on every row after it.
  bool shiftedHeader = false;
  std::size_t shiftedHeaderLine = 0;
  std::size_t shiftedHeaderFields = 0;
  // The Changes-Since row before this one.
  const ChangesSinceRow* previousChangesSince = nullptr;
  Filing filing;                         // change rows only
  const ChangeLineMark* mark = nullptr;  // change rows only; null without a mark
  bool itemsFromRegistry = false;        // the filing used a host's items
  const HostFacts* host = nullptr;       // with a host only

  // The number of all fields of the row.
  std::size_t FieldCount() const { return fields.size() + moreFields; }
  static constexpr std::size_t kNoStart = std::string_view::npos;
  // Calls visit(index, start, field) for each field of the row in order
  // until it returns false: start is the field's byte offset on the line,
  // or kNoStart when the layout does not say. The fields past the kept ones are read anew from raw,
  // one at a time, so that a row of millions costs no more than its bytes.
  template <typename Visitor>
  void EachField(Visitor visit) const;

  // The column as written (not lower-cased); empty when the row lacks it.
  std::string_view Text(Column column) const;
  // 1-based character column of the line where the column's field begins; 0
  // when the row lacks it.
  std::size_t Where(Column column) const;
  // 1-based character column of the byte at the offset of raw.
  std::size_t CharacterColumn(std::size_t offset) const;
};

template <typename Visitor>
void RowFacts::EachField(Visitor visit) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t start = i < layout.fieldStarts.size() ? layout.fieldStarts[i] : kNoStart;
    if (!visit(i, start, std::string_view(fields[i]))) return;
  }
  if (moreFields == 0) return;
  class Rest : public zelmwhatsnew::authoring::FieldVisitor {
   public:
    Rest(std::size_t from, Visitor& visit) : from_(from), visit_(visit) {}
    bool Visit(std::size_t index, std::size_t offset, const zelm::UTF8String& field) override {
      return index < from_ || visit_(index, offset, std::string_view(field));
    }

   private:
    std::size_t from_;
    Visitor& visit_;
  } rest(fields.size(), visit);
  zelmwhatsnew::authoring::ReadFields(raw, rest);
}

// The keys of a list's items, and the near keys of each, for filing facts.
class ItemIndex {
 public:
  explicit ItemIndex(const zelmwhatsnew::FeatureListData& list);
  // Keys that the views point to, which must outlive the index.
  explicit ItemIndex(const std::vector<std::string_view>& keys);
  bool Has(std::string_view key) const { return keys_.count(key) != 0; }
  // The item key that the text resembles, or "" (see NearKeys).
  std::string Near(std::string_view text) const { return near_.Find(text); }

 private:
  std::unordered_set<std::string_view> keys_;  // views of the list's keys
  NearKeys near_;
};

// Fills the filing of a change row from the loader's row, the list's
// items and the row's mark.
void FileRow(const zelmwhatsnew::authoring::Row& row, const ItemIndex& items,
             const ChangeLineMark* mark, Filing& filing);

// Pairs each quote left open at the end of a row with the later row whose
// odd number of quotes closes it. A line feed ends the row in any case, so
// the rows between them are read as rows of their own. The row that opens a
// quote looks ahead for the row that closes it, so that a quote no row
// closes is known at once.
class QuoteTracker {
 public:
  // The quote this row closes, if it does; then notes a quote it leaves
  // open. rest is the text after the row's line feed.
  std::optional<OpenQuote> Track(const RowFacts& row, std::string_view rest);
  // The quote the row just tracked left open that no later row closes.
  std::optional<OpenQuote> LeftOpenForGood() const { return forGood_; }
  // Whether a quote is open that a row after the line closes.
  bool ClosedLater(std::size_t line) const { return open_ && closingLine_ > line; }

 private:
  std::optional<OpenQuote> open_;
  std::size_t closingLine_ = 0;
  std::optional<OpenQuote> forGood_;
};

// The item keys a file names when no host says which exist: the four
// sections and the column-2 grouping ID of every change row that is no
// section key in any letter case.
ItemKeys KeysNamedByFile(std::string_view text);

}  // namespace whatsnew::lint
