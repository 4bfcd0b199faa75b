#include "lint/Rules.h"

#include <algorithm>
#include <cstdio>

#include "Sections.h"
#include "Text.h"
#include "lint/Suggest.h"

namespace whatsnew::lint {
namespace {

namespace ff = zelmwhatsnew::file_format;
using zelmwhatsnew::equalsIgnoringCase;
using zelmwhatsnew::FeatureListDetail;
using zelmwhatsnew::IsSectionKey;
using zelmwhatsnew::View;

std::string ToString(const zelm::UTF8String& text) { return {text.data(), text.size()}; }

constexpr std::string_view kTemplatePrefix = "$$$/";
constexpr std::string_view kUsableAddressPrefix = "https://";
// Parts of a full client version: three of the client version and the build.
constexpr std::size_t kFullVersionParts = 4;

std::string Title(Column column) { return std::string(ColumnTitle(column)); }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool IsChange(const RowFacts& row) { return row.kind == RowKind::kChange; }

// A skipped row that an author meant as a change row: a version in column 1
// and a grouping ID.
bool LooksLikeChangeRow(const RowFacts& row) {
  return row.kind == RowKind::kSkipped && ReadsAsVersion(row.Text(ff::kColumnVersionAdded)) &&
         !row.Text(ff::kColumnGroupingID).empty();
}

// The section key that the text spells in some letter case.
std::string SectionSpelled(std::string_view text) {
  for (std::string_view section :
       {zelmwhatsnew::kSectionMisc, zelmwhatsnew::kSectionBugfix, zelmwhatsnew::kSectionInternal,
        zelmwhatsnew::kSectionUnreviewed}) {
    if (equalsIgnoringCase(text, section)) return std::string(section);
  }
  return {};
}

void CheckUnterminatedQuote(const RowFacts& row, Messages& out) {
  if (!row.quoteLeftOpen) return;
  std::string message =
      "a double quote is still open at the end of the line, but a line feed always ends the row";
  if (row.quoteClosedAt != 0) {
    message += ": the field is cut here, and the lines up to line " +
               std::to_string(row.quoteClosedAt) + " are read as rows of their own";
  }
  out.push_back(message);
}

void CheckFieldCount(const RowFacts& row, Messages& out) {
  const std::size_t count = row.fields.size();
  if (!LooksLikeChangeRow(row) || count == ff::kColumnCount) return;
  std::string message = "row has " + std::to_string(count) + " fields, not " +
                        std::to_string(ff::kColumnCount) + ", so it is skipped";
  if (count == ff::kColumnCount + 1 && row.fields.back().empty()) {
    message += " (a comma at the end of the line?)";
  } else if (count > ff::kColumnCount) {
    message += " (a comma in a message that is not between double quotes?)";
  } else {
    message += " (a missing comma?)";
  }
  out.push_back(message);
}

void CheckEmptyGroupingID(const RowFacts& row, Messages& out) {
  if (row.kind != RowKind::kSkipped || row.fields.size() != ff::kColumnCount) return;
  if (!ReadsAsVersion(row.Text(ff::kColumnVersionAdded)) ||
      !row.Text(ff::kColumnGroupingID).empty() || row.Text(ff::kColumnDescription).empty()) {
    return;
  }
  out.push_back("the " + Title(ff::kColumnGroupingID) + " is empty, so this change row is skipped");
}

void CheckMissingHeader(const RowFacts& row, Messages& out) {
  if (!row.firstQualifying || !ReadsAsVersion(row.Text(ff::kColumnVersionAdded))) return;
  const bool changesSince =
      equalsIgnoringCase(row.Text(ff::kColumnGroupingID), ff::kChangesSinceKeyword);
  out.push_back(std::string("no header row comes before this ") +
                (changesSince ? "Changes-Since row, so it is read as the header and ignored"
                              : "change row, so it is read as the header and lost") +
                ": put the header row above it");
}

void CheckVersion(const RowFacts& row, Messages& out) {
  auto check = [&row, &out](Column column, std::string_view what) {
    const std::string_view version = row.Text(column);
    if (version.empty() || ReadsAsVersion(version)) return;
    out.push_back(std::string(what) + " " + Quoted(version) +
                  " is not a version: each part between full stops must be decimal digits, as "
                  "in 25.2.0.17");
  };
  if (row.kind == RowKind::kChangesSince) {
    if (row.Text(ff::kColumnVersionAdded).empty()) {
      out.push_back("the Changes-Since row names no version in its first column");
    }
    check(ff::kColumnVersionAdded, "Changes-Since version");
  } else if (IsChange(row)) {
    check(ff::kColumnVersionAdded, Title(ff::kColumnVersionAdded));
    check(ff::kColumnRelevantFirstVersion, Title(ff::kColumnRelevantFirstVersion));
  }
}

// Users are shown the change when they saw What's New in a version from the
// first relevant one up to, not including, the version added.
void CheckRelevanceRange(const RowFacts& row, Messages& out) {
  if (!IsChange(row)) return;
  const auto& low = row.change->GetRelevantFirstVersion();
  const auto& high = row.change->GetVersionAdded();
  if (low.empty() || !ReadsAsVersion(View(low))) return;
  if (!high.empty() && !ReadsAsVersion(View(high))) return;  // reported as a version
  if (FeatureListDetail::VersionToNumber(low) < FeatureListDetail::VersionToNumber(high)) return;
  const std::string added = high.empty() ? "the empty " + Title(ff::kColumnVersionAdded)
                                         : Title(ff::kColumnVersionAdded) + " " + ToString(high);
  out.push_back(Title(ff::kColumnRelevantFirstVersion) + " " + ToString(low) + " is not below " +
                added + ", so the relevance filter hides the change from everyone");
}

// The version with ".0" added the given number of times.
std::string PaddedVersion(std::string_view version, std::size_t missingParts) {
  std::string out(version);
  for (std::size_t i = 0; i < missingParts; ++i) out += ".0";
  return out;
}

// The relevance filter compares both versions with the full client versions
// in which users saw What's New, such as 25.2.0.45. A version of fewer parts
// weighs its parts less: 25.2 is 25002, below every full 25.x version.
void CheckRelevanceVersionParts(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || row.Text(ff::kColumnRelevantFirstVersion).empty()) return;
  for (const Column column : {ff::kColumnRelevantFirstVersion, ff::kColumnVersionAdded}) {
    const std::string_view version = row.Text(column);
    const auto parts =
        static_cast<std::size_t>(std::count(version.begin(), version.end(), '.')) + 1;
    if (!ReadsAsVersion(version) || parts >= kFullVersionParts) continue;
    out.push_back(Title(column) + " " + std::string(version) + " has " + std::to_string(parts) +
                  (parts == 1 ? " part" : " parts") +
                  ", but the relevance filter compares it with full client versions such as "
                  "25.2.0.45: write all four parts, as in " +
                  PaddedVersion(version, kFullVersionParts - parts));
  }
}

// Where an unknown grouping ID sends the change; the dropped-change rule
// reports a change that no item takes.
std::string FiledUnder(const Filing& filing) {
  return filing.filed ? ", so the change is filed under " + filing.itemKey : std::string();
}

void CheckSectionCase(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || !row.filing->unknownGroupingID) return;
  const std::string_view groupingID = row.Text(ff::kColumnGroupingID);
  if (!IsSectionKey(groupingID)) return;
  out.push_back(Title(ff::kColumnGroupingID) + " " + Quoted(groupingID) + " is not the section " +
                SectionSpelled(groupingID) + ": section keys match in capitals only" +
                FiledUnder(*row.filing) + " as an unknown grouping ID");
}

