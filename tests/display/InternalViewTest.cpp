// The internal view: issue and commit links with their addresses, and the
// review annotations of change lines; and that none of them shows outside it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "DisplaySupport.h"
#include "display/Annotations.h"
#include "display/DisplayLines.h"
#include "zelmappsupport/HostConfig.h"

namespace displaytest {
namespace {

using zelmwhatsnew::kStyleAside;
using zelmwhatsnew::kStyleChangeText;
using zelmwhatsnew::kStyleCommitLink;
using zelmwhatsnew::kStyleIssueLink;
using zelmwhatsnew::kStyleItemDescription;
using zelmwhatsnew::kStyleLink;
using zelmwhatsnew::kStyleReviewNote;

using InternalViewTest = DisplayTest;

// Rows for IssueAndCommitLinks, chosen for what the links must cope with: a full 40-digit hash
// that the text shortens, keys with a space, slash or non-ASCII letter that the address must
// encode, a row without a story, a key with a literal percent sign, and a commit ID of nine
// two-byte characters, which tells a cut by characters from one by bytes.
UTF8String LinkTestText() {
  return WhatsNewText({
      {.version = "25.2",
       .grouping = "ZELM-1",
       .story = "ZELM-101",
       .url = "https://forum.example.com/a",
       .sha = "0123456789abcdef0123456789abcdef01234567",
       .message = "First"},
      {.version = "25.2",
       .grouping = "ZELM-1",
       .story = "zelm 5/\xC3\xA9",
       .sha = "a b/c",
       .message = "Second"},
      {.version = "25.2", .grouping = "ZELM-1", .sha = "abc", .message = "Third"},
      {.version = "25.2", .grouping = "zelm-9", .story = "zelm_1.a~b-c", .message = "Ninth"},
      {.version = "25.2",
       .grouping = "zelm-9",
       .story = "zelm%41",
       .sha = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       .message = "Percent"},
      {.version = "25.2", .grouping = "ABC-2", .story = "abc-3", .message = "Other change"},
  });
}

// One expected text serves all three cases; the issue and commit links are added to it when
// c.internal is set, and the rest, View more included, stays the same.
TEST_F(InternalViewTest, IssueAndCommitLinks) {
  struct Case {
    const char* name;
    bool internal;
    bool customLinks;
    std::u16string issues;   // expected issue link base
    std::u16string commits;  // expected commit link base
  } cases[] = {
      {"internal view, default addresses", true, false, u"https://issues.example.com",
       u"https://source.example.com/zelm/app"},
      {"internal view, configured addresses", true, true, u"https://tracker.test",
       u"https://git.test/zelm/app"},
      {"outside the internal view", false, true, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case set, so it must come before the settings, registrations and
    // Load below.
    zelmtest::ResetStandIns();
    zelm::config::SetInternalFeaturesAllowed(c.internal);
    // The case outside the internal view sets these addresses too, so its missing links are due to
    // the view and not to missing settings.
    if (c.customLinks) {
      SetDebugEntry("zelmwhatsnew.issueLinkBase", "https://tracker.test");
      SetDebugEntry("zelmwhatsnew.commitLinkBase", "https://git.test/zelm/app");
    }
    Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, true);
    Register("betaB", "zelm-9", u"Nine", u"Nine desc", 0, true);
    // Registered so that the ABC row forms an ordinary item; rows with an unknown key end up under
    // INTERNAL instead.
    Register("betaC", "ABC-2", u"Other", u"Other desc", 0, true);
    Load(LinkTestText());

    const UTF16String text = Show(0);

    // Callers pass the path already percent-encoded by hand, so the expected address does not
    // depend on the encoder under test.
    const auto issue = [&](std::u16string_view path) {
      return c.issues + u"/browse/" + std::u16string(path);
    };
    const auto commit = [&](std::u16string_view path) {
      return c.commits + u"/commit/" + std::u16string(path);
    };
    // A change line without platform, up to its version. The empty change-text run holds the place
    // of the platform note: it is in the display even without text, and in ReviewAnnotations the
    // same run reads "(Windows only) ".
    const auto changeStart = [](Expected& e, std::u16string_view message) {
      ChangeOpening(e);
      e.Styled(kStyleChangeText, u"")
          .Styled(kStyleChangeText, message)
          .Styled(kStyleAside, u" (v25.2)");
    };
    Expected e;
    Heading(e, u"");
    Headline(e, u"Alpha", u"UNLOCKED");
    e.Add(kDescriptionOpening).Styled(kStyleItemDescription, u"Alpha desc");
    if (c.internal) e.Link(kStyleIssueLink, u" ZELM-1", issue(u"ZELM-1"));
    // The address comes from "First", the one ZELM-1 row with a url, and shows in all three cases.
    e.Add(u"\t").Styled(kStyleLink, u"View more", u"https://forum.example.com/a").Add(u"\n");
    changeStart(e, u"First");
    if (c.internal) {
      e.Link(kStyleIssueLink, u" ZELM-101", issue(u"ZELM-101"))
          .Link(kStyleCommitLink, u" 0123456", commit(u"0123456789abcdef0123456789abcdef01234567"));
    }
    e.Add(u"\n");
    changeStart(e, u"Second");
    if (c.internal) {
      // Upper-casing turns zelm into ZELM but leaves the accented letter lower-case. In the
      // address the space becomes %20, the slash %2F and the letter its two UTF-8 bytes, %C3%A9;
      // an unencoded slash would split the key into two path parts. The commit ID "a b/c" has five
      // characters, fewer than seven, so the text shows it whole.
      e.Link(kStyleIssueLink, u" ZELM 5/\u00e9", issue(u"ZELM%205%2F%C3%A9"))
          .Link(kStyleCommitLink, u" a b/c", commit(u"a%20b%2Fc"));
    }
    e.Add(u"\n");
    changeStart(e, u"Third");  // no issue key: no issue link
    if (c.internal) e.Link(kStyleCommitLink, u" abc", commit(u"abc"));
    e.Add(u"\n\n");

    Headline(e, u"Nine", u"UNLOCKED");
    e.Add(kDescriptionOpening).Styled(kStyleItemDescription, u"Nine desc");
    // The rows and the registration say zelm-9; text and address are both upper-cased. No row here
    // has a url, so there is no View more.
    if (c.internal) e.Link(kStyleIssueLink, u" ZELM-9", issue(u"ZELM-9"));
    e.Add(u"\n");
    changeStart(e, u"Ninth");
    // Underscore, dot, tilde and hyphen are unreserved in URLs and go into the address as they
    // are; just the letters change case.
    if (c.internal) e.Link(kStyleIssueLink, u" ZELM_1.A~B-C", issue(u"ZELM_1.A~B-C"));
    e.Add(u"\n");
    changeStart(e, u"Percent");
    if (c.internal) {
      // The percent sign is itself encoded, so zelm%41 becomes ZELM%2541 and decodes back to the
      // key rather than to ZELMA. Of the nine two-byte letters the text shows seven; the address
      // spells out all nine, 18 bytes.
      e.Link(kStyleIssueLink, u" ZELM%41", issue(u"ZELM%2541"))
          .Link(kStyleCommitLink, u" \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
                commit(u"%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9"));
    }
    e.Add(u"\n\n");

    // Keys that do not begin with ZELM get no issue links.
    Headline(e, u"Other", u"UNLOCKED");
    e.Add(kDescriptionOpening).Styled(kStyleItemDescription, u"Other desc").Add(u"\n");
    changeStart(e, u"Other change");
    e.Add(u"\n\n");
    ExpectDisplay(text, styles, e);
  }
}

// Row order matters: whether an address becomes the item's or counts as a duplicate depends on the
// rows before it. Mixed-case values such as NOPE-7, Sparkly and MAC check that known values match
// in any case and that notes quote the others in lower case.
UTF8String AnnotationTestText() {
  return WhatsNewText({
      // Feature ZELM-1: the first usable address becomes the item's.
      {.version = "25.2",
       .grouping = "ZELM-1",
       .url = "https://forum.example.com/a",
       .message = "First"},
      {.version = "25.2",
       .grouping = "ZELM-1",
       .url = "https://forum.example.com/b",
       .message = "Second"},
      {.version = "25.2",
       .grouping = "ZELM-1",
       .salience = "Sparkly",
       .platform = "Linux",
       .url = "http://plain.example.com",
       .message = "Third"},
      // Section MISC, named by the rows themselves.
      {.version = "25.2",
       .grouping = "MISC",
       .story = "zelm-44",
       .platform = "win",
       .url = "ftp://files.example.com",
       .message = "Misc note"},
      {.version = "25.2",
       .grouping = "MISC",
       .url = "https://forum.example.com/m",
       .message = "Misc link"},
      // Unknown grouping IDs end up under INTERNAL.
      {.version = "25.2", .grouping = "NOPE-7", .url = "not a url", .message = "Orphan"},
      {.version = "25.2",
       .grouping = "Nope-8",
       .url = "https://forum.example.com/o",
       .message = "Orphan two"},
      {.version = "25.2",
       .grouping = "internal",
       .salience = "RequestRating",
       .firstVersion = "24.0",
       .platform = "MAC",
       .message = "Staff only"},
      // Unreviewed goes to UNREVIEWED whatever its grouping ID says.
      {.version = "25.2",
       .grouping = "ZELM-1",
       .salience = "Unreviewed",
       .platform = "bsd",
       .url = "https://forum.example.com/u",
       .message = "Pending"},
  });
}

TEST_F(InternalViewTest, ReviewAnnotations) {
  for (bool internal : {true, false}) {
    SCOPED_TRACE(internal ? "internal view" : "outside the internal view");
    zelmtest::ResetStandIns();
    zelm::config::SetInternalFeaturesAllowed(internal);
    // With an empty description the item has no description line, and the issue link and View more
    // that would end that line are not expected either, although "First" has a usable address.
    Register("betaA", "ZELM-1", u"Alpha", u"", 0, true);
    Load(AnnotationTestText());

    const UTF16String text = Show(0);

    // Outside the internal view this adds nothing, so the same expected lines serve both passes.
    const auto note = [&](Expected& e, std::u16string_view annotation) {
      if (internal) e.Styled(kStyleReviewNote, annotation);
    };
    // The default version is for rows without firstVersion; "Staff only" has one and passes the
    // range v24.0-v25.2 instead.
    const auto finish = [](Expected& e, std::u16string_view message,
                           std::u16string_view version = u" (v25.2)") {
      e.Styled(kStyleChangeText, message).Styled(kStyleAside, version).Add(u"\n");
    };
    Expected e;
    Heading(e, u"");
    if (internal) {
      Headline(e, u"Unreviewed", u"TORVA ONLY");
      ChangeOpening(e);
      // Even a well-formed address is reported here. Where a line has several notes, they come in
      // the order address, platform, salience.
      note(e, u"(View More URL ignored: in UNREVIEWED section) ");
      note(e, u"(Malformed platform ignored: bsd) ");
      finish(e, u"Pending");  // a malformed platform has no platform run
      e.Add(u"\n");
    }
    Headline(e, u"Alpha", u"UNLOCKED");
    ChangeOpening(e);
    e.Styled(kStyleChangeText, u"");
    finish(e, u"First");
    ChangeOpening(e);
    // Duplicate means that the item already has an address, not that the two are equal: "First"
    // gave it /a, and this row has /b.
    note(e, u"(View More URL ignored: duplicate) ");
    e.Styled(kStyleChangeText, u"");
    finish(e, u"Second");
    ChangeOpening(e);
    note(e, u"(View More URL ignored: duplicate and malformed) ");
    note(e, u"(Malformed platform ignored: linux) ");
    note(e, u"(Malformed salience ignored: sparkly) ");
    // Linux is not an accepted platform, so this line lacks even the empty platform run that
    // "Second" has.
    finish(e, u"Third");
    e.Add(u"\n");

    Headline(e, u"Miscellaneous", u"");
    ChangeOpening(e);
    note(e, u"(View More URL ignored: malformed and in MISC section) ");
    e.Styled(kStyleChangeText, u"(Windows only) ")
        .Styled(kStyleChangeText, u"Misc note")
        .Styled(kStyleAside, u" (v25.2)");
    // Change lines of sections get their issue links too.
    if (internal) {
      e.Link(kStyleIssueLink, u" ZELM-44", u"https://issues.example.com/browse/ZELM-44");
    }
    e.Add(u"\n");
    ChangeOpening(e);
    note(e, u"(View More URL ignored: in MISC section) ");
    e.Styled(kStyleChangeText, u"");
    finish(e, u"Misc link");
    e.Add(u"\n");

    if (internal) {
      Headline(e, u"Internal notes", u"TORVA ONLY");
      ChangeOpening(e);
      note(e, u"(Unknown Jira Issue nope-7) ");
      note(e, u"(View More URL ignored: malformed) ");
      e.Styled(kStyleChangeText, u"");
      finish(e, u"Orphan");
      ChangeOpening(e);
      note(e, u"(Unknown Jira Issue nope-8) ");
      e.Styled(kStyleChangeText, u"");
      finish(e, u"Orphan two");
      ChangeOpening(e);
      // RequestRating is reported when it stands in the salience field; PanelTest uses it as a
      // request.
      note(e, u"(Malformed salience ignored: requestrating) ");
      e.Styled(kStyleChangeText, u"(macOS only) ");
      finish(e, u"Staff only", u" (v24.0-v25.2)");
      e.Add(u"\n");
    }
    ExpectDisplay(text, styles, e);
  }
}

// A registry entry whose key reads "misc" counts as a section everywhere:
// no label, no item-level links, and its change addresses are reported.
TEST_F(InternalViewTest, FeatureKeyedLikeASectionIsTreatedAsOne) {
  for (bool internal : {true, false}) {
    SCOPED_TRACE(internal ? "internal view" : "outside the internal view");
    zelmtest::ResetStandIns();
    zelm::config::SetInternalFeaturesAllowed(internal);
    Register("oddKey", "misc", u"Odd one", u"Misc desc", 0, true);
    Load(WhatsNewText({{.version = "25.2",
                        .grouping = "misc",
                        .url = "https://forum.example.com/odd",
                        .message = "Looks like a section"}}));
    // Makes sure the item does hold the address; otherwise the missing View more below would prove
    // nothing about the treatment as a section.
    ASSERT_EQ(
        zelmtest::ToStd(data->GetFeatureItems().at(zelmtest::U8("misc"))->GetFeatureViewMoreURL()),
        "https://forum.example.com/odd");

    const UTF16String text = Show(0);

    Expected e;
    Heading(e, u"");
    Headline(e, u"Odd one", u"");
    e.Add(kDescriptionOpening).Styled(kStyleItemDescription, u"Misc desc").Add(u"\n");
    ChangeOpening(e);
    if (internal) e.Styled(kStyleReviewNote, u"(View More URL ignored: in misc section) ");
    e.Styled(kStyleChangeText, u"")
        .Styled(kStyleChangeText, u"Looks like a section")
        .Styled(kStyleAside, u" (v25.2)")
        .Add(u"\n\n");
    ExpectDisplay(text, styles, e);
  }
}

// An item is written while its change lines are read, so one that a later
// line hides must leave nothing behind: no text, no runs, and no entry for a
// style that only its lines used (the review note here). The display must
// equal the one in which the item is switched off.
TEST_F(InternalViewTest, ItemHiddenAfterItsChangeLinesLeavesNoTrace) {
  struct Case {
    const char* name;
    const char* lastSalience;  // of the hidden item's last line
    std::int32_t visibility;
  } cases[] = {
      {"hidden by a later line", "HideBetaFeature", 0},
      {"hidden by default, never unhidden", "", 1},
  };
  // Builds one display from scratch and returns its text, runs and newly seen identifiers. They
  // are taken out here because the next call replaces the fixture's styles and data. Between the
  // two calls for a case, hiddenItemOn alone differs.
  const auto show = [this](const char* lastSalience, bool hiddenItemOn, std::int32_t visibility) {
    zelmtest::ResetStandIns();
    zelm::config::SetInternalFeaturesAllowed(true);
    Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, hiddenItemOn, false, visibility);
    Register("betaB", "ZELM-2", u"Beta", u"Beta desc", 0, true);
    // "A one" brings an issue link and "A two", with its unaccepted platform, a review note, both
    // before "A three" can hide the item. "B one" needs no review note, so a leftover entry for
    // that style would show.
    Load(WhatsNewText({
        {.version = "25.2", .grouping = "ZELM-1", .story = "ZELM-11", .message = "A one"},
        {.version = "25.2", .grouping = "ZELM-1", .platform = "Linux", .message = "A two"},
        {.version = "25.2", .grouping = "ZELM-1", .salience = lastSalience, .message = "A three"},
        {.version = "25.2", .grouping = "ZELM-2", .sha = "abcdef0123", .message = "B one"},
    }));
    const UTF16String text = Show(0);
    return std::tuple(Utf8Of(ToU16(text)), DescribeStyles(styles),
                      GuidTexts(data->GetNewlySeenGuids()));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [text, runs, seen] = show(c.lastSalience, true, c.visibility);
    const auto [offText, offRuns, offSeen] = show(c.lastSalience, false, c.visibility);
    EXPECT_EQ(text, offText);
    EXPECT_EQ(runs, offRuns);
    EXPECT_EQ(seen, offSeen);
    // Equality would also hold if both displays kept the note or both were empty; these last three
    // checks rule that out.
    EXPECT_EQ(runs.find("kStyleReviewNote"), std::string::npos) << runs;
    EXPECT_NE(text.find("B one"), std::string::npos);
    EXPECT_EQ(text.find("A one"), std::string::npos);
  }
}

}  // namespace
}  // namespace displaytest

