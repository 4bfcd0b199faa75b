// Helpers of the C interface's tests: owning handles, the results of a
// display read out into plain values, and the same display through the C++
// interface for comparison.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelmwhatsnew/c.h"

namespace capitest {

struct ListFree {
  void operator()(zwn_list* list) const { zwn_list_free(list); }
};
struct DisplayFree {
  void operator()(zwn_display* display) const { zwn_display_free(display); }
};
struct MemoryStoreFree {
  void operator()(zwn_memory_store* store) const { zwn_memory_store_free(store); }
};
struct TextFree {
  void operator()(zwn_text* text) const { zwn_text_free(text); }
};
using List = std::unique_ptr<zwn_list, ListFree>;
using Display = std::unique_ptr<zwn_display, DisplayFree>;
using MemoryStore = std::unique_ptr<zwn_memory_store, MemoryStoreFree>;
using Text = std::unique_ptr<zwn_text, TextFree>;

// A run with its strings copied.
struct Run {
  int style;
  std::size_t start;
  std::size_t length;
  std::string target;
  std::string itemKey;
  bool operator==(const Run&) const = default;
};

// What a display gives, read out through every accessor.
struct Shown {
  std::string text;
  std::u16string text16;
  std::vector<Run> runs;  // in UTF-8 bytes
  // The runs of each style, in the order the C++ style map lists them (for
  // the C interface: in the order of its array).
  std::map<int, std::vector<Run>> runsByStyle;
  std::vector<std::string> itemKeys;
  std::vector<std::pair<std::size_t, std::size_t>> itemSpans;  // in UTF-8 bytes
};

// A run as zwn_display_run_columns gives it, with its strings read from the
// block of zwn_display_strings.
struct ColumnRun {
  Run run;
  int role;
  unsigned flags;
  int item;
};

// The flags of the panel a host shows at its start: the new changes of its
// own system.
inline constexpr unsigned kPanel = ZWN_FLAG_NEW_CHANGES_ONLY | ZWN_FLAG_PLATFORM_FILTER;

// A What's New file of two changes of 25.2 over 25.1: the first of the
// feature ZELM-1 (registered by RegisterTagging) and asking for a rating,
// the second of no feature.
const std::string& TaggingText();
// Registers ZELM-1 as the public beta feature Tagging.
void RegisterTagging();

// A host's store in a map that records every call. Its callbacks fail with
// `failure` on the key `failOn`, and every set fails while `failingSets` is on.
struct FailingStore {
  std::string failOn;
  bool failingSets = false;
  zwn_status failure = ZWN_ERROR_STORE;
  std::map<std::string, std::string> values;
  std::vector<std::string> calls;
  int sets = 0;  // the sets that reached the map

  zwn_store Callbacks() { return {Get, Set, this}; }
  static zwn_status Get(void* context, const char* key, size_t keyLength, const char** value,
                        size_t* valueLength);
  static zwn_status Set(void* context, const char* key, size_t keyLength, const char* value,
                        size_t valueLength);
};

MemoryStore NewMemoryStore();
zwn_store StoreOf(zwn_memory_store* store);
List Load(std::string_view text, const zwn_store* store);
Display Show(zwn_list* list, unsigned flags, std::string_view separator = {});
std::vector<Run> RunsOf(zwn_display* display, zwn_unit unit);
std::vector<ColumnRun> ColumnsOf(zwn_display* display, zwn_unit unit);
std::string TextOf(zwn_display* display);
std::u16string Text16Of(zwn_display* display);
std::string ItemField(const zwn_display* display, std::size_t index, zwn_item_field field);
std::pair<std::size_t, std::size_t> ItemSpan(zwn_display* display, std::size_t index,
                                             zwn_unit unit);
Shown ReadOut(zwn_display* display);
std::map<std::string, std::string> EntriesOf(const zwn_memory_store* store);

// The same display through the C++ interface, its runs sorted as the C
// interface promises (by start, then style, then recording order), each with
// the key of the item of the display map whose span holds it, with a store
// of its own.
struct CppDisplay {
  std::map<std::string, std::string> store;
  std::vector<Shown> shown;  // one per display
};
// Loads text against a store seeded with these entries and displays it for
// each of flagsList in turn, with a refresh before each display after the
// first; CDisplays does the same through the C interface.
CppDisplay CppDisplays(const std::string& text, const std::vector<unsigned>& flagsList,
                       const std::string& separator,
                       const std::map<std::string, std::string>& seeded);
CppDisplay CDisplays(const std::string& text, const std::vector<unsigned>& flagsList,
                     const std::string& separator,
                     const std::map<std::string, std::string>& seeded);

// Configures the host through the C interface from a host profile of the
// whatsnew program (the keys client, internalFeaturesAllowed, usageLogging,
// terminating, betaFeatures, debugDatabase, translations and links) and
// returns the profile's initial store.
std::map<std::string, std::string> ApplyProfile(const std::string& json);

std::string ReadFile(const std::string& path);

}  // namespace capitest
