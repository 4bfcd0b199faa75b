// Loads an arbitrary What's New text and renders it with every display flag
// value in both views, checking what must hold for any text: the order holds
// every item once, change fields are clean UTF-8, style runs lie inside the
// text, IsAnythingNew agrees with what the display showed, the store holds
// well-formed lists, and what one new-changes display showed is no longer
// new after a refresh.
//
// Input: two bytes of switches, two bytes per beta feature, then the text.
//   byte 0: 0x01 internal right while loading, 0x02 usage logging off,
//           0x04 terminating, 0x08 and 0x10 the two debug switches,
//           0x20 translations, 0xC0 the client version
//   byte 1: 0x07 number of beta features (at most 6), 0x18 the separator,
//           0x20 a store seeded with earlier versions, 0x40 rate every item
//   two bytes per feature: 0x03 stage, 0x04 hidden by default, 0x08
//           enabled, 0x10 available, 0xE0 the name; then 0x0F the
//           issue-tracker key, 0xE0 the description
#include <utf8.h>

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

#include "FuzzCommon.h"
#include "list/FeatureListDetail.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/Localizer.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

using namespace zelmfuzz;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::Flags;

// Issue-tracker keys of the features: those of the example file and the
// test fixtures, and hostile ones (lower case, section keys, empty, a blank).
constexpr std::array<const char*, 16> kJiraIDs = {
    "ZELM-2101", "ZELM-2210",  "ZELM-2550", "ZELM-2302", "ZELM-2415", "ZELM-1987",
    "ZELM-1850", "ZELM-1",     "ZELM-2",    "ZELM-100",  "zelm-2101", "MISC",
    "Internal",  "UNREVIEWED", "",          "ZELM-2101 "};
constexpr std::array<const char*, 8> kNames = {"Alpha",
                                               "$$$/zelmwhatsnew/Fuzz/Name=Beta#{endl}",
                                               "",
                                               "Zeta \xF0\x9F\x98\x80",
                                               "$$$/=x",
                                               "Smart auto-tagging",
                                               "\xFF\xFE bad",
                                               "@0 and @1"};
constexpr std::array<const char*, 8> kDescriptions = {"",
                                                      "Does a thing",
                                                      "$$$/zelmwhatsnew/Fuzz/Desc=Text^B",
                                                      "caf\xC3\xA9 \xFF",
                                                      "@0 @1",
                                                      "$$$/private/k=#{comment}",
                                                      "\xED\xA0\x80",
                                                      "Line\nbreak"};
// The last separator puts a low surrogate after a high one when two blocks meet.
const std::array<UTF16String, 4> kSeparators = {u"", u"-----", u"@0 #{endl}",
                                                UTF16String(u"\xDC00\xD800")};

struct Client {
  const char* version;
  const char* build;
  const char* platform;
};
constexpr std::array<Client, 4> kClients = {
    {{"1.0", "0", "Windows"}, {"25.2", "45", "Windows"}, {"25.2.1", "7", "Win"}, {"", "", ""}}};

// The flags rendered: every named combination and a handful with the
// unnamed high bits set.
std::vector<unsigned char> FlagValues() {
  std::vector<unsigned char> values;
  for (unsigned value = 0; value < 32; ++value) values.push_back(static_cast<unsigned char>(value));
  constexpr unsigned char kHighBits[] = {0x20, 0x40, 0x80, 0x21, 0x5F, 0xFF};
  values.insert(values.end(), std::begin(kHighBits), std::end(kHighBits));
  return values;
}

void ConfigureSwitches(std::uint8_t switches) {
  zelm::config::SetInternalFeaturesAllowed(switches & 0x01);
  zelm::config::SetUsageLogging(!(switches & 0x02));
  zelm::config::SetTerminating(switches & 0x04);
  auto& debug = zelm::DebugDatabase::Instance();
  if (switches & 0x08) {
    debug.SetEntry("zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew", "true");
  }
  if (switches & 0x10) {
    debug.SetEntry("zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew", "true");
  }
  if (switches & 0x20) {
    zelm::Localizer::Get().SetTranslations({
        {"zelmwhatsnew/Feature/Item/ViewMore/ViewMore", "Mehr @0 #{endl}"},
        {"private/zelmwhatsnew/Feature/Newline", ""},
        {"zelmwhatsnew/Feature/Detail/Plain/DisplayTemplate", ""},
        {"zelmwhatsnew/Feature/Detail/OS/displaytemplate", "@0@1@0"},
        {"zelmwhatsnew/Feature/Item/Unlock/Unlocked", "\xED\xA0\x80"},
        {"zelmwhatsnew/Fuzz/Name", "\xF0\x9F\x98\x80#{comment}"},
    });
  }
  const Client& client = kClients[switches >> 6];
  zelm::config::SetClientVersion(client.version);
  zelm::config::SetClientBuildNumber(client.build);
  zelm::config::SetClientPlatform(client.platform);
}