void CheckUnknownGroupingID(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || !row.itemsFromRegistry || !row.filing->unknownGroupingID) return;
  const std::string_view groupingID = row.Text(ff::kColumnGroupingID);
  if (IsSectionKey(groupingID)) return;  // a section key in other letters, reported above
  std::string message = Title(ff::kColumnGroupingID) + " " + Quoted(groupingID) +
                        " names no item of the host" + FiledUnder(*row.filing);
  if (!row.filing->nearKey.empty()) message += " (did you mean " + row.filing->nearKey + "?)";
  out.push_back(message);
}

void CheckDroppedChange(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || row.filing->filed) return;
  out.push_back(std::string("no item takes this change (the host's list has no ") +
                std::string(row.change->IsUnreviewed() ? zelmwhatsnew::kSectionUnreviewed
                                                       : zelmwhatsnew::kSectionInternal) +
                " item), so it is dropped");
}

void CheckDuplicateAddress(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || !row.filing->duplicateAddress) return;
  out.push_back("the view-more address is ignored: " + row.filing->itemKey +
                " already has the address from line " + std::to_string(row.filing->addressLine));
}

void CheckMalformedAddress(const RowFacts& row, Messages& out) {
  if (!IsChange(row)) return;
  const std::string_view address = row.Text(ff::kColumnViewMoreURL);
  if (address.empty() || !row.change->HasMalformedViewMoreURL()) return;
  std::string message = "the view-more address " + Quoted(address) +
                        " is not used: only an address that begins with \"https://\" becomes a "
                        "link";
  if (StartsWithIgnoringCase(address, kUsableAddressPrefix)) {
    message += " (write the scheme in lower case)";
  } else if (StartsWithIgnoringCase(address, "http://")) {
    message += " (write https://)";
  }
  out.push_back(message);
}

