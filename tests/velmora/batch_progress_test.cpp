/*
 * Pins the exact text of a batch's progress and summary lines.
 */
#include "velmora/batch_progress.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ProgressLine, ShowsDoneRateTimeLeftAndFailures) {
  // 250 in 0.5 s is 500/s, so the remaining 750 need 1.5 s.
  EXPECT_EQ(ProgressLine(250, 1000, 0.5, 3), "250/1000 diagrams, 500/s, 1.5 s left, 3 failed");
  EXPECT_EQ(ProgressLine(250, std::nullopt, 0.5, 0), "250 diagrams, 500/s, 0 failed");
  EXPECT_EQ(ProgressLine(0, 1000, 0.0, 0), "0/1000 diagrams, 0/s, 0 failed");
}

TEST(SummaryLine, CountsEveryOutcomeAndTheRateOfABatchThatWroteSomething) {
  // Skipped and failed diagrams count towards the rate: 12 / 0.25 = 48.
  EXPECT_EQ(SummaryLine(9, 2, 1, 0.25), "written 9, skipped 2, failed 1 in 0.25 s, 48 diagrams/s");
  EXPECT_EQ(SummaryLine(0, 0, 0, 0.0), "written 0, skipped 0, failed 0 in 0.00 s");
  EXPECT_EQ(SummaryLine(0, 30, 2, 0.5), "written 0, skipped 30, failed 2 in 0.50 s");
}

}  // namespace
}  // namespace velmora
