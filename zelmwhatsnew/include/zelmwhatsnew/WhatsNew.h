// Entry points of zelmwhatsnew and the layout constants for the host's view.
#pragma once

#include <memory>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/FeatureListItem.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

// A new list loaded from the "csv" resource named by path; see the path
// constructor of FeatureListData. Each call builds an independent object
// (nothing is cached between calls); a resource that the resource manager
// cannot find gives a list without change lines, not an error.
ZELMWHATSNEW_EXPORT std::shared_ptr<FeatureListData> GetWhatsNew(
    const UTF8String& path, const zelm::ui::ResourceManager* resourceManager,
    GetFunction getFunction, SetFunction setFunction);

// The client version, padded to three parts when it has two, a full stop and
// the build number, such as "25.2.0.45". Asks the core library at every call.
ZELMWHATSNEW_EXPORT UTF8String GetFullClientVersionString();

// Layout constants for the host's view of the display text. The font sizes
// and the right margin are in device-independent pixels of the view (CSS px
// in the whatsnew HTML preview); the tab width is in widths of a space of the
// normal font, the distance between tab stops. Which size goes with which
// style is the host's choice; the library applies none of them itself.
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
