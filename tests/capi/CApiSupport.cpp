/*
 * Runs displays through the C and the C++ interface and copies what they give into plain values
 * that tests can compare. CppDisplays drives FeatureListData directly and CDisplays the zwn_
 * functions; both start from the same seeded store, refresh between displays and fill the same
 * structure. ApplyProfile makes the configuration calls beforehand and returns the entries to
 * seed. The thin wrappers around single calls turn a failed status into an exception and copy
 * texts and runs out of the handles that lend them. A store of callbacks that fail on demand
 * serves the tests of errors.
 */
#include "CApiSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "TestSupport.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"

namespace capitest {

namespace {

// Throws instead of using ASSERT_EQ, which needs a function returning void, so helpers that return
// a value can use it. An exception that leaves a test body is reported by gtest as a failure of
// that test.
void Check(zwn_status status, const char* what) {
  if (status != ZWN_OK) {
    throw std::runtime_error(std::string(what) + " failed: " + zwn_last_error());
  }
}

std::string Utf8(const zelm::UTF16String& text) {
  const zelm::UTF8String utf8 = zelm::UTF16to8(text);
  return std::string(utf8.data(), utf8.size());
}

void Set(zwn_status (*call)(const char*, size_t), const std::string& value) {
  Check(call(value.data(), value.size()), "a configuration call");
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The
// grouping ZELM-1 is the issue that RegisterTagging registers, which ties the first change to that
// feature; the second stands under MISC.
const std::string& TaggingText() {
  static const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2.0.0",
        .grouping = "ZELM-1",
        .story = "ZELM-11",
        .request = "RequestRating",
        .message = "Tags as you import"},
       {.version = "25.2.0.0", .grouping = "MISC", .story = "ZELM-12", .message = "Faster start"}},
      "25.1"));
  return text;
}

void RegisterTagging() {
  // The numbers are byte lengths without the terminating null, 7 for "Tagging" and 6 for "ZELM-1",
  // and have to change with the texts. A failed ASSERT_EQ leaves this function alone; the calling
  // test goes on.
  ASSERT_EQ(zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, "Tagging", 7, "Tags.", 5,
                                             ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 1, 1),
            ZWN_OK);
}

zwn_status FailingStore::Get(void* context, const char* key, size_t keyLength, const char** value,
                             size_t* valueLength) {
  auto& self = *static_cast<FailingStore*>(context);
  const std::string name(key, keyLength);
  // Logged before the failure is decided, so calls also holds the calls that failed.
  self.calls.push_back("get " + name);
  if (name == self.failOn) return self.failure;
  const auto found = self.values.find(name);
  // A missing key is no error: the status is ZWN_OK and the outputs stay as the caller set them. A
  // found value is lent, not copied; the pointer holds until the entry is changed or the store
  // goes.
  if (found != self.values.end()) {
    *value = found->second.data();
    *valueLength = found->second.size();
  }
  return ZWN_OK;
}

zwn_status FailingStore::Set(void* context, const char* key, size_t keyLength, const char* value,
                             size_t valueLength) {
  auto& self = *static_cast<FailingStore*>(context);
  const std::string name(key, keyLength);
  self.calls.push_back("set " + name);
  // failOn refuses one key here and in Get alike, failingSets refuses every write. A refused write
  // changes neither values nor sets, so sets counts the successful writes.
  if (name == self.failOn || self.failingSets) return self.failure;
  ++self.sets;
  self.values[name] = std::string(value, valueLength);
  return ZWN_OK;
}

MemoryStore NewMemoryStore() {
  zwn_memory_store* store = nullptr;
  Check(zwn_memory_store_new(&store), "zwn_memory_store_new");
  return MemoryStore(store);
}

// The callbacks work on the store without owning it, so the store has to outlive whatever is
// loaded with them.
zwn_store StoreOf(zwn_memory_store* store) {
  zwn_store callbacks{};
  Check(zwn_memory_store_as_store(store, &callbacks), "zwn_memory_store_as_store");
  return callbacks;
}

List Load(std::string_view text, const zwn_store* store) {
  zwn_list* list = nullptr;
  Check(zwn_list_load(text.data(), text.size(), store, &list), "zwn_list_load");
  return List(list);
}

Display Show(zwn_list* list, unsigned flags, std::string_view separator) {
  zwn_display* display = nullptr;
  Check(zwn_list_display(list, flags, separator.data(), separator.size(), &display),
        "zwn_list_display");
  return Display(display);
}

