// The change filter: whether a change line is shown for a set of display flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "StateSupport.h"

namespace {

using namespace statetest;
using zelmtest::U8;
using zelmwhatsnew::kFlagNewChangesOnly;
using zelmwhatsnew::kFlagPlatformFilter;
using zelmwhatsnew::kFlagRatingMode;
using zelmwhatsnew::kFlagRelevanceFilter;
using zelmwhatsnew::kFlagSalienceFilter;

// One row of the table tests. The flags are held as unsigned, wider than the byte the filter
// takes, so that a row can name a flag constant or give a raw value such as 0xE0; ExpectShown
// narrows them. Designated initializers must follow the order in which Change declares its fields,
// so a new row has to keep the order seen here (message, versionAdded, salience, firstVersion,
// platform, request, url).
struct Case {
  const char* name;
  unsigned flags;
  Change change;
  bool expected;
};

// Runs each case with no seen identities and no seen versions.
void ExpectShown(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    // All rows fail at the same EXPECT_EQ, so the case name in the trace is what tells which row
    // it was.
    SCOPED_TRACE(c->name);
    // Braces refuse to narrow a value that is not a constant, hence the cast. It keeps the low
    // eight bits, so a flag above 0xFF in a row would be dropped silently and the row would test
    // something else.
    const Flags flags{static_cast<unsigned char>(c->flags)};
    EXPECT_EQ(MakeChange(c->change)->ShouldShowChangeToUser(flags, {}, {}), c->expected);
  }
}

// N is deduced from the array, so a row added to a table is run without a count to update.
template <std::size_t N>
void ExpectShown(const Case (&cases)[N]) {
  // Two arguments select the pointer overload above, so this is not a recursion.
  ExpectShown(cases, cases + N);
}

// With flags at 0 a line is shown exactly when it has a message. The rows set the fields the
// filters look at, one kind at a time, to show that they are ignored: platform "mac" is shown here
// but hidden under kFlagPlatformFilter. 0xE0 sets the top three bits of the byte, which must
// neither hide a line with a message nor show one without.
TEST(ChangeFilterTest, WithoutFlagsTheMessageDecides) {
  const Case cases[] = {
      {"message", 0, {.message = "m"}, true},
      {"no message", 0, {}, false},
      {"no message, every other field set",
       0,
       {.versionAdded = "25.2",
        .salience = "headline",
        .platform = "win",
        .request = "RequestRating",
        .url = "https://x.example"},
       false},
      {"message for the other platform", 0, {.message = "m", .platform = "mac"}, true},
      {"message with a rating request", 0, {.message = "m", .request = "RequestRating"}, true},
      {"message, any salience", 0, {.message = "m", .salience = "detail"}, true},
      {"message, relevance range",
       0,
       {.message = "m", .versionAdded = "25.2.0.0", .firstVersion = "25.0.0.0"},
       true},
      {"unused bits only", 0xE0, {.message = "m"}, true},
      {"unused bits, no message", 0xE0, {}, false},
  };
  ExpectShown(cases);
}

// The filter hides a line only for "mac", in whatever letter case. A word it doesn't know counts
// as no platform, so "macos", "linux" and "mac " with its trailing blank stay visible; the blank
// is not trimmed. The last row shows that passing the platform step is not enough: a line without
// a message stays hidden.
TEST(ChangeFilterTest, PlatformFilter) {
  const Case cases[] = {
      {"mac", kFlagPlatformFilter, {.message = "m", .platform = "mac"}, false},
      {"Mac", kFlagPlatformFilter, {.message = "m", .platform = "Mac"}, false},
      {"MAC", kFlagPlatformFilter, {.message = "m", .platform = "MAC"}, false},
      {"win", kFlagPlatformFilter, {.message = "m", .platform = "win"}, true},
      {"WIN", kFlagPlatformFilter, {.message = "m", .platform = "WIN"}, true},
      {"empty", kFlagPlatformFilter, {.message = "m"}, true},
      {"malformed macOS does not filter",
       kFlagPlatformFilter,
       {.message = "m", .platform = "macos"},
       true},
      {"malformed linux does not filter",
       kFlagPlatformFilter,
       {.message = "m", .platform = "linux"},
       true},
      {"mac with a blank is malformed",
       kFlagPlatformFilter,
       {.message = "m", .platform = "mac "},
       true},
      {"win, no message", kFlagPlatformFilter, {.platform = "win"}, false},
  };
  ExpectShown(cases);
}

