// The whatsnew program's host profile reader on arbitrary text. A profile it
// refuses must be refused with its own one-line error naming the source; a
// profile it accepts configures the stand-ins, and a list loaded and shown
// under that configuration (its translations, rights, link settings and
// store included) keeps its style runs inside the text and its answers
// consistent.
//
// Input: the JSON text of a profile.
#include <memory>
#include <string>

#include "FuzzCommon.h"
#include "common/Error.h"
#include "common/Profile.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

using namespace zelmfuzz;
using zelmwhatsnew::FeatureListData;

constexpr const char* kSource = "fuzz.json";

// Rows for the features of the example profiles, with the parts of a change
// line that translations and link settings reach: ratings, platforms,
// ranges, issue keys, commits and view-more addresses.
constexpr const char* kList =
    "App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,Earliest Relevant Change "
    "Version,Only Relevant Platform,URL To Discussion Thread,Changelist ID,Public/Internal "
    "message\n"
    "25.1,Changes-Since\n"
    "25.2.0.4,ZELM-2101,ZELM-2133,Headline,,,,https://community.example.com/t/812,a41c9e0,"
    "Photos are tagged.\n"
    "25.2.0.17,ZELM-2101,ZELM-2152,,How well?,25.0.0.0,,,c0ffee1234,Tags learn.\n"
    "25.2.0.12,ZELM-2210,ZELM-2236,RatingHidesBetaFeatureDescription,RequestRating,,,,,Offline\n"
    "25.2.0.15,ZELM-2210,ZELM-2240,,,,Mac,,4410ab2,$$$/zelmwhatsnew/Data/Sync=Synced\n"
    "25.2.0.10,ZELM-2302,ZELM-2310,HideBetaFeatureFromExternal,,,win,,e3b0c442,GPU export\n"
    "25.2.0.5,MISC,ZELM-3001,,,,,,1f2e3d4,Start screen\n"
    "25.2.0.14,Misc,ZELM-3009,Bogus,,,Linux,http://x.example,,Shortcuts\n"
    "25.2.0.18,ZELM-2415,ZELM-2425,Unreviewed,,,,,0d1e2f9,Denoise\n";

bool IsOneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

void ShowUnderTheProfile(const whatsnew::HostProfile& profile) {
  MemoryStore store;
  for (const auto& [key, value] : profile.store) store.values[U8(key)] = U8(value);
  FeatureListData data(U8(kList), store.Getter(), store.Setter());
  constexpr unsigned char kFlags[] = {0x00, 0x01, 0x07, 0x10};
  for (const unsigned char flags : kFlags) {
    zelmwhatsnew::StyleMap styles;
    auto shown = std::make_shared<zelmwhatsnew::ItemMap>();
    const UTF16String text = data.GetFormattedTextForDisplay(flags, u"--", styles, shown);
    CheckRuns(text, styles);
    ZELM_FUZZ_CHECK(data.IsAnythingNew(flags) == !shown->empty());
  }
  data.IsAnythingNeedingRating();
  for (const auto& [key, item] : data.GetFeatureItems()) data.MarkItemHasBeenRated(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const StandInScope standIns;
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  whatsnew::HostProfile profile;
  try {
    profile = whatsnew::ParseProfile(text, kSource);
  } catch (const whatsnew::Error& error) {
    const std::string message = error.what();
    ZELM_FUZZ_CHECK(message.rfind(std::string(kSource) + ": ", 0) == 0);
    ZELM_FUZZ_CHECK(IsOneLine(message));
    return 0;
  }
  whatsnew::ApplyProfile(profile);
  ShowUnderTheProfile(profile);
  return 0;
}
