#include "lint/Rules.h"

#include <algorithm>
#include <cstdio>

#include "Sections.h"
#include "Text.h"
#include "common/Utf8.h"
#include "lint/Encoding.h"
#include "lint/FileRules.h"
#include "lint/Suggest.h"

namespace whatsnew::lint {
namespace {

namespace ff = zelmwhatsnew::file_format;
using zelmwhatsnew::equalsIgnoringCase;
using zelmwhatsnew::FeatureListDetail;
using zelmwhatsnew::IsSectionKey;
using zelmwhatsnew::View;

constexpr std::string_view kTemplatePrefix = "$$$/";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kUsableAddressPrefix = "https://";
// Parts of a full client version: three of the client version and the build.
constexpr std::size_t kFullVersionParts = 4;

std::string Title(Column column) { return std::string(ColumnTitle(column)); }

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

void CheckUnterminatedQuote(const RowFacts& row, Findings& out) {
  if (!row.quoteLeftOpen) return;
  std::string message =
      "a double quote is still open at the end of the line, but a line feed always ends the row";
  if (row.quoteClosedAt != 0) {
    message += ": the field is cut here, and the lines up to line " +
               std::to_string(row.quoteClosedAt) + " are read as rows of their own";
  }
  out.emplace_back(message, row.layout.openQuote ? row.CharacterColumn(*row.layout.openQuote) : 0);
}

void CheckFieldCount(const RowFacts& row, Findings& out) {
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

void CheckEmptyGroupingID(const RowFacts& row, Findings& out) {
  if (row.kind != RowKind::kSkipped || row.fields.size() != ff::kColumnCount) return;
  if (!ReadsAsVersion(row.Text(ff::kColumnVersionAdded)) ||
      !row.Text(ff::kColumnGroupingID).empty() || row.Text(ff::kColumnDescription).empty()) {
    return;
  }
  out.emplace_back(
      "the " + Title(ff::kColumnGroupingID) + " is empty, so this change row is skipped",
      row.Where(ff::kColumnGroupingID));
}

void CheckMissingHeader(const RowFacts& row, Findings& out) {
  if (!row.firstQualifying || !ReadsAsVersion(row.Text(ff::kColumnVersionAdded))) return;
  const bool changesSince =
      equalsIgnoringCase(row.Text(ff::kColumnGroupingID), ff::kChangesSinceKeyword);
  out.push_back(std::string("no header row comes before this ") +
                (changesSince ? "Changes-Since row, so it is read as the header and ignored"
                              : "change row, so it is read as the header and lost") +
                ": put the header row above it");
}

void CheckVersion(const RowFacts& row, Findings& out) {
  auto check = [&row, &out](Column column, std::string_view what) {
    const std::string_view version = row.Text(column);
    if (version.empty() || ReadsAsVersion(version)) return;
    out.emplace_back(std::string(what) + " " + Quoted(version) +
                         " is not a version: each part between full stops must be decimal "
                         "digits, as in 25.2.0.17",
                     row.Where(column));
  };
  if (row.kind == RowKind::kChangesSince) {
    if (row.Text(ff::kColumnVersionAdded).empty()) {
      out.emplace_back("the Changes-Since row names no version in its first column", 1);
    }
    check(ff::kColumnVersionAdded, "Changes-Since version");
  } else if (IsChange(row)) {
    check(ff::kColumnVersionAdded, Title(ff::kColumnVersionAdded));
    check(ff::kColumnRelevantFirstVersion, Title(ff::kColumnRelevantFirstVersion));
  }
}

// Users are shown the change when they saw What's New in a version from the
// first relevant one up to, not including, the version added.
void CheckRelevanceRange(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const auto& low = row.change->GetRelevantFirstVersion();
  const auto& high = row.change->GetVersionAdded();
  if (low.empty() || !ReadsAsVersion(View(low))) return;
  if (!high.empty() && !ReadsAsVersion(View(high))) return;  // reported as a version
  if (FeatureListDetail::VersionToNumber(low) < FeatureListDetail::VersionToNumber(high)) return;
  const std::string added = high.empty() ? "the empty " + Title(ff::kColumnVersionAdded)
                                         : Title(ff::kColumnVersionAdded) + " " + ToStd(high);
  out.emplace_back(Title(ff::kColumnRelevantFirstVersion) + " " + ToStd(low) + " is not below " +
                       added + ", so the relevance filter hides the change from everyone",
                   row.Where(ff::kColumnRelevantFirstVersion));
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
void CheckRelevanceVersionParts(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || row.Text(ff::kColumnRelevantFirstVersion).empty()) return;
  for (const Column column : {ff::kColumnRelevantFirstVersion, ff::kColumnVersionAdded}) {
    const std::string_view version = row.Text(column);
    const auto parts =
        static_cast<std::size_t>(std::count(version.begin(), version.end(), '.')) + 1;
    if (!ReadsAsVersion(version) || parts >= kFullVersionParts) continue;
    out.emplace_back(Title(column) + " " + std::string(version) + " has " + std::to_string(parts) +
                         (parts == 1 ? " part" : " parts") +
                         ", but the relevance filter compares it with full client versions "
                         "such as 25.2.0.45: write all four parts, as in " +
                         PaddedVersion(version, kFullVersionParts - parts),
                     row.Where(column));
  }
}

// Where an unknown grouping ID sends the change; the dropped-change rule
// reports a change that no item takes.
std::string FiledUnder(const Filing& filing) {
  return filing.filed ? ", so the change is filed under " + filing.itemKey : std::string();
}

void CheckSectionCase(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing->unknownGroupingID) return;
  const std::string_view groupingID = row.Text(ff::kColumnGroupingID);
  if (!IsSectionKey(groupingID)) return;
  out.emplace_back(Title(ff::kColumnGroupingID) + " " + Quoted(groupingID) +
                       " is not the section " + SectionSpelled(groupingID) +
                       ": section keys match in capitals only" + FiledUnder(*row.filing) +
                       " as an unknown grouping ID",
                   row.Where(ff::kColumnGroupingID));
}

void CheckUnknownGroupingID(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.itemsFromRegistry || !row.filing->unknownGroupingID) return;
  const std::string_view groupingID = row.Text(ff::kColumnGroupingID);
  if (IsSectionKey(groupingID)) return;  // a section key in other letters, reported above
  std::string message = Title(ff::kColumnGroupingID) + " " + Quoted(groupingID) +
                        " names no item of the host" + FiledUnder(*row.filing);
  if (!row.filing->nearKey.empty()) message += " (did you mean " + row.filing->nearKey + "?)";
  out.emplace_back(message, row.Where(ff::kColumnGroupingID));
}

void CheckDroppedChange(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || row.filing->filed) return;
  out.push_back(std::string("no item takes this change (the host's list has no ") +
                std::string(row.change->IsUnreviewed() ? zelmwhatsnew::kSectionUnreviewed
                                                       : zelmwhatsnew::kSectionInternal) +
                " item), so it is dropped");
}

