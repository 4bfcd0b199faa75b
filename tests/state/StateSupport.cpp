/*
 * Turns short literals into the objects and texts the state tests work on, and computes the values
 * they expect. Changes become details, details are attached to items, and identities become the
 * blank-separated list that a store holds, which SplitAtBlanks takes apart again. The hash helpers
 * form a second chain: Murmur3Bytes gives sixteen bytes, which HexText prints and AsFeed turns
 * into input for a further hash.
 */
#include "StateSupport.h"

#include <murmurhash.h>

#include "zelmappsupport/HostConfig.h"

namespace statetest {

using zelmtest::U16;
using zelmtest::U8;

std::shared_ptr<FeatureListDetail> MakeChange(const Change& c) {
  // The constructor takes ten strings by position, so a swapped pair would still compile; the
  // order here is that of the fields of Change.
  return std::make_shared<FeatureListDetail>(U8(c.message), U8(c.versionAdded), U8(c.epic),
                                             U8(c.story), U8(c.salience), U8(c.firstVersion),
                                             U8(c.platform), U8(c.request), U8(c.url), U8(c.sha));
}

std::shared_ptr<ItemProbe> MakeItem(const std::string& key, const std::string& betaKey,
                                    const std::string& name, const std::string& description,
                                    std::int32_t visibility) {
  return std::make_shared<ItemProbe>(
      U8(key), betaKey, U8(name), U8(description),
      static_cast<zelm::feature::VisibilityInAllClientApps>(visibility));
}

std::shared_ptr<ItemProbe> MakeItem(const std::string& key, const std::string& betaKey,
                                    const std::string& name, const std::string& description,
                                    std::int32_t visibility,
                                    std::initializer_list<Change> changes) {
  auto item = MakeItem(key, betaKey, name, description, visibility);
  for (const auto& change : changes) item->AddFeatureDetail(MakeChange(change));
  return item;
}

std::vector<std::string> SetCalls(const zelmtest::RecordingStore& store) {
  std::vector<std::string> sets;
  for (const auto& call : store.calls) {
    // Matches only at position 0, so a read whose key contains "set " is not counted.
    if (call.rfind("set ", 0) == 0) sets.push_back(call);
  }
  return sets;
}

void RegisterFeature(const std::string& betaKey, const std::string& jiraID, bool enabled,
                     bool available, std::int32_t visibility) {
  zelm::feature::BetaFeature feature(
      jiraID, U16("Name of " + betaKey), U16("Description of " + betaKey),
      static_cast<zelm::feature::VisibilityInAllClientApps>(visibility),
      zelm::feature::kFeatureStagePublicBeta);
  zelm::config::RegisterBetaFeature(betaKey, feature, enabled, available);
}

std::string SeenList(std::initializer_list<Guid> guids) {
  std::string list;
  for (const auto& guid : guids) {
    if (!list.empty()) list += " ";
    list += zelmtest::ToStd(guid.AsUTF8String());
  }
  return list;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    // At the last part blank is npos, and the oversized length is cut off at the end of the text.
    // Doubled blanks are kept as empty parts: "a  b" gives "a", "" and "b".
    parts.push_back(text.substr(start, blank - start));
    if (blank == std::string::npos) return parts;
    start = blank + 1;
  }
}

GuidBytes Murmur3Bytes(std::string_view bytes) {
  std::uint64_t out[2] = {0, 0};
  lmmh_x64_128(bytes.data(), static_cast<unsigned int>(bytes.size()), 0, out);
  GuidBytes result{};
  for (int i = 0; i < 8; ++i) {
    // Shifting takes the lowest byte first whatever the byte order of the machine: a half of
    // 0x0102030405060708 starts with 08.
    result[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(out[0] >> (8 * i));
    result[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(out[1] >> (8 * i));
  }
  return result;
}

std::string AsFeed(const GuidBytes& bytes) {
  // The size is passed along because a hash may contain zero bytes, which would otherwise end the
  // string early.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string HexText(const GuidBytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 4, 2, 2, 2 and 6 bytes.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace statetest
