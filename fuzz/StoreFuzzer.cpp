// Arbitrary values of the three store keys, read by a load and a refresh,
// then written back by a display and by rating an item. Checks that the
// values load as the list form says, and that what is written is that form
// again: distinct identities, one blank apart, and the versions seen.
//
// Input: byte 0: 0x07 the key to rate, 0xF8 the display flags;
//        byte 1: 0x01 internal view, 0x02 the client version, 0x04 keys
//        absent from the store when their value is empty;
//        then the seen list, the last version and the version list,
//        separated by 0x1E.
#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "FuzzCommon.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

using namespace zelmfuzz;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::Guid;

constexpr const char* kSeenKey = "WhatsNew.AllSeenItems";
constexpr const char* kLastVersionKey = "WhatsNew.LastVersionSeenWhatsNew";
constexpr const char* kVersionsKey = "WhatsNew.AllVersionSeenWhatsNew";

constexpr std::array<const char*, 8> kRatedKeys = {"ZELM-1", "ZELM-2", "misc",       "Internal",
                                                   "",       "ZELM-9", "UNREVIEWED", "ZELM-1 "};

constexpr const char* kList =
    "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
    "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Public/Internal "
    "message\n"
    "25.0,Changes-Since\n"
    "25.2,ZELM-1,ZELM-11,Headline,RequestRating,25.0,,https://x.example/1,abc1234,Faster export\n"
    "25.2,ZELM-1,,,,,Mac,,,Only on the other platform\n"
    "25.1.0.17,ZELM-2,,,Tell us more,24.0.0.0,win,,,Smarter search\n"
    "25.2,ZELM-2,,,RequestRating,,,,,\n"
    "25.2,MISC,,,,,,,,A fix\n"
    "25.2,INTERNAL,,,,,,,,Staff note\n";

void RegisterFeatures() {
  for (const char* key : {"ZELM-1", "ZELM-2"}) {
    zelm::config::RegisterBetaFeature(
        std::string("beta.") + key,
        zelm::feature::BetaFeature(key, zelm::UTF8to16(std::string_view(key)), u"Description",
                                   zelm::feature::kVisibilityDefault,
                                   zelm::feature::kFeatureStagePublicBeta),
        true, true);
  }
}

// The list form, read the way the store's lists are specified: cut at every
// blank, keep the first element even when empty, drop the later empty ones.
std::vector<UTF8String> ReadList(std::string_view value) {
  std::vector<UTF8String> elements;
  if (value.empty()) return elements;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = value.find(' ', start);
    const std::string_view element = value.substr(start, blank - start);
    if (elements.empty() || !element.empty()) elements.push_back(U8(element));
    if (blank == std::string_view::npos) return elements;
    start = blank + 1;
  }
}

// The elements between single blanks, none dropped.
std::vector<UTF8String> SplitAtEveryBlank(std::string_view value) {
  std::vector<UTF8String> parts;
  if (value.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = value.find(' ', start);
    parts.push_back(U8(value.substr(start, blank - start)));
    if (blank == std::string_view::npos) return parts;
    start = blank + 1;
  }
}

std::set<UTF8String> GuidTexts(const zelmwhatsnew::GuidSet& guids) {
  std::set<UTF8String> texts;
  for (const Guid& guid : guids) texts.insert(guid.AsUTF8String());
  return texts;
}

template <typename Container>
std::set<UTF8String> AsSet(const Container& elements) {
  return std::set<UTF8String>(elements.begin(), elements.end());
}

void CheckLoadedState(const FeatureListData& data, std::string_view seen,
                      std::string_view lastVersion, std::string_view versions) {
  ZELM_FUZZ_CHECK(data.GetLastSeenAppVersion() == U8(lastVersion));
  std::set<UTF8String> expectedVersions = AsSet(ReadList(versions));
  expectedVersions.insert(data.GetCurrentAppVersion());
  ZELM_FUZZ_CHECK(AsSet(data.GetSeenAppVersions()) == expectedVersions);
  std::set<UTF8String> expectedGuids;
  for (const UTF8String& text : ReadList(seen)) expectedGuids.insert(Guid(text).AsUTF8String());
  ZELM_FUZZ_CHECK(GuidTexts(data.GetSeenGuids()) == expectedGuids);
  ZELM_FUZZ_CHECK(data.GetNewlySeenGuids().empty());
}

