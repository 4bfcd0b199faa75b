// The ansi, html and json output formats of whatsnew render, on display
// texts with hand-made style runs.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "render/AnsiFormat.h"
#include "render/HtmlFormat.h"
#include "render/JsonFormat.h"
#include "render/StyleRuns.h"
#include "render/TextFormat.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace {

using namespace zelmwhatsnew;
using whatsnew::render::RenderPage;
using whatsnew::render::RenderPanel;
using whatsnew::render::RenderResult;

// One hand-made style run. Start and length count UTF-8 bytes of the text, so an em dash takes 3.
// The target may be left out for runs that are no links.
struct Run {
  StyleID style;
  std::int32_t start;
  std::int32_t length;
  std::string target = {};
};

// The runs of one style keep the order in which they are given, since each is appended to the list
// of its style. That place in the list is the number html writes as data-run.
RenderResult Result(std::string text, const std::vector<Run>& runs) {
  RenderResult result;
  result.text = std::move(text);
  for (const Run& run : runs) {
    // A run holds its target as UTF-16, while the tests write it as UTF-8.
    result.styles[run.style].push_back({{run.start, run.length}, zelm::UTF8to16(run.target)});
  }
  return result;
}

// "Tags", tab, "ON", line feed, em dash, "x ZELM-1", line feed: the two
// status label runs share "ON", an empty run stands before the aside, and
// the link's target holds an escape, a backslash and a blank.
RenderResult LabelledLine() {
  // By bytes: "Tags" is 0 to 4, the tab 4, "ON" 5 to 7, the line feed 7, the em dash 8 to 11, "x"
  // 11, the blank 12 and "ZELM-1" 13 to 19. An aside of 4 bytes is therefore the em dash and the
  // "x".
  return Result("Tags\tON\n\xE2\x80\x94x ZELM-1\n",
                {{kStyleItemName, 0, 4},
                 {kStyleStatusLabel, 5, 2},
                 {kStyleStatusLabelSecondary, 5, 2},
                 {kStyleChangeText, 8, 0},
                 {kStyleAside, 8, 4},
                 {kStyleIssueLink, 13, 6, "https://t.test/browse/ZELM-1\x1b\\ x"}});
}

// The two label runs of one stretch give a single sequence, and the empty run gives none. In the
// target the escape is dropped and the blank becomes %20, because ESC and a backslash together
// would end the hyperlink sequence early and spill the rest of the address into the text. The
// hyperlink is closed before the style is reset.
TEST(RenderAnsiTest, StylesRunsAndLinks) {
  EXPECT_EQ(whatsnew::render::RenderAnsi(LabelledLine(), true),
            "\x1b[1mTags\x1b[0m\t\x1b[32;1mON\x1b[0m\n\x1b[2m\xE2\x80\x94x\x1b[0m "
            "\x1b]8;;https://t.test/browse/ZELM-1\\%20x\x1b\\\x1b[4;34mZELM-1"
            "\x1b]8;;\x1b\\\x1b[0m\n");
}

// The text format too replaces the control characters of the text.
TEST(RenderAnsiTest, WithoutColorIsThePlainText) {
  const RenderResult result = LabelledLine();
  // The tab and the line feeds are kept, so this text comes out byte for byte.
  EXPECT_EQ(whatsnew::render::RenderAnsi(result, false), result.text);
  // The two bytes C2 85 are one C1 character and give one replacement character, not two.
  const RenderResult controls = Result("a\x1b[31mb\x7f\xC2\x85\tc\n", {});
  EXPECT_EQ(whatsnew::render::RenderText(controls),
            "a\xEF\xBF\xBD[31mb\xEF\xBF\xBD\xEF\xBF\xBD\tc\n");
  EXPECT_EQ(whatsnew::render::RenderAnsi(controls, false), whatsnew::render::RenderText(controls));
}

