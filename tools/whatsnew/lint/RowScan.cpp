#include "lint/RowScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "zelmwhatsnew/authoring/ChangeLines.h"

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;

std::uint32_t LineOf(const au::ChangeLine& line) { return line.fileLine; }

bool HasMessage(const au::ChangeLine& line) { return !line.Field(Column::kDescription).empty(); }

bool SameFields(const au::ChangeLine& a, const au::ChangeLine& b) {
  return std::equal(std::begin(a.fields), std::end(a.fields), std::begin(b.fields));
}

// Collects the column-2 grouping IDs of change rows.
class GroupingIDs : public au::RowVisitor {
 public:
  void Visit(const au::Row& row) override {
    if (row.kind != RowKind::kChange) return;
    const std::string_view groupingID = row.fields[static_cast<std::size_t>(Column::kGroupingID)];
    if (!au::IsSectionKey(groupingID)) keys_.emplace(groupingID);
  }
  ItemKeys Take() { return std::move(keys_); }

 private:
  ItemKeys keys_;
};

std::vector<std::string_view> KeysOf(const zelmwhatsnew::FeatureListData& list) {
  std::vector<std::string_view> keys;
  keys.reserve(list.GetFeatureItems().size());
  for (const auto& entry : list.GetFeatureItems()) keys.emplace_back(entry.first);
  return keys;
}

}  // namespace

std::string_view ColumnTitle(Column column) { return au::InfoOf(column).shortTitle; }

namespace {

// What a byte is to the layout of a line.
enum ByteClass : std::uint8_t { kPlain, kComma, kQuote, kHigh, kControl };

constexpr auto kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (std::size_t byte = 0; byte < 0x20; ++byte) classes[byte] = kControl;
  classes['\t'] = classes['\r'] = kPlain;
  classes[0x7F] = kControl;
  for (std::size_t byte = 0x80; byte < 0x100; ++byte) classes[byte] = kHigh;
  classes[','] = kComma;
  classes['"'] = kQuote;
  return classes;
}();

// Whether a word of eight bytes may hold a byte that is not kPlain: a
// comma, a double quote, a byte of 0x80 and more, DEL, or one below 0x20
// (tab and carriage return among them, which the bytewise look then passes
// as plain). A false answer is exact; a true one only sends the word to the
// bytewise look.
bool MayHoldNonPlain(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const auto hasZeroByte = [](std::uint64_t w) { return ((w - kOnes) & ~w & kHighBits) != 0; };
  if ((word & kHighBits) != 0) return true;
  // With no high bit set, a byte below 0x20 is the only one to borrow.
  if (((word - kOnes * 0x20) & kHighBits) != 0) return true;
  return hasZeroByte(word ^ (kOnes * ',')) || hasZeroByte(word ^ (kOnes * '"')) ||
         hasZeroByte(word ^ (kOnes * 0x7F));
}

}  // namespace

void LayOut(std::string_view line, LineLayout& layout) {
  layout.fieldStarts.assign(1, 0);
  layout.doubledQuote.reset();
  layout.openQuote.reset();
  layout.quotes = 0;
  layout.highBytes = layout.controls = false;
  bool quoting = false;
  const auto look = [&](std::size_t i) {
    switch (kByteClasses[static_cast<unsigned char>(line[i])]) {
      case kPlain:
        break;
      case kComma:
        if (!quoting && layout.fieldStarts.size() < au::kFieldsKept) {
          layout.fieldStarts.push_back(i + 1);
        }
        break;
      case kQuote:
        if (quoting && i + 1 < line.size() && line[i + 1] == '"' && !layout.doubledQuote) {
          layout.doubledQuote = i;
        }
        quoting = !quoting;
        ++layout.quotes;
        if (quoting) layout.openQuote = i;
        break;
      case kHigh:
        layout.highBytes = true;
        break;
      case kControl:
        layout.controls = true;
        break;
    }
  };
  // Most of a line is text without commas, quotes or unusual bytes: such
  // words of eight bytes are passed over whole.
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + i, sizeof word);
    if (!MayHoldNonPlain(word)) continue;
    for (std::size_t k = i; k < i + 8; ++k) look(k);
  }
  for (; i < line.size(); ++i) look(i);
  if (!quoting) layout.openQuote.reset();
}

