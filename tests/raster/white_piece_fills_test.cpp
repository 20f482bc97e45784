/*
 * Compares the masks of WhitePieceFills with the glyphs as they are really drawn. SetUpDiagramText
 * prepares a DrawingObject, the fills are built from it, and CoverageOf then draws each piece
 * again with the same object. A flood fill written out in the test finds the outside on its own,
 * so the mask is not judged by the code that made it. A second test uses a ring-shaped glyph,
 * because the shipped pieces have no hole.
 */
#include "raster/white_piece_fills.h"

#include <gtest/gtest.h>

#include <string>

#include "font/glyph_codes.h"
#include "png/pixel_buffer.h"
#include "raster/diagram_glyphs.h"
#include "raster/piece_fill.h"

namespace velmora {
namespace {

// The coverage of one glyph alone in its cell, row 0 at the bottom.
std::vector<std::uint8_t> CoverageOf(DrawingObject& drawing, std::uint8_t code, std::int32_t size) {
  // An opaque colour over a fully transparent cell leaves its coverage in the alpha byte, which is
  // why only byte 3 of each pixel is read back.
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(size * size) * BytesPerPixel);
  // This points the shared drawing at a cell local to the call; the caller has to attach its own
  // buffer before it draws again.
  drawing.attach(cell.data(), size, size, size * 4);
  // A stroked outline would add ink around the glyph and shift the borders being checked.
  drawing.noLine();
  drawing.clearAll(agg::rgba8(0, 0, 0, 0));
  drawing.fillColor(agg::rgba8(255, 255, 255, 255));
  drawing.text(0, 0, code);
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(size * size));
  for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = cell[i * 4 + 3];
  return coverage;
}

TEST(WhitePieceFills, FillEveryShippedWhitePieceWithinItsOutline) {
  for (const char* font :
       {"tolvendi/tolvfont.ttf", "tolvendi-serif/tolvfont-serif.ttf",
        "tolvendi-sans/tolvfont-sans.ttf", "tolvendi-small/tolvfont-small.ttf"}) {
    for (const std::int32_t size : {24, 48}) {
      DrawingObject drawing;
      const auto typeface = Font::Load(std::string(VELMORA_SOURCE_DIR "/fonts/") + font);
      SetUpDiagramText(drawing, typeface.get(), size, agg::rgba8(0, 0, 0, 255));
      const WhitePieceFills fills(drawing, size);
      for (const char piece : WhitePieceCodes) {
        const auto code = static_cast<std::uint8_t>(piece);
        const std::vector<std::uint8_t>* mask = fills.MaskOf(code);
        ASSERT_NE(mask, nullptr) << font << " " << piece;
        // Both cases of the letter must return the very same mask, as the pointers are compared.
        EXPECT_EQ(fills.MaskOf(static_cast<std::uint8_t>(std::toupper(piece))), mask);
        const std::vector<std::uint8_t> coverage = CoverageOf(drawing, code, size);
        // Counts the faintest trace of ink, unlike the FillInkCoverage threshold that stops the
        // flood.
        const auto covered = [&](std::int32_t x, std::int32_t y) {
          return coverage[static_cast<std::size_t>(y * size + x)] > 0;
        };
        const auto filled = [&](std::int32_t x, std::int32_t y) {
          return (*mask)[static_cast<std::size_t>(y * size + x)] == 255;
        };
        // The shipped pieces have no holes: all that the edge of the cell
        // cannot reach through paper is inside, filled or ink.
        std::vector<bool> outside(coverage.size());
        std::vector<std::pair<std::int32_t, std::int32_t>> todo;
        // The flood starts from all four edges of the cell; corners enter twice, which the outside
        // flag absorbs.
        for (std::int32_t i = 0; i < size; ++i) {
          todo.insert(todo.end(), {{i, 0}, {i, size - 1}, {0, i}, {size - 1, i}});
        }
        while (!todo.empty()) {
          const auto [x, y] = todo.back();
          todo.pop_back();
          // Computed before the range check, so it may be meaningless for a position off the cell,
          // but it is used as an index only after x and y have passed.
          const std::size_t at = static_cast<std::size_t>(y * size + x);
          if (x < 0 || y < 0 || x >= size || y >= size || outside[at] ||
              coverage[at] >= FillInkCoverage) {
            continue;
          }
          // Marking a pixel once bounds the work: a second visit is dropped. Neighbours are pushed
          // unchecked and sorted out when popped.
          outside[at] = true;
          todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        std::int32_t inside = 0;
        for (std::int32_t y = 0; y < size; ++y) {
          for (std::int32_t x = 0; x < size; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * size + x);
            const std::string where = std::string(font) + " " + piece + " at " +
                                      std::to_string(size) + ": " + std::to_string(x) + "," +
                                      std::to_string(y);
            if (outside[at]) {
              EXPECT_FALSE(filled(x, y)) << where;
              continue;
            }
            // Counts paper pixels enclosed by ink, for the check after the loops.
            inside += coverage[at] < FillInkCoverage;
            // Inside paper has to be filled; under ink the mask may go either way.
            EXPECT_TRUE(filled(x, y) || coverage[at] >= FillInkCoverage) << where;
            // What remains is filled and has no ink at all. Bare paper on the cell's edge was
            // flooded as outside, so such a pixel lies in the interior and its four neighbours are
            // within the cell.
            if (covered(x, y) || !filled(x, y)) continue;
            // The fill stops at the ink: it never borders bare paper.
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
              EXPECT_TRUE(filled(x + dx, y + dy) || covered(x + dx, y + dy)) << where;
            }
          }
        }
        // A glyph that drew nothing, or whose outline leaked, would have no inside and pass the
        // checks above unnoticed. At 24 pixels more than 24 enclosed ones are required.
        EXPECT_GT(inside, size) << "a hollow piece: " << font << " " << piece << " at " << size;
      }
      // Codes other than the white pieces have no mask.
      for (const char other : {'o', 'O', 'l', '*', '+', '1'}) {
        EXPECT_EQ(fills.MaskOf(static_cast<std::uint8_t>(other)), nullptr) << other;
      }
    }
  }
}

// The hole's edges follow from the em of 1024 units: 448 x 48 / 1024 = 21 and 576 x 48 / 1024 =
// 27, the first pixel beyond it.
TEST(WhitePieceFills, LeaveAHoleThroughThePieceOpen) {
  DrawingObject drawing;
  const auto typeface = Font::Load(VELMORA_SOURCE_DIR "/tests/fixtures/ring.ttf");
  SetUpDiagramText(drawing, typeface.get(), 48, agg::rgba8(0, 0, 0, 255));
  const WhitePieceFills fills(drawing, 48);
  const std::vector<std::uint8_t>* mask = fills.MaskOf('p');
  ASSERT_NE(mask, nullptr);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return (*mask)[static_cast<std::size_t>(y * 48 + x)];
  };
  // 48 px per em: the hole (448..576 units) is pixels 21 to 26, the body
  // between the outlines 9.. 17 and 30 .. 38, outside below 6.
  EXPECT_EQ(at(24, 24), 0) << "the hole";
  // One point to the left of the hole, within 9 to 17, and one above it, within 30 to 38, so the
  // body is tested on two sides.
  EXPECT_EQ(at(12, 24), 255) << "the body";
  EXPECT_EQ(at(24, 35), 255) << "the body";
  EXPECT_EQ(at(3, 3), 0) << "outside";
  EXPECT_EQ(at(44, 24), 0) << "outside";
}

}  // namespace
}  // namespace velmora
