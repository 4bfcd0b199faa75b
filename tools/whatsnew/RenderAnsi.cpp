#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>

#include "RenderFormats.h"
#include "StyleRuns.h"

namespace whatsnew {
namespace {

using namespace zelmwhatsnew;

// Select Graphic Rendition parameters of each style; styles without any are
// drawn plain. The two status label runs cover the same text: green, bold.
std::string_view SgrOf(StyleID style) {
  switch (style) {
    case kStyleItemName:
    case kStyleStatusLabelSecondary:
      return "1";
    case kStyleAside:
    case kStyleSeparator:
      return "2";
    case kStyleMessage:
      return "36";
    case kStyleStatusLabel:
      return "32";
    case kStyleReviewNote:
      return "33";
    case kStyleCommitLink:
    case kStyleLink:
    case kStyleIssueLink:
      return "4;34";
    default:
      return "";
  }
}

constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kStringTerminator = "\x1b\\";

// A URL for OSC 8: printable ASCII only. Control characters are dropped, so
// that the address cannot end the sequence early; other bytes, the blank
// among them, are percent-encoded.
std::string SanitizedUrl(std::string_view url) {
  std::string out;
  while (!url.empty()) {
    const std::size_t control = ControlCharLength(url);
    const auto byte = static_cast<unsigned char>(url[0]);
    if (control != 0) {
      url.remove_prefix(control);
      continue;
    }
    if (byte > 0x20 && byte < 0x7F) {
      out += url[0];
    } else {
      char encoded[4];
      std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
      out += encoded;
    }
    url.remove_prefix(1);
  }
  return out;
}

// The drawing state of a stretch of text: its SGR parameters and its link.
struct Pen {
  std::string sgr;
  std::string url;
  bool operator==(const Pen&) const = default;
};

// Walks the text from run boundary to run boundary and writes each stretch
// with the pen of the runs that cover it.
class AnsiWriter {
 public:
  AnsiWriter(std::string_view text, std::vector<PlacedRun> runs)
      : text_(text), runs_(std::move(runs)) {}

  std::string Write() {
    struct Event {
      std::size_t at;
      bool starts;
      std::size_t run;
    };
    std::vector<Event> events;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      events.push_back({runs_[i].start, true, i});
      events.push_back({runs_[i].end, false, i});
    }
    // At one offset, runs begin before they end, so that an empty run is
    // active (and drawn as nothing) in between.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      return std::tuple(a.at, !a.starts, a.run) < std::tuple(b.at, !b.starts, b.run);
    });
    std::size_t at = 0;
    for (std::size_t e = 0; e < events.size();) {
      const std::size_t boundary = events[e].at;
      Emit(at, boundary);
      at = boundary;
      for (; e < events.size() && events[e].at == boundary; ++e)
        Apply(events[e].run, events[e].starts);
    }
    Emit(at, text_.size());
    SwitchTo(Pen{});
    return out_;
  }

 private:
  void Apply(std::size_t run, bool starts) {
    if (starts) {
      active_.push_back(run);
    } else {
      active_.erase(std::find(active_.begin(), active_.end(), run));
    }
  }

  // The pen of the runs active now, in the order in which they began; the
  // latest link wins.
  Pen CurrentPen() const {
    Pen pen;
    std::vector<std::size_t> order = active_;
    std::sort(order.begin(), order.end());
    for (const std::size_t i : order) {
      const std::string_view sgr = SgrOf(runs_[i].style);
      if (!sgr.empty()) pen.sgr += (pen.sgr.empty() ? "" : ";") + std::string(sgr);
      if (IsLinkStyle(runs_[i].style) && !runs_[i].target.empty()) pen.url = runs_[i].target;
    }
    return pen;
  }

  void SwitchTo(const Pen& pen) {
    if (pen == pen_) return;
    if (pen.url != pen_.url) {
      if (!pen_.url.empty()) Osc8("");
      if (!pen.url.empty()) Osc8(SanitizedUrl(pen.url));
    }
    if (pen.sgr != pen_.sgr) {
      if (!pen_.sgr.empty()) out_ += std::string(kEsc) + "[0m";
      if (!pen.sgr.empty()) out_ += std::string(kEsc) + "[" + pen.sgr + "m";
    }
    pen_ = pen;
  }

  void Osc8(const std::string& url) {
    out_ += std::string(kEsc) + "]8;;" + url + std::string(kStringTerminator);
  }

  void Emit(std::size_t from, std::size_t to) {
    if (from >= to) return;
    SwitchTo(CurrentPen());
    out_ += WithoutControls(text_.substr(from, to - from));
  }

  std::string_view text_;
  std::vector<PlacedRun> runs_;
  std::vector<std::size_t> active_;
  Pen pen_;
  std::string out_;
};

}  // namespace

std::string RenderAnsi(const RenderResult& result, bool color) {
  if (!color) return RenderText(result);
  return AnsiWriter(result.text, PlaceRuns(result.styles, result.text)).Write();
}

}  // namespace whatsnew
