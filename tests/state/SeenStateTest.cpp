// The persisted seen and rated state: what a refresh reads, what is written
// back, and marking an item as rated.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StateSupport.h"
#include "state/SeenState.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/HostConfig.h"

namespace {

using namespace statetest;
using zelmtest::RecordingStore;
using zelmtest::ToStd;
using zelmtest::U8;

using zelmtest::kAllVersionsKey;
using zelmtest::kLastVersionKey;
using zelmtest::kSeenItemsKey;

// Two identities and their text forms.
const Guid kA(Guid::Bytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67,
                          0x89, 0xab, 0xcd, 0xef});
const Guid kB(Guid::Bytes{0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10, 0x00, 0x11, 0x22, 0x33,
                          0x44, 0x55, 0x66, 0x77});
// The texts spell the bytes in stored order, two hex digits each, with hyphens after bytes 4, 6, 8
// and 10. No group is byte-swapped: kA starts 0x01, 0x23, 0x45, 0x67 and its text starts
// "01234567".
const std::string kTextA = "01234567-89ab-cdef-0123-456789abcdef";
const std::string kTextB = "fedcba98-7654-3210-0011-223344556677";

// An ordered set of plain strings lets the tests compare against literals, whatever order the
// VersionSet iterates in.
std::set<std::string> AsStrings(const VersionSet& versions) {
  std::set<std::string> result;
  for (const auto& v : versions) result.insert(ToStd(v));
  return result;
}

// One row lands in the section MISC and the other in the feature ZELM-1, which the fixture
// registers. The second row also asks for a rating, which the rating tests below rely on.
const UTF8String kMiscText =
    WhatsNewText({Row{.version = "25.2", .grouping = "MISC", .message = "A misc change"},
                  Row{.version = "25.2",
                      .grouping = "ZELM-1",
                      .request = "RequestRating",
                      .message = "A feature change"}});

class SeenStateTest : public ::testing::Test {
 protected:
  // Registers ZELM-1 as enabled but not available. The client version is not set here, so a test
  // that expects a particular version text has to set it first.
  void SetUp() override { RegisterFeature("beta1", "ZELM-1", true, false); }
  RecordingStore store;
};

// Constructing the list already loads the state, so the three reads are in the log before any
// explicit refresh. Comparing the whole log, not just the reads, is what shows that nothing was
// written.
TEST_F(SeenStateTest, LoadReadsTheThreeKeysInOrderAndWritesNothing) {
  FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
  const std::vector<std::string> reads = {std::string("get ") + kLastVersionKey,
                                          std::string("get ") + kAllVersionsKey,
                                          std::string("get ") + kSeenItemsKey};
  EXPECT_EQ(store.calls, reads);
  data.RefreshInternalSeenState();
  std::vector<std::string> twice = reads;
  twice.insert(twice.end(), reads.begin(), reads.end());
  EXPECT_EQ(store.calls, twice);
}

TEST_F(SeenStateTest, EmptyStore) {
  zelm::config::SetClientVersion(U8("25.2"));
  zelm::config::SetClientBuildNumber(U8("45"));
  const FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
  EXPECT_EQ(ToStd(data.GetCurrentAppVersion()), "25.2.0.45");
  EXPECT_EQ(ToStd(data.GetLastSeenAppVersion()), "");
  EXPECT_EQ(AsStrings(data.GetSeenAppVersions()), std::set<std::string>{"25.2.0.45"});
  EXPECT_TRUE(data.GetSeenGuids().empty());
  EXPECT_TRUE(data.GetNewlySeenGuids().empty());
}

