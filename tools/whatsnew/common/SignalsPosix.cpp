#include <signal.h>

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

}  // namespace

SignalsDeferred::SignalsDeferred() {
  deferredSignal = 0;
  struct sigaction record {};
  record.sa_handler = RecordSignal;
  record.sa_flags = SA_RESTART;
  sigemptyset(&record.sa_mask);
  for (std::size_t i = 0; i < kDeferredSignals.size(); ++i) {
    ::sigaction(kDeferredSignals[i], &record, &previous[i]);
  }
}

SignalsDeferred::~SignalsDeferred() {
  for (std::size_t i = 0; i < kDeferredSignals.size(); ++i) {
    ::sigaction(kDeferredSignals[i], &previous[i], nullptr);
  }
  if (deferredSignal != 0) ::raise(deferredSignal);
}

}  // namespace whatsnew
