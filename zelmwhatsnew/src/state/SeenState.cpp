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

// Sorts texts by their bytes, compared as unsigned: a most-significant-
// byte-first radix sort, so that the cost grows with the bytes that tell the
// texts apart and never faster. Groups of a few texts are finished by
// insertion, whose cost a group's bound keeps linear.
void SortTextsFrom(std::vector<std::string_view>& texts, std::size_t begin, std::size_t end,
                   std::size_t place) {
  constexpr std::size_t kSmallGroup = 16;
  const auto byteAt = [place](std::string_view text) {
    return text.size() > place ? static_cast<unsigned char>(text[place]) + 1u : 0u;
  };
  if (end - begin <= kSmallGroup) {
    const auto less = [place](std::string_view a, std::string_view b) {
      return std::lexicographical_compare(
          a.begin() + static_cast<std::ptrdiff_t>(std::min(place, a.size())), a.end(),
          b.begin() + static_cast<std::ptrdiff_t>(std::min(place, b.size())), b.end(),
          [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
          });
    };
    for (std::size_t i = begin + 1; i < end; ++i) {
      for (std::size_t j = i; j > begin && less(texts[j], texts[j - 1]); --j) {
        std::swap(texts[j], texts[j - 1]);
      }
    }
    return;
  }
  std::array<std::size_t, 258> starts{};
  for (std::size_t i = begin; i < end; ++i) ++starts[byteAt(texts[i]) + 1];
  for (std::size_t digit = 1; digit < starts.size(); ++digit) starts[digit] += starts[digit - 1];
  std::vector<std::string_view> sorted(end - begin);
  std::array<std::size_t, 258> next = starts;
  for (std::size_t i = begin; i < end; ++i) sorted[next[byteAt(texts[i])]++] = texts[i];
  std::copy(sorted.begin(), sorted.end(), texts.begin() + static_cast<std::ptrdiff_t>(begin));
  // Bucket 0 holds the texts that end here: they are equal, and first.
  for (std::size_t digit = 1; digit + 1 < starts.size(); ++digit) {
    if (starts[digit + 1] - starts[digit] > 1) {
      SortTextsFrom(texts, begin + starts[digit], begin + starts[digit + 1], place + 1);
    }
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

UTF8String SortedVersionList(const VersionSet& versions) {
  std::vector<std::string_view> texts;
  texts.reserve(versions.size());
  for (const UTF8String& version : versions) texts.emplace_back(version.data(), version.size());
  SortTextsFrom(texts, 0, texts.size(), 0);
  // An empty version, which sorts first, goes last: first it would add
  // nothing to the list and be lost, last it leaves its trailing blank.
  if (!texts.empty() && texts.front().empty()) {
    std::rotate(texts.begin(), texts.begin() + 1, texts.end());
  }
  UTF8String list;
  for (const std::string_view text : texts) AppendListElement(list, text);
  return list;
}

}  // namespace zelmwhatsnew
