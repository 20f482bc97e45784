// What a batch has done so far: counters the workers bump, the progress line
// shown in place on a terminal and the summary line at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace velmora {

struct BatchTally {
  std::atomic<std::uint64_t> Written{0};
  std::atomic<std::uint64_t> Skipped{0};
  std::atomic<std::uint64_t> Failed{0};

  std::uint64_t Done() const { return Written + Skipped + Failed; }
};

// "<done>/<total> diagrams, <rate>/s, <time> left, <failed> failed"; without
// a total, no "/<total>" and no time left.
std::string ProgressLine(std::uint64_t done, std::optional<std::uint64_t> total, double seconds,
                         std::uint64_t failed);

// "written <w>, skipped <s>, failed <f> in <seconds> s, <rate> diagrams/s";
// no rate when nothing was written.
std::string SummaryLine(std::uint64_t written, std::uint64_t skipped, std::uint64_t failed,
                        double seconds);

// Writes the lines of a batch to err (standard error) for several threads:
// Report writes one line whole. When shown (err being a terminal), a progress
// line is rewritten in place five times a second until Stop, which clears
// it, and reported lines go above it.
class ProgressDisplay {
 public:
  ProgressDisplay(std::ostream& err, const BatchTally& tally, std::optional<std::uint64_t> total,
                  bool shown);
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;
  ~ProgressDisplay();

  // Writes the line and a line feed.
  void Report(const std::string& line);
  void Stop();
  double Seconds() const;

 private:
  void Run();
  void Write(const std::string& text);

  std::ostream& err_;
  const BatchTally& tally_;
  std::optional<std::uint64_t> total_;
  bool shown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velmora
