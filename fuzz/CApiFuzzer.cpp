// Drives the C interface with a sequence of calls that the input decides, as
// a host in any language might make them, and checks what c.h promises of
// every call: its status is one of zwn_status, the thread's message is empty
// after ZWN_OK and a valid UTF-8 sentence otherwise, the outputs of a failed
// call are empty, every run and item span lies inside the display text in
// each unit and agrees with the other units, and (under libFuzzer's leak
// check) every handle gives back what it took once it is freed.
//
// Input: a sequence of operations, one byte each (the low 5 bits choose it),
// most followed by a byte or two of arguments; a load takes its file text
// up to the next 0x1E. The operations: the client, the user's rights and
// switches, beta features and their switches, debug database entries,
// translations, loads (memory store, host callbacks, debug database, a
// missing file; with and without options, writes held or not), the load
// report, refresh, the two questions, ratings, displays read out in every
// unit, commits and discards of held writes, the callbacks' failures, the
// memory store's own calls, the library's version and layout constants,
// and calls with NULL and out-of-range arguments. A list that holds its
// writes never calls the store's set for a display or a rating.
#include <utf8.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCommon.h"
#include "zelmwhatsnew/c.h"

namespace {

using zelmfuzz::Input;

constexpr zwn_status kStatuses[] = {ZWN_OK,
                                    ZWN_ERROR_INVALID_ARGUMENT,
                                    ZWN_ERROR_NO_MEMORY,
                                    ZWN_ERROR_NOT_FOUND,
                                    ZWN_ERROR_STORE,
                                    ZWN_ERROR_IO,
                                    ZWN_ERROR_INTERNAL};

bool IsValidUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

// The promises of every call that returns a status.
zwn_status Checked(zwn_status status) {
  bool known = false;
  for (const zwn_status s : kStatuses) known = known || s == status;
  ZELM_FUZZ_CHECK(known);
  const char* message = zwn_last_error();
  ZELM_FUZZ_CHECK(message != nullptr);
  if (status == ZWN_OK) {
    ZELM_FUZZ_CHECK(message[0] == '\0');
  } else {
    ZELM_FUZZ_CHECK(message[0] != '\0');
    ZELM_FUZZ_CHECK(IsValidUtf8(message));
  }
  ZELM_FUZZ_CHECK(std::strcmp(zwn_status_string(status), "unknown status") != 0);
  return status;
}

// Texts the operations choose from: those of the example file and the
// fixtures, and hostile ones (empty, not UTF-8, a NUL, an unpaired
// surrogate's bytes, markup of the templates).
constexpr std::array<std::string_view, 16> kTexts = {"",
                                                     "ZELM-2101",
                                                     "ZELM-1",
                                                     "MISC",
                                                     "bugfix",
                                                     "Internal",
                                                     "UNREVIEWED",
                                                     "Smart auto-tagging",
                                                     "25.2",
                                                     "\xFF\xFE bad",
                                                     std::string_view("X\0Y", 3),
                                                     "\xED\xA0\x80",
                                                     "@0 #{endl}",
                                                     "\xF0\x9F\x98\x80",
                                                     "$$$/zelmwhatsnew/Fuzz/Name=Beta#{endl}",
                                                     "-----"};
constexpr std::array<std::string_view, 8> kVersions = {"1.0", "25.2",   "25.2.1", "",
                                                       "0",   "9999.9", "x.y",    "25.10.0.0"};
constexpr std::array<std::string_view, 8> kPlatforms = {"Windows", "Mac", "macOS", "",
                                                        "Linux",   "WIN", "win32", "M"};
constexpr std::array<std::string_view, 8> kEntryKeys = {
    ZWN_SETTING_ISSUE_LINK_BASE,      ZWN_SETTING_COMMIT_LINK_BASE,
    ZWN_SETTING_PRIVACY_PAGE_ADDRESS, ZWN_SETTING_ISSUE_KEY_PREFIX,
    ZWN_SWITCH_SHOW_ALL_OFF_FEATURES, ZWN_SWITCH_SHOW_ALL_UNLOCK_CODES,
    "WhatsNew.AllSeenItems",          "WhatsNew.LastVersionSeenWhatsNew"};
constexpr std::array<std::string_view, 6> kTemplateKeys = {
    "zelmwhatsnew/Feature/Item/ViewMore/ViewMore",
    "private/zelmwhatsnew/Feature/Newline",
    "zelmwhatsnew/Feature/Detail/Plain/DisplayTemplate",
    "zelmwhatsnew/Feature/Detail/OS/displaytemplate",
    "zelmwhatsnew/Feature/Item/Unlock/Unlocked",
    "zelmwhatsnew/Fuzz/Name"};

constexpr std::array<std::string_view, 3> kStoreKeys = {
    "WhatsNew.AllSeenItems", "WhatsNew.LastVersionSeenWhatsNew", "WhatsNew.AllVersionSeenWhatsNew"};

std::string_view Text(std::uint8_t byte) { return kTexts[byte % kTexts.size()]; }

// The host's callbacks over a map, failing as the input says: a status to
// return from the next get or set, once, or from every one.
struct CallbackStore {
  std::map<std::string, std::string> values;
  std::string lastValue;
  zwn_status getFailure = ZWN_OK;
  zwn_status setFailure = ZWN_OK;
  bool failAlways = false;
  std::size_t sets = 0;  // calls of Set, failed ones included

