/*
 * Holds the process-wide client version, build number, platform and terminating flag behind
 * getters and setters. The three strings share one mutex, taken inside Read and Write, while the
 * flag is atomic and needs no lock. ResetCore puts these values back to their defaults and also
 * empties the debug database and the translations.
 */
#include "zelmcore/Client.h"

#include <atomic>
#include <mutex>

#include "zelmcore/DebugDatabase.h"
#include "zelmcore/HostConfig.h"
#include "zelmcore/Localizer.h"

namespace zelm {
namespace {

struct ClientValues {
  std::mutex mutex;
  UTF8String version = "1.0";
  UTF8String buildNumber = "0";
  UTF8String platform = "Windows";
  std::atomic<bool> terminating = false;
};

// Never destroyed, like the other process-wide state of this library.
ClientValues& Values() {
  static ClientValues* const values = new ClientValues;
  return *values;
}

// The caller passes a reference without holding the lock; the string itself is read only by the
// copy for the return value, made before the lock is released.
UTF8String Read(const UTF8String& value) {
  std::lock_guard lock(Values().mutex);
  return value;
}

void Write(UTF8String& target, const UTF8String& value) {
  std::lock_guard lock(Values().mutex);
  target = value;
}

}  // namespace

UTF8String GetClientVersion() { return Read(Values().version); }
UTF8String GetClientBuildNumber() { return Read(Values().buildNumber); }
UTF8String GetClientPlatform() { return Read(Values().platform); }

bool ApplicationStateManager::IsTerminating() { return Values().terminating.load(); }

namespace config {

void SetClientVersion(const UTF8String& version) { Write(Values().version, version); }
void SetClientBuildNumber(const UTF8String& build) { Write(Values().buildNumber, build); }
void SetClientPlatform(const UTF8String& platform) { Write(Values().platform, platform); }
void SetTerminating(bool terminating) { Values().terminating.store(terminating); }

void ResetCore() {
  SetClientVersion("1.0");
  SetClientBuildNumber("0");
  SetClientPlatform("Windows");
  SetTerminating(false);
  DebugDatabase::Instance().Clear();
  // Clear leaves the observer in place, so it is removed separately.
  DebugDatabase::Instance().SetObserver({});
  Localizer::Get().SetTranslations({});
}

}  // namespace config
}  // namespace zelm
