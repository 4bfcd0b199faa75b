/*
 * Reads test texts unchanged and registers features for the keys they name, which must happen
 * before a list is loaded from the text.
 */
#include "AuthoringSupport.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "TestSupport.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/authoring/FileFormat.h"
#include "zelmwhatsnew/authoring/Rows.h"

namespace authoringtest {

namespace au = zelmwhatsnew::authoring;

std::string ReadBytes(const std::filesystem::path& path) {
  // Binary mode keeps carriage returns, which the tests count in row offsets.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void RegisterFeaturesNamedBy(std::string_view text) {
  std::set<std::string> keys;
  // No item keys exist yet, so none are passed; the row's kind and second field suffice.
  for (const au::Row& row : au::ReadRows(text, std::span<const zelm::UTF8String>())) {
    if (row.kind != au::RowKind::kChange) continue;
    const std::string key = zelmtest::ToStd(row.fields[1]);
    if (!au::IsSectionKey(key)) keys.insert(key);
  }
  for (const std::string& key : keys) {
    const zelm::feature::BetaFeature feature(key, zelmtest::U16(key), u"", {}, {});
    zelm::config::RegisterBetaFeature("beta." + key, feature, true, true);
  }
}

}  // namespace authoringtest
