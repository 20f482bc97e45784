/*
 * Renders whole boards with RenderBoard and compares them pixel by pixel, mostly with a second
 * rendering that differs in one respect, such as a mark, an arrow or the background. Plain()
 * supplies the common style, PixelAt() reads the pixels and CellOfSquare() tells which cell a
 * square occupies. Expected blends come from CompositeOver, so colours written out here must be in
 * BGRA order, while agg::rgba8 takes red first.
 */
#include "raster/board_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "layout/agg_color.h"
#include "raster/straight_alpha.h"
#include "support/error_assertions.h"
#include "velmora2/velmora.h"

namespace velmora {
namespace {

const std::string FontPath = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R";
const agg::rgba8 Ink = AggColor(ColorFromRgb(0x625750));
const agg::rgba8 Background = AggColor(ColorFromRgb(0xE0E2E4));

// The mark and arrow colours are translucent on purpose of the tests below: what lies under them,
// and how often they were painted, shows in the result.
BoardStyle Plain(std::int32_t size) {
  BoardStyle style;
  style.Typeface = Font::Load(FontPath);
  style.SquareSize = size;
  style.Ink = Ink;
  style.Background = Background;
  style.MarkColor = agg::rgba8(0xFF, 0xD7, 0x00, 0x80);
  style.ArrowColor = agg::rgba8(0x1E, 0x8C, 0x3C, 0xB0);
  return style;
}

// Rows follow each other without padding, and y counts in the same direction as CellPosition's
// Row, which grows with the rank in the default layout. The cast comes first so that the offset is
// computed in std::size_t. Nothing checks x and y against the picture.
BgraPixel PixelAt(const BoardPicture& picture, int x, int y) {
  const std::uint8_t* p =
      picture.Pixels.get() + (static_cast<std::size_t>(y) * picture.Width + x) * BytesPerPixel;
  return {p[0], p[1], p[2], p[3]};
}

// Pixels of the cell (column, row) of a picture of squares of size pixels.
bool InCell(int x, int y, int size, CellPosition cell) {
  return x / size == cell.Column && y / size == cell.Row;
}

TEST(RenderBoard, WithoutABackgroundLeavesTheInkAndTheCoverage) {
  BoardStyle style = Plain(24);
  style.Background.reset();
  const BoardPicture transparent = RenderBoard(Italian, style);
  const BoardPicture opaque = RenderBoard(Italian, Plain(24));
  const BgraPixel background = {Background.b, Background.g, Background.r, 255};
  int covered = 0;
  for (int y = 0; y < transparent.Width; ++y) {
    for (int x = 0; x < transparent.Width; ++x) {
      // The colour check that follows sets both alphas to 0, so it compares colour alone. It runs
      // for every pixel, so even those with alpha 0 must hold the ink's colour.
      const BgraPixel pixel = PixelAt(transparent, x, y);
      // Straight alpha: the ink's own colour wherever anything is drawn.
      ASSERT_EQ((BgraPixel{pixel.B, pixel.G, pixel.R, 0}), (BgraPixel{Ink.b, Ink.g, Ink.r, 0}));
      covered += pixel.A > 0;
      // Laid over the background it is the opaque picture, up to rounding.
      const BgraPixel over = CompositeOver(pixel, background);
      const BgraPixel expected = PixelAt(opaque, x, y);
      ASSERT_LE(std::abs(over.B - expected.B), 1) << x << "," << y;
      ASSERT_LE(std::abs(over.R - expected.R), 1) << x << "," << y;
      if (expected == background) {
        ASSERT_EQ(pixel.A, 0) << x << "," << y;
      }
    }
  }
  // Two blank pictures would pass the comparisons above, so more than a tenth of the pixels must
  // carry ink.
  EXPECT_GT(covered, transparent.Width * transparent.Width / 10);
}

TEST(RenderBoard, MarksFillTheirSquaresBeneathTheGlyphsAndNothingElse) {
  constexpr int Size = 16;
  BoardStyle style = Plain(Size);
  // The repeated e4 must not be painted twice. At alpha 0x80 one coat takes the background's blue
  // from 228 to about 114, and a second would take it to about 57.
  style.Marks = {Mark{{4, 3}, {}}, Mark{{0, 7}, {}}, Mark{{4, 3}, {}}};  // e4, a8, e4 again
  const BoardPicture marked = RenderBoard(Start, style);
  const BoardPicture plain = RenderBoard(Start, Plain(Size));
  const CellPosition e4 = CellOfSquare({4, 3}, {});
  const CellPosition a8 = CellOfSquare({0, 7}, {});
  for (int y = 0; y < marked.Width; ++y) {
    for (int x = 0; x < marked.Width; ++x) {
      const BgraPixel before = PixelAt(plain, x, y);
      const BgraPixel after = PixelAt(marked, x, y);
      if (!InCell(x, y, Size, e4) && !InCell(x, y, Size, a8)) {
        ASSERT_EQ(after, before) << x << "," << y;
      } else if (before == BgraPixel{Background.b, Background.g, Background.r, 255}) {
        // A bare spot of the square shows the mark, once, over the background.
        ASSERT_EQ(after, CompositeOver({0x00, 0xD7, 0xFF, 0x80}, before)) << x << "," << y;
      }
    }
  }
  // The glyphs stay on top: a fully inked pixel of a8's rook keeps the ink.
  int inked = 0;
  for (int y = a8.Row * Size; y < (a8.Row + 1) * Size; ++y) {
    for (int x = a8.Column * Size; x < (a8.Column + 1) * Size; ++x) {
      if (PixelAt(plain, x, y) == BgraPixel{Ink.b, Ink.g, Ink.r, 255}) {
        ++inked;
        EXPECT_EQ(PixelAt(marked, x, y), PixelAt(plain, x, y)) << x << "," << y;
      }
    }
  }
  // Without a fully inked pixel in the cell the loop above would have compared nothing.
  EXPECT_GT(inked, 0);
}

TEST(RenderBoard, SquaresOffTheBoardDrawNothingAndTouchNothingOutsideThePicture) {
  // Unchecked, as a caller below the options could give them.
  const Square offBoard[] = {{9, 9}, {0, 100000}, {-1, 0}, {8, 7}, {INT32_MAX, INT32_MIN}};
  // Both kinds of background are tried, each against a picture of the same style without any
  // extras.
  for (const bool transparent : {false, true}) {
    BoardStyle plain = Plain(8);
    if (transparent) plain.Background.reset();
    const BoardPicture expected = RenderBoard(Italian, plain);
    // Some squares are off by one file, others so far out that multiplying them by the square size
    // would not fit in 32 bits.
    for (const Square square : offBoard) {
      BoardStyle style = plain;
      // The same square goes in by every route: last move, mark, either end of an arrow, circle
      // and the square in check. An arrow with one end on the board must not be drawn in part
      // either.
      style.LastMove = Arrow{square, square, {}};
      style.Marks = {Mark{square, {}}};
      style.Arrows = {Arrow{square, {3, 3}, {}}, Arrow{{3, 3}, square, {}},
                      Arrow{square, square, {}}};
      const BoardPicture picture = RenderBoard(Italian, style, {SideToMove::None, square, {}});
      // The widths have to agree before memcmp reads the same number of bytes from both pictures.
      ASSERT_EQ(picture.Width, expected.Width);
      EXPECT_EQ(
          std::memcmp(picture.Pixels.get(), expected.Pixels.get(),
                      BytesPerPixel * static_cast<std::size_t>(picture.Width) * picture.Height),
          0)
          << square.File << ", " << square.Rank;
    }
  }
}

TEST(RenderBoard, WhatLiesBeneathTheGlyphsOfATransparentPictureComposesLikeTheOpaqueOne) {
  constexpr int Size = 16;
  BoardStyle style = Plain(Size);
  // The marks are d4, d5 and c4. As c4 holds a bishop and also starts the last move, mark, last
  // move, piece fill and glyph all meet in one cell.
  style.Marks = {Mark{{3, 3}, {}}, Mark{{3, 4}, {}}, Mark{{2, 3}, {}}};
  style.LastMove = Arrow{{2, 3}, {5, 6}, {}};  // c4, f7
  style.LastMoveColor = agg::rgba8(0x9B, 0xC7, 0x00, 0x69);
  style.CheckColor = agg::rgba8(0xE8, 0x12, 0x12, 0xFF);
  style.PieceFill = agg::rgba8(0xFF, 0xFF, 0xFF, 0xFF);
  // The black king stands on e8, the square given as in check.
  const PositionMarks check = {SideToMove::None, Square{4, 7}, {}};
  const BoardPicture opaque = RenderBoard(Italian, style, check);
  // Only the background is dropped between the two renderings, so any difference comes from
  // composing the layers without it.
  style.Background.reset();
  const BoardPicture transparent = RenderBoard(Italian, style, check);
  const BgraPixel background = {Background.b, Background.g, Background.r, 255};
  for (int y = 0; y < opaque.Width; ++y) {
    for (int x = 0; x < opaque.Width; ++x) {
      const BgraPixel over = CompositeOver(PixelAt(transparent, x, y), background);
      const BgraPixel expected = PixelAt(opaque, x, y);
      // The tolerance is 2, not 1 as for ink alone, because several translucent layers are blended
      // here and each blend may round.
      ASSERT_LE(std::abs(over.B - expected.B), 2) << x << "," << y;
      ASSERT_LE(std::abs(over.G - expected.G), 2) << x << "," << y;
      ASSERT_LE(std::abs(over.R - expected.R), 2) << x << "," << y;
    }
  }
}

TEST(RenderBoard, ArrowsLieOverThePiecesBetweenTheSquaresCentres) {
  constexpr int Size = 20;
  BoardStyle style = Plain(Size);
  style.Arrows = {Arrow{{4, 1}, {4, 3}, {}}};  // e2e4
  const BoardPicture drawn = RenderBoard(Start, style);
  const BoardPicture plain = RenderBoard(Start, Plain(Size));
  const CellPosition e2 = CellOfSquare({4, 1}, {});
  const int centreX = e2.Column * Size + Size / 2;
  // On the shaft, over the e2 pawn and the e3 square, fully covered.
  for (const int y : {e2.Row * Size + Size / 2 + 1, (e2.Row + 1) * Size + Size / 2}) {
    // With e2 in row 2 the samples are y 51 and 70: one pixel past the centre of e2, where the
    // shaft begins, and the centre of e3.
    const BgraPixel under = PixelAt(plain, centreX, y);
    EXPECT_EQ(PixelAt(drawn, centreX, y), CompositeOver({0x3C, 0x8C, 0x1E, 0xB0}, under)) << y;
  }
  // Nothing beside the e-file or beyond e4 changes.
  for (int y = 0; y < drawn.Width; ++y) {
    for (int x = 0; x < drawn.Width; ++x) {
      // Skips the cells of e2, e3 and e4. Everywhere else the pictures must match exactly, so
      // neither shaft nor head may spill into a neighbouring file.
      if (x / Size == e2.Column && y / Size >= e2.Row && y / Size <= e2.Row + 2) continue;
      ASSERT_EQ(PixelAt(drawn, x, y), PixelAt(plain, x, y)) << x << "," << y;
    }
  }
}

TEST(RenderBoard, TheSideToMoveMarkIsARingForWhiteAndADiscForBlackBesideTheirFirstRank) {
  constexpr int Size = 40;
  struct Case {
    SideToMove side;
    LayoutOptions layout;
    int row;
    bool centreInked;
  };
  // With all three layout options set the two sides change places: White's mark moves from row 1
  // to row 8 and Black's from row 8 to row 1.
  for (const Case c : {Case{SideToMove::White, {}, 1, false}, Case{SideToMove::Black, {}, 8, true},
                       Case{SideToMove::White, {true, true, true}, 8, false},
                       Case{SideToMove::Black, {true, true, true}, 1, true}}) {
    BoardStyle style = Plain(Size);
    style.Layout = c.layout;
    const BoardPicture marked = RenderBoard(Start, style, {c.side, {}, {}});
    const BoardPicture unmarked = RenderBoard(Start, style);
    // Column 9 is the frame column to the right of the board. At 40 pixels a square, row 1 gives
    // the cell centre (380, 60).
    const int x = 9 * Size + Size / 2;
    const int y = c.row * Size + Size / 2;
    const BgraPixel ink = {Ink.b, Ink.g, Ink.r, 255};
    // The centre tells the two marks apart: the ring leaves it open, the disc inks it.
    EXPECT_EQ(PixelAt(marked, x, y) == ink, c.centreInked) << c.row;
    // 0.16 of a square from the centre lies within the ring and the disc.
    EXPECT_EQ(PixelAt(marked, x + Size * 16 / 100, y), ink) << c.row;
    // Row 9 - c.row is the other side's cell: for row 1 this y is 360 - 40 + 20 = 340, the centre
    // of row 8.
    EXPECT_EQ(PixelAt(marked, x, 9 * Size - c.row * Size + Size / 2),
              PixelAt(unmarked, x, 9 * Size - c.row * Size + Size / 2))
        << "the other side's cell stays";
  }
}

TEST(RenderBoard, WithoutTheFrameIsEightSquaresWide) {
  BoardStyle style = Plain(12);
  style.Layout.Frame = false;
  const BoardPicture picture = RenderBoard(Start, style);
  // Eight squares of 12 pixels make 96, with no frame cells added.
  EXPECT_EQ(picture.Width, 96);
}

TEST(RenderBoard, RefusesSquareSizesOutsideOneTo3276) {
  // 0 and 3277 are the nearest sizes outside the range. Both must end in a Range error that names
  // the size, not in a picture.
  EXPECT_VELMORA_ERROR(RenderBoard(Start, Plain(0)), ErrorKind::Range,
                       "Square size 0 is out of range 1 to 3276");
  EXPECT_VELMORA_ERROR(RenderBoard(Start, Plain(3277)), ErrorKind::Range,
                       "Square size 3277 is out of range 1 to 3276");
}

}  // namespace
}  // namespace velmora
