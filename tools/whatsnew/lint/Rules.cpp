#include "lint/Rules.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "lint/Encoding.h"
#include "lint/FileRules.h"
#include "lint/LinkRules.h"
#include "lint/ShiftedHeader.h"
#include "lint/Suggest.h"

namespace whatsnew::lint {
namespace {

namespace au = zelmwhatsnew::authoring;
using au::EqualsIgnoringCase;
using au::IsSectionKey;

// A message that begins with these characters is taken for a template by
// CheckTemplateWithoutEquals.
constexpr std::string_view kTemplatePrefix = "$$$/";
// U+00A0 takes two bytes in UTF-8, so the blank helpers match and remove both together; a lone
// 0xA0 byte can belong to another character.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
// Parts of a full client version: three of the client version and the build.
constexpr std::size_t kFullVersionParts = 4;

// Returns a std::string so that callers can join it to literals and other strings with +.
std::string Title(Column column) { return std::string(ColumnTitle(column)); }

bool IsChange(const RowFacts& row) { return row.kind == RowKind::kChange; }

// A skipped row that an author meant as a change row: a version in column 1
// and a grouping ID.
bool LooksLikeChangeRow(const RowFacts& row) {
  return row.kind == RowKind::kSkipped && au::IsDecimalVersion(row.Text(Column::kVersionAdded)) &&
         !row.Text(Column::kGroupingID).empty();
}

// The section key that the text spells in some letter case.
std::string SectionSpelled(std::string_view text) {
  // Gives back the spelling from kSectionKeys, not that of the text: "bugfix" comes back as
  // "BUGFIX". Text that matches no section gives an empty string.
  for (std::string_view section : au::kSectionKeys) {
    if (EqualsIgnoringCase(text, section)) return std::string(section);
  }
  return {};
}

bool IsUnreviewed(const RowFacts& row) {
  return EqualsIgnoringCase(row.Text(Column::kSalience), au::kSalienceUnreviewed);
}

constexpr std::string_view kQuoteLeftOpen =
    "a double quote is still open at the end of the line, but a line feed always ends the row";

// Reported on the line that opens the quote, once the row that closes it
// comes by; a quote that no row closes is reported by the file rule.
void CheckClosedQuote(const RowFacts& row, Findings& out) {
  // The row at hand is the one that closes the quote, so the finding takes its column and line
  // from closesQuote, while row.line only appears in the message as the end of the affected lines.
  if (!row.closesQuote) return;
  out.emplace_back(std::string(kQuoteLeftOpen) +
                       ": the field is cut here, and the lines up to line " +
                       std::to_string(row.line) + " are read as rows of their own",
                   row.closesQuote->column, row.closesQuote->line);
}

void CheckQuoteLeftOpen(const FileFacts& file, Findings& out) {
  // An open quote still left in the file summary has no closing row, so CheckClosedQuote had no
  // row to report it from. The two checks therefore do not report the same quote twice.
  const std::optional<OpenQuote>& open = file.summary.openQuote;
  if (open) out.emplace_back(std::string(kQuoteLeftOpen), open->column, open->line);
}

void CheckFieldCount(const RowFacts& row, Findings& out) {
  const std::size_t count = row.FieldCount();
  if (!LooksLikeChangeRow(row) || count == au::kColumnCount) return;
  // The header row told of a column added or deleted, once for every row.
  if (row.shiftedHeaderLine != 0 && count == row.shiftedHeaderFields) return;
  std::string message = "row has " + std::to_string(count) + " fields, not " +
                        std::to_string(au::kColumnCount) + ", so it is skipped";
  if (count == au::kColumnCount + 1 && row.fields[au::kColumnCount].empty()) {
    message += " (a comma at the end of the line?)";
  } else if (count > au::kColumnCount) {
    message += " (a comma in a message that is not between double quotes?)";
  } else {
    message += " (a missing comma?)";
  }
  out.push_back(std::move(message));
}

void CheckEmptyGroupingID(const RowFacts& row, Findings& out) {
  if (row.kind != RowKind::kSkipped || row.FieldCount() != au::kColumnCount) return;
  if (!au::IsDecimalVersion(row.Text(Column::kVersionAdded)) ||
      !row.Text(Column::kGroupingID).empty() || row.Text(Column::kDescription).empty()) {
    return;
  }
  out.emplace_back("the " + Title(Column::kGroupingID) + " is empty, so this change row is skipped",
                   row.Where(Column::kGroupingID));
}

void CheckMissingHeader(const RowFacts& row, Findings& out) {
  if (!row.firstQualifying || !au::IsDecimalVersion(row.Text(Column::kVersionAdded))) return;
  // There is a header, with a column too many or too few: that rule says so.
  if (row.shiftedHeaderLine != 0) return;
  const bool changesSince =
      EqualsIgnoringCase(row.Text(Column::kGroupingID), au::kChangesSinceKeyword);
  out.push_back(std::string("no header row comes before this ") +
                (changesSince ? "Changes-Since row, so it is read as the header and ignored"
                              : "change row, so it is read as the header and lost") +
                ": put the header row above it");
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A date as spreadsheets write one: 02/25/00 from 25.2.0, 09/01/01 from
// SEP-2101.
bool IsSlashDate(std::string_view text) {
  int groups = 0;
  std::size_t length = 0;
  for (const char c : text) {
    if (IsDecimalDigit(c)) {
      ++length;
    } else if (c == '/' && length >= 1 && length <= 4) {
      ++groups;
      length = 0;
    } else {
      return false;
    }
  }
  return groups == 2 && length >= 1 && length <= 4;
}

void CheckVersion(const RowFacts& row, Findings& out) {
  auto check = [&row, &out](Column column, std::string_view what) {
    const std::string_view version = row.Text(column);
    // A date is the spreadsheet-date rule's, which says where it came from.
    if (version.empty() || au::IsDecimalVersion(version) || IsSlashDate(version)) return;
    out.emplace_back(std::string(what) + " " + Quoted(version) +
                         " is not a version: each part between full stops must be decimal "
                         "digits, as in 25.2.0.17",
                     row.Where(column));
  };
  if (row.kind == RowKind::kChangesSince) {
    if (row.Text(Column::kVersionAdded).empty()) {
      out.emplace_back("the Changes-Since row names no version in its first column", 1);
    }
    check(Column::kVersionAdded, "Changes-Since version");
  } else if (IsChange(row)) {
    check(Column::kVersionAdded, Title(Column::kVersionAdded));
    check(Column::kRelevantFirstVersion, Title(Column::kRelevantFirstVersion));
  }
}

// A row of a comma file whose fields are separated by ";" or tabs is one
// field to the loader, and skipped without a word. Rows before the first
// change row are reported by the file rule, once a change row shows that the
// file's separator is the comma.
void ReportOtherSeparator(std::string_view name, std::size_t line, Findings& out) {
  out.emplace_back("this row has ten fields when split at " + std::string(name) +
                       ", but the file's fields are separated by commas, so it is one field to "
                       "the loader and skipped: separate its fields by commas",
                   0, line);
}

void CheckOtherSeparator(const RowFacts& row, Findings& out) {
  if (row.kind != RowKind::kSkipped || !row.afterChange) return;
  const std::string_view name = OtherSeparatorOf(row.raw);
  if (!name.empty()) ReportOtherSeparator(name, row.line, out);
}

void CheckOtherSeparatorBefore(const FileFacts& file, Findings& out) {
  if (!file.summary.anyChange) return;  // the file's separator is not known: no-change-rows
  for (const auto& [line, name] : file.summary.otherSeparatorRows) {
    ReportOtherSeparator(name, line, out);
  }
}

// What authors call the columns in their header rows, lower case, besides
// the titles of the format.
struct TitleAlias {
  Column column;
  std::string_view title;
};
constexpr TitleAlias kTitleAliases[] = {
    {Column::kVersionAdded, "version"},
    {Column::kGroupingID, "jira epic"},
    {Column::kGroupingID, "epic"},
    {Column::kIssueKey, "issue id"},
    {Column::kIssueKey, "issue key"},
    {Column::kIssueKey, "jira key"},
    {Column::kRequestFeedback, "rating"},
    {Column::kRelevantPlatform, "platform"},
    {Column::kViewMoreURL, "url"},
    {Column::kViewMoreURL, "discussion thread"},
    {Column::kSHANum, "change-list id"},
    {Column::kSHANum, "change list id"},
    {Column::kSHANum, "commit"},
    {Column::kSHANum, "commit id"},
    {Column::kDescription, "message"},
    {Column::kDescription, "public message"},
    {Column::kDescription, "internal message"},
};

// The header title in lower case, without a parenthesized note and blanks.
std::string TitleWords(std::string_view title) {
  const std::size_t note = title.find('(');
  if (note != std::string_view::npos) title = title.substr(0, note);
  while (!title.empty() && (title.front() == ' ' || title.front() == '"')) title.remove_prefix(1);
  while (!title.empty() && (title.back() == ' ' || title.back() == '"')) title.remove_suffix(1);
  std::string out;
  for (const char c : title) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// The loader reads the fields by their place, whatever the header calls
// them: a header that names another column where one stands shows that the
// columns below it are in another order than the loader reads them.
void CheckHeaderTitles(const RowFacts& row, Findings& out) {
  if (row.kind != RowKind::kHeader) return;
  const std::size_t count = std::min(row.fields.size(), au::kColumnCount);
  for (std::size_t field = 0; field < count; ++field) {
    const std::optional<Column> named = ColumnNamed(row.fields[field]);
    const auto here = static_cast<Column>(field);
    if (!named || *named == here) continue;
    out.emplace_back("the header calls column " + std::to_string(field + 1) + " " +
                         Quoted(row.fields[field]) + ", but the loader reads column " +
                         std::to_string(field + 1) + " as the " + Title(here) + " and column " +
                         std::to_string(static_cast<std::size_t>(*named) + 1) + " as the " +
                         Title(*named) +
                         ", whatever the header says: put the columns in the order of the file "
                         "format",
                     row.Where(here));
  }
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A number as a spreadsheet writes a large one: 2.301E+48.
bool IsScientific(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  if (e == std::string_view::npos || e == 0 || e + 1 >= text.size()) return false;
  std::string_view mantissa = text.substr(0, e), exponent = text.substr(e + 1);
  if (exponent.front() == '+' || exponent.front() == '-') exponent.remove_prefix(1);
  auto digitsOrPoint = [](std::string_view part, bool point) {
    bool any = false;
    for (const char c : part) {
      if (c == '.' && point) {
        point = false;
      } else if (IsDecimalDigit(c)) {
        any = true;
      } else {
        return false;
      }
    }
    return any;
  };
  return digitsOrPoint(mantissa, true) && digitsOrPoint(exponent, false);
}

// Shorter all-digit IDs are numbers a spreadsheet may have cut a leading
// zero from; commit IDs are seven hex digits and more.
constexpr std::size_t kShortestChangelistID = 7;

// A spreadsheet reads a commit ID of digits as a number: it loses its
// leading zeros, and one with an "e" among digits becomes 2.301E+48.
void CheckChangelistID(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view id = row.Text(Column::kSHANum);
  if (id.empty()) return;
  // Most IDs are sound: the start of the message is made for a problem only.
  const auto start = [id] { return Title(Column::kSHANum) + " " + Quoted(id); };
  if (IsScientific(id)) {
    out.emplace_back(start() +
                         " is a number in scientific notation: a spreadsheet read the ID as a "
                         "number and lost its digits; format the column as Text and write it "
                         "anew",
                     row.Where(Column::kSHANum));
  } else if (!std::all_of(id.begin(), id.end(), IsHexDigit) &&
             std::none_of(id.begin(), id.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;  // control-character's
             })) {
    out.emplace_back(start() + " is not hexadecimal, as commit IDs are",
                     row.Where(Column::kSHANum));
  } else if (id.size() < kShortestChangelistID &&
             std::all_of(id.begin(), id.end(), IsDecimalDigit)) {
    out.emplace_back(start() +
                         " is short and all digits: a spreadsheet that read it as a number "
                         "drops leading zeros (0451237 becomes 451237); format the column "
                         "as Text",
                     row.Where(Column::kSHANum));
  }
}

void CheckSpreadsheetDate(const RowFacts& row, Findings& out) {
  if (!IsChange(row) && row.kind != RowKind::kChangesSince) return;
  for (const Column column : {Column::kVersionAdded, Column::kGroupingID, Column::kIssueKey,
                              Column::kRelevantFirstVersion}) {
    const std::string_view value = row.Text(column);
    if (!IsSlashDate(value)) continue;
    out.emplace_back("the " + Title(column) + " " + Quoted(value) +
                         " is a date: a spreadsheet read the cell as a date (25.2.0 becomes "
                         "02/25/00, SEP-2101 09/01/01); format the column as Text and write "
                         "the value anew",
                     row.Where(column));
  }
}

// Whether the field that begins at the offset of the line (or
// RowFacts::kNoStart) begins with a double quote.
bool QuotedOnLine(const RowFacts& row, std::size_t start) {
  return start < row.raw.size() && row.raw[start] == '"';
}

// A spreadsheet that quotes every text cell leaves numbers bare: a version
// of two parts left bare among quoted texts was a number in the sheet, and
// a number keeps no trailing zeros (24.10 becomes 24.1).
void CheckVersionAsNumber(const RowFacts& row, Findings& out) {
  if (!IsChange(row) && row.kind != RowKind::kChangesSince) return;
  if (row.layout.quotes == 0) return;
  const std::string_view version = row.Text(Column::kVersionAdded);
  if (!au::IsDecimalVersion(version) || std::count(version.begin(), version.end(), '.') != 1 ||
      QuotedOnLine(row, row.layout.fieldStarts.empty() ? RowFacts::kNoStart
                                                       : row.layout.fieldStarts.front())) {
    return;
  }
  std::size_t texts = 0;
  bool bare = false;  // a text without quotes
  row.EachField([&](std::size_t field, std::size_t start, std::string_view value) {
    if (field == 0 || value.empty() || au::IsDecimalVersion(value))
      return true;  // numbers stay bare
    bare = !QuotedOnLine(row, start);
    ++texts;
    return !bare;
  });
  if (bare || texts == 0) return;
  out.emplace_back(Title(Column::kVersionAdded) + " " + std::string(version) +
                       " is the one value without quotes on a line that quotes its texts: the "
                       "spreadsheet held it as a number, which keeps no trailing zeros (24.10 "
                       "becomes 24.1, 3.10 becomes 3.1); format the column as Text",
                   row.Where(Column::kVersionAdded));
}

// Question marks that stand for characters an export's code page could not
// hold: 日本語 becomes ???, and 🎉 a ? against a word.
void CheckLostCharacters(const RowFacts& row, Findings& out) {
  if ((!IsChange(row) && row.kind != RowKind::kChangesSince) ||
      row.raw.find('?') == std::string_view::npos) {
    return;
  }
  const std::string_view message = row.Text(Column::kDescription);
  std::size_t at = message.find("??");
  for (std::size_t i = 0; at == std::string_view::npos && i + 1 < message.size(); ++i) {
    const char next = message[i + 1];
    if (message[i] == '?' && ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) {
      at = i;
    }
  }
  if (at == std::string_view::npos) return;
  out.emplace_back("the message " + Quoted(message) +
                       " holds question marks where letters belong: an export in a code page "
                       "(such as Windows-1252) writes ? for each character it cannot hold; "
                       "export as UTF-8",
                   row.Where(Column::kDescription));
}

// A header row that names the columns, read as a change: the row above it,
// a title row with as many fields, was taken as the header.
void CheckHeaderAsChange(const RowFacts& row, Findings& out) {
  if (!row.headerReadAsChange) return;
  out.push_back("this row names the columns, as the header row does, but line " +
                std::to_string(row.headerLine) +
                " was read as the header (a title row above the header?), so this row is read as "
                "a change: remove the rows above it");
}

// Users are shown the change when they saw What's New in a version from the
// first relevant one up to, not including, the version added.
void CheckRelevanceRange(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view low = row.Text(Column::kRelevantFirstVersion);
  const std::string_view high = row.Text(Column::kVersionAdded);
  if (low.empty() || !au::IsDecimalVersion(low)) return;
  if (!high.empty() && !au::IsDecimalVersion(high)) return;  // reported as a version
  if (au::VersionToNumber(low) < au::VersionToNumber(high)) return;
  const std::string added = high.empty() ? "the empty " + Title(Column::kVersionAdded)
                                         : Title(Column::kVersionAdded) + " " + std::string(high);
  out.emplace_back(Title(Column::kRelevantFirstVersion) + " " + std::string(low) +
                       " is not below " + added +
                       ", so the relevance filter hides the change from everyone",
                   row.Where(Column::kRelevantFirstVersion));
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
  if (!IsChange(row) || row.Text(Column::kRelevantFirstVersion).empty()) return;
  for (const Column column : {Column::kRelevantFirstVersion, Column::kVersionAdded}) {
    const std::string_view version = row.Text(column);
    const auto parts =
        static_cast<std::size_t>(std::count(version.begin(), version.end(), '.')) + 1;
    if (!au::IsDecimalVersion(version) || parts >= kFullVersionParts) continue;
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
  // The empty string for a change that is not filed lets callers append the result without a test
  // of their own.
  return filing.filed ? ", so the change is filed under " + filing.itemKey : std::string();
}

void CheckSectionCase(const RowFacts& row, Findings& out) {
  // The two conditions together single out the letter case: the grouping ID matched no item as
  // written, yet IsSectionKey recognises it. "bugfix" is such an ID, and the message then names
  // BUGFIX.
  if (!IsChange(row) || !row.filing.unknownGroupingID) return;
  const std::string_view groupingID = row.Text(Column::kGroupingID);
  if (!IsSectionKey(groupingID)) return;
  out.emplace_back(Title(Column::kGroupingID) + " " + Quoted(groupingID) + " is not the section " +
                       SectionSpelled(groupingID) + ": section keys match in capitals only" +
                       FiledUnder(row.filing) + " as an unknown grouping ID",
                   row.Where(Column::kGroupingID));
}

// The section key that a grouping ID misspells (BUGFXI, MISC.), or "": a
// small edit distance, ignoring letter case, from a key that it is not.
// Every change row asks for its grouping ID, and a file names the same few
// again and again: the answers for the last IDs asked are kept, up to a
// bound.
std::string_view SectionNear(std::string_view text) {
  if (IsSectionKey(text) || text.empty()) return {};
  constexpr std::size_t kRemembered = 4096;
  thread_local std::unordered_map<std::string, std::string_view> remembered;
  std::string key(text);
  const auto found = remembered.find(key);
  if (found != remembered.end()) return found->second;
  const std::size_t near = NearestWord(text, au::kSectionKeys);
  const std::string_view section =
      near < std::size(au::kSectionKeys) ? au::kSectionKeys[near] : std::string_view();
  if (remembered.size() == kRemembered) remembered.clear();
  remembered.emplace(std::move(key), section);
  return section;
}

void CheckSectionSpelling(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view groupingID = row.Text(Column::kGroupingID);
  const std::string_view section = SectionNear(groupingID);
  if (section.empty()) return;
  // A host whose feature has this very key files the change there on purpose.
  if (row.itemsFromRegistry && row.filing.filed && row.filing.itemKey == groupingID) return;
  std::string filed =
      row.filing.filed ? ", so the change is filed under " + row.filing.itemKey : std::string();
  if (row.filing.filed && row.filing.itemKey == groupingID) {
    filed = ", so it is read as the key of a feature, and the change is not filed under " +
            std::string(section);
  }
  out.emplace_back(Title(Column::kGroupingID) + " " + Quoted(groupingID) +
                       " is no section key (did you mean " + std::string(section) + "?)" + filed,
                   row.Where(Column::kGroupingID));
}

void CheckUnknownGroupingID(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.itemsFromRegistry || !row.filing.unknownGroupingID) return;
  const std::string_view groupingID = row.Text(Column::kGroupingID);
  if (IsSectionKey(groupingID)) return;          // a section key in other letters, reported above
  if (!SectionNear(groupingID).empty()) return;  // a misspelt section key, reported above
  std::string message = Title(Column::kGroupingID) + " " + Quoted(groupingID) +
                        " names no item of the host" + FiledUnder(row.filing);
  if (!row.filing.nearKey.empty()) message += " (did you mean " + row.filing.nearKey + "?)";
  out.emplace_back(std::move(message), row.Where(Column::kGroupingID));
}

void CheckDroppedChange(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || row.filing.filed) return;
  // The section named as missing follows the salience of the row: UNREVIEWED for a change marked
  // unreviewed, INTERNAL for any other.
  out.push_back(std::string("no item takes this change (the host's list has no ") +
                std::string(IsUnreviewed(row) ? au::kSectionUnreviewed : au::kSectionInternal) +
                " item), so it is dropped");
}

void CheckDuplicateAddress(const RowFacts& row, Findings& out) {
  // A duplicate with the same address is left to CheckRepeatedAddress, so a row gets one of the
  // two findings: a warning when a different address is lost, a note when nothing changes.
  if (!IsChange(row) || !row.filing.duplicateAddress || row.filing.sameAddress) return;
  out.emplace_back("the view-more address is ignored: " + row.filing.itemKey +
                       " already has the address from line " +
                       std::to_string(row.filing.addressLine),
                   row.Where(Column::kViewMoreURL));
}

// The loader marks the repeat a duplicate, but the link stays the same.
void CheckRepeatedAddress(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing.sameAddress) return;
  out.emplace_back(row.filing.itemKey + " already has this very view-more address from line " +
                       std::to_string(row.filing.addressLine) + ", so repeating it changes nothing",
                   row.Where(Column::kViewMoreURL));
}

void CheckMalformedAddress(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view address = row.Text(Column::kViewMoreURL);
  if (address.empty() || !au::IsMalformedViewMoreURL(address)) return;
  std::string message = "the view-more address " + Quoted(address) +
                        " is not used: only an address that begins with \"https://\" becomes a "
                        "link";
  if (StartsWithIgnoringCase(address, au::kUsableViewMoreURLPrefix)) {
    message += " (write the scheme in lower case)";
  } else if (StartsWithIgnoringCase(address, "http://")) {
    message += " (write https://)";
  }
  out.emplace_back(std::move(message), row.Where(Column::kViewMoreURL));
}

void CheckSectionAddress(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || row.Text(Column::kViewMoreURL).empty()) return;
  const Filing& filing = row.filing;
  // A row that came to a section only through an unknown grouping ID is passed over: once the ID
  // is corrected the change may land under a feature, where the address is of use.
  if (!filing.filed || filing.unknownGroupingID || !IsSectionKey(filing.itemKey)) return;
  out.emplace_back("the view-more address is ignored: changes under the section " + filing.itemKey +
                       " show no \"View more\" link",
                   row.Where(Column::kViewMoreURL));
}

void CheckPlatform(const RowFacts& row, Findings& out) {
  const std::string_view platform = row.Text(Column::kRelevantPlatform);
  if (!IsChange(row) || !au::IsMalformedPlatform(platform)) return;
  std::string message = "platform " + Quoted(platform);
  message += " is neither Win nor Mac, so the platform filter ignores it";
  const std::string hint = KeywordHint(platform, Column::kRelevantPlatform);
  if (!hint.empty()) (message += "; ") += hint;
  out.emplace_back(std::move(message), row.Where(Column::kRelevantPlatform));
}

void CheckSalience(const RowFacts& row, Findings& out) {
  const std::string_view salience = row.Text(Column::kSalience);
  if (!IsChange(row) || !au::IsMalformedSalience(salience)) return;
  std::string message = "salience " + Quoted(salience);
  message += " is no salience keyword, so it is ignored";
  const std::string hint = KeywordHint(salience, Column::kSalience);
  if (!hint.empty()) (message += "; ") += hint;
  out.emplace_back(std::move(message), row.Where(Column::kSalience));
}

void CheckTemplateWithoutEquals(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view message = row.Text(Column::kDescription);
  // The equals sign is looked for in the whole message: "$$$/Panel/Title" is reported,
  // "$$$/Panel/Title=Hello" is not. A message without the prefix is plain text and passes.
  if (!message.starts_with(kTemplatePrefix) || message.find('=') != std::string_view::npos) return;
  out.emplace_back("the message " + Quoted(message) +
                       " is a template without \"=\" and a default text, so it is shown as "
                       "written where no translation exists",
                   row.Where(Column::kDescription));
}

// The bytes are what the panel shows as U+FFFD; one report a line, at the
// first of them, says what the file probably is. Rows the panel never
// shows do not count.
void CheckUtf8(const RowFacts& row, Findings& out) {
  // Bytes below 0x80 are valid UTF-8 on their own, so a line without high bytes needs no search.
  if (!row.layout.highBytes || (!IsChange(row) && row.kind != RowKind::kChangesSince)) return;
  // The search runs over the raw line and not over the fields, so that the offset can be handed to
  // CharacterColumn as it is.
  const std::optional<std::size_t> offset = FirstInvalidByte(row.raw);
  if (!offset) return;
  // Where char is signed, 0xE9 would reach the format as a negative number and print as FFFFFFE9.
  // As an unsigned char it prints as 0xE9, which with its end fits the buffer of eight.
  const auto byte = static_cast<unsigned char>(row.raw[*offset]);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  std::string message = std::string("byte ") + hex +
                        " is not UTF-8, so the panel shows the replacement character "
                        "\xEF\xBF\xBD for it";
  const std::string meant = Windows1252Character(byte);
  // Not every byte has a character to show for it; an empty result leaves out the guess about
  // Windows-1252.
  if (!meant.empty()) {
    message += "; the file looks like Windows-1252, in which it is " + Quoted(meant);
  }
  out.emplace_back(message + ": save the file as UTF-8", row.CharacterColumn(*offset));
}

// The index of the field that holds the byte at the offset of the line.
std::size_t FieldAt(const RowFacts& row, std::size_t offset) {
  const auto& starts = row.layout.fieldStarts;
  // upper_bound finds the first field that starts after the offset, and the field before it holds
  // the byte. With starts 0, 5 and 9, offset 5 gives index 2 and so field 1. The starts must be in
  // ascending order and the first must not lie past the offset, or the subtraction wraps to a huge
  // index.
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
  // The index comes from the layout of the raw line, so it is checked against the parsed fields
  // before it is used. Quoting the field as it was read shows the author what is left without the
  // quotes.
  if (field < row.fields.size()) {
    message +=
        ", so the " + Title(static_cast<Column>(field)) + " reads " + Quoted(row.fields[field]);
  }
  out.emplace_back(message + "; write typographic quotes instead",
                   row.CharacterColumn(*row.layout.doubledQuote));
}

// Empty text counts as blank here, so callers that treat an empty message differently test for it
// first. The set of blanks is written out again in LeadingBlanks and EndsWithBlank, and the three
// must agree, or the two checks on message blanks would overlap or leave gaps.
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
  const std::string_view message = row.Text(Column::kDescription);
  if (message.empty() || !IsBlanks(message)) return;
  out.emplace_back(
      "the message " + Quoted(message) + " is only blanks, so the panel shows an empty change line",
      row.Where(Column::kDescription));
}

