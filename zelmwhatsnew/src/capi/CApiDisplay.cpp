// Display results of the C interface: the text in both encodings, the runs
// in the unit a host asks for, and the shown items. Whatever a host does not
// ask for is never computed: the UTF-8 text, the order of the runs and each
// unit's runs are made on first request and kept.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "capi/CApiCore.h"
#include "capi/CApiList.h"
#include "display/Panel.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"
#include "zelmwhatsnew/authoring/LinkAddress.h"

namespace {

using zelm::UTF16String;
using zelm::UTF8String;

struct ShownItem {
  std::array<UTF8String, 5> fields;  // by zwn_item_field
  zelmwhatsnew::authoring::DisplaySpan span;
};

// A run's style is the C++ interface's StyleID as it stands (ZWN_STYLE_* is
// what a host compares it with), so each C style is the C++ style of the
// same name.
constexpr bool Same(zwn_style c, zelmwhatsnew::StyleID cpp) {
  return static_cast<int>(c) == static_cast<int>(cpp);
}
static_assert(Same(ZWN_STYLE_ITEM_NAME, zelmwhatsnew::kStyleItemName));
static_assert(Same(ZWN_STYLE_ITEM_DESCRIPTION, zelmwhatsnew::kStyleItemDescription));
static_assert(Same(ZWN_STYLE_CHANGE_TEXT, zelmwhatsnew::kStyleChangeText));
static_assert(Same(ZWN_STYLE_MESSAGE, zelmwhatsnew::kStyleMessage));
static_assert(Same(ZWN_STYLE_ASIDE, zelmwhatsnew::kStyleAside));
static_assert(Same(ZWN_STYLE_COMMIT_LINK, zelmwhatsnew::kStyleCommitLink));
static_assert(Same(ZWN_STYLE_LINK, zelmwhatsnew::kStyleLink));
static_assert(Same(ZWN_STYLE_ISSUE_LINK, zelmwhatsnew::kStyleIssueLink));
static_assert(Same(ZWN_STYLE_STATUS_LABEL, zelmwhatsnew::kStyleStatusLabel));
static_assert(Same(ZWN_STYLE_REVIEW_NOTE, zelmwhatsnew::kStyleReviewNote));
static_assert(Same(ZWN_STYLE_STATUS_LABEL_SECONDARY, zelmwhatsnew::kStyleStatusLabelSecondary));
static_assert(Same(ZWN_STYLE_SEPARATOR, zelmwhatsnew::kStyleSeparator));

// The units index a display's arrays of runs, the item fields its items'
// arrays of texts: each enumerator has its own slot, and there is one slot
// per enumerator.
constexpr std::size_t kUnits = 3;
static_assert(ZWN_UNIT_UTF8 == 0 && ZWN_UNIT_UTF16 == 1 && ZWN_UNIT_CODE_POINTS == 2 &&
              ZWN_UNIT_CODE_POINTS + 1 == kUnits);
static_assert(ZWN_ITEM_KEY == 0 && ZWN_ITEM_BETA_KEY == 1 && ZWN_ITEM_NAME == 2 &&
              ZWN_ITEM_DESCRIPTION == 3 && ZWN_ITEM_RATING_QUESTION == 4 &&
              ZWN_ITEM_RATING_QUESTION + 1 == std::tuple_size_v<decltype(ShownItem::fields)>);

}  // namespace

struct zwn_display {
  UTF16String text16;
  // The runs of the display by style, which hold the targets.
  zelmwhatsnew::StyleMap styles;
  // The runs in the order they are given, each with its part of the panel
  // and its target in styles.
  std::vector<zelmwhatsnew::PanelRunView> panelRuns;
  std::vector<ShownItem> items;