void CheckDuplicateAddress(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing->duplicateAddress || row.filing->sameAddress) return;
  out.emplace_back("the view-more address is ignored: " + row.filing->itemKey +
                       " already has the address from line " +
                       std::to_string(row.filing->addressLine),
                   row.Where(ff::kColumnViewMoreURL));
}

// The loader marks the repeat a duplicate, but the link stays the same.
void CheckRepeatedAddress(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing->sameAddress) return;
  out.emplace_back(row.filing->itemKey + " already has this very view-more address from line " +
                       std::to_string(row.filing->addressLine) +
                       ", so repeating it changes nothing",
                   row.Where(ff::kColumnViewMoreURL));
}

void CheckMalformedAddress(const RowFacts& row, Findings& out) {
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
  out.emplace_back(message, row.Where(ff::kColumnViewMoreURL));
}

void CheckSectionAddress(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || row.Text(ff::kColumnViewMoreURL).empty()) return;
  const Filing& filing = *row.filing;
  if (!filing.filed || filing.unknownGroupingID || !IsSectionKey(filing.itemKey)) return;
  out.emplace_back("the view-more address is ignored: changes under the section " + filing.itemKey +
                       " show no \"View more\" link",
                   row.Where(ff::kColumnViewMoreURL));
}

void CheckPlatform(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.change->HasMalformedPlatform()) return;
  const std::string_view platform = row.Text(ff::kColumnRelevantPlatform);
  std::string message =
      "platform " + Quoted(platform) + " is neither Win nor Mac, so the platform filter ignores it";
  const std::string hint = KeywordHint(platform, ff::kColumnRelevantPlatform);
  if (!hint.empty()) message += "; " + hint;
  out.emplace_back(message, row.Where(ff::kColumnRelevantPlatform));
}

