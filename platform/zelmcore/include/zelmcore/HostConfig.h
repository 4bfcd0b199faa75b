// Configuration of the core library stand-in by its host (and by tests).
#pragma once

#include "zelmcore/Strings.h"

namespace zelm::config {

void SetClientVersion(const UTF8String& version);
void SetClientBuildNumber(const UTF8String& build);
void SetClientPlatform(const UTF8String& platform);
void SetTerminating(bool terminating);

// Back to the defaults: client "1.0", build "0", platform "Windows", not
// terminating, an empty debug database without observer and no translations.
void ResetCore();

}  // namespace zelm::config