// With colour on but no runs the renderer has no escapes of its own to write, so an ESC in the
// output could come from the text alone. BEL and the C1 character at the end give one U+FFFD each.
TEST(RenderAnsiTest, ControlCharactersOfTheTextCannotDriveTheTerminal) {
  EXPECT_EQ(whatsnew::render::RenderAnsi(Result("a\x1b[31mb\tc\x07\xC2\x9B\n", {}), true),
            "a\xEF\xBF\xBD[31mb\tc\xEF\xBF\xBD\xEF\xBF\xBD\n");
}

TEST(StyleRunsTest, ControlCharactersBecomeReplacementCharacters) {
  using namespace std::string_literals;
  // The std::string literals with the s suffix keep an embedded NUL, at which a plain literal
  // would end. C2 A0 is the first character past the C1 range of 80 to 9F and stays. A lone C2
  // stays too, whether "A" or the end of the text follows. That literal is split because "A" is a
  // hex digit and would be read as part of the escape.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"plain text", "plain text"},
      {"tab\tand line feed\n", "tab\tand line feed\n"},
      {"nul \0 esc \x1b del \x7f"s, "nul \xEF\xBF\xBD esc \xEF\xBF\xBD del \xEF\xBF\xBD"},
      {"C1 \xC2\x80 and \xC2\x9F", "C1 \xEF\xBF\xBD and \xEF\xBF\xBD"},
      {"no-break space \xC2\xA0", "no-break space \xC2\xA0"},
      {"lone lead \xC2"
       "A, at the end \xC2",
       "lone lead \xC2"
       "A, at the end \xC2"},
      {"\r\x0b\x0c", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(whatsnew::WithoutControls(c.text), c.expected);
    // The appending form must leave what the string already holds, here the "x".
    std::string appended = "x";
    whatsnew::AppendWithoutControls(appended, c.text);
    EXPECT_EQ(appended, "x" + c.expected);
  }
}

TEST(RenderAnsiTest, RunsOutsideTheTextOrInsideACharacterAreClamped) {
  // The name run starts before the text and ends inside the em dash, which
  // it then covers whole; the others fall outside or are negative.
  const RenderResult result = Result(
      "\xE2\x80\x94\x61",
      {{kStyleItemName, -5, 7}, {kStyleAside, 2, -4}, {kStyleLink, 100, 5, "https://x.test"}});
  // The text has 4 bytes. The name run goes from -5 to 2, is cut to 0 to 2 and then widened to 3,
  // the end of the em dash. The run of length -4 and the one starting at 100 leave no trace. The
  // "a" is written as \x61 because a plain one would extend the hex escape before it.
  EXPECT_EQ(whatsnew::render::RenderAnsi(result, true), "\x1b[1m\xE2\x80\x94\x1b[0m\x61");
}

// The display part of a page: what stands in the panel's display element.
std::string Display(const std::string& page) {
  // Takes the first panel of the page. If a marker is not found, the whole page is returned in the
  // message, so that the failed comparison shows it.
  const std::string open = "<div class=\"display\">";
  const auto start = page.find(open);
  const auto end = page.find("</div>\n</section>", start);
  if (start == std::string::npos || end == std::string::npos) return "no display in " + page;
  return page.substr(start + open.size(), end - start - open.size());
}

// A page with one panel, whose file names play no part in the display element.
std::string Html(const RenderResult& result) {
  return whatsnew::render::RenderHtml(
      RenderPage{"WhatsNew.csv", {RenderPanel{"user.json", result}}});
}

// Unlike ansi, html keeps an element for the empty run. The issue link becomes a span without
// href, as its target holds an escape.
TEST(RenderHtmlTest, RunsNestByExtent) {
  EXPECT_EQ(Display(Html(LabelledLine())),
            "<span class=\"kStyleItemName\" data-run=\"0\">Tags</span>\t"
            "<span class=\"kStyleStatusLabel\" data-run=\"0\">"
            "<span class=\"kStyleStatusLabelSecondary\" data-run=\"0\">ON</span></span>\n"
            "<span class=\"kStyleChangeText\" data-run=\"0\"></span>"
            "<span class=\"kStyleAside\" data-run=\"0\">\xE2\x80\x94x</span> "
            "<span class=\"kStyleIssueLink\" data-run=\"0\">ZELM-1</span>\n")
      << "a target with a control character is no address";
}