// Copies the runs and their strings, which belong to the display, so the result can be used after
// the display is freed. Start and length are counted in the given unit.
std::vector<Run> RunsOf(zwn_display* display, zwn_unit unit) {
  const zwn_run* runs = nullptr;
  std::size_t count = 0;
  Check(zwn_display_runs(display, unit, &runs, &count), "zwn_display_runs");
  std::vector<Run> copied;
  for (std::size_t i = 0; i < count; ++i) {
    const zwn_run& run = runs[i];
    copied.push_back({run.style, run.start, run.length, std::string(run.target, run.target_length),
                      std::string(run.item_key, run.item_key_length)});
  }
  return copied;
}

// Reads the same runs from parallel arrays, where index i of each array belongs to run i and
// strings are given as an offset and a length in one shared block. The result can be compared with
// that of RunsOf.
std::vector<ColumnRun> ColumnsOf(zwn_display* display, zwn_unit unit) {
  zwn_run_columns columns{};
  Check(zwn_display_run_columns(display, unit, &columns), "zwn_display_run_columns");
  const char* block = nullptr;
  std::size_t size = 0;
  Check(zwn_display_strings(display, &block, &size), "zwn_display_strings");
  const auto string = [block, size](std::uint32_t offset, std::uint32_t length) {
    // Widened before adding: as 32-bit numbers an offset of 4294967295 and a length of 2 would add
    // up to 1 and pass the check, where size_t has 64 bits.
    if (std::size_t{offset} + length > size) throw std::runtime_error("a string past the block");
    return std::string(block + offset, length);
  };
  std::vector<ColumnRun> copied;
  for (std::size_t i = 0; i < columns.count; ++i) {
    copied.push_back({{columns.style[i], columns.start[i], columns.length[i],
                       string(columns.target_offset[i], columns.target_length[i]),
                       string(columns.item_key_offset[i], columns.item_key_length[i])},
                      columns.role[i],
                      columns.flags[i],
                      columns.item[i]});
  }
  return copied;
}

std::string TextOf(zwn_display* display) {
  const char* text = nullptr;
  std::size_t length = 0;
  Check(zwn_display_text_utf8(display, &text, &length), "zwn_display_text_utf8");
  return std::string(text, length);
}

