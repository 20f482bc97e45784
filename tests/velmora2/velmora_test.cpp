#include "velmora2/velmora.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/error.h"
#include "raster/pixel_blender.h"
#include "support/error_assertions.h"

namespace velmora {
namespace {

const std::string Fixtures = VELMORA_SOURCE_DIR "/tests/fixtures/";
const std::string GeometryFont = Fixtures + "geometry.ttf";
constexpr char StartingFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr char EmptyBoard[] = "8/8/8/8/8/8/8/8";
constexpr std::int32_t BackColor = 0xE0E2E4;
constexpr std::int32_t TextColor = 0x625750;
constexpr BgraPixel BackgroundPixel = {0xE4, 0xE2, 0xE0, 0xFF};
constexpr BgraPixel TextPixel = {0x50, 0x57, 0x62, 0xFF};

// Drawn at 8 pixels a square, where one pixel is 128 font units.
struct Diagram {
  explicit Diagram(const std::string& fen, const std::string& font = GeometryFont,
                   std::int32_t size = 8, std::int32_t back = BackColor,
                   std::int32_t text = TextColor)
      : object(fen, font, size, "unused.png", back, text) {
    object.Draw();
  }
  // Pixel x of buffer row r.
  BgraPixel At(int x, int r) const {
    const std::uint8_t* p = object.Buffer() + 40 * object.SquareSize() * r + 4 * x;
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixel (dx, dy) of the cell in grid column c and row r.
  BgraPixel InCell(int c, int r, int dx, int dy) const {
    const int size = object.SquareSize();
    return At(size * c + dx, size * r + dy);
  }
  std::vector<std::uint8_t> Bytes() const {
    return {object.Buffer(), object.Buffer() + object.BufferSize()};
  }
  TVelmora object;
};

TEST(CheckSquareSize, AcceptsOneTo3276AndRefusesOthersByValue) {
  for (const std::int32_t size : {1, 48, 3276}) {
    EXPECT_EQ(testing::RaisedErrorText([size] { CheckSquareSize(size); }), "no error") << size;
  }
  for (const std::int32_t size : {0, -1, 3277}) {
    const std::string message =
        "Square size " + std::to_string(size) + " is out of range 1 to 3276";
    EXPECT_VELMORA_ERROR(CheckSquareSize(size), ErrorKind::Range, message);
    EXPECT_VELMORA_ERROR(TVelmora(StartingFen, GeometryFont, size, "x.png", 0, 0), ErrorKind::Range,
                         message);
  }
}

TEST(TVelmora, CreateAllocatesA400TimesSizeSquaredBufferOfZeros) {
  const TVelmora diagram(StartingFen, GeometryFont, 48, "out.png", BackColor, TextColor);
  EXPECT_EQ(diagram.BufferSize(), 921600u);
  EXPECT_EQ(diagram.SquareSize(), 48);
  const std::vector<std::uint8_t> bytes(diagram.Buffer(), diagram.Buffer() + diagram.BufferSize());
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(921600, 0));
}

TEST(AllocatePixelBuffer, RaisesOutOfMemoryWhenTheBytesCannotBeHad) {
  // The sanitizers abort on a failed allocation unless told otherwise; the
  // death-test child is a new process that reads this setting at its start.
  const char* previous = std::getenv("ASAN_OPTIONS");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("ASAN_OPTIONS", (saved + ":allocator_may_return_null=1").c_str(), 1);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string raised =
            testing::RaisedErrorText([] { AllocatePixelBuffer(std::uint64_t{1} << 50); });
        std::_Exit(raised == testing::ErrorText(ErrorKind::OutOfMemory, "Out of memory") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  if (previous != nullptr) {
    ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
}

// The empty board: a1, the dark corner, holds '+', half a pixel column wide
// at 8 pixels per em; b1 holds '*', the full em square.
TEST(TVelmoraDraw, FullyHalfAndUncoveredPixelsHoldTheBytesOfTheBlendingRule) {
  struct Colors {
    std::int32_t back;
    std::int32_t text;
    BgraPixel backPixel;
    BgraPixel textPixel;
    BgraPixel halfPixel;
  };
  const Colors pairs[] = {
      {BackColor, TextColor, BackgroundPixel, TextPixel, {0x9A, 0x9C, 0xA1, 0xFF}},
      {0x000000, 0xFFFFFF, {0, 0, 0, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0x7F, 0x7F, 0xFF}},
  };
  for (const Colors& c : pairs) {
    const Diagram diagram(EmptyBoard, GeometryFont, 8, c.back, c.text);
    for (int dy = 0; dy < 8; ++dy) {
      EXPECT_EQ(diagram.InCell(1, 1, 0, dy), c.halfPixel) << dy;
      EXPECT_EQ(diagram.InCell(1, 1, 1, dy), c.backPixel) << dy;
      EXPECT_EQ(diagram.InCell(2, 1, 0, dy), c.textPixel) << dy;
      EXPECT_EQ(diagram.InCell(2, 1, 7, dy), c.textPixel) << dy;
      EXPECT_EQ(diagram.InCell(4, 9, 4, dy), c.backPixel) << dy;  // top frame: empty glyph
    }
  }
}

// partial.ttf maps only '*'; every frame code draws glyph 0, the lower half
// of the em.
TEST(TVelmoraDraw, BufferRowsRunBottomUpWithBlueGreenRedAlphaBytes) {
  const Diagram diagram("", Fixtures + "partial.ttf");
  const std::uint8_t* bytes = diagram.object.Buffer();
  const int rowBytes = 40 * 8;
  const std::vector<std::uint8_t> text = {0x50, 0x57, 0x62, 0xFF};
  const std::vector<std::uint8_t> back = {0xE4, 0xE2, 0xE0, 0xFF};
  const auto pixelBytes = [&](int x, int row) {
    return std::vector<std::uint8_t>(bytes + rowBytes * row + 4 * x,
                                     bytes + rowBytes * row + 4 * x + 4);
  };
  // Row 9, the top of the picture, is buffer rows 72 to 79.
  EXPECT_EQ(pixelBytes(44, 72), text);
  EXPECT_EQ(pixelBytes(44, 75), text);
  EXPECT_EQ(pixelBytes(44, 76), back);
  EXPECT_EQ(pixelBytes(44, 79), back);
  // Row 0 is buffer rows 0 to 7.
  EXPECT_EQ(pixelBytes(44, 0), text);
  EXPECT_EQ(pixelBytes(44, 4), back);
}

TEST(TVelmoraDraw, AppleRomanIsChosenOverUnicodeAndAFaceWithoutItKeepsItsOwnMap) {
  // dualmap.ttf draws '*' only through Apple Roman; unicode_only.ttf has no
  // Apple Roman map at all.
  for (const char* font : {"dualmap.ttf", "unicode_only.ttf"}) {
    const Diagram diagram(EmptyBoard, Fixtures + font);
    EXPECT_EQ(diagram.InCell(2, 1, 4, 4), TextPixel) << font;
    EXPECT_EQ(diagram.InCell(4, 9, 4, 4), BackgroundPixel) << font;
  }
}

// In geometry.ttf 0xC0 to 0xCF are full squares, glyph 0 (reached by no
// one-byte code) the left half of the em, and the other frame codes empty.
TEST(TVelmoraDraw, FrameCodesC0ToCFReachTheFontAsCodes192To207) {
  const Diagram diagram("", GeometryFont);
  for (int i = 0; i < 10; ++i) {
    const bool coordinate = i >= 1 && i <= 8;
    const BgraPixel coordinatePixel = coordinate ? TextPixel : BackgroundPixel;
    for (const int dx : {1, 6}) {
      EXPECT_EQ(diagram.InCell(0, i, dx, 4), coordinatePixel) << "left, row " << i;
      EXPECT_EQ(diagram.InCell(i, 0, dx, 4), coordinatePixel) << "bottom, column " << i;
      EXPECT_EQ(diagram.InCell(9, i, dx, 4), BackgroundPixel) << "right, row " << i;
      EXPECT_EQ(diagram.InCell(i, 9, dx, 4), BackgroundPixel) << "top, column " << i;
    }
  }
}

// 'o' reaches half an em beyond its square on every side. Ten pawns on
// rank 8 put an 'o' in column 9 and an 'O' in column 10; an empty ninth rank
// and a tenth of pawns put 'o's and 'O's in row -1.
TEST(TVelmoraDraw, CellsOutsideThePictureAreClipped) {
  const Diagram diagram("pppppppppp/8/8/8/8/8/8/8//pppppppp");
  EXPECT_EQ(diagram.InCell(9, 8, 7, 2), TextPixel);
  EXPECT_EQ(diagram.InCell(9, 9, 7, 3), TextPixel);
  EXPECT_EQ(diagram.InCell(9, 9, 7, 4), BackgroundPixel);
  // The 'o' of column 8 in row -1 reaches the bottom right corner cell.
  EXPECT_EQ(diagram.InCell(9, 0, 1, 3), TextPixel);
  EXPECT_EQ(diagram.InCell(9, 0, 1, 4), BackgroundPixel);
  EXPECT_EQ(diagram.InCell(9, 0, 4, 1), BackgroundPixel);
  for (std::size_t alpha = 3; alpha < diagram.object.BufferSize(); alpha += 4) {
    ASSERT_EQ(diagram.object.Buffer()[alpha], 0xFF) << alpha;
  }
}

TEST(TVelmoraDraw, DrawingAgainGivesTheSameBytes) {
  Diagram diagram(StartingFen);
  const std::vector<std::uint8_t> first = diagram.Bytes();
  diagram.object.Draw();
  EXPECT_EQ(diagram.Bytes(), first);
}

TEST(TVelmoraDraw, OnlyTheFensFirstWordEntersThePicture) {
  const Diagram diagram(StartingFen);
  EXPECT_EQ(Diagram("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - e3 17 40").Bytes(),
            diagram.Bytes());
  EXPECT_EQ(Diagram("  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR").Bytes(), diagram.Bytes());
  EXPECT_NE(Diagram(EmptyBoard).Bytes(), diagram.Bytes());
}

TEST(TVelmoraDraw, AFontThatCannotBeLoadedLeavesEveryPixelBackground) {
  for (const std::string& font :
       {std::string(), Fixtures + "missing.ttf", Fixtures + "README.md"}) {
    const Diagram diagram(StartingFen, font);
    std::vector<std::uint8_t> background;
    for (int i = 0; i < 80 * 80; ++i) background.insert(background.end(), {0xE4, 0xE2, 0xE0, 0xFF});
    EXPECT_EQ(diagram.Bytes(), background) << font;
  }
}

// One pixel per em: '*' fills its pixel, '+' covers a sixteenth of one
// (coverage 16).
TEST(TVelmoraDraw, SquareSizeOneDrawsTenPixelsASide) {
  const Diagram diagram(EmptyBoard, GeometryFont, 1);
  EXPECT_EQ(diagram.object.BufferSize(), 400u);
  EXPECT_EQ(diagram.At(2, 1), TextPixel);
  EXPECT_EQ(diagram.At(1, 1), (BgraPixel{0xDA, 0xD9, 0xD8, 0xFF}));
  EXPECT_EQ(diagram.At(4, 9), BackgroundPixel);
}

TEST(TVelmoraDraw, ReturnsTheUnexpectedByteAfterDrawingTheCellsBeforeIt) {
  TVelmora diagram("pp9 w", GeometryFont, 8, "out.png", BackColor, TextColor);
  EXPECT_EQ(diagram.Draw(), std::optional<std::uint8_t>('9'));
  // 'O' of b8 was drawn before the walk stopped.
  const std::uint8_t* b8 = diagram.Buffer() + 40 * 8 * (8 * 8 + 4) + 4 * (2 * 8 + 4);
  EXPECT_EQ((BgraPixel{b8[0], b8[1], b8[2], b8[3]}), TextPixel);
  TVelmora good(StartingFen, GeometryFont, 8, "out.png", BackColor, TextColor);
  EXPECT_EQ(good.Draw(), std::nullopt);
}

// 131,000 '8's, about the longest argument Linux passes, lay out a million
// empty squares right of the picture; drawn, they change no pixel that the
// seven beyond it of "88" do not change.
TEST(TVelmoraDraw, AVeryLongPlacementDrawsThePixelsOfItsFirstTwoDigits) {
  const std::string font = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
  EXPECT_EQ(Diagram(std::string(131000, '8'), font, 48).Bytes(), Diagram("88", font, 48).Bytes());
}

// overflow.ttf: '*' the em square, '+' the em square 4094 times over, more
// than AGG's rasterizer takes at 520 px per em; its frame and piece glyphs
// are empty. A pawn on a8 makes b8, the first '+', come before the first '*'.
TEST(TVelmoraDraw, AGlyphTooComplexForTheRasterizerLeavesTheLaterGlyphsDrawn) {
  const Diagram diagram("p7/8/8/8/8/8/8/8", Fixtures + "overflow.ttf", 520);
  EXPECT_EQ(diagram.InCell(1, 8, 260, 260), BackgroundPixel);
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = rank == 8 ? 2 : 1; file <= 8; ++file) {
      if ((rank + file) % 2 == 0) continue;  // dark
      EXPECT_EQ(diagram.InCell(file, rank, 260, 260), TextPixel) << file << ", " << rank;
    }
  }
}

}  // namespace
}  // namespace velmora
