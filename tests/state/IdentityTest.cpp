// Content identities of change lines and items. Users' stores hold these
// values, so each expected identity is computed here from the exact bytes the
// recipe feeds, hashed with MurmurHash3 directly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StateSupport.h"

namespace {

using namespace statetest;
using zelmtest::ToStd;
using zelmtest::U8;

// Tag texts of the four kinds of identity.
const std::string kChangeSeenTag = "FeatureChangeList";
// The tag comes first in each feed and keeps the kinds of identity apart. A change with all fields
// empty feeds nothing but its tag, so without different tags its seen and rated identities would
// be equal.
const std::string kChangeRatedTag = "FeatureChangeRatedList";
// Items have tags of their own, so an item's identity differs from a change's even where the rest
// of the feed is the same. Changing any of these texts in the library would make the identities
// already stored match nothing.
const std::string kItemSeenTag = "FeatureItemSeenList";
const std::string kItemRatedTag = "FeatureItemRatedList";

// A change line with every field set, two of them templates.
const Change kFullChange{.message = "$$$/zelmwhatsnew/Test/Msg=Hello",
                         .versionAdded = "25.2.0.0",
                         .epic = "zelm-1",
                         .story = "zelm-7",
                         .salience = "headline",
                         .firstVersion = "25.0.0.0",
                         .platform = "win",
                         .request = "$$$/private/zelmwhatsnew/Test/Rate=Rate it",
                         .url = "https://x.example/t",
                         .sha = "abc123"};
// The bytes its seen identity hashes: the tag, then nine fields in their
// order (no rating request), templates reduced to their keys.
const std::string kFullChangeSeenFeed = kChangeSeenTag + "$$$/zelmwhatsnew/Test/Msg" + "25.2.0.0" +
                                        "zelm-1" + "zelm-7" + "headline" + "25.0.0.0" + "win" +
                                        "https://x.example/t" + "abc123";

// The fields follow the tag without separators, and an empty field adds nothing. A template is cut
// at its first equals sign and loses "private/", so "$$$/private/m/k=Text=more" enters as
// "$$$/m/k". Without an equals sign it is left whole, as "$$$/private/sha" shows, and "$$x=y" has
// only two dollar signs and is plain text. The rating request enters the rated identity alone.
TEST(ChangeIdentityTest, MatchesTheHashOfTheRecipesBytes) {
  struct Case {
    const char* name;
    Change change;
    // The expected feeds are spelled out as text and hashed in the loop, so a row shows which
    // bytes count and none of them is taken from the code under test.
    std::string seenFeed;
    std::string ratedFeed;
  } cases[] = {
      {"every field", kFullChange, kFullChangeSeenFeed,
       kChangeRatedTag + "$$$/zelmwhatsnew/Test/Rate"},
      {"every field empty", Change{}, kChangeSeenTag, kChangeRatedTag},
      {"templates in every field",
       Change{.message = "$$$/private/m/k=Text=more",
              .versionAdded = "$$$/v=1",
              .epic = "$$$/e=x",
              .story = "$$$/s=x",
              .salience = "$$$/private/sal=x",
              .firstVersion = "$$$/f=x",
              .platform = "$$$/p=x",
              .request = "$$$/r=Rate",
              .url = "$$$/u=x",
              .sha = "$$$/private/sha"},
       kChangeSeenTag + "$$$/m/k" + "$$$/v" + "$$$/e" + "$$$/s" + "$$$/sal" + "$$$/f" + "$$$/p" +
           "$$$/u" + "$$$/private/sha",
       kChangeRatedTag + "$$$/r"},
      {"plain texts with equals signs enter unchanged",
       Change{.message = "a=b", .request = "RequestRating", .sha = "$$x=y"},
       kChangeSeenTag + "a=b" + "$$x=y", kChangeRatedTag + "RequestRating"},
      {"non-ASCII message",
       Change{.message = "Gr\xC3\xBC\xC3\x9F"
                         "e",
              .versionAdded = "25.2"},
       kChangeSeenTag +
           "Gr\xC3\xBC\xC3\x9F"
           "e" +
           "25.2",
       kChangeRatedTag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto change = MakeChange(c.change);
    EXPECT_EQ(change->GetChangeSeenGuid(), ExpectedGuid(c.seenFeed));
    EXPECT_EQ(change->GetChangeRatedGuid(), ExpectedGuid(c.ratedFeed));
    // Asking twice must give the same value; a getter that kept hashing into the same state would
    // fail here.
    EXPECT_EQ(change->GetChangeSeenGuid(), change->GetChangeSeenGuid());
  }
}

// Literal values, so that a change of the mixer or of the Guid layout is
// caught even where the recipe is fed correctly. Computed once from
// MurmurHash3 x64 128 of the feeds named.
TEST(ChangeIdentityTest, GoldenTexts) {
  // Each feed is checked twice against the same literal: first through the test's own hash, then
  // through the library. If only the second check fails, the library has moved; if the first
  // fails, the helper that the other tests rely on has.
  const auto change = MakeChange(kFullChange);
  EXPECT_EQ(HexText(Murmur3Bytes(kFullChangeSeenFeed)), "bcf39b6e-a538-bb8f-186e-8d5bd32d0f14");
  EXPECT_EQ(ToStd(change->GetChangeSeenGuid().AsUTF8String()),
            "bcf39b6e-a538-bb8f-186e-8d5bd32d0f14");
  // With no rating request the rated feed is the bare tag, which makes this the rated identity of
  // any change that doesn't ask for a rating.
  EXPECT_EQ(HexText(Murmur3Bytes(kChangeRatedTag)), "22b2e479-4021-f424-9ecc-75c580a70432");
  EXPECT_EQ(ToStd(MakeChange(Change{})->GetChangeRatedGuid().AsUTF8String()),
            "22b2e479-4021-f424-9ecc-75c580a70432");
}

// The rated identity in the set must not count as seen. The last set is built from the feed and
// not from the getter, so the lookup is tied to the value that stores hold.
TEST(ChangeIdentityTest, SeenLooksTheSeenIdentityUp) {
  const auto change = MakeChange(kFullChange);
  EXPECT_FALSE(change->ChangeHasBeenSeen({}));
  EXPECT_FALSE(change->ChangeHasBeenSeen({change->GetChangeRatedGuid()}));
  EXPECT_TRUE(change->ChangeHasBeenSeen({ExpectedGuid(kFullChangeSeenFeed)}));
}

// The parser lower-cases some fields; the identity sees the stored text.
TEST(ChangeIdentityTest, LoadedChangeHashesItsStoredFields) {
  // Grouping, story, salience and platform are hashed in lower case: "MISC" enters as "misc",
  // "ZELM-9" as "zelm-9", "Win" as "win". The address, the changelist and the message keep their
  // letters, as the "T" and "SHA1" in the expected feed show. A parser that changed the case of
  // one more field, or of one fewer, would give users' known lines new identities.
  zelmtest::RecordingStore store;
  const FeatureListData data(WhatsNewText({Row{.version = "25.2",
                                               .grouping = "MISC",
                                               .story = "ZELM-9",
                                               .salience = "Headline",
                                               .request = "RequestRating",
                                               .firstVersion = "25.0.0.0",
                                               .platform = "Win",
                                               .url = "https://x.example/T",
                                               .sha = "SHA1",
                                               .message = "Message"}}),
                             GetFrom(store), SetInto(store));
  // The item is still found under "MISC" in capitals; only the grouping text kept in the change is
  // lower-cased.
  const auto& changes = data.GetFeatureItems().at(U8("MISC"))->GetAllChanges();
  // An ASSERT, because the lines below index the first element and must not run on an empty list.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]->GetChangeSeenGuid(),
            ExpectedGuid(kChangeSeenTag + "Message" + "25.2" + "misc" + "zelm-9" + "headline" +
                         "25.0.0.0" + "win" + "https://x.example/T" + "SHA1"));
  // The rating request keeps its letter case too.
  EXPECT_EQ(changes[0]->GetChangeRatedGuid(), ExpectedGuid(kChangeRatedTag + "RequestRating"));
}

// Feeds of the change lines used in the item recipes below.
const Change kFirst{.message = "One", .request = "RequestRating", .url = "https://a.example/1"};
// Has a request but no message, so it counts in an item's rated identity and not in its seen one.
const Change kSilent{.versionAdded = "25.2", .request = "$$$/zelmwhatsnew/Test/Ask=Rate this"};
// The reverse of kSilent: a message and no request, so it counts in the seen identity only.
const Change kThird{.message = "$$$/private/zelmwhatsnew/Test/Three=Three",
                    .url = "https://b.example"};

// An item's seen feed is its tag, key, beta key, name, description and view-more address, then the
// seen identity of each change that has a message, in list order. The rated feed is its tag and
// beta key, then the rated identity of each change that has a request. Names and descriptions are
// reduced like the fields of a change.
TEST(ItemIdentityTest, MatchesTheHashOfTheRecipesBytes) {
  // The identities nested in an item are hashed from their own feeds here, and AsFeed gives them
  // the form in which they enter the item's. A fault in the change recipe therefore can't cancel
  // itself out in the item's expected value.
  const std::string firstSeen =
      AsFeed(Murmur3Bytes(kChangeSeenTag + "One" + "https://a.example/1"));
  const std::string thirdSeen =
      AsFeed(Murmur3Bytes(kChangeSeenTag + "$$$/zelmwhatsnew/Test/Three" + "https://b.example"));
  const std::string firstRated = AsFeed(Murmur3Bytes(kChangeRatedTag + "RequestRating"));
  const std::string silentRated =
      AsFeed(Murmur3Bytes(kChangeRatedTag + "$$$/zelmwhatsnew/Test/Ask"));
  const std::string name = "$$$/zelmwhatsnew/Test/Name=Feature name";
  const std::string nameKey = "$$$/zelmwhatsnew/Test/Name";
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ItemProbe>()> make;
    std::string seenFeed;
    std::string ratedFeed;
  } cases[] = {
      {"no changes", [&] { return MakeItem("ZELM-1", "beta1", name, "Plain description"); },
       kItemSeenTag + "ZELM-1" + "beta1" + nameKey + "Plain description", kItemRatedTag + "beta1"},
      // The first https address becomes the item's view-more field; the
      // change without a message adds nothing to the seen identity, and only
      // the changes with a rating request add to the rated one.
      {"changes with and without message and rating request",
       [&] {
         // kFirst stands before kThird, so its address is the one fed as the view-more field. The
         // address of kThird is present only inside thirdSeen; in the next row, where kThird is
         // alone, it enters both ways. That row also passes visibility 1, which adds nothing to
         // either feed.
         return MakeItem("ZELM-1", "beta1", name, "Plain description", 0,
                         {kFirst, kSilent, kThird});
       },
       kItemSeenTag + "ZELM-1" + "beta1" + nameKey + "Plain description" + "https://a.example/1" +
           firstSeen + thirdSeen,
       kItemRatedTag + "beta1" + firstRated + silentRated},
      {"changes without rating requests",
       [&] { return MakeItem("ZELM-2", "beta2", "Plain name", "", 1, {kThird}); },
       kItemSeenTag + "ZELM-2" + "beta2" + "Plain name" + "" + "https://b.example" + thirdSeen,
       kItemRatedTag + "beta2"},
      {"section item",
       [] {
         // A section has no beta key and no description, so these add nothing. Its rated feed is
         // the bare tag, as for any item with an empty beta key and no rating request.
         return MakeItem("MISC", "", "$$$/zelmwhatsnew/SectionKey/Miscellaneous=Miscellaneous", "");
       },
       kItemSeenTag + "MISC" + "$$$/zelmwhatsnew/SectionKey/Miscellaneous", kItemRatedTag},
      // The two keys are never reduced, even when they look like templates.
      {"keys enter as stored", [] { return MakeItem("$$$/private/k=v", "$$$/b=w", "N", "D"); },
       kItemSeenTag + "$$$/private/k=v" + "$$$/b=w" + "N" + "D", kItemRatedTag + "$$$/b=w"},
      {"description as template",
       [] { return MakeItem("ZELM-3", "beta3", "N", "$$$/private/zelmwhatsnew/Test/D=Text"); },
       kItemSeenTag + "ZELM-3" + "beta3" + "N" + "$$$/zelmwhatsnew/Test/D",
       kItemRatedTag + "beta3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = c.make();
    EXPECT_EQ(item->GetItemSeenGuid(), ExpectedGuid(c.seenFeed));
    EXPECT_EQ(item->GetItemRatedGuid(), ExpectedGuid(c.ratedFeed));
  }
}

TEST(ItemIdentityTest, GoldenTextOfTheMiscSection) {
  zelmtest::RecordingStore store;
  // A list loaded from empty text still has its MISC item; at() would throw if it didn't. With no
  // changes filed under it, its seen feed is just the tag, the key and the reduced section name.
  const FeatureListData data(U8(""), GetFrom(store), SetInto(store));
  const auto& misc = *data.GetFeatureItems().at(U8("MISC"));
  const std::string feed = kItemSeenTag + "MISC" + "$$$/zelmwhatsnew/SectionKey/Miscellaneous";
  EXPECT_EQ(HexText(Murmur3Bytes(feed)), "c29205f6-0047-5cb4-75cd-4c68df0ec758");
  EXPECT_EQ(ToStd(misc.GetItemSeenGuid().AsUTF8String()), "c29205f6-0047-5cb4-75cd-4c68df0ec758");
  EXPECT_EQ(HexText(Murmur3Bytes(kItemRatedTag)), "8f7acdc2-5e7b-985a-b24e-d84b419efbf7");
  EXPECT_EQ(ToStd(misc.GetItemRatedGuid().AsUTF8String()), "8f7acdc2-5e7b-985a-b24e-d84b419efbf7");
}

TEST(ItemIdentityTest, SeenAndRatedLookTheirIdentitiesUp) {
  const auto item = MakeItem("ZELM-1", "beta1", "N", "D", 0, {kFirst});
  // The two identities are tried in both lookups, so that having seen an item never passes for
  // having rated it, or the other way round.
  const Guid seen = item->GetItemSeenGuid();
  const Guid rated = item->GetItemRatedGuid();
  EXPECT_FALSE(item->ItemHasBeenSeen({}));
  EXPECT_FALSE(item->ItemHasBeenRated({}));
  EXPECT_TRUE(item->ItemHasBeenSeen({seen}));
  EXPECT_FALSE(item->ItemHasBeenRated({seen}));
  EXPECT_TRUE(item->ItemHasBeenRated({rated}));
  EXPECT_FALSE(item->ItemHasBeenSeen({rated}));
}

// Variations of one item: which identities they keep.
TEST(ItemIdentityTest, WhatCountsAsAChange) {
  // This change has both a message and a request while the next has a message only, so the rows
  // below can move the two identities separately.
  const Change one{.message = "First", .request = "RequestRating"};
  const Change two{.message = "Second"};
  // Fixes everything but the change lines, so in rows that use it any difference comes from those
  // lines.
  const auto base = [&](std::initializer_list<Change> changes) {
    return MakeItem("ZELM-1", "beta1", "$$$/t/Name=Feature", "Description", 0, changes);
  };
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ItemProbe>()> make;
    // True means that an identity stored for the reference item is still found, so the item stays
    // seen; false makes it new to the user. sameRated says the same of the rating.
    bool sameSeen;
    bool sameRated;
  } cases[] = {
      {"unchanged",
       [&] {
         return base({one, two});
       },
       true, true},
      {"name template with another default text",
       [&] {
         // Both names are cut to "$$$/t/Name", so a new default text leaves the item seen.
         return MakeItem("ZELM-1", "beta1", "$$$/t/Name=Other", "Description", 0, {one, two});
       },
       true, true},
      {"name template marked private",
       [&] {
         return MakeItem("ZELM-1", "beta1", "$$$/private/t/Name=Feature", "Description", 0,
                         {one, two});
       },
       true, true},
      {"name template with another key",
       [&] {
         // The key itself is fed, so renaming it makes the item unseen. The name has no part in
         // the rated identity.
         return MakeItem("ZELM-1", "beta1", "$$$/t/Title=Feature", "Description", 0, {one, two});
       },
       false, true},
      {"plain description edited",
       [&] {
         // Plain text has no key to stand for it and enters whole, so even one added character
         // counts.
         return MakeItem("ZELM-1", "beta1", "$$$/t/Name=Feature", "Description!", 0, {one, two});
       },
       false, true},
      {"visibility differs",
       [&] {
         return MakeItem("ZELM-1", "beta1", "$$$/t/Name=Feature", "Description", 1, {one, two});
       },
       true, true},
      {"message edited",
       [&] {
         // The edit reaches the item through the nested seen identity of the change.
         return base({one, Change{.message = "Second!"}});
       },
       false, true},
      {"rating request edited",
       [&] {
         // The request is not among the fields of a change's seen identity, so only the rating
         // starts afresh.
         return base({Change{.message = "First", .request = "Rate me"}, two});
       },
       true, false},
      {"new change without message",
       [&] {
         return base({one, two, Change{.versionAdded = "25.2"}});
       },
       true, true},
      {"new change without message asking for a rating",
       [&] {
         // Without a message the change is left out of the seen feed, but its request still adds
         // to the rated one.
         return base({one, two, Change{.request = "RequestRating"}});
       },
       true, false},
      {"new change with message",
       [&] {
         return base({one, two, Change{.message = "Third"}});
       },
       false, true},
      {"a change line twice",
       [&] {
         // Repeated lines are not merged: the second copy adds its identity again. It has no
         // request, so the rated feed stays as it was; in the next row the repeated line has one,
         // and both identities change.
         return base({one, two, two});
       },
       false, true},
      {"a rating change line twice",
       [&] {
         return base({one, one, two});
       },
       false, false},
      {"order swapped",
       [&] {
         // Nested identities are fed in list order, so a swap changes the seen identity. Only one
         // of the two lines has a request, so the rated feed is the same either way.
         return base({two, one});
       },
       false, true},
      {"other key and name, same beta key and requests",
       [&] { return MakeItem("ZELM-9", "beta1", "Another", "", 0, {one}); }, false, true},
      {"other beta key",
       [&] {
         // The beta key is the one text of the item itself that enters both feeds.
         return MakeItem("ZELM-1", "beta2", "$$$/t/Name=Feature", "Description", 0, {one, two});
       },
       false, false},
  };
  // Made separately from the "unchanged" row, which thereby shows that equal contents in two
  // objects give equal identities.
  const auto reference = base({one, two});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = c.make();
    // The result of the comparison is checked against the row, so a row also fails when an edit
    // that should count goes unnoticed.
    EXPECT_EQ(item->GetItemSeenGuid() == reference->GetItemSeenGuid(), c.sameSeen);
    EXPECT_EQ(item->GetItemRatedGuid() == reference->GetItemRatedGuid(), c.sameRated);
  }
}

