// Helpers for the display text tests: What's New texts written by columns,
// a loaded list on a recording store, and the expected text with its style
// runs assembled piece by piece from hand-written texts.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace displaytest {

using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::FeatureListItem;
using zelmwhatsnew::Flags;
using zelmwhatsnew::ItemMap;
using zelmwhatsnew::ShownItems;
using zelmwhatsnew::StyleID;
using zelmwhatsnew::StyleMap;
using zelmwhatsnew::UTF16String;
using zelmwhatsnew::UTF8String;

using zelmtest::Row;
using zelmtest::WhatsNewText;

// Registers a beta feature under betaKey in the registry stand-in.
void Register(const std::string& betaKey, const std::string& jiraID, std::u16string_view name,
              std::u16string_view description, std::int32_t stage, bool enabled,
              bool available = false, std::int32_t visibility = 0);

// Sets a debug database entry.
void SetDebugEntry(const std::string& key, const std::string& value);

inline constexpr const char* kOffFeaturesSwitch =
    "zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew";
inline constexpr const char* kUnlockCodesSwitch =
    "zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew";

using zelmtest::kAllVersionsKey;
using zelmtest::kLastVersionKey;
using zelmtest::kSeenItemsKey;

// Bytes of the UTF-8 form of UTF-16 text, counted unit by unit.
std::size_t Utf8Bytes(std::u16string_view text);

std::u16string ToU16(const UTF16String& text);
std::string Utf8Of(std::u16string_view text);

// Every run of the map, style by style in ascending order, one line per style:
// "kStyleName: (start,length,"target") ...". A style entry without runs shows
// as a line with no runs.
std::string DescribeStyles(const StyleMap& styles);

// The expected display text and style map, built by appending pieces in
// order. A styled piece records its run at the current end, then is appended.
class Expected {
 public:
  Expected& Add(std::u16string_view piece);
  Expected& Styled(StyleID style, std::u16string_view piece, std::u16string_view target = {},
                   int startOffset = 0, int lengthOffset = 0);
  // A link text that opens with a blank: the run skips the blank.
  Expected& Link(StyleID style, std::u16string_view piece, std::u16string_view target) {
    return Styled(style, piece, target, 1, -1);
  }
  // The status label: one run of each label style over the same text.
  Expected& Label(std::u16string_view label);

  const std::u16string& Text() const { return text_; }
  const StyleMap& Styles() const { return styles_; }

 private:
  std::u16string text_;
  std::size_t bytes_ = 0;
  StyleMap styles_;
};

// Pieces that every panel uses, in their default texts.
void Heading(Expected& e, std::u16string_view changesSince);  // LastRelease form
// name [TAB label] NL; an empty label adds nothing.
void Headline(Expected& e, std::u16string_view name, std::u16string_view label);
// The opening TAB, marker and TAB of a change line.
void ChangeOpening(Expected& e);

inline constexpr std::u16string_view kCaughtUp = u"\tYou\u2019re all caught up.\n\n";
inline constexpr std::u16string_view kNoNewRatings = u"\tNo features need rating right now.";
inline constexpr std::u16string_view kOptedOutPart1 =
    u"\tYou (or your organization) have opted out of sharing information with Torva.\n\n"
    u"\tIf you are using a personal account, you can rate features by enabling "
    u"\u201CDesktop and app usage\u201D at ";
inline constexpr std::u16string_view kOptedOutPart2 = u" and then quitting and relaunching.";
inline constexpr std::u16string_view kDescriptionOpening = u"\uFEFF\uFEFF\t";

// Compares the whole text (as UTF-16 units, shown as UTF-8) and every run.
void ExpectDisplay(const UTF16String& text, const StyleMap& styles, const Expected& expected);

// Elements of a stored list, cut at single blanks.
std::multiset<std::string> ListElements(const std::string& value);
// The text forms of the identities.
std::multiset<std::string> GuidTexts(const zelmwhatsnew::GuidSet& guids);

// A list loaded from a What's New text on a recording store, and the outputs
// of its last display call.
class DisplayTest : public ::testing::Test {
 protected:
  void Load(const UTF8String& text);
  // Calls the display with a fresh map for shownItems; returns the text.
  UTF16String Show(unsigned char flags, std::u16string_view separator = {});
  // The store calls made since the last Load or ClearCalls.
  std::vector<std::string> Calls() const;
  void ClearCalls() { store.calls.clear(); }
  // The value of the n-th set call since the last ClearCalls ("KEY=VALUE" cut).
  std::string SetValue(std::size_t index) const;

  zelmtest::RecordingStore store;
  std::unique_ptr<FeatureListData> data;
  StyleMap styles;
  ShownItems shown;
};

}  // namespace displaytest
