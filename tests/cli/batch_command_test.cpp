/*
 * Checks how a byte count is read from text and how many workers fit into a given amount of
 * memory.
 */
#include "cli/batch_command.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ParseByteCount, TakesDigitsWithAPowerOf1024AndNothingElse) {
  const struct {
    const char* Text;
    std::optional<std::uint64_t> Bytes;
  } cases[] = {
      {"4096", 4096},        {"512M", 512ull << 20}, {"4g", 4ull << 30},
      {"2T", 2ull << 40},    {"1k", 1024},           {"0", std::nullopt},
      {"", std::nullopt},    {"M", std::nullopt},    {"-1G", std::nullopt},
      {"4GB", std::nullopt}, {"1.5G", std::nullopt}, {"16777216T", std::nullopt},  // 2^64 bytes
  };
  for (const auto& c : cases) EXPECT_EQ(ParseByteCount(c.Text), c.Bytes) << c.Text;
}

// 35 / 10 gives 3 workers and 5 / 10 gives 0, raised to 1. A need of 0 bytes must not be divided
// by and leaves the wanted count.
TEST(WorkersWithin, RunsAsManyAsFitAndAtLeastOne) {
  EXPECT_EQ(WorkersWithin(8, 100, 10), 8u);
  EXPECT_EQ(WorkersWithin(8, 35, 10), 3u);
  EXPECT_EQ(WorkersWithin(8, 5, 10), 1u);
  EXPECT_EQ(WorkersWithin(2, 1000, 0), 2u);
  // 16 bytes a pixel and 12 MiB: two workers at 800 px a square fit 2 GiB.
  EXPECT_EQ(WorkersWithin(8, 2ull << 30, WorkerMemory(8000)), 2u);
}

}  // namespace
}  // namespace velmora