  bool hasText8 = false;
  UTF8String text8;
  // The runs in each unit, made on first request; those in UTF-8 bytes are
  // the ones the others are converted from.
  std::array<bool, kUnits> converted{};
  std::array<std::vector<zwn_run>, kUnits> unitRuns;
  std::string strings;  // every item key, then every target, each followed by a NUL
  // What the columns give of each run in the order of the runs, the same in
  // every unit: the shown item that holds it (-1 for none), its role and
  // flags. Made with the order.
  std::vector<std::int32_t> runItems;
  std::vector<std::int32_t> runRoles;
  // The columns of each unit, made on first request. The arrays that do not
  // depend on the unit are shared by all three.
  bool hasSharedColumns = false;
  std::vector<std::int32_t> columnStyle;
  std::vector<std::int32_t> columnRole;
  std::vector<std::uint32_t> columnFlags;
  std::vector<std::uint32_t> columnTargetOffset;
  std::vector<std::uint32_t> columnTargetLength;
  std::vector<std::uint32_t> columnKeyOffset;
  std::vector<std::uint32_t> columnKeyLength;
  std::array<bool, kUnits> hasColumns{};
  std::array<std::vector<std::uint32_t>, kUnits> columnStart;
  std::array<std::vector<std::uint32_t>, kUnits> columnLength;
  // The items' spans in code points, made on first request.
  bool hasItemPoints = false;
  std::vector<std::pair<std::size_t, std::size_t>> itemPoints;
};

namespace zelmwhatsnew::capi {

namespace {

std::size_t Clamped(std::int32_t value) { return static_cast<std::size_t>(std::max(value, 0)); }

// The stable role of a part of the panel.
std::int32_t RoleOf(PanelPart part) {
  switch (part) {
    case PanelPart::kHeading:
      return ZWN_ROLE_HEADING;
    case PanelPart::kNothingNewMessage:
      return ZWN_ROLE_NOTHING_NEW;
    case PanelPart::kItemName:
      return ZWN_ROLE_ITEM_NAME;
    case PanelPart::kStatusLabel:
      return ZWN_ROLE_STATUS_LABEL;
    case PanelPart::kDescription:
      return ZWN_ROLE_DESCRIPTION;
    case PanelPart::kChangeLine:
      return ZWN_ROLE_CHANGE_LINE;
    case PanelPart::kLink:
      return ZWN_ROLE_LINK;
    case PanelPart::kAnnotation:
      return ZWN_ROLE_ANNOTATION;
    case PanelPart::kSeparator:
      return ZWN_ROLE_SEPARATOR;
  }
  return ZWN_ROLE_UNKNOWN;
}

// Gives each run the key of the item whose span holds it, and notes the
// item's index in runItems (-1 for none). The runs are sorted by start and
// the items' spans are in text order and apart, so one pass over both does.
void AssignItemKeys(const std::vector<ShownItem>& items, const std::vector<const char*>& keys,
                    std::vector<zwn_run>& runs, std::vector<std::int32_t>& runItems) {
  runItems.assign(runs.size(), -1);
  std::size_t item = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    zwn_run& run = runs[r];
    const auto end = [&items](std::size_t i) {
      return items[i].span.utf8Start + items[i].span.utf8Length;
    };
    while (item < items.size() && end(item) < run.start) ++item;
    if (item == items.size()) return;
    if (run.start >= items[item].span.utf8Start && run.start + run.length <= end(item)) {
      run.item_key = keys[item];
      run.item_key_length = items[item].fields[ZWN_ITEM_KEY].size();
      runItems[r] = static_cast<std::int32_t>(item);
    }
  }
}

// The runs in UTF-8 bytes as the library counts, in the panel's order: by
// start, then style, then the order in which they were recorded; and the
// role of each.
void OrderRuns(zwn_display& display) {
  std::vector<zwn_run>& out = display.unitRuns[ZWN_UNIT_UTF8];
  out.clear();
  out.reserve(display.panelRuns.size());
  display.runRoles.clear();
  display.runRoles.reserve(display.panelRuns.size());
  // The runs with a target, with the UTF-8 length of each target.
  std::vector<std::pair<std::size_t, std::size_t>> targets;
  std::size_t targetUnits = 0;
  for (const PanelRunView& run : display.panelRuns) {
    if (!run.target->empty()) {
      targets.emplace_back(out.size(), zelm::UTF8LengthOf(*run.target));
      targetUnits += run.target->size() + 1;
    }
    out.push_back({static_cast<std::int32_t>(run.style), Clamped(run.start), Clamped(run.length),
                   "", 0, "", 0});
    display.runRoles.push_back(RoleOf(run.part));
  }
  // Every target converted at once, each followed by a NUL: a NUL ends any
  // surrogate pair, so each target becomes the bytes it would alone.
  UTF16String joined;
  joined.reserve(targetUnits);
  for (const auto& [index, bytes] : targets) {
    joined.append(*display.panelRuns[index].target).push_back(u'\0');
  }
  const UTF8String converted = zelm::UTF16to8(joined);
  // Room for every item key and target at once, so that the pointers into
  // it stay valid.
  std::size_t keyBytes = 0;
  for (const ShownItem& item : display.items) keyBytes += item.fields[ZWN_ITEM_KEY].size() + 1;
  display.strings.clear();
  display.strings.reserve(keyBytes + converted.size());
  std::vector<const char*> keys;
  keys.reserve(display.items.size());
  for (const ShownItem& item : display.items) {
    keys.push_back(display.strings.data() + display.strings.size());
    display.strings.append(item.fields[ZWN_ITEM_KEY]).push_back('\0');
  }
  std::size_t offset = display.strings.size();
  display.strings.append(converted.data(), converted.size());
  for (const auto& [index, bytes] : targets) {
    out[index].target = display.strings.data() + offset;
    out[index].target_length = bytes;
    offset += bytes + 1;
  }
  AssignItemKeys(display.items, keys, out, display.runItems);
}

// A place in the display text, counted in each unit at once.
struct Position {
  std::size_t utf8 = 0;
  std::size_t utf16 = 0;
  std::size_t codePoints = 0;

