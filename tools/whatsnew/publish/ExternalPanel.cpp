#include "publish/ExternalPanel.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Profile.h"
#include "common/Utf8.h"
#include "publish/WebText.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmwhatsnew/authoring/ChangeLines.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"
#include "zelmwhatsnew/authoring/LinkAddress.h"

namespace whatsnew::publish {
namespace {

using zelmwhatsnew::StyleID;
using zelmwhatsnew::StyleMap;
using zelmwhatsnew::authoring::DisplayedChange;
using zelmwhatsnew::authoring::DisplayedItem;
using zelmwhatsnew::authoring::DisplaySpan;

std::size_t End(const DisplaySpan& span) { return span.utf8Start + span.utf8Length; }

// A style run placed on the UTF-8 display text, clamped to it.
struct Piece {
  std::size_t start = 0;
  std::size_t end = 0;
  const zelm::UTF16String* target = nullptr;
};

// The runs of one style, visited once, in text order: the library records
// the runs of a style in the order of the texts they cover, and the items
// and change lines of the display map stand in text order too.
class StyleCursor {
 public:
  StyleCursor(const StyleMap& styles, StyleID style, std::string_view text) : text_(text) {
    const auto found = styles.find(style);
    if (found != styles.end()) runs_ = found->second;
  }

  // The runs that start in [begin, end), in order, valid until the next
  // call; the runs before begin are passed over for good.
  std::span<const Piece> In(std::size_t begin, std::size_t end) {
    found_.clear();
    for (; next_ < runs_.size(); ++next_) {
      const Piece piece = Place(runs_[next_]);
      if (piece.start >= end) break;
      if (piece.start >= begin) found_.push_back(piece);
    }
    return found_;
  }

 private:
  // Offsets past the text are its end, and an offset inside a character
  // moves to the character's end, so that every piece is whole characters.
  Piece Place(const zelmwhatsnew::StyleRun& run) const {
    const std::int64_t start = std::max<std::int64_t>(run.first.first, 0);
    const std::int64_t length = std::max<std::int64_t>(run.first.second, 0);
    return {Boundary(static_cast<std::size_t>(start)),
            Boundary(static_cast<std::size_t>(start + length)), &run.second};
  }

  std::size_t Boundary(std::size_t offset) const {
    std::size_t at = std::min(offset, text_.size());
    while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) ++at;
    return at;
  }

  std::span<const zelmwhatsnew::StyleRun> runs_;
  std::size_t next_ = 0;
  std::string_view text_;
  std::vector<Piece> found_;
};

// The published form of a link target: an https address that parses as an
// absolute URI with a host (authoring::CheckLinkAddress: no blanks, sound
// percent escapes), as it stands; nothing for any other target, which is
// published as text. The library only ever links "View more" to https
// addresses; this keeps it so, and leaves out those a browser would change.
std::optional<std::string> PublishedUrl(const zelm::UTF16String& target) {
  const std::string url = ToStd(target);
  if (url.rfind("https://", 0) != 0 || WebTextOfWellFormed(url) != url) return std::nullopt;
  if (zelmwhatsnew::authoring::CheckLinkAddress(url) !=
      zelmwhatsnew::authoring::AddressProblem::kNone) {
    return std::nullopt;
  }
  return url;
}

// Cuts the published texts out of the display text. Only the runs of the
// styles that carry what the panel says to its user are read: the item's
// name, status label, description and "View more" link, and on a change
// line its text and aside. The layout between them (the tab before a label,
// the two U+FEFF and the tab that open a description line, the line breaks)
// is covered by none of these runs and so is never published; nor is
// anything of the internal view (issue and commit links, review notes, the
// beta key after a name), which has runs of other styles.
class PanelReader {
 public:
  PanelReader(std::string_view text, const StyleMap& styles)
      : text_(text),
        names_(styles, zelmwhatsnew::kStyleItemName, text),
        labels_(styles, zelmwhatsnew::kStyleStatusLabel, text),
        descriptions_(styles, zelmwhatsnew::kStyleItemDescription, text),
        links_(styles, zelmwhatsnew::kStyleLink, text),
        changeTexts_(styles, zelmwhatsnew::kStyleChangeText, text),
        asides_(styles, zelmwhatsnew::kStyleAside, text) {}

  // The item of the headline and description line in [begin, end).
  Item Heading(std::size_t begin, std::size_t end) {
    Item item;
    item.name = First(names_, begin, end);
    item.label = First(labels_, begin, end);
    item.description = First(descriptions_, begin, end);
    const std::span<const Piece> links = links_.In(begin, end);
    if (!links.empty()) {
      if (std::optional<std::string> url = PublishedUrl(*links.front().target)) {
        item.link = Link{Cut(links.front()), std::move(*url)};
      }
    }
    return item;
  }