// The loader keeps an item's first usable address and marks every later
// change that carries any address; the item's address is the kept one.
ListMarks::ListMarks(const zelmwhatsnew::FeatureListData& list, bool findDuplicates) {
  for (const auto& entry : list.GetFeatureItems()) ReadItem(*entry.second, findDuplicates);
  std::sort(marks_.begin(), marks_.end(),
            [](const ChangeLineMark& a, const ChangeLineMark& b) { return a.line < b.line; });
  // A change line gets one entry for each thing said of it; merge them.
  std::vector<ChangeLineMark> merged;
  for (const ChangeLineMark& mark : marks_) {
    if (merged.empty() || merged.back().line != mark.line) {
      merged.push_back(mark);
      continue;
    }
    ChangeLineMark& into = merged.back();
    if (mark.duplicateAddress) {
      into.duplicateAddress = true;
      into.sameAddress = mark.sameAddress;
      into.addressLine = mark.addressLine;
    }
    if (mark.duplicateOf != 0) into.duplicateOf = mark.duplicateOf;
    if (mark.hides != nullptr) into.hides = mark.hides;
  }
  marks_ = std::move(merged);
}

void ListMarks::ReadItem(const zelmwhatsnew::FeatureListItem& item, bool findDuplicates) {
  const std::vector<au::ChangeLine> lines = au::ChangeLinesOf(item);
  const std::string_view kept = item.GetFeatureViewMoreURL();
  std::uint32_t keptLine = 0;
  for (const au::ChangeLine& line : lines) {
    const std::string_view address = line.Field(Column::kViewMoreURL);
    if (line.duplicateViewMoreURL) {
      marks_.push_back({.line = LineOf(line),
                        .duplicateAddress = true,
                        .sameAddress = address == kept,
                        .addressLine = keptLine});
    } else if (keptLine == 0 && !kept.empty() && address == kept) {
      keptLine = LineOf(line);
    }
  }
  if (item.IsItemInternalOverride()) {
    auto hidden = std::make_unique<HiddenFeature>();
    hidden->key = std::string_view(item.GetFeatureJiraIDKey());
    std::uint32_t first = 0;
    for (const au::ChangeLine& line : lines) {
      hidden->changes += HasMessage(line) ? 1 : 0;
      hidden->asksForRating =
          hidden->asksForRating || !line.Field(Column::kRequestFeedback).empty();
      if (!au::EqualsIgnoringCase(line.Field(Column::kSalience), au::kSalienceHideFromExternal)) {
        continue;
      }
      if (first == 0) {
        first = LineOf(line);
      } else {
        hidden->otherLines.push_back(LineOf(line));
      }
    }
    if (first != 0) marks_.push_back({.line = first, .hides = hidden.get()});
    hidden_.push_back(std::move(hidden));
  }
  if (findDuplicates) MarkDuplicates(lines);
}

// Lines of the same fields have the same seen identity, so only lines of one
// identity need their fields compared; a line without a message is not
// shown in the panel, so not twice either.
void ListMarks::MarkDuplicates(const std::vector<au::ChangeLine>& lines) {
  using Key = std::pair<zelm::Guid::Bytes, std::size_t>;  // identity, place in file order
  std::vector<Key> keys;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (HasMessage(lines[i])) keys.emplace_back(lines[i].seen.GetBytes(), i);
  }
  std::sort(keys.begin(), keys.end());
  for (std::size_t run = 0; run < keys.size();) {
    std::size_t end = run + 1;
    while (end < keys.size() && keys[end].first == keys[run].first) ++end;
    // Each line of the run after the first of its fields, in file order.
    for (std::size_t i = run + 1; i < end; ++i) {
      for (std::size_t earlier = run; earlier < i; ++earlier) {
        const au::ChangeLine& first = lines[keys[earlier].second];
        if (!SameFields(first, lines[keys[i].second])) continue;
        marks_.push_back({.line = LineOf(lines[keys[i].second]), .duplicateOf = LineOf(first)});
        break;
      }
    }
    run = end;
  }
}

