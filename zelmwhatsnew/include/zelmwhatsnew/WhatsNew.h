// Entry points of zelmwhatsnew and the layout constants for the host's view.
#pragma once

#include <memory>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

// A new list loaded from the "csv" resource named by path; see the path
// constructor of FeatureListData.
ZELMWHATSNEW_EXPORT std::shared_ptr<FeatureListData> GetWhatsNew(
    const UTF8String& path, const zelm::ui::ResourceManager* resourceManager,
    GetFunction getFunction, SetFunction setFunction);

// The client version, padded to three parts when it has two, a full stop and
// the build number, such as "25.2.0.45". Asks the core library at every call.
ZELMWHATSNEW_EXPORT UTF8String GetFullClientVersionString();

ZELMWHATSNEW_EXPORT extern const float kFontSize_Title;
ZELMWHATSNEW_EXPORT extern const float kFontSize_Header;
ZELMWHATSNEW_EXPORT extern const float kFontSize_Buttons;
ZELMWHATSNEW_EXPORT extern const float kFontSize_Normal;
ZELMWHATSNEW_EXPORT extern const float kFontSize_NormalSmall;
ZELMWHATSNEW_EXPORT extern const float kFontSize_HotSpot;
ZELMWHATSNEW_EXPORT extern const float kFontSize_HotSpotCopy;
ZELMWHATSNEW_EXPORT extern const int kTabWidth;
ZELMWHATSNEW_EXPORT extern const int kRightMargin;

}  // namespace zelmwhatsnew
