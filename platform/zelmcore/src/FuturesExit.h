// The system half of the default executor's end (FuturesPosix.cpp,
// FuturesWindows.cpp).
#pragma once

namespace zelm {

// Whether the process is ending and the system has ended every thread but
// this one already, as Windows does before a DLL's static objects are
// destroyed at exit. False on POSIX systems, where exit() destroys them while
// the threads still run.
bool WorkersEndedByTheSystem();

}  // namespace zelm
