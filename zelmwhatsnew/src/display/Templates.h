// The localized templates of the panel and the template helpers.
#pragma once

#include <string_view>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

// The key of a "$$$/" template with "$$$/private/" folded to "$$$/"; any
// other text, and a template without "=", unchanged.
UTF8String GetLocalizationKey(const UTF8String& text);

// FeatureListData::LocalizeIfNecessary of a value in place.
UTF16String LocalizeValue(std::string_view text);

namespace templates {
extern const char* const kLastOpened;
extern const char* const kLastRelease;
extern const char* const kNewline;
extern const char* const kUnlocked;
extern const char* const kOff;
extern const char* const kInDevelopment;
extern const char* const kTorvaOnly;
extern const char* const kViewMore;
extern const char* const kSpaceWitDash;
extern const char* const kParenthesizedCode;
extern const char* const kTab;
extern const char* const kMarker;
extern const char* const kPlatform;  // looked up with LocalizeUTF8
extern const char* const kVersionAdded;
extern const char* const kVersionRange;
extern const char* const kJiraID;
extern const char* const kNoNewChanges;
extern const char* const kNoNewRatings;
extern const char* const kOptedOutPart1;
extern const char* const kOptedOutPart2;
extern const char* const kSectionMiscName;
extern const char* const kSectionBugfixName;
extern const char* const kSectionInternalName;
extern const char* const kSectionUnreviewedName;
}  // namespace templates

// Localizer lookups of a template.
UTF16String Localize(const char* templateText);
UTF8String LocalizeUTF8(const char* templateText);

}  // namespace zelmwhatsnew
