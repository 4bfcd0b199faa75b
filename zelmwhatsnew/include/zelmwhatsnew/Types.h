// Types shared by the public headers of zelmwhatsnew.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "zelmcore/Flags.h"
#include "zelmcore/Guid.h"
#include "zelmcore/Strings.h"

namespace zelmwhatsnew {

using zelm::Guid;
using zelm::UTF16String;
using zelm::UTF8String;

// The one-byte display flags.
using Flags = zelm::Flags<unsigned char>;

inline constexpr unsigned char kFlagNewChangesOnly = 0x01;
inline constexpr unsigned char kFlagPlatformFilter = 0x02;
inline constexpr unsigned char kFlagRelevanceFilter = 0x04;
inline constexpr unsigned char kFlagSalienceFilter = 0x08;
inline constexpr unsigned char kFlagRatingMode = 0x10;

using GuidSet = std::unordered_set<Guid>;
using VersionSet = std::unordered_set<UTF8String, zelm::UTF8StringHash>;

// The persisted store, as a FeatureListData reaches it (see there for how
// long it keeps them and which calls let their exceptions through). Both are
// called on the thread that calls the library. Reads key -> stored value; a
// missing key should read as an empty text.
using GetFunction = std::function<UTF8String(const UTF8String& key)>;
// Writes the persisted store; the value is to be handed back by the get
// function exactly as given.
using SetFunction = std::function<void(const UTF8String& key, const UTF8String& value)>;

// Hash of the field key constants. Unlike std::hash<std::string> it counts
// as fast, so the maps do not keep a hash code in every node: a change line
// holds ten of them.
struct FieldKeyHash {
  std::size_t operator()(const std::string& key) const noexcept {
    // The length and three bytes tell the key constants apart, at the cost
    // of a few instructions.
    const std::size_t size = key.size();
    if (size == 0) return 0;
    const auto byte = [&key](std::size_t i) { return static_cast<unsigned char>(key[i]); };
    return (size * 0x9E3779B97F4A7C15ULL) ^ (byte(size / 2) << 16) ^ (byte(size - 1) << 8) ^
           byte(size > 1 ? 1 : 0);
  }
};

// Text fields of items and change lines, keyed by the field key constants.
using FieldMap = std::unordered_map<std::string, UTF8String, FieldKeyHash>;

}  // namespace zelmwhatsnew