  std::size_t In(zwn_unit unit) const { return unit == ZWN_UNIT_UTF16 ? utf16 : codePoints; }
};

// Whether the eight units at the place are ASCII, each one byte of UTF-8.
bool EightAscii(std::u16string_view text, std::size_t at) {
  std::uint64_t units[2];
  std::memcpy(units, text.data() + at, sizeof units);
  return ((units[0] | units[1]) & 0xFF80FF80FF80FF80ULL) == 0;
}

// Moves the position forward over whole characters until it reaches the
// UTF-8 offset, or the character that holds it. A character's UTF-8 length
// is the one UTF16to8 gives it: an unpaired surrogate counts as U+FFFD.
void Advance(std::u16string_view text, std::size_t utf8, Position& at) {
  while (at.utf8 < utf8 && at.utf16 < text.size()) {
    if (utf8 - at.utf8 >= 8 && text.size() - at.utf16 >= 8 && EightAscii(text, at.utf16)) {
      at.utf8 += 8;
      at.utf16 += 8;
      at.codePoints += 8;
      continue;
    }
    const char16_t unit = text[at.utf16];
    std::size_t bytes = 3;
    std::size_t units = 1;
    if (unit < 0x80) {
      bytes = 1;
    } else if (unit < 0x800) {
      bytes = 2;
    } else if (unit >= 0xD800 && unit < 0xDC00 && at.utf16 + 1 < text.size() &&
               text[at.utf16 + 1] >= 0xDC00 && text[at.utf16 + 1] < 0xE000) {
      bytes = 4;
      units = 2;
    }
    if (at.utf8 + bytes > utf8) return;
    at.utf8 += bytes;
    at.utf16 += units;
    ++at.codePoints;
  }
}

// The runs in UTF-16 units or code points, from those in UTF-8 bytes. One
// place walks to the starts, which are sorted, and one to the ends, which
// mostly are; each jumps ahead to the other when that one is further, so the
// text is walked about once. An end before the last one is reached from its
// start instead, over the run's length: linear in the text either way, as a
// piece of the text carries a bounded number of runs.
void ConvertRuns(zwn_display& display, zwn_unit unit) {
  const std::vector<zwn_run>& bytes = display.unitRuns[ZWN_UNIT_UTF8];
  std::vector<zwn_run>& out = display.unitRuns[unit];
  out.clear();
  out.reserve(bytes.size());
  const std::u16string_view text(display.text16.data(), display.text16.size());
  Position start;
  Position ends;
  for (const zwn_run& run : bytes) {
    if (start.utf8 < ends.utf8 && ends.utf8 <= run.start) start = ends;
    Advance(text, run.start, start);
    const std::size_t endByte = run.start + run.length;
    Position end = start;
    if (ends.utf8 <= endByte) {
      if (ends.utf8 < start.utf8) ends = start;
      Advance(text, endByte, ends);
      end = ends;
    } else {
      Advance(text, endByte, end);
    }
    zwn_run converted = run;
    converted.start = start.In(unit);
    converted.length = end.In(unit) - converted.start;
    out.push_back(converted);
  }
}

void EnsureOrdered(zwn_display& display) {
  if (!display.converted[ZWN_UNIT_UTF8]) {
    OrderRuns(display);
    display.converted[ZWN_UNIT_UTF8] = true;
  }
}

void EnsureConverted(zwn_display& display, zwn_unit unit) {
  EnsureOrdered(display);
  if (!display.converted[unit]) {
    ConvertRuns(display, unit);
    display.converted[unit] = true;
  }
}

// A value of a column, which holds 32 bits.
std::uint32_t Column(std::size_t value) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT, "the display is too large for run columns: a value of " +
                                         std::to_string(value) + " passes 32 bits");
  }
  return static_cast<std::uint32_t>(value);
}