// An empty salience and an unknown one are treated differently: empty is hidden like "detail",
// while a word outside the known set, such as "headlines", is shown. "requestrating" counts as
// unknown here, because asking for a rating is a field of its own. The last row repeats the
// "detail" line with flags 0, where it is shown, so it is the flag that hides it.
TEST(ChangeFilterTest, SalienceFilterKeepsHeadlinesAndMalformedSaliences) {
  const Case cases[] = {
      {"headline", kFlagSalienceFilter, {.message = "m", .salience = "headline"}, true},
      {"Headline", kFlagSalienceFilter, {.message = "m", .salience = "Headline"}, true},
      {"HEADLINE", kFlagSalienceFilter, {.message = "m", .salience = "HEADLINE"}, true},
      {"empty", kFlagSalienceFilter, {.message = "m"}, false},
      {"detail", kFlagSalienceFilter, {.message = "m", .salience = "detail"}, false},
      {"hidebetafeature",
       kFlagSalienceFilter,
       {.message = "m", .salience = "hidebetafeature"},
       false},
      {"hidebetafeaturefromexternal",
       kFlagSalienceFilter,
       {.message = "m", .salience = "hidebetafeaturefromexternal"},
       false},
      {"unhidebetafeature",
       kFlagSalienceFilter,
       {.message = "m", .salience = "UnhideBetaFeature"},
       false},
      {"unreviewed", kFlagSalienceFilter, {.message = "m", .salience = "unreviewed"}, false},
      {"ratinghidesbetafeaturedescription",
       kFlagSalienceFilter,
       {.message = "m", .salience = "ratinghidesbetafeaturedescription"},
       false},
      {"malformed requestrating passes",
       kFlagSalienceFilter,
       {.message = "m", .salience = "requestrating"},
       true},
      {"malformed word passes",
       kFlagSalienceFilter,
       {.message = "m", .salience = "headlines"},
       true},
      {"headline, no message", kFlagSalienceFilter, {.salience = "headline"}, false},
      {"detail without the flag", 0, {.message = "m", .salience = "detail"}, true},
  };
  ExpectShown(cases);
}

TEST(ChangeFilterTest, RelevanceFilterNeedsASeenVersionInTheRange) {
  const Change ranged{.message = "m", .versionAdded = "25.2.0.0", .firstVersion = "25.0.0.0"};
  struct VersionCase {
    const char* name;
    VersionSet versions;
    bool expected;
  } cases[] = {
      {"inside", {U8("25.1.0.3")}, true},
      {"only above", {U8("25.2.0.1")}, false},
      {"empty set", {}, false},
      {"low bound included", {U8("25.0.0.0")}, true},
      {"high bound excluded", {U8("25.2.0.0")}, false},
      {"below", {U8("24.9.0.0")}, false},
      {"one of several", {U8("24.1.0.0"), U8("25.1.0.0"), U8("26.0.0.0")}, true},
      {"a part of 1000 carries into the part before", {U8("25.1.999.1000")}, false},
  };
  // One change object answers for all rows, so its answer has to follow from the versions passed
  // in and not from an earlier question.
  const auto change = MakeChange(ranged);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(change->ShouldShowChangeToUser(Flags{kFlagRelevanceFilter}, {}, c.versions),
              c.expected);
    // The same versions without the flag show the line, so a hidden row above is the work of the
    // relevance step alone.
    EXPECT_TRUE(change->ShouldShowChangeToUser(Flags{0}, {}, c.versions));
  }
  const auto unranged = MakeChange({.message = "m", .versionAdded = "25.2.0.0"});
  EXPECT_TRUE(unranged->ShouldShowChangeToUser(Flags{kFlagRelevanceFilter}, {}, {}));
  EXPECT_TRUE(unranged->ShouldShowChangeToUser(Flags{kFlagRelevanceFilter}, {}, {U8("30.0.0.0")}));
}

