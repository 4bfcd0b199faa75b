#include <windows.h>

#include <atomic>

#include "common/Signals.h"

namespace whatsnew {
namespace {

// The exit status of a program that Ctrl-C ended: the one the system's own
// handling gives it.
constexpr UINT kControlCExit = 0xC000013A;

std::atomic<DWORD> deferredEvent{0};
std::atomic<bool> deferring{false};
HANDLE commitDone = nullptr;

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI RecordEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      deferredEvent = event;
      return TRUE;
    default:
      // The process ends when the handler returns: hold that off until the
      // commit is whole (the system allows some seconds).
      if (deferring) ::WaitForSingleObject(commitDone, INFINITE);
      return FALSE;
  }
}

// StopRequests: whether one lives, whether a stop was asked, and the event
// that ends its waits.
std::atomic<bool> stopping{false};
std::atomic<bool> stopRequested{false};
HANDLE stopEvent = nullptr;

void RequestStop() {
  stopRequested = true;
  ::SetEvent(stopEvent);
}

BOOL WINAPI RecordStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      RequestStop();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

SignalsDeferred::SignalsDeferred() {
  deferredEvent = 0;
  if (commitDone == nullptr) commitDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::ResetEvent(commitDone);
  deferring = true;
  ::SetConsoleCtrlHandler(RecordEvent, TRUE);
}

SignalsDeferred::~SignalsDeferred() {
  deferring = false;
  ::SetEvent(commitDone);
  ::SetConsoleCtrlHandler(RecordEvent, FALSE);
  if (deferredEvent == 0) return;
  // A program that runs until it is stopped stops at its next step.
  if (stopping) {
    RequestStop();
  } else {
    ::ExitProcess(kControlCExit);
  }
}

StopRequests::StopRequests() {
  stopRequested = false;
  if (stopEvent == nullptr) stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::ResetEvent(stopEvent);
  stopping = true;
  ::SetConsoleCtrlHandler(RecordStop, TRUE);
}

StopRequests::~StopRequests() {
  ::SetConsoleCtrlHandler(RecordStop, FALSE);
  stopping = false;
}

bool StopRequests::Requested() const { return stopRequested; }

void StopRequests::Wait(std::chrono::milliseconds time) const {
  ::WaitForSingleObject(stopEvent, static_cast<DWORD>(time.count()));
}

}  // namespace whatsnew