// The columns that do not depend on the unit, from the runs in UTF-8 bytes.
void MakeSharedColumns(zwn_display& display) {
  const std::vector<zwn_run>& runs = display.unitRuns[ZWN_UNIT_UTF8];
  const std::size_t count = runs.size();
  // Offsets and lengths of strings lie inside the block.
  Column(display.strings.size());
  if (display.items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT, "the display is too large for run columns: " +
                                         std::to_string(display.items.size()) + " items");
  }
  display.columnStyle.resize(count);
  display.columnRole = display.runRoles;
  display.columnFlags.assign(count, 0);
  // The link check of each target, made here since only the columns give it.
  for (std::size_t i = 0; i < count; ++i) {
    const zwn_run& run = runs[i];
    if (run.target_length != 0 &&
        authoring::CheckLinkAddress(std::string_view(run.target, run.target_length)) ==
            authoring::AddressProblem::kNone) {
      display.columnFlags[i] = ZWN_RUN_TARGET_IS_URL;
    }
  }
  display.columnTargetOffset.resize(count);
  display.columnTargetLength.resize(count);
  display.columnKeyOffset.resize(count);
  display.columnKeyLength.resize(count);
  const char* block = display.strings.data();
  for (std::size_t i = 0; i < count; ++i) {
    const zwn_run& run = runs[i];
    display.columnStyle[i] = run.style;
    display.columnTargetOffset[i] =
        run.target_length == 0 ? 0 : static_cast<std::uint32_t>(run.target - block);
    display.columnTargetLength[i] = static_cast<std::uint32_t>(run.target_length);
    display.columnKeyOffset[i] =
        run.item_key_length == 0 ? 0 : static_cast<std::uint32_t>(run.item_key - block);
    display.columnKeyLength[i] = static_cast<std::uint32_t>(run.item_key_length);
  }
}

void MakeColumns(zwn_display& display, zwn_unit unit) {
  const std::vector<zwn_run>& runs = display.unitRuns[unit];
  std::vector<std::uint32_t>& starts = display.columnStart[unit];
  std::vector<std::uint32_t>& lengths = display.columnLength[unit];
  starts.resize(runs.size());
  lengths.resize(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    starts[i] = Column(runs[i].start + runs[i].length) - static_cast<std::uint32_t>(runs[i].length);
    lengths[i] = static_cast<std::uint32_t>(runs[i].length);
  }
}

// A column for the caller: null when there are no runs.
template <typename T>
const T* Out(const std::vector<T>& column) {
  return column.empty() ? nullptr : column.data();
}

void CheckItemIndex(const zwn_display& display, std::size_t index) {
  if (index >= display.items.size()) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT, "the display showed " + std::to_string(display.items.size()) +
                                         " items, no item " + std::to_string(index));
  }
}

void CheckUnit(zwn_unit unit) {
  if (unit != ZWN_UNIT_UTF8 && unit != ZWN_UNIT_UTF16 && unit != ZWN_UNIT_CODE_POINTS) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT,
         "unit " + std::to_string(static_cast<int>(unit)) + " is not a zwn_unit");
  }
}

