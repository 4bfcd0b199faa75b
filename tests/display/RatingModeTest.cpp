// The rating panel: headlines only, the rating requests handed back in the
// copies of the shown items, and the messages of an empty panel.
#include <gtest/gtest.h>

#include "DisplaySupport.h"
#include "zelmappsupport/HostConfig.h"

namespace displaytest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using zelmwhatsnew::kStyleLink;
using zelmwhatsnew::kStyleMessage;
using zelmwhatsnew::kStyleSeparator;

using RatingModeTest = DisplayTest;

// The bit that selects the rating panel, used alone so that no other option affects the result.
constexpr unsigned char kRating = 0x10;

// An item is listed when it has been seen and its last shown change asks for a rating. Delta asks
// for nothing and is left out, and the request in the MISC section produces no headline.
TEST_F(RatingModeTest, ListsTheSeenItemsThatAskForARating) {
  Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, true);
  Register("betaB", "ZELM-2", u"Beta", u"Beta desc", 0, true);
  Register("betaC", "ZELM-3", u"Gamma", u"Gamma desc", 2, true);
  Register("betaD", "ZELM-4", u"Delta", u"Delta desc", 0, true);
  Load(WhatsNewText({
      {.version = "25.2", .grouping = "ZELM-1", .request = "How is Alpha?", .message = "A"},
      {.version = "25.2",
       .grouping = "ZELM-2",
       .salience = "RatingHidesBetaFeatureDescription",
       .request = "RequestRating",
       .message = "B"},
      // The last shown change decides: its text, and no hidden description.
      {.version = "25.2",
       .grouping = "ZELM-3",
       .salience = "RatingHidesBetaFeatureDescription",
       .request = "requestrating",
       .message = "C"},
      {.version = "25.2", .grouping = "ZELM-3", .request = "Rate Gamma"},
      {.version = "25.2", .grouping = "ZELM-4", .message = "D asks for nothing"},
      {.version = "25.2", .grouping = "MISC", .request = "Rate misc", .message = "M"},
  }));
  // Ratings are asked for only what has been seen: show, then reload the state.
  Show(0);
  // Both steps are needed: showing records the items as seen, and only the refresh makes the list
  // treat them so. The test of the empty panel below does neither and gets no items.
  data->RefreshInternalSeenState();
  // Forgets the store calls made so far, so that the three calls checked at the end come from the
  // rating panel alone.
  ClearCalls();

  const UTF16String text = Show(kRating, u"~~");

  Expected e;
  e.Styled(kStyleMessage, u"\n\n");
  // Alpha has a description and a change with a message, but the rating panel prints neither.
  Headline(e, u"Alpha", u"UNLOCKED");
  e.Styled(kStyleSeparator, u"\n~~\n").Add(u"\n");
  Headline(e, u"Beta", u"UNLOCKED");
  e.Styled(kStyleSeparator, u"\n~~\n").Add(u"\n");
  Headline(e, u"Gamma", u"IN DEVELOPMENT");
  e.Styled(kStyleSeparator, u"\n~~\n").Add(u"\n");
  ExpectDisplay(text, styles, e);

  struct Copy {
    const char* key;
    const char* betaKey;
    const char* name;
    const char* description;
    // "RequestRating" is a plain request without a text of its own, so Beta's copy stays empty
    // here, while any wording such as "How is Alpha?" is passed on.
    const char* customRating;
  } copies[] = {
      {"ZELM-1", "betaA", "Alpha", "Alpha desc", "How is Alpha?"},
      {"ZELM-2", "betaB", "Beta", "", ""},
      {"ZELM-3", "betaC", "Gamma", "Gamma desc", "Rate Gamma"},
  };
  // The size check catches extra items such as ZELM-4, which the loop over the expected keys would
  // miss.
  EXPECT_EQ(shown->size(), std::size(copies));
  for (const auto& c : copies) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(shown->count(U8(c.key)), 1u);
    const auto& copy = shown->at(U8(c.key));
    EXPECT_NE(copy, data->GetFeatureItems().at(U8(c.key)));
    EXPECT_EQ(ToStd(copy->GetFeatureJiraIDKey()), c.key);
    EXPECT_EQ(copy->GetBetaFeatureInternalKey(), c.betaKey);
    EXPECT_EQ(ToStd(copy->GetFeatureName()), c.name);
    EXPECT_EQ(ToStd(copy->GetFeatureDescription()), c.description);
    EXPECT_EQ(ToStd(copy->GetCustomRatingStr()), c.customRating);
    EXPECT_TRUE(copy->GetAllChanges().empty());
  }
  // The list's own items keep their empty custom rating texts.
  EXPECT_EQ(ToStd(data->GetFeatureItems().at(U8("ZELM-1"))->GetCustomRatingStr()), "");

  // Only the items' identities are recorded in the rating panel.
  zelmwhatsnew::GuidSet items;
  for (const char* key : {"ZELM-1", "ZELM-2", "ZELM-3"}) {
    items.insert(data->GetFeatureItems().at(U8(key))->GetItemSeenGuid());
  }
  // ZELM-4 appeared in the normal panel before but is absent here, so nothing recorded by that
  // first Show is carried over.
  EXPECT_EQ(GuidTexts(data->GetNewlySeenGuids()), GuidTexts(items));

  // The calls are checked by index, so their order counts: seen items first, then the two version
  // entries.
  ASSERT_EQ(Calls().size(), 3u);
  // Finding the prefix at position 0 checks the key alone; the stored list of identities is not
  // compared.
  EXPECT_EQ(Calls()[0].rfind(std::string("set ") + kSeenItemsKey + "=", 0), 0u);
  EXPECT_EQ(Calls()[1], std::string("set ") + kLastVersionKey + "=1.0.0.0");
  EXPECT_EQ(Calls()[2], std::string("set ") + kAllVersionsKey + "=1.0.0.0");
}

