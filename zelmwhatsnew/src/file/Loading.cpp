// Construction of a list and the fixed order of its load stages.
#include <stdexcept>
#include <vector>

#include "zelmcore/DebugDatabase.h"
#include "zelmui/ResourceManager.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace zelmwhatsnew {

namespace {

UTF8String GetFromDebugDatabase(const UTF8String& key) {
  return zelm::DebugDatabase::Instance().GetEntry(key);
}

void SetInDebugDatabase(const UTF8String& key, const UTF8String& value) {
  zelm::DebugDatabase::Instance().SetEntry(key, value);
}

UTF8String ReadResource(const UTF8String& path, const zelm::ui::ResourceManager* resourceManager,
                        bool& found) {
  if (resourceManager == nullptr) {
    throw std::invalid_argument("GetWhatsNew: the resource manager must not be null");
  }
  std::vector<std::uint8_t> buffer;
  found = resourceManager->LoadResource(zelm::UTF8to16(path), u"csv", buffer);
  // The bytes are copied undecoded, so the load report can still count invalid UTF-8 in them.
  return UTF8String(buffer.begin(), buffer.end());
}

}  // namespace

// A store is used only whole: a get without its set (or the reverse) would
// read one store and write another, so both fall back together.
FeatureListData::FeatureListData(GetFunction get, SetFunction set)
    : currentAppVersion(GetFullClientVersionString()),
      getFunction(std::move(get)),
      setFunction(std::move(set)) {
  // Tests the members because the parameters have already been moved from.
  if (!getFunction || !setFunction) {
    getFunction = GetFromDebugDatabase;
    setFunction = SetInDebugDatabase;
  }
}

// The delegated constructor finishes first, so the version and both store functions are in place
// before parsing starts.
FeatureListData::FeatureListData(const UTF8String& data, GetFunction get, SetFunction set)
    : FeatureListData(std::move(get), std::move(set)) {
  InitWithData(data);
}

FeatureListData::FeatureListData(const UTF8String& path,
                                 const zelm::ui::ResourceManager* resourceManager, GetFunction get,
                                 SetFunction set)
    : FeatureListData(std::move(get), std::move(set)) {
  bool found = false;
  InitWithData(ReadResource(path, resourceManager, found));
  // Set after InitWithData, because ParseWhatsNewData replaces the whole loadReport with a fresh
  // one and would wipe an earlier value.
  loadReport.resourceFound = found;
}

void FeatureListData::InitWithData(const UTF8String& data) {
  RefreshInternalSeenState();
  featureItems.clear();
  orderedFeatureKeys.clear();
  ParseBetaFeatures();
  // The lookup for change rows searches featureItems and adds nothing to it; a row left without an
  // item is skipped, so the items must be in place by now.
  ParseWhatsNewData(data);
  // Comes last because parsing moves the keys of changed items, then the unreviewed section, to
  // the front of orderedFeatureKeys, which could disturb an earlier reordering.
  BubbleUnlockedItemsToTheTop();
}

// A null resource manager reaches the caller as std::invalid_argument, not as a null pointer.
std::shared_ptr<FeatureListData> GetWhatsNew(const UTF8String& path,
                                             const zelm::ui::ResourceManager* resourceManager,
                                             GetFunction getFunction, SetFunction setFunction) {
  return std::make_shared<FeatureListData>(path, resourceManager, std::move(getFunction),
                                           std::move(setFunction));
}

}  // namespace zelmwhatsnew
