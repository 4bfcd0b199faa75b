// What the host reports about the running client, and the application state.
#pragma once

#include "zelmcore/Strings.h"

namespace zelm {

// The values the host configured (defaults "1.0", "0", "Windows").
UTF8String GetClientVersion();
UTF8String GetClientBuildNumber();
UTF8String GetClientPlatform();

class ApplicationStateManager {
 public:
  // True once the host has started to shut the application down.
  static bool IsTerminating();
};

}  // namespace zelm