// The aside covers bytes 0 to 4 and the note 2 to 6. Elements cannot cross, so the note is closed
// with the aside at 4 and opened again for "ef". Both pieces carry the same data-run, which tells
// that they are one run.
TEST(RenderHtmlTest, CrossingRunsAreClosedAndOpenedAgain) {
  EXPECT_EQ(Display(Html(Result("abcdef", {{kStyleAside, 0, 4}, {kStyleReviewNote, 2, 4}}))),
            "<span class=\"kStyleAside\" data-run=\"0\">ab"
            "<span class=\"kStyleReviewNote\" data-run=\"0\">cd</span></span>"
            "<span class=\"kStyleReviewNote\" data-run=\"0\">ef</span>");
}

TEST(RenderHtmlTest, TextAndAddressesAreEscaped) {
  const std::string text = "<script>alert('x')</script> & \"<img onerror=y>\" link";
  // The last 4 bytes, "link". Offsets count the raw text: the note of 4 bytes covers "<scr", which
  // is 7 bytes once escaped.
  const auto linkStart = static_cast<std::int32_t>(text.size() - 4);
  const std::string display = Display(Html(Result(
      text, {{kStyleReviewNote, 0, 4},
             {kStyleLink, linkStart, 4, "https://x.test/?a=1&b='2'&c=(alert)"}})));
  EXPECT_EQ(
      display,
      "<span class=\"kStyleReviewNote\" data-run=\"0\">&lt;scr</span>ipt&gt;alert(&#39;x&#39;)"
      "&lt;/script&gt; &amp; &quot;&lt;img onerror=y&gt;&quot; "
      "<a class=\"kStyleLink\" data-run=\"0\" href=\"https://x.test/?a=1&amp;b=&#39;2&#39;"
      "&amp;c=(alert)\">link</a>");
}

