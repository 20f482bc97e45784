/*
 * Checks the steps from a line of a batch list to a picture: splitting the line into name and
 * position, turning the name into a file name, and choosing the shard that draws it. All of them
 * are plain functions on strings and numbers, so no file is touched.
 */
#include "cli/batch_input.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A name before the first tab wins over an EPD id, and without either the line number is used,
// padded to six digits. A semicolon inside quotes does not end an operation. Malformed clocks stay
// in the position, so that whoever reads the FEN can report them.
TEST(ParseBatchLine, TakesNamePositionAndEpdIdAndSkipsBlankAndCommentLines) {
  struct Case {
    std::string Line;
    std::string Name;
    std::string Position;
  };
  const Case cases[] = {
      {Start, "000007", Start},
      {std::string("opening\t") + Start, "opening", Start},
      {std::string(" spaced name \t ") + Start + " ", "spaced name", Start},
      {"8/8/8/8/8/8/8/K6k", "000007", "8/8/8/8/8/8/8/K6k"},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\";", "WAC.001",
       "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -"},
      {"8/8/8/8/8/8/8/K6k b - - c0 \"a;b\"; id \"x/../y\";", "x_.._y", "8/8/8/8/8/8/8/K6k b - -"},
      {"8/8/8/8/8/8/8/K6k w - - bm Kb2;", "000007", "8/8/8/8/8/8/8/K6k w - -"},
      {std::string("named\t8/8/8/8/8/8/8/K6k w - - id \"other\";"), "named",
       "8/8/8/8/8/8/8/K6k w - -"},
      {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", "000007", "4k3/8/8/8/8/8/8/4K3 w - - -1 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 2", "000007", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 2"},
  };
  for (const Case& c : cases) {
    const auto entry = ParseBatchLine(c.Line, 7);
    ASSERT_TRUE(entry.has_value()) << c.Line;
    EXPECT_EQ(entry->LineNumber, 7u);
    EXPECT_EQ(entry->Name, c.Name) << c.Line;
    EXPECT_EQ(entry->Position, c.Position) << c.Line;
  }
  for (const char* skipped : {"", "   ", "\r", "# a comment", "  # indented comment"}) {
    EXPECT_FALSE(ParseBatchLine(skipped, 1).has_value()) << '"' << skipped << '"';
  }
}

TEST(SafeFileName, KeepsThePictureInsideTheDirectoryAndVisible) {
  EXPECT_EQ(SafeFileName("WAC.001"), "WAC.001");
  EXPECT_EQ(SafeFileName("../../etc/passwd"), "_._.._etc_passwd");
  EXPECT_EQ(SafeFileName(".hidden"), "_hidden");
  // The literal is split because "\x7F" directly followed by "c" would be read as one longer hex
  // escape.
  EXPECT_EQ(SafeFileName("a\nb\x7F"
                         "c\x01"),
            "a_b_c_");
  // Bytes above 0x7F are kept, so UTF-8 names survive.
  EXPECT_EQ(SafeFileName("caf\xC3\xA9 1"), "caf\xC3\xA9 1");
}

TEST(Shard, SplitsTheIndicesSoEveryOneIsInExactlyOneShard) {
  // Shards count from 0, so the last of three is 2/3.
  EXPECT_FALSE(ParseShard("3/3").has_value());
  for (const char* bad : {"", "1", "/3", "1/", "-1/3", "1/0", "a/3", "1/3x", "+1/3"}) {
    EXPECT_FALSE(ParseShard(bad).has_value()) << bad;
  }
  const std::optional<Shard> shards[] = {ParseShard("0/3"), ParseShard("1/3"), ParseShard("2/3")};
  for (std::uint64_t index = 0; index < 30; ++index) {
    int holders = 0;
    for (const auto& shard : shards) holders += shard->Holds(index) ? 1 : 0;
    EXPECT_EQ(holders, 1) << index;
  }
  // 4 % 3 is 1, so index 4 belongs to shard 1/3.
  EXPECT_TRUE(shards[1]->Holds(4));
}

}  // namespace
}  // namespace velmora