// A change line without a message shows nothing, and without a rating
// request asks nothing; rows that hide, unhide or give the item its address
// act on the item, and are written that way on purpose.
void CheckNoMessage(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.Text(Column::kDescription).empty() ||
      !row.Text(Column::kRequestFeedback).empty() || !row.Text(Column::kViewMoreURL).empty()) {
    return;
  }
  const std::string_view salience = row.Text(Column::kSalience);
  for (const std::string_view acting : {au::kSalienceHideBetaFeature, au::kSalienceHideFromExternal,
                                        au::kSalienceUnhideBetaFeature}) {
    if (EqualsIgnoringCase(salience, acting)) return;
  }
  out.emplace_back(
      "this change row has neither a message nor a rating request, so the panel "
      "shows nothing of it",
      row.Where(Column::kDescription));
}

// Sections are never offered for rating; only features are.
void CheckSectionRating(const RowFacts& row, Findings& out) {
  // Unlike in CheckSectionAddress, a row that reached the section through an unknown grouping ID
  // is reported as well.
  if (!IsChange(row) || row.Text(Column::kRequestFeedback).empty()) return;
  const Filing& filing = row.filing;
  if (!filing.filed || !IsSectionKey(filing.itemKey)) return;
  out.emplace_back("the rating request is never asked: the change is filed under the section " +
                       filing.itemKey + ", and only features are offered for rating",
                   row.Where(Column::kRequestFeedback));
}

