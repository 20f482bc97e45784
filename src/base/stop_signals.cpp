/*
 * Blocks the two signals before starting the waiter, which inherits the mask and collects them
 * with sigtimedwait. The destructor's flag is seen once the current wait of at most 50 ms ends;
 * the old mask returns after the join.
 */
#include "base/stop_signals.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace velmora {

namespace {

// How often the waiter looks whether it is to end.
constexpr long WaitNanoseconds = 50'000'000;

}  // namespace

StopSignals::StopSignals(std::function<void(int)> handler) : handler_(std::move(handler)) {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  waiter_ = std::thread(&StopSignals::Wait, this);
}

StopSignals::~StopSignals() {
  ending_ = true;
  waiter_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void StopSignals::Wait() {
  const timespec interval{0, WaitNanoseconds};
  while (!ending_) {
    const int signal = ::sigtimedwait(&signals_, nullptr, &interval);
    if (signal <= 0) continue;
    // Later signals are still consumed, but no longer reach the handler.
    if (received_ == 0) {
      received_ = signal;
      handler_(signal);
    }
  }
}

}  // namespace velmora
