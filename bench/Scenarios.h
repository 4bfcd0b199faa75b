// The host states and loaded lists that the benchmarks and the profile
// driver measure.
#pragma once

#include <cstddef>
#include <string>

#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/c.h"

namespace zelmbench {

inline constexpr unsigned char kNoFlags = 0;
// What a host asks for in its normal panel: new changes only, for this
// platform and for the versions the user has seen.
inline constexpr unsigned char kHostPanelFlags = zelmwhatsnew::kFlagNewChangesOnly |
                                                 zelmwhatsnew::kFlagPlatformFilter |
                                                 zelmwhatsnew::kFlagRelevanceFilter;
inline constexpr const char16_t* kSeparator = u"\u2014\u2014\u2014";

enum class Viewer {
  kExternal,  // a user without the internal-features right
  kInternal,  // staff looking at everything: the right, and features that are off shown too
};

// Configures the platform stand-ins: client 25.3 build 120, a registry of
// `features` features and the viewer's rights. The host state is
// process-wide; it is rebuilt only when it changes, since installing 10,000
// features takes a while.
void ConfigureHost(std::size_t features, Viewer viewer);

// A host profile for the whatsnew program that describes the configured
// host: client 25.3 build 120 on Windows, the installed registry with its
// switches, and whether the user has the internal-features right.
std::string HostProfileJson(bool internalFeaturesAllowed);

// The generated text of `rows` change rows naming `features` features,
// generated once per process.
const zelm::UTF8String& Text(std::size_t rows, std::size_t features);

enum class SeenState {
  kFresh,    // nothing seen yet
  kAllSeen,  // everything an external user is shown has been seen
};

struct Scenario {
  std::size_t rows;
  std::size_t features;
  Viewer viewer;
  SeenState seen;
  // The number of versions in which What's New was seen, beside the current
  // one (see GenerateSeenVersions); none when 0.
  std::size_t seenVersions = 0;
  bool operator==(const Scenario&) const = default;
};

// Configures the host for the scenario and returns its loaded list, with an
// in-memory store. The last list is kept for the next call with the same
// scenario: the runs of one benchmark ask for the same one, and a list of
// 100,000 rows takes long to build and much memory.
zelmwhatsnew::FeatureListData& PreparedList(const Scenario& scenario);

// Ends the process with the failed C call's name and the library's message:
// a benchmark that cannot run has nothing to measure.
[[noreturn]] void FailCall(const char* call);

// A list loaded through the C interface over a memory store of its own, as
// a C host holds them; both are freed with it.
class CList {
 public:
  explicit CList(const zelm::UTF8String& text);
  ~CList();
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;

  zwn_list* get() const { return list_; }

 private:
  zwn_memory_store* memory_ = nullptr;
  zwn_store store_{};
  zwn_list* list_ = nullptr;
};

}  // namespace zelmbench
