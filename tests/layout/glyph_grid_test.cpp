/*
 * Checks how BuildGlyphCells turns the piece placement field of a FEN string into glyph cells,
 * each with a glyph code, a column and a row. The layout holds 36 border cells first and the board
 * cells after them, so the tests cut off that prefix with BoardCells and compare the rest as cells
 * or, through GlyphsOf, as a string. The expected glyphs encode piece and square colour together:
 * lower case on light squares, upper case on dark ones, with * and + for empty light and dark
 * squares.
 */
#include "layout/glyph_grid.h"

#include <gtest/gtest.h>

#include <array>

namespace velmora {
namespace {

constexpr char StartingPlacement[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Needs a layout of at least 36 cells, which even an empty placement gives. The result is a copy,
// so a temporary layout may be passed.
std::vector<GlyphCell> BoardCells(const GlyphLayout& layout) {
  return {layout.Cells.begin() + 36, layout.Cells.end()};
}

std::string GlyphsOf(const std::vector<GlyphCell>& cells) {
  std::string glyphs;
  for (const GlyphCell& cell : cells) glyphs += static_cast<char>(cell.Glyph);
  return glyphs;
}

TEST(BuildGlyphCells, StartingPositionFillsEveryGridCellInOrder) {
  // Expected grid, top row first, as glyph codes.
  const std::array<std::string, 10> rows = {
      "1222222223",    "\xC7tMvWlVmT5",
      "\xC6OoOoOoOo5", "\xC5*+*+*+*+5",
      "\xC4+*+*+*+*5", "\xC3*+*+*+*+5",
      "\xC2+*+*+*+*5", "\xC1pPpPpPpP5",
      "\xC0RnBqKbNr5", "\x37\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\x39",
  };
  // The order matters, as the vectors are compared cell by cell: top and bottom border in turn for
  // ten columns (20 cells), left and right border for eight rows (16), then the squares from row 8
  // down.
  std::vector<GlyphCell> expected;
  for (int i = 0; i < 10; ++i) {
    // The cast keeps codes above 127 positive where char is signed: \xC7 becomes 199, not -57.
    expected.push_back({static_cast<std::uint8_t>(rows[0][i]), i, 9});
    expected.push_back({static_cast<std::uint8_t>(rows[9][i]), i, 0});
  }
  for (int j = 1; j <= 8; ++j) {
    expected.push_back({static_cast<std::uint8_t>(rows[9 - j][0]), 0, j});
    expected.push_back({static_cast<std::uint8_t>(rows[9 - j][9]), 9, j});
  }
  for (int row = 8; row >= 1; --row) {
    for (int column = 1; column <= 8; ++column) {
      expected.push_back({static_cast<std::uint8_t>(rows[9 - row][column]), column, row});
    }
  }

  const GlyphLayout layout = BuildGlyphCells(StartingPlacement);
  EXPECT_EQ(layout.Cells, expected);
  EXPECT_FALSE(layout.UnexpectedChar.has_value());
}

struct LayoutCase {
  std::string placement;
  std::size_t boardCells;
  std::string boardGlyphs;  // empty: not checked
  std::optional<GlyphCell> lastCell;
  std::optional<std::uint8_t> unexpected;
};

TEST(BuildGlyphCells, EdgeCases) {
  // Ranks may run past the board: nine pawns reach column 9, and ten ranks reach row -1. A slash
  // alone moves down a row without adding cells, so "/8" fills row 7. The first unexpected
  // character ends the reading and is reported as an unsigned byte: "2x9Z" keeps two cells and
  // reports x, 120.
  const LayoutCase cases[] = {
      {"", 0, "", std::nullopt, std::nullopt},
      {"8", 8, "*+*+*+*+", GlyphCell{'+', 8, 8}, std::nullopt},
      {"k7/8/8/8/8/8/8/7K", 64, "", GlyphCell{'k', 8, 1}, std::nullopt},
      {"/8", 8, "", GlyphCell{'*', 8, 7}, std::nullopt},
      {"8///", 8, "", GlyphCell{'+', 8, 8}, std::nullopt},
      {"ppppppppp", 9, "oOoOoOoOo", GlyphCell{'o', 9, 8}, std::nullopt},
      {"pppppppppp", 10, "", GlyphCell{'O', 10, 8}, std::nullopt},
      {"8/8/8/8/8/8/8/8/rnbqkbnr", 72, "", GlyphCell{'T', 8, 0}, std::nullopt},
      {"8/8/8/8/8/8/8/8/8/8", 80, "", GlyphCell{'*', 8, -1}, std::nullopt},
      {"pp9", 2, "oO", GlyphCell{'O', 2, 8}, std::uint8_t{57}},
      {"0pp", 0, "", std::nullopt, std::uint8_t{48}},
      {"2x9Z", 2, "*+", GlyphCell{'+', 2, 8}, std::uint8_t{120}},
      {"8/8\tw", 16, "", GlyphCell{'*', 8, 7}, std::uint8_t{9}},
      {"K\xC3\xA9", 1, "k", GlyphCell{'k', 1, 8}, std::uint8_t{195}},
      {"8 ", 8, "", GlyphCell{'+', 8, 8}, std::uint8_t{32}},
  };
  for (const auto& c : cases) {
    const GlyphLayout layout = BuildGlyphCells(c.placement);
    // Stops the test on a wrong count, before BoardCells or back() could reach outside the vector.
    ASSERT_EQ(layout.Cells.size(), 36 + c.boardCells) << c.placement;
    const auto board = BoardCells(layout);
    if (!c.boardGlyphs.empty()) {
      EXPECT_EQ(GlyphsOf(board), c.boardGlyphs) << c.placement;
    }
    // Cases without board cells leave lastCell unset, as back() on an empty vector is undefined.
    if (c.lastCell) {
      EXPECT_EQ(board.back(), *c.lastCell) << c.placement;
    }
    EXPECT_EQ(layout.UnexpectedChar, c.unexpected) << c.placement;
  }
}

TEST(BuildGlyphCells, NinthRankTakesRowZeroWithNegativeParity) {
  const auto board = BoardCells(BuildGlyphCells("8/8/8/8/8/8/8/8/8"));
  ASSERT_EQ(board.size(), 72u);
  const std::vector<GlyphCell> ninth(board.end() - 8, board.end());
  // Row zero breaks the alternation at its start: column 1 gets the dark + where * would be due,
  // and the pattern is regular again from column 2.
  EXPECT_EQ(GlyphsOf(ninth), "++*+*+*+");
  EXPECT_EQ(ninth.front(), (GlyphCell{'+', 1, 0}));

  const auto pieces = BoardCells(BuildGlyphCells("8/8/8/8/8/8/8/8/ppp"));
  // A pawn in that same first column gets the light o, unlike the empty square above. The braces
  // build a vector from the iterator range.
  EXPECT_EQ(GlyphsOf({pieces.end() - 3, pieces.end()}), "oOo");
}

TEST(BuildGlyphCells, CornersOfTheEmptyBoard) {
  const auto board = BoardCells(BuildGlyphCells("8/8/8/8/8/8/8/8"));
  ASSERT_EQ(board.size(), 64u);
  // Seven full ranks come before a1, so its index is 7 * 8 = 56, and h1 is the last cell, 63.
  EXPECT_EQ(board[56], (GlyphCell{'+', 1, 1}));  // a1 is dark
  EXPECT_EQ(board[63], (GlyphCell{'*', 8, 1}));  // h1 is light
}

TEST(BuildGlyphCells, EveryPieceLetterOnBothSquareColours) {
  const auto board = BoardCells(BuildGlyphCells("PNBRQKpn/brqk4/NBRQKpnb/Prqk4"));
  // a8 is light, a7 dark, a6 light, a5 dark.
  EXPECT_EQ(GlyphsOf(board), "pNbRqKoMVtWl+*+*nBrQkOmVPtWl+*+*");
}

}  // namespace
}  // namespace velmora
