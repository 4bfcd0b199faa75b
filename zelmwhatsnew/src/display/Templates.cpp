/*
 * Supplies the panel's fixed texts as templates of the form "$$$/key=default text" and turns
 * templates into text to show. Localize asks the zelmcore localizer for UTF-16, LocalizeUTF8 for
 * UTF-8. LocalizeValue takes a value that may be a template or literal text and lets the "$$$/"
 * prefix decide, so literal text skips the lookup. GetLocalizationKey works on the same syntax
 * without the localizer: it cuts a template down to a key that stays the same whatever its default
 * text.
 */
#include "display/Templates.h"

#include <string_view>

#include "Text.h"
#include "zelmcore/Localizer.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

namespace {

constexpr std::string_view kTemplatePrefix = "$$$/";
constexpr std::string_view kPrivatePrefix = "$$$/private/";

}  // namespace

namespace templates {
// A const pointer at namespace scope has internal linkage by default; the extern declarations in
// the header included above are what let other files link to these.
const char* const kLastOpened =
    "$$$/zelmwhatsnew/Feature/ChangesSince/LastOpened/DisplayTemplate=#{endl}\tChanges since last "
    "opened in v@0#{endl}#{endl}";
const char* const kLastRelease =
    "$$$/zelmwhatsnew/Feature/ChangesSince/LastRelease/DisplayTemplate=#{endl}\tChanges since "
    "v@0#{endl}#{endl}";
const char* const kNewline = "$$$/private/zelmwhatsnew/Feature/Newline=#{endl}";
const char* const kUnlocked = "$$$/zelmwhatsnew/Feature/Item/Unlock/Unlocked=UNLOCKED";
const char* const kOff = "$$$/zelmwhatsnew/Feature/Item/Unlock/Off=OFF";
const char* const kInDevelopment =
    "$$$/zelmwhatsnew/Feature/Item/Unlock/InDevelopment=IN DEVELOPMENT";
const char* const kTorvaOnly = "$$$/zelmwhatsnew/Feature/Item/Unlock/TorvaOnly=TORVA ONLY";
const char* const kViewMore = "$$$/zelmwhatsnew/Feature/Item/ViewMore/ViewMore=View more";
const char* const kSpaceWitDash = "$$$/zelmwhatsnewui/WhatsNewView/SpaceWitDash= #{mdash} ";
const char* const kParenthesizedCode = "$$$/zelmwhatsnewui/WhatsNewView/ParenthesizedCode=(@0)";
const char* const kTab = "$$$/zelmwhatsnew/Feature/Detail/Plain/DisplayTemplate/Tab=\t";
const char* const kMarker = "$$$/zelmwhatsnew/Feature/Detail/Plain/DisplayTemplate=^B ";
// Spaces in the default texts are the joints of a line: this one ends with a space to part it from
// text after it, while the version templates begin with one to part them from text before them.
const char* const kPlatform = "$$$/zelmwhatsnew/Feature/Detail/OS/displaytemplate=(@0 only) ";
const char* const kVersionAdded =
    "$$$/zelmwhatsnew/Feature/Detail/VersionAdded/displaytemplate= (v@0)";
const char* const kVersionRange =
    "$$$/zelmwhatsnew/Feature/Detail/VersionRange/displaytemplate= (v@0-v@1)";
const char* const kJiraID = "$$$/zelmwhatsnew/Feature/Detail/JiraID/displaytemplate= @0";
const char* const kNoNewChanges =
    "$$$/zelmwhatsnew/feature/nonewchanges/displaytemplate=\tYou^}re all caught "
    "up.#{endl}#{endl}";
const char* const kNoNewRatings =
    "$$$/zelmwhatsnew/feature/nonewratings=\tNo features need rating right now.";
const char* const kOptedOutPart1 =
    "$$$/zelmwhatsnew/feature/optedOutOfAnalyticsPart1=\tYou (or your organization) have opted "
    "out of sharing information with Torva.#{endl}#{endl}\tIf you are using a personal account, "
    "you can rate features by enabling ^[Desktop and app usage^] at #{comment}this is followed "
    "by a URL, and then Part2; only shown when user has opted out of analytics, or non-Torva "
    "enterprise account";
// Opens with a space since it continues the sentence after the URL that follows the first part.
const char* const kOptedOutPart2 =
    "$$$/zelmwhatsnew/feature/optedOutOfAnalyticsPart2= and then quitting and relaunching.";
const char* const kSectionMiscName = "$$$/zelmwhatsnew/SectionKey/Miscellaneous=Miscellaneous";
const char* const kSectionBugfixName = "$$$/zelmwhatsnew/SectionKey/BugFixes=Bug fixes";
const char* const kSectionInternalName = "$$$/zelmwhatsnew/SectionKey/Internal=Internal notes";
const char* const kSectionUnreviewedName = "$$$/zelmwhatsnew/SectionKey/Unreviewed=Unreviewed";
}  // namespace templates

// The host's localizer answers in UTF-16 of its own making.
UTF16String Localize(const char* templateText) {
  return WithoutUnpairedSurrogates(zelm::Localizer::Get().Localize(templateText));
}

UTF8String LocalizeUTF8(const char* templateText) {
  return zelm::Localizer::Get().LocalizeUTF8(templateText);
}

UTF16String FeatureListData::LocalizeIfNecessary(const UTF8String& text) {
  return LocalizeValue(View(text));
}

UTF16String LocalizeValue(std::string_view text) {
  // The view need not end in a null character, which Localize needs, so the value is copied into a
  // string that lives until the call returns.
  if (StartsWith(text, kTemplatePrefix))
    return Localize(UTF8String(text.data(), text.size()).c_str());
  return zelm::UTF8to16(text);
}

// Identities depend on a template's key only, so that editing its default
// text or marking it private keeps what users have seen as seen.
UTF8String GetLocalizationKey(const UTF8String& text) {
  if (!StartsWith(View(text), kTemplatePrefix)) return text;
  // The first "=" ends the key; a later one belongs to the default text.
  const std::size_t equals = text.find('=');
  if (equals == UTF8String::npos) return text;
  UTF8String key = text.substr(0, equals);
  if (StartsWith(View(key), kPrivatePrefix)) {
    // Takes out the 8 characters of "private/" after the 4 of "$$$/":
    // "$$$/private/zelmwhatsnew/Feature/Newline" becomes "$$$/zelmwhatsnew/Feature/Newline".
    key.erase(kTemplatePrefix.size(), kPrivatePrefix.size() - kTemplatePrefix.size());
  }
  return key;
}

}  // namespace zelmwhatsnew