  static zwn_status Get(void* context, const char* key, std::size_t keyLength, const char** value,
                        std::size_t* valueLength) {
    auto& self = *static_cast<CallbackStore*>(context);
    ZELM_FUZZ_CHECK(key != nullptr && key[keyLength] == '\0');
    ZELM_FUZZ_CHECK(*value == nullptr && *valueLength == 0);
    if (self.getFailure != ZWN_OK) {
      const zwn_status failure = self.getFailure;
      if (!self.failAlways) self.getFailure = ZWN_OK;
      return failure;
    }
    const auto found = self.values.find(std::string(key, keyLength));
    if (found != self.values.end()) {
      self.lastValue = found->second;
      *value = self.lastValue.data();
      *valueLength = self.lastValue.size();
    }
    return ZWN_OK;
  }
  static zwn_status Set(void* context, const char* key, std::size_t keyLength, const char* value,
                        std::size_t valueLength) {
    auto& self = *static_cast<CallbackStore*>(context);
    ZELM_FUZZ_CHECK(key != nullptr && key[keyLength] == '\0');
    ZELM_FUZZ_CHECK(value != nullptr && value[valueLength] == '\0');
    ++self.sets;
    if (self.setFailure != ZWN_OK) {
      const zwn_status failure = self.setFailure;
      if (!self.failAlways) self.setFailure = ZWN_OK;
      return failure;
    }
    self.values[std::string(key, keyLength)] = std::string(value, valueLength);
    return ZWN_OK;
  }
  zwn_store Callbacks() { return {Get, Set, this}; }
};

// The failure a callback returns: every status, and values outside the enum.
zwn_status FailureOf(std::uint8_t byte) {
  constexpr int kFailures[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 1000};
  return static_cast<zwn_status>(kFailures[byte % std::size(kFailures)]);
}

std::size_t UnitLength(const std::string& text8, zwn_unit unit) {
  switch (unit) {
    case ZWN_UNIT_UTF8:
      return text8.size();
    case ZWN_UNIT_UTF16:
      return utf8::utf8to16(text8).size();
    case ZWN_UNIT_CODE_POINTS:
      return utf8::utf8to32(text8).size();
  }
  return 0;
}

// Everything a display gives, in every unit, against the promises of c.h.
void CheckDisplay(zwn_display* display, std::vector<std::string>& shownKeys) {
  const char* text = nullptr;
  std::size_t length = 0;
  ZELM_FUZZ_CHECK(Checked(zwn_display_text_utf8(display, &text, &length)) == ZWN_OK);
  ZELM_FUZZ_CHECK(text != nullptr && text[length] == '\0');
  const std::string text8(text, length);
  ZELM_FUZZ_CHECK(IsValidUtf8(text8));
  const std::uint16_t* text16 = nullptr;
  std::size_t length16 = 0;
  ZELM_FUZZ_CHECK(Checked(zwn_display_text_utf16(display, &text16, &length16)) == ZWN_OK);
  ZELM_FUZZ_CHECK(text16 != nullptr && text16[length16] == 0);
  ZELM_FUZZ_CHECK(std::u16string(reinterpret_cast<const char16_t*>(text16), length16) ==
                  utf8::utf8to16(text8));

  const char* strings = nullptr;
  std::size_t stringsSize = 0;
  ZELM_FUZZ_CHECK(Checked(zwn_display_strings(display, &strings, &stringsSize)) == ZWN_OK);

  const std::size_t items = zwn_display_item_count(display);
  shownKeys.clear();
  for (std::size_t i = 0; i < items; ++i) {
    for (int field = ZWN_ITEM_KEY; field <= ZWN_ITEM_RATING_QUESTION; ++field) {
      const char* value = nullptr;
      std::size_t valueLength = 0;
      ZELM_FUZZ_CHECK(Checked(zwn_display_item(display, i, static_cast<zwn_item_field>(field),
                                               &value, &valueLength)) == ZWN_OK);
      ZELM_FUZZ_CHECK(value != nullptr && value[valueLength] == '\0');
      // The keys are the registry's bytes as the host gave them; the texts
      // went through UTF-16 on their way to the panel.
      if (field != ZWN_ITEM_KEY && field != ZWN_ITEM_BETA_KEY) {
        ZELM_FUZZ_CHECK(IsValidUtf8(std::string_view(value, valueLength)));
      }
      if (field == ZWN_ITEM_KEY) shownKeys.emplace_back(value, valueLength);
    }
  }
  const char* none = "stale";
  ZELM_FUZZ_CHECK(Checked(zwn_display_item(display, items, ZWN_ITEM_KEY, &none, nullptr)) ==
                  ZWN_ERROR_INVALID_ARGUMENT);
  ZELM_FUZZ_CHECK(none == nullptr);

  std::vector<std::size_t> firstRunCount;
  for (const zwn_unit unit : {ZWN_UNIT_UTF8, ZWN_UNIT_UTF16, ZWN_UNIT_CODE_POINTS}) {
    const std::size_t total = UnitLength(text8, unit);
    const zwn_run* runs = nullptr;
    std::size_t count = 0;
    ZELM_FUZZ_CHECK(Checked(zwn_display_runs(display, unit, &runs, &count)) == ZWN_OK);
    ZELM_FUZZ_CHECK(count == 0 || runs != nullptr);
    if (!firstRunCount.empty()) ZELM_FUZZ_CHECK(count == firstRunCount.front());
    firstRunCount.push_back(count);
    for (std::size_t i = 0; i < count; ++i) {
      const zwn_run& run = runs[i];
      ZELM_FUZZ_CHECK(run.start <= total && run.length <= total - run.start);
      ZELM_FUZZ_CHECK(i == 0 || runs[i - 1].start <= run.start);
      ZELM_FUZZ_CHECK(run.target != nullptr && run.target[run.target_length] == '\0');
      // Targets went through UTF-16 on their way to the panel.
      ZELM_FUZZ_CHECK(IsValidUtf8(std::string_view(run.target, run.target_length)));
      ZELM_FUZZ_CHECK(run.item_key != nullptr && run.item_key[run.item_key_length] == '\0');
      if (run.item_key_length != 0) {
        const std::string key(run.item_key, run.item_key_length);
        bool shown = false;
        for (const std::string& k : shownKeys) shown = shown || k == key;
        ZELM_FUZZ_CHECK(shown);
      }
    }
    zwn_run_columns columns{};
    const zwn_status status = Checked(zwn_display_run_columns(display, unit, &columns));
    ZELM_FUZZ_CHECK(status == ZWN_OK);
    ZELM_FUZZ_CHECK(columns.count == count);
    for (std::size_t i = 0; i < columns.count; ++i) {
      ZELM_FUZZ_CHECK(columns.style[i] == runs[i].style);
      ZELM_FUZZ_CHECK(columns.start[i] == runs[i].start && columns.length[i] == runs[i].length);
      ZELM_FUZZ_CHECK(columns.target_length[i] == runs[i].target_length);
      ZELM_FUZZ_CHECK(columns.target_offset[i] + std::size_t{columns.target_length[i]} <=
                      stringsSize);
      ZELM_FUZZ_CHECK(columns.item_key_offset[i] + std::size_t{columns.item_key_length[i]} <=
                      stringsSize);
      ZELM_FUZZ_CHECK(columns.item[i] >= -1 && columns.item[i] < static_cast<int>(items));
      // Each string stands in the block at its pointer's distance from the
      // block's start, and the columns give that distance.
      if (runs[i].target_length != 0) {
        ZELM_FUZZ_CHECK(runs[i].target == strings + columns.target_offset[i]);
      }
      if (runs[i].item_key_length != 0) {
        ZELM_FUZZ_CHECK(runs[i].item_key == strings + columns.item_key_offset[i]);
      }
      ZELM_FUZZ_CHECK(columns.role[i] >= ZWN_ROLE_UNKNOWN && columns.role[i] <= ZWN_ROLE_SEPARATOR);
      ZELM_FUZZ_CHECK((columns.flags[i] & ~ZWN_RUN_TARGET_IS_URL) == 0);
      ZELM_FUZZ_CHECK(columns.flags[i] == 0 || runs[i].target_length != 0);
      const std::int32_t item = columns.item[i];
      ZELM_FUZZ_CHECK(runs[i].item_key_length ==
                      (item < 0 ? 0 : shownKeys[static_cast<std::size_t>(item)].size()));
    }
    std::size_t previousEnd = 0;
    for (std::size_t i = 0; i < items; ++i) {
      std::size_t start = 0;
      std::size_t spanLength = 0;
      ZELM_FUZZ_CHECK(Checked(zwn_display_item_span(display, i, unit, &start, &spanLength)) ==
                      ZWN_OK);
      ZELM_FUZZ_CHECK(start >= previousEnd && spanLength <= total - start);
      previousEnd = start + spanLength;
    }
  }
}

// The calls with a NULL handle or output, or a value outside its range:
// each fails with ZWN_ERROR_INVALID_ARGUMENT and leaves its outputs empty.
void BadArguments(std::uint8_t which, zwn_list* list, zwn_display* display,
                  zwn_memory_store* memory) {
  int answer = 7;
  const char* value = "stale";
  std::size_t size = 9;
  zwn_list* noList = reinterpret_cast<zwn_list*>(&answer);
  zwn_display* noDisplay = reinterpret_cast<zwn_display*>(&answer);
  const zwn_run* runs = reinterpret_cast<const zwn_run*>(&answer);
  zwn_text* noText = reinterpret_cast<zwn_text*>(&answer);
  zwn_status status = ZWN_OK;
  switch (which % 17) {
    case 0:
      status = zwn_list_is_anything_new(nullptr, 0, &answer);
      ZELM_FUZZ_CHECK(answer == 0);
      break;
    case 1:
      status = zwn_list_is_anything_new(list, 0x20u << (which >> 4 & 3), &answer);
      ZELM_FUZZ_CHECK(list == nullptr || answer == 0);
      break;
    case 2:
      status = zwn_list_display(list, 0x100u | which, "", 0, &noDisplay);
      ZELM_FUZZ_CHECK(noDisplay == nullptr);
      break;
    case 3:
      status = zwn_list_display(list, 0, nullptr, 1 + (which >> 4), &noDisplay);
      ZELM_FUZZ_CHECK(noDisplay == nullptr);
      break;
    case 4:
      status = zwn_list_load(nullptr, 1 + (which >> 4), nullptr, &noList);
      ZELM_FUZZ_CHECK(noList == nullptr);
      break;
    case 5: {
      const zwn_store half{nullptr, CallbackStore::Set, nullptr};
      status = zwn_list_load("", 0, &half, &noList);
      ZELM_FUZZ_CHECK(noList == nullptr);
      break;
    }
    case 6:
      status = zwn_display_runs(display, static_cast<zwn_unit>(3 + (which >> 4)), &runs, &size);
      ZELM_FUZZ_CHECK(runs == nullptr);
      break;
    case 7: {
      zwn_run_columns columns{};
      columns.style = reinterpret_cast<const std::int32_t*>(&answer);
      status = zwn_display_run_columns(display, static_cast<zwn_unit>(-1 - (which >> 4)), &columns);
      ZELM_FUZZ_CHECK(columns.style == nullptr && columns.count == 0);
      break;
    }
    case 8:
      status = zwn_display_item(display, 0, static_cast<zwn_item_field>(5 + (which >> 4)), &value,
                                &size);
      ZELM_FUZZ_CHECK(value == nullptr);
      break;
    case 9:
      status = zwn_display_text_utf8(nullptr, &value, &size);
      ZELM_FUZZ_CHECK(value == nullptr);
      break;
    case 10:
      status = zwn_list_mark_rated(list, nullptr, 1 + (which >> 4));
      break;
    case 11:
      status = zwn_memory_store_entry(memory, zwn_memory_store_count(memory) + (which >> 4), &value,
                                      &size, &value, &size);
      ZELM_FUZZ_CHECK(value == nullptr);
      break;
    case 12: {
      float fontSize = 0;
      status = zwn_font_size(static_cast<zwn_font>(7 + (which >> 4)), &fontSize);
      break;
    }
    case 13:
      status = zwn_config_set_translations(nullptr, 1 + (which >> 4));
      break;
    case 14:
      status = zwn_config_get_entry("k", 1, nullptr);
      break;
    case 15:
      status = zwn_validate_file(nullptr, 0, &noText);
      ZELM_FUZZ_CHECK(noText == nullptr);
      break;
    case 16:
      status = zwn_memory_store_new(nullptr);
      break;
  }
  ZELM_FUZZ_CHECK(Checked(status) != ZWN_OK);
  // What needs no status never fails: NULL is accepted as empty.
  std::size_t textLength = 5;
  ZELM_FUZZ_CHECK(zwn_text_data(nullptr, &textLength)[0] == '\0' && textLength == 0);
  ZELM_FUZZ_CHECK(zwn_text_data(nullptr, nullptr)[0] == '\0');
  ZELM_FUZZ_CHECK(zwn_display_item_count(nullptr) == 0);
  ZELM_FUZZ_CHECK(zwn_memory_store_count(nullptr) == 0);
}

// What one input holds: the handles of a host, freed at the end.
struct Session {
  // The store a list reads and writes.
  enum class Store { kMemory, kCallbacks, kDebugDatabase };

