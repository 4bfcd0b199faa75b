#include "diff/DiffReport.h"

#include <map>

#include "FeatureListDetail.h"
#include "common/Json.h"
#include "common/Utf8.h"

namespace whatsnew::diff {
namespace {

using zelmwhatsnew::FeatureListDetail;

std::string GuidText(const zelmwhatsnew::Guid& guid) { return ToStd(guid.AsUTF8String()); }

bool Has(const Line& line, const std::string& key) {
  return !line.change->GetFields().at(key).empty();
}
bool HasMessage(const Line& line) { return Has(line, FeatureListDetail::kKeyDescription); }
bool HasRequest(const Line& line) {
  return Has(line, FeatureListDetail::kKeyRequestFeedbackOptional);
}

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

const PairingNames& NamesOf(PairedBy how) { return kPairings[static_cast<std::size_t>(how)]; }

const std::map<std::string, std::string>& FieldLabels() {
  static const std::map<std::string, std::string> labels = {
      {FeatureListDetail::kKeyVersionAdded, "version"},
      {FeatureListDetail::kKeyJIRAEpicID, "grouping ID"},
      {FeatureListDetail::kKeyJIRAStoryBugTaskID, "issue key"},
      {FeatureListDetail::kKeySalienceOptional, "salience"},
      {FeatureListDetail::kKeyRequestFeedbackOptional, "rating request"},
      {FeatureListDetail::kKeyRelevantFirstVersionOptional, "first relevant version"},
      {FeatureListDetail::kKeyRelevantPlatformOptional, "platform"},
      {FeatureListDetail::kKeyViewMoreURL, "discussion address"},
      {FeatureListDetail::kKeySHANum, "changelist ID"},
      {FeatureListDetail::kKeyDescription, "message"}};
  return labels;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
  return out;
}

std::string PairEffect(const Report& report, const LinePair& pair) {
  std::vector<std::string> effects;
  if (pair.before->seen != pair.after->seen) {
    effects.push_back(HasMessage(*pair.after)
                          ? "shown as new again to users who saw line " +
                                std::to_string(pair.before->line) + " of " + report.before.name
                          : "no longer shown: its message is empty");
  }
  if (pair.before->rated != pair.after->rated) {
    effects.push_back(HasRequest(*pair.after)
                          ? "users who rated " + pair.after->item + " are asked again"
                          : "no longer asks for a rating");
  }
  return Joined(effects);
}

std::string AddedEffect(const Line& line) {
  std::string effect =
      HasMessage(line) ? "shown as new to every user" : "not shown: its message is empty";
  if (HasRequest(line)) effect += ", asks for a rating";
  return effect;
}

std::string ItemSeenEffect(const Report& report, const ItemChange& item) {
  return ItemHasLineWith(report.after, item.key, FeatureListDetail::kKeyDescription)
             ? "shown as new again to users who saw it"
             : "not shown: no change line has a message";
}

std::string ItemRatedEffect(const Report& report, const ItemChange& item) {
  return ItemHasLineWith(report.after, item.key, FeatureListDetail::kKeyRequestFeedbackOptional)
             ? "users who rated it are asked again"
             : "no longer asks for a rating";
}

std::string Where(const Side& side, const Line& line) {
  return side.name + ":" + std::to_string(line.line);
}

std::string PairText(const Report& report, const LinePair& pair) {
  const std::string items = pair.before->item == pair.after->item
                                ? pair.after->item
                                : pair.before->item + " -> " + pair.after->item;
  std::vector<std::string> fields;
  for (const std::string& key : DifferingFields(*pair.before, *pair.after)) {
    fields.push_back(FieldLabels().at(key));
  }
  return "changed " + Where(report.before, *pair.before) + " -> " +
         Where(report.after, *pair.after) + " in " + items + ", paired by " +
         NamesOf(pair.how).text + ": " + Joined(fields) +
         (fields.size() == 1 ? " differs" : " differ") + "; " + PairEffect(report, pair) + "\n";
}

std::string ItemText(const Report& report, const ItemChange& item) {
  const std::string name =
      "item " + item.key + (item.beforeKey == item.key ? "" : " (was " + item.beforeKey + ")");
  std::string out;
  if (!item.seenReasons.empty()) {
    out += name + ": seen identity changes (" + Joined(item.seenReasons) +
           "): " + ItemSeenEffect(report, item) + "\n";
  }
  if (!item.ratedReasons.empty()) {
    out += name + ": rated identity changes (" + Joined(item.ratedReasons) +
           "): " + ItemRatedEffect(report, item) + "\n";
  }
  return out;
}

Json LineJson(const Line& line) {
  return Json{{"line", line.line},
              {"item", line.item},
              {"seenGuid", GuidText(line.seen)},
              {"ratedGuid", GuidText(line.rated)}};
}

Json PairJson(const Report& report, const LinePair& pair) {
  return Json{{"old", LineJson(*pair.before)},
              {"new", LineJson(*pair.after)},
              {"pairedBy", NamesOf(pair.how).json},
              {"fields", DifferingFields(*pair.before, *pair.after)},
              {"seenChanges", pair.before->seen != pair.after->seen},
              {"ratedChanges", pair.before->rated != pair.after->rated},
              {"effect", PairEffect(report, pair)}};
}

Json ItemJson(const Report& report, const ItemChange& item) {
  Json out{{"key", item.key},
           {"oldKey", item.beforeKey},
           {"seenChanges", !item.seenReasons.empty()},
           {"seenReasons", item.seenReasons},
           {"ratedChanges", !item.ratedReasons.empty()},
           {"ratedReasons", item.ratedReasons},
           {"oldSeenGuid", GuidText(item.before->GetItemSeenGuid())},
           {"newSeenGuid", GuidText(item.after->GetItemSeenGuid())},
           {"oldRatedGuid", GuidText(item.before->GetItemRatedGuid())},
           {"newRatedGuid", GuidText(item.after->GetItemRatedGuid())}};
  std::vector<std::string> effects;
  if (!item.seenReasons.empty()) effects.push_back(ItemSeenEffect(report, item));
  if (!item.ratedReasons.empty()) effects.push_back(ItemRatedEffect(report, item));
  out["effect"] = Joined(effects);
  return out;
}

// "2 kept, 0 changed".
std::string Counts(std::initializer_list<std::pair<std::size_t, const char*>> counts) {
  std::string out;
  for (const auto& [count, what] : counts) {
    out += (out.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  }
  return out;
}

template <typename Make>
Json ArrayOf(const std::vector<const Line*>& lines, const Make& make) {
  Json out = Json::array();
  for (const Line* line : lines) out.push_back(make(*line));
  return out;
}

}  // namespace

std::string ReportText(const Report& report) {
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
  for (const Line* line : report.added) {
    out += "added " + Where(report.after, *line) + " in " + line->item + ": " + AddedEffect(*line) +
           "\n";
  }
  for (const Line* line : report.removed) {
    out += "removed " + Where(report.before, *line) + " in " + line->item + "\n";
  }
  for (const ItemChange& item : report.items) out += ItemText(report, item);
  for (const std::string& key : report.addedItems) out += "item added: " + key + "\n";
  for (const std::string& key : report.removedItems) out += "item removed: " + key + "\n";
  return out;
}

std::string ReportJson(const Report& report) {
  Json changed = Json::array();
  for (const LinePair& pair : report.changed) changed.push_back(PairJson(report, pair));
  Json items = Json::array();
  for (const ItemChange& item : report.items) items.push_back(ItemJson(report, item));
  auto addedJson = [](const Line& line) {
    Json out = LineJson(line);
    out["effect"] = AddedEffect(line);
    return out;
  };
  return DumpJson(Json{{"old", report.before.name},
                       {"new", report.after.name},
                       {"identitiesChange", report.IdentitiesChange()},
                       {"unchanged", report.unchanged},
                       {"changed", std::move(changed)},
                       {"added", ArrayOf(report.added, addedJson)},
                       {"removed", ArrayOf(report.removed, LineJson)},
                       {"items", std::move(items)},
                       {"addedItems", report.addedItems},
                       {"removedItems", report.removedItems}}) +
         "\n";
}

std::string ReviewText(const std::string& store, const StateReview& review) {
  std::string out =
      store + " -> " + review.after.name + ": new for this user: " +
      Counts({{review.newLines.size(), "change lines"}, {review.newItems.size(), "items"}}) +
      "; not rated: " + Counts({{review.unrated.size(), "items"}}) +
      "; stored identities: " + std::to_string(review.dead.size()) + " of " +
      std::to_string(review.stored) + " match nothing\n";
  for (const Line* line : review.newLines) {
    out += "new " + Where(review.after, *line) + " in " + line->item + "\n";
  }
  for (const std::string& key : review.newItems) out += "new item " + key + "\n";
  for (const std::string& key : review.unrated) out += "not rated: " + key + "\n";
  for (const std::string& guid : review.dead) out += "matches nothing: " + guid + "\n";
  return out;
}

std::string ReviewJson(const std::string& store, const StateReview& review) {
  auto newLine = [](const Line& line) {
    return Json{{"line", line.line}, {"item", line.item}, {"seenGuid", GuidText(line.seen)}};
  };
  return DumpJson(Json{{"store", store},
                       {"new", review.after.name},
                       {"newLines", ArrayOf(review.newLines, newLine)},
                       {"newItems", review.newItems},
                       {"unrated", review.unrated},
                       {"storedIdentities", review.stored},
                       {"deadIdentities", review.dead}}) +
         "\n";
}

}  // namespace whatsnew::diff
