/*
 * Checks the parsers for colours, squares and moves against tables of accepted and refused text.
 * Each returns an empty optional for text it refuses, and the whole text must fit, so a trailing
 * or leading character is refused too.
 */
#include "velmora/board_text.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct ColourCase {
  const char* text;
  bool withAlpha;
  std::optional<agg::rgba8> expected;
};

TEST(ParseColour, TakesTheFourHexadecimalFormsAndAlphaOnlyWhereAllowed) {
  const agg::rgba8 ink(0x62, 0x57, 0x50, 0xFF);
  // One prefix at most: after the first 0x, 0x0x6257 still has six characters, but x is no
  // hexadecimal digit.
  const ColourCase cases[] = {
      {"#625750", false, ink},
      {"625750", false, ink},
      {"$625750", false, ink},
      {"0x625750", false, ink},
      {"0X625750", true, ink},
      {"#e0e2e4", false, agg::rgba8(0xE0, 0xE2, 0xE4, 0xFF)},
      {"#FFD70080", true, agg::rgba8(0xFF, 0xD7, 0x00, 0x80)},
      {"FFD70080", true, agg::rgba8(0xFF, 0xD7, 0x00, 0x80)},
      {"#FFD70080", false, std::nullopt},
      {"#62575", false, std::nullopt},
      {"#6257500", true, std::nullopt},
      {"red", false, std::nullopt},
      {"#62575G", false, std::nullopt},
      {"#+62575", false, std::nullopt},
      {"#-62575", false, std::nullopt},
      {"0x0x6257", false, std::nullopt},
      {"", false, std::nullopt},
      {"#", false, std::nullopt},
  };
  for (const ColourCase& c : cases) {
    const auto colour = ParseColour(c.text, c.withAlpha);
    ASSERT_EQ(colour.has_value(), c.expected.has_value()) << c.text;
    // The assertion above made both sides agree, so past this line c.expected holds a value as
    // well.
    if (!colour) continue;
    EXPECT_EQ(std::make_tuple(colour->r, colour->g, colour->b, colour->a),
              std::make_tuple(c.expected->r, c.expected->g, c.expected->b, c.expected->a))
        << c.text;
  }
}

TEST(ParseSquare, TakesFileLetterAndRankDigit) {
  EXPECT_EQ(ParseSquare("a1"), (Square{0, 0}));
  EXPECT_EQ(ParseSquare("h8"), (Square{7, 7}));
  // File and rank count from zero: e is 4 and rank 4 is 3.
  EXPECT_EQ(ParseSquare("e4"), (Square{4, 3}));
  for (const char* bad : {"", "e", "e9", "e0", "i4", "E4", "e44", "4e", " e4"}) {
    EXPECT_EQ(ParseSquare(bad), std::nullopt) << bad;
  }
}

TEST(ParseMove, TakesTwoDifferentSquares) {
  const auto move = ParseMove("e2e4");
  ASSERT_TRUE(move.has_value());
  EXPECT_EQ(move->From, (Square{4, 1}));
  EXPECT_EQ(move->To, (Square{4, 3}));
  // A move needs two different squares and nothing else: no hyphen, no promotion letter.
  for (const char* bad : {"e2e2", "e2", "e2-e4", "e2e9", "e2e4q", ""}) {
    EXPECT_EQ(ParseMove(bad).has_value(), false) << bad;
  }
}

}  // namespace
}  // namespace velmora