  zwn_memory_store* memory = nullptr;
  CallbackStore callbacks;
  zwn_list* list = nullptr;
  Store store = Store::kMemory;
  bool holding = false;  // the list was loaded with ZWN_LOAD_HOLD_WRITES
  std::string loadedText;
  zwn_display* display = nullptr;
  std::vector<std::string> shownKeys;

  ~Session() {
    zwn_display_free(display);
    zwn_list_free(list);
    zwn_memory_store_free(memory);
  }

  // Loads a list; withOptions calls the _with form with those options
  // (ZWN_LOAD_HOLD_WRITES, or bits outside the options, which fail).
  void Load(Input& input, std::uint8_t how, std::optional<unsigned> withOptions = std::nullopt) {
    const std::string_view text = input.Until(zelmfuzz::kValueSeparator);
    zwn_list_free(list);
    list = nullptr;
    const unsigned options = withOptions.value_or(0);
    const auto load = [&](const zwn_store* with, zwn_list** out) {
      return withOptions ? zwn_list_load_with(text.data(), text.size(), with, options, out)
                         : zwn_list_load(text.data(), text.size(), with, out);
    };
    zwn_list* loaded = reinterpret_cast<zwn_list*>(&how);
    zwn_status status = ZWN_OK;
    switch (how % 4) {
      case 0: {
        zwn_store memoryStore{};
        ZELM_FUZZ_CHECK(Checked(zwn_memory_store_as_store(memory, &memoryStore)) == ZWN_OK);
        status = load(&memoryStore, &loaded);
        store = Store::kMemory;
        break;
      }
      case 1: {
        const zwn_store host = callbacks.Callbacks();
        status = load(&host, &loaded);
        store = Store::kCallbacks;
        break;
      }
      case 2:
        status = load(nullptr, &loaded);
        store = Store::kDebugDatabase;
        break;
      case 3: {
        // A file that is not there: the text names it, under a folder that
        // does not exist, so that no input reads a real file.
        const std::string path = "/nonexistent/" + std::string(text.substr(0, 64));
        status = withOptions
                     ? zwn_list_load_file_with(path.data(), path.size(), nullptr, options, &loaded)
                     : zwn_list_load_file(path.data(), path.size(), nullptr, &loaded);
        ZELM_FUZZ_CHECK(status != ZWN_OK);
        break;
      }
    }
    Checked(status);
    ZELM_FUZZ_CHECK((status == ZWN_OK) == (loaded != nullptr));
    if ((options & ~ZWN_LOAD_HOLD_WRITES) != 0) ZELM_FUZZ_CHECK(status != ZWN_OK);
    list = loaded;
    holding = list != nullptr && (options & ZWN_LOAD_HOLD_WRITES) != 0;
    loadedText = text;
    // Nothing is held before the list has written anything.
    ZELM_FUZZ_CHECK(zwn_list_has_held_writes(list) == 0);
    if (list != nullptr) CheckLoadReport(~0u);
  }