// The shown items in their order in the text, with what the display made
// of each and its span.
std::vector<ShownItem> ShownItemsOf(const authoring::DisplayMap& map, const ItemMap& shown) {
  std::vector<ShownItem> items;
  items.reserve(map.items.size());
  for (const authoring::DisplayedItem& displayed : map.items) {
    const FeatureListItem& item = *shown.at(displayed.key);
    const std::string& betaKey = item.GetBetaFeatureInternalKey();
    items.push_back(
        {{displayed.key, UTF8String(betaKey.data(), betaKey.size()), item.GetFeatureName(),
          item.GetFeatureDescription(), item.GetCustomRatingStr()},
         displayed.span});
  }
  return items;
}

// Whether none of the four units at the place is a surrogate: a unit is one
// when its top five bits are 11011, so a lane of the masked word less 0xD800
// is zero exactly for a surrogate.
bool NoSurrogates(std::u16string_view text, std::size_t at) {
  std::uint64_t units = 0;
  std::memcpy(&units, text.data() + at, sizeof units);
  const std::uint64_t lanes = (units & 0xF800F800F800F800ULL) ^ 0xD800D800D800D800ULL;
  return ((lanes - 0x0001000100010001ULL) & ~lanes & 0x8000800080008000ULL) == 0;
}

// The items' spans in code points: UTF-16 units less the surrogate pairs
// before them, counted in one pass over the text (a lone surrogate, like any
// other unit, is one code point).
void CountItemPoints(zwn_display& display) {
  const std::u16string_view text(display.text16.data(), display.text16.size());
  std::size_t pairs = 0;
  std::size_t counted = 1;  // pairs whose low surrogate lies before this unit are counted
  const auto pointsAt = [&text, &pairs, &counted](std::size_t units) {
    while (counted < units) {
      if (units - counted >= 4 && NoSurrogates(text, counted)) {
        counted += 4;
        continue;
      }
      pairs += static_cast<std::size_t>((text[counted] & 0xFC00) == 0xDC00 &&
                                        (text[counted - 1] & 0xFC00) == 0xD800);
      ++counted;
    }
    return units - pairs;
  };
  display.itemPoints.clear();
  display.itemPoints.reserve(display.items.size());
  for (const ShownItem& item : display.items) {
    const std::size_t start = pointsAt(item.span.utf16Start);
    display.itemPoints.emplace_back(start,
                                    pointsAt(item.span.utf16Start + item.span.utf16Length) - start);
  }
}

}  // namespace

}  // namespace zelmwhatsnew::capi

namespace capi = zelmwhatsnew::capi;