// Column 3 wins over column 2 when it names an item. Filing a change of a
// section, or of an unknown grouping ID, under a feature that way is a use
// of the rule; moving it from one feature to another rarely is.
void CheckIssueKeyOfItem(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing.filed || !row.filing.groupingIDIsFeature) return;
  const std::string_view issueKey = row.Text(Column::kIssueKey);
  const std::string_view groupingID = row.Text(Column::kGroupingID);
  if (issueKey.empty() || issueKey == groupingID || row.filing.itemKey != issueKey) return;
  out.emplace_back(
      Title(Column::kIssueKey) + " " + Quoted(issueKey) +
          (IsSectionKey(row.filing.itemKey) ? " is the key of the section " + row.filing.itemKey
                                            : std::string(" is the key of another feature")) +
          ", so the change is filed under " + row.filing.itemKey + " instead of " +
          Quoted(groupingID),
      row.Where(Column::kIssueKey));
}

// Who sees a change filed under a feature: its users, as far as lint knows.
std::string WhoSeesFeature(const RowFacts& row, const std::string& feature) {
  if (row.host == nullptr || !row.host->shownFeatures) {
    return "every user who is shown the feature " + feature;
  }
  const std::string& host = row.host->name;
  if (row.host->shownFeatures->count(feature) != 0) {
    return "every user of " + host + ", which shows the feature " + feature;
  }
  return "no user of " + host + " as long as it does not show the feature " + feature +
         ", and every user once it does";
}