namespace displaytest {
namespace {

// Which issue keys get links is the host's issue-key prefix, compared with
// both upper-cased; an empty prefix lets every key but an empty one through.
TEST(IssueLinkTest, IssueKeyPrefixSetting) {
  struct Case {
    const char* name;
    std::optional<std::string> prefix;  // nullopt: not set
    std::string key;
    std::u16string text;  // empty: no link
  } cases[] = {
      {"default prefix", std::nullopt, "zelm-12", u" ZELM-12"},
      {"default prefix, other tracker", std::nullopt, "LUM-3", u""},
      {"other prefix", "lum-", "Lum-3", u" LUM-3"},
      {"other prefix, own tracker", "LUM-", "ZELM-12", u""},
      {"key shorter than the prefix", "PROJ-", "PRO", u""},
      {"empty prefix", "", "proj-7", u" PROJ-7"},
      {"empty prefix, empty key", "", "", u""},
  };
  const zelmwhatsnew::WorkingTexts texts = zelmwhatsnew::WorkingTexts::Resolve(u"");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::ResetStandIns();
    // Asks whether a prefix is given, not whether it is non-empty: the empty one must be written,
    // since leaving it unset would give the default.
    if (c.prefix) SetDebugEntry("zelmwhatsnew.issueKeyPrefix", *c.prefix);
    // The settings are read after the entry is set and anew for each case, so that the case's
    // prefix reaches IssueLink.
    const zelmwhatsnew::Link link = zelmwhatsnew::IssueLink(zelmtest::U8(c.key), true, texts,
                                                            zelmwhatsnew::LinkSettings::Read());
    EXPECT_EQ(ToU16(link.text), c.text);
    // The link text starts with a space that the address lacks: " LUM-3" gives an address ending
    // in /browse/LUM-3. Without a link both are expected empty.
    const std::u16string address =
        c.text.empty() ? u"" : u"https://issues.example.com/browse/" + c.text.substr(1);
    EXPECT_EQ(ToU16(link.address), address);
  }
}

// The change-list text counts characters, so a character outside the basic
// plane is never cut in half; the address always holds the whole ID.
TEST(CommitLinkTest, ShortTextKeepsWholeCharacters) {
  const zelmwhatsnew::LinkSettings links = zelmwhatsnew::LinkSettings::Read();
  // Seven characters are kept, however many units they take. In "pair at the seventh place" the
  // emoji fills UTF-16 units seven and eight, so a cut after seven units would leave a lone
  // surrogate. In "pair early" the kept part is abc, the emoji and def; its literals are split
  // because a d right after \x80 would be read as another hex digit.
  struct Case {
    const char* name;
    std::string id;
    std::string text;
  } cases[] = {
      {"ascii", "0123456789", " 0123456"},
      {"pair at the seventh place", "abcdef\xF0\x9F\x98\x80gh", " abcdef\xF0\x9F\x98\x80"},
      {"pair early",
       "abc\xF0\x9F\x98\x80"
       "defgh",
       " abc\xF0\x9F\x98\x80"
       "def"},
      {"shorter than seven", "ab", " ab"},
      // U+10FC00 and U+10FFFF: pairs whose halves are the top units of the
      // high and low surrogate ranges.
      {"pair from the top of the range at the seventh place", "abcdef\xF4\x8F\xB0\x80gh",
       " abcdef\xF4\x8F\xB0\x80"},
      {"last code point at the seventh place", "abcdef\xF4\x8F\xBF\xBFgh",
       " abcdef\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const zelmwhatsnew::Link link = zelmwhatsnew::CommitLink(zelmtest::U8(c.id), links);
    EXPECT_EQ(zelmtest::ToStd(link.text), c.text);
  }
}

}  // namespace
}  // namespace displaytest