TEST(RenderHtmlTest, OnlyWebAddressesBecomeLinks) {
  // The scheme is matched without regard to case, and a blank or tab is refused rather than
  // trimmed.
  struct Case {
    const char* target;
    bool link;
  } cases[] = {
      {"https://x.test/a", true},
      {"http://x.test/a", true},
      {"HTTPS://x.test/a", true},
      {"javascript:alert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {" https://x.test/leading-blank", false},
      {"https://x.test/\ttab", false},
      {"//x.test/no-scheme", false},
      {"", false},
      // Addresses that are no URIs with a host are shown as text.
      {"https://", false},
      {"https://[::1/x", false},
      {"https://exa mple.com/x", false},
      {"https://x.test/%zz", false},
      {"https://x.test/?a=\"2\"'><script>onmouseover=", false},
      {"https://[::1]/x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string display = Display(Html(Result("go", {{kStyleCommitLink, 0, 2, c.target}})));
    EXPECT_EQ(display.find("<a ") != std::string::npos, c.link) << display;
    EXPECT_EQ(display.find("href") != std::string::npos, c.link) << display;
  }
}

// HTML allows no anchor within an anchor, so of two links on one stretch the outer keeps its
// address and the inner becomes a span.
TEST(RenderHtmlTest, LinksDoNotNest) {
  const std::string display = Display(Html(Result(
      "ab", {{kStyleLink, 0, 2, "https://x.test/1"}, {kStyleIssueLink, 0, 2, "https://y.test"}})));
  EXPECT_EQ(display,
            "<a class=\"kStyleLink\" data-run=\"0\" href=\"https://x.test/1\">"
            "<span class=\"kStyleIssueLink\" data-run=\"0\">ab</span></a>");
}

std::string Px(float value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr) + "px";
}

TEST(RenderHtmlTest, PageIsSelfContainedAndUsesTheLayoutConstants) {
  const std::string page = Html(LabelledLine());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  // A page of one panel has no persona switcher, which is why "<input" is absent here.
  for (const char* outside : {"<script", "src=", "<link", "url(", "@import", "<input"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  // Without it a browser would collapse the tabs and line feeds of the display text.
  EXPECT_NE(page.find("white-space: pre-wrap"), std::string::npos);
  EXPECT_NE(page.find("tab-size: " + std::to_string(kTabWidth) + ";"), std::string::npos);
  EXPECT_NE(page.find(".kStyleMessage { font-size: " + Px(kFontSize_Title)), std::string::npos);
  EXPECT_NE(page.find(".kStyleItemName { font-size: " + Px(kFontSize_Header)), std::string::npos);
  EXPECT_NE(page.find("font-size: " + Px(kFontSize_Normal)), std::string::npos);
  EXPECT_NE(page.find("<h2>user.json</h2>"), std::string::npos);
}

TEST(RenderHtmlTest, SeveralPanelsGetAPersonaSwitcher) {
  const RenderPage page{"<file>.csv",
                        {RenderPanel{"a&b.json", Result("one", {})},
                         RenderPanel{"internal.json", Result("two", {})}}};
  const std::string html = whatsnew::render::RenderHtml(page);
  EXPECT_NE(html.find("<title>What&#39;s New preview: &lt;file&gt;.csv</title>"),
            std::string::npos);
  EXPECT_NE(html.find("<input type=\"radio\" name=\"persona\" id=\"persona-1\" checked>"
                      "<label for=\"persona-1\">a&amp;b.json</label>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<input type=\"radio\" name=\"persona\" id=\"persona-2\">"
                      "<label for=\"persona-2\">internal.json</label>"),
            std::string::npos);
  // Radio button n shows panel n by a style rule alone, so both ids must count from 1 in step.
  for (const char* n : {"1", "2"}) {
    SCOPED_TRACE(n);
    const std::string id = n;
    EXPECT_NE(html.find("#persona-" + id + ":checked ~ #panel-" + id + " { display: block; }"),
              std::string::npos);
    EXPECT_NE(html.find("<section class=\"panel\" id=\"panel-" + id + "\">"), std::string::npos);
  }
  EXPECT_LT(html.find(">one</div>"), html.find(">two</div>"));
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

// Runs and store entries are added out of order here, yet the output has kStyleItemName before
// kStyleLink and "a" before "b".
TEST(RenderJsonTest, MembersRunsAndStoreInTheirOrder) {
  using namespace zelmwhatsnew;
  RenderResult result;
  result.text = "Tags \"x\"\n";
  result.isAnythingNew = true;
  result.styles[kStyleLink].push_back({{5, 3}, u"https://t.test/?a=\"b\""});
  result.styles[kStyleItemName].push_back({{0, 4}, u""});
  // JSON passes offsets on as they are, with no clamping to the text.
  result.styles[kStyleItemName].push_back({{-1, -2}, u""});
  // Indexing alone creates the entry, so a style without runs is written as an empty list.
  result.styles[kStyleSeparator];
  result.store = {{"b", "\x01"}, {"a", "1"}};
  EXPECT_EQ(whatsnew::render::RenderJson(result),
            "{\"text\": \"Tags \\\"x\\\"\\n\", \"isAnythingNew\": true, "
            "\"isAnythingNeedingRating\": false, \"styles\": {\"kStyleItemName\": [[0, 4, \"\"], "
            "[-1, -2, \"\"]], \"kStyleLink\": [[5, 3, \"https://t.test/?a=\\\"b\\\"\"]], "
            "\"kStyleSeparator\": []}, \"store\": {\"a\": \"1\", \"b\": \"\\u0001\"}}\n");
}

}  // namespace