extern "C" {

zwn_status zwn_list_display(zwn_list* list, unsigned int flags, const char* separator,
                            std::size_t separator_length, zwn_display** display) {
  return capi::Guarded([&] {
    zwn_display*& out = capi::OutHandle(display, "display");
    zelmwhatsnew::FeatureListData& data = capi::Required(list, "list").data;
    const zelmwhatsnew::Flags displayFlags = capi::FlagsOf(flags);
    const UTF16String separator16 = capi::InUTF16(separator, separator_length, "separator");
    auto result = std::make_unique<zwn_display>();
    auto shown = std::make_shared<zelmwhatsnew::ItemMap>();
    zelmwhatsnew::authoring::DisplayMap map;
    result->text16 = zelmwhatsnew::DisplayPanelRuns(data, displayFlags, separator16, shown, map,
                                                    result->styles, result->panelRuns);
    result->items = capi::ShownItemsOf(map, *shown);
    out = result.release();
  });
}

void zwn_display_free(zwn_display* display) { delete display; }

zwn_status zwn_display_text_utf8(zwn_display* display, const char** text, std::size_t* length) {
  return capi::Guarded([&] {
    capi::OutText(nullptr, 0, text, length);
    zwn_display& result = capi::Required(display, "display");
    if (!result.hasText8) {
      result.text8 = zelm::UTF16to8(result.text16);
      result.hasText8 = true;
    }
    capi::OutText(result.text8.c_str(), result.text8.size(), text, length);
  });
}

zwn_status zwn_display_text_utf16(zwn_display* display, const uint16_t** text,
                                  std::size_t* length) {
  return capi::Guarded([&] {
    const uint16_t*& out = capi::Required(text, "text");
    out = nullptr;
    if (length != nullptr) *length = 0;
    const zwn_display& result = capi::Required(display, "display");
    // char16_t and uint16_t share size and representation.
    out = reinterpret_cast<const uint16_t*>(result.text16.c_str());
    if (length != nullptr) *length = result.text16.size();
  });
}

zwn_status zwn_display_runs(zwn_display* display, zwn_unit unit, const zwn_run** runs,
                            std::size_t* count) {
  return capi::Guarded([&] {
    const zwn_run*& out = capi::Required(runs, "runs");
    out = nullptr;
    std::size_t& size = capi::Required(count, "count");
    size = 0;
    zwn_display& result = capi::Required(display, "display");
    capi::CheckUnit(unit);
    capi::EnsureConverted(result, unit);
    out = result.unitRuns[unit].data();
    size = result.unitRuns[unit].size();
  });
}

zwn_status zwn_display_run_columns(zwn_display* display, zwn_unit unit, zwn_run_columns* columns) {
  return capi::Guarded([&] {
    zwn_run_columns& out = capi::Required(columns, "columns");
    out = {};
    zwn_display& result = capi::Required(display, "display");
    capi::CheckUnit(unit);
    capi::EnsureConverted(result, unit);
    if (!result.hasSharedColumns) {
      capi::MakeSharedColumns(result);
      result.hasSharedColumns = true;
    }
    if (!result.hasColumns[unit]) {
      capi::MakeColumns(result, unit);
      result.hasColumns[unit] = true;
    }
    out = {result.columnStyle.size(),
           capi::Out(result.columnStyle),
           capi::Out(result.columnRole),
           capi::Out(result.columnFlags),
           capi::Out(result.columnStart[unit]),
           capi::Out(result.columnLength[unit]),
           capi::Out(result.columnTargetOffset),
           capi::Out(result.columnTargetLength),
           capi::Out(result.columnKeyOffset),
           capi::Out(result.columnKeyLength),
           capi::Out(result.runItems)};
  });
}

zwn_status zwn_display_strings(zwn_display* display, const char** strings, std::size_t* size) {
  return capi::Guarded([&] {
    capi::OutText(nullptr, 0, strings, size);
    zwn_display& result = capi::Required(display, "display");
    capi::EnsureOrdered(result);
    capi::OutText(result.strings.data(), result.strings.size(), strings, size);
  });
}

zwn_status zwn_display_item_span(zwn_display* display, std::size_t index, zwn_unit unit,
                                 std::size_t* start, std::size_t* length) {
  return capi::Guarded([&] {
    std::size_t& first = capi::Required(start, "start");
    first = 0;
    std::size_t& size = capi::Required(length, "length");
    size = 0;
    zwn_display& result = capi::Required(display, "display");
    capi::CheckUnit(unit);
    capi::CheckItemIndex(result, index);
    const zelmwhatsnew::authoring::DisplaySpan& span = result.items[index].span;
    if (unit == ZWN_UNIT_UTF8) {
      first = span.utf8Start;
      size = span.utf8Length;
    } else if (unit == ZWN_UNIT_UTF16) {
      first = span.utf16Start;
      size = span.utf16Length;
    } else {
      if (!result.hasItemPoints) {
        capi::CountItemPoints(result);
        result.hasItemPoints = true;
      }
      first = result.itemPoints[index].first;
      size = result.itemPoints[index].second;
    }
  });
}

std::size_t zwn_display_item_count(const zwn_display* display) {
  return display == nullptr ? 0 : display->items.size();
}

zwn_status zwn_display_item(const zwn_display* display, std::size_t index, zwn_item_field field,
                            const char** value, std::size_t* length) {
  return capi::Guarded([&] {
    capi::OutText(nullptr, 0, value, length);
    const zwn_display& result = capi::Required(display, "display");
    capi::CheckItemIndex(result, index);
    if (field < ZWN_ITEM_KEY || field > ZWN_ITEM_RATING_QUESTION) {
      capi::Fail(ZWN_ERROR_INVALID_ARGUMENT,
                 "field " + std::to_string(static_cast<int>(field)) + " is not a zwn_item_field");
    }
    const UTF8String& text = result.items[index].fields[static_cast<std::size_t>(field)];
    capi::OutText(text.c_str(), text.size(), value, length);
  });
}

}  // extern "C"
