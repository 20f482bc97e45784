/*
 * Checks where each glyph of a board lands in the grid for every kind of layout: flipped, without
 * coordinates, without the frame. The plain layout of BuildGlyphCells is the yardstick, and the
 * other layouts are expected to follow from it by simple arithmetic on columns and rows. The last
 * two tests check the mapping from a square to its cell and its inverse, which have to agree with
 * each other under the same options.
 */
#include "layout/board_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// The glyph in each grid position; a position drawn twice keeps the last.
std::map<std::pair<int, int>, std::uint8_t> GlyphsByPosition(const GlyphLayout& layout) {
  std::map<std::pair<int, int>, std::uint8_t> glyphs;
  for (const GlyphCell& cell : layout.Cells) glyphs[{cell.Column, cell.Row}] = cell.Glyph;
  return glyphs;
}

TEST(LayOutBoard, WithTheDefaultOptionsIsBuildGlyphCells) {
  // Empty and malformed placements are included, because the default options must pass on the same
  // cells and the same unexpected character for them too.
  for (const char* placement : {Start, "", "8/8/8/8/8/8/8/8/8", "pp9", "ppppppppp", "/8"}) {
    const GlyphLayout expected = BuildGlyphCells(placement);
    const GlyphLayout layout = LayOutBoard(placement, {});
    EXPECT_EQ(layout.Cells, expected.Cells) << placement;
    EXPECT_EQ(layout.UnexpectedChar, expected.UnexpectedChar) << placement;
  }
}

struct FlippedCell {
  int column;
  int row;
  std::uint8_t glyph;
  const char* what;
};

TEST(LayOutBoard, FlippedPutsEverySquareHalfATurnAwayWithItsOwnGlyph) {
  // The three options are, in order, flip, coordinates and frame.
  const auto glyphs = GlyphsByPosition(LayOutBoard(Start, {true, true, true}));
  // Columns and rows count from the bottom left, with the frame at 0 and 9 and the board at 1 to
  // 8. Flipping takes a square's cell (c, r) to (9 - c, 9 - r), so h8 goes from (8, 8) to (1, 1).
  // The frame's cells stay where they are, and only the labels in them change.
  const FlippedCell cells[] = {
      {1, 1, 'T', "h8's black rook on a dark square at the bottom left"},
      {8, 1, 't', "a8's black rook on a light square at the bottom right"},
      {4, 1, 'l', "the black king of e8, light, fourth from the left"},
      {5, 1, 'W', "the black queen of d8, dark"},
      {1, 8, 'r', "h1's white rook on a light square at the top left"},
      {8, 8, 'R', "a1, dark, at the top right"},
      {4, 4, '+', "e5 is dark"},
      {4, 5, '*', "e4 is light"},
      {0, 1, 0xC7, "rank 8 beside the bottom row"},
      {0, 8, 0xC0, "rank 1 beside the top row"},
      {1, 0, 0xCF, "file h below the left column"},
      {8, 0, 0xC8, "file a below the right column"},
      {0, 0, FrameBottomLeft, "the corners stay"},
      {9, 9, FrameTopRight, "the corners stay"},
      {9, 4, FrameRight, "the right edge stays"},
  };
  for (const FlippedCell& cell : cells) {
    EXPECT_EQ(glyphs.at({cell.column, cell.row}), cell.glyph) << cell.what;
  }
  // The grid is 10 x 10, so 100 distinct positions mean that none is left empty.
  EXPECT_EQ(glyphs.size(), 100u);
}

TEST(LayOutBoard, FlippedKeepsTheDrawingOrderAndMovesMalformedCellsToo) {
  const GlyphLayout plain = BuildGlyphCells("ppppppppp/8/8/8/8/8/8/8/p");
  const GlyphLayout flipped = LayOutBoard("ppppppppp/8/8/8/8/8/8/8/p", {true, true, true});
  ASSERT_EQ(flipped.Cells.size(), plain.Cells.size());
  // The frame's cells come first and do not turn, so the comparison starts after them. Comparing
  // index by index also proves the order, which decides what is drawn on top when cells share a
  // position.
  for (std::size_t i = FrameCellCount; i < plain.Cells.size(); ++i) {
    EXPECT_EQ(flipped.Cells[i],
              (GlyphCell{plain.Cells[i].Glyph, 9 - plain.Cells[i].Column, 9 - plain.Cells[i].Row}))
        << i;
  }
}

