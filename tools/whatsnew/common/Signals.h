// Keeps the signals that end a program from cutting a commit of the store in
// two; one file per system (SignalsPosix.cpp, SignalsWindows.cpp).
#pragma once

namespace whatsnew {

// While it lives, the requests to end the program that a terminal or a
// pipeline sends are recorded rather than acted on, whichever thread takes
// them: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE on POSIX systems;
// Ctrl-C and Ctrl-Break on Windows (its console control handler). When it
// ends, the handling before it is restored and the last request recorded
// takes its usual effect (most often, the end of the program) once the commit
// is whole. On Windows the closing of the console, a logoff or a shutdown
// waits for the end of the commit, within the time the system allows.
class SignalsDeferred {
 public:
  SignalsDeferred();
  ~SignalsDeferred();
  SignalsDeferred(const SignalsDeferred&) = delete;
  SignalsDeferred& operator=(const SignalsDeferred&) = delete;
};

}  // namespace whatsnew