// The seen list holds the union of both sets, each identity once; the
// version list holds the seen versions, one blank apart.
void CheckWrittenState(const FeatureListData& data, const MemoryStore& store) {
  const std::vector<UTF8String> seen = SplitAtEveryBlank(View(store.Value(kSeenKey)));
  std::set<UTF8String> expected = GuidTexts(data.GetSeenGuids());
  const std::set<UTF8String> newlySeen = GuidTexts(data.GetNewlySeenGuids());
  expected.insert(newlySeen.begin(), newlySeen.end());
  ZELM_FUZZ_CHECK(seen.size() == expected.size());
  ZELM_FUZZ_CHECK(AsSet(seen) == expected);

  ZELM_FUZZ_CHECK(store.Value(kLastVersionKey) == data.GetCurrentAppVersion());
  const std::vector<UTF8String> versions = SplitAtEveryBlank(View(store.Value(kVersionsKey)));
  ZELM_FUZZ_CHECK(versions.size() == data.GetSeenAppVersions().size());
  ZELM_FUZZ_CHECK(AsSet(versions) == AsSet(data.GetSeenAppVersions()));
}

void Display(FeatureListData& data, zelmwhatsnew::Flags flags, const MemoryStore& store) {
  zelmwhatsnew::StyleMap styles;
  data.GetFormattedTextForDisplay(flags, u"", styles, nullptr);
  CheckWrittenState(data, store);
}

void Rate(FeatureListData& data, MemoryStore& store, const UTF8String& key) {
  const int writesBefore = store.writes;
  data.MarkItemHasBeenRated(key);
  const auto found = data.GetFeatureItems().find(key);
  const bool feature = found != data.GetFeatureItems().end() && key.rfind("ZELM-", 0) == 0;
  ZELM_FUZZ_CHECK(store.writes == writesBefore + (feature ? 1 : 0));
  if (!feature) return;
  const UTF8String rated = found->second->GetItemRatedGuid().AsUTF8String();
  const std::vector<UTF8String> seen = SplitAtEveryBlank(View(store.Value(kSeenKey)));
  ZELM_FUZZ_CHECK(std::find(seen.begin(), seen.end(), rated) != seen.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const StandInScope standIns;
  RegisterFeatures();
  Input input(bytes, size);
  const std::uint8_t choice = input.Byte();
  const std::uint8_t options = input.Byte();
  const std::string_view seen = input.Until(kValueSeparator);
  const std::string_view lastVersion = input.Until(kValueSeparator);
  const std::string_view versions = input.Rest();
  zelm::config::SetInternalFeaturesAllowed(options & 0x01);
  if (options & 0x02) zelm::config::SetClientVersion("25.2");

  MemoryStore store;
  const bool omitEmpty = options & 0x04;
  for (const auto& [key, value] :
       {std::pair{kSeenKey, seen}, {kLastVersionKey, lastVersion}, {kVersionsKey, versions}}) {
    if (!(omitEmpty && value.empty())) store.values[U8(key)] = U8(value);
  }

  FeatureListData data(U8(kList), store.Getter(), store.Setter());
  CheckLoadedState(data, seen, lastVersion, versions);
  data.RefreshInternalSeenState();
  CheckLoadedState(data, seen, lastVersion, versions);
  ZELM_FUZZ_CHECK(store.writes == 0);

  Display(data, static_cast<unsigned char>(choice >> 3), store);
  const std::set<UTF8String> written = AsSet(SplitAtEveryBlank(View(store.Value(kSeenKey))));
  data.RefreshInternalSeenState();
  ZELM_FUZZ_CHECK(GuidTexts(data.GetSeenGuids()) == written);

  Rate(data, store, U8(kRatedKeys[choice & 0x07]));
  Display(data, zelmwhatsnew::kFlagRatingMode, store);
  return 0;
}