  // What the list's store holds, for the check that held writes stay on the
  // list: the memory store's entries, the callbacks' values and the count
  // of their sets, or the debug database's three entries.
  std::string StoreContents() const {
    std::string contents;
    const auto add = [&contents](std::string_view key, std::string_view value) {
      contents.append(key).push_back('\0');
      contents.append(value).push_back('\0');
    };
    switch (store) {
      case Store::kMemory:
        for (std::size_t i = 0; i < zwn_memory_store_count(memory); ++i) {
          const char* key = nullptr;
          const char* value = nullptr;
          std::size_t keyLength = 0;
          std::size_t valueLength = 0;
          ZELM_FUZZ_CHECK(Checked(zwn_memory_store_entry(memory, i, &key, &keyLength, &value,
                                                         &valueLength)) == ZWN_OK);
          add({key, keyLength}, {value, valueLength});
        }
        break;
      case Store::kCallbacks:
        for (const auto& [key, value] : callbacks.values) add(key, value);
        add("sets", std::to_string(callbacks.sets));
        break;
      case Store::kDebugDatabase:
        for (const std::string_view key : kStoreKeys) {
          zwn_text* value = nullptr;
          ZELM_FUZZ_CHECK(Checked(zwn_config_get_entry(key.data(), key.size(), &value)) == ZWN_OK);
          std::size_t length = 0;
          const char* data = zwn_text_data(value, &length);
          add(key, {data, length});
          zwn_text_free(value);
        }
        break;
    }
    return contents;
  }