void CheckSalience(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.change->HasMalformedSalience()) return;
  const std::string_view salience = row.Text(ff::kColumnSalience);
  std::string message =
      "salience " + Quoted(salience) + " is no salience keyword, so it is ignored";
  const std::string hint = KeywordHint(salience, ff::kColumnSalience);
  if (!hint.empty()) message += "; " + hint;
  out.emplace_back(message, row.Where(ff::kColumnSalience));
}

void CheckTemplateWithoutEquals(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view message = row.Text(ff::kColumnDescription);
  if (!message.starts_with(kTemplatePrefix) || message.find('=') != std::string_view::npos) return;
  out.emplace_back("the message " + Quoted(message) +
                       " is a template without \"=\" and a default text, so it is shown as "
                       "written where no translation exists",
                   row.Where(ff::kColumnDescription));
}

// The bytes are what the panel shows as U+FFFD; one report a line, at the
// first of them, says what the file probably is. Rows the panel never
// shows do not count.
void CheckUtf8(const RowFacts& row, Findings& out) {
  if (!IsChange(row) && row.kind != RowKind::kChangesSince) return;
  const std::optional<std::size_t> offset = FirstInvalidByte(row.raw);
  if (!offset) return;
  const auto byte = static_cast<unsigned char>(row.raw[*offset]);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  std::string message = std::string("byte ") + hex +
                        " is not UTF-8, so the panel shows the replacement character "
                        "\xEF\xBF\xBD for it";
  const std::string meant = Windows1252Character(byte);
  if (!meant.empty()) {
    message += "; the file looks like Windows-1252, in which it is " + Quoted(meant);
  }
  out.emplace_back(message + ": save the file as UTF-8", row.CharacterColumn(*offset));
}

// The index of the field that holds the byte at the offset of the line.
std::size_t FieldAt(const RowFacts& row, std::size_t offset) {
  const auto& starts = row.layout.fieldStarts;
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                  starts.begin()) -
         1;
}

void CheckDoubledQuote(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.layout.doubledQuote) return;
  const std::size_t field = FieldAt(row, *row.layout.doubledQuote);
  std::string message =
      "two double quotes in a row inside a quoted field are no escape in this file format: "
      "they vanish";
  if (field < row.fields.size()) {
    message += ", so the " + Title(static_cast<Column>(field)) + " reads " +
               Quoted(View(row.fields[field]));
  }
  out.emplace_back(message + "; write typographic quotes instead",
                   row.CharacterColumn(*row.layout.doubledQuote));
}

bool IsBlanks(std::string_view text) {
  while (!text.empty()) {
    if (text.front() == ' ' || text.front() == '\t') {
      text.remove_prefix(1);
    } else if (text.starts_with(kNoBreakSpace)) {
      text.remove_prefix(kNoBreakSpace.size());
    } else {
      return false;
    }
  }
  return true;
}

void CheckBlankMessage(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view message = row.Text(ff::kColumnDescription);
  if (message.empty() || !IsBlanks(message)) return;
  out.emplace_back(
      "the message " + Quoted(message) + " is only blanks, so the panel shows an empty change line",
      row.Where(ff::kColumnDescription));
}

// Sections are never offered for rating; only features are.
void CheckSectionRating(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || row.Text(ff::kColumnRequestFeedback).empty()) return;
  const Filing& filing = *row.filing;
  if (!filing.filed || !IsSectionKey(filing.itemKey)) return;
  out.emplace_back("the rating request is never asked: the change is filed under the section " +
                       filing.itemKey + ", and only features are offered for rating",
                   row.Where(ff::kColumnRequestFeedback));
}