// The privacy message appears only when logging is off and the internal right is missing. Either
// one is enough for the ordinary message.
TEST_F(RatingModeTest, MessagesOfAnEmptyPanel) {
  struct Case {
    const char* name;
    bool logging;
    bool internal;
    std::string privacyAddress;  // empty: the default
    bool optedOut;
    std::u16string link;
  } cases[] = {
      {"logging on", true, false, "", false, u""},
      {"logging off, internal-features right", false, true, "", false, u""},
      {"analytics disabled", false, false, "", true, u"https://www.example.com/privacy"},
      {"analytics disabled, configured address", false, false, "https://privacy.test/policy", true,
       u"https://privacy.test/policy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::ResetStandIns();
    zelm::config::SetUsageLogging(c.logging);
    zelm::config::SetInternalFeaturesAllowed(c.internal);
    if (!c.privacyAddress.empty()) {
      SetDebugEntry("zelmwhatsnew.privacyPageAddress", c.privacyAddress);
    }
    Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, true);
    // The change does ask for a rating, but the item has not been shown before, so the panel stays
    // empty in every case.
    Load(WhatsNewText({{.version = "25.2", .grouping = "ZELM-1", .request = "Rate it"}}));

    const UTF16String text = Show(kRating, u"~~");

    Expected e;
    e.Styled(kStyleMessage, u"\n\n");
    if (c.optedOut) {
      // The message is split around the link into three runs, and the address serves as both the
      // visible text and the target.
      e.Styled(kStyleMessage, kOptedOutPart1)
          .Styled(kStyleLink, c.link, c.link)
          .Styled(kStyleMessage, kOptedOutPart2);
    } else {
      e.Styled(kStyleMessage, kNoNewRatings);
    }
    ExpectDisplay(text, styles, e);
    EXPECT_TRUE(shown->empty());
  }
}

}  // namespace
}  // namespace displaytest
