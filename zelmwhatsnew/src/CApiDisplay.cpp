// Display results of the C interface: the text in both encodings, the runs
// in the unit a host asks for, and the shown items. Whatever a host does not
// ask for is never computed: the UTF-8 text, the order of the runs and each
// unit's runs are made on first request and kept.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "CApi.h"
#include "CApiList.h"

namespace {

using zelm::UTF16String;
using zelm::UTF8String;

// A run of the style map, in UTF-8 bytes as the library counts, with its
// target's place in the display's string table.
struct OrderedRun {
  std::int32_t style;
  std::size_t start;
  std::size_t length;
  std::size_t targetOffset;
  std::size_t targetLength;
};

struct ShownItem {
  std::array<UTF8String, 5> fields;  // by zwn_item_field
};

constexpr std::size_t kUnits = 3;

}  // namespace

struct zwn_display {
  UTF16String text16;
  zelmwhatsnew::StyleMap styles;
  std::vector<ShownItem> items;

  bool hasText8 = false;
  UTF8String text8;
  bool ordered = false;
  std::vector<OrderedRun> runs;
  std::string strings;  // every target, each followed by a NUL
  std::array<bool, kUnits> converted{};
  std::array<std::vector<zwn_run>, kUnits> unitRuns;
};

namespace zelmwhatsnew::capi {

namespace {

// The runs of all styles in one list sorted by start, then style, then the
// order in which they were recorded. Each style's runs are in text order
// already, so merging the styles' lists (twelve at most) takes linear time.
void OrderRuns(zwn_display& display) {
  std::vector<std::pair<StyleID, const std::vector<StyleRun>*>> styles;
  std::size_t total = 0;
  for (const auto& [style, runs] : display.styles) {
    styles.emplace_back(style, &runs);
    total += runs.size();
  }
  std::sort(styles.begin(), styles.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  const auto start = [](const StyleRun& run) {
    return static_cast<std::size_t>(std::max(run.first.first, 0));
  };
  std::vector<std::size_t> next(styles.size(), 0);
  display.runs.clear();
  display.runs.reserve(total);
  while (display.runs.size() < total) {
    std::size_t pick = styles.size();
    for (std::size_t s = 0; s < styles.size(); ++s) {
      if (next[s] == styles[s].second->size()) continue;
      if (pick == styles.size() ||
          start((*styles[s].second)[next[s]]) < start((*styles[pick].second)[next[pick]])) {
        pick = s;
      }
    }
    const StyleRun& run = (*styles[pick].second)[next[pick]++];
    const UTF16String& target = run.second;
    OrderedRun ordered{styles[pick].first, start(run),
                       static_cast<std::size_t>(std::max(run.first.second, 0)), 0, 0};
    if (!target.empty()) {
      ordered.targetOffset = display.strings.size();
      display.strings += zelm::UTF16to8(target);
      ordered.targetLength = display.strings.size() - ordered.targetOffset;
      display.strings.push_back('\0');
    }
    display.runs.push_back(ordered);
  }
  // A style whose runs were not in text order, which the library never
  // records, still comes out sorted.
  const auto before = [](const OrderedRun& a, const OrderedRun& b) {
    return a.start != b.start ? a.start < b.start : a.style < b.style;
  };
  if (!std::is_sorted(display.runs.begin(), display.runs.end(), before)) {
    std::stable_sort(display.runs.begin(), display.runs.end(), before);
  }
}

// A place in the display text, counted in each unit at once.
struct Position {
  std::size_t utf8 = 0;
  std::size_t utf16 = 0;
  std::size_t codePoints = 0;

  std::size_t In(zwn_unit unit) const {
    return unit == ZWN_UNIT_UTF16 ? utf16 : unit == ZWN_UNIT_CODE_POINTS ? codePoints : utf8;
  }
};

// Moves the position forward over whole characters until it reaches the
// UTF-8 offset, or the character that holds it. A character's UTF-8 length
// is the one UTF16to8 gives it: an unpaired surrogate counts as U+FFFD.
void Advance(std::u16string_view text, std::size_t utf8, Position& at) {
  while (at.utf8 < utf8 && at.utf16 < text.size()) {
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

// The runs in the unit. Starts are reached by one pass over the text, since
// the runs are sorted by start; each end is reached from its start, which
// adds the runs' lengths: a piece of the text carries a bounded number of
// runs, so both are linear in the text.
void ConvertRuns(zwn_display& display, zwn_unit unit) {
  std::vector<zwn_run>& out = display.unitRuns[unit];
  out.clear();
  out.reserve(display.runs.size());
  const std::u16string_view text(display.text16.data(), display.text16.size());
  Position start;
  for (const OrderedRun& run : display.runs) {
    zwn_run converted{run.style, run.start, run.length, "", 0, "", 0};
    if (run.targetLength != 0) {
      converted.target = display.strings.data() + run.targetOffset;
      converted.target_length = run.targetLength;
    }
    if (unit != ZWN_UNIT_UTF8) {
      Advance(text, run.start, start);
      Position end = start;
      Advance(text, run.start + run.length, end);
      converted.start = start.In(unit);
      converted.length = end.In(unit) - converted.start;
    }
    out.push_back(converted);
  }
}

void CheckUnit(zwn_unit unit) {
  if (unit != ZWN_UNIT_UTF8 && unit != ZWN_UNIT_UTF16 && unit != ZWN_UNIT_CODE_POINTS) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT,
         "unit " + std::to_string(static_cast<int>(unit)) + " is not a zwn_unit");
  }
}

// The shown items in the order of the list, which is their order in the text.
std::vector<ShownItem> ShownItemsOf(const FeatureListData& data, const ItemMap& shown) {
  std::vector<ShownItem> items;
  items.reserve(shown.size());
  for (const UTF8String& key : data.GetOrderedFeatureKeys()) {
    const auto found = shown.find(key);
    if (found == shown.end()) continue;
    const FeatureListItem& item = *found->second;
    const std::string& betaKey = item.GetBetaFeatureInternalKey();
    items.push_back({{key, UTF8String(betaKey.data(), betaKey.size()), item.GetFeatureName(),
                      item.GetFeatureDescription(), item.GetCustomRatingStr()}});
  }
  return items;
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
    result->text16 =
        data.GetFormattedTextForDisplay(displayFlags, separator16, result->styles, shown);
    result->items = capi::ShownItemsOf(data, *shown);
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
    if (!result.ordered) {
      capi::OrderRuns(result);
      result.ordered = true;
    }
    if (!result.converted[unit]) {
      capi::ConvertRuns(result, unit);
      result.converted[unit] = true;
    }
    out = result.unitRuns[unit].data();
    size = result.unitRuns[unit].size();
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
    if (index >= result.items.size()) {
      capi::Fail(ZWN_ERROR_INVALID_ARGUMENT, "the display showed " +
                                                 std::to_string(result.items.size()) +
                                                 " items, no item " + std::to_string(index));
    }
    if (field < ZWN_ITEM_KEY || field > ZWN_ITEM_RATING_QUESTION) {
      capi::Fail(ZWN_ERROR_INVALID_ARGUMENT,
                 "field " + std::to_string(static_cast<int>(field)) + " is not a zwn_item_field");
    }
    const UTF8String& text = result.items[index].fields[static_cast<std::size_t>(field)];
    capi::OutText(text.c_str(), text.size(), value, length);
  });
}

}  // extern "C"