// The seen versions are converted to numbers at the first range a question
// tests and kept for the rest of it, across items; converting them again for
// every change line would give the same answers, only ever more slowly, so
// the library's count of conversions is what shows it.
TEST(ChangeFilterTest, EachQuestionConvertsTheSeenVersionsOnce) {
  zelmtest::RecordingStore store;
  // Seeded before the list is built, so the versions are there however early the list reads its
  // store. The value holds three versions but counts as one conversion, since the count is for the
  // set and not for each version.
  store.values[U8("WhatsNew.AllVersionSeenWhatsNew")] = U8("20.0 21.0 22.0");
  // No seen version falls in [30.0, 30.1), so every question walks every line.
  const Row ranged{.version = "30.1", .firstVersion = "30.0", .message = "m"};
  // Two lines are filed under MISC and one under BUGFIX, so a question has several lines to test
  // and must carry the converted numbers from one item to the next.
  Row misc = ranged, fix = ranged;
  misc.grouping = "MISC";
  fix.grouping = "BUGFIX";
  FeatureListData data(WhatsNewText({misc, misc, fix}), GetFrom(store), SetInto(store));
  zelmwhatsnew::StyleMap styles;
  // The questions are kept as callables so that the count can be read right before and right after
  // each one. They capture data and styles by reference and share one list.
  struct QuestionCase {
    const char* name;
    std::function<void()> ask;
  } cases[] = {
      {"IsAnythingNew", [&] { EXPECT_FALSE(data.IsAnythingNew(Flags{kFlagRelevanceFilter})); }},
      {"IsAnythingNeedingRating", [&] { EXPECT_FALSE(data.IsAnythingNeedingRating()); }},
      {"display",
       [&] { data.GetFormattedTextForDisplay(Flags{kFlagRelevanceFilter}, {}, styles, nullptr); }},
      {"display of new changes",
       [&] {
         data.GetFormattedTextForDisplay(Flags{kFlagRelevanceFilter | kFlagNewChangesOnly}, {},
                                         styles, nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is shared by the whole program and other tests raise it too, so only the
    // difference means anything. It has to be exactly 1: a higher value means that the versions
    // were converted again during the walk, and 0 that the numbers of an earlier question were
    // still in use.
    const std::uint64_t before = zelmwhatsnew::SeenVersionNumbers::ConversionCount();
    c.ask();
    EXPECT_EQ(zelmwhatsnew::SeenVersionNumbers::ConversionCount() - before, 1u);
  }
}

// Under this flag a line needs a message and must not have been seen. A rating request changes
// neither condition: with a message it is hidden once seen, and without one it is hidden from the
// start.
TEST(ChangeFilterTest, NewChangesFilterHidesSeenChangesAndSilentRatingRequests) {
  const Change plain{.message = "m", .versionAdded = "25.2"};
  const Change rating{.message = "m", .request = "RequestRating"};
  const Change silentRating{.request = "RequestRating"};
  struct SeenCase {
    const char* name;
    Change change;
    // Whether the line's own seen identity is in the set. A row can't hold the set itself, because
    // the identity is known only once the change has been made.
    bool seen;
    bool expected;
  } cases[] = {
      {"unseen", plain, false, true},
      {"seen", plain, true, false},
      {"rating request with message, unseen", rating, false, true},
      {"rating request with message, seen", rating, true, false},
      {"rating request without message", silentRating, false, false},
      {"no message, no request", Change{}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto change = MakeChange(c.change);
    const GuidSet seen = c.seen ? GuidSet{change->GetChangeSeenGuid()} : GuidSet{};
    EXPECT_EQ(change->ShouldShowChangeToUser(Flags{kFlagNewChangesOnly}, seen, {}), c.expected);
  }
  // The rated identity in the seen set does not make a change seen.
  const auto change = MakeChange(plain);
  EXPECT_TRUE(change->ShouldShowChangeToUser(Flags{kFlagNewChangesOnly},
                                             {change->GetChangeRatedGuid()}, {}));
}

// In rating mode a line needs a rating request, and if it has a message it must have been seen
// before: the user is asked about what was already shown. A request without a message has nothing
// to be seen first, so it is shown whether its identity is in the set or not.
TEST(ChangeFilterTest, RatingModeShowsSeenChangesThatAskForARating) {
  const Change rating{.message = "m", .request = "RequestRating"};
  const Change silentRating{.request = "RequestRating"};
  const Change plain{.message = "m"};
  // The new-changes flag on its own hides both of the lines tested with this pair, the seen one
  // and the one without a message, so their being shown proves that rating mode takes precedence.
  const unsigned newInRating = kFlagRatingMode | kFlagNewChangesOnly;
  struct SeenCase {
    const char* name;
    unsigned flags;
    Change change;
    bool seen;
    bool expected;
  } cases[] = {
      {"request and message, seen", kFlagRatingMode, rating, true, true},
      {"request and message, unseen", kFlagRatingMode, rating, false, false},
      {"request without message, unseen", kFlagRatingMode, silentRating, false, true},
      {"request without message, seen", kFlagRatingMode, silentRating, true, true},
      {"no request, seen", kFlagRatingMode, plain, true, false},
      {"no request, unseen", kFlagRatingMode, plain, false, false},
      {"nothing at all", kFlagRatingMode, Change{}, false, false},
      // The new-changes filter does not apply in rating mode.
      {"new-changes flag too, seen", newInRating, rating, true, true},
      {"new-changes flag too, no message", newInRating, silentRating, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto change = MakeChange(c.change);
    const GuidSet seen = c.seen ? GuidSet{change->GetChangeSeenGuid()} : GuidSet{};
    const Flags flags{static_cast<unsigned char>(c.flags)};
    EXPECT_EQ(change->ShouldShowChangeToUser(flags, seen, {}), c.expected);
  }
}

// A step that hides ends the filter, whatever the later steps would say.
TEST(ChangeFilterTest, FiltersCombine) {
  // The new-changes flag is left out, as it has no effect once rating mode is set.
  const unsigned all =
      kFlagPlatformFilter | kFlagSalienceFilter | kFlagRelevanceFilter | kFlagRatingMode;
  const Change rated{.message = "m",
                     .versionAdded = "25.2.0.0",
                     .salience = "headline",
                     .firstVersion = "25.0.0.0",
                     .platform = "win",
                     .request = "RequestRating"};
  struct CombinedCase {
    const char* name;
    Change change;
    bool expected;
  } cases[] = {
      {"passes every step", rated, true},
      {"other platform",
       {.message = "m",
        .versionAdded = "25.2.0.0",
        .salience = "headline",
        .firstVersion = "25.0.0.0",
        .platform = "mac",
        .request = "RequestRating"},
       false},
      {"not a headline",
       {.message = "m",
        .versionAdded = "25.2.0.0",
        .salience = "detail",
        .firstVersion = "25.0.0.0",
        .platform = "win",
        .request = "RequestRating"},
       false},
      {"out of range",
       {.message = "m",
        .versionAdded = "25.1.0.0",
        .salience = "headline",
        .firstVersion = "25.0.0.0",
        .platform = "win",
        .request = "RequestRating"},
       false},
  };
  const VersionSet versions{U8("25.1.0.3")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto change = MakeChange(c.change);
    // The line has a message, so rating mode shows it only if it was seen. Its identity is taken
    // from the change made for this row, since the edited fields give each row a different one.
    EXPECT_EQ(change->ShouldShowChangeToUser(Flags{static_cast<unsigned char>(all)},
                                             {change->GetChangeSeenGuid()}, versions),
              c.expected);
  }
}

}  // namespace
