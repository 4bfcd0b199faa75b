// The pieces of whatsnew publish that need no list: versions as releases,
// the grouping by release, the text cleaning, the Markdown escapes and the
// feed's date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Error.h"
#include "publish/AtomFeed.h"
#include "publish/MarkdownNotes.h"
#include "publish/Releases.h"
#include "publish/WebText.h"

namespace {

using whatsnew::publish::Item;
using whatsnew::publish::Line;
using whatsnew::publish::Release;

TEST(PublishReleasesTest, ReleaseOfAVersion) {
  struct Case {
    const char* name;
    const char* version;
    std::size_t parts;
    const char* release;
  } cases[] = {
      {"four parts cut to two", "25.2.0.8", 2, "25.2"},
      {"another build of the release", "25.2.0.19", 2, "25.2"},
      {"cut to one", "25.2.0.8", 1, "25"},
      {"more parts asked than there are", "25.2", 4, "25.2"},
      {"blanks around it", " 25.2.0.8\t", 2, "25.2"},
      {"a run of full stops is one separator", "25..2.0", 2, "25.2"},
      {"full stops at the ends", ".25.2.", 3, "25.2"},
      {"text parts are kept", "25.2-beta.1", 1, "25"},
      {"text parts are kept whole", "v25.2", 2, "v25.2"},
      {"leading zeros count nothing", "03.04.0.2", 2, "3.4"},
      {"a part of zeros is 0", "25.00.1", 3, "25.0.1"},
      {"empty", "", 2, ""},
      {"only full stops", "...", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(whatsnew::publish::ReleaseOf(c.version, c.parts), c.release);
  }
}

TEST(PublishReleasesTest, AnchorsNameEveryVersionApart) {
  EXPECT_EQ(whatsnew::publish::AnchorOf("25.2"), "release-25.2");
  EXPECT_EQ(whatsnew::publish::AnchorOf("25.2-rc"), "release-25.2-rc");
  // The empty release has an anchor without the "release-" prefix, so no version can produce the
  // same one.
  EXPECT_EQ(whatsnew::publish::AnchorOf(""), "other-changes");
  // Written out, so "a b" and "a_20b" stay apart; nothing of them can end
  // an attribute or begin a second fragment.
  EXPECT_EQ(whatsnew::publish::AnchorOf("a b"), "release-a_20b");
  // The underscore begins an escape, so it is itself escaped as _5F. Left alone, this anchor would
  // equal that of "a b" above.
  EXPECT_EQ(whatsnew::publish::AnchorOf("a_20b"), "release-a_5F20b");
  // Escapes are written per byte, so the two bytes of the last character give _C3_A9.
  EXPECT_EQ(whatsnew::publish::AnchorOf("1\"#<\xC3\xA9"), "release-1_22_23_3C_C3_A9");
}

// Each line's text is the item's name and the version as written, so an expected shape shows which
// line landed where and in which spelling. An empty version gives the text "A " with its blank at
// the end, seen as "A[A ]".
Item ItemWith(const std::string& name, const std::vector<std::string>& versions) {
  Item item{name, "", name + " description", std::nullopt, {}};
  for (const std::string& version : versions) item.lines.push_back({name + " " + version, version});
  return item;
}

// "VERSION: ITEM[LINE, ...] ITEM[...]" per release.
std::vector<std::string> Shape(const std::vector<Release>& releases) {
  std::vector<std::string> shape;
  for (const Release& release : releases) {
    std::string text = release.title + " #" + release.anchor + ":";
    for (const Item& item : release.items) {
      text += " " + item.name + "[";
      // A line that directly follows the opening bracket gets no comma. This holds as long as no
      // line's text ends in "[".
      for (const Line& line : item.lines) text += (text.back() == '[' ? "" : ", ") + line.text;
      text += "]";
    }
    shape.push_back(text);
  }
  return shape;
}

TEST(PublishReleasesTest, GroupingByRelease) {
  using Strings = std::vector<std::string>;
  // A has lines in several releases and one without a version. B brings 25.10, which must sort
  // above 25.2 by number although it sorts below it as text. C has no lines and so appears in no
  // release. D has versions shorter than four parts. E has one version that cannot be ordered and
  // one with leading zeros, which joins 25.2.
  const std::vector<Item> items = {
      ItemWith("A", {"25.2.0.8", "25.1.0.3", "25.2.0.19", ""}),
      ItemWith("B", {"25.10.0.1", "25.2.0.1"}),
      ItemWith("C", {}),
      ItemWith("D", {"24.3", "25.2"}),
      ItemWith("E", {"v25.3", "025.02.0.4"}),
  };
  struct Case {
    const char* name;
    std::size_t parts;
    const char* since;  // none when null
    Strings shape;
  } cases[] = {
      {"two parts",
       2,
       nullptr,
       {"25.10 #release-25.10: B[B 25.10.0.1]",
        "25.2 #release-25.2: A[A 25.2.0.8, A 25.2.0.19] B[B 25.2.0.1] D[D 25.2] E[E 025.02.0.4]",
        "25.1 #release-25.1: A[A 25.1.0.3]", "24.3 #release-24.3: D[D 24.3]",
        "Other changes #other-changes: A[A ] E[E v25.3]"}},
      {"four parts",
       4,
       nullptr,
       {"25.10.0.1 #release-25.10.0.1: B[B 25.10.0.1]",
        "25.2.0.19 #release-25.2.0.19: A[A 25.2.0.19]", "25.2.0.8 #release-25.2.0.8: A[A 25.2.0.8]",
        "25.2.0.4 #release-25.2.0.4: E[E 025.02.0.4]", "25.2.0.1 #release-25.2.0.1: B[B 25.2.0.1]",
        "25.2 #release-25.2: D[D 25.2]", "25.1.0.3 #release-25.1.0.3: A[A 25.1.0.3]",
        "24.3 #release-24.3: D[D 24.3]", "Other changes #other-changes: A[A ] E[E v25.3]"}},
      {"since a release",
       2,
       "25.1",
       {"25.10 #release-25.10: B[B 25.10.0.1]",
        "25.2 #release-25.2: A[A 25.2.0.8, A 25.2.0.19] B[B 25.2.0.1] D[D 25.2] E[E 025.02.0.4]"}},
      {"since a build keeps the later builds",
       4,
       "25.2.0.8",
       {"25.10.0.1 #release-25.10.0.1: B[B 25.10.0.1]",
        "25.2.0.19 #release-25.2.0.19: A[A 25.2.0.19]"}},
      {"since the newest release", 2, "25.10", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    whatsnew::publish::GroupOptions options{c.parts, std::nullopt};
    // A null pointer cannot become a string, so without a since the option stays unset.
    if (c.since != nullptr) options.since = c.since;
    EXPECT_EQ(Shape(whatsnew::publish::GroupByRelease(items, options)), c.shape);
  }
}

// Each character that is not allowed becomes one U+FFFD (EF BF BD), however many bytes it took:
// the two bytes C2 85 give a single replacement. Tab and line feed stay, but a carriage return is
// replaced.
TEST(PublishReleasesTest, WebTextReplacesWhatPagesAndFeedsCannotHold) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because one case holds a zero byte and gives its
    // length, 6, explicitly. Literals are split before a "b" because it would otherwise be read as
    // another digit of the hex escape.
    std::string text;
    std::string clean;
  } cases[] = {
      {"plain text and tabs and line feeds", "a\tb\nc \xC3\xA9 \xF0\x9F\x8E\x89",
       "a\tb\nc \xC3\xA9 \xF0\x9F\x8E\x89"},
      {"C0 controls", std::string("a\0b\rc\x1B", 6),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c\xEF\xBF\xBD"},
      {"DEL and C1 controls",
       "a\x7F"
       "b\xC2\x85",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90\xF4\x8F\xBF\xBF",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"the byte-order mark stays", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"bytes that are not UTF-8",
       "a\xFF"
       "b\xC3",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(whatsnew::publish::WebText(c.text), c.clean);
  }
}

// Inline marks are escaped wherever they stand, but block marks only where they would open a
// block: "12. x" needs the backslash before its full stop, while "2025 was good" needs none.
// Blanks at the ends become character references, since Markdown would strip them.
TEST(PublishReleasesTest, MarkdownTextMakesNoMarkup) {
  struct Case {
    const char* name;
    const char* text;
    // Written after each line break, not before the first line, so that the text stays inside its
    // list item. A break becomes a backslash, a line feed and the indent. An empty line therefore
    // still holds a backslash and cannot end the paragraph.
    const char* indent;
    // A heading is a single line, so a line break turns into a blank, and block marks such as "1."
    // need no escape there.
    bool inHeading;
    const char* markdown;
  } cases[] = {
      {"plain text stays readable", "Dock, stack (and float) panels.", "", false,
       "Dock, stack (and float) panels."},
      {"inline marks", "*a* _b_ `c` [d](e) <f> &amp; \\ ~g~ |h| #i", "", false,
       "\\*a\\* \\_b\\_ \\`c\\` \\[d\\](e) \\<f\\> \\&amp; \\\\ \\~g\\~ \\|h\\| \\#i"},
      {"a bullet", "- x", "", false, "\\- x"},
      {"a plus bullet", "+ x", "", false, "\\+ x"},
      {"a setext underline", "===", "", false, "\\==="},
      {"an ordered list item", "12. x", "", false, "12\\. x"},
      {"an ordered list item with a parenthesis", "1) x", "", false, "1\\) x"},
      {"digits alone", "2025 was good", "", false, "2025 was good"},
      {"a quote", "> x", "", false, "\\> x"},
      {"blanks at the ends", "  \tx  ", "", false, "&#32;&#32;&#9;x&#32;&#32;"},
      {"line breaks", "a\n- b\n\n  c", "  ", false, "a\\\n  \\- b\\\n  \\\n  &#32;&#32;c"},
      {"a heading holds no blocks", "1. - x\ny", "", true, "1. - x y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    whatsnew::publish::AppendMarkdownText(out, c.text, c.indent, c.inHeading);
    EXPECT_EQ(out, c.markdown);
  }
}

// An unset variable gives the epoch, but an empty one is an error like any other text that is not
// a plain number. 951782400 checks the leap day of a century year.
TEST(PublishReleasesTest, FeedDateComesFromSourceDateEpochOnly) {
  using whatsnew::publish::FeedDate;
  EXPECT_EQ(FeedDate(std::nullopt), "1970-01-01T00:00:00Z");
  EXPECT_EQ(FeedDate("0"), "1970-01-01T00:00:00Z");
  EXPECT_EQ(FeedDate("1741944413"), "2025-03-14T09:26:53Z");
  EXPECT_EQ(FeedDate("951782400"), "2000-02-29T00:00:00Z");
  EXPECT_EQ(FeedDate("253402300799"), "9999-12-31T23:59:59Z");
  // 253402300800 is one second past the last accepted value, the end of year 9999. The twenty
  // digits do not fit in 64 bits, so they must be refused and not wrap round to some valid date.
  for (const char* bad :
       {"", "-1", "1.5", "12abc", " 12", "253402300800", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(FeedDate(std::string(bad)), whatsnew::Error);
  }
}

}  // namespace
