#include "render/AnsiFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "render/StyleRuns.h"
#include "render/TextFormat.h"

namespace whatsnew::render {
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
    // The runs begin in their order, which is by start; they end by end and
    // then by position. At one offset, runs begin before they end, so that
    // an empty run is active (and drawn as nothing) in between.
    out_.reserve(text_.size() + 16 * runs_.size());
    std::vector<std::pair<std::size_t, std::size_t>> ends;  // end, run
    ends.reserve(runs_.size());
    for (std::size_t i = 0; i < runs_.size(); ++i) ends.emplace_back(runs_[i].end, i);
    std::sort(ends.begin(), ends.end());
    std::size_t at = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    while (end < ends.size()) {
      const std::size_t boundary =
          begin < runs_.size() ? std::min(runs_[begin].start, ends[end].first) : ends[end].first;
      Emit(at, boundary);
      at = boundary;
      for (; begin < runs_.size() && runs_[begin].start == boundary; ++begin) Begin(begin);
      for (; end < ends.size() && ends[end].first == boundary; ++end) End(ends[end].second);
    }
    Emit(at, text_.size());
    SwitchTo(Pen{});
    return std::move(out_);
  }

 private:
  // Runs begin in index order and leave in any, so active_ stays in the
  // order in which they began.
  void Begin(std::size_t run) { active_.push_back(run); }

  void End(std::size_t run) { active_.erase(std::find(active_.begin(), active_.end(), run)); }

  // The pen of the runs active now, in the order in which they began; the
  // latest link wins. Every stretch but the first follows a boundary where
  // some run began or ended, so the pen is made anew for each, in room kept
  // from the last.
  const Pen& CurrentPen() {
    current_.sgr.clear();
    current_.url.clear();
    for (const std::size_t i : active_) {
      const std::string_view sgr = SgrOf(runs_[i].style);
      if (!sgr.empty()) {
        if (!current_.sgr.empty()) current_.sgr += ';';
        current_.sgr += sgr;
      }
      if (IsLinkStyle(runs_[i].style) && !runs_[i].target.empty()) current_.url = runs_[i].target;
    }
    return current_;
  }

  void SwitchTo(const Pen& pen) {
    if (pen == pen_) return;
    if (pen.url != pen_.url) {
      if (!pen_.url.empty()) Osc8("");
      if (!pen.url.empty()) Osc8(SanitizedUrl(pen.url));
    }
    if (pen.sgr != pen_.sgr) {
      if (!pen_.sgr.empty()) out_ += "\x1b[0m";
      if (!pen.sgr.empty()) {
        out_ += "\x1b[";
        out_ += pen.sgr;
        out_ += 'm';
      }
    }
    pen_ = pen;
  }

  void Osc8(std::string_view url) {
    out_ += kEsc;
    out_ += "]8;;";
    out_ += url;
    out_ += kStringTerminator;
  }

  void Emit(std::size_t from, std::size_t to) {
    if (from >= to) return;
    SwitchTo(CurrentPen());
    AppendWithoutControls(out_, text_.substr(from, to - from));
  }

  std::string_view text_;
  std::vector<PlacedRun> runs_;
  std::vector<std::size_t> active_;
  Pen current_;  // the pen of active_, made by CurrentPen
  Pen pen_;
  std::string out_;
};

}  // namespace

std::string RenderAnsi(const RenderResult& result, bool color) {
  if (!color) return RenderText(result);
  return AnsiWriter(result.text, PlaceRuns(result.styles, result.text)).Write();
}

}  // namespace whatsnew::render