  // The load report, filled into a struct of the size the input asks for:
  // the first version's (whole), a later version's larger one (whose bytes
  // beyond stay as they were), or one too small (a failure that fills
  // nothing). Its rows add up, and it describes the text that was loaded.
  void CheckLoadReport(unsigned size) {
    struct Larger {
      zwn_load_report report;
      std::uint64_t later;
    } larger{};
    constexpr std::uint64_t kUntouched = 0x5A5A5A5A5A5A5A5AULL;
    larger.later = kUntouched;
    std::memset(&larger.report, 0xA5, sizeof larger.report);
    const std::uint32_t asked = size == ~0u     ? std::uint32_t{sizeof(zwn_load_report)}
                                : size % 3 == 0 ? std::uint32_t{sizeof(Larger)}
                                : size % 3 == 1 ? std::uint32_t{sizeof(zwn_load_report)}
                                                : static_cast<std::uint32_t>(size % 97);
    larger.report.size = asked;
    const zwn_status status = Checked(zwn_list_load_report(list, &larger.report));
    ZELM_FUZZ_CHECK(larger.later == kUntouched);
    if (list == nullptr || asked < sizeof(zwn_load_report)) {
      ZELM_FUZZ_CHECK(status == ZWN_ERROR_INVALID_ARGUMENT);
      return;
    }
    ZELM_FUZZ_CHECK(status == ZWN_OK);
    const zwn_load_report& r = larger.report;
    ZELM_FUZZ_CHECK(r.size == asked);
    ZELM_FUZZ_CHECK(r.header_row <= 1 && r.utf16_byte_order_mark <= 1 && r.resource_found == 1);
    ZELM_FUZZ_CHECK(r.bytes_read == loadedText.size());
    ZELM_FUZZ_CHECK(r.rows_read == r.header_row + r.changes_since_rows + r.change_rows_kept +
                                       r.skipped_blank + r.skipped_field_count +
                                       r.skipped_empty_grouping_id + r.skipped_read_as_header +
                                       r.skipped_no_item);
    ZELM_FUZZ_CHECK(r.invalid_utf8_bytes + r.control_character_bytes <= r.bytes_read);
    ZELM_FUZZ_CHECK(r.utf16_byte_order_mark ==
                    (loadedText.size() >= 2 && (loadedText.compare(0, 2, "\xFF\xFE") == 0 ||
                                                loadedText.compare(0, 2, "\xFE\xFF") == 0)
                         ? 1u
                         : 0u));
  }

