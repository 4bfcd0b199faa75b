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
// missing file), refresh, the two questions, ratings, displays read out in
// every unit, the callbacks' failures, the memory store's own calls, and
// calls with NULL and out-of-range arguments.
#include <utf8.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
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

std::string_view Text(std::uint8_t byte) { return kTexts[byte % kTexts.size()]; }

// The host's callbacks over a map, failing as the input says: a status to
// return from the next get or set, once, or from every one.
struct CallbackStore {
  std::map<std::string, std::string> values;
  std::string lastValue;
  zwn_status getFailure = ZWN_OK;
  zwn_status setFailure = ZWN_OK;
  bool failAlways = false;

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
  zwn_memory_store* memory = nullptr;
  CallbackStore callbacks;
  zwn_list* list = nullptr;
  zwn_display* display = nullptr;
  std::vector<std::string> shownKeys;

  ~Session() {
    zwn_display_free(display);
    zwn_list_free(list);
    zwn_memory_store_free(memory);
  }

  void Load(Input& input, std::uint8_t how) {
    const std::string_view text = input.Until(zelmfuzz::kValueSeparator);
    zwn_list_free(list);
    list = nullptr;
    zwn_list* loaded = reinterpret_cast<zwn_list*>(&how);
    zwn_status status = ZWN_OK;
    switch (how % 4) {
      case 0: {
        zwn_store store{};
        ZELM_FUZZ_CHECK(Checked(zwn_memory_store_as_store(memory, &store)) == ZWN_OK);
        status = zwn_list_load(text.data(), text.size(), &store, &loaded);
        break;
      }
      case 1: {
        const zwn_store store = callbacks.Callbacks();
        status = zwn_list_load(text.data(), text.size(), &store, &loaded);
        break;
      }
      case 2:
        status = zwn_list_load(text.data(), text.size(), nullptr, &loaded);
        break;
      case 3: {
        // A file that is not there: the text names it, under a folder that
        // does not exist, so that no input reads a real file.
        const std::string path = "/nonexistent/" + std::string(text.substr(0, 64));
        status = zwn_list_load_file(path.data(), path.size(), nullptr, &loaded);
        ZELM_FUZZ_CHECK(status != ZWN_OK);
        break;
      }
    }
    Checked(status);
    ZELM_FUZZ_CHECK((status == ZWN_OK) == (loaded != nullptr));
    list = loaded;
  }

  void Show(std::uint8_t flags, std::uint8_t separator) {
    zwn_display_free(display);
    display = reinterpret_cast<zwn_display*>(&flags);
    const std::string_view text = Text(separator);
    const zwn_status status =
        Checked(zwn_list_display(list, flags & 0x1F, text.data(), text.size(), &display));
    ZELM_FUZZ_CHECK((status == ZWN_OK) == (display != nullptr));
    if (list == nullptr) ZELM_FUZZ_CHECK(status == ZWN_ERROR_INVALID_ARGUMENT);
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
        const zwn_status status =
            Checked(zwn_list_mark_rated(session.list, key.data(), key.size()));
        if (session.list == nullptr) ZELM_FUZZ_CHECK(status == ZWN_ERROR_INVALID_ARGUMENT);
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
      default:
        break;
    }
  }
  return 0;
}
