/*
 * Words the outcome of a comparison, or of a check against a stored user, as the text or the JSON
 * that the diff command prints. Four public functions lead in: ReportText and ReportJson take a
 * Report with its Verdict, ReviewText and ReviewJson a store's path with its StateReview. Both
 * forms of the report draw their effect phrases from the same helpers (PairEffect, AddedEffect,
 * ItemSeenEffect, ItemRatedEffect), which work out from the two sides who sees or rates something.
 * Lines and items are read through pointers held by the report, so the loaded lists behind them
 * must live until the string is built.
 */
#include "diff/DiffReport.h"

#include <optional>

#include "common/Controls.h"
#include "common/Json.h"
#include "common/JsonOut.h"
#include "common/Utf8.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace whatsnew::diff {
namespace {

namespace authoring = zelmwhatsnew::authoring;

// A file's name or an item's key as a line of the text report shows it:
// a line feed or an escape in it cannot begin a line of its own, nor reach
// a terminal (see ForMessage).
std::string Named(std::string_view text) { return ForMessage(text); }

std::string GuidText(const zelmwhatsnew::Guid& guid) { return ToStd(guid.AsUTF8String()); }

// An empty message keeps a line from being shown, and an empty request means that it asks for no
// rating. The effect phrases below rest on these two tests, so they must agree with what the host
// treats as empty.
bool HasMessage(const ChangeLine& line) { return !line.Field(Column::kDescription).empty(); }
bool HasRequest(const ChangeLine& line) { return !line.Field(Column::kRequestFeedback).empty(); }

// The json name is a fixed token, the value of "pairedBy"; the text name is a phrase that reads on
// after "paired by".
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

// The enumerator's number is the index, with no range check. The rows of kPairings must therefore
// stand in the order of PairedBy, and a new enumerator needs a row there, or this reads past the
// array.
const PairingNames& NamesOf(PairedBy how) { return kPairings[static_cast<std::size_t>(how)]; }

// Who a line or an item reaches: users with the internal-features right
// only, under an internal section or in a feature hidden from external
// users; and the users of one platform only, for a line that names one.
struct Audience {
  bool internalOnly = false;
  std::string platform;  // "Windows" or "macOS"; empty for every platform
};

// A null line asks about the item as a whole, so the platform stays empty. With a line, its
// platform narrows the audience further. The side must be the one that the key and the line come
// from, since the override is looked up among its items.
Audience AudienceOf(const Side& side, std::string_view key, const ChangeLine* line) {
  Audience audience;
  const auto item = side.items.find(key);
  // A key that is not among the side's items counts as not overridden; the test against end() must
  // come before the item is dereferenced.
  audience.internalOnly = authoring::IsInternalSectionKey(key) ||
                          (item != side.items.end() && item->second->IsItemInternalOverride());
  if (line != nullptr) {
    const std::string_view platform = line->Field(Column::kRelevantPlatform);
    // A malformed platform is treated like an empty one: the phrase then names no platform instead
    // of repeating a value that stands for none.
    if (!platform.empty() && !authoring::IsMalformedPlatform(platform)) {
      audience.platform = ToStd(authoring::PlatformDisplayName(platform, "Windows"));
    }
  }
  return audience;
}

Audience AudienceOf(const Side& side, const ChangeLine& line) {
  return AudienceOf(side, ItemOf(line), &line);
}

// Begins with a blank, or is empty, so that callers can append it straight to a noun: "users" + "
// on macOS".
std::string OnPlatform(const Audience& audience) {
  return audience.platform.empty() ? "" : " on " + audience.platform;
}

// "users", "internal users on macOS": who of those who saw something.
std::string Users(const Audience& audience) {
  return (audience.internalOnly ? "internal users" : "users") + OnPlatform(audience);
}

// "every user", "internal users on macOS only": who sees something new.
std::string Everyone(const Audience& audience) {
  // The closing "only" belongs to internal users alone. A line for one platform that external
  // users see too gives "every user on macOS".
  return audience.internalOnly ? "internal users" + OnPlatform(audience) + " only"
                               : "every user" + OnPlatform(audience);
}

// Nothing comes before the first word, and an empty list gives an empty string. The separator
// depends on whether anything has been written yet, so {"a", "b"} gives "a, b".
std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
  return out;
}

