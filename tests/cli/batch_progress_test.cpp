/*
 * Pins the wording of the progress and summary lines, then runs the display against a stream that
 * the test can read while another thread writes it. The display reads a tally that the tests
 * change directly, so a test changes a count and waits for a redraw that shows it. Checks on the
 * whole text come after Stop, when redrawing has ended and the text holds still.
 */
#include "cli/batch_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

TEST(ProgressLine, ShowsDoneRateTimeLeftAndFailures) {
  // 250 done in 0.5 s is 500 a second, so the 750 that remain take 750 / 500 = 1.5 s.
  EXPECT_EQ(ProgressLine(250, 1000, 0.5, 3), "250/1000 diagrams, 500/s, 1.5 s left, 3 failed");
  EXPECT_EQ(ProgressLine(250, std::nullopt, 0.5, 0), "250 diagrams, 500/s, 0 failed");
  // No time has passed, so there is no rate to divide by: it reads 0 and the time left is dropped.
  EXPECT_EQ(ProgressLine(0, 1000, 0.0, 0), "0/1000 diagrams, 0/s, 0 failed");
}

TEST(SummaryLine, CountsEveryOutcomeAndTheRateOfABatchThatWroteSomething) {
  // The rate counts every outcome, not just the written ones: (9 + 2 + 1) / 0.25 = 48.
  EXPECT_EQ(SummaryLine(9, 2, 1, 0.25), "written 9, skipped 2, failed 1 in 0.25 s, 48 diagrams/s");
  EXPECT_EQ(SummaryLine(0, 0, 0, 0.0), "written 0, skipped 0, failed 0 in 0.00 s");
  // With nothing written the rate is left out, although 32 entries were dealt with.
  EXPECT_EQ(SummaryLine(0, 30, 2, 0.5), "written 0, skipped 30, failed 2 in 0.50 s");
}

constexpr char ClearLine[] = "\r\033[K";

// What the display writes, kept for a test thread to wait on while the
// display's own thread goes on writing.
class WatchedBuffer : public std::streambuf {
 public:
  std::string Text() {
    const std::lock_guard lock(mutex_);
    return text_;
  }

  // Waits, for at most ten seconds, until the text matches; whether it did.
  bool WaitFor(const std::regex& pattern) {
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex, so Append can go on, and tests the text before it first sleeps,
    // so a match already written is not missed.
    return written_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return std::regex_search(text_, pattern); });
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) Append(std::string(1, traits_type::to_char_type(c)));
    // Returning eof would tell the stream that the write failed, so an eof argument is turned into
    // another value.
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    Append(std::string(bytes, static_cast<std::size_t>(count)));
    return count;
  }

 private:
  void Append(const std::string& bytes) {
    {
      const std::lock_guard lock(mutex_);
      text_ += bytes;
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    written_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable written_;
  std::string text_;
};

// The buffer is declared before the stream that points to it. Tests declare the display after the
// batch, so it is destroyed first, while its stream and tally still exist.
struct DisplayedBatch {
  WatchedBuffer buffer;
  std::ostream err{&buffer};
  BatchTally tally;
};

TEST(ProgressDisplay, HiddenWritesOnlyTheReportedLines) {
  DisplayedBatch batch;
  batch.tally.Written = 3;
  ProgressDisplay display(batch.err, batch.tally, 10, false);
  display.Report("in.txt:2: bad FEN");
  display.Stop();
  display.Report(SummaryLine(3, 0, 1, 0.5));
  EXPECT_EQ(batch.buffer.Text(),
            "in.txt:2: bad FEN\nwritten 3, skipped 0, failed 1 in 0.50 s, 8 diagrams/s\n");
}

// The line is rewritten in place from the tally as the workers bump it, a
// reported line clears it first, and Stop leaves a cleared line for the
// summary.
TEST(ProgressDisplay, ShownRewritesTheProgressLineFromTheTally) {
  DisplayedBatch batch;
  batch.tally.Written = 3;
  batch.tally.Failed = 1;
  ProgressDisplay display(batch.err, batch.tally, 10, true);
  const std::regex first(R"(^\r\x1b\[K4/10 diagrams, [0-9]+/s, [0-9]+\.[0-9] s left, 1 failed)");
  ASSERT_TRUE(batch.buffer.WaitFor(first)) << batch.buffer.Text();

  display.Report("in.txt:7: bad FEN");
  // Done becomes 3 + 1 + 6 = 10 of 10, which leaves 0.0 s. Report does not touch the tally, so the
  // line still says 1 failed.
  batch.tally.Skipped = 6;
  ASSERT_TRUE(batch.buffer.WaitFor(
      std::regex(R"(\r\x1b\[Kin\.txt:7: bad FEN\n[\s\S]*)"
                 R"(\r\x1b\[K10/10 diagrams, [0-9]+/s, 0\.0 s left, 1 failed)")))
      << batch.buffer.Text();
  display.Stop();
  const std::string text = batch.buffer.Text();
  EXPECT_TRUE(text.ends_with(ClearLine)) << text;
  display.Report("written 3, skipped 6, failed 1");
  EXPECT_EQ(batch.buffer.Text(), text + ClearLine + "written 3, skipped 6, failed 1\n");
}

TEST(ProgressDisplay, WithoutATotalShowsNoTimeLeft) {
  DisplayedBatch batch;
  batch.tally.Skipped = 2;
  ProgressDisplay display(batch.err, batch.tally, std::nullopt, true);
  ASSERT_TRUE(batch.buffer.WaitFor(std::regex(R"(\r\x1b\[K2 diagrams, [0-9]+/s, 0 failed)")))
      << batch.buffer.Text();
  display.Stop();
  EXPECT_EQ(batch.buffer.Text().find("left"), std::string::npos) << batch.buffer.Text();
}

// Workers report at once while the line is redrawn: every reported line
// arrives whole, each after a cleared line and ending its own line.
TEST(ProgressDisplay, LinesReportedFromSeveralThreadsStayWhole) {
  DisplayedBatch batch;
  ProgressDisplay display(batch.err, batch.tally, 1000, true);
  {
    // The jthreads join when this scope closes, so all reports are in before Stop.
    std::vector<std::jthread> workers;
    for (int worker = 0; worker < 4; ++worker) {
      workers.emplace_back([&, worker] {
        for (int line = 0; line < 100; ++line) {
          // The numbers run from 0 to 399 without repeats, so 400 distinct ones at the end mean
          // that no line was lost.
          display.Report("in.txt:" + std::to_string(worker * 100 + line) + ": bad FEN");
          ++batch.tally.Failed;
        }
      });
    }
  }
  display.Stop();
  const std::string text = batch.buffer.Text();
  ASSERT_TRUE(text.ends_with(ClearLine)) << text;
  // What follows the last newline is progress text and the final clearing, not a reported line.
  std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
  // Redraws end without a newline, so one line of text may hold several of them before the report.
  const std::regex reported(
      R"((\r\x1b\[K[0-9]+/1000 diagrams, [^\r]*)*\r\x1b\[Kin\.txt:([0-9]+): bad FEN)");
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, reported)) << line;
    seen.insert(match[2]);
  }
  EXPECT_EQ(seen.size(), 400u);
}

}  // namespace
}  // namespace velmora