  // Hands the held writes to the store, or drops them.
  void Commit(bool discard) {
    const int heldBefore = zwn_list_has_held_writes(list);
    const std::string before = StoreContents();
    const zwn_status status = Checked(discard ? zwn_list_discard(list) : zwn_list_commit(list));
    if (list == nullptr) {
      ZELM_FUZZ_CHECK(status == ZWN_ERROR_INVALID_ARGUMENT);
      return;
    }
    if (discard) {
      // Dropped whether the refresh after it succeeds or not; the store is
      // only read.
      ZELM_FUZZ_CHECK(zwn_list_has_held_writes(list) == 0);
      ZELM_FUZZ_CHECK(StoreContents() == before);
      ZELM_FUZZ_CHECK(status == ZWN_OK || status == ZWN_ERROR_STORE ||
                      status == ZWN_ERROR_NO_MEMORY);
      return;
    }
    if (status == ZWN_OK) {
      ZELM_FUZZ_CHECK(zwn_list_has_held_writes(list) == 0);
      if (heldBefore == 0) ZELM_FUZZ_CHECK(StoreContents() == before);
      // A second commit has nothing to hand over and calls no store.
      const std::string committed = StoreContents();
      ZELM_FUZZ_CHECK(Checked(zwn_list_commit(list)) == ZWN_OK);
      ZELM_FUZZ_CHECK(StoreContents() == committed);
    } else {
      // A set failed: every write stays held, for a later commit.
      ZELM_FUZZ_CHECK(status == ZWN_ERROR_STORE || status == ZWN_ERROR_NO_MEMORY);
      ZELM_FUZZ_CHECK(heldBefore == 1 && zwn_list_has_held_writes(list) == 1);
    }
  }

  // Records that the user rated the item of key; a list that holds its
  // writes keeps the write on the list.
  void MarkRated(const std::string& key) {
    const std::string before = holding ? StoreContents() : std::string();
    const zwn_status status = Checked(zwn_list_mark_rated(list, key.data(), key.size()));
    if (list == nullptr) ZELM_FUZZ_CHECK(status == ZWN_ERROR_INVALID_ARGUMENT);
    if (holding) {
      ZELM_FUZZ_CHECK(StoreContents() == before);
      ZELM_FUZZ_CHECK(status != ZWN_ERROR_STORE);
      if (status == ZWN_OK) ZELM_FUZZ_CHECK(zwn_list_has_held_writes(list) == 1);
    }
  }

