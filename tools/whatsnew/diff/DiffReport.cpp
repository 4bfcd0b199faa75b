/*
 * Renders the results of a comparison or of a store review, as text or as JSON; it decides nothing
 * about pairing or the gate itself. The public functions at the end walk the lists of a Report,
 * Verdict or StateReview in the order given and leave each entry to a small helper. The text and
 * JSON forms share the helpers that word an effect, so both tell the same story. Effects are
 * worded for the audience found in the new side, since that is the file users will be shown.
 */
#include "diff/DiffReport.h"

#include "common/Json.h"
#include "common/Utf8.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::diff {
namespace {

namespace authoring = zelmwhatsnew::authoring;

std::string GuidText(const zelmwhatsnew::Guid& guid) { return ToStd(guid.AsUTF8String()); }

// Tests the line's field, whereas the printed texts come from Written. These two tests choose
// between the "shown" and "not shown" wordings and between "asked again" and "no longer asks".
bool HasMessage(const ChangeLine& line) { return !line.Field(Column::kDescription).empty(); }
bool HasRequest(const ChangeLine& line) { return !line.Field(Column::kRequestFeedback).empty(); }

// The two spellings of one way of pairing: json is the stable word for tools, text completes
// "paired by ..." in the report.
struct PairingNames {
  const char* json;
  const char* text;
};

// By PairedBy.
constexpr PairingNames kPairings[] = {{"seen-identity", "same seen identity"},
                                      {"item-and-key", "same item and issue key"},
                                      {"message", "same message"},
                                      {"issue-key", "same issue key"},
                                      {"similar-message", "similar message"}};

// The enumerator's value is the index, so kPairings must have one entry per enumerator in the
// order PairedBy declares them.
const PairingNames& NamesOf(PairedBy how) { return kPairings[static_cast<std::size_t>(how)]; }

// Who a line or an item reaches: users with the internal-features right
// only, under an internal section or in a feature hidden from external
// users; and the users of one platform only, for a line that names one.
struct Audience {
  bool internalOnly = false;
  // Holds the display name rather than the text of the column, and goes into sentences and JSON as
  // it stands.
  std::string platform;  // "Windows" or "macOS"; empty for every platform
};

// Works out the audience of an item, or of one line under it when line is not null. An item as a
// whole has no platform, so callers reporting on items pass null.
Audience AudienceOf(const Side& side, std::string_view key, const ChangeLine* line) {
  Audience audience;
  // A key without an entry in side.items is no error: the section key alone then decides whether
  // the audience is internal.
  const auto item = side.items.find(key);
  audience.internalOnly = authoring::IsInternalSectionKey(key) ||
                          (item != side.items.end() && item->second->IsItemInternalOverride());
  if (line != nullptr) {
    const std::string_view platform = line->Field(Column::kRelevantPlatform);
    // A malformed platform is treated like an empty one, so the line counts as reaching every
    // platform.
    if (!platform.empty() && !authoring::IsMalformedPlatform(platform)) {
      audience.platform = ToStd(authoring::PlatformDisplayName(platform, "Windows"));
    }
  }
  return audience;
}

Audience AudienceOf(const Side& side, const ChangeLine& line) {
  return AudienceOf(side, ItemOf(line), &line);
}

// Brings its own leading blank, so callers append it directly and get no stray blank when there is
// no platform.
std::string OnPlatform(const Audience& audience) {
  return audience.platform.empty() ? "" : " on " + audience.platform;
}

// "users", "internal users on macOS": who of those who saw something.
std::string Users(const Audience& audience) {
  return (audience.internalOnly ? "internal users" : "users") + OnPlatform(audience);
}

// "every user", "internal users on macOS only": who sees something new.
std::string Everyone(const Audience& audience) {
  // The closing "only" belongs to the internal wording alone: external users on macOS give "every
  // user on macOS", internal ones "internal users on macOS only".
  return audience.internalOnly ? "internal users" + OnPlatform(audience) + " only"
                               : "every user" + OnPlatform(audience);
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
  return out;
}

// Uses JSON escaping in the text report too, so that a message with line breaks or quotes stays on
// one line with clear ends.
std::string Quoted(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

// "1 heading", "2 headings".
std::string Count(std::size_t count, const std::string& noun) {
  // Adds a plain "s" for every count but 1, zero included, so the noun must form its plural that
  // way.
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Says what the edit of a paired line does to users, from its two identities: a different seen
// identity concerns showing, a different rated identity concerns the rating request. Both may
// apply and are then joined by a comma; when neither differs the result is empty. Whether the new
// line still has a message or a request picks the wording.
std::string PairEffect(const Report& report, const LinePair& pair) {
  const Audience audience = AudienceOf(report.after, *pair.after);
  std::vector<std::string> effects;
  if (pair.before->seen != pair.after->seen) {
    effects.push_back(HasMessage(*pair.after)
                          ? "shown as new again to " + Users(audience) + " who saw line " +
                                std::to_string(pair.before->fileLine) + " of " + report.before.name
                          : "no longer shown: its message is empty");
  }
  if (pair.before->rated != pair.after->rated) {
    effects.push_back(HasRequest(*pair.after)
                          ? Users(audience) + " who rated " + std::string(ItemOf(*pair.after)) +
                                " are asked again"
                          : "no longer asks for a rating");
  }
  return Joined(effects);
}

// Showing and rating are independent here: a line with a request but no message gives "not shown:
// its message is empty, asks for a rating".
std::string AddedEffect(const Report& report, const ChangeLine& line) {
  std::string effect = HasMessage(line)
                           ? "shown as new to " + Everyone(AudienceOf(report.after, line))
                           : "not shown: its message is empty";
  if (HasRequest(line)) effect += ", asks for a rating";
  return effect;
}

// A changed heading identity matters only if some line under the item in NEW has a message, so the
// lines of the item are searched rather than the item itself.
std::string ItemSeenEffect(const Report& report, const ItemChange& item) {
  return ItemHasLineWith(report.after, item.key, Column::kDescription)
             ? "shown as new again to " + Users(AudienceOf(report.after, item.key, nullptr)) +
                   " who saw it"
             : "not shown: no change line has a message";
}

// Same scheme as ItemSeenEffect, with the rating request as the column that one of the item's
// lines must fill.
std::string ItemRatedEffect(const Report& report, const ItemChange& item) {
  return ItemHasLineWith(report.after, item.key, Column::kRequestFeedback)
             ? Users(AudienceOf(report.after, item.key, nullptr)) + " who rated it are asked again"
             : "no longer asks for a rating";
}

// Gives "new.csv:12", so side must be the one the line was loaded from.
std::string Where(const Side& side, const ChangeLine& line) {
  return side.name + ":" + std::to_string(line.fileLine);
}

std::string ShortTitle(Column column) { return std::string(authoring::InfoOf(column).shortTitle); }

// "  Public/Internal message: "text"" for the written message and rating
// request of an added or removed line.
std::string WrittenText(const Side& side, const ChangeLine& line) {
  // The rating request comes before the message, and an empty column gives no row, so a line with
  // neither adds nothing to the report.
  std::string out;
  for (const Column column : {Column::kRequestFeedback, Column::kDescription}) {
    const std::string_view text = Written(side, line, column);
    if (!text.empty()) out += "  " + ShortTitle(column) + ": " + Quoted(text) + "\n";
  }
  return out;
}

// Builds one headline and, below it, an indented row for each column that differs. A line moved
// between items names both, as "A -> B"; otherwise the item appears once.
std::string PairText(const Report& report, const LinePair& pair) {
  const std::string items =
      ItemOf(*pair.before) == ItemOf(*pair.after)
          ? std::string(ItemOf(*pair.after))
          : std::string(ItemOf(*pair.before)) + " -> " + std::string(ItemOf(*pair.after));
  std::vector<std::string> titles;
  std::string texts;
  // One pass fills both parts: the titles go into the headline, the old and new texts into the
  // rows under it.
  for (const ColumnChange& change : pair.columns) {
    titles.push_back(ShortTitle(change.column));
    texts += "  " + ShortTitle(change.column) + ": " + Quoted(change.before) + " -> " +
             Quoted(change.after) + "\n";
  }
  // The verb follows the number of titles: one column "differs", two "differ".
  return "changed " + Where(report.before, *pair.before) + " -> " +
         Where(report.after, *pair.after) + " in " + items + ", paired by " +
         NamesOf(pair.how).text + ": " + Joined(titles) +
         (titles.size() == 1 ? " differs" : " differ") + "; " + PairEffect(report, pair) + "\n" +
         texts;
}

// An item can get two headlines, one for the seen and one for the rated identity, each with its
// own reasons and effect. The field rows follow once, after both.
std::string ItemText(const Report& report, const ItemChange& item) {
  // The old key is added only when it changed, as in "item B (was A)".
  const std::string name =
      "item " + std::string(item.key) +
      (item.beforeKey == item.key ? "" : " (was " + std::string(item.beforeKey) + ")");
  std::string out;
  if (!item.seenReasons.empty()) {
    out += name + ": seen identity changes (" + Joined(item.seenReasons) +
           "): " + ItemSeenEffect(report, item) + "\n";
  }
  if (!item.ratedReasons.empty()) {
    out += name + ": rated identity changes (" + Joined(item.ratedReasons) +
           "): " + ItemRatedEffect(report, item) + "\n";
  }
  for (const ItemFieldChange& field : item.fields) {
    out += "  " + std::string(field.field) + ": " + Quoted(field.before) + " -> " +
           Quoted(field.after) + "\n";
  }
  return out;
}

std::string UserName(const Verdict& verdict) {
  return verdict.internalUser ? "internal" : "external";
}

// Lists what the simulated user meets again, one entry a line, then sums it up in the gate line.
// That last line is written even when the lists are empty, so a passing run also shows its status
// and counts.
std::string VerdictText(const Report& report, const Verdict& verdict) {
  std::string out;
  for (const SeenAgain& line : verdict.lines) {
    out += "seen again: " + Where(report.after, *line.after) + " in " +
           std::string(ItemOf(*line.after)) + ", shown before as " +
           Where(report.before, *line.before) + "\n";
  }
  for (const std::string_view key : verdict.headings) {
    out += "seen again: the heading of " + std::string(key) +
           ", with no line new to the user under it\n";
  }
  for (const std::string_view key : verdict.ratings) {
    out += "asked again: the rating of " + std::string(key) + "\n";
  }
  // Status takes the report as well as the verdict, and RunDiff returns the same call's result, so
  // the printed status matches the exit status.
  return out + "gate: status " + std::to_string(verdict.Status(report)) + " (--fail-on " +
         std::string(NameOf(verdict.failOn)) + "); an " + UserName(verdict) +
         " user who saw all of " + report.before.name + " sees in " + report.after.name + ": " +
         Count(verdict.lines.size(), "change line") + " again, " +
         Count(verdict.headings.size(), "heading") + " again, " +
         Count(verdict.ratings.size(), "rating") + " asked again; " +
         Count(verdict.newLines, "new change line") + "\n";
}

// "2 kept, 0 changed".
std::string Counts(std::initializer_list<std::pair<std::size_t, const char*>> counts) {
  // Unlike Count, prints each word unchanged whatever the number: a count of 1 with "items" gives
  // "1 items".
  std::string out;
  for (const auto& [count, what] : counts) {
    out += (out.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  }
  return out;
}

// An empty platform is written as an empty string, not left out, so the member is present for each
// audience.
Json AudienceJson(const Audience& audience) {
  return Json{{"users", audience.internalOnly ? "internal" : "external"},
              {"platform", audience.platform}};
}

// side must be the file that holds the line, because the audience is looked up among that side's
// items. The old line of a pair is thus described by OLD, the new one by NEW.
Json LineJson(const Side& side, const ChangeLine& line) {
  return Json{{"line", line.fileLine},
              {"item", ItemOf(line)},
              {"seenGuid", GuidText(line.seen)},
              {"ratedGuid", GuidText(line.rated)},
              {"audience", AudienceJson(AudienceOf(side, line))}};
}

// The line with its written message, for an added or a removed line.
Json LineWithMessageJson(const Side& side, const ChangeLine& line) {
  Json out = LineJson(side, line);
  out["message"] = Written(side, line, Column::kDescription);
  return out;
}

// Carries both the column's title and its field key, so a tool can match on the key while showing
// the title.
Json ColumnJson(const ColumnChange& change) {
  const authoring::ColumnInfo& info = authoring::InfoOf(change.column);
  return Json{{"column", info.title},
              {"key", info.fieldKey},
              {"old", change.before},
              {"new", change.after}};
}

// The two flags repeat the comparisons made in PairEffect; a change to what counts as a changed
// identity has to be made in both places.
Json PairJson(const Report& report, const LinePair& pair) {
  Json columns = Json::array();
  for (const ColumnChange& change : pair.columns) columns.push_back(ColumnJson(change));
  return Json{{"old", LineJson(report.before, *pair.before)},
              {"new", LineJson(report.after, *pair.after)},
              {"pairedBy", NamesOf(pair.how).json},
              {"fields", std::move(columns)},
              {"seenChanges", pair.before->seen != pair.after->seen},
              {"ratedChanges", pair.before->rated != pair.after->rated},
              {"effect", PairEffect(report, pair)}};
}

// The flags are derived from the reason lists: seenChanges is true exactly when seenReasons has
// entries. Identities come from the item on each side, while the audience is that of NEW.
Json ItemJson(const Report& report, const ItemChange& item) {
  Json fields = Json::array();
  for (const ItemFieldChange& field : item.fields) {
    fields.push_back(Json{{"field", field.field}, {"old", field.before}, {"new", field.after}});
  }
  Json out{{"key", item.key},
           {"oldKey", item.beforeKey},
           {"seenChanges", !item.seenReasons.empty()},
           {"seenReasons", item.seenReasons},
           {"ratedChanges", !item.ratedReasons.empty()},
           {"ratedReasons", item.ratedReasons},
           {"fields", std::move(fields)},
           {"oldSeenGuid", GuidText(item.before->GetItemSeenGuid())},
           {"newSeenGuid", GuidText(item.after->GetItemSeenGuid())},
           {"oldRatedGuid", GuidText(item.before->GetItemRatedGuid())},
           {"newRatedGuid", GuidText(item.after->GetItemRatedGuid())},
           {"audience", AudienceJson(AudienceOf(report.after, item.key, nullptr))}};
  // Filled under the same conditions as the two flags, so an item with only field changes gets an
  // empty effect string.
  std::vector<std::string> effects;
  if (!item.seenReasons.empty()) effects.push_back(ItemSeenEffect(report, item));
  if (!item.ratedReasons.empty()) effects.push_back(ItemRatedEffect(report, item));
  out["effect"] = Joined(effects);
  return out;
}

// A short reference, just enough to find a line; the seen and rated identities and the audience
// are left to LineJson.
Json LineRefJson(const ChangeLine& line) {
  return Json{{"line", line.fileLine}, {"item", ItemOf(line)}};
}

// Lines seen again carry references to both files, whereas headings and ratings are plain lists of
// item keys and newLinesShown is a bare number.
Json VerdictJson(const Report& report, const Verdict& verdict) {
  Json lines = Json::array();
  for (const SeenAgain& line : verdict.lines) {
    lines.push_back(Json{{"old", LineRefJson(*line.before)}, {"new", LineRefJson(*line.after)}});
  }
  return Json{{"failOn", NameOf(verdict.failOn)},
              {"status", verdict.Status(report)},
              {"user", UserName(verdict)},
              {"linesSeenAgain", std::move(lines)},
              {"headingsSeenAgain", verdict.headings},
              {"ratingsAskedAgain", verdict.ratings},
              {"newLinesShown", verdict.newLines}};
}

// Turns borrowed line pointers into an array, keeping their order. make is called once for each
// line and must not meet a null pointer; an empty list gives an empty array, not null.
template <typename Make>
Json ArrayOf(const std::vector<const ChangeLine*>& lines, const Make& make) {
  Json out = Json::array();
  for (const ChangeLine* line : lines) out.push_back(make(*line));
  return out;
}

}  // namespace

// The entries follow the order of the report's own lists; nothing is sorted here. The line counts
// start with "kept", a plain number in the report, so unchanged lines are counted but not listed.
std::string ReportText(const Report& report, const Verdict& verdict) {
  std::string out = report.before.name + " -> " + report.after.name + ": change lines: " +
                    Counts({{report.unchanged, "kept"},
                            {report.changed.size(), "changed"},
                            {report.added.size(), "added"},
                            {report.removed.size(), "removed"}}) +
                    "; items: " +
                    Counts({{report.items.size(), "changed"},
                            {report.addedItems.size(), "added"},
                            {report.removedItems.size(), "removed"}}) +
                    "\n";
  for (const LinePair& pair : report.changed) out += PairText(report, pair);
  for (const ChangeLine* line : report.added) {
    out += "added " + Where(report.after, *line) + " in " + std::string(ItemOf(*line)) + ": " +
           AddedEffect(report, *line) + "\n" + WrittenText(report.after, *line);
  }
  // Removed lines are located in and worded from OLD, and have no effect text, unlike the added
  // ones above.
  for (const ChangeLine* line : report.removed) {
    out += "removed " + Where(report.before, *line) + " in " + std::string(ItemOf(*line)) + "\n" +
           WrittenText(report.before, *line);
  }
  for (const ItemChange& item : report.items) out += ItemText(report, item);
  for (const std::string_view key : report.addedItems) {
    out += "item added: " + std::string(key) + "\n";
  }
  for (const std::string_view key : report.removedItems) {
    out += "item removed: " + std::string(key) + "\n";
  }
  return out + VerdictText(report, verdict);
}

// Builds the nested arrays first and moves them into the final object, which avoids copying them.
// The newline is added after the dump, so the output ends as a complete line.
std::string ReportJson(const Report& report, const Verdict& verdict) {
  Json changed = Json::array();
  for (const LinePair& pair : report.changed) changed.push_back(PairJson(report, pair));
  Json items = Json::array();
  for (const ItemChange& item : report.items) items.push_back(ItemJson(report, item));
  // The closures hold the report by reference, which is sound because ArrayOf calls them before
  // this function returns. Only added lines get an "effect" member.
  auto added = [&report](const ChangeLine& line) {
    Json out = LineWithMessageJson(report.after, line);
    out["effect"] = AddedEffect(report, line);
    return out;
  };
  auto removed = [&report](const ChangeLine& line) {
    return LineWithMessageJson(report.before, line);
  };
  return DumpJson(Json{{"formatVersion", kFormatVersion},
                       {"old", report.before.name},
                       {"new", report.after.name},
                       {"identitiesChange", report.IdentitiesChange()},
                       {"unchanged", report.unchanged},
                       {"changed", std::move(changed)},
                       {"added", ArrayOf(report.added, added)},
                       {"removed", ArrayOf(report.removed, removed)},
                       {"items", std::move(items)},
                       {"addedItems", report.addedItems},
                       {"removedItems", report.removedItems},
                       {"gate", VerdictJson(report, verdict)}}) +
         "\n";
}

// Everything is told from the one loaded file, as the store has no lines to refer to. The stored
// identities are summed up as, for example, "3 of 10 match nothing", and those 3 are listed at the
// end.
std::string ReviewText(const std::string& store, const StateReview& review) {
  std::string out =
      store + " -> " + review.after.name + ": new for this user: " +
      Counts({{review.newLines.size(), "change lines"}, {review.newItems.size(), "items"}}) +
      "; not rated: " + Counts({{review.unrated.size(), "items"}}) +
      "; stored identities: " + std::to_string(review.dead.size()) + " of " +
      std::to_string(review.stored) + " match nothing\n";
  for (const ChangeLine* line : review.newLines) {
    out += "new " + Where(review.after, *line) + " in " + std::string(ItemOf(*line)) + "\n";
  }
  for (const std::string_view key : review.newItems) out += "new item " + std::string(key) + "\n";
  for (const std::string_view key : review.unrated) out += "not rated: " + std::string(key) + "\n";
  for (const std::string& guid : review.dead) out += "matches nothing: " + guid + "\n";
  return out;
}

// Gives the same findings as ReviewText. storedIdentities is the total as a number, while
// deadIdentities lists the identities themselves, so a tool takes the length of the latter for its
// count.
std::string ReviewJson(const std::string& store, const StateReview& review) {
  // Uses its own small record instead of LineJson: the seen identity is what was looked up in the
  // store, and no audience is given.
  auto newLine = [](const ChangeLine& line) {
    return Json{{"line", line.fileLine}, {"item", ItemOf(line)}, {"seenGuid", GuidText(line.seen)}};
  };
  return DumpJson(Json{{"formatVersion", kFormatVersion},
                       {"store", store},
                       {"new", review.after.name},
                       {"newLines", ArrayOf(review.newLines, newLine)},
                       {"newItems", review.newItems},
                       {"unrated", review.unrated},
                       {"storedIdentities", review.stored},
                       {"deadIdentities", review.dead}}) +
         "\n";
}

}  // namespace whatsnew::diff
