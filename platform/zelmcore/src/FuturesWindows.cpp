#include <windows.h>

#include "FuturesExit.h"

namespace zelm {

// ntdll tells whether the loader is shutting the process down (the threads
// are gone then); it has no header in the SDK.
bool WorkersEndedByTheSystem() {
  using Query = BOOLEAN(NTAPI*)();
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return false;
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlDllShutdownInProgress")));
  return query != nullptr && query() != 0;
}

}  // namespace zelm
