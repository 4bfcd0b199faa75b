// Keeps the signals that end a program from cutting a commit of the store in
// two, and lets a program that runs until it is stopped end cleanly; one
// file per system (SignalsPosix.cpp, SignalsWindows.cpp).
#pragma once

#include <chrono>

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

// For a program that runs until it is told to stop (render --watch): while
// it lives, SIGINT, SIGTERM and SIGHUP on POSIX systems, and Ctrl-C,
// Ctrl-Break and the closing of the console on Windows, are requests to
// stop, recorded for the program to act on between two steps of its work.
// One lives at a time. A SignalsDeferred made while it lives hands its
// request on to it when it ends (POSIX systems).
class StopRequests {
 public:
  StopRequests();
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  bool Requested() const;
  // Sleeps for `time`, or less when a request comes meanwhile.
  void Wait(std::chrono::milliseconds time) const;
};

}  // namespace whatsnew
