// The looks the renderer adds to a diagram, checked in the pixels where they
// are decided: squares' colours, white pieces' fill, the last move, the
// check, circles, colour letters, arrowheads and the caption.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "layout/caption_layout.h"
#include "raster/straight_alpha.h"
#include "support/error_assertions.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"
#include "velmora/renderer.h"
#include "velmora/shipped_fonts.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string Fonts = VELMORA_SOURCE_DIR "/";
constexpr Color Light = {0xF0, 0xD9, 0xB5, 0xFF};
constexpr Color Dark = {0xB5, 0x88, 0x63, 0xFF};

// A picture drawn, and its pixels by square and by the picture's own
// coordinates (x from the left, y from the top).
class Picture {
 public:
  Picture(DiagramOptions options, const std::string& fen,
          const std::string& font = "fonts/tolvendi/tolvfont.ttf")
      : options_(std::move(options)),
        renderer_(Font::Load(Fonts + font), WithCaptionFont(options_)),
        view_(renderer_.Render(std::get<Fen>(ParseFen(fen)))) {}

  std::int32_t Width() const { return view_.Width; }
  std::int32_t Height() const { return view_.Height; }

  Color At(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = view_.Row(y) + 4 * static_cast<std::ptrdiff_t>(x);
    return {p[2], p[1], p[0], p[3]};  // BGRA
  }

  // The pixel dx, dy pixels right of and below a square's centre, white at
  // the bottom.
  Color AtSquare(const std::string& square, std::int32_t dx = 0, std::int32_t dy = 0) const {
    const Square s = ParseSquare(square);
    const std::int32_t size = options_.SquareSize;
    const std::int32_t frame = options_.Frame ? 1 : 0;
    const std::int32_t column = frame + (options_.Flip ? 7 - s.File : s.File);
    const std::int32_t row = frame + (options_.Flip ? s.Rank : 7 - s.Rank);
    return At(column * size + size / 2 + dx, row * size + size / 2 + dy);
  }

 private:
  static DiagramOptions WithCaptionFont(DiagramOptions options) {
    options.CaptionFont = FindCaptionFont(Fonts);
    return options;
  }

  DiagramOptions options_;
  Renderer renderer_;
  PixelView view_;
};

DiagramOptions Solid(std::int32_t size = 48) {
  DiagramOptions options;
  options.SquareSize = size;
  options.Squares = SquareColors{Light, Dark};
  return options;
}

Color Over(Color top, Color bottom) {
  const BgraPixel pixel =
      CompositeOver({top.B, top.G, top.R, top.A}, {bottom.B, bottom.G, bottom.R, bottom.A});
  return {pixel.R, pixel.G, pixel.B, pixel.A};
}

TEST(RendererLooks, SolidSquaresTakeTheirColoursAndTheFrameTheCoordinateColour) {
  for (const bool flip : {false, true}) {
    DiagramOptions options = Solid();
    options.Flip = flip;
    options.CoordinateColor = Color{0x6B, 0x4E, 0x31, 0xFF};
    const Picture picture(options, Start);
    EXPECT_EQ(picture.AtSquare("e4"), Light) << flip;
    EXPECT_EQ(picture.AtSquare("d4"), Dark) << flip;
    EXPECT_EQ(picture.AtSquare("a3"), Dark) << flip;
    EXPECT_EQ(picture.AtSquare("h3"), Light) << flip;
    // No hatching on a dark square beside a piece: a1's corner is the square's.
    EXPECT_EQ(picture.AtSquare("a1", -22, 22), Dark) << flip;
    // The frame line round the board, just outside a1's lower left corner.
    EXPECT_EQ(picture.At(48 - 1, 9 * 48 + 1), *options.CoordinateColor) << flip;
  }
}

TEST(RendererLooks, ThemesSetTheSquaresAndPrintKeepsTheFontsOwn) {
  DiagramOptions brown;
  ApplyTheme(brown, "brown");
  ASSERT_TRUE(brown.Squares);
  EXPECT_EQ(Picture(brown, Start).AtSquare("d4"), brown.Squares->Dark);
  DiagramOptions print;
  ApplyTheme(print, "brown");
  ApplyTheme(print, "print");
  EXPECT_FALSE(print.Squares);
  EXPECT_EQ(print, DiagramOptions{}) << "print is the defaults";
  EXPECT_VELMORA_ERROR(ApplyTheme(print, "purple"), ErrorKind::Conversion,
                       "'purple' is not a theme: print, brown, blue, green, grey");
}

// Pixels of a square's cell that have exactly the colour.
int CountInCell(const Picture& picture, const std::string& square, Color color, std::int32_t size) {
  int count = 0;
  for (std::int32_t dy = -size / 2; dy < size / 2; ++dy) {
    for (std::int32_t dx = -size / 2; dx < size / 2; ++dx)
      count += picture.AtSquare(square, dx, dy) == color;
  }
  return count;
}