const ChangeLineMark* ListMarks::Next(std::size_t line) {
  while (next_ < marks_.size() && marks_[next_].line < line) ++next_;
  return next_ < marks_.size() && marks_[next_].line == line ? &marks_[next_] : nullptr;
}

std::string_view RowFacts::Text(Column column) const {
  const auto at = static_cast<std::size_t>(column);
  return at < fields.size() ? std::string_view(fields[at]) : std::string_view();
}

std::size_t RowFacts::Where(Column column) const {
  const auto at = static_cast<std::size_t>(column);
  return at < fields.size() && at < layout.fieldStarts.size()
             ? CharacterColumn(layout.fieldStarts[at])
             : 0;
}

// Continuation bytes of UTF-8 add no character.
std::size_t RowFacts::CharacterColumn(std::size_t offset) const {
  const std::string_view before = raw.substr(0, offset);
  return 1 + static_cast<std::size_t>(std::count_if(before.begin(), before.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
         }));
}

ItemIndex::ItemIndex(const zelmwhatsnew::FeatureListData& list) : ItemIndex(KeysOf(list)) {}

ItemIndex::ItemIndex(const std::vector<std::string_view>& keys)
    : keys_(keys.begin(), keys.end()), near_(keys) {}

void FileRow(const au::Row& row, const ItemIndex& items, const ChangeLineMark* mark,
             Filing& filing) {
  filing.filed = row.filed;
  filing.itemKey = std::string_view(row.itemKey);
  filing.unknownGroupingID = row.unknownGroupingID;
  const std::string_view groupingID = row.fields[static_cast<std::size_t>(Column::kGroupingID)];
  filing.nearKey = filing.unknownGroupingID ? items.Near(groupingID) : std::string();
  filing.groupingIDIsFeature = !au::IsSectionKey(groupingID) && items.Has(groupingID);
  const bool duplicate = mark != nullptr && mark->duplicateAddress;
  filing.duplicateAddress = duplicate;
  filing.sameAddress = duplicate && mark->sameAddress;
  filing.addressLine = duplicate ? mark->addressLine : 0;
}

std::optional<OpenQuote> QuoteTracker::Track(const RowFacts& row, std::string_view rest) {
  forGood_.reset();
  const bool odd = row.layout.quotes % 2 == 1;
  if (!odd) return std::nullopt;
  if (open_) {
    const OpenQuote closed = *open_;
    open_.reset();
    return closed;
  }
  open_ =
      OpenQuote{row.line, row.layout.openQuote ? row.CharacterColumn(*row.layout.openQuote) : 0};
  // The first later line with an odd number of quotes closes it. Each
  // stretch of the text is looked through once: the next quote opens after
  // the row that closes this one.
  closingLine_ = 0;
  std::size_t line = row.line + 1;
  bool oddSoFar = false;
  for (const char c : rest) {
    if (c == '"') {
      oddSoFar = !oddSoFar;
    } else if (c == '\n') {
      if (oddSoFar) break;
      ++line;
    }
  }
  if (oddSoFar) {
    closingLine_ = line;
  } else {
    forGood_ = open_;
  }
  return std::nullopt;
}

ItemKeys KeysNamedByFile(std::string_view text) {
  std::vector<zelm::UTF8String> sections;
  for (std::string_view section : au::kSectionKeys) sections.emplace_back(section);
  GroupingIDs ids;
  au::ReadRows(text, sections, ids);
  ItemKeys keys = ids.Take();
  for (std::string_view section : au::kSectionKeys) keys.emplace(section);
  return keys;
}

}  // namespace whatsnew::lint
