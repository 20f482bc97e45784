/*
 * Formats the progress and summary texts of a batch and keeps a progress line refreshed on a
 * stream from a background thread. The constructor starts that thread when the line is shown, Run
 * redraws it from the tally at each interval, and Stop, which the destructor also calls, ends it.
 * Writes to the stream happen with mutex_ held, so a reported line and a refresh cannot mix.
 */
#include "cli/batch_progress.h"

#include <cstdio>

namespace velmora {

namespace {

constexpr auto RefreshInterval = std::chrono::milliseconds(200);
// Erasing to the end of the line keeps a shorter text from leaving the tail of a longer one.
constexpr char ClearLine[] = "\r\033[K";

std::string Formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

double Rate(std::uint64_t count, double seconds) {
  return seconds > 0 ? static_cast<double>(count) / seconds : 0.0;
}

}  // namespace

std::string ProgressLine(std::uint64_t done, std::optional<std::uint64_t> total, double seconds,
                         std::uint64_t failed) {
  const double rate = Rate(done, seconds);
  std::string line = std::to_string(done);
  if (total) line += '/' + std::to_string(*total);
  line += " diagrams, " + Formatted("%.0f", rate) + "/s";
  // The subtraction is unsigned, so done must not exceed the total. With 40 of 100 done in 10 s
  // the rate is 4/s and 60 / 4 gives "15.0 s left".
  if (total && rate > 0 && *total >= done) {
    line += ", " + Formatted("%.1f", static_cast<double>(*total - done) / rate) + " s left";
  }
  return line + ", " + std::to_string(failed) + " failed";
}

std::string SummaryLine(std::uint64_t written, std::uint64_t skipped, std::uint64_t failed,
                        double seconds) {
  std::string line = "written " + std::to_string(written) + ", skipped " + std::to_string(skipped) +
                     ", failed " + std::to_string(failed) + " in " + Formatted("%.2f", seconds) +
                     " s";
  // A rate of nothing drawn says nothing.
  if (written == 0) return line;
  return line + ", " + Formatted("%.0f", Rate(written + skipped + failed, seconds)) + " diagrams/s";
}

ProgressDisplay::ProgressDisplay(std::ostream& err, const BatchTally& tally,
                                 std::optional<std::uint64_t> total, bool shown)
    : err_(err), tally_(tally), total_(total), shown_(shown) {
  if (shown_) thread_ = std::thread(&ProgressDisplay::Run, this);
}

ProgressDisplay::~ProgressDisplay() { Stop(); }

void ProgressDisplay::Report(const std::string& line) {
  const std::lock_guard lock(mutex_);
  Write((shown_ ? ClearLine : "") + line + "\n");
}

void ProgressDisplay::Stop() {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    if (shown_) Write(ClearLine);
  }
  // The mutex is released by now: Run must take it again to see stopping_, so joining under it
  // would deadlock.
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

double ProgressDisplay::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressDisplay::Run() {
  std::unique_lock lock(mutex_);
  // The wait gives up the mutex while it sleeps, which lets Report in; a timeout yields false and
  // redraws.
  while (!wake_.wait_for(lock, RefreshInterval, [this] { return stopping_; })) {
    Write(ClearLine + ProgressLine(tally_.Done(), total_, Seconds(), tally_.Failed));
  }
}

void ProgressDisplay::Write(const std::string& text) { err_ << text << std::flush; }

}  // namespace velmora