// The grouping ID UNREVIEWED keeps nothing for review when column 3 names
// an item: the change goes to that item. Only the salience Unreviewed, or the
// grouping ID INTERNAL, keeps column 3 from filing it.
void CheckUnreviewedUnderFeature(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing.filed || IsUnreviewed(row)) return;
  const std::string_view groupingID = row.Text(Column::kGroupingID);
  if (!EqualsIgnoringCase(groupingID, au::kSectionUnreviewed) || IsSectionKey(row.filing.itemKey)) {
    return;
  }
  out.emplace_back(Title(Column::kGroupingID) + " " + Quoted(groupingID) +
                       " does not keep the change for review: the " + Title(Column::kIssueKey) +
                       " " + Quoted(row.Text(Column::kIssueKey)) + " is the key of the feature " +
                       row.filing.itemKey + ", so the change is filed there and shown to " +
                       WhoSeesFeature(row, row.filing.itemKey) + "; write the salience " +
                       std::string(au::kSalienceUnreviewed) + " to keep it for review",
                   row.Where(Column::kGroupingID));
}

// Hiding acts on a feature's item; a section is never hidden, so its
// changes are shown as if the salience were not there.
void CheckHideUnderSection(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || !row.filing.filed) return;
  const std::string& section = row.filing.itemKey;
  if (!EqualsIgnoringCase(section, au::kSectionMisc) &&
      !EqualsIgnoringCase(section, au::kSectionBugfix)) {
    return;  // INTERNAL and UNREVIEWED are shown only with the internal-features right anyway
  }
  const std::string_view salience = row.Text(Column::kSalience);
  if (!EqualsIgnoringCase(salience, au::kSalienceHideFromExternal) &&
      !EqualsIgnoringCase(salience, au::kSalienceHideBetaFeature)) {
    return;
  }
  out.emplace_back("the salience " + Quoted(salience) + " hides nothing under the section " +
                       section + ": sections are never hidden, so the change is shown to every " +
                       "user; file it under a feature, or under INTERNAL for staff only",
                   row.Where(Column::kSalience));
}