TEST(RendererLooks, WhitePiecesAreFilledInsideTheirOutlineAndBlackOnesStaySolid) {
  constexpr Color Red = {0xFF, 0x00, 0x00, 0xFF};
  DiagramOptions filled = Solid();
  filled.WhitePieceFill = {false, Red};
  DiagramOptions bare = Solid();
  bare.WhitePieceFill = {false, std::nullopt};
  const Picture withFill(filled, Start);
  const Picture without(bare, Start);
  for (const char* square : {"a1", "b1", "c1", "d1", "e1", "e2", "d2"}) {
    // The inside of the piece shows the fill, not the square.
    const int inside = CountInCell(withFill, square, Red, 48);
    EXPECT_GT(inside, 48 * 48 / 25) << square;
    EXPECT_EQ(CountInCell(without, square, Red, 48), 0) << square;
    EXPECT_LT(CountInCell(withFill, square, Light, 48) + CountInCell(withFill, square, Dark, 48),
              CountInCell(without, square, Light, 48) + CountInCell(without, square, Dark, 48) -
                  inside / 2)
        << square;
  }
  for (const char* square : {"a8", "e8", "e7", "e4"}) {
    EXPECT_EQ(CountInCell(withFill, square, Red, 48), 0) << square;
  }
  // Automatic: white on solid squares, nothing on the font's own.
  EXPECT_GT(CountInCell(Picture(Solid(), Start), "e2", {0xFF, 0xFF, 0xFF, 0xFF}, 48), 48 * 48 / 10);
  DiagramOptions print;
  print.Marks = {Mark{{4, 1}, Red}};
  EXPECT_EQ(CountInCell(Picture(print, Start), "e2", {0xFF, 0xFF, 0xFF, 0xFF}, 48), 0);
}

TEST(RendererLooks, AHoleThroughAWhitePieceStaysOpen) {
  DiagramOptions options = Solid();
  options.WhitePieceFill = {false, Color{0xFF, 0x00, 0x00, 0xFF}};
  const Picture picture(options, "8/8/8/8/8/8/8/P6p w - - 0 1", "tests/fixtures/ring.ttf");
  // The ring's hole (448 to 576 units of 1024) at the centre shows the square.
  EXPECT_EQ(picture.AtSquare("a1"), Dark);
  // Its body, between the two outlines (192 to 384 units), is filled.
  EXPECT_EQ(picture.AtSquare("a1", -12, 0), *options.WhitePieceFill.Fill);
  EXPECT_EQ(picture.AtSquare("a1", 0, 12), *options.WhitePieceFill.Fill);
  // A black piece of the same glyph is not.
  EXPECT_EQ(picture.AtSquare("h1", -12, 0), Light);
}

TEST(RendererLooks, TheLastMoveFillsBothItsSquares) {
  DiagramOptions options = Solid();
  options.LastMove = ParseMove("e2e4");
  const Picture picture(options, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(picture.AtSquare("e2"), Over(DefaultLastMoveColor, Light));
  EXPECT_EQ(picture.AtSquare("e4", 20, 20), Over(DefaultLastMoveColor, Light));
  EXPECT_EQ(picture.AtSquare("e3"), Dark);
}

struct CheckCase {
  const char* Fen;
  const char* King;  // the king that glows; nullptr: none
};

TEST(RendererLooks, TheCheckGlowsBeneathTheKingOfTheSideToMoveWhenItIsAttacked) {
  const CheckCase cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2r w - - 0 1", "e1"},       // rook along the rank
      {"4k3/8/8/8/8/8/8/R3K2r b - - 0 1", nullptr},    // black's king is not attacked
      {"4k3/8/8/1B6/8/8/8/4K3 b - - 0 1", "e8"},       // bishop
      {"4k3/8/2p5/1B6/8/8/8/4K3 b - - 0 1", nullptr},  // bishop blocked
      {"4k3/8/3N4/8/8/8/8/4K3 b - - 0 1", "e8"},       // knight
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1"},       // pawn
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr},
      {"4k3/8/8/8/7q/8/8/4K3", nullptr},  // no side to move: no check
  };
  for (const CheckCase& test : cases) {
    const std::string fen = test.Fen;
    DiagramOptions checked = Solid();
    checked.Check.Automatic = true;
    const Picture glowing(checked, fen);
    const Picture plain(Solid(), fen);
    for (const char* king : {"e1", "e8"}) {
      // Near the cell's edge, beside the king, the glow shows over the square.
      const bool glows = test.King != nullptr && std::string(test.King) == king;
      const Color beside = glowing.AtSquare(king, -17, 0);
      EXPECT_EQ(beside != plain.AtSquare(king, -17, 0), glows) << test.Fen << " " << king;
      if (glows) {
        EXPECT_GT(beside.R, beside.G + 60) << test.Fen << " " << king;
      }
    }
  }
  // A square given is marked whatever the position.
  DiagramOptions given = Solid();
  given.Check = ParseCheck("e8");
  EXPECT_NE(Picture(given, Start).AtSquare("e8", -17, 0),
            Picture(Solid(), Start).AtSquare("e8", -17, 0));
}

