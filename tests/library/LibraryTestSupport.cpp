/*
 * Writes the input for the list tests and reads the loaded lists back as plain strings and counts.
 * Beta features must be registered before a LoadedList is built, because its constructor already
 * loads the text. The accessors then look into that one list, and a key it does not hold ends in
 * an exception.
 */
#include "LibraryTestSupport.h"

#include "zelmappsupport/HostConfig.h"

namespace libtest {

const std::string kHeader =
    "App Version,Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC),Jira ID (Story / Task / "
    "Bug),Salience,Ask User For Rating,Earliest Relevant Change Version,Only Relevant "
    "Platform,URL To Discussion Thread,Changelist ID,Public/Internal message\n";

std::string Row::Csv() const {
  return version + ',' + grouping + ',' + issue + ',' + salience + ',' + rating + ',' +
         firstVersion + ',' + platform + ',' + url + ',' + sha + ',' + message;
}

void RegisterFeature(const std::string& betaKey, const std::string& jiraID, const std::string& name,
                     zelm::feature::FeatureStage stage, bool enabled) {
  zelm::config::RegisterBetaFeature(
      betaKey,
      zelm::feature::BetaFeature(jiraID, zelmtest::U16(name), zelmtest::U16(name + " text"),
                                 zelm::feature::kVisibilityDefault, stage),
      enabled, false);
}

// The list works through functions that use the store member. The class declares the store before
// the list, so it is built first and destroyed last, and the functions have a live store
// throughout.
LoadedList::LoadedList(const std::string& text)
    : list_(std::make_unique<FeatureListData>(zelmtest::U8(text), GetFrom(store), SetInto(store))) {
}

std::vector<std::string> LoadedList::Order() const { return Keys(list_->GetOrderedFeatureKeys()); }

const FeatureListItem& LoadedList::Item(const std::string& key) const {
  return *list_->GetFeatureItems().at(zelmtest::U8(key));
}

const FeatureListItem::ChangeList& LoadedList::Changes(const std::string& key) const {
  return Item(key).GetAllChanges();
}

std::size_t LoadedList::ChangeCount() const {
  std::size_t count = 0;
  for (const auto& entry : list_->GetFeatureItems()) count += entry.second->GetAllChanges().size();
  return count;
}

std::vector<std::string> Keys(const zelmwhatsnew::KeyList& keys) {
  std::vector<std::string> result;
  for (const auto& key : keys) result.push_back(zelmtest::ToStd(key));
  return result;
}

}  // namespace libtest
