/*
 * Worker threads take jobs from one deque in order of arrival; a single mutex guards the deque,
 * the idle count and the finishing flag, and is released while a job or its follow-up runs.
 */
#include "serve/drawing_queue.h"

namespace velmora {

DrawingQueue::DrawingQueue(unsigned threads, unsigned queue) : queue_(queue), idle_(threads) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

DrawingQueue::~DrawingQueue() { Finish(); }

bool DrawingQueue::TryPush(Job job, const std::function<void()>& taken) {
  {
    const std::lock_guard lock(mutex_);
    // Idle threads add room: with a queue of 2 and one thread idle, three jobs may wait and a
    // fourth is refused.
    if (finishing_ || jobs_.size() >= queue_ + idle_) return false;
    taken();
    jobs_.push_back(std::move(job));
  }
  pushed_.notify_one();
  return true;
}

void DrawingQueue::Finish() {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  pushed_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

unsigned DrawingQueue::Waiting() const {
  const std::lock_guard lock(mutex_);
  return static_cast<unsigned>(jobs_.size());
}

void DrawingQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      pushed_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
      // Waking to an empty deque means finishing, so jobs still waiting are run before the thread
      // ends.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      --idle_;
    }
    const std::function<void()> then = job();
    {
      const std::lock_guard lock(mutex_);
      ++idle_;
    }
    if (then) then();
  }
}

}  // namespace velmora
