/*
 * Draws into small BGRA buffers through DrawingObject and compares single pixels or whole buffers
 * with values worked out beforehand. Picture ties a cleared buffer to an attached object, and the
 * tests set line, font and alignment before calling text, which draws with the settings in force.
 * Row 0 is the bottom row, and the '*' of the geometry font fills its em, so at 8 pixels per em it
 * is an 8 by 8 square whose edges can be checked exactly.
 */
#include "raster/drawing_object.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "support/child_process.h"
#include "support/loaded_fonts.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

const std::string GeometryFont = VELMORA_SOURCE_DIR "/tests/fixtures/geometry.ttf";
// agg::rgba8 takes red, green, blue, alpha, while the buffer holds blue first. The BgraPixel
// constants below are therefore the same colours with red and blue exchanged.
const agg::rgba8 Background = {0xE0, 0xE2, 0xE4, 0xFF};
const agg::rgba8 TextColor = {0x62, 0x57, 0x50, 0xFF};
constexpr BgraPixel BackgroundPixel = {0xE4, 0xE2, 0xE0, 0xFF};
constexpr BgraPixel TextPixel = {0x50, 0x57, 0x62, 0xFF};
// TextColor at cover 128 over Background, each step floored: blue 228 + (80 - 228) x 128 / 256 =
// 154 = 0x9A, and green 226 - 69.5 goes down to 156 = 0x9C.
constexpr BgraPixel HalfCoveredPixel = {0x9A, 0x9C, 0xA1, 0xFF};
// 6 points x 96 / 72 = 8 pixels.
constexpr double EightPixelEm = 6.0;  // points at 96 pixels per inch

