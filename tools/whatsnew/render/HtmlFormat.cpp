#include "render/HtmlFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string_view>

#include "render/StyleRuns.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace whatsnew::render {
namespace {

using namespace zelmwhatsnew;

// The entity of a character that HTML gives meaning, or an empty view.
constexpr std::string_view EntityOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

// Text and attribute values: the five characters that HTML gives meaning,
// and control characters other than tab and line feed as U+FFFD. The five
// are ASCII, so no character or control character spans one of them.
void AppendEscaped(std::string& out, std::string_view text) { AppendCleaned<EntityOf>(out, text); }

std::string Escape(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
std::string Px(float value) { return Number(value) + "px"; }
std::string Em(float value) { return Number(value) + "em"; }

// A tab stop is kTabWidth blanks of the panel's font; a blank of DejaVu Sans,
// its first font, is 651/2048 em. A wrapped line is indented by two tab
// stops, where the text of a change line begins after its tab, bullet and
// tab.
float TabStopEm() { return static_cast<float>(kTabWidth) * 0.318f; }

// Whether the text begins with the lower-case ASCII prefix, folding only
// ASCII letters of the text: a scheme is ASCII, whatever the address holds.
bool StartsWithAsciiIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// Only web addresses become links; a target with any other scheme (or a
// control character, which no address holds) is shown as text.
bool IsWebAddress(std::string_view target) {
  return (StartsWithAsciiIgnoringCase(target, "http://") ||
          StartsWithAsciiIgnoringCase(target, "https://")) &&
         !HasControls(target);
}

// The page's style sheet. The sizes are the layout constants that the
// library exports for the host's view, in CSS pixels.
std::string StyleSheet(std::size_t panels) {
  std::string css = R"(body { margin: 0; padding: 24px; background: #eef0f3; color: #1f2328;
  font-family: "DejaVu Sans", "Segoe UI", "Noto Color Emoji", sans-serif; }
h1 { font-size: )" + Px(kFontSize_Header) +
                    R"(; font-weight: normal; margin: 0 0 16px; }
.switcher > input { position: absolute; opacity: 0; }
.switcher > label { display: inline-block; padding: 6px 14px; margin: 0 6px 12px 0;
  border: 1px solid #c5cad3; border-radius: 6px; background: #fff; cursor: pointer;
  font-size: )" + Px(kFontSize_Buttons) +
                    R"(; }
.switcher > input:focus-visible + label { outline: 2px solid #1f4f99; }
.switcher > .panel { display: none; }
.panel { box-sizing: border-box; max-width: 940px; background: #fff; border-radius: 10px;
  box-shadow: 0 1px 3px rgba(0, 0, 0, 0.15); padding: 12px )" +
                    Px(static_cast<float>(kRightMargin)) + R"( 20px 20px; }
.panel h2 { font-size: )" +
                    Px(kFontSize_NormalSmall) +
                    R"(; font-weight: normal; color: #6b7280; margin: 0; }
.display { white-space: pre-wrap; overflow-wrap: anywhere; line-height: 1.45; tab-size: )" +
                    std::to_string(kTabWidth) + "; text-indent: " + Em(2 * TabStopEm()) +
                    " each-line hanging; font-size: " + Px(kFontSize_Normal) +
                    R"(; }
.display a { color: #1a56db; }
.kStyleMessage { font-size: )" +
                    Px(kFontSize_Title) +
                    R"(; color: #1f4f99; }
.kStyleItemName { font-size: )" +
                    Px(kFontSize_Header) +
                    R"(; font-weight: bold; }
.kStyleItemDescription { color: #3d4450; }
.kStyleAside { font-size: )" +
                    Px(kFontSize_NormalSmall) +
                    R"(; color: #6b7280; }
.kStyleLink { font-size: )" +
                    Px(kFontSize_Buttons) +
                    R"(; }
.kStyleIssueLink, .kStyleCommitLink { font-family: "DejaVu Sans Mono", monospace;
  font-size: )" + Px(kFontSize_HotSpotCopy) +
                    R"(; }
.kStyleStatusLabel { font-size: )" +
                    Px(kFontSize_HotSpot) +
                    R"(; color: #1e7a34; letter-spacing: 0.04em; }
.kStyleStatusLabelSecondary { font-weight: bold; }
.kStyleReviewNote { font-size: )" +
                    Px(kFontSize_NormalSmall) +
                    R"(; color: #9a5b00; background: #fff3dc; }
.kStyleSeparator { color: #9aa1ab; }
)";
  for (std::size_t i = 1; i <= panels; ++i) {
    const std::string n = std::to_string(i);
    css += "#persona-" + n + ":checked ~ #panel-" + n + " { display: block; }\n";
    css += "#persona-" + n + ":checked + label { background: #1f4f99; color: #fff; " +
           "border-color: #1f4f99; }\n";
  }
  return css;
}

// Writes the display text with its runs as nested elements. Runs that
// enclose one another nest; a run that crosses the end of an enclosing one
// is closed there and opened again after it, so one run may become several
// elements with the same data-run. An empty run is an empty element.
class PanelWriter {
 public:
  PanelWriter(std::string& out, std::string_view text, std::vector<PlacedRun> runs)
      : out_(out), text_(text), runs_(std::move(runs)) {}

  void Write() {
    std::size_t at = 0;
    std::size_t next = 0;  // the next run to open
    while (true) {
      std::size_t boundary = text_.size();
      if (next < runs_.size()) boundary = std::min(boundary, runs_[next].start);
      for (const std::size_t open : stack_) boundary = std::min(boundary, runs_[open].end);
      AppendEscaped(out_, text_.substr(at, boundary - at));
      at = boundary;
      CloseRunsEndingAt(at);
      for (; next < runs_.size() && runs_[next].start == at; ++next) {
        Open(next);
        if (runs_[next].end == at) Close();
      }
      if (at == text_.size() && next == runs_.size() && stack_.empty()) break;
    }
  }

 private:
  void Open(std::size_t run) {
    const PlacedRun& placed = runs_[run];
    const bool link = IsLinkStyle(placed.style) && IsWebAddress(placed.target) && anchors_ == 0;
    out_ += link ? "<a class=\"" : "<span class=\"";
    out_ += ClassOf(placed.style);
    out_ += "\" data-run=\"";
    char index[24];
    out_.append(index, std::to_chars(index, index + sizeof index, placed.index).ptr);
    out_ += '"';
    if (link) {
      out_ += " href=\"";
      AppendEscaped(out_, placed.target);
      out_ += '"';
    }
    out_ += '>';
    stack_.push_back(run);
    anchorOpen_.push_back(link);
    anchors_ += link ? 1 : 0;
  }

  void Close() {
    const bool link = anchorOpen_.back();
    out_ += link ? "</a>" : "</span>";
    anchors_ -= link ? 1 : 0;
    stack_.pop_back();
    anchorOpen_.pop_back();
  }

  void CloseRunsEndingAt(std::size_t at) {
    std::size_t deepest = stack_.size();
    for (std::size_t i = 0; i < stack_.size() && deepest == stack_.size(); ++i) {
      if (runs_[stack_[i]].end <= at) deepest = i;
    }
    if (deepest == stack_.size()) return;
    reopen_.clear();
    while (stack_.size() > deepest) {
      if (runs_[stack_.back()].end > at) reopen_.push_back(stack_.back());
      Close();
    }
    for (auto run = reopen_.rbegin(); run != reopen_.rend(); ++run) Open(*run);
  }

  // The escaped class name of a style, made once per style.
  const std::string& ClassOf(StyleID style) {
    auto found = classes_.find(style);
    if (found == classes_.end()) found = classes_.emplace(style, Escape(StyleName(style))).first;
    return found->second;
  }

  std::string& out_;
  std::string_view text_;
  std::vector<PlacedRun> runs_;
  std::vector<std::size_t> stack_;  // open runs, outermost first
  std::vector<bool> anchorOpen_;    // beside stack_: that element is an <a>
  int anchors_ = 0;                 // <a> cannot nest: inner links become spans
  std::vector<std::size_t> reopen_;
  std::map<StyleID, std::string> classes_;
};

void AppendPanel(std::string& out, const RenderPanel& panel, std::size_t number) {
  out += "<section class=\"panel\" id=\"panel-";
  out += std::to_string(number);
  out += "\">\n<h2>";
  AppendEscaped(out, panel.label);
  out += "</h2>\n<div class=\"display\">";
  PanelWriter(out, panel.result.text, PlaceRuns(panel.result.styles, panel.result.text)).Write();
  out += "</div>\n</section>\n";
}

// The buttons of the personas, then their panels, written into the page
// itself: the panels are most of a large page.
void AppendSwitcher(std::string& out, const RenderPage& page) {
  out += "<div class=\"switcher\">\n";
  for (std::size_t i = 1; i <= page.panels.size(); ++i) {
    const std::string n = std::to_string(i);
    out += "<input type=\"radio\" name=\"persona\" id=\"persona-" + n + "\"" +
           (i == 1 ? " checked" : "") + "><label for=\"persona-" + n + "\">";
    AppendEscaped(out, page.panels[i - 1].label);
    out += "</label>\n";
  }
  for (std::size_t i = 1; i <= page.panels.size(); ++i) AppendPanel(out, page.panels[i - 1], i);
  out += "</div>\n";
}

// Room for the page, so that a large one is not copied as it grows: the
// style sheet, each text and about two elements per run.
std::size_t PageSizeEstimate(const RenderPage& page) {
  std::size_t size = 8192;
  for (const RenderPanel& panel : page.panels) {
    size += panel.result.text.size() + 80 * RunCount(panel.result.styles);
  }
  return size;
}

}  // namespace

std::string PreviewStyleSheet(std::size_t panels) { return StyleSheet(panels); }

std::string RenderHtml(const RenderPage& page) {
  const bool several = page.panels.size() > 1;
  std::string out;
  out.reserve(PageSizeEstimate(page));
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>What&#39;s New preview: " + Escape(page.file) + "</title>\n";
  out += "<style>\n" + StyleSheet(several ? page.panels.size() : 0) + "</style>\n</head>\n<body>\n";
  out += "<h1>What&#39;s New preview: " + Escape(page.file) + "</h1>\n";
  if (several) {
    AppendSwitcher(out, page);
  } else {
    AppendPanel(out, page.panels.front(), 1);
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace whatsnew::render
