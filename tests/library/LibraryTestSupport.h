// Helpers for the tests of loading a What's New list: probes that open the
// protected members, a change row builder and a list loaded against a
// recording store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "list/FeatureListDetail.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"

namespace libtest {

using zelm::UTF16String;
using zelm::UTF8String;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::FeatureListDetail;
using zelmwhatsnew::FeatureListItem;
using zelmwhatsnew::GetFunction;
using zelmwhatsnew::SetFunction;

// A list with its protected stages callable one by one.
struct ListProbe : FeatureListData {
  ListProbe(GetFunction get, SetFunction set) : FeatureListData(std::move(get), std::move(set)) {}

  using FeatureListData::BubbleUnlockedItemsToTheTop;
  using FeatureListData::EnsureSpecialCaseItemExists;
  using FeatureListData::InitWithData;
  using FeatureListData::InsertFeatureListItem;
  using FeatureListData::ParseBetaFeatures;
  using FeatureListData::ParseWhatsNewData;
};

// An item whose change lines can be attached directly.
struct ItemProbe : FeatureListItem {
  using FeatureListItem::FeatureListItem;

  using FeatureListItem::AddFeatureDetail;
  using FeatureListItem::kKeyCustomRatingRequestStr;
  using FeatureListItem::kKeyFeatureDescription;
  using FeatureListItem::kKeyFeatureName;
  using FeatureListItem::kKeyFeaturePrefsUI;
  using FeatureListItem::kKeyFeatureViewMoreURL;
};

// The header row that authors write, with its line feed.
extern const std::string kHeader;

// The ten columns of a change row, in file order; Csv() joins them with
// commas as they stand (quotes are the caller's).
struct Row {
  std::string version = "25.2";
  std::string grouping = "MISC";
  std::string issue;
  std::string salience;
  std::string rating;
  std::string firstVersion;
  std::string platform;
  std::string url;
  std::string sha;
  std::string message = "message";

  std::string Csv() const;
};

// Registers a beta feature with the application-support stand-in.
void RegisterFeature(const std::string& betaKey, const std::string& jiraID, const std::string& name,
                     zelm::feature::FeatureStage stage = {}, bool enabled = false);

using zelmtest::GetFrom;
using zelmtest::SetInto;

// A list loaded from a What's New text against a recording store.
class LoadedList {
 public:
  explicit LoadedList(const std::string& text);
  LoadedList(const LoadedList&) = delete;
  LoadedList& operator=(const LoadedList&) = delete;

  FeatureListData& List() { return *list_; }
  std::vector<std::string> Order() const;
  // The item under the exact key; throws std::out_of_range when there is none.
  const FeatureListItem& Item(const std::string& key) const;
  const FeatureListItem::ChangeList& Changes(const std::string& key) const;
  // How many change lines all items hold together.
  std::size_t ChangeCount() const;

  zelmtest::RecordingStore store;

 private:
  std::unique_ptr<FeatureListData> list_;
};

std::vector<std::string> Keys(const zelmwhatsnew::KeyList& keys);

}  // namespace libtest
