// Reading and writing what the user has seen and rated.
#include "state/SeenState.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Text.h"
#include "list/BetaFeatureItems.h"
#include "state/SeenIndex.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

// The store is read in a fixed order: last version, version list, seen list.
void FeatureListData::RefreshInternalSeenState() {
  lastSeenAppVersion = getFunction(kStoreKeyLastVersion);

  const UTF8String versions = getFunction(kStoreKeyAllVersions);
  seenAppVersions.clear();
  ForEachListElement(View(versions), [this](std::string_view version) {
    seenAppVersions.emplace(version.data(), version.size());
  });
  seenAppVersions.insert(currentAppVersion);

  const UTF8String seen = getFunction(kStoreKeySeenItems);
  newlySeenGuids.clear();
  seenIndex.reset();
  seenGuids.clear();
  // One buffer for the texts of all elements: a Guid's text is too long to
  // stay within the string itself.
  seenGuids.reserve(seen.size() / 37 + 1);
  UTF8String element;
  ForEachListElement(View(seen), [this, &element](std::string_view text) {
    element.assign(text.data(), text.size());
    seenGuids.insert(Guid(element));
  });
  IndexSeenGuids();

  BubbleUnlockedItemsToTheTop();
}

void FeatureListData::IndexSeenGuids() {
  seenIndex.reset();
  seenIndex = std::make_shared<const SeenIndex>(seenGuids);
}

namespace {

constexpr std::size_t kGuidTextLength = 36;

// Writes the text form that Guid::AsUTF8String gives (lower-case hex of the
// bytes in order, grouped 8-4-4-4-12) at out, without a string of its own.
char* WriteGuidText(const Guid& guid, char* out) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  const Guid::Bytes& bytes = guid.GetBytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
    *out++ = kHexDigits[bytes[i] >> 4];
    *out++ = kHexDigits[bytes[i] & 0x0F];
  }
  return out;
}

// Sorts identities by their bytes, which is the order of their texts: a
// radix sort, one counting pass per byte from the last, so that the cost
// grows with the number of identities and never faster. A pass in which
// every identity has the same byte is skipped.
void SortByBytes(std::vector<Guid>& guids) {
  std::vector<Guid> sorted(guids.size());
  for (std::size_t place = Guid::Bytes().size(); place-- > 0;) {
    std::array<std::size_t, 257> starts{};
    for (const Guid& guid : guids) ++starts[guid.GetBytes()[place] + 1u];
    if (std::find(starts.begin(), starts.end(), guids.size()) != starts.end()) continue;
    for (std::size_t digit = 1; digit < starts.size(); ++digit) starts[digit] += starts[digit - 1];
    for (const Guid& guid : guids) sorted[starts[guid.GetBytes()[place]]++] = guid;
    guids.swap(sorted);
  }
}

}  // namespace

// The union of both sets, each identity once, in the order of the texts:
// the same seen state always writes the same bytes, so a store kept in a
// file does not change when nothing new was seen. Every text has the same
// length, so the list is written into room made once, one blank between
// elements.
const UTF8String FeatureListData::GetNewSeenState() const {
  std::vector<Guid> guids;
  guids.reserve(seenGuids.size() + newlySeenGuids.size());
  guids.assign(seenGuids.begin(), seenGuids.end());
  const SeenLookup seen(seenGuids, seenIndex.get());
  for (const Guid& guid : newlySeenGuids) {
    if (!seen.Contains(guid)) guids.push_back(guid);
  }
  SortByBytes(guids);

  UTF8String list;
  list.resize(guids.size() * (kGuidTextLength + 1));
  char* const start = list.data();
  char* out = start;
  for (const Guid& guid : guids) {
    if (out != start) *out++ = ' ';
    out = WriteGuidText(guid, out);
  }
  list.resize(static_cast<std::size_t>(out - start));
  return list;
}

RatingResult FeatureListData::MarkItemHasBeenRated(const UTF8String& key) {
  if (IsSectionKey(View(key))) return RatingResult::kSectionKey;
  const auto found = featureItems.find(key);
  if (found == featureItems.end()) return RatingResult::kNoSuchItem;
  seenGuids.insert(found->second->GetItemRatedGuid());
  IndexSeenGuids();
  setFunction(kStoreKeySeenItems, GetNewSeenState());
  return RatingResult::kRecorded;
}

}  // namespace zelmwhatsnew