void RegisterFeatures(Input& input, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    const std::uint8_t bits = input.Byte();
    const std::uint8_t texts = input.Byte();
    const zelm::feature::BetaFeature feature(
        kJiraIDs[texts & 0x0F], zelm::UTF8to16(std::string_view(kNames[bits >> 5])),
        zelm::UTF8to16(std::string_view(kDescriptions[texts >> 5])),
        static_cast<zelm::feature::VisibilityInAllClientApps>((bits >> 2) & 1),
        static_cast<zelm::feature::FeatureStage>(bits & 3));
    zelm::config::RegisterBetaFeature("beta" + std::to_string(i), feature, bits & 0x08,
                                      bits & 0x10);
  }
}

bool HasUpperCaseLetter(std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

// Every item once in the order, "UNREVIEWED" first, change fields as the
// parser stores them.
void CheckLoadedList(const FeatureListData& data) {
  const auto& items = data.GetFeatureItems();
  const auto& order = data.GetOrderedFeatureKeys();
  ZELM_FUZZ_CHECK(order.size() == items.size());
  ZELM_FUZZ_CHECK(!order.empty() && order.front() == "UNREVIEWED");
  std::unordered_set<UTF8String, zelm::UTF8StringHash> keys(order.begin(), order.end());
  ZELM_FUZZ_CHECK(keys.size() == order.size());
  for (const char* section : {"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}) {
    ZELM_FUZZ_CHECK(items.count(UTF8String(section)) == 1);
  }
  for (const auto& [key, item] : items) {
    ZELM_FUZZ_CHECK(keys.count(key) == 1);
    ZELM_FUZZ_CHECK(item->GetFeatureJiraIDKey() == key);
    for (const auto& change : item->GetAllChanges()) {
      for (const auto& [name, value] : change->GetFields()) {
        ZELM_FUZZ_CHECK(value.find_first_of("\r\n") == UTF8String::npos);
        ZELM_FUZZ_CHECK(utf8::is_valid(value.begin(), value.end()));
      }
      ZELM_FUZZ_CHECK(!HasUpperCaseLetter(View(change->GetJIRAEpicID())));
      ZELM_FUZZ_CHECK(!HasUpperCaseLetter(View(change->GetSalience())));
      ZELM_FUZZ_CHECK(!change->GetJIRAEpicID().empty());
    }
  }
}

// The stored seen list is distinct identities in text form, one blank
// apart; the last version is the current one, which the version list holds.
void CheckStore(const MemoryStore& store, const FeatureListData& data) {
  const UTF8String seen = store.Value("WhatsNew.AllSeenItems");
  std::unordered_set<UTF8String, zelm::UTF8StringHash> elements;
  std::size_t start = 0;
  while (start < seen.size()) {
    std::size_t blank = seen.find(' ', start);
    if (blank == UTF8String::npos) blank = seen.size();
    const UTF8String element = seen.substr(start, blank - start);
    ZELM_FUZZ_CHECK(element.size() == 36);
    ZELM_FUZZ_CHECK(zelm::Guid(element).AsUTF8String() == element);
    ZELM_FUZZ_CHECK(elements.insert(element).second);
    start = blank + 1;
    ZELM_FUZZ_CHECK(blank == seen.size() || start < seen.size());
  }
  ZELM_FUZZ_CHECK(store.Value("WhatsNew.LastVersionSeenWhatsNew") == data.GetCurrentAppVersion());
  ZELM_FUZZ_CHECK(data.GetSeenAppVersions().count(data.GetCurrentAppVersion()) == 1);
}

UTF16String Display(FeatureListData& data, Flags flags, const UTF16String& separator,
                    const MemoryStore& store) {
  zelmwhatsnew::StyleMap styles;
  auto shown = std::make_shared<zelmwhatsnew::ItemMap>();
  const UTF16String text = data.GetFormattedTextForDisplay(flags, separator, styles, shown);
  CheckRuns(text, styles);
  ZELM_FUZZ_CHECK(data.IsAnythingNew(flags) == !shown->empty());
  CheckStore(store, data);
  return text;
}

bool IsSectionKey(std::string_view key) {
  for (std::string_view section : {"MISC", "BUGFIX", "INTERNAL", "UNREVIEWED"}) {
    if (key.size() != section.size()) continue;
    bool equal = true;
    for (std::size_t i = 0; i < key.size(); ++i) {
      const char upper = key[i] >= 'a' && key[i] <= 'z' ? static_cast<char>(key[i] - 32) : key[i];
      equal = equal && upper == section[i];
    }
    if (equal) return true;
  }
  return false;
}

// Rating a feature writes the seen list with its rated identity; rating a
// section key writes nothing.
void RateEveryItem(FeatureListData& data, MemoryStore& store) {
  const std::vector<UTF8String> keys = data.GetOrderedFeatureKeys();
  for (const UTF8String& key : keys) {
    const int writesBefore = store.writes;
    data.MarkItemHasBeenRated(key);
    if (IsSectionKey(View(key))) {
      ZELM_FUZZ_CHECK(store.writes == writesBefore);
      continue;
    }
    ZELM_FUZZ_CHECK(store.writes == writesBefore + 1);
    const auto& item = *data.GetFeatureItems().at(key);
    const UTF8String rated = item.GetItemRatedGuid().AsUTF8String();
    ZELM_FUZZ_CHECK(store.Value("WhatsNew.AllSeenItems").find(rated) != UTF8String::npos);
    ZELM_FUZZ_CHECK(item.ItemHasBeenRated(data.GetSeenGuids()));
  }
  const int writesBefore = store.writes;
  data.MarkItemHasBeenRated(U8("no such item"));
  ZELM_FUZZ_CHECK(store.writes == writesBefore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const StandInScope standIns;
  Input input(bytes, size);
  const std::uint8_t switches = input.Byte();
  const std::uint8_t options = input.Byte();
  ConfigureSwitches(switches);
  RegisterFeatures(input, std::min(options & 0x07u, 6u));
  const UTF16String& separator = kSeparators[(options >> 3) & 3];

  MemoryStore store;
  if (options & 0x20) {
    store.values[U8("WhatsNew.LastVersionSeenWhatsNew")] = U8("25.1.0.3");
    store.values[U8("WhatsNew.AllVersionSeenWhatsNew")] = U8("25.1.0.3 24.0.0.1");
  }
  FeatureListData data(U8(input.Rest()), store.Getter(), store.Setter());
  ZELM_FUZZ_CHECK(store.writes == 0);
  CheckLoadedList(data);

  static const std::vector<unsigned char> flagValues = FlagValues();
  for (const bool internalView : {false, true}) {
    zelm::config::SetInternalFeaturesAllowed(internalView);
    for (const unsigned char flags : flagValues) Display(data, flags, separator, store);
    data.IsAnythingNeedingRating();
  }

  // Unnamed bits change nothing.
  for (const bool internalView : {false, true}) {
    zelm::config::SetInternalFeaturesAllowed(internalView);
    ZELM_FUZZ_CHECK(Display(data, 0xE5, separator, store) == Display(data, 0x05, separator, store));
  }

  // What a new-changes display showed counts as seen once the store is read back.
  for (const bool internalView : {false, true}) {
    zelm::config::SetInternalFeaturesAllowed(internalView);
    Display(data, zelmwhatsnew::kFlagNewChangesOnly, separator, store);
    data.RefreshInternalSeenState();
    ZELM_FUZZ_CHECK(data.GetNewlySeenGuids().empty());
    ZELM_FUZZ_CHECK(!data.IsAnythingNew(zelmwhatsnew::kFlagNewChangesOnly));
  }
  CheckLoadedList(data);

  if (options & 0x40) RateEveryItem(data, store);
  return 0;
}
