// Helpers for the tests of identities, seen state and visibility: change
// lines and items built by hand, What's New texts, store functions, and the
// expected identities computed straight from MurmurHash3.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace statetest {

using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::FeatureListDetail;
using zelmwhatsnew::FeatureListItem;
using zelmwhatsnew::Flags;
using zelmwhatsnew::Guid;
using zelmwhatsnew::GuidSet;
using zelmwhatsnew::UTF16String;
using zelmwhatsnew::UTF8String;
using zelmwhatsnew::VersionSet;

// The ten fields of a change line, named; unnamed ones stay empty.
struct Change {
  std::string message = {};
  std::string versionAdded = {};
  std::string epic = {};
  std::string story = {};
  std::string salience = {};
  std::string firstVersion = {};
  std::string platform = {};
  std::string request = {};
  std::string url = {};
  std::string sha = {};
};

std::shared_ptr<FeatureListDetail> MakeChange(const Change& change);

// AddFeatureDetail is protected; the probe opens it.
struct ItemProbe : FeatureListItem {
  using FeatureListItem::AddFeatureDetail;
  using FeatureListItem::FeatureListItem;
};

std::shared_ptr<ItemProbe> MakeItem(const std::string& key, const std::string& betaKey,
                                    const std::string& name, const std::string& description,
                                    std::int32_t visibility = 0);
// The item with the changes attached in the given order.
std::shared_ptr<ItemProbe> MakeItem(const std::string& key, const std::string& betaKey,
                                    const std::string& name, const std::string& description,
                                    std::int32_t visibility, std::initializer_list<Change> changes);

// Opens the protected constructor and GetNewSeenState.
struct DataProbe : FeatureListData {
  DataProbe(zelmwhatsnew::GetFunction get, zelmwhatsnew::SetFunction set)
      : FeatureListData(std::move(get), std::move(set)) {}
  using FeatureListData::GetNewSeenState;
};

using zelmtest::GetFrom;
using zelmtest::Row;
using zelmtest::SetInto;
using zelmtest::WhatsNewText;
// The calls of the store that wrote something.
std::vector<std::string> SetCalls(const zelmtest::RecordingStore& store);

// Registers a beta feature in the registry stand-in.
void RegisterFeature(const std::string& betaKey, const std::string& jiraID, bool enabled,
                     bool available, std::int32_t visibility = 0);

// The stored seen list of the identities, joined by single blanks.
std::string SeenList(std::initializer_list<Guid> guids);
// Cuts a written list at single blanks.
std::vector<std::string> SplitAtBlanks(const std::string& text);

// Expected identities, computed without the code under test:
// MurmurHash3 x64 128 with seed 0 over the bytes, h1 then h2, each little-endian.
using GuidBytes = std::array<std::uint8_t, 16>;
GuidBytes Murmur3Bytes(std::string_view bytes);
std::string AsFeed(const GuidBytes& bytes);   // the 16 bytes as a byte string
std::string HexText(const GuidBytes& bytes);  // 8-4-4-4-12 lower-case hex
inline Guid ExpectedGuid(std::string_view bytes) { return Guid(Murmur3Bytes(bytes)); }

}  // namespace statetest
