// The What's New file as a format: how it splits into rows and fields, and
// its keywords.
#pragma once

#include <array>
#include <boost/tokenizer.hpp>
#include <string_view>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew::file_format {

using Separator = boost::escaped_list_separator<char, std::char_traits<char>>;
using Tokenizer = boost::tokenizer<Separator, UTF8String::const_iterator, UTF8String>;

// Rows end at every line feed, also between double quotes.
inline Separator RowSeparator() { return Separator("", "\n", ""); }
// Fields are separated by commas; a double quote switches quoting on and off
// and is never part of a field; there is no escape character.
inline Separator FieldSeparator() { return Separator("", ",", "\""); }

inline constexpr std::size_t kColumnCount = 10;
inline constexpr std::string_view kChangesSinceKeyword = "Changes-Since";

// The salience keywords, compared ignoring case; any other non-empty
// salience is malformed.
inline constexpr std::string_view kSalienceHeadline = "Headline";
inline constexpr std::string_view kSalienceDetail = "Detail";
inline constexpr std::string_view kSalienceHideBetaFeature = "HideBetaFeature";
inline constexpr std::string_view kSalienceHideFromExternal = "HideBetaFeatureFromExternal";
inline constexpr std::string_view kSalienceUnhideBetaFeature = "UnhideBetaFeature";
// Files a change under "UNREVIEWED".
inline constexpr std::string_view kSalienceUnreviewed = "Unreviewed";
inline constexpr std::string_view kSalienceRatingHidesDescription =
    "RatingHidesBetaFeatureDescription";
inline constexpr std::array<std::string_view, 7> kSalienceKeywords = {
    kSalienceHeadline,
    kSalienceDetail,
    kSalienceHideBetaFeature,
    kSalienceHideFromExternal,
    kSalienceUnhideBetaFeature,
    kSalienceUnreviewed,
    kSalienceRatingHidesDescription};
// The rating request that asks for a rating without a text of its own.
inline constexpr std::string_view kRequestRatingKeyword = "RequestRating";

// Columns of a change row, counted from 0.
enum Column : std::size_t {
  kColumnVersionAdded = 0,
  kColumnGroupingID = 1,
  kColumnIssueKey = 2,
  kColumnSalience = 3,
  kColumnRequestFeedback = 4,
  kColumnRelevantFirstVersion = 5,
  kColumnRelevantPlatform = 6,
  kColumnViewMoreURL = 7,
  kColumnSHANum = 8,
  kColumnDescription = 9,
};

}  // namespace zelmwhatsnew::file_format