  void Show(std::uint8_t flags, std::uint8_t separator) {
    zwn_display_free(display);
    display = reinterpret_cast<zwn_display*>(&flags);
    const std::string_view text = Text(separator);
    const std::string before = holding ? StoreContents() : std::string();
    const zwn_status status =
        Checked(zwn_list_display(list, flags & 0x1F, text.data(), text.size(), &display));
    ZELM_FUZZ_CHECK((status == ZWN_OK) == (display != nullptr));
    if (list == nullptr) ZELM_FUZZ_CHECK(status == ZWN_ERROR_INVALID_ARGUMENT);
    if (holding) {
      // The display's three writes wait on the list.
      ZELM_FUZZ_CHECK(StoreContents() == before);
      ZELM_FUZZ_CHECK(status != ZWN_ERROR_STORE);
      if (status == ZWN_OK) ZELM_FUZZ_CHECK(zwn_list_has_held_writes(list) == 1);
    }
    if (display != nullptr) {
      CheckDisplay(display, shownKeys);
      int answer = -1;
      // What the display recorded counts as seen from the next refresh on.
      ZELM_FUZZ_CHECK(Checked(zwn_list_is_anything_new(list, flags & 0x1F, &answer)) == ZWN_OK);
      ZELM_FUZZ_CHECK(answer == (zwn_display_item_count(display) != 0 ? 1 : 0));
    }
  }
};

void Configure(Input& input, std::uint8_t op) {
  const std::uint8_t a = input.Byte();
  switch (op) {
    case 0: {
      const std::string_view version = kVersions[a & 7];
      const std::string_view platform = kPlatforms[a >> 5];
      Checked(zwn_config_set_client_version(version.data(), version.size()));
      Checked(zwn_config_set_client_build_number(
          version.data(), std::min<std::size_t>(version.size(), (a >> 3) & 3)));
      ZELM_FUZZ_CHECK(Checked(zwn_config_set_client_platform(platform.data(), platform.size())) ==
                      ZWN_OK);
      break;
    }
    case 1:
      Checked(zwn_config_set_internal_features_allowed(a & 1));
      Checked(zwn_config_set_usage_logging(a & 2));
      Checked(zwn_config_set_terminating((a & 0x0C) == 0x0C));
      break;
    case 2: {
      const std::uint8_t b = input.Byte();
      const std::string_view key = Text(a);
      const std::string_view issue = Text(b);
      const std::string_view name = Text(a >> 4);
      const std::string_view description = Text(b >> 4);
      const zwn_status status = Checked(zwn_config_register_beta_feature(
          key.data(), key.size(), issue.data(), issue.size(), name.data(), name.size(),
          description.data(), description.size(), static_cast<zwn_visibility>((b >> 6) & 1),
          static_cast<zwn_stage>((a & 3) == 3 ? 7 : b & 3), a & 0x40, a & 0x80));
      ZELM_FUZZ_CHECK((status == ZWN_OK) == (key.find('\0') == std::string_view::npos));
      break;
    }
    case 3: {
      const std::string_view key = Text(a);
      if (a & 0x80) {
        Checked(zwn_config_set_feature_enabled(key.data(), key.size(), a & 0x40));
      } else {
        Checked(zwn_config_set_feature_available(key.data(), key.size(), a & 0x40));
      }
      break;
    }
    case 4: {
      const std::string_view key = kEntryKeys[a & 7];
      const std::string_view value = (a & 0x80) ? std::string_view(ZWN_SWITCH_ON) : Text(a >> 3);
      ZELM_FUZZ_CHECK(Checked(zwn_config_set_entry(key.data(), key.size(), value.data(),
                                                   value.size())) == ZWN_OK);
      zwn_text* read = nullptr;
      ZELM_FUZZ_CHECK(Checked(zwn_config_get_entry(key.data(), key.size(), &read)) == ZWN_OK);
      std::size_t length = 0;
      const char* data = zwn_text_data(read, &length);
      ZELM_FUZZ_CHECK(std::string_view(data, length) == value && data[length] == '\0');
      zwn_text_free(read);
      break;
    }
    case 5: {
      std::vector<zwn_translation> translations;
      for (std::size_t i = 0; i < kTemplateKeys.size(); ++i) {
        if (!(a & (1u << i))) continue;
        const std::string_view text = Text(static_cast<std::uint8_t>(a + i * 3));
        translations.push_back(
            {kTemplateKeys[i].data(), kTemplateKeys[i].size(), text.data(), text.size()});
      }
      ZELM_FUZZ_CHECK(
          Checked(zwn_config_set_translations(translations.data(), translations.size())) == ZWN_OK);
      break;
    }
    case 6:
      ZELM_FUZZ_CHECK(Checked((a & 1) ? zwn_config_clear_beta_features() : zwn_config_reset()) ==
                      ZWN_OK);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelmfuzz::StandInScope standIns;
  Input ops(data, size);
  Session session;
  ZELM_FUZZ_CHECK(Checked(zwn_memory_store_new(&session.memory)) == ZWN_OK);
  for (int step = 0; step < 64 && !ops.Done(); ++step) {
    const std::uint8_t op = ops.Byte();
    switch (op & 0x1F) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        Configure(ops, op & 0x1F);
        break;
      case 7:
      case 8:
        session.Load(ops, op >> 5);
        break;
      case 9:
        Checked(zwn_list_refresh(session.list));
        break;
      case 10: {
        int answer = -1;
        const unsigned flags = ops.Byte();
        const zwn_status status = Checked(zwn_list_is_anything_new(session.list, flags, &answer));
        ZELM_FUZZ_CHECK(status == ZWN_OK ? answer == 0 || answer == 1 : answer == 0);
        ZELM_FUZZ_CHECK((status == ZWN_OK) == (session.list != nullptr && flags <= 0x1F));
        answer = -1;
        Checked(zwn_list_is_anything_needing_rating(session.list, &answer));
        ZELM_FUZZ_CHECK(answer == 0 || answer == 1);
        break;
      }
      case 11:
      case 12: {
        // A key the display showed, or one of the texts.
        const std::uint8_t a = ops.Byte();
        const std::string key = (a & 0x80) && !session.shownKeys.empty()
                                    ? session.shownKeys[a % session.shownKeys.size()]
                                    : std::string(Text(a));
        session.MarkRated(key);
        break;
      }
      case 13:
      case 14:
      case 15: {
        const std::uint8_t flags = ops.Byte();
        session.Show(flags, ops.Byte());
        break;
      }
      case 16: {
        const std::uint8_t a = ops.Byte();
        session.callbacks.getFailure = FailureOf(a & 0x0F);
        session.callbacks.setFailure = FailureOf(a >> 4);
        session.callbacks.failAlways = op & 0x20;
        break;
      }
      case 17: {
        const std::uint8_t a = ops.Byte();
        const std::string_view key = kEntryKeys[a & 7];
        const std::string_view value = Text(a >> 3);
        ZELM_FUZZ_CHECK(Checked(zwn_memory_store_set(session.memory, key.data(), key.size(),
                                                     value.data(), value.size())) == ZWN_OK);
        const char* read = nullptr;
        std::size_t length = 0;
        ZELM_FUZZ_CHECK(Checked(zwn_memory_store_get(session.memory, key.data(), key.size(), &read,
                                                     &length)) == ZWN_OK);
        ZELM_FUZZ_CHECK(std::string_view(read, length) == value);
        break;
      }
      case 18: {
        const std::size_t count = zwn_memory_store_count(session.memory);
        for (std::size_t i = 0; i < count; ++i) {
          const char* key = nullptr;
          const char* value = nullptr;
          std::size_t keyLength = 0;
          std::size_t valueLength = 0;
          ZELM_FUZZ_CHECK(Checked(zwn_memory_store_entry(session.memory, i, &key, &keyLength,
                                                         &value, &valueLength)) == ZWN_OK);
          ZELM_FUZZ_CHECK(key[keyLength] == '\0' && value[valueLength] == '\0');
        }
        if (op & 0x20) Checked(zwn_memory_store_clear(session.memory));
        break;
      }
      case 19:
        BadArguments(ops.Byte(), session.list, session.display, session.memory);
        break;
      case 20:
        // The list goes first; its display stays valid without it.
        zwn_list_free(session.list);
        session.list = nullptr;
        if (session.display != nullptr) CheckDisplay(session.display, session.shownKeys);
        break;
      case 21: {
        // A load with options: holding the writes, or with a bit that is no
        // option.
        const std::uint8_t a = ops.Byte();
        const unsigned options = ((a & 1) != 0 ? ZWN_LOAD_HOLD_WRITES : 0u) |
                                 ((a & 0x80) != 0 ? 2u << ((a >> 4) & 7) : 0u);
        session.Load(ops, op >> 5, options);
        break;
      }
      case 22:
        session.Commit(/*discard=*/false);
        break;
      case 23:
        session.Commit(/*discard=*/true);
        break;
      case 24:
        session.CheckLoadReport(ops.Byte());
        break;
      case 25: {
        // What takes neither input nor handle: the version and the layout.
        ZELM_FUZZ_CHECK(zwn_version_number() == ZWN_VERSION_NUMBER);
        ZELM_FUZZ_CHECK(std::strcmp(zwn_version_string(), ZWN_VERSION_STRING) == 0);
        ZELM_FUZZ_CHECK(zwn_tab_width() == 6 && zwn_right_margin() == 26);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}
