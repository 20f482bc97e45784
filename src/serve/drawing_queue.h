// The service's drawing threads: requests that must be drawn are handed here
// while their connections wait suspended, so that the threads serving
// connections never wait on a drawing and a cached answer never waits behind
// one. Takes a job while a thread is idle or fewer than `queue` wait; every
// job taken is run, the last ones before Finish (or the destructor) returns.
// Thread safe.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

class DrawingQueue {
 public:
  DrawingQueue(unsigned threads, unsigned queue);
  DrawingQueue(const DrawingQueue&) = delete;
  DrawingQueue& operator=(const DrawingQueue&) = delete;
  ~DrawingQueue();

  // A job does its work and returns what follows it (an answer handed
  // back), which runs once its thread counts as idle again: whoever the
  // follow-up answers may come back at once and find the thread free.
  using Job = std::function<std::function<void()>()>;

  // Takes job unless every thread is busy and `queue` jobs are waiting, or
  // the queue is finishing; on taking it, calls taken first, before any
  // thread can start the job.
  bool TryPush(Job job, const std::function<void()>& taken);

  // Runs what was taken, then stops the threads; later pushes are refused.
  void Finish();

  unsigned Waiting() const;

 private:
  void Work();

  const unsigned queue_;
  mutable std::mutex mutex_;
  std::condition_variable pushed_;
  std::deque<Job> jobs_;
  unsigned idle_;  // threads not running a job
  bool finishing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace velmora
