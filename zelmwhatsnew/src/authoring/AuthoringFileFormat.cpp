// The file format of the authoring interface: the loader's own checks,
// tests and tokenizer, exported.
#include "Text.h"
#include "file/Parser.h"
#include "file/Tokenizer.h"
#include "list/BetaFeatureItems.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace zelmwhatsnew::authoring {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return equalsIgnoringCase(a, b); }

bool IsSectionKey(std::string_view key) { return zelmwhatsnew::IsSectionKey(key); }

bool IsInternalSectionKey(std::string_view key) { return zelmwhatsnew::IsInternalSectionKey(key); }

bool IsMalformedPlatform(std::string_view platform) {
  return FeatureListDetail::IsMalformedPlatform(platform);
}

bool IsMalformedSalience(std::string_view salience) {
  return FeatureListDetail::IsMalformedSalience(salience);
}

bool IsMalformedViewMoreURL(std::string_view address) {
  return FeatureListDetail::IsMalformedViewMoreURL(address);
}

std::int64_t VersionToNumber(std::string_view version) {
  return FeatureListDetail::VersionViewToNumber(version);
}

std::vector<std::string_view> SplitRows(std::string_view text) {
  std::vector<std::string_view> rows;
  std::size_t offset = 0;
  const file_format::ViewTokenizer tokens(text.data(), text.data() + text.size(),
                                          file_format::RowSeparator());
  for (const UTF8String& row : tokens) {
    rows.push_back(text.substr(offset, row.size()));
    offset += row.size() + 1;
  }
  return rows;
}

std::vector<UTF8String> SplitFields(std::string_view row, char separator) {
  std::vector<UTF8String> fields;
  file_format::SplitFields(row, separator, fields);
  return fields;
}

bool Qualifies(std::span<const UTF8String> fields) {
  return file_format::Qualify(fields.data(), fields.size()).qualifies;
}

bool IsChangesSince(std::span<const UTF8String> fields) {
  return file_format::Qualify(fields.data(), fields.size()).changesSince;
}

}  // namespace zelmwhatsnew::authoring
