/*
 * Checks how text such as e4 or e2e4 becomes zero-based squares and arrows, singly and in comma
 * lists, and which message a bad item raises.
 */
#include "velmora/square.h"

#include <gtest/gtest.h>

#include "support/error_assertions.h"

namespace velmora {
namespace {

TEST(ParseSquare, TakesAFileAndARankInEitherCase) {
  EXPECT_EQ(ParseSquare("a1"), (Square{0, 0}));
  EXPECT_EQ(ParseSquare("E4"), (Square{4, 3}));
  EXPECT_EQ(ParseSquare("h8"), (Square{7, 7}));
  // The backtick and @ are the ASCII characters just before a and A, so they catch a lower bound
  // that is off by one.
  for (const std::string text : {"", "e", "e0", "e9", "i4", "4e", "e44", " e4", "`4", "@4"}) {
    EXPECT_VELMORA_ERROR(ParseSquare(text), ErrorKind::Conversion,
                         "'" + text + "' is not a square such as e4");
  }
  // Writing and rereading all 64 squares shows that SquareName and ParseSquare agree on file
  // first, rank second.
  for (int file = 0; file < 8; ++file) {
    for (int rank = 0; rank < 8; ++rank) {
      EXPECT_EQ(ParseSquare(SquareName({file, rank})), (Square{file, rank}));
    }
  }
}

TEST(ParseSquares, TakesACommaListAndNamesTheFirstBadItem) {
  EXPECT_EQ(ParseSquares("e4,D5,a1"), (std::vector<Square>{{4, 3}, {3, 4}, {0, 0}}));
  EXPECT_VELMORA_ERROR(ParseSquares("e4,z9,q0"), ErrorKind::Conversion,
                       "'z9' is not a square such as e4");
  // A trailing comma leaves an empty last item, which is an error and is not ignored.
  EXPECT_VELMORA_ERROR(ParseSquares("e4,"), ErrorKind::Conversion,
                       "'' is not a square such as e4");
}

TEST(ParseArrows, TakesMovesBetweenTwoSquares) {
  EXPECT_EQ(ParseArrow("E2e4"), (Arrow{{4, 1}, {4, 3}}));
  EXPECT_EQ(ParseArrows("e2e4,g8f6"), (std::vector<Arrow>{{{4, 1}, {4, 3}}, {{6, 7}, {5, 5}}}));
  // e2e2 has two valid squares but is refused because they are the same.
  for (const std::string text : {"e2e2", "e2", "e2e4e6", "e2-e4", "z2e4"}) {
    EXPECT_VELMORA_ERROR(ParseArrow(text), ErrorKind::Conversion,
                         "'" + text + "' is not a move between two squares such as e2e4");
  }
}

}  // namespace
}  // namespace velmora
