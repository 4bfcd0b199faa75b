#include <algorithm>

#include "zelmcore/Client.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace zelmwhatsnew {

// A two-part client version is padded to three parts so that, with the build
// number, the text has four parts like the versions of the What's New file.
UTF8String GetFullClientVersionString() {
  UTF8String version = zelm::GetClientVersion();
  if (std::count(version.begin(), version.end(), '.') == 1) version += ".0";
  version += '.';
  version += zelm::GetClientBuildNumber();
  return version;
}

}  // namespace zelmwhatsnew