// On a platform the format does not name, the platform filter keeps neither
// Win nor Mac rows.
void CheckHostPlatform(const RowFacts& row, Findings& out) {
  // A row can be checked without a host, and a host can lack a client platform, so both are tested
  // before the value is read below.
  if (row.host == nullptr || !row.host->clientPlatform || !IsChange(row)) return;
  const std::string_view platform = row.Text(Column::kRelevantPlatform);
  // The filter does not act on an empty or malformed platform, so such a row is not hidden.
  // Malformed ones are the concern of CheckPlatform.
  if (platform.empty() || au::IsMalformedPlatform(platform)) return;
  const std::string& client = *row.host->clientPlatform;
  if (au::PlatformOfClient(client) != au::RunningPlatform::kUnnamed) return;
  // Malformed values are gone by now, so what is not Win must be Mac. The message uses the
  // keyword's own spelling, whatever the letter case in the row.
  const std::string_view keyword =
      EqualsIgnoringCase(platform, au::kPlatformWindows) ? au::kPlatformWindows : au::kPlatformMac;
  out.emplace_back("the host's client platform " + Quoted(client) +
                       " is neither Windows nor Mac, so the platform filter hides this " +
                       std::string(keyword) + " row there",
                   row.Where(Column::kRelevantPlatform));
}

// The library shows a change whatever its version; one from a version
// later than the client's tells its users of what they do not have yet.
void CheckVersionAfterClient(const RowFacts& row, Findings& out) {
  if (row.host == nullptr || !row.host->clientVersion || !IsChange(row)) return;
  const std::string_view version = row.Text(Column::kVersionAdded);
  const std::string& client = *row.host->clientVersion;
  if (!au::IsDecimalVersion(version) || !au::IsDecimalVersion(client) ||
      au::CompareVersions(version, client) <= 0) {
    return;
  }
  std::string message = Title(Column::kVersionAdded);
  ((message += ' ') += version) += " is later than the host's client version ";
  (message += client) += ", yet its users are shown the change, which their version does not have";
  out.emplace_back(std::move(message), row.Where(Column::kVersionAdded));
}

// "all 6 of its changes and its rating request", and whether that is more
// than one thing.
std::pair<std::string, bool> WhatIsHidden(const HiddenFeature& hidden) {
  std::string what;
  bool plural = false;
  if (hidden.changes == 1) {
    what = "its one change";
  } else if (hidden.changes > 1) {
    what = "all " + std::to_string(hidden.changes) + " of its changes";
    plural = true;
  }
  if (hidden.asksForRating) {
    // This must come before the text is extended, since it asks whether changes were already
    // named. A rating request alone stays singular; one change and a rating request together
    // become plural.
    plural = plural || !what.empty();
    what += (what.empty() ? "" : " and ") + std::string("its rating request");
  }
  return {what, plural};
}