TEST(RendererLooks, CirclesAndColourLettersTakeTheirOwnColours) {
  DiagramOptions options = Solid();
  options.Arrows = ParseArrows("Re4,d4");
  options.Marks = ParseMarks("Bh3,a3");
  const Picture picture(options, Start);
  const Color red = {0xD0, 0x30, 0x3A, LetterArrowAlpha};
  // The ring, 0.42 of a square from the centre; the centre is left alone.
  EXPECT_EQ(picture.AtSquare("e4", 20, 0), Over(red, Light));
  EXPECT_EQ(picture.AtSquare("e4", 0, -20), Over(red, Light));
  EXPECT_EQ(picture.AtSquare("e4"), Light);
  EXPECT_EQ(picture.AtSquare("d4", 20, 0), Over(DefaultArrowColor, Dark));
  EXPECT_EQ(picture.AtSquare("h3"), Over({0x2F, 0x66, 0xC8, LetterMarkAlpha}, Light));
  EXPECT_EQ(picture.AtSquare("a3"), Over(DefaultMarkColor, Dark));
}

TEST(RendererLooks, AnArrowheadStopsShortOfItsSquaresCentre) {
  DiagramOptions options = Solid();
  options.Arrows = ParseArrows("e2e5");
  const Picture picture(options, "8/8/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(picture.AtSquare("e5", 0, 48 * 35 / 100), Over(DefaultArrowColor, Dark)) << "the head";
  EXPECT_EQ(picture.AtSquare("e5", 0, 48 * 25 / 100), Dark) << "short of the centre";
  EXPECT_EQ(picture.AtSquare("e5"), Dark);
}

// The runs of rows, from the top, in which some pixel differs from the first row's.
std::vector<std::pair<std::int32_t, std::int32_t>> InkedRuns(const Picture& picture,
                                                             std::int32_t top) {
  std::vector<std::pair<std::int32_t, std::int32_t>> runs;
  const Color blank = picture.At(0, top);
  bool inRun = false;
  for (std::int32_t y = top; y < picture.Height(); ++y) {
    bool inked = false;
    for (std::int32_t x = 0; x < picture.Width() && !inked; ++x) inked = picture.At(x, y) != blank;
    if (inked && !inRun) runs.emplace_back(y, y + 1);
    if (inked) runs.back().second = y + 1;
    inRun = inked;
  }
  return runs;
}

TEST(RendererLooks, ALongCaptionWrapsToTwoLinesOfLegibleLetters) {
  DiagramOptions options = Solid(24);
  const Picture plain(options, Start);
  const std::string words =
      "Find the move: White sacrifices the queen on h7, the knight checks "
      "from g5 and the rook lifts to h3 for mate. Black's king, ";
  options.Caption = words.substr(0, 120);
  ASSERT_EQ(options.Caption.size(), 120u);
  const Picture captioned(options, Start);
  EXPECT_EQ(captioned.Height(), plain.Height() + 36) << "a band one and a half squares high";
  EXPECT_EQ(PictureHeight(options), captioned.Height()) << "the tallest band";
  const auto runs = InkedRuns(captioned, plain.Height());
  ASSERT_EQ(runs.size(), 2u) << "two lines";
  // Each line's ink, capitals' tops to descenders' feet, spans about an em
  // (0.99 of one in the shipped face): the em is at least the least.
  for (const auto& [top, bottom] : runs) EXPECT_GE(bottom - top, 0.95 * MinCaptionEm(24)) << top;
  EXPECT_LT(runs.back().second, captioned.Height()) << "nothing on the band's bottom row";
  // A caption that fits keeps one line in today's band.
  options.Caption = "Find the move";
  EXPECT_EQ(Picture(options, Start).Height(), plain.Height() + 24);
}

TEST(RendererLooks, ACaptionAddsABandOneSquareHighInTheCoordinateColour) {
  for (const bool frame : {true, false}) {
    DiagramOptions options = Solid(40);
    options.Frame = frame;
    options.CoordinateColor = Color{0x10, 0x20, 0x30, 0xFF};
    const Picture plain(options, Start);
    options.Caption = AutoCaption;
    const Picture captioned(options, Start);
    EXPECT_EQ(captioned.Width(), plain.Width());
    EXPECT_EQ(captioned.Height(), plain.Height() + 40);
    // The most a caption's band can be: that of two lines.
    EXPECT_EQ(PictureHeight(options), captioned.Height() + 20);
    // The board is the same; the band holds the text and the background.
    for (std::int32_t y = 0; y < plain.Height(); y += 7) {
      for (std::int32_t x = 0; x < plain.Width(); x += 7)
        ASSERT_EQ(captioned.At(x, y), plain.At(x, y));
    }
    int inked = 0;
    for (std::int32_t y = plain.Height(); y < captioned.Height(); ++y) {
      for (std::int32_t x = 0; x < captioned.Width(); ++x) {
        inked += captioned.At(x, y) == *options.CoordinateColor;
        if (y == plain.Height() || y == captioned.Height() - 1) {
          EXPECT_EQ(captioned.At(x, y), *options.Background) << "nothing on the band's edges";
        }
      }
    }
    EXPECT_GT(inked, 40) << frame;
  }
}

}  // namespace
}  // namespace velmora
