// Helpers of the hostile-input tests: a list loaded from text against a
// store in memory, its change lines in display order, and one display.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace reliabilitytest {

using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::FeatureListDetail;
using zelmwhatsnew::UTF16String;
using zelmwhatsnew::UTF8String;

inline const std::string kHeader =
    "App Version,Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC),Jira ID (Story / Task / "
    "Bug),Salience,Ask User For Rating,Earliest Relevant Change Version,Only Relevant "
    "Platform,URL To Discussion Thread,Changelist ID,Public/Internal message";

// A list and the store it reads and writes.
struct LoadedList {
  zelmtest::RecordingStore store;
  std::unique_ptr<FeatureListData> data;

  explicit LoadedList(const std::string& text, zelmtest::RecordingStore seeded = {})
      : store(std::move(seeded)) {
    data = std::make_unique<FeatureListData>(
        zelmtest::U8(text), [this](const UTF8String& key) { return store.Get(key); },
        [this](const UTF8String& key, const UTF8String& value) { store.Set(key, value); });
  }
  LoadedList(const LoadedList&) = delete;
  LoadedList& operator=(const LoadedList&) = delete;

  std::string Stored(const std::string& key) const {
    const auto found = store.values.find(zelmtest::U8(key));
    return found == store.values.end() ? std::string() : zelmtest::ToStd(found->second);
  }
};

// A change line with the key of the item it was filed under.
struct FiledChange {
  std::string itemKey;
  std::shared_ptr<FeatureListDetail> change;
};

inline std::vector<FiledChange> ChangesOf(const FeatureListData& data) {
  std::vector<FiledChange> changes;
  for (const UTF8String& key : data.GetOrderedFeatureKeys()) {
    for (const auto& change : data.GetFeatureItems().at(key)->GetAllChanges()) {
      changes.push_back({zelmtest::ToStd(key), change});
    }
  }
  return changes;
}

struct Rendered {
  UTF16String text;
  zelmwhatsnew::StyleMap styles;
};

inline Rendered Render(FeatureListData& data, unsigned char flags) {
  Rendered rendered;
  rendered.text = data.GetFormattedTextForDisplay(flags, UTF16String(), rendered.styles, nullptr);
  return rendered;
}

}  // namespace reliabilitytest