TEST(ChangeIdentityTest, WhatCountsAsAChange) {
  // The message enters as "$$$/m/Msg". Rows that edit only the text after the equals sign or add
  // "private/" therefore keep the seen identity, while another key or version changes it.
  const Change reference{
      .message = "$$$/m/Msg=Text", .versionAdded = "25.2", .request = "RequestRating"};
  struct Case {
    const char* name;
    Change change;
    bool sameSeen;
    // Only the row that edits the rating request may change this one, and that row must leave the
    // seen identity alone: a reworded request asks again without showing the line as new.
    bool sameRated;
  } cases[] = {
      {"equal fields", reference, true, true},
      {"default text edited",
       Change{.message = "$$$/m/Msg=Other", .versionAdded = "25.2", .request = "RequestRating"},
       true, true},
      {"marked private",
       Change{
           .message = "$$$/private/m/Msg=Text", .versionAdded = "25.2", .request = "RequestRating"},
       true, true},
      {"message key edited",
       Change{.message = "$$$/m/Other=Text", .versionAdded = "25.2", .request = "RequestRating"},
       false, true},
      {"version edited",
       Change{.message = "$$$/m/Msg=Text", .versionAdded = "25.3", .request = "RequestRating"},
       false, true},
      {"rating request edited",
       Change{.message = "$$$/m/Msg=Text", .versionAdded = "25.2", .request = "Rate me"}, true,
       false},
  };
  const auto base = MakeChange(reference);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto change = MakeChange(c.change);
    EXPECT_EQ(change->GetChangeSeenGuid() == base->GetChangeSeenGuid(), c.sameSeen);
    EXPECT_EQ(change->GetChangeRatedGuid() == base->GetChangeRatedGuid(), c.sameRated);
  }
}

}  // namespace
