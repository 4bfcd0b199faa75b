/*
 * Builds the HTML page by appending to a single string, from the head down to the last section.
 * RenderHtmlPage writes the frame and one section per release, and AppendReleaseItems fills in the
 * items, so the same item markup can be used without the page around it. Text of the notes passes
 * through AppendHtmlEscaped: directly in attributes and the title element, where a <br> would not
 * work as markup, and through AppendText elsewhere.
 */
#include "publish/HtmlNotes.h"

#include <algorithm>

#include "common/HtmlText.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace whatsnew::publish {
namespace {

// The page's own rules, after the preview's: the release notes stand in
// the preview's panel card, headed by release and item. Descriptions and
// lines keep their blanks and tabs, as the panel does.
std::string NotesStyleSheet() {
  // The cast drops any fraction, so 13.5 becomes "13px"; std::to_string on the float itself would
  // write six decimals.
  const auto px = [](float size) { return std::to_string(static_cast<int>(size)) + "px"; };
  return ".notes { line-height: 1.45; font-size: " + px(zelmwhatsnew::kFontSize_Normal) +
         "; }\n"
         ".notes h1 { font-size: " +
         px(zelmwhatsnew::kFontSize_Title) +
         "; font-weight: bold; margin: 8px 0 8px; }\n"
         ".release h2 { font-size: " +
         px(zelmwhatsnew::kFontSize_Buttons) +
         "; font-weight: bold; color: #1f4f99; margin: 24px 0 4px; padding-bottom: 4px;\n"
         "  border-bottom: 1px solid #e3e6ea; }\n"
         ".release h3 { font-weight: normal; margin: 16px 0 2px; }\n"
         ".release h3 .kStyleStatusLabel { margin-left: 12px; }\n"
         ".release p, .release li { white-space: pre-wrap; }\n"
         ".release p { margin: 2px 0 6px; }\n"
         ".release ul { margin: 4px 0 8px; padding-left: 1.6em; }\n"
         ".release li { margin: 2px 0; }\n"
         ".release a { color: #1a56db; }\n";
}

// The text with each line feed as a <br>.
void AppendText(std::string& out, std::string_view text) {
  // Runs once more than there are line feeds: "a\nb" gives a<br>b, and an empty text appends
  // nothing and returns at once.
  while (true) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    AppendHtmlEscaped(out, text.substr(0, end));
    if (end == text.size()) return;
    out += "<br>";
    text.remove_prefix(end + 1);
  }
}

// The style goes into the attribute unescaped, so pass only literal class names, never text of the
// notes.
void AppendSpan(std::string& out, std::string_view style, std::string_view text) {
  out += "<span class=\"";
  out += style;
  out += "\">";
  AppendText(out, text);
  out += "</span>";
}

void AppendItem(std::string& out, const Item& item) {
  out += "<h3>";
  AppendSpan(out, "kStyleItemName", item.name);
  if (!item.label.empty()) {
    out += ' ';
    AppendSpan(out, "kStyleStatusLabel", item.label);
  }
  out += "</h3>\n";
  // A link without a description still gets its paragraph; the blank between the two is written
  // only when both exist.
  if (!item.description.empty() || item.link) {
    out += "<p class=\"kStyleItemDescription\">";
    AppendText(out, item.description);
    if (item.link) {
      if (!item.description.empty()) out += ' ';
      out += "<a class=\"kStyleLink\" href=\"";
      AppendHtmlEscaped(out, item.link->url);
      out += "\">";
      AppendText(out, item.link->text);
      out += "</a>";
    }
    out += "</p>\n";
  }
  if (item.lines.empty()) return;
  out += "<ul>\n";
  for (const Line& line : item.lines) {
    out += "<li class=\"kStyleChangeText\">";
    AppendText(out, line.text);
    out += "</li>\n";
  }
  out += "</ul>\n";
}

}  // namespace

void AppendReleaseItems(std::string& out, const Release& release) {
  for (const Item& item : release.items) AppendItem(out, item);
}

std::string RenderHtmlPage(const ReleaseNotes& notes) {
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtmlEscaped(out, notes.title);
  // Of two rules with equal specificity the later one wins, so the notes' rules must follow the
  // preview's to override them.
  out += "</title>\n<style>\n" + PreviewStyleSheet(0) + NotesStyleSheet() +
         "</style>\n</head>\n<body>\n<main class=\"panel notes\">\n<h1>";
  AppendText(out, notes.title);
  out += "</h1>\n";
  for (const Release& release : notes.releases) {
    out += "<section class=\"release\" id=\"";
    AppendHtmlEscaped(out, release.anchor);
    out += "\">\n<h2>";
    AppendText(out, release.title);
    out += "</h2>\n";
    AppendReleaseItems(out, release);
    out += "</section>\n";
  }
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace whatsnew::publish
