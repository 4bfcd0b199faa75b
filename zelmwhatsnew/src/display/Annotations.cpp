// Links and review annotations of the internal view.
#include "display/Annotations.h"

#include <string_view>

#include "Text.h"
#include "display/DisplayLines.h"
#include "list/BetaFeatureItems.h"
#include "zelmcore/DebugDatabase.h"

namespace zelmwhatsnew {

namespace {

constexpr std::size_t kShortChangeListLength = 7;

UTF16String SettingOrDefault(const char* key, const char* defaultValue) {
  return zelm::UTF8to16(zelm::DebugDatabase::Instance().GetEntry(key, defaultValue));
}

// A value as one URL path segment: every UTF-8 byte other than an unreserved
// character becomes %XX, so a key or an ID cannot change where the link goes.
void AppendPercentEncoded(UTF16String& out, const UTF16String& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  bool ascii = true;
  for (const char16_t unit : value) ascii &= unit < 0x80;
  const UTF8String bytes = ascii ? UTF8String() : zelm::UTF16to8(value);
  const std::size_t count = ascii ? value.size() : bytes.size();
  const std::size_t start = out.size();
  out.resize(start + 3 * count);
  char16_t* next = out.data() + start;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(ascii ? value[i] : bytes[i]);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      *next++ = c;
    } else {
      *next++ = u'%';
      *next++ = static_cast<char16_t>(kHex[c >> 4]);
      *next++ = static_cast<char16_t>(kHex[c & 0x0F]);
    }
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

// The path ends in the placeholder; the encoded value cannot hold an "@".
UTF16String Address(const UTF16String& base, std::u16string_view path, const UTF16String& value) {
  UTF16String address;
  address.reserve(base.size() + path.size() + 3 * value.size());
  address += base;
  address.append(path.data(), path.size());
  AppendPercentEncoded(address, value);
  return address;
}

// The first count characters of the text; a surrogate pair counts as one
// character and is never split.
UTF16String FirstCharacters(const UTF16String& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) {
    const bool pair = text[end] >= 0xD800 && text[end] <= 0xDBFF && end + 1 < text.size() &&
                      text[end + 1] >= 0xDC00 && text[end + 1] <= 0xDFFF;
    end += pair ? 2 : 1;
  }
  return text.substr(0, end);
}

UTF16String ViewMoreReason(const FeatureListDetail& change, const FeatureListDetail::Fields& fields,
                           const UTF8String& itemKey) {
  UTF16String reason;
  auto add = [&reason](const UTF16String& part) {
    if (!reason.empty()) reason += u" and ";
    reason += part;
  };
  if (change.HasDuplicateViewMoreURL()) add(u"duplicate");
  if (FeatureListDetail::IsMalformedViewMoreURL(View(fields.viewMoreURL))) add(u"malformed");
  if (IsSectionKey(View(itemKey)) && !change.HasUnknownGroupingID()) {
    add(Fill(UTF16String(u"in @0 section"), zelm::UTF8to16(itemKey)));
  }
  return reason;
}

}  // namespace

LinkSettings LinkSettings::Read() {
  return {SettingOrDefault("zelmwhatsnew.issueLinkBase", "https://issues.example.com"),
          SettingOrDefault("zelmwhatsnew.commitLinkBase", "https://source.example.com/zelm/app"),
          SettingOrDefault("zelmwhatsnew.privacyPageAddress", "https://www.example.com/privacy"),
          zelm::UpperCase(SettingOrDefault("zelmwhatsnew.issueKeyPrefix", "ZELM"))};
}

Link IssueLink(std::string_view issueKey, bool internalView, const WorkingTexts& texts,
               const LinkSettings& links) {
  if (!internalView) return {};
  const UTF16String key = zelm::UpperCase(zelm::UTF8to16(issueKey));
  // An empty prefix qualifies every key, but an empty key still has no link.
  if (key.empty() || key.compare(0, links.issueKeyPrefix.size(), links.issueKeyPrefix) != 0) {
    return {};
  }
  return {Fill(texts.issueKeyTemplate, key), Address(links.issueLinkBase, u"/browse/", key)};
}

Link CommitLink(std::string_view changeListID, const LinkSettings& links) {
  const UTF16String id = zelm::UTF8to16(changeListID);
  if (id.empty()) return {};
  return {Fill(UTF16String(u" @0"), FirstCharacters(id, kShortChangeListLength)),
          Address(links.commitLinkBase, u"/commit/", id)};
}

// Each annotation names a value that the line leaves out. The platform and
// salience annotations stand on every change line of the internal view.
std::vector<UTF16String> ReviewAnnotations(const FeatureListDetail& change,
                                           const FeatureListDetail::Fields& fields,
                                           const UTF8String& itemKey) {
  std::vector<UTF16String> annotations;
  if (change.HasUnknownGroupingID()) {
    annotations.push_back(
        Fill(UTF16String(u"(Unknown Jira Issue @0) "), zelm::UTF8to16(fields.jiraEpicID)));
  }
  if (!fields.viewMoreURL.empty()) {
    const UTF16String reason = ViewMoreReason(change, fields, itemKey);
    if (!reason.empty()) {
      annotations.push_back(Fill(UTF16String(u"(View More URL ignored: @0) "), reason));
    }
  }
  if (FeatureListDetail::IsMalformedPlatform(View(fields.relevantPlatform))) {
    annotations.push_back(Fill(UTF16String(u"(Malformed platform ignored: @0) "),
                               zelm::UTF8to16(fields.relevantPlatform)));
  }
  if (FeatureListDetail::IsMalformedSalience(View(fields.salience))) {
    annotations.push_back(
        Fill(UTF16String(u"(Malformed salience ignored: @0) "), zelm::UTF8to16(fields.salience)));
  }
  return annotations;
}

}  // namespace zelmwhatsnew
