#include "base/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace velmora {

StopSignals::StopSignals(std::function<void(int)> handler) : handler_(std::move(handler)) {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  signalFd_ = FileDescriptor(::signalfd(-1, &signals_, SFD_CLOEXEC));
  wakeFd_ = FileDescriptor(::eventfd(0, EFD_CLOEXEC));
  waiter_ = std::thread(&StopSignals::Wait, this);
}

StopSignals::~StopSignals() {
  ending_ = true;
  // An event descriptor's count cannot overflow by one, so the write
  // succeeds; without the descriptor the waiter is not sleeping on it.
  if (wakeFd_.IsOpen()) {
    const std::uint64_t one = 1;
    const ssize_t written = ::write(wakeFd_.Get(), &one, sizeof one);
    static_cast<void>(written);
  }
  waiter_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void StopSignals::Wait() {
  // Without descriptors (none left to the process) the waiter looks for
  // the signals now and then instead.
  if (!signalFd_.IsOpen() || !wakeFd_.IsOpen()) {
    PollForSignals();
    return;
  }
  pollfd waits[2] = {{signalFd_.Get(), POLLIN, 0}, {wakeFd_.Get(), POLLIN, 0}};
  for (;;) {
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      PollForSignals();
      return;
    }
    if ((waits[1].revents & POLLIN) != 0) return;
    signalfd_siginfo info{};
    if (::read(signalFd_.Get(), &info, sizeof info) == sizeof info) {
      Deliver(static_cast<int>(info.ssi_signo));
    }
  }
}

void StopSignals::PollForSignals() {
  const timespec interval{0, 50'000'000};
  while (!ending_) {
    const int signal = ::sigtimedwait(&signals_, nullptr, &interval);
    if (signal > 0) Deliver(signal);
  }
}

void StopSignals::Deliver(int signal) {
  if (received_ != 0) return;
  received_ = signal;
  handler_(signal);
}

}  // namespace velmora