// A square picture of side pixels, drawn at 8 pixels per em.
class Picture {
 public:
  // The object goes on drawing into bytes_ after attach, so the vector must keep its size and
  // place. Attaching has to come before clearAll, which needs the buffer.
  explicit Picture(int side) : side_(side), bytes_(4 * static_cast<std::size_t>(side * side)) {
    drawing_.attach(bytes_.data(), side, side, 4 * side);
    drawing_.clearAll(Background);
    drawing_.fillColor(TextColor);
  }
  DrawingObject& Drawing() { return drawing_; }
  // Coordinates are not checked against the side, so callers must stay within 0 to side - 1.
  BgraPixel At(int x, int y) const {
    const std::uint8_t* p = &bytes_[4 * static_cast<std::size_t>(side_ * y + x)];
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  int side_;
  std::vector<std::uint8_t> bytes_;
  DrawingObject drawing_;
};

TEST(DrawingObject, AttachRefusesSidesOutsideOneTo32767AndThenDrawsNothing) {
  struct Sides {
    int width;
    int height;
    bool attached;
  };
  for (const Sides sides : {Sides{0, 1, false}, Sides{1, 0, false}, Sides{32768, 1, false},
                            Sides{1, -1, false}, Sides{32767, 1, true}}) {
    // One pixel longer than the widest accepted row: 32767 pixels end at byte 131068 of 131072, so
    // the last byte has to stay 0 even when attach succeeds.
    std::vector<std::uint8_t> bytes(4 * 32768);
    DrawingObject drawing;
    drawing.attach(bytes.data(), sides.width, sides.height, 4 * sides.width);
    // These calls also run after a refused attach and must then leave the buffer alone, which the
    // zero in the first byte shows.
    drawing.clearAll(Background);
    drawing.font(testing::LoadedFont(GeometryFont), EightPixelEm);
    drawing.text(0, 0, '*');
    EXPECT_EQ(bytes[0] != 0, sides.attached) << sides.width << " x " << sides.height;
    EXPECT_EQ(bytes.back(), 0) << sides.width << " x " << sides.height;
  }
}

// Two pixels take 8 bytes of each 12-byte row, so the 4 bytes of 0x11 left over show any write
// past the row's end. The colour's red 1 and blue 3 land as 3, 2, 1, 4.
TEST(DrawingObject, ClearAllWritesAllFourBytesOfEveryPixelAndNothingBetweenRows) {
  std::vector<std::uint8_t> bytes(2 * 12, 0x11);
  DrawingObject drawing;
  drawing.attach(bytes.data(), 2, 2, 12);
  drawing.clearAll({0x01, 0x02, 0x03, 0x04});
  const std::vector<std::uint8_t> expected = {3, 2, 1, 4, 3, 2, 1, 4, 0x11, 0x11, 0x11, 0x11,
                                              3, 2, 1, 4, 3, 2, 1, 4, 0x11, 0x11, 0x11, 0x11};
  EXPECT_EQ(bytes, expected);
}

// Half a pixel of black halves the background: 0xE4, 0xE2, 0xE0 become 0x72, 0x71, 0x70. With
// noLine that column stays untouched, and the middle of the square has the fill colour either way.
TEST(DrawingObject, GlyphOutlinesAreStrokedInBlackUntilNoLine) {
  Picture stroked(24);
  stroked.Drawing().font(testing::LoadedFont(GeometryFont), EightPixelEm);
  stroked.Drawing().text(8, 8, '*');
  Picture unstroked(24);
  unstroked.Drawing().noLine();
  unstroked.Drawing().font(testing::LoadedFont(GeometryFont), EightPixelEm);
  unstroked.Drawing().text(8, 8, '*');

  // The em's left edge lies at x = 8; a 1-pixel line centred on it covers
  // half of pixel column 7.
  EXPECT_EQ(stroked.At(7, 12), (BgraPixel{0x72, 0x71, 0x70, 0xFF}));
  EXPECT_EQ(unstroked.At(7, 12), BackgroundPixel);
  EXPECT_EQ(unstroked.At(8, 12), TextPixel);
  EXPECT_EQ(stroked.At(12, 12), TextPixel);
}

// The anchor is (8, 8) throughout. Right and Top move the 8-pixel square by its whole size to
// 0..7, Center by half of it to 4..11. The checks take its first pixel, its last at +7 and the one
// beyond at +8.
TEST(DrawingObject, TextAlignmentShiftsByTheAdvanceAndTheEm) {
  struct Alignment {
    TextAlignX x;
    TextAlignY y;
    int left;  // of the drawn em square
    int bottom;
  };
  for (const Alignment a : {Alignment{TextAlignX::Left, TextAlignY::Bottom, 8, 8},
                            Alignment{TextAlignX::Right, TextAlignY::Top, 0, 0},
                            Alignment{TextAlignX::Center, TextAlignY::Center, 4, 4}}) {
    Picture picture(24);
    picture.Drawing().noLine();
    picture.Drawing().font(testing::LoadedFont(GeometryFont), EightPixelEm);
    picture.Drawing().textAlignment(a.x, a.y);
    picture.Drawing().text(8, 8, '*');
    EXPECT_EQ(picture.At(a.left, a.bottom), TextPixel) << a.left;
    EXPECT_EQ(picture.At(a.left + 7, a.bottom + 7), TextPixel) << a.left;
    EXPECT_EQ(picture.At(a.left + 8, a.bottom + 8), BackgroundPixel) << a.left;
    // A square starting at column 0 has no pixel to its left, and At(-1, 0) would read before the
    // buffer.
    if (a.left > 0) {
      EXPECT_EQ(picture.At(a.left - 1, a.bottom), BackgroundPixel) << a.left;
    }
  }
}

// Where a placement of very many squares puts its cells: partly (8388608 is
// 2^31 / 256, the rasterizer's integer limit) or wholly beyond 32-bit
// subpixel coordinates.
TEST(DrawingObject, GlyphsFarOutsideTheBufferDrawNothing) {
  Picture picture(24);
  picture.Drawing().noLine();
  picture.Drawing().font(testing::LoadedFont(GeometryFont), EightPixelEm);
  // An 8-pixel em placed at 8388604 ends at 8388612, so it straddles 8388608, while 1.0e10 lies
  // wholly beyond it.
  for (const double far : {8388604.0, -8388604.0, 1.0e10}) {
    // One coordinate stays inside the picture each time, so only the far axis can keep the glyph
    // out.
    picture.Drawing().text(far, 8, 'o');
    picture.Drawing().text(8, far, 'o');
  }
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) ASSERT_EQ(picture.At(x, y), BackgroundPixel) << x << ", " << y;
  }
}