std::string LineList(const std::vector<std::size_t>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The test for the first entry comes before that for the last, so a single line gets no " and
    // " in front: 3 stays "3", while 3, 7 and 12 give "3, 7 and 12".
    out += i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ";
    out += std::to_string(lines[i]);
  }
  return out;
}

// One such row hides the whole feature, with the changes that other rows
// wrote for everyone; reported on the first of them.
void CheckHiddenFromExternal(const RowFacts& row, Findings& out) {
  if (!IsChange(row) || row.mark == nullptr || row.mark->hides == nullptr) return;
  const HiddenFeature& hidden = *row.mark->hides;
  std::string message = "the salience " + std::string(au::kSalienceHideFromExternal) +
                        " hides the whole feature " + hidden.key +
                        " from external users, not only this change";
  const auto [what, plural] = WhatIsHidden(hidden);
  if (!what.empty()) {
    message += ": " + what + (plural ? " are" : " is") +
               " shown only to users with the internal-features right";
  }
  if (!hidden.otherLines.empty()) {
    message += " (line" + std::string(hidden.otherLines.size() == 1 ? " " : "s ") +
               LineList(hidden.otherLines) + " hide" + (hidden.otherLines.size() == 1 ? "s" : "") +
               " it too)";
  }
  out.emplace_back(std::move(message), row.Where(Column::kSalience));
}

// The two change lines have the same identity too: the panel shows both,
// and once seen, neither.
void CheckDuplicateRow(const RowFacts& row, Findings& out) {
  // Zero stands for no duplicate, so the stored value must be the real line number of the earlier
  // row.
  if (!IsChange(row) || row.mark == nullptr || row.mark->duplicateOf == 0) return;
  out.push_back("this change row repeats the one of line " + std::to_string(row.mark->duplicateOf) +
                ", so the panel shows the change twice");
}

// A control character's name, such as "ESC (U+001B)".
std::string ControlName(char32_t code) {
  static constexpr std::pair<char32_t, std::string_view> kNames[] = {
      {0x00, "NUL"}, {0x07, "BEL"}, {0x08, "BS"},  {0x0B, "VT"},
      {0x0C, "FF"},  {0x1B, "ESC"}, {0x7F, "DEL"}, {0x9B, "CSI"}};
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  for (const auto& [named, name] : kNames) {
    // A code with a name is shown with both, and one outside the table by its number alone, such
    // as U+0001.
    if (named == code) return std::string(name) + " (" + number + ")";
  }
  return number;
}

struct Control {
  std::size_t offset;  // of its first byte
  char32_t code;
};

// The first C0 control other than tab, DEL or C1 control (U+0080 to U+009F,
// two bytes in UTF-8) of the text at or after the offset.
std::optional<Control> FirstControl(std::string_view text, std::size_t from = 0) {
  // Going byte by byte is sound in UTF-8: bytes below 0x80 do not occur inside a longer character,
  // and 0xC2 occurs only as a first byte.
  for (std::size_t i = from; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return Control{i, byte};
    // After 0xC2 the second byte equals the code point, so 0xC2 0x9B is U+009B and can be stored
    // unchanged. The upper limit 0x9F keeps the no-break space, 0xC2 0xA0, out. A 0xC2 at the very
    // end of the text has no second byte and is passed over.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return Control{i, next};
    }
  }
  return std::nullopt;
}

// Terminals obey them and panels draw them as boxes or not at all; none is
// text. The loader has removed carriage returns and line feeds already.
// Rows the panel never shows do not count; one report a field.
void CheckControlCharacters(const RowFacts& row, Findings& out) {
  if (!row.layout.controls && !row.layout.highBytes) return;
  if (!IsChange(row) && row.kind != RowKind::kChangesSince) return;
  row.EachField([&](std::size_t field, std::size_t start, std::string_view text) {
    const std::optional<Control> control = FirstControl(text);
    if (!control) return true;
    // Where it stands on the line: the line holds it as the field does,
    // besides quotes and carriage returns.
    std::size_t column = 0;
    if (start != RowFacts::kNoStart) {
      std::optional<Control> onLine = FirstControl(row.raw, start);
      while (onLine && row.raw[onLine->offset] == '\r') {
        onLine = FirstControl(row.raw, onLine->offset + 1);
      }
      if (onLine) column = row.CharacterColumn(onLine->offset);
    }
    const std::string what = field < au::kColumnCount ? "the " + Title(static_cast<Column>(field))
                                                      : "field " + std::to_string(field + 1);
    out.emplace_back(what + " holds the control character " + ControlName(control->code) +
                         ", which is no text: terminals act on it and the panel shows it as a "
                         "box or not at all, so remove it",
                     column);
    return true;
  });
}

// Counts bytes and not characters: a no-break space adds two.
std::size_t LeadingBlanks(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size()) {
    if (text[length] == ' ' || text[length] == '\t') {
      ++length;
    } else if (text.substr(length).starts_with(kNoBreakSpace)) {
      length += kNoBreakSpace.size();
    } else {
      break;
    }
  }
  return length;
}

bool EndsWithBlank(std::string_view text) {
  // The no-break space is compared with both its bytes, since 0xA0 alone also ends other
  // characters, such as the letter à (0xC3 0xA0).
  return text.ends_with(' ') || text.ends_with('\t') || text.ends_with(kNoBreakSpace);
}

// A message of only blanks is reported as blank.
void CheckMessageBlanks(const RowFacts& row, Findings& out) {
  if (!IsChange(row)) return;
  const std::string_view message = row.Text(Column::kDescription);
  if (message.empty() || IsBlanks(message)) return;
  const bool leading = LeadingBlanks(message) != 0;
  const bool trailing = EndsWithBlank(message);
  if (!leading && !trailing) return;
  const char* where = leading && trailing ? "begins and ends" : leading ? "begins" : "ends";
  std::string text = "the message " + Quoted(message);
  ((text += ' ') += where) +=
      " with blanks, which the panel shows as they are: remove them before the file ships, "
      "since a later fix shows the change again to users who saw it";
  out.emplace_back(std::move(text), row.Where(Column::kDescription));
}

constexpr Severity kError = Severity::kError;
constexpr Severity kWarning = Severity::kWarning;
constexpr Severity kNote = Severity::kNote;
// Names for the scope flag of a rule. The rules marked kPerHost have checks that read the filing,
// the host or the hidden feature, so their findings can differ from host to host; a check that
// starts to read one of these needs that mark too.
constexpr bool kOnce = false;
constexpr bool kPerHost = true;