  // The text of the change line in [begin, end). A change line opens with
  // the tab, bullet and tab of its layout under one kStyleChangeText run,
  // the first run of that style in the line, whatever the translations make
  // of them; it is dropped. The rest of the line's kStyleChangeText runs
  // (its platform text and message) and its kStyleAside run (its version
  // text) follow one another: the text is theirs, in text order.
  std::string ChangeText(std::size_t begin, std::size_t end) {
    std::span<const Piece> texts = changeTexts_.In(begin, end);
    if (!texts.empty() && texts.front().start == begin) texts = texts.subspan(1);
    pieces_.assign(texts.begin(), texts.end());
    const std::span<const Piece> asides = asides_.In(begin, end);
    pieces_.insert(pieces_.end(), asides.begin(), asides.end());
    std::stable_sort(pieces_.begin(), pieces_.end(),
                     [](const Piece& a, const Piece& b) { return a.start < b.start; });
    std::string line;
    std::size_t at = begin;  // text before it is in the line already
    for (const Piece& piece : pieces_) {
      const std::size_t from = std::max(piece.start, at);
      if (piece.end > from) line.append(text_.substr(from, piece.end - from));
      at = std::max(at, piece.end);
    }
    return WebTextOfWellFormed(line);
  }

 private:
  std::string Cut(const Piece& piece) const {
    return WebTextOfWellFormed(text_.substr(piece.start, piece.end - piece.start));
  }

  std::string First(StyleCursor& cursor, std::size_t begin, std::size_t end) {
    const std::span<const Piece> found = cursor.In(begin, end);
    return found.empty() ? std::string() : Cut(found.front());
  }

  std::string_view text_;
  StyleCursor names_;
  StyleCursor labels_;
  StyleCursor descriptions_;
  StyleCursor links_;
  StyleCursor changeTexts_;
  StyleCursor asides_;
  std::vector<Piece> pieces_;
};

// The App Version of the change line's row as the panel's version text
// shows it: resolved when it is a template. Any other text LocalizeIfNecessary
// only converts to UTF-16, and the loader's fields are UTF-8 already, so
// that one is taken as it is.
std::string AppVersion(std::string_view field) {
  if (field.substr(0, 4) != "$$$/") return WebTextOfWellFormed(field);
  return WebTextOfWellFormed(ToStd(zelmwhatsnew::FeatureListData::LocalizeIfNecessary(
      zelm::UTF8String(field.data(), field.size()))));
}

}  // namespace

HostSession LoadForExternalUser(const std::string& file,
                                const std::optional<std::string>& profile) {
  HostProfile host = ProfileOrDefault(profile);
  host.internalFeaturesAllowed = false;
  host.store.clear();
  return HostSession(host, file, ReadFileBytes(file));
}

std::vector<Item> ReadExternalPanel(zelmwhatsnew::FeatureListData& list) {
  if (zelm::feature::IsEntitlementSetToInternalFeaturesAllowed()) {
    throw Error("the host grants the internal-features right, so the panel is an author's");
  }
  StyleMap styles;
  zelmwhatsnew::authoring::DisplayMap map;
  const std::string text = ToStd(list.GetFormattedTextForDisplay(
      zelmwhatsnew::Flags(0), zelm::UTF16String(), styles, nullptr, &map));
  PanelReader reader(text, styles);
  std::vector<Item> items;
  items.reserve(map.items.size());
  for (const DisplayedItem& shown : map.items) {
    const auto found = list.GetFeatureItems().find(shown.key);
    if (found == list.GetFeatureItems().end() ||
        shown.firstChange + shown.changeCount > map.changes.size()) {
      continue;
    }
    // The rows of the item's change lines, for their App Version: the map
    // gives each shown line's place among them.
    const std::vector<zelmwhatsnew::authoring::ChangeLine> rows =
        zelmwhatsnew::authoring::ChangeLinesOf(*found->second);
    const std::span<const DisplayedChange> changes(map.changes.data() + shown.firstChange,
                                                   shown.changeCount);
    const std::size_t headingEnd =
        changes.empty() ? End(shown.span) : changes.front().span.utf8Start;
    Item item = reader.Heading(shown.span.utf8Start, headingEnd);
    const auto& registry = zelm::feature::GetConstBetaFeatureMap();
    const auto feature = registry.find(found->second->GetBetaFeatureInternalKey());
    item.inDevelopment = feature != registry.end() &&
                         feature->second.GetStage() == zelm::feature::kFeatureStageInDevelopment;
    item.lines.reserve(changes.size());
    for (const DisplayedChange& change : changes) {
      Line line{reader.ChangeText(change.span.utf8Start, End(change.span)), std::string()};
      if (change.index < rows.size()) {
        line.appVersion =
            AppVersion(rows[change.index].Field(zelmwhatsnew::authoring::Column::kVersionAdded));
      }
      item.lines.push_back(std::move(line));
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace whatsnew::publish
