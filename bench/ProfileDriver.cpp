// Runs one operation of the list once on a prepared scenario, for a
// profiler. The operation alone runs inside zelmbench::MeasuredOperation, so
// that valgrind's --toggle-collect=zelmbench::MeasuredOperation* leaves the
// generation of the text and the preparation of the list out.
//
//   zelmwhatsnew_profile OPERATION [rows [features [repeat]]]
//
// OPERATION: load, anything-new, display-normal, display-internal,
// display-rating, display-versions (the normal display with 1,000 seen
// versions), display-internal-c (the internal view through the C interface,
// read as the bindings read it), release (freeing a loaded list), refresh (with a seen list of
// 100,000 identities), and tokenize: the rows and fields of the text split as the loader splits
// them, and nothing else. With repeat, the operation runs that many times
// inside one MeasuredOperation, for a sampling profiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Generator.h"
#include "Scenarios.h"
#include "Store.h"
#include "file/Tokenizer.h"
#include "zelmwhatsnew/c.h"

namespace zelmbench {

namespace {
std::size_t repeat = 1;
}

// Also prints the CPU time the runs took, to standard error.
[[gnu::noinline]] void MeasuredOperation(const std::function<void()>& operation) {
  const std::clock_t start = std::clock();
  for (std::size_t i = 0; i < repeat; ++i) operation();
  const double milliseconds = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  std::fprintf(stderr, "%zu run(s): %.1f ms CPU\n", repeat, milliseconds);
}

}  // namespace zelmbench

namespace {

using zelmbench::Scenario;
using zelmbench::SeenState;
using zelmbench::Viewer;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::Flags;

// FNV-1a over bytes, so that a change in the code can be checked to leave
// the output alone.
class Checksum {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ULL;
  }
  template <typename String>
  void AddText(const String& text) {
    Add(text.data(), text.size() * sizeof(typename String::value_type));
  }
  unsigned long long Value() const { return hash_; }

 private:
  unsigned long long hash_ = 0xCBF29CE484222325ULL;
};

// The text and the runs of every style, in the order of the styles.
unsigned long long DisplayChecksum(const zelm::UTF16String& text,
                                   const zelmwhatsnew::StyleMap& styles) {
  Checksum checksum;
  checksum.AddText(text);
  std::map<int, const std::vector<zelmwhatsnew::StyleRun>*> ordered;
  for (const auto& [style, runs] : styles) ordered[style] = &runs;
  for (const auto& [style, runs] : ordered) {
    checksum.Add(&style, sizeof style);
    for (const auto& [span, target] : *runs) {
      checksum.Add(&span.first, sizeof span.first);
      checksum.Add(&span.second, sizeof span.second);
      checksum.AddText(target);
    }
  }
  return checksum.Value();
}

void Display(const Scenario& scenario, unsigned char flags, bool withShownItems) {
  FeatureListData& list = zelmbench::PreparedList(scenario);
  zelmwhatsnew::StyleMap styles;
  auto shown = withShownItems ? std::make_shared<zelmwhatsnew::ItemMap>() : nullptr;
  const zelm::UTF16String separator(zelmbench::kSeparator);
  zelm::UTF16String text;
  zelmbench::MeasuredOperation(
      [&] { text = list.GetFormattedTextForDisplay(Flags(flags), separator, styles, shown); });
  // The seen identities in the order of the set, which is the order of the
  // list written to the store, and the items handed to the rating panel.
  Checksum state;
  for (const zelm::Guid& guid : list.GetNewlySeenGuids()) {
    std::uint8_t bytes[16];
    guid.GuidToBytes(bytes);
    state.Add(bytes, sizeof bytes);
  }
  if (shown) {
    for (const auto& [key, item] : std::map(shown->begin(), shown->end())) {
      state.AddText(key);
      state.AddText(item->GetFeatureName());
      state.AddText(item->GetFeatureDescription());
      state.AddText(item->GetCustomRatingStr());
    }
  }
  std::printf("display: %zu UTF-16 units, checksum %016llx, seen state %016llx\n", text.size(),
              DisplayChecksum(text, styles), state.Value());
}

// The display of the internal view through the C interface, and what the
// Python package reads of it: the UTF-16 text, the runs as columns in code
// points, the block of their strings and every field of every shown item.
void DisplayThroughC(std::size_t rows, std::size_t features) {
  zelmbench::ConfigureHost(features, Viewer::kInternal);
  const zelm::UTF8String& text = zelmbench::Text(rows, features);
  const zelmbench::CList loaded(text);
  zwn_list* const list = loaded.get();
  const std::string separator(zelm::UTF16to8(zelm::UTF16String(zelmbench::kSeparator)).c_str());
  std::string copied;
  std::size_t runs = 0;
  zelmbench::MeasuredOperation([&] {
    zwn_display* display = nullptr;
    if (zwn_list_display(list, zelmbench::kNoFlags, separator.data(), separator.size(), &display) !=
        ZWN_OK) {
      zelmbench::FailCall("zwn_list_display");
    }
    const std::uint16_t* text16 = nullptr;
    std::size_t units = 0;
    zwn_run_columns columns{};
    const char* block = nullptr;
    std::size_t blockSize = 0;
    if (zwn_display_text_utf16(display, &text16, &units) != ZWN_OK ||
        zwn_display_run_columns(display, ZWN_UNIT_CODE_POINTS, &columns) != ZWN_OK ||
        zwn_display_strings(display, &block, &blockSize) != ZWN_OK) {
      zelmbench::FailCall("reading the display");
    }
    // Copied out once, as a binding copies them; the checksum comes after.
    const auto copy = [&copied](const void* data, std::size_t size) {
      copied.append(static_cast<const char*>(data), size);
    };
    copied.clear();
    copy(text16, units * sizeof *text16);
    for (const auto* column :
         {columns.start, columns.length, columns.target_offset, columns.target_length,
          columns.item_key_offset, columns.item_key_length}) {
      copy(column, columns.count * sizeof *column);
    }
    copy(columns.style, columns.count * sizeof *columns.style);
    copy(columns.role, columns.count * sizeof *columns.role);
    copy(block, blockSize);
    runs = columns.count;
    for (std::size_t i = 0; i < zwn_display_item_count(display); ++i) {
      for (const zwn_item_field field : {ZWN_ITEM_KEY, ZWN_ITEM_BETA_KEY, ZWN_ITEM_NAME,
                                         ZWN_ITEM_DESCRIPTION, ZWN_ITEM_RATING_QUESTION}) {
        const char* value = nullptr;
        std::size_t length = 0;
        if (zwn_display_item(display, i, field, &value, &length) != ZWN_OK)
          zelmbench::FailCall("an item");
        copy(value, length);
      }
    }
    zwn_display_free(display);
  });
  Checksum checksum;
  checksum.AddText(copied);
  std::printf("display through C: %zu runs, checksum %016llx\n", runs, checksum.Value());
}