constexpr Rule kRules[] = {
    {"utf-16", kError, kOnce, "the file is UTF-16, which the loader reads as garbage",
     "a file saved as UTF-16 (\"Unicode text\"), with or without a byte-order mark; reported "
     "alone, at line 1",
     nullptr, CheckUtf16, true},
    {"not-utf8", kError, kOnce, "bytes that are not UTF-8 show as U+FFFD in the panel",
     "bytes of a change or Changes-Since row that are not UTF-8 (shown as U+FFFD), once a line, "
     "with the character they are in Windows-1252",
     CheckUtf8},
    {"lost-characters", kWarning, kOnce,
     "question marks where an export dropped what its code page could not hold",
     "a message with `??` or a `?` against a letter, as an export in a code page such as "
     "Windows-1252 writes characters it cannot hold (`日本語` becomes `???`)",
     CheckLostCharacters},
    {"control-character", kError, kOnce,
     "a control character (ESC, BEL, NUL, DEL, ...) in a field is no text",
     "a control character in any field of a change or Changes-Since row (ESC, BEL, NUL, the other "
     "C0 controls but tab, DEL, and the C1 controls U+0080 to U+009F), once a field, with its "
     "name: terminals act on it and the panel shows it as a box or not at all",
     CheckControlCharacters},
    {"no-change-rows", kError, kOnce, "no row of the file is a change row",
     "a file without any change row: empty, only a header, or rows separated by `;` or tabs",
     nullptr, CheckNoChangeRows},
    {"unterminated-quote", kError, kOnce, "a double quote open at the end of a line cuts the field",
     "a double quote still open at the end of a line, which cuts the field", CheckClosedQuote,
     CheckQuoteLeftOpen},
    {"header-field-count", kError, kOnce,
     "a header row of nine or eleven fields: a column was deleted or added",
     "a header row whose titles name the columns but which has nine or eleven fields, as a "
     "spreadsheet leaves it when it deletes an empty column or adds a notes column: the loader "
     "skips it and every row of as many fields; reported once, on the header row, naming the "
     "missing or extra column by the header's titles, in place of a field-count problem on each "
     "such row",
     CheckShiftedHeader},
    {"field-count", kError, kOnce, "a row meant as a change has not ten fields and is skipped",
     "a row meant as a change with nine or eleven fields, which is skipped", CheckFieldCount},
    {"other-separator", kError, kOnce,
     "a row separated by \";\" or tabs in a comma file is skipped",
     "a row of a file separated by commas whose fields are separated by `;` or tabs, which the "
     "loader reads as one field and skips without a word",
     CheckOtherSeparator, CheckOtherSeparatorBefore},
    {"empty-grouping-id", kError, kOnce, "a change row without a grouping ID is skipped",
     "a change row without a grouping ID, which is skipped", CheckEmptyGroupingID},
    {"missing-header", kError, kOnce, "the first change row is read as the header and lost",
     "a first row that counts and looks like a change, read as the header and lost",
     CheckMissingHeader},
    {"header-titles", kError, kOnce,
     "a header title that names another column: the columns are out of order",
     "a header row that calls a column by the title of another one (a message column 9 and a "
     "changelist ID column 10, say): the loader reads the columns by their place, so every row "
     "below is read in the order of the file format, and a commit ID can become the public text",
     CheckHeaderTitles},
    {"header-as-change", kError, kOnce,
     "a row that names the columns is read as a change under a title row",
     "a change row that names the columns as a header does, below a row that was read as the "
     "header: a title row above the header, padded by a spreadsheet to ten fields",
     CheckHeaderAsChange},
    {"missing-changes-since", kError, kOnce,
     "without a Changes-Since row the heading reads \"Changes since v\"",
     "no Changes-Since row: the heading reads \"Changes since v\"", nullptr,
     CheckMissingChangesSince},
    {"changes-since-override", kWarning, kOnce, "a later Changes-Since row replaces the version",
     "a later Changes-Since row that replaces the version of an earlier one",
     CheckChangesSinceOverride},
    {"duplicate-row", kError, kOnce, "a change row that repeats another is shown twice",
     "a change row with the same fields as an earlier one, as the loader stores them (quotes "
     "around a field, and the letter case of the keywords and keys the loader compares ignoring "
     "case, do not count), which the panel shows twice; rows without a message are not shown, so "
     "not twice either",
     CheckDuplicateRow},
    {"version", kWarning, kOnce, "a version that is not decimal numbers between full stops",
     "a version that is not decimal numbers between full stops", CheckVersion},
    {"spreadsheet-date", kError, kOnce,
     "a date in a version or key column: a spreadsheet read the cell as a date",
     "a version, grouping ID or Jira ID written as a date (`02/25/00` from `25.2.0`, `09/01/01` "
     "from `SEP-2101`), as spreadsheets read such cells",
     CheckSpreadsheetDate},
    {"version-as-number", kWarning, kOnce,
     "an App Version a spreadsheet held as a number may have lost trailing zeros",
     "an App Version of two parts without quotes on a line whose texts are all quoted: the "
     "spreadsheet held it as a number, and `24.10` becomes `24.1`",
     CheckVersionAsNumber},
    {"changelist-id", kWarning, kOnce,
     "a changelist ID that is not hex, in scientific notation, or short and all digits",
     "a changelist ID in scientific notation (`2.301E+48`), not hexadecimal, or shorter than seven "
     "characters and all digits (a leading zero lost): a spreadsheet read it as a number",
     CheckChangelistID},
    {"version-after-client", kError, kPerHost,
     "an App Version later than the host's client version is shown to its users",
     "with a `--host`, an App Version later than the profile's client version (as the library "
     "forms it: `25.2` build `45` is `25.2.0.45`), whose change its users are shown though their "
     "version does not have it; versions are compared part by part, so `25.3` is later than "
     "`25.2.0.45`",
     CheckVersionAfterClient},
    {"relevance-range", kError, kOnce,
     "an earliest relevant version not below the App Version hides the change",
     "an earliest relevant version not below the App Version: the relevance filter hides the "
     "change from everyone",
     CheckRelevanceRange},
    {"relevance-version-parts", kWarning, kOnce,
     "a relevance version of fewer than four parts compares low",
     "a relevance version of fewer than four parts", CheckRelevanceVersionParts},
    {"section-case", kError, kPerHost,
     "MISC, BUGFIX or UNREVIEWED in other letters files under INTERNAL",
     "`MISC`, `BUGFIX` or `UNREVIEWED` in other letters, filed under `INTERNAL`", CheckSectionCase},
    {"section-spelling", kError, kPerHost,
     "a grouping ID that misspells MISC, BUGFIX, INTERNAL or UNREVIEWED",
     "a grouping ID one or two letters from a section key (`BUGFXI`, `MISC.`), with the section "
     "probably meant: the change is filed under `INTERNAL`, or, without a `--host`, under a "
     "feature of that key",
     CheckSectionSpelling},
    {"unknown-grouping-id", kError, kPerHost,
     "a grouping ID that names no item of the host files under INTERNAL",
     "a grouping ID that names no feature of the `--host` profile, filed under `INTERNAL`",
     CheckUnknownGroupingID},
    {"issue-key-of-item", kWarning, kPerHost,
     "a Jira ID that is the key of another feature moves the change there",
     "a column 3 that is the key of another item (a feature, or a section) than column 2's, which "
     "moves the change there",
     CheckIssueKeyOfItem},
    {"unreviewed-under-feature", kError, kPerHost,
     "an UNREVIEWED row whose Jira ID names a feature is shown under that feature",
     "a change row with the grouping ID `UNREVIEWED` whose column 3 is the key of a feature: the "
     "key files it under the feature, so it is shown, unreviewed, to the feature's users (with a "
     "`--host`, the message says whether that host shows the feature); only the salience "
     "`Unreviewed` keeps a change for review whatever column 3 says",
     CheckUnreviewedUnderFeature},
    {"dropped-change", kError, kPerHost, "a change that no item takes is dropped",
     "a change that no item takes", CheckDroppedChange},
    {"hidden-from-external", kNote, kPerHost,
     "HideBetaFeatureFromExternal hides the whole feature from external users",
     "a `HideBetaFeatureFromExternal` row, which hides its whole feature from external users, not "
     "only its own change: how many of the feature's changes, and whether its rating request, only "
     "users with the internal-features right see; reported at the first such row of the feature, "
     "naming the others",
     CheckHiddenFromExternal},
    {"hide-under-section", kError, kPerHost, "a hide salience under MISC or BUGFIX hides nothing",
     "a `HideBetaFeatureFromExternal` or `HideBetaFeature` row filed under the section `MISC` or "
     "`BUGFIX`: sections are never hidden, so the change is shown to every user",
     CheckHideUnderSection},
    {"duplicate-view-more-url", kWarning, kPerHost,
     "a later view-more address of an item is ignored",
     "a later, different discussion address of an item, which is ignored", CheckDuplicateAddress},
    {"repeated-view-more-url", kNote, kPerHost,
     "a later row repeats the view-more address its item already has",
     "a later row that repeats the very address its item has, which changes nothing",
     CheckRepeatedAddress},
    {"malformed-view-more-url", kWarning, kOnce,
     "a view-more address that does not begin with https:// is no link",
     "an address that does not begin with `https://`, which is no link", CheckMalformedAddress},
    {"view-more-url-not-uri", kWarning, kOnce,
     "a view-more address the library links that is no absolute URI with a host",
     "a view-more address that begins with `https://`, so the library links it, but that does "
     "not parse as an absolute URI of RFC 3986, has no host, holds blanks or a `%` without two "
     "hexadecimal digits: a host's URL type makes an empty or changed address of it, and "
     "render's previews and publish show it as text",
     CheckViewMoreAddressParses},
    {"link-setting-not-uri", kWarning, kPerHost,
     "a link setting of the host whose links are no absolute URIs with a host",
     "with a `--host` whose `links` setting (`issueLinkBase`, `commitLinkBase`, "
     "`privacyPageAddress`) makes addresses that do not parse as absolute URIs of RFC 3986 with "
     "a host: the internal view's issue and commit links, or the privacy page's, lead nowhere",
     nullptr, CheckLinkSettingsParse},
    {"section-view-more-url", kWarning, kPerHost, "changes under a section show no view-more link",
     "an address under a section, which shows no link", CheckSectionAddress},
    {"platform", kWarning, kOnce, "a platform other than Win or Mac is ignored",
     "a platform other than `Win` or `Mac`, with the value probably meant", CheckPlatform},
    {"host-platform", kNote, kPerHost,
     "the host runs on a platform the file format does not name, which hides Win and Mac rows",
     "with a `--host` whose client platform is neither Windows nor Mac, each `Win` or `Mac` row, "
     "which the platform filter hides there",
     CheckHostPlatform},
    {"salience", kWarning, kOnce, "a salience that is no salience keyword is ignored",
     "a salience that is no keyword, with the keyword probably meant", CheckSalience},
    {"section-rating", kWarning, kPerHost, "a rating request under a section is never asked",
     "a rating request under a section, which is never asked", CheckSectionRating},
    {"doubled-quote", kError, kOnce, "doubled double quotes are no escape: they vanish",
     "`\"\"` inside a quoted field, which vanishes: the file format has no escape",
     CheckDoubledQuote},
    {"blank-message", kError, kOnce, "a message of only blanks shows an empty line",
     "a message of only blanks, shown as an empty line", CheckBlankMessage},
    {"no-message", kWarning, kOnce,
     "a change row without a message or rating request shows nothing",
     "a change row with neither a message nor a rating request (nor a view-more address or a "
     "salience that hides or unhides its feature), of which the panel shows nothing",
     CheckNoMessage},
    {"message-blanks", kWarning, kOnce, "blanks at the start or end of a message are shown",
     "a message that begins or ends with blanks (spaces, tabs, no-break spaces), which the panel "
     "shows; fix it before the file ships, since a later fix shows the change again to users who "
     "saw it",
     CheckMessageBlanks},
    {"template-without-equals", kWarning, kOnce,
     "a template without \"=\" and a default text shows its key",
     "a template without `=` and a default text", CheckTemplateWithoutEquals},
};

}  // namespace

