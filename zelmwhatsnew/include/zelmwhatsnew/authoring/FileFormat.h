// The What's New file as a format, for tools that explain a file to its
// authors: the ten columns, the keywords and section keys, the running-
// platform rule, the checks of values, and the split of a text into rows and
// fields. The loader itself is built on these definitions.
//
// Stability: the authoring interface may change in a minor version until the
// C interface freezes what it exposes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew::authoring {

// The columns of a change row, in file order, counted from 0.
enum class Column : std::uint8_t {
  kVersionAdded,
  kGroupingID,
  kIssueKey,
  kSalience,
  kRequestFeedback,
  kRelevantFirstVersion,
  kRelevantPlatform,
  kViewMoreURL,
  kSHANum,
  kDescription,
};

inline constexpr std::size_t kColumnCount = 10;
// The readers of rows keep a row's first kFieldsKept fields and count the
// rest: the loader reads ten columns, and an eleventh field tells a row of
// ten with a comma at its end. A row of a million commas costs its bytes.
inline constexpr std::size_t kFieldsKept = kColumnCount + 1;

struct ColumnInfo {
  Column column;
  // The title the header row gives the column.
  std::string_view title;
  // The title without its parenthesized note, for messages.
  std::string_view shortTitle;
  // The key of the change line's field that the column fills.
  std::string_view fieldKey;
  // What a reviewer calls the value, such as "rating request".
  std::string_view label;
  // The loader stores the value lower-cased; the others as written.
  bool lowerCased;
};

// The columns in file order: kColumns[i].column is Column(i).
inline constexpr ColumnInfo kColumns[kColumnCount] = {
    {Column::kVersionAdded, "App Version", "App Version", "kVersionAdded", "version", false},
    {Column::kGroupingID, "Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC)", "Grouping ID",
     "kJIRAEpicID", "grouping ID", true},
    {Column::kIssueKey, "Jira ID (Story / Task / Bug)", "Jira ID", "kJIRAStoryBugTaskID",
     "issue key", true},
    {Column::kSalience, "Salience", "Salience", "kSalienceOptional", "salience", true},
    {Column::kRequestFeedback, "Ask User For Rating", "Ask User For Rating",
     "kRequestFeedbackOptional", "rating request", false},
    {Column::kRelevantFirstVersion, "Earliest Relevant Change Version",
     "Earliest Relevant Change Version", "kRelevantFirstVersionOptional", "first relevant version",
     true},
    {Column::kRelevantPlatform, "Only Relevant Platform", "Only Relevant Platform",
     "kRelevantPlatformOptional", "platform", true},
    {Column::kViewMoreURL, "URL To Discussion Thread", "URL To Discussion Thread", "kViewMoreURL",
     "discussion address", false},
    {Column::kSHANum, "Changelist ID", "Changelist ID", "kSHANum", "changelist ID", false},
    {Column::kDescription, "Public/Internal message", "Public/Internal message", "kDescription",
     "message", false},
};

constexpr const ColumnInfo& InfoOf(Column column) {
  return kColumns[static_cast<std::size_t>(column)];
}

// --- Keywords. Every keyword is compared with EqualsIgnoringCase.

// In column 2, makes the row a Changes-Since row: its column 1 names the
// version of the panel's heading.
inline constexpr std::string_view kChangesSinceKeyword = "Changes-Since";
// In column 5, asks for a rating without a text of its own.
inline constexpr std::string_view kRequestRatingKeyword = "RequestRating";

// The salience keywords of column 4; any other non-empty salience is
// malformed ("RequestRating" included: it belongs in column 5).
inline constexpr std::string_view kSalienceHeadline = "Headline";
inline constexpr std::string_view kSalienceDetail = "Detail";
inline constexpr std::string_view kSalienceHideBetaFeature = "HideBetaFeature";
inline constexpr std::string_view kSalienceHideFromExternal = "HideBetaFeatureFromExternal";
inline constexpr std::string_view kSalienceUnhideBetaFeature = "UnhideBetaFeature";
// Files the change under "UNREVIEWED", whatever its grouping ID.
inline constexpr std::string_view kSalienceUnreviewed = "Unreviewed";
inline constexpr std::string_view kSalienceRatingHidesDescription =
    "RatingHidesBetaFeatureDescription";
