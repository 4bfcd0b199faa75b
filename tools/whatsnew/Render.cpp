#include "Render.h"

#include <charconv>
#include <iostream>
#include <memory>

#include "Error.h"
#include "RenderFormats.h"

namespace whatsnew {
namespace {

constexpr RenderFormat kFormats[] = {
    {"text", RenderText},
    {"json", RenderJson},
};

RenderResult Render(const RenderOptions& options) {
  HostSession session(options.host);
  zelmwhatsnew::FeatureListData& list = session.List();
  for (const std::string& key : options.rate) list.MarkItemHasBeenRated(ToUTF8(key));

  const zelmwhatsnew::Flags flags(options.flags);
  RenderResult result;
  result.isAnythingNew = list.IsAnythingNew(flags);
  result.isAnythingNeedingRating = list.IsAnythingNeedingRating();
  auto shown = options.shownItems ? std::make_shared<zelmwhatsnew::ItemMap>() : nullptr;
  const zelm::UTF16String text = list.GetFormattedTextForDisplay(
      flags, zelm::UTF8to16(ToUTF8(options.separator)), result.styles, shown);
  result.text = ToStd(text);
  if (shown) result.shownItems = std::move(*shown);
  result.store = session.GetStore().Entries();
  return result;
}

}  // namespace

std::span<const RenderFormat> RenderFormats() { return kFormats; }

std::string StyleName(zelmwhatsnew::StyleID style) {
  using namespace zelmwhatsnew;
  switch (style) {
    case kStyleItemName:
      return "kStyleItemName";
    case kStyleItemDescription:
      return "kStyleItemDescription";
    case kStyleChangeText:
      return "kStyleChangeText";
    case kStyleMessage:
      return "kStyleMessage";
    case kStyleAside:
      return "kStyleAside";
    case kStyleCommitLink:
      return "kStyleCommitLink";
    case kStyleLink:
      return "kStyleLink";
    case kStyleIssueLink:
      return "kStyleIssueLink";
    case kStyleStatusLabel:
      return "kStyleStatusLabel";
    case kStyleReviewNote:
      return "kStyleReviewNote";
    case kStyleStatusLabelSecondary:
      return "kStyleStatusLabelSecondary";
    case kStyleSeparator:
      return "kStyleSeparator";
  }
  return std::to_string(static_cast<int>(style));  // a value the library does not record
}

std::optional<std::uint8_t> ParseFlags(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars takes no sign, no blanks and no second prefix: exactly the
  // digits of the base must remain.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || value > 255) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

int RunRender(const RenderOptions& options) {
  for (const RenderFormat& format : kFormats) {
    if (format.name == options.format) {
      const std::string out = format.render(Render(options));
      std::cout << out << std::flush;
      return 0;
    }
  }
  throw Error("whatsnew: render: unknown format " + options.format);
}

}  // namespace whatsnew
