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
  if (deferredEvent != 0) ::ExitProcess(kControlCExit);
}

}  // namespace whatsnew