inline constexpr std::string_view kSalienceKeywords[] = {kSalienceHeadline,
                                                         kSalienceDetail,
                                                         kSalienceHideBetaFeature,
                                                         kSalienceHideFromExternal,
                                                         kSalienceUnhideBetaFeature,
                                                         kSalienceUnreviewed,
                                                         kSalienceRatingHidesDescription};

// The platform keywords of column 7; any other non-empty platform is
// malformed and filters nothing.
inline constexpr std::string_view kPlatformWindows = "Win";
inline constexpr std::string_view kPlatformMac = "Mac";
inline constexpr std::string_view kPlatformKeywords[] = {kPlatformWindows, kPlatformMac};

// Only an address of column 8 that begins with this, byte for byte, can be
// an item's "View more" link.
inline constexpr std::string_view kUsableViewMoreURLPrefix = "https://";

// --- Section keys. Items are looked up by exact key bytes; whether a key is
// a section is asked ignoring case.
inline constexpr std::string_view kSectionMisc = "MISC";
inline constexpr std::string_view kSectionBugfix = "BUGFIX";
inline constexpr std::string_view kSectionInternal = "INTERNAL";
inline constexpr std::string_view kSectionUnreviewed = "UNREVIEWED";
inline constexpr std::string_view kSectionKeys[] = {kSectionMisc, kSectionBugfix, kSectionInternal,
                                                    kSectionUnreviewed};

// The comparison of keywords and section keys: equal length, and each pair
// of bytes equal once both are upper-cased through the default locale's
// character table.
ZELMWHATSNEW_EXPORT bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// The key is one of the four section keys, ignoring case.
ZELMWHATSNEW_EXPORT bool IsSectionKey(std::string_view key);
// The key is "INTERNAL" or "UNREVIEWED", ignoring case: sections shown only
// with the internal-features right.
ZELMWHATSNEW_EXPORT bool IsInternalSectionKey(std::string_view key);

// --- The running platform, in the terms of the platform keywords.
enum class RunningPlatform { kWindows, kMac, kUnnamed };

// From a client platform name: empty or beginning with "win" is Windows,
// beginning with "mac" is Mac, ASCII letters in any case; any other name is
// a platform the file format has no keyword for.
ZELMWHATSNEW_EXPORT RunningPlatform PlatformOfClient(std::string_view clientPlatform);
// True when a well-formed, non-empty platform field ("Win" or "Mac", any
// case) names the running platform: the platform filter keeps such a change.
// On an unnamed platform no field does.
ZELMWHATSNEW_EXPORT bool NamesRunningPlatform(std::string_view platformField,
                                              RunningPlatform running);
// The name that fills the platform template of a change line for a
// well-formed, non-empty platform field: a "Win" row shows the client's own
// platform name on Windows and "Windows" elsewhere; a "Mac" row "macOS".
ZELMWHATSNEW_EXPORT UTF8String PlatformDisplayName(std::string_view platformField,
                                                   const UTF8String& clientPlatform);

// --- Checks of values, as the loader and the review notes make them; each
// takes the value as the change line stores it.

// Not empty and none of the platform keywords.
ZELMWHATSNEW_EXPORT bool IsMalformedPlatform(std::string_view platform);
// Not empty and none of the salience keywords.
ZELMWHATSNEW_EXPORT bool IsMalformedSalience(std::string_view salience);
// False only for an address that begins with kUsableViewMoreURLPrefix; an
// empty address counts as malformed too, so test for one first.
ZELMWHATSNEW_EXPORT bool IsMalformedViewMoreURL(std::string_view address);
// A dotted version as the filters compare it: the last part counts 1, the
// one before it 1000, and so on; a run of full stops is one separator, and
// a part that is no decimal number counts 0. Wraps on overflow.
ZELMWHATSNEW_EXPORT std::int64_t VersionToNumber(std::string_view version);