// The span points into a constexpr array of static storage, so it stays valid for the whole run
// and owns nothing.
std::span<const Rule> Rules() { return kRules; }

std::optional<Column> ColumnNamed(std::string_view title) {
  const std::string words = TitleWords(title);
  if (words.empty()) return std::nullopt;
  for (const au::ColumnInfo& info : au::kColumns) {
    if (words == TitleWords(info.title) || words == TitleWords(info.shortTitle)) return info.column;
  }
  for (const TitleAlias& alias : kTitleAliases) {
    if (words == alias.title) return alias.column;
  }
  return std::nullopt;
}

bool NamesAColumn(std::string_view title) { return ColumnNamed(title).has_value(); }

// Keeps the first fields only: a row of a million separators costs its bytes.
bool QualifiesWith(std::string_view raw, char separator) {
  std::size_t count = 0;
  const std::vector<zelm::UTF8String> fields =
      au::SplitFields(raw, separator, au::kFieldsKept, count);
  return au::Qualifies(fields, count);
}

std::string_view OtherSeparatorOf(std::string_view raw) {
  if (raw.find_first_of(";\t") == std::string_view::npos) return {};
  if (QualifiesWith(raw, ';')) return "\";\"";
  if (QualifiesWith(raw, '\t')) return "tabs";
  return {};
}

std::string Quoted(std::string_view value) {
  constexpr std::size_t kLimit = 60;
  std::size_t cut = std::min(value.size(), kLimit);
  while (cut > 0 && cut < value.size() && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
    --cut;  // not inside a character
  }
  std::string out;
  out.reserve(cut + 8);
  out += '"';
  for (std::size_t i = 0; i < cut; ++i) {
    // The bytes up to the next one that may need escaping go in one piece.
    std::size_t plain = i;
    while (plain < cut) {
      const auto byte = static_cast<unsigned char>(value[plain]);
      if (byte < 0x20 || byte == 0x7F || byte == 0xC2) break;
      ++plain;
    }
    out.append(value.data() + i, plain - i);
    i = plain;
    if (i == cut) break;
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
  out += '"';
  return out;
}

}  // namespace whatsnew::lint