void Tokenize(const zelm::UTF8String& text) {
  namespace ff = zelmwhatsnew::file_format;
  std::size_t fields = 0;
  zelmbench::MeasuredOperation([&] {
    const ff::Tokenizer rowTokens(text, ff::RowSeparator());
    for (auto row = rowTokens.begin(); row != rowTokens.end(); ++row) {
      const ff::Tokenizer fieldTokens(*row, ff::FieldSeparator());
      for (auto field = fieldTokens.begin(); field != fieldTokens.end(); ++field) ++fields;
    }
  });
  std::printf("tokenize: %zu fields\n", fields);
}

int Run(std::string_view operation, std::size_t rows, std::size_t features) {
  if (operation == "tokenize") {
    Tokenize(zelmbench::Text(rows, features));
  } else if (operation == "load") {
    zelmbench::ConfigureHost(features, Viewer::kExternal);
    const zelm::UTF8String& text = zelmbench::Text(rows, features);
    const zelmbench::MemoryStore store;
    std::optional<FeatureListData> list;
    zelmbench::MeasuredOperation([&] { list.emplace(text, store.Get(), store.Set()); });
    Checksum checksum;
    for (const auto& key : list->GetOrderedFeatureKeys()) {
      checksum.AddText(key);
      const std::size_t changes = list->GetFeatureItems().at(key)->GetAllChanges().size();
      checksum.Add(&changes, sizeof changes);
    }
    std::printf("load: %zu items, checksum %016llx\n", list->GetFeatureItems().size(),
                checksum.Value());
  } else if (operation == "anything-new") {
    const FeatureListData& list =
        zelmbench::PreparedList({rows, features, Viewer::kExternal, SeenState::kAllSeen});
    bool anything = true;
    zelmbench::MeasuredOperation(
        [&] { anything = list.IsAnythingNew(Flags(zelmbench::kHostPanelFlags)); });
    std::printf("anything new: %d\n", anything ? 1 : 0);
  } else if (operation == "display-normal") {
    Display({rows, features, Viewer::kExternal, SeenState::kFresh}, zelmbench::kHostPanelFlags,
            false);
  } else if (operation == "display-versions") {
    Display({rows, features, Viewer::kExternal, SeenState::kFresh, 1000},
            zelmbench::kHostPanelFlags, false);
  } else if (operation == "release") {
    zelmbench::ConfigureHost(features, Viewer::kExternal);
    const zelmbench::MemoryStore store;
    std::optional<FeatureListData> list(std::in_place, zelmbench::Text(rows, features), store.Get(),
                                        store.Set());
    const std::size_t items = list->GetFeatureItems().size();
    zelmbench::MeasuredOperation([&] { list.reset(); });
    std::printf("release: %zu items\n", items);
  } else if (operation == "display-internal") {
    Display({rows, features, Viewer::kInternal, SeenState::kFresh}, zelmbench::kNoFlags, false);
  } else if (operation == "display-internal-c") {
    DisplayThroughC(rows, features);
  } else if (operation == "display-rating") {
    Display({rows, features, Viewer::kExternal, SeenState::kAllSeen}, zelmwhatsnew::kFlagRatingMode,
            true);
  } else if (operation == "refresh") {
    zelmbench::ConfigureHost(features, Viewer::kExternal);
    zelmbench::MemoryStore store;
    store.Put("WhatsNew.AllSeenItems", zelmbench::GenerateSeenList(100000));
    FeatureListData list(zelmbench::Text(rows, features), store.Get(), store.Set());
    zelmbench::MeasuredOperation([&] { list.RefreshInternalSeenState(); });
    std::printf("refresh: %zu identities\n", list.GetSeenGuids().size());
  } else {
    std::fprintf(stderr, "unknown operation: %.*s\n", static_cast<int>(operation.size()),
                 operation.data());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OPERATION [rows [features [repeat]]]\n", argv[0]);
    return 2;
  }
  const std::size_t rows = argc > 2 ? std::stoul(argv[2]) : 10000;
  const std::size_t features = argc > 3 ? std::stoul(argv[3]) : 50;
  if (argc > 4) zelmbench::repeat = std::stoul(argv[4]);
  return Run(argv[1], rows, features);
}
