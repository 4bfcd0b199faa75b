// Content identities of items and change lines. Users' applications store
// them, so the tag texts, the order of the updates and their bytes must stay
// exactly as they are: any change makes every stored identity stale.
#include <string_view>

#include "Text.h"
#include "display/Templates.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace zelmwhatsnew {

namespace {

using Mixer = zelm::MixHashGuidT<zelm::Murmur3MixerState>;

constexpr std::string_view kChangeSeenTag = "FeatureChangeList";
constexpr std::string_view kChangeRatedTag = "FeatureChangeRatedList";
constexpr std::string_view kItemSeenTag = "FeatureItemSeenList";
constexpr std::string_view kItemRatedTag = "FeatureItemRatedList";

void MixText(Mixer& mixer, std::string_view text) { mixer.Update(text.data(), text.size()); }

// Only a template has a key that differs from the value; any other value is
// mixed in place, without a copy.
void MixKey(Mixer& mixer, std::string_view value) {
  if (!StartsWith(value, "$$$/")) {
    mixer.Update(value.data(), value.size());
    return;
  }
  const UTF8String key = GetLocalizationKey(UTF8String(value.data(), value.size()));
  mixer.Update(key.data(), key.size());
}

void MixGuid(Mixer& mixer, const Guid& guid) {
  std::uint8_t bytes[16];
  guid.GuidToBytes(bytes);
  mixer.Update(bytes, sizeof bytes);
}

Guid ResultOf(const Mixer& mixer) {
  Guid result;
  mixer.GetResult(result);
  return result;
}

// The fields in their order of the recipe: the rating request is not among them.
void MixChangeFields(Mixer& mixer, const FeatureListDetail::Fields& fields) {
  MixKey(mixer, fields.description);
  MixKey(mixer, fields.versionAdded);
  MixKey(mixer, fields.jiraEpicID);
  MixKey(mixer, fields.jiraStoryBugTaskID);
  MixKey(mixer, fields.salience);
  MixKey(mixer, fields.relevantFirstVersion);
  MixKey(mixer, fields.relevantPlatform);
  MixKey(mixer, fields.viewMoreURL);
  MixKey(mixer, fields.shaNum);
}

}  // namespace

void FeatureListDetail::MixChangeIntoGuid(Mixer& mixer) const {
  MixChangeFields(mixer, ReadFields());
}

Guid FeatureListDetail::ChangeSeenGuidOf(const Fields& fields) {
  Mixer mixer;
  MixText(mixer, kChangeSeenTag);
  MixChangeFields(mixer, fields);
  return ResultOf(mixer);
}

Guid FeatureListDetail::GetChangeSeenGuid() const { return ChangeSeenGuidOf(ReadFields()); }

Guid FeatureListDetail::GetChangeRatedGuid() const {
  Mixer mixer;
  MixText(mixer, kChangeRatedTag);
  MixKey(mixer, RequestFeedback());
  return ResultOf(mixer);
}

bool FeatureListDetail::ChangeHasBeenSeen(const GuidSet& seen) const {
  return seen.count(GetChangeSeenGuid()) != 0;
}

void FeatureListItem::MixFeatureIntoGuid(Mixer& mixer) const {
  MixText(mixer, View(jiraIDKey));
  MixText(mixer, betaFeatureInternalKey);
  MixKey(mixer, View(GetFeatureName()));
  MixKey(mixer, View(GetFeatureDescription()));
  MixKey(mixer, View(GetFeatureViewMoreURL()));
  MixKey(mixer, View(GetFeaturePrefsUI()));
}

const Guid FeatureListItem::GetItemSeenGuid() const {
  ChangeSeenGuids memo(changes);
  return GetItemSeenGuid(memo);
}

const FeatureListDetail& ChangeSeenGuids::Change(std::size_t index) const {
  return single_ != nullptr ? *single_ : *(*changes_)[index];
}

const Guid& ChangeSeenGuids::At(std::size_t index) {
  if (!guids_[index]) return At(index, Change(index).ReadFields());
  return *guids_[index];
}

const Guid& ChangeSeenGuids::At(std::size_t index, const FeatureListDetail::Fields& fields) {
  if (!guids_[index]) {
    guids_[index] = FeatureListDetail::ChangeSeenGuidOf(fields);
    marks_[index] = (fields.description.empty() ? 0 : kHasMessage) |
                    (fields.requestFeedback.empty() ? 0 : kHasRequest);
  }
  return *guids_[index];
}

Guid FeatureListItem::GetItemSeenGuid(ChangeSeenGuids& memo) const {
  Mixer mixer;
  MixText(mixer, kItemSeenTag);
  MixFeatureIntoGuid(mixer);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (memo.Known(i) ? memo.HasMessage(i) : !changes[i]->Description().empty()) {
      MixGuid(mixer, memo.At(i));
    }
  }
  return ResultOf(mixer);
}

const Guid FeatureListItem::GetItemRatedGuid() const {
  ChangeSeenGuids memo(changes);
  return GetItemRatedGuid(memo);
}

// The memo tells which change lines ask for a rating, so that only those
// are read again.
Guid FeatureListItem::GetItemRatedGuid(const ChangeSeenGuids& memo) const {
  Mixer mixer;
  MixText(mixer, kItemRatedTag);
  MixText(mixer, betaFeatureInternalKey);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const bool asks = memo.Known(i) ? memo.HasRequest(i) : !changes[i]->RequestFeedback().empty();
    if (asks) MixGuid(mixer, changes[i]->GetChangeRatedGuid());
  }
  return ResultOf(mixer);
}

bool FeatureListItem::ItemHasBeenSeen(const GuidSet& seen) const {
  return seen.count(GetItemSeenGuid()) != 0;
}

bool FeatureListItem::ItemHasBeenRated(const GuidSet& seen) const {
  return seen.count(GetItemRatedGuid()) != 0;
}

}  // namespace zelmwhatsnew
