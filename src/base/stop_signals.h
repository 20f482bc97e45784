// The interrupt and termination signals (SIGINT, SIGTERM) turned from an
// end of the process into a request to stop: while a StopSignals lives, they
// are blocked in the thread that made it and in every thread it starts
// afterwards, and a thread of its own waits for them and calls the handler
// once, on the first that arrives. The handler runs on that thread. On
// destruction the waiter is woken (it sleeps on the signals and on an event
// descriptor, so ending costs nothing) and the signal mask is restored; a
// signal arriving after the wait ended then takes its usual course.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

#include "base/file_descriptor.h"

namespace velmora {

class StopSignals {
 public:
  explicit StopSignals(std::function<void(int)> handler);
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // The signal that arrived, or 0.
  int Received() const { return received_; }

 private:
  void Wait();
  void PollForSignals();
  void Deliver(int signal);

  std::function<void(int)> handler_;
  sigset_t signals_{};
  sigset_t previous_{};
  std::atomic<int> received_{0};
  std::atomic<bool> ending_{false};
  FileDescriptor signalFd_;
  FileDescriptor wakeFd_;
  std::thread waiter_;
};

// The exit status of a process ended by the signal: 128 + its number.
constexpr int SignalStatus(int signal) { return 128 + signal; }

}  // namespace velmora
