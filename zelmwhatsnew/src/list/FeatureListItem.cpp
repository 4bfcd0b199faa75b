/*
 * Holds the texts of one feature and gathers its change lines. The constructor enters every text
 * key, so the getters and the setter can use at() without meeting a missing key. Each change line
 * then passes through AddFeatureDetail, which may update the item's address and its internal mark
 * before storing the line.
 */
#include "zelmwhatsnew/FeatureListItem.h"

#include "Text.h"
#include "list/BetaFeatureItems.h"
#include "list/FeatureListDetail.h"

namespace zelmwhatsnew {

const std::string FeatureListItem::kKeyFeatureName = "kFeatureName";
const std::string FeatureListItem::kKeyFeatureDescription = "kFeatureDescription";
const std::string FeatureListItem::kKeyFeatureViewMoreURL = "kFeatureViewMoreURL";
const std::string FeatureListItem::kKeyFeaturePrefsUI = "kFeaturePrefsUI";
const std::string FeatureListItem::kKeyCustomRatingRequestStr = "kCustomRatingRequestStr";

FeatureListItem::FeatureListItem(const UTF8String& key, const std::string& betaKey,
                                 const UTF8String& name, const UTF8String& description,
                                 zelm::feature::VisibilityInAllClientApps visibilityValue)
    : jiraIDKey(key), betaFeatureInternalKey(betaKey), visibility(visibilityValue) {
  fields.reserve(5);
  fields.emplace(kKeyFeatureName, name);
  fields.emplace(kKeyFeatureDescription, description);
  // The address starts out empty, and AddFeatureDetail reads that emptiness as "no usable address
  // taken yet".
  fields.emplace(kKeyFeatureViewMoreURL, UTF8String());
  fields.emplace(kKeyFeaturePrefsUI, UTF8String());
  fields.emplace(kKeyCustomRatingRequestStr, UTF8String());
}

const UTF8String& FeatureListItem::GetFeatureName() const { return fields.at(kKeyFeatureName); }
const UTF8String& FeatureListItem::GetFeatureDescription() const {
  return fields.at(kKeyFeatureDescription);
}
const UTF8String& FeatureListItem::GetFeatureViewMoreURL() const {
  return fields.at(kKeyFeatureViewMoreURL);
}
const UTF8String& FeatureListItem::GetFeaturePrefsUI() const {
  return fields.at(kKeyFeaturePrefsUI);
}
const UTF8String& FeatureListItem::GetCustomRatingStr() const {
  return fields.at(kKeyCustomRatingRequestStr);
}
void FeatureListItem::SetCustomRatingStr(const UTF8String& text) {
  fields.at(kKeyCustomRatingRequestStr) = text;
}

// The item's "View more" address is that of its first change whose address
// is usable; every later change that carries any address is marked as a
// duplicate, while an unusable address before the first usable one is
// neither taken nor marked.
void FeatureListItem::AddFeatureDetail(std::shared_ptr<FeatureListDetail> detail) {
  // The mark is only ever set here, so one such change is enough and later ones do not clear it.
  // Items whose key is a section key are left out.
  if (!IsSectionKey(View(jiraIDKey)) && detail->IsHideBetaFeatureFromExternal()) {
    internalOverride = true;
  }
  UTF8String& itemAddress = fields.at(kKeyFeatureViewMoreURL);
  const std::string_view address = detail->ViewMoreURL();
  // For changes with no address, an unusable one, a usable one and another usable one, the third
  // fills the item's address and the fourth is marked. A later change without an address fails
  // both tests, so it cannot clear the address.
  if (!address.empty() && !itemAddress.empty()) {
    detail->SetDuplicateViewMoreURL(true);
  } else if (!detail->HasMalformedViewMoreURL()) {
    itemAddress.assign(address.data(), address.size());
  }
  changes.push_back(std::move(detail));
}

}  // namespace zelmwhatsnew