// --- Versions as authors count them, for the tools' messages and release
// notes (the filters compare VersionToNumber). The parts of a version are
// the texts between full stops (a run of full stops is one separator) once
// blanks and tabs around the version are removed; "" has no parts.

// The parts of the version, in order; the views point into version.
ZELMWHATSNEW_EXPORT std::vector<std::string_view> VersionParts(std::string_view version);
// The order of versions, part by part from the first: a part of digits
// counts as its number (of any length; leading zeros count nothing), a
// missing part as 0, so 25.2 and 25.2.0 are equal and 25.3 comes after
// 25.2.0.45; a part of other text comes after every number, and such parts
// compare as bytes. Negative, 0 or positive as a comes before, with or after
// b.
ZELMWHATSNEW_EXPORT int CompareVersions(std::string_view a, std::string_view b);
// One or more parts separated by single full stops, each one or more
// decimal digits, as in 25.2.0.17: a version that reads the same in every
// order above.
ZELMWHATSNEW_EXPORT bool IsDecimalVersion(std::string_view text);

// --- Rows and fields.

// The rows of a text: the text between line feeds, in order. A line feed
// always ends a row, also between double quotes, so row N begins on line N
// of the file (counted from 1). The text after the last line feed is a row
// too (empty when the text ends with one); an empty text has no rows. The
// views point into text.
ZELMWHATSNEW_EXPORT std::vector<std::string_view> SplitRows(std::string_view text);

// The fields of one row, as the loader stores them: split at the separator,
// where a double quote switches quoting on and off and is never part of a
// field and there is no escape character; then each field through UTF-16
// and back (invalid UTF-8 becomes U+FFFD) with every carriage return and
// line feed removed. An empty row has no fields. The loader splits at
// commas; another separator reads a file exported with semicolons or tabs
// the same way.
ZELMWHATSNEW_EXPORT std::vector<UTF8String> SplitFields(std::string_view row, char separator = ',');
// The first keep fields of the row, as SplitFields gives them, with count
// set to the number of all its fields; the others are counted, not stored.
ZELMWHATSNEW_EXPORT std::vector<UTF8String> SplitFields(std::string_view row, char separator,
                                                        std::size_t keep, std::size_t& count);

// Takes the fields of a row one at a time, for a tool that looks at every
// field of a row that may hold millions of them.
class ZELMWHATSNEW_EXPORT FieldVisitor {
 public:
  virtual ~FieldVisitor();
  // Called for each field in row order until it returns false: the field's
  // index from 0, the byte offset in the row where it begins as written (a
  // double quote that opens it included), and the field as SplitFields
  // gives it, valid during the call only.
  virtual bool Visit(std::size_t index, std::size_t offset, const UTF8String& field) = 0;
};
// Hands the fields of the row to the visitor, split as SplitFields splits,
// until it has no more or the visitor stops.
ZELMWHATSNEW_EXPORT void ReadFields(std::string_view row, FieldVisitor& visitor,
                                    char separator = ',');

// Whether a row of these fields qualifies: it has the ten columns and a
// grouping ID, or its grouping ID is "Changes-Since". The first qualifying
// row of a text is its header.
ZELMWHATSNEW_EXPORT bool Qualifies(std::span<const UTF8String> fields);
// The same for a row of count fields of which fields are the first (at
// least two, when it has them).
ZELMWHATSNEW_EXPORT bool Qualifies(std::span<const UTF8String> fields, std::size_t count);
// Whether the fields' grouping ID is "Changes-Since".
ZELMWHATSNEW_EXPORT bool IsChangesSince(std::span<const UTF8String> fields);

}  // namespace zelmwhatsnew::authoring
