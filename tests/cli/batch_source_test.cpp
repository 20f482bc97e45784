/*
 * Reads a small batch input through BatchSource and checks which entries come out, under which
 * names and with which failures. An entry whose name is taken is still returned, with its Failure
 * set, so callers see every entry. The same input is then split into shards, whose union must
 * equal the unsharded run.
 */
#include "cli/batch_source.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

namespace velmora {
namespace {

constexpr char Input[] =
    "# puzzles\n"
    "8/8/8/8/8/8/8/K6k w - - 0 1\n"
    "\n"
    "first\t8/8/8/8/8/8/8/K6k b - - 0 1\n"
    "8/8/8/8/8/8/8/K6k w - - id \"first\";\n"
    "8/8/8/8/8/8/8/K5k1 w - - 0 1\n"
    "000002\t8/8/8/8/8/8/8/K4k2 w - - 0 1\n";

std::vector<BatchItem> All(BatchSource& source) {
  std::vector<BatchItem> items;
  while (auto item = source.Next()) items.push_back(std::move(*item));
  return items;
}

TEST(BatchSource, GivesEveryEntryOnceAndRefusesALaterDuplicateName) {
  std::istringstream input(Input);
  BatchSource source(input, Shard{});
  const std::vector<BatchItem> items = All(source);
  ASSERT_EQ(items.size(), 5u);
  const std::vector<std::size_t> lines = {2, 4, 5, 6, 7};
  const std::vector<std::string> names = {"000002", "first", "first", "000006", "000002"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Entry.LineNumber, lines[i]);
    EXPECT_EQ(items[i].Entry.Name, names[i]);
  }
  EXPECT_EQ(items[0].Failure, "");
  EXPECT_EQ(items[2].Failure, "the name \"first\" is taken by an earlier line");
  EXPECT_EQ(items[4].Failure, "the name \"000002\" is taken by an earlier line");
}

TEST(BatchSource, SkipsTheByteOrderMarkOfTheFirstLineOnlyAndStopsWhenAsked) {
  constexpr char Mark[] = "\xEF\xBB\xBF";
  const std::string fen = "8/8/8/8/8/8/8/K6k w - - 0 1";
  const std::string marked = Mark + fen + "\n" + Mark + "b\t" + fen + "\nc\t" + fen + "\n";
  std::istringstream input(marked);
  BatchSource source(input, Shard{});
  const auto first = source.Next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Entry.Position, fen);
  const auto second = source.Next();
  ASSERT_TRUE(second.has_value());
  // On a later line the mark is ordinary text and stays part of the name.
  EXPECT_EQ(second->Entry.Name, Mark + std::string("b"));
  source.Stop();
  // The third entry is still unread, so the empty result comes from Stop and not from the end of
  // the input.
  EXPECT_FALSE(source.Next().has_value());
  std::istringstream again(marked);
  EXPECT_EQ(CountShardEntries(again, Shard{}), 3u);
}

TEST(BatchSource, ShardsTogetherGiveEveryEntryExactlyOnceWithTheSameVerdicts) {
  std::istringstream whole(Input);
  BatchSource unsharded(whole, Shard{});
  std::set<std::pair<std::size_t, std::string>> expected;
  for (const BatchItem& item : All(unsharded))
    expected.insert({item.Entry.LineNumber, item.Failure});

  std::set<std::pair<std::size_t, std::string>> seen;
  std::uint64_t counted = 0;
  for (std::uint64_t k = 0; k < 3; ++k) {
    std::istringstream input(Input);
    BatchSource source(input, Shard{k, 3});
    for (const BatchItem& item : All(source)) {
      // The insertion fails if an earlier shard already gave this entry.
      EXPECT_TRUE(seen.insert({item.Entry.LineNumber, item.Failure}).second);
    }
    std::istringstream again(Input);
    counted += CountShardEntries(again, Shard{k, 3});
  }
  // Failures are compared too, so a duplicate must be refused even when the line that took its
  // name belongs to another shard.
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(counted, expected.size());
}

}  // namespace
}  // namespace velmora