TEST_F(SeenStateTest, ReadsTheVersionList) {
  struct Case {
    const char* name;
    std::string stored;
    std::set<std::string> expected;  // besides the current version
  } cases[] = {
      {"empty", "", {}},
      {"one", "24.0.0.1", {"24.0.0.1"}},
      {"single blanks", "24.0.0.1 25.1.0.3", {"24.0.0.1", "25.1.0.3"}},
      {"two blanks between and one after", "24.0.0.1  25.1.0.3 ", {"24.0.0.1", "25.1.0.3"}},
      {"trailing run of blanks", "24.0.0.1   ", {"24.0.0.1"}},
      {"leading blank gives an empty element", " 24.0.0.1", {"", "24.0.0.1"}},
      {"leading run of blanks", "   24.0.0.1  25.1.0.3", {"", "24.0.0.1", "25.1.0.3"}},
      {"blanks only", "  ", {""}},
      {"tab and line feed are part of an element", "24.0\t1 25.1\n3", {"24.0\t1", "25.1\n3"}},
      {"tab after a blank starts the next element",
       "24.0.0.1 \t25.1.0.3",
       {"24.0.0.1", "\t25.1.0.3"}},
      {"repeated element held once", "24.0.0.1 24.0.0.1", {"24.0.0.1"}},
      {"current version stored", "1.0.0.0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.values[U8(kAllVersionsKey)] = U8(c.stored);
    // The last version is a single value, not a list: the blanks around it must come back
    // untouched, neither cut nor trimmed.
    store.values[U8(kLastVersionKey)] = U8(" 24.0.0.1 ");
    const FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
    std::set<std::string> expected = c.expected;
    expected.insert(ToStd(data.GetCurrentAppVersion()));
    EXPECT_EQ(AsStrings(data.GetSeenAppVersions()), expected);
    EXPECT_EQ(ToStd(data.GetLastSeenAppVersion()), " 24.0.0.1 ");
  }
}

// The seen list is cut by the same rule as the version list, and then each element is parsed as an
// identity. Hex case does not matter, so kTextA and its upper-case form collapse into one member.
TEST_F(SeenStateTest, ReadsTheSeenList) {
  const std::string upperA = "01234567-89AB-CDEF-0123-456789ABCDEF";
  struct Case {
    const char* name;
    std::string stored;
    GuidSet expected;
  } cases[] = {
      {"empty", "", {}},
      {"two", kTextA + " " + kTextB, {kA, kB}},
      {"upper-case hex", upperA, {kA}},
      {"runs of blanks and a trailing blank", kTextA + "   " + kTextB + " ", {kA, kB}},
      {"repeated identity", kTextA + " " + upperA, {kA}},
      // An element that is no Guid text reads as the nil Guid.
      {"leading blank gives an empty element", " " + kTextA, {Guid(), kA}},
      {"tab is part of an element", kTextA + "\t" + kTextB, {Guid()}},
      {"not a Guid text", "0123456789ab-cdef-0123-4567-89abcdef01 " + kTextB, {Guid(), kB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.values[U8(kSeenItemsKey)] = U8(c.stored);
    const FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
    EXPECT_EQ(data.GetSeenGuids(), c.expected);
    // Identities read from the store go into the seen set only; the newly seen set is for what
    // this list itself displays.
    EXPECT_TRUE(data.GetNewlySeenGuids().empty());
  }
}

TEST_F(SeenStateTest, RefreshReplacesWhatAnEarlierRefreshRead) {
  store.values[U8(kSeenItemsKey)] = U8(kTextA);
  store.values[U8(kAllVersionsKey)] = U8("24.0.0.1");
  store.values[U8(kLastVersionKey)] = U8("24.0.0.1");
  FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
  store.values[U8(kSeenItemsKey)] = U8(kTextB);
  store.values[U8(kAllVersionsKey)] = U8("25.1.0.3");
  store.values[U8(kLastVersionKey)] = U8("25.1.0.3");
  data.RefreshInternalSeenState();
  EXPECT_EQ(data.GetSeenGuids(), GuidSet{kB});
  EXPECT_EQ(AsStrings(data.GetSeenAppVersions()),
            (std::set<std::string>{"25.1.0.3", ToStd(data.GetCurrentAppVersion())}));
  EXPECT_EQ(ToStd(data.GetLastSeenAppVersion()), "25.1.0.3");
}

// The written seen list: every identity once, joined by single blanks.
void ExpectListOf(const std::string& written, const GuidSet& expected) {
  // Handled apart so that the empty case demands an empty text and does not depend on how
  // SplitAtBlanks cuts one.
  if (expected.empty()) {
    EXPECT_EQ(written, "");
    return;
  }
  // Both sides are sorted, so the order of the written list is not checked here. They stay vectors
  // because a set would hide an identity written twice.
  std::vector<std::string> elements = SplitAtBlanks(written);
  std::vector<std::string> wanted;
  for (const auto& guid : expected) wanted.push_back(ToStd(guid.AsUTF8String()));
  std::sort(elements.begin(), elements.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(elements, wanted) << "written: \"" << written << "\"";
}

TEST_F(SeenStateTest, NewSeenStateOfTheStoredList) {
  struct Case {
    const char* name;
    std::string stored;
    GuidSet expected;
  } cases[] = {
      {"empty", "", {}},
      {"one", kTextA, {kA}},
      {"two, one of them repeated", kTextB + " " + kTextA + "  " + kTextB, {kA, kB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.values[U8(kSeenItemsKey)] = U8(c.stored);
    // The probe takes only the store functions and no text, so no item can add identities of its
    // own; the refresh has to come first, as it reads the list that GetNewSeenState then gives
    // back.
    DataProbe data(GetFrom(store), SetInto(store));
    data.RefreshInternalSeenState();
    ExpectListOf(ToStd(data.GetNewSeenState()), c.expected);
  }
}

// The display records what it shows in the newly seen set; the list written
// back is the union with what the store held, each identity once.
TEST_F(SeenStateTest, NewSeenStateIsTheUnionWithTheNewlySeen) {
  // This first list serves only to learn the identity of the MISC section, which is then stored as
  // already seen. It must stay alive while misc, a reference into its items, is used.
  const FeatureListData loaded(kMiscText, GetFrom(store), SetInto(store));
  const auto& misc = *loaded.GetFeatureItems().at(U8("MISC"));
  store.values[U8(kSeenItemsKey)] = U8(SeenList({kA, misc.GetItemSeenGuid()}));
  FeatureListData shown(kMiscText, GetFrom(store), SetInto(store));
  zelmwhatsnew::StyleMap styles;
  shown.GetFormattedTextForDisplay(Flags{0}, zelmtest::U16(""), styles, nullptr);
  // Both checks guard the premise: the section has to be in the stored and in the newly seen set
  // at once, or the union below would have no duplicate to remove.
  ASSERT_TRUE(shown.GetNewlySeenGuids().count(misc.GetItemSeenGuid()));
  ASSERT_TRUE(shown.GetSeenGuids().count(misc.GetItemSeenGuid()));

  // The display does not change the seen set, so it still holds what the constructor read, and the
  // expected union can be built after the display.
  GuidSet expected = shown.GetSeenGuids();
  expected.insert(shown.GetNewlySeenGuids().begin(), shown.GetNewlySeenGuids().end());
  const auto& written = store.values.at(U8(kSeenItemsKey));
  ExpectListOf(ToStd(written), expected);
  EXPECT_TRUE(expected.count(kA));
}

TEST_F(SeenStateTest, MarkingASectionOrAnUnknownKeyWritesNothing) {
  using zelmwhatsnew::RatingResult;
  FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
  // Section keys match in either case, "misc" as well as "MISC", but item keys match exactly:
  // "zelm-1" is not found although ZELM-1 is in the list.
  struct Case {
    const char* key;
    RatingResult expected;
  } cases[] = {
      {"MISC", RatingResult::kSectionKey},       {"misc", RatingResult::kSectionKey},
      {"Internal", RatingResult::kSectionKey},   {"BUGFIX", RatingResult::kSectionKey},
      {"unreviewed", RatingResult::kSectionKey}, {"UNREVIEWED", RatingResult::kSectionKey},
      {"zelm-1", RatingResult::kNoSuchItem},     {"ZELM-404", RatingResult::kNoSuchItem},
      {"", RatingResult::kNoSuchItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(data.MarkItemHasBeenRated(U8(c.key)), c.expected);
    EXPECT_TRUE(SetCalls(store).empty());
    EXPECT_TRUE(data.GetSeenGuids().empty());
  }
}

// The list is written in the order of its texts, whatever order the store
// held and the set iterates in, so the same state writes the same bytes.
TEST_F(SeenStateTest, NewSeenStateIsSortedByText) {
  std::vector<std::string> texts;
  for (int i = 0; i < 500; ++i) {
    // Identities that share leading bytes, to reach every byte's pass.
    Guid::Bytes bytes{};
    // The three values together repeat only after 768 steps, so all 500 identities differ. For
    // example, i = 0 and i = 256 agree in bytes 7 and 15 and differ only in byte 0, which is 0 and
    // 1.
    bytes[0] = static_cast<std::uint8_t>(i % 3);
    bytes[7] = static_cast<std::uint8_t>((i * 37) % 256);
    bytes[15] = static_cast<std::uint8_t>((i * 101) % 256);
    texts.push_back(ToStd(Guid(bytes).AsUTF8String()));
  }
  // The stored list has to be built before texts is sorted, or the input would already be in the
  // expected order and the test would prove little.
  std::string stored;
  for (auto it = texts.rbegin(); it != texts.rend(); ++it)
    stored += (stored.empty() ? "" : " ") + *it;
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  std::string expected;
  for (const auto& text : texts) expected += (expected.empty() ? "" : " ") + text;

  store.values[U8(kSeenItemsKey)] = U8(stored);
  DataProbe data(GetFrom(store), SetInto(store));
  data.RefreshInternalSeenState();
  EXPECT_EQ(ToStd(data.GetNewSeenState()), expected);
  // Feeding the sorted list back must give the same text again, so repeated saves of an unchanged
  // state do not alter the store.
  store.values[U8(kSeenItemsKey)] = U8(expected);
  data.RefreshInternalSeenState();
  EXPECT_EQ(ToStd(data.GetNewSeenState()), expected);
}

// The version list too is written in the byte order of its texts, so that
// the same versions write the same bytes; an empty version goes last, where
// its blank keeps it in the list.
TEST(SortedVersionListTest, WritesVersionsInByteOrder) {
  // Byte order is not numeric order: i = 7 and i = 35 give "25.0.7" and "25.0.35", and the latter
  // sorts first because '3' is below '7'.
  std::vector<std::string> many;  // more than a small group, sharing prefixes
  for (int i = 40; i-- > 0;)
    many.push_back("25." + std::to_string(i % 7) + "." + std::to_string(i));
  std::vector<std::string> manySorted = many;
  std::sort(manySorted.begin(), manySorted.end());
  std::string manyExpected;
  for (const auto& v : manySorted) manyExpected += (manyExpected.empty() ? "" : " ") + v;

  // In the prefix case "25.1.1" precedes "25.10" because '.' (0x2E) is below '0' (0x30). In the
  // unsigned case 0xC3 is 195 and goes last; as a signed char it would be -61 and go before "A".
  struct Case {
    const char* name;
    std::vector<std::string> versions;
    std::string expected;
  } cases[] = {
      {"none", {}, ""},
      {"one", {"25.1"}, "25.1"},
      {"prefixes", {"25.10", "25.1", "24.9", "25.1.1"}, "24.9 25.1 25.1.1 25.10"},
      {"bytes compared unsigned", {"\xC3\xA9", "z", "A"}, "A z \xC3\xA9"},
      {"empty version last", {"25.2", "", "25.1"}, "25.1 25.2 "},
      {"many", many, manyExpected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VersionSet set;
    for (const auto& v : c.versions) set.insert(U8(v));
    EXPECT_EQ(ToStd(zelmwhatsnew::SortedVersionList(set)), c.expected);
  }
}

TEST_F(SeenStateTest, MarkingAFeatureStoresItsRatedIdentity) {
  store.values[U8(kSeenItemsKey)] = U8(kTextA);
  FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
  const auto& item = *data.GetFeatureItems().at(U8("ZELM-1"));
  EXPECT_FALSE(item.ItemHasBeenRated(data.GetSeenGuids()));
  // Drops the reads made while loading, so the single call expected below is the write that the
  // marking makes.
  store.calls.clear();

  EXPECT_EQ(data.MarkItemHasBeenRated(U8("ZELM-1")), zelmwhatsnew::RatingResult::kRecorded);

  EXPECT_TRUE(item.ItemHasBeenRated(data.GetSeenGuids()));
  // The rated identity joins the list's own seen set at once, next to the stored kA. The write
  // then carries the whole list, not only the addition, so kA is not lost from the store.
  EXPECT_EQ(data.GetSeenGuids(), (GuidSet{kA, item.GetItemRatedGuid()}));
  ASSERT_EQ(store.calls.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests that the call
  // begins with "set ", the key and "=".
  EXPECT_EQ(store.calls[0].rfind(std::string("set ") + kSeenItemsKey + "=", 0), 0u);
  ExpectListOf(ToStd(store.values.at(U8(kSeenItemsKey))), {kA, item.GetItemRatedGuid()});
}

TEST_F(SeenStateTest, RatedIdentityReachesASecondListThroughTheStore) {
  FeatureListData first(kMiscText, GetFrom(store), SetInto(store));
  // Both lists must load before the marking. The second then holds a copy that lacks the rating,
  // and only its refresh picks it up; the third, built afterwards, has it from its constructor.
  FeatureListData second(kMiscText, GetFrom(store), SetInto(store));
  first.MarkItemHasBeenRated(U8("ZELM-1"));

  const auto& item = *second.GetFeatureItems().at(U8("ZELM-1"));
  EXPECT_FALSE(item.ItemHasBeenRated(second.GetSeenGuids()));
  second.RefreshInternalSeenState();
  EXPECT_TRUE(item.ItemHasBeenRated(second.GetSeenGuids()));
  EXPECT_FALSE(item.ShowForRating(second.GetSeenGuids()));

  const FeatureListData third(kMiscText, GetFrom(store), SetInto(store));
  EXPECT_TRUE(third.GetFeatureItems().at(U8("ZELM-1"))->ItemHasBeenRated(third.GetSeenGuids()));
}

// The list's own questions see a rating at once, without a refresh.
TEST_F(SeenStateTest, ListQuestionsSeeTheRatingMarkedSince) {
  zelm::config::SetUsageLogging(true);
  FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
  const auto& item = *data.GetFeatureItems().at(U8("ZELM-1"));
  // Stores the feature and its change as already seen, after the list has loaded. The first
  // question is still answered from the empty state, and only the refresh makes the feature due
  // for a rating.
  store.values[U8(kSeenItemsKey)] = item.GetItemSeenGuid().AsUTF8String() + " " +
                                    item.GetAllChanges().at(0)->GetChangeSeenGuid().AsUTF8String();
  EXPECT_FALSE(data.IsAnythingNeedingRating());
  data.RefreshInternalSeenState();
  EXPECT_TRUE(data.IsAnythingNeedingRating());

  data.MarkItemHasBeenRated(U8("ZELM-1"));
  EXPECT_FALSE(data.IsAnythingNeedingRating());
}

// What a display shows counts as seen only after a refresh has read back the
// list the display wrote.
TEST_F(SeenStateTest, ShownIdentitiesCountAsSeenAfterARefresh) {
  zelm::config::SetClientVersion(U8("25.2"));
  zelm::config::SetClientBuildNumber(U8("45"));
  FeatureListData data(kMiscText, GetFrom(store), SetInto(store));
  const auto& misc = *data.GetFeatureItems().at(U8("MISC"));
  const auto& change = *misc.GetAllChanges().at(0);
  const Flags newOnly{zelmwhatsnew::kFlagNewChangesOnly};
  zelmwhatsnew::StyleMap styles;
  data.GetFormattedTextForDisplay(newOnly, zelmtest::U16(""), styles, nullptr);

  EXPECT_TRUE(data.GetNewlySeenGuids().count(misc.GetItemSeenGuid()));
  EXPECT_TRUE(data.GetNewlySeenGuids().count(change.GetChangeSeenGuid()));
  // The display has written to the store and filled the newly seen set, but these questions go to
  // the seen set and last version read earlier. The section therefore still counts as new until
  // the refresh.
  EXPECT_FALSE(misc.ItemHasBeenSeen(data.GetSeenGuids()));
  EXPECT_TRUE(data.IsAnythingNew(newOnly));
  EXPECT_EQ(ToStd(data.GetLastSeenAppVersion()), "");

  data.RefreshInternalSeenState();
  EXPECT_TRUE(data.GetNewlySeenGuids().empty());
  EXPECT_TRUE(misc.ItemHasBeenSeen(data.GetSeenGuids()));
  EXPECT_TRUE(change.ChangeHasBeenSeen(data.GetSeenGuids()));
  EXPECT_FALSE(misc.ShouldShowItemToUser(newOnly, data.GetSeenGuids(), data.GetSeenAppVersions()));
  EXPECT_FALSE(data.IsAnythingNew(newOnly));
  EXPECT_EQ(ToStd(data.GetLastSeenAppVersion()), "25.2.0.45");

  const FeatureListData other(kMiscText, GetFrom(store), SetInto(store));
  EXPECT_TRUE(other.GetFeatureItems().at(U8("MISC"))->ItemHasBeenSeen(other.GetSeenGuids()));
}

}  // namespace
