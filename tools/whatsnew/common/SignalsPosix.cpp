#include <signal.h>
#include <time.h>

#include <array>
#include <cstddef>

#include "common/Signals.h"

namespace whatsnew {
namespace {

// The signals that end a program run from a terminal or a pipeline.
constexpr std::array<int, 5> kDeferredSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

volatile sig_atomic_t deferredSignal = 0;

extern "C" void RecordSignal(int signal) { deferredSignal = signal; }

std::array<struct sigaction, kDeferredSignals.size()> previous{};

// The requests to stop a program that runs until it is stopped.
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t stopRequested = 0;

extern "C" void RecordStop(int) { stopRequested = 1; }

std::array<struct sigaction, kStopSignals.size()> beforeStop{};

// Records each of the signals with the handler, keeping the handling before
// it in `before`. Reads and writes go on (SA_RESTART); a sleep in
// StopRequests::Wait ends early, since nanosleep is never restarted.
template <std::size_t N>
void Record(const std::array<int, N>& signals, void (*handler)(int),
            std::array<struct sigaction, N>& before) {
  struct sigaction record {};
  record.sa_handler = handler;
  record.sa_flags = SA_RESTART;
  sigemptyset(&record.sa_mask);
  for (std::size_t i = 0; i < N; ++i) ::sigaction(signals[i], &record, &before[i]);
}

template <std::size_t N>
void Restore(const std::array<int, N>& signals, const std::array<struct sigaction, N>& before) {
  for (std::size_t i = 0; i < N; ++i) ::sigaction(signals[i], &before[i], nullptr);
}

}  // namespace

SignalsDeferred::SignalsDeferred() {
  deferredSignal = 0;
  Record(kDeferredSignals, RecordSignal, previous);
}

SignalsDeferred::~SignalsDeferred() {
  Restore(kDeferredSignals, previous);
  if (deferredSignal != 0) ::raise(deferredSignal);
}

StopRequests::StopRequests() {
  stopRequested = 0;
  Record(kStopSignals, RecordStop, beforeStop);
}

StopRequests::~StopRequests() { Restore(kStopSignals, beforeStop); }

bool StopRequests::Requested() const { return stopRequested != 0; }

void StopRequests::Wait(std::chrono::milliseconds time) const {
  if (Requested()) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(seconds.count());
  wait.tv_nsec = static_cast<long>(std::chrono::nanoseconds(time - seconds).count());
  // A signal ends the sleep (EINTR). One that comes just before it is seen
  // by the next call, a wait later.
  ::nanosleep(&wait, nullptr);
}

}  // namespace whatsnew