std::u16string Text16Of(zwn_display* display) {
  const uint16_t* text = nullptr;
  std::size_t length = 0;
  Check(zwn_display_text_utf16(display, &text, &length), "zwn_display_text_utf16");
  // The length counts 16-bit units, not bytes or characters: a character outside the basic plane
  // takes two.
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

std::string ItemField(const zwn_display* display, std::size_t index, zwn_item_field field) {
  const char* value = nullptr;
  std::size_t length = 0;
  Check(zwn_display_item(display, index, field, &value, &length), "zwn_display_item");
  return std::string(value, length);
}

std::pair<std::size_t, std::size_t> ItemSpan(zwn_display* display, std::size_t index,
                                             zwn_unit unit) {
  std::size_t start = 0;
  std::size_t length = 0;
  Check(zwn_display_item_span(display, index, unit, &start, &length), "zwn_display_item_span");
  return {start, length};
}

Shown ReadOut(zwn_display* display) {
  Shown shown{TextOf(display), Text16Of(display), RunsOf(display, ZWN_UNIT_UTF8), {}, {}, {}};
  // Appending in the order of runs keeps the order within a style, which is what the comparison
  // with the C++ side's recording order tests.
  for (const Run& run : shown.runs) shown.runsByStyle[run.style].push_back(run);
  for (std::size_t i = 0; i < zwn_display_item_count(display); ++i) {
    shown.itemKeys.push_back(ItemField(display, i, ZWN_ITEM_KEY));
    shown.itemSpans.push_back(ItemSpan(display, i, ZWN_UNIT_UTF8));
  }
  return shown;
}

std::map<std::string, std::string> EntriesOf(const zwn_memory_store* store) {
  std::map<std::string, std::string> entries;
  for (std::size_t i = 0; i < zwn_memory_store_count(store); ++i) {
    const char* key = nullptr;
    const char* value = nullptr;
    std::size_t keyLength = 0;
    std::size_t valueLength = 0;
    Check(zwn_memory_store_entry(store, i, &key, &keyLength, &value, &valueLength),
          "zwn_memory_store_entry");
    entries.emplace(std::string(key, keyLength), std::string(value, valueLength));
  }
  return entries;
}

CppDisplay CppDisplays(const std::string& text, const std::vector<unsigned>& flagsList,
                       const std::string& separator,
                       const std::map<std::string, std::string>& seeded) {
  // The callbacks below refer to the map inside result, so what the list writes is already in the
  // store that is returned, together with the seeded entries.
  CppDisplay result{seeded, {}};
  auto& store = result.store;
  zelmwhatsnew::FeatureListData list(
      zelm::UTF8String(text.data(), text.size()),
      [&store](const zelm::UTF8String& key) {
        const auto found = store.find(std::string(key.data(), key.size()));
        // A missing key reads as an empty string, so this side makes no difference between an
        // absent and an empty entry.
        return found == store.end() ? zelm::UTF8String()
                                    : zelm::UTF8String(found->second.data(), found->second.size());
      },
      [&store](const zelm::UTF8String& key, const zelm::UTF8String& value) {
        store[std::string(key.data(), key.size())] = std::string(value.data(), value.size());
      });
  for (std::size_t i = 0; i < flagsList.size(); ++i) {
    // Done at the same point as in CDisplays; with a refresh on one side alone, the displays after
    // the first would start from different states.
    if (i > 0) list.RefreshInternalSeenState();
    zelmwhatsnew::StyleMap styles;
    auto shownItems = std::make_shared<zelmwhatsnew::ItemMap>();
    zelmwhatsnew::authoring::DisplayMap map;
    // The flags are cut to eight bits here, so a flag above 255 would be lost on this side.
    const zelm::UTF16String text16 = list.GetFormattedTextForDisplay(
        zelmwhatsnew::Flags(static_cast<unsigned char>(flagsList[i])),
        zelm::UTF8to16(std::string_view(separator)), styles, shownItems, &map);
    Shown shown{Utf8(text16), std::u16string(text16.data(), text16.size()), {}, {}, {}, {}};
    for (const auto& item : map.items) {
      shown.itemSpans.emplace_back(item.span.utf8Start, item.span.utf8Length);
    }
    // Gives the key of the first item whose span holds the whole run, in UTF-8 bytes. For an item
    // at 10 of length 10, a run at 12 of length 5 ends at 17 and belongs to it; a run at 18 of
    // length 4 ends at 22 and does not. A run within no item has an empty key.
    const auto itemOf = [&map](std::size_t start, std::size_t length) {
      for (const auto& item : map.items) {
        if (start >= item.span.utf8Start &&
            start + length <= item.span.utf8Start + item.span.utf8Length) {
          return std::string(item.key.data(), item.key.size());
        }
      }
      return std::string();
    };
    // Recording order within a style, then a stable sort by start and style.
    for (int style = 0; style <= 13; ++style) {
      const auto found = styles.find(static_cast<zelmwhatsnew::StyleID>(style));
      if (found == styles.end()) continue;
      for (const auto& [span, target] : found->second) {
        const auto start = static_cast<std::size_t>(span.first);
        const auto length = static_cast<std::size_t>(span.second);
        shown.runs.push_back({style, start, length, Utf8(target), itemOf(start, length)});
        // Copied before the sort below, so this list keeps the recording order even where a later
        // run starts earlier in the text.
        shown.runsByStyle[style].push_back(shown.runs.back());
      }
    }
    // Runs of style 1 at 5, style 2 at 5 and style 3 at 0 come out as 3, 1, 2. Runs alike in start
    // and style keep their recording order, which std::sort would not promise.
    std::stable_sort(shown.runs.begin(), shown.runs.end(), [](const Run& a, const Run& b) {
      return a.start != b.start ? a.start < b.start : a.style < b.style;
    });
    // Walks the list's own key order and asks shownItems just whether a key was shown, so the
    // result does not depend on how ItemMap orders its keys.
    for (const zelm::UTF8String& key : list.GetOrderedFeatureKeys()) {
      if (shownItems->count(key) != 0) shown.itemKeys.emplace_back(key.data(), key.size());
    }
    result.shown.push_back(std::move(shown));
  }
  return result;
}

CppDisplay CDisplays(const std::string& text, const std::vector<unsigned>& flagsList,
                     const std::string& separator,
                     const std::map<std::string, std::string>& seeded) {
  // Declared before the callbacks and the list, and so destroyed after them: the list is freed
  // while its store still exists.
  MemoryStore store = NewMemoryStore();
  for (const auto& [key, value] : seeded) {
    Check(zwn_memory_store_set(store.get(), key.data(), key.size(), value.data(), value.size()),
          "zwn_memory_store_set");
  }
  const zwn_store callbacks = StoreOf(store.get());
  List list = Load(text, &callbacks);
  CppDisplay result;
  for (std::size_t i = 0; i < flagsList.size(); ++i) {
    if (i > 0) Check(zwn_list_refresh(list.get()), "zwn_list_refresh");
    Display display = Show(list.get(), flagsList[i], separator);
    result.shown.push_back(ReadOut(display.get()));
  }
  result.store = EntriesOf(store.get());
  return result;
}

// Returns the profile's store entries and applies the rest at once. Unknown keys are passed over,
// and settings the profile does not name keep their values, so a caller going through several
// profiles resets first. nlohmann::json walks an object in the sorted order of its keys, so the
// calls do not follow the order of the text.
std::map<std::string, std::string> ApplyProfile(const std::string& json) {
  const nlohmann::json profile = nlohmann::json::parse(json);
  std::map<std::string, std::string> store;
  for (const auto& [key, value] : profile.items()) {
    if (key == "client") {
      if (value.contains("version")) Set(zwn_config_set_client_version, value["version"]);
      if (value.contains("build")) Set(zwn_config_set_client_build_number, value["build"]);
      if (value.contains("platform")) Set(zwn_config_set_client_platform, value["platform"]);
    } else if (key == "internalFeaturesAllowed") {
      Check(zwn_config_set_internal_features_allowed(value.get<bool>()), "right");
    } else if (key == "usageLogging") {
      Check(zwn_config_set_usage_logging(value.get<bool>()), "logging");
    } else if (key == "terminating") {
      Check(zwn_config_set_terminating(value.get<bool>()), "terminating");
    } else if (key == "betaFeatures") {
      for (const auto& [name, feature] : value.items()) {
        const std::string issue = feature.value("jiraId", "");
        const std::string display = feature.value("name", "");
        const std::string description = feature.value("description", "");
        Check(zwn_config_register_beta_feature(
                  name.data(), name.size(), issue.data(), issue.size(), display.data(),
                  display.size(), description.data(), description.size(),
                  static_cast<zwn_visibility>(feature.value("visibility", 0)),
                  static_cast<zwn_stage>(feature.value("stage", 0)),
                  feature.value("enabled", false), feature.value("available", false)),
              "zwn_config_register_beta_feature");
      }
    } else if (key == "debugDatabase" || key == "links") {
      for (const auto& [name, entry] : value.items()) {
        // Links are entries under a prefix: a link named "help" is set as "zelmwhatsnew.help",
        // while debugDatabase names are used as they stand.
        const std::string entryKey = key == "links" ? "zelmwhatsnew." + name : name;
        const std::string text = entry.get<std::string>();
        Check(zwn_config_set_entry(entryKey.data(), entryKey.size(), text.data(), text.size()),
              "zwn_config_set_entry");
      }
    } else if (key == "translations") {
      // Filled completely before any pointer is taken, with names at even and texts at odd places.
      // Adding a string later could move the others and leave the pointers in translations
      // dangling.
      std::vector<std::string> texts;
      for (const auto& [name, text] : value.items()) {
        texts.push_back(name);
        texts.push_back(text.get<std::string>());
      }
      std::vector<zwn_translation> translations;
      for (std::size_t i = 0; i < texts.size(); i += 2) {
        translations.push_back(
            {texts[i].data(), texts[i].size(), texts[i + 1].data(), texts[i + 1].size()});
      }
      Check(zwn_config_set_translations(translations.data(), translations.size()),
            "zwn_config_set_translations");
    } else if (key == "store") {
      // Collected for the caller to seed a store with; nothing is set in the library.
      for (const auto& [name, entry] : value.items()) store[name] = entry.get<std::string>();
    }
  }
  return store;
}

std::string ReadFile(const std::string& path) {
  // Binary, so that Windows does not turn carriage return and line feed into a line feed alone,
  // which would change offsets and the text under test.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  // For an empty file this sets the fail bit of text, as no character is inserted, but str() still
  // gives the empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace capitest