TEST(LayOutBoard, WithoutCoordinatesTheFrameHasItsPlainEdges) {
  for (const bool flip : {false, true}) {
    const auto glyphs = GlyphsByPosition(LayOutBoard(Start, {flip, false, true}));
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ(glyphs.at({0, i}), FrameLeft) << i;
      EXPECT_EQ(glyphs.at({i, 0}), FrameBottom) << i;
    }
    EXPECT_EQ(glyphs.at({0, 0}), FrameBottomLeft);
    EXPECT_EQ(glyphs.at({1, 9}), FrameTop);
  }
}

TEST(LayOutBoard, WithoutTheFrameTheBoardFillsColumnsAndRowsZeroToSeven) {
  const GlyphLayout layout = LayOutBoard(Start, {false, true, false});
  const GlyphLayout full = BuildGlyphCells(Start);
  ASSERT_EQ(layout.Cells.size(), 64u);
  for (std::size_t i = 0; i < layout.Cells.size(); ++i) {
    // Without the frame the list starts at the first square, so its index i matches FrameCellCount
    // + i of the full list. Each cell moves one left and one down: (1, 1) becomes (0, 0).
    const GlyphCell& cell = full.Cells[FrameCellCount + i];
    EXPECT_EQ(layout.Cells[i], (GlyphCell{cell.Glyph, cell.Column - 1, cell.Row - 1})) << i;
  }
  const auto flipped = GlyphsByPosition(LayOutBoard(Start, {true, true, false}));
  EXPECT_EQ(flipped.at({0, 0}), 'T');
  EXPECT_EQ(flipped.at({7, 7}), 'R');
}

struct SquareCase {
  LayoutOptions options;
  Square square;
  CellPosition cell;
};

TEST(CellOfSquare, FollowsTheLayout) {
  // Squares are file and rank counted from 0, so {4, 3} is e4. Its plain cell is (5, 4), and the
  // half turn makes it (4, 5). Without the frame a flipped square lands at 7 minus its file and
  // rank.
  const SquareCase cases[] = {
      {{}, {0, 0}, {1, 1}},
      {{}, {7, 7}, {8, 8}},
      {{true, true, true}, {0, 0}, {8, 8}},
      {{true, true, true}, {4, 3}, {4, 5}},
      {{false, true, false}, {0, 0}, {0, 0}},
      {{true, false, false}, {0, 0}, {7, 7}},
  };
  for (const SquareCase& c : cases) {
    EXPECT_EQ(CellOfSquare(c.square, c.options), c.cell)
        << c.square.File << c.square.Rank << c.options.Flip << c.options.Frame;
  }
  EXPECT_EQ(LayoutSideCells({}), 10);
  EXPECT_EQ(LayoutSideCells({false, true, false}), 8);
  // The argument is a rank from 0, and the answer turns with the board: rank 0 is beside row 1, or
  // row 8 when flipped.
  EXPECT_EQ(RightFrameCellBeside(0, {}), (CellPosition{9, 1}));
  EXPECT_EQ(RightFrameCellBeside(7, {}), (CellPosition{9, 8}));
  EXPECT_EQ(RightFrameCellBeside(0, {true, true, true}), (CellPosition{9, 8}));
}

TEST(SquareOfCell, IsTheSquareWhoseCellItIsInEveryLayoutAndNothingForTheFrame) {
  for (const bool flip : {false, true}) {
    for (const bool frame : {false, true}) {
      const LayoutOptions options = {flip, true, frame};
      std::size_t squares = 0;
      // The scan starts one cell before the grid and ends one past it, so positions outside must
      // give nothing as well.
      for (std::int32_t column = -1; column <= GridCells; ++column) {
        for (std::int32_t row = -1; row <= GridCells; ++row) {
          const auto square = SquareOfCell({column, row}, options);
          if (!square) continue;
          ++squares;
          EXPECT_EQ(CellOfSquare(*square, options), (CellPosition{column, row}))
              << flip << frame << column << row;
        }
      }
      // Each accepted cell maps back to itself, so 64 of them belong to 64 different squares: none
      // is missing or found twice.
      EXPECT_EQ(squares, 64u) << flip << frame;
    }
  }
  EXPECT_EQ(SquareOfCell({1, 1}, {}), (Square{0, 0}));
  EXPECT_EQ(SquareOfCell({1, 1}, {true, true, true}), (Square{7, 7}));
  EXPECT_EQ(SquareOfCell({0, 0}, {false, true, false}), (Square{0, 0}));
  // Column 0 belongs to the frame here; without the frame, as in the line above, it is the board's
  // first column.
  EXPECT_EQ(SquareOfCell({0, 5}, {}), std::nullopt);
}

}  // namespace
}  // namespace velmora
