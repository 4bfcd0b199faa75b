#include "render/HtmlFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string_view>

#include "common/HtmlText.h"
#include "render/StyleRuns.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace whatsnew::render {
namespace {

using namespace zelmwhatsnew;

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
      AppendHtmlEscaped(out_, text_.substr(at, boundary - at));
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
      AppendHtmlEscaped(out_, placed.target);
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
    if (found == classes_.end())
      found = classes_.emplace(style, HtmlEscaped(StyleName(style))).first;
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
  AppendHtmlEscaped(out, panel.label);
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
    AppendHtmlEscaped(out, page.panels[i - 1].label);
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

std::string RenderHtml(const RenderPage& page) {
  const bool several = page.panels.size() > 1;
  std::string out;
  out.reserve(PageSizeEstimate(page));
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>What&#39;s New preview: " + HtmlEscaped(page.file) + "</title>\n";
  out += "<style>\n" + PreviewStyleSheet(several ? page.panels.size() : 0) +
         "</style>\n</head>\n<body>\n";
  out += "<h1>What&#39;s New preview: " + HtmlEscaped(page.file) + "</h1>\n";
  if (several) {
    AppendSwitcher(out, page);
  } else {
    AppendPanel(out, page.panels.front(), 1);
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace whatsnew::render