void CheckSectionAddress(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || row.Text(ff::kColumnViewMoreURL).empty()) return;
  const Filing& filing = *row.filing;
  if (!filing.filed || filing.unknownGroupingID || !IsSectionKey(filing.itemKey)) return;
  out.push_back("the view-more address is ignored: changes under the section " + filing.itemKey +
                " show no \"View more\" link");
}

void CheckPlatform(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || !row.change->HasMalformedPlatform()) return;
  const std::string_view platform = row.Text(ff::kColumnRelevantPlatform);
  std::string message =
      "platform " + Quoted(platform) + " is neither Win nor Mac, so the platform filter ignores it";
  const std::string hint = KeywordHint(platform, ff::kColumnRelevantPlatform);
  if (!hint.empty()) message += "; " + hint;
  out.push_back(message);
}

void CheckSalience(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || !row.change->HasMalformedSalience()) return;
  const std::string_view salience = row.Text(ff::kColumnSalience);
  std::string message =
      "salience " + Quoted(salience) + " is no salience keyword, so it is ignored";
  const std::string hint = KeywordHint(salience, ff::kColumnSalience);
  if (!hint.empty()) message += "; " + hint;
  out.push_back(message);
}

void CheckRatingWithoutMessage(const RowFacts& row, Messages& out) {
  if (!IsChange(row) || row.change->GetRequestFeedback().empty() ||
      !row.change->GetDescription().empty()) {
    return;
  }
  out.push_back(
      "the rating request has an empty message, so the change is shown only in the "
      "rating panel");
}

void CheckTemplateWithoutEquals(const RowFacts& row, Messages& out) {
  if (!IsChange(row)) return;
  const std::string_view message = row.Text(ff::kColumnDescription);
  if (!message.starts_with(kTemplatePrefix) || message.find('=') != std::string_view::npos) return;
  out.push_back("the message " + Quoted(message) +
                " is a template without \"=\" and a default text, so it is shown as written "
                "where no translation exists");
}

constexpr Rule kRules[] = {
    {"unterminated-quote", CheckUnterminatedQuote},
    {"field-count", CheckFieldCount},
    {"empty-grouping-id", CheckEmptyGroupingID},
    {"missing-header", CheckMissingHeader},
    {"version", CheckVersion},
    {"relevance-range", CheckRelevanceRange},
    {"relevance-version-parts", CheckRelevanceVersionParts},
    {"section-case", CheckSectionCase},
    {"unknown-grouping-id", CheckUnknownGroupingID},
    {"dropped-change", CheckDroppedChange},
    {"duplicate-view-more-url", CheckDuplicateAddress},
    {"malformed-view-more-url", CheckMalformedAddress},
    {"section-view-more-url", CheckSectionAddress},
    {"platform", CheckPlatform},
    {"salience", CheckSalience},
    {"rating-without-message", CheckRatingWithoutMessage},
    {"template-without-equals", CheckTemplateWithoutEquals},
};

}  // namespace

std::span<const Rule> Rules() { return kRules; }

bool ReadsAsVersion(std::string_view text) {
  if (text.empty()) return false;
  std::size_t partLength = 0;
  for (const char c : text) {
    if (c == '.') {
      if (partLength == 0) return false;
      partLength = 0;
    } else if (c >= '0' && c <= '9') {
      ++partLength;
    } else {
      return false;
    }
  }
  return partLength != 0;
}

std::string Quoted(std::string_view value) {
  constexpr std::size_t kLimit = 60;
  std::size_t cut = std::min(value.size(), kLimit);
  while (cut > 0 && cut < value.size() && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
    --cut;  // not inside a character
  }
  std::string out = "\"";
  for (std::size_t i = 0; i < cut; ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    const bool c1 =
        byte == 0xC2 && i + 1 < cut && (static_cast<unsigned char>(value[i + 1]) & 0xE0) == 0x80;
    char escaped[8];
    if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else if (c1) {  // U+0080 to U+009F, which some terminals obey as controls
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(value[++i]));
      out += escaped;
    } else {
      out += value[i];
    }
  }
  if (cut < value.size()) out += "...";
  return out + "\"";
}

}  // namespace whatsnew::lint