// Column 3 wins over column 2 when it names an item. Filing a change of a
// section, or of an unknown grouping ID, under a feature that way is a use
// of the rule; moving it from one feature to another rarely is.
void CheckIssueKeyOfItem(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing->filed || !row.filing->groupingIDIsFeature) return;
  const std::string_view issueKey = row.Text(ff::kColumnIssueKey);
  const std::string_view groupingID = row.Text(ff::kColumnGroupingID);
  if (issueKey.empty() || issueKey == groupingID || row.filing->itemKey != issueKey) return;
  out.emplace_back(Title(ff::kColumnIssueKey) + " " + Quoted(issueKey) +
                       " is the key of another feature, so the change is filed under " +
                       row.filing->itemKey + " instead of " + Quoted(groupingID),
                   row.Where(ff::kColumnIssueKey));
}

constexpr Severity kError = Severity::kError;
constexpr Severity kWarning = Severity::kWarning;
constexpr Severity kNote = Severity::kNote;

constexpr Rule kRules[] = {
    {"utf-16", kError, "the file is UTF-16, which the loader reads as garbage", nullptr, CheckUtf16,
     true},
    {"not-utf8", kError, "bytes that are not UTF-8 show as U+FFFD in the panel", CheckUtf8},
    {"no-change-rows", kError, "no row of the file is a change row", nullptr, CheckNoChangeRows},
    {"unterminated-quote", kError, "a double quote open at the end of a line cuts the field",
     CheckUnterminatedQuote},
    {"field-count", kError, "a row meant as a change has not ten fields and is skipped",
     CheckFieldCount},
    {"empty-grouping-id", kError, "a change row without a grouping ID is skipped",
     CheckEmptyGroupingID},
    {"missing-header", kError, "the first change row is read as the header and lost",
     CheckMissingHeader},
    {"missing-changes-since", kError,
     "without a Changes-Since row the heading reads \"Changes since v\"", nullptr,
     CheckMissingChangesSince},
    {"changes-since-override", kWarning, "a later Changes-Since row replaces the version", nullptr,
     CheckChangesSinceOverride},
    {"version", kWarning, "a version that is not decimal numbers between full stops", CheckVersion},
    {"relevance-range", kError,
     "an earliest relevant version not below the App Version hides the change",
     CheckRelevanceRange},
    {"relevance-version-parts", kWarning,
     "a relevance version of fewer than four parts compares low", CheckRelevanceVersionParts},
    {"section-case", kError, "MISC, BUGFIX or UNREVIEWED in other letters files under INTERNAL",
     CheckSectionCase},
    {"unknown-grouping-id", kError,
     "a grouping ID that names no item of the host files under INTERNAL", CheckUnknownGroupingID},
    {"issue-key-of-item", kWarning,
     "a Jira ID that is the key of another feature moves the change there", CheckIssueKeyOfItem},
    {"dropped-change", kError, "a change that no item takes is dropped", CheckDroppedChange},
    {"duplicate-view-more-url", kWarning, "a later view-more address of an item is ignored",
     CheckDuplicateAddress},
    {"repeated-view-more-url", kNote,
     "a later row repeats the view-more address its item already has", CheckRepeatedAddress},
    {"malformed-view-more-url", kWarning,
     "a view-more address that does not begin with https:// is no link", CheckMalformedAddress},
    {"section-view-more-url", kWarning, "changes under a section show no view-more link",
     CheckSectionAddress},
    {"platform", kWarning, "a platform other than Win or Mac is ignored", CheckPlatform},
    {"host-platform", kNote,
     "the host runs on a platform the file format does not name, which hides Win and Mac rows",
     nullptr, CheckHostPlatform},
    {"salience", kWarning, "a salience that is no salience keyword is ignored", CheckSalience},
    {"section-rating", kWarning, "a rating request under a section is never asked",
     CheckSectionRating},
    {"doubled-quote", kError, "doubled double quotes are no escape: they vanish",
     CheckDoubledQuote},
    {"blank-message", kError, "a message of only blanks shows an empty line", CheckBlankMessage},
    {"template-without-equals", kWarning,
     "a template without \"=\" and a default text shows its key", CheckTemplateWithoutEquals},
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