// Column values are shown as JSON strings in the text report too, quotes included, so that a
// message holding a line feed or a quote stays one readable value on its line.
std::string Quoted(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

// "1 heading", "2 headings".
std::string Count(std::size_t count, const std::string& noun) {
  // The plural is a plain "s", which suits the nouns passed here. Zero takes it as well: "0
  // headings".
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Who of those who saw the line of OLD still see its partner in NEW: the
// users whom both files reach. None when the two name different platforms.
std::optional<Audience> StillReached(const Audience& before, const Audience& after) {
  // An empty platform means every platform, so only two named platforms can exclude each other.
  // "Windows" against "macOS" leaves no one.
  if (!before.platform.empty() && !after.platform.empty() && before.platform != after.platform) {
    return std::nullopt;
  }
  // The narrower side wins on both counts. If OLD reached everyone and NEW reaches internal users
  // on macOS, the result is internal users on macOS; if OLD named macOS and NEW names nothing,
  // macOS stays.
  return Audience{before.internalOnly || after.internalOnly,
                  after.platform.empty() ? before.platform : after.platform};
}

// Starts with a verb because it is used both as a whole effect (RatedEffect) and after ", " in
// AddedEffect.
constexpr const char* kSectionNotRated = "asks no one for a rating: a section is never rated";

// Whether users of the item of OLD were asked to rate it: a feature with a
// line that asks. Else no one can have rated it. A section is never offered
// for rating, whatever its lines ask.
bool CouldHaveBeenRated(const Side& before, std::string_view key) {
  // The section test comes first: a request written on a section's line must not count, since no
  // one was ever asked to act on it.
  return !authoring::IsSectionKey(key) && ItemHasLineWith(before, key, Column::kRequestFeedback);
}

// The effect of a rated identity that changes between the item beforeKey of
// OLD and afterKey of NEW: asks is whether NEW's line (or item) asks for a
// rating, asked whether OLD's did; rated names the item for those who rated
// it ("ZELM-100", "it"), whom NEW's line (or item) reaches.
std::string RatedEffect(const Report& report, std::string_view beforeKey, std::string_view afterKey,
                        bool asked, bool asks, const std::string& rated, const Audience& reached) {
  // The order of the tests matters. A section in NEW is settled first, because its lines may ask
  // although it is never rated. Next comes a NEW that does not ask, which "no longer" asks only if
  // OLD asked and could be rated. Then a line moved from a section to a feature asks for the first
  // time, since ratedBefore is false for the section. Only what is left can reach people who rated
  // before.
  const bool ratedBefore = CouldHaveBeenRated(report.before, beforeKey);
  if (asks && authoring::IsSectionKey(afterKey)) return kSectionNotRated;
  if (!asks) return asked && ratedBefore ? "no longer asks for a rating" : "asks for no rating";
  if (!ratedBefore) return "asks for a rating for the first time";
  return Users(reached) + " who rated " + rated + " are asked again";
}

// The seen and the rated identity are judged apart, so a pair can yield two effects joined by a
// comma, or an empty string when neither identity differs.
std::string PairEffect(const Report& report, const LinePair& pair) {
  const Audience audience = AudienceOf(report.after, *pair.after);
  std::vector<std::string> effects;
  if (pair.before->seen != pair.after->seen) {
    // Seers stays empty in two cases: OLD's line had no message, so no one saw it, or the two
    // lines name different platforms, so those who saw the old one are not shown the new one. Both
    // lead to "shown as new to" below, without "again".
    const std::optional<Audience> seers =
        HasMessage(*pair.before) ? StillReached(AudienceOf(report.before, *pair.before), audience)
                                 : std::nullopt;
    // This must be tested before seers: a line whose message was emptied may have had viewers in
    // OLD, yet it is not shown as new to them.
    if (!HasMessage(*pair.after)) {
      effects.push_back(HasMessage(*pair.before) ? "no longer shown: its message is empty"
                                                 : "not shown: its message is empty");
    } else if (seers) {
      effects.push_back("shown as new again to " + Users(*seers) + " who saw line " +
                        std::to_string(pair.before->fileLine) + " of " + Named(report.before.name));
    } else {
      // No one who was shown the line of OLD is shown this one.
      effects.push_back("shown as new to " + Everyone(audience));
    }
  }
  if (pair.before->rated != pair.after->rated) {
    // The rating belongs to the item, so the phrase names OLD's item, which is what users rated,
    // even when the line has moved to another item. The audience is that of NEW's line, not the
    // overlap used for the seen identity.
    effects.push_back(RatedEffect(report, ItemOf(*pair.before), ItemOf(*pair.after),
                                  HasRequest(*pair.before), HasRequest(*pair.after),
                                  Named(ItemOf(*pair.before)), audience));
  }
  return Joined(effects);
}

// An added line has no partner in OLD, so its effect speaks of everyone it reaches. The request is
// reported separately from the message: a line can be hidden for want of a message and still ask
// for a rating.
std::string AddedEffect(const Report& report, const ChangeLine& line) {
  std::string effect = HasMessage(line)
                           ? "shown as new to " + Everyone(AudienceOf(report.after, line))
                           : "not shown: its message is empty";
  if (HasRequest(line)) {
    effect += authoring::IsSectionKey(ItemOf(line)) ? std::string(", ") + kSectionNotRated
                                                    : ", asks for a rating";
  }
  return effect;
}

// A section is shown only with a change line that has a message: when the
// section of OLD had none, no user saw it. A feature is shown with its
// heading and description whether or not it has lines.
bool CouldHaveBeenSeen(const Side& before, std::string_view key) {
  return !authoring::IsSectionKey(key) || ItemHasLineWith(before, key, Column::kDescription);
}

std::string ItemSeenEffect(const Report& report, const ItemChange& item) {
  const Audience audience = AudienceOf(report.after, item.key, nullptr);
  if (!ItemHasLineWith(report.after, item.key, Column::kDescription)) {
    return "not shown: no change line has a message";
  }
  // OLD is searched under beforeKey, as the item may have been renamed; under the new key its
  // lines would not be found.
  if (!CouldHaveBeenSeen(report.before, item.beforeKey))
    return "shown as new to " + Everyone(audience);
  return "shown as new again to " + Users(audience) + " who saw it";
}

// Passing true for asked leaves the choice between "no longer asks" and "asks for no rating" to
// CouldHaveBeenRated, which already requires a line of the old item that asks.
std::string ItemRatedEffect(const Report& report, const ItemChange& item) {
  return RatedEffect(report, item.beforeKey, item.key, true,
                     ItemHasLineWith(report.after, item.key, Column::kRequestFeedback), "it",
                     AudienceOf(report.after, item.key, nullptr));
}

// Gives "NAME:LINE". The side must be the one the line belongs to, or the number would be paired
// with the wrong file's name.
std::string Where(const Side& side, const ChangeLine& line) {
  return Named(side.name) + ":" + std::to_string(line.fileLine);
}

std::string ShortTitle(Column column) { return std::string(authoring::InfoOf(column).shortTitle); }

// "  Public/Internal message: "text"" for the written message and rating
// request of an added or removed line.
std::string WrittenText(const Side& side, const ChangeLine& line) {
  // Columns with nothing written are left out, so a line with neither text adds nothing below its
  // heading.
  std::string out;
  for (const Column column : {Column::kRequestFeedback, Column::kDescription}) {
    const std::string_view text = Written(side, line, column);
    if (!text.empty()) out += "  " + ShortTitle(column) + ": " + Quoted(text) + "\n";
  }
  return out;
}

// Gives one heading line, then an indented line for each changed column with its old and new
// value. The titles in the heading and the values below come from one loop, so they keep the same
// order.
std::string PairText(const Report& report, const LinePair& pair) {
  // A line that moved between items shows both, as in "ZELM-100 -> ZELM-200"; otherwise the key is
  // printed once.
  const std::string items = ItemOf(*pair.before) == ItemOf(*pair.after)
                                ? Named(ItemOf(*pair.after))
                                : Named(ItemOf(*pair.before)) + " -> " + Named(ItemOf(*pair.after));
  std::vector<std::string> titles;
  std::string texts;
  for (const ColumnChange& change : pair.columns) {
    titles.push_back(ShortTitle(change.column));
    texts += "  " + ShortTitle(change.column) + ": " + Quoted(change.before) + " -> " +
             Quoted(change.after) + "\n";
  }
  return "changed " + Where(report.before, *pair.before) + " -> " +
         Where(report.after, *pair.after) + " in " + items + ", paired by " +
         NamesOf(pair.how).text + ": " + Joined(titles) +
         (titles.size() == 1 ? " differs" : " differ") + "; " + PairEffect(report, pair) + "\n" +
         texts;
}

// An item whose seen and rated identities both change gets two heading lines, one per identity
// with its own reasons and effect. The changed fields are listed once after them, not under each.
std::string ItemText(const Report& report, const ItemChange& item) {
  const std::string name =
      "item " + Named(item.key) +
      (item.beforeKey == item.key ? "" : " (was " + Named(item.beforeKey) + ")");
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

// Both names begin with a vowel, which the "an" before the name in VerdictText relies on.
std::string UserName(const Verdict& verdict) {
  return verdict.internalUser ? "internal" : "external";
}

// Lists what the simulated user is shown or asked again, then sums it up in the gate line. The
// counts there are the sizes of the lists just printed, so the two agree; new change lines are
// only counted, for they are not repeats.
std::string VerdictText(const Report& report, const Verdict& verdict) {
  std::string out;
  for (const SeenAgain& line : verdict.lines) {
    out += "seen again: " + Where(report.after, *line.after) + " in " + Named(ItemOf(*line.after)) +
           ", shown before as " + Where(report.before, *line.before) + "\n";
  }
  for (const std::string_view key : verdict.headings) {
    out += "seen again: the heading of " + Named(key) + ", with no line new to the user under it\n";
  }
  for (const std::string_view key : verdict.ratings) {
    out += "asked again: the rating of " + Named(key) + "\n";
  }
  // The status comes from the same Verdict::Status call that CompareFiles returns, so the printed
  // number is the one the command returns.
  return out + "gate: status " + std::to_string(verdict.Status(report)) + " (--fail-on " +
         std::string(NameOf(verdict.failOn)) + "); an " + UserName(verdict) +
         " user who saw all of " + Named(report.before.name) + " sees in " +
         Named(report.after.name) + ": " + Count(verdict.lines.size(), "change line") + " again, " +
         Count(verdict.headings.size(), "heading") + " again, " +
         Count(verdict.ratings.size(), "rating") + " asked again; " +
         Count(verdict.newLines, "new change line") + "\n";
}

// "2 kept, 0 changed".
std::string Counts(std::initializer_list<std::pair<std::size_t, const char*>> counts) {
  // Zero counts are kept, so the summary has the same shape whatever the edit did: "3 kept, 0
  // changed, 1 added, 0 removed".
  std::string out;
  for (const auto& [count, what] : counts) {
    out += (out.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  }
  return out;
}

// Accepts any range whose elements JsonOut can write as strings, and so serves reasons, keys and
// identities alike. An empty range gives an empty array, so the member is still present. The
// caller writes the member's name first.
template <typename Texts>
void WriteTexts(JsonOut& out, const Texts& texts) {
  out.Open('[');
  for (const auto& text : texts) {
    out.Element();
    out.String(text);
  }
  out.Close(']');
}

// Here "external" means not restricted to internal users, what the text report calls "every user".
// An empty platform string stands for every platform; the member is written in either case.
void WriteAudience(JsonOut& out, const Audience& audience) {
  out.Member("audience");
  out.Open('{');
  out.StringMember("users", audience.internalOnly ? "internal" : "external");
  out.StringMember("platform", audience.platform);
  out.Close('}');
}

// The members of a line, without the braces that enclose them.
void WriteLineMembers(JsonOut& out, const Side& side, const ChangeLine& line) {
  // The guids are those of this side's line, so a changed pair shows its old and new identities
  // under "old" and "new". The side must own the line, because its audience is looked up there.
  out.IntegerMember("line", line.fileLine);
  out.StringMember("item", ItemOf(line));
  out.StringMember("seenGuid", GuidText(line.seen));
  out.StringMember("ratedGuid", GuidText(line.rated));
  WriteAudience(out, AudienceOf(side, line));
}

void WriteLine(JsonOut& out, const Side& side, const ChangeLine& line) {
  out.Open('{');
  WriteLineMembers(out, side, line);
  out.Close('}');
}

void WriteColumn(JsonOut& out, const ColumnChange& change) {
  const authoring::ColumnInfo& info = authoring::InfoOf(change.column);
  out.Open('{');
  out.StringMember("column", info.title);
  out.StringMember("key", info.fieldKey);
  out.StringMember("old", change.before);
  out.StringMember("new", change.after);
  out.Close('}');
}

// The two flags use the same comparisons as PairEffect, so "effect" speaks of the seen or rated
// identity exactly when its flag is true.
void WritePair(JsonOut& out, const Report& report, const LinePair& pair) {
  out.Open('{');
  out.Member("old");
  WriteLine(out, report.before, *pair.before);
  out.Member("new");
  WriteLine(out, report.after, *pair.after);
  out.StringMember("pairedBy", NamesOf(pair.how).json);
  out.Member("fields");
  out.Open('[');
  for (const ColumnChange& change : pair.columns) {
    out.Element();
    WriteColumn(out, change);
  }
  out.Close(']');
  out.BoolMember("seenChanges", pair.before->seen != pair.after->seen);
  out.BoolMember("ratedChanges", pair.before->rated != pair.after->rated);
  out.StringMember("effect", PairEffect(report, pair));
  out.Close('}');
}

// Whether an identity changes is taken from the lists of reasons, as in ItemText, not from
// comparing the guids written further down. The audience is the one in NEW.
void WriteItem(JsonOut& out, const Report& report, const ItemChange& item) {
  out.Open('{');
  out.StringMember("key", item.key);
  out.StringMember("oldKey", item.beforeKey);
  out.BoolMember("seenChanges", !item.seenReasons.empty());
  out.Member("seenReasons");
  WriteTexts(out, item.seenReasons);
  out.BoolMember("ratedChanges", !item.ratedReasons.empty());
  out.Member("ratedReasons");
  WriteTexts(out, item.ratedReasons);
  out.Member("fields");
  out.Open('[');
  for (const ItemFieldChange& field : item.fields) {
    out.Element();
    out.Open('{');
    out.StringMember("field", field.field);
    out.StringMember("old", field.before);
    out.StringMember("new", field.after);
    out.Close('}');
  }
  out.Close(']');
  // Both item pointers are dereferenced unchecked: an ItemChange must name an item in each file.
  // Items found in one file only belong in addedItems or removedItems, which hold just their keys.
  out.StringMember("oldSeenGuid", GuidText(item.before->GetItemSeenGuid()));
  out.StringMember("newSeenGuid", GuidText(item.after->GetItemSeenGuid()));
  out.StringMember("oldRatedGuid", GuidText(item.before->GetItemRatedGuid()));
  out.StringMember("newRatedGuid", GuidText(item.after->GetItemRatedGuid()));
  WriteAudience(out, AudienceOf(report.after, item.key, nullptr));
  // The effects are chosen by the same conditions as in ItemText, but joined into one string here,
  // the seen one first.
  std::vector<std::string> effects;
  if (!item.seenReasons.empty()) effects.push_back(ItemSeenEffect(report, item));
  if (!item.ratedReasons.empty()) effects.push_back(ItemRatedEffect(report, item));
  out.StringMember("effect", Joined(effects));
  out.Close('}');
}

// Only the line number and the item. Unlike WriteLineMembers it leaves out identities and
// audience, which the verdict does not need to point at a line.
void WriteLineRef(JsonOut& out, const ChangeLine& line) {
  out.Open('{');
  out.IntegerMember("line", line.fileLine);
  out.StringMember("item", ItemOf(line));
  out.Close('}');
}

// The machine-readable counterpart of VerdictText: the same status, user and lists, with the
// number of new lines as a plain count.
void WriteVerdict(JsonOut& out, const Report& report, const Verdict& verdict) {
  out.Open('{');
  out.StringMember("failOn", NameOf(verdict.failOn));
  out.IntegerMember("status", verdict.Status(report));
  out.StringMember("user", UserName(verdict));
  out.Member("linesSeenAgain");
  out.Open('[');
  for (const SeenAgain& line : verdict.lines) {
    out.Element();
    out.Open('{');
    out.Member("old");
    WriteLineRef(out, *line.before);
    out.Member("new");
    WriteLineRef(out, *line.after);
    out.Close('}');
  }
  out.Close(']');
  out.Member("headingsSeenAgain");
  WriteTexts(out, verdict.headings);
  out.Member("ratingsAskedAgain");
  WriteTexts(out, verdict.ratings);
  out.IntegerMember("newLinesShown", static_cast<std::int64_t>(verdict.newLines));
  out.Close('}');
}

// An array of the lines, each an object that `write` fills with its members.
template <typename Write>
void WriteLines(JsonOut& out, const std::vector<const ChangeLine*>& lines, const Write& write) {
  out.Open('[');
  for (const ChangeLine* line : lines) {
    out.Element();
    out.Open('{');
    write(*line);
    out.Close('}');
  }
  out.Close(']');
}

}  // namespace

// The first line sums up lines and items; the details follow in a fixed order, changed lines,
// added, removed, then items, and the verdict comes last. Details with nothing to tell add no
// text, so two files without differences give only the summary and the verdict.
std::string ReportText(const Report& report, const Verdict& verdict) {
  std::string out = Named(report.before.name) + " -> " + Named(report.after.name) +
                    ": change lines: " +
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
    out += "added " + Where(report.after, *line) + " in " + Named(ItemOf(*line)) + ": " +
           AddedEffect(report, *line) + "\n" + WrittenText(report.after, *line);
  }
  // A removed line gets its written text but no effect, as there is nothing in NEW for it to show
  // or ask.
  for (const ChangeLine* line : report.removed) {
    out += "removed " + Where(report.before, *line) + " in " + Named(ItemOf(*line)) + "\n" +
           WrittenText(report.before, *line);
  }
  for (const ItemChange& item : report.items) out += ItemText(report, item);
  for (const std::string_view key : report.addedItems) {
    out += "item added: " + Named(key) + "\n";
  }
  for (const std::string_view key : report.removedItems) {
    out += "item removed: " + Named(key) + "\n";
  }
  return out + VerdictText(report, verdict);
}

// Names and keys go in as they are, not through Named: a JSON string carries control characters
// escaped, and a reader of the output gets the exact value back. Lists are written even when
// empty, so the members are the same for any report.
std::string ReportJson(const Report& report, const Verdict& verdict) {
  JsonOut out;
  out.Open('{');
  out.IntegerMember("formatVersion", kFormatVersion);
  out.StringMember("old", report.before.name);
  out.StringMember("new", report.after.name);
  out.BoolMember("identitiesChange", report.IdentitiesChange());
  out.IntegerMember("unchanged", static_cast<std::int64_t>(report.unchanged));
  out.Member("changed");
  out.Open('[');
  for (const LinePair& pair : report.changed) {
    out.Element();
    WritePair(out, report, pair);
  }
  out.Close(']');
  out.Member("added");
  // The callback writes members only, because WriteLines opens and closes the object around it. It
  // captures out by reference and so adds to the same output that WriteLines is writing.
  WriteLines(out, report.added, [&](const ChangeLine& line) {
    WriteLineMembers(out, report.after, line);
    out.StringMember("message", Written(report.after, line, Column::kDescription));
    out.StringMember("effect", AddedEffect(report, line));
  });
  out.Member("removed");
  WriteLines(out, report.removed, [&](const ChangeLine& line) {
    WriteLineMembers(out, report.before, line);
    out.StringMember("message", Written(report.before, line, Column::kDescription));
  });
  out.Member("items");
  out.Open('[');
  for (const ItemChange& item : report.items) {
    out.Element();
    WriteItem(out, report, item);
  }
  out.Close(']');
  out.Member("addedItems");
  WriteTexts(out, report.addedItems);
  out.Member("removedItems");
  WriteTexts(out, report.removedItems);
  out.Member("gate");
  WriteVerdict(out, report, verdict);
  out.Close('}');
  return out.Take() + "\n";
}

// The dead identities are given as a part of those stored: 3 dead of 40 reads "3 of 40 match
// nothing". No status is printed here; ReviewStore works it out from the same three lists of new
// lines, new items and unrated items.
std::string ReviewText(const std::string& store, const StateReview& review) {
  std::string out = Named(store) + " -> " + Named(review.after.name) +
                    ": new for this user: " + Count(review.newLines.size(), "change line") + ", " +
                    Count(review.newItems.size(), "item") +
                    "; not rated: " + Count(review.unrated.size(), "item") +
                    "; stored identities: " + std::to_string(review.dead.size()) + " of " +
                    std::to_string(review.stored) + " match nothing\n";
  for (const ChangeLine* line : review.newLines) {
    out += "new " + Where(review.after, *line) + " in " + Named(ItemOf(*line)) + "\n";
  }
  for (const std::string_view key : review.newItems) out += "new item " + Named(key) + "\n";
  for (const std::string_view key : review.unrated) out += "not rated: " + Named(key) + "\n";
  for (const std::string& guid : review.dead) out += "matches nothing: " + guid + "\n";
  return out;
}

// Gives the same lists as ReviewText. New lines carry their seen identity, the one the store was
// found to lack, but no audience or effect, since the report concerns one known user.
std::string ReviewJson(const std::string& store, const StateReview& review) {
  JsonOut out;
  out.Open('{');
  out.IntegerMember("formatVersion", kFormatVersion);
  out.StringMember("store", store);
  out.StringMember("new", review.after.name);
  out.Member("newLines");
  WriteLines(out, review.newLines, [&](const ChangeLine& line) {
    out.IntegerMember("line", line.fileLine);
    out.StringMember("item", ItemOf(line));
    out.StringMember("seenGuid", GuidText(line.seen));
  });
  out.Member("newItems");
  WriteTexts(out, review.newItems);
  out.Member("unrated");
  WriteTexts(out, review.unrated);
  out.IntegerMember("storedIdentities", static_cast<std::int64_t>(review.stored));
  out.Member("deadIdentities");
  WriteTexts(out, review.dead);
  out.Close('}');
  return out.Take() + "\n";
}

}  // namespace whatsnew::diff