// overflow.ttf's '+' is more than AGG's rasterizer takes at 520 px per em;
// the '*' drawn after it, from the coverage cache or in place, is whole.
TEST(DrawingObject, AGlyphTooComplexForTheRasterizerLeavesTheNextOneDrawn) {
  constexpr int Em = 520;
  for (const bool cache : {true, false}) {
    // The picture is two ems wide and one high, with the failing glyph in the left half and the
    // checked one in the right. 520 pixels per em are 0.75 x 520 = 390 points.
    std::vector<std::uint8_t> bytes(4 * static_cast<std::size_t>(2 * Em * Em));
    DrawingObject drawing;
    drawing.coverageCache(cache);
    drawing.attach(bytes.data(), 2 * Em, Em, 8 * Em);
    drawing.clearAll(Background);
    drawing.noLine();
    drawing.fillColor(TextColor);
    drawing.font(testing::LoadedFont(VELMORA_SOURCE_DIR "/tests/fixtures/overflow.ttf"), 0.75 * Em);
    drawing.charmap(FT_ENCODING_APPLE_ROMAN);
    drawing.text(0, 0, '+');
    drawing.text(Em, 0, '*');
    for (const int x : {Em, 3 * Em / 2, 2 * Em - 1}) {
      // Evaluated from the left: row 260 times the width of 1040, plus x. The three x values are
      // the first, middle and last column of the second em.
      const std::uint8_t* p = &bytes[4 * static_cast<std::size_t>(Em / 2 * 2 * Em + x)];
      EXPECT_EQ((BgraPixel{p[0], p[1], p[2], p[3]}), TextPixel) << "cache " << cache << ", x " << x;
    }
  }
}

// A face that is not scalable: a BDF font of 8 pixels, 8 bits a pixel, whose
// '*' is a full square but for a top row at half coverage.
std::string BitmapFont() {
  // Each pair of hex digits is one pixel's coverage. BDF lists rows from the top, so the 80 row
  // becomes y = 15 once the glyph is drawn at y = 8. Encoding 42 is '*'.
  std::string font =
      "STARTFONT 2.1\nFONT -fixture-bitmap-medium-r-normal--8-60-96-96-c-80-iso10646-1\n"
      "SIZE 6 96 96 8\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 4\nPIXEL_SIZE 8\n"
      "FONT_ASCENT 8\nFONT_DESCENT 0\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
      "ENDPROPERTIES\nCHARS 1\nSTARTCHAR asterisk\nENCODING 42\nSWIDTH 1000 0\nDWIDTH 8 0\n"
      "BBX 8 8 0 0\nBITMAP\n8080808080808080\n";
  // Seven more rows complete the eight that BBX declares.
  for (int row = 1; row < 8; ++row) font += "FFFFFFFFFFFFFFFF\n";
  return font + "ENDCHAR\nENDFONT\n";
}

TEST(DrawingObject, FacesThatAreNotScalableDrawTheirGrayBitmapsInTheFillColour) {
  testing::TempDir dir;
  testing::WriteFile(dir / "bitmap.bdf", BitmapFont());
  Picture picture(24);
  picture.Drawing().noLine();
  picture.Drawing().font(testing::LoadedFont(dir / "bitmap.bdf"), EightPixelEm);
  picture.Drawing().text(8, 8, '*');
  EXPECT_EQ(picture.At(8, 8), TextPixel);
  // The last column in the highest row of full coverage; the half-covered row lies directly above
  // it.
  EXPECT_EQ(picture.At(15, 14), TextPixel);
  EXPECT_EQ(picture.At(12, 15), HalfCoveredPixel);
  EXPECT_EQ(picture.At(12, 16), BackgroundPixel);
  EXPECT_EQ(picture.At(7, 8), BackgroundPixel);
}

}  // namespace
}  // namespace velmora
