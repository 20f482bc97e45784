/*
 * Checks pieces taken from ordinary fonts by measuring rendered pixels. InkOf draws the empty
 * board and the same board with one piece on e4, and the bounding box of the pixels that differ is
 * the piece's ink. The first test holds that box against the square's centre, its edges and
 * SetExtent over several fonts and sizes. The second covers the lookups that fail and the mapping
 * from glyph codes to Unicode chess symbols.
 */
#include "layout/piece_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "font/font_search.h"
#include "velmora/error.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/renderer.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

const std::string DiagramFont = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
// The Debian fonts with the chess symbols (scripts/packages.sh installs them).
const char* const SetFonts[] = {"DejaVu Sans", "FreeSerif", "Noto Sans Symbols2", "Symbola"};

struct Ink {
  // The start values lie beyond real pixels, so the first changed pixel sets all four sides. If
  // nothing changes, Right stays below Left, which the caller tests.
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;  // pixels, inclusive
};

// The pixels the piece changes in its square, e4's, against the empty board.
Ink InkOf(const std::string& pieces, char piece, std::int32_t size) {
  DiagramOptions options;
  options.SquareSize = size;
  // Without the frame the squares start at pixel 0, which the arithmetic on e4's position relies
  // on.
  options.Frame = false;
  ApplyTheme(options, "brown");
  options.Pieces = pieces;
  // Both pictures are drawn with the same options, so the piece is their sole difference. The
  // pixels are copied out row by row because the renderer ends with the lambda.
  const auto draw = [&](const std::string& fen) {
    Renderer renderer(Font::Load(DiagramFont), options);
    const PixelView view = renderer.Render(std::get<Fen>(ParseFen(fen)));
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < view.Height; ++y) {
      // Reading four bytes as one number lets a single comparison cover all the channels.
      const auto* row = reinterpret_cast<const std::uint32_t*>(view.Row(y));
      pixels.insert(pixels.end(), row, row + view.Width);
    }
    return pixels;
  };
  const auto bare = draw("8/8/8/8/8/8/8/8 w - - 0 1");
  // The fifth field is rank 4, and four empty squares before the piece put it on file e.
  const auto drawn = draw(std::string("8/8/8/8/4") + piece + "3/8/8/8 w - - 0 1");
  Ink ink;
  const std::int32_t side = 8 * size;
  for (std::int32_t y = 0; y < side; ++y) {
    for (std::int32_t x = 0; x < side; ++x) {
      // Valid while the picture is exactly eight squares wide and has no padding, as the copying
      // above leaves it.
      const std::size_t i = static_cast<std::size_t>(y) * side + x;
      if (bare[i] == drawn[i]) continue;
      ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x),
             std::max(ink.Bottom, y)};
    }
  }
  return ink;
}

// Each set's pieces sit in their squares as the diagram font's do: the ink
// centred within a pixel, the largest filling SetExtent of a square.
TEST(PieceSet, EveryDebianFontsPiecesAreCentredAndFillTheirSquares) {
  for (const char* name : SetFonts) {
    std::string file;
    try {
      file = FindFontFile(name);
    } catch (const VelmoraError& error) {
      // A font that isn't found fails the test, but the others are still measured.
      ADD_FAILURE() << error.Message() << ": install the packages of scripts/packages.sh";
      continue;
    }
    for (const std::int32_t size : {16, 24, 33, 48, 64, 96}) {
      // e4's square: file 4, rank 3 from the top left without the frame.
      const double centreX = 4.5 * size - 0.5, centreY = 4.5 * size - 0.5;
      int largest = 0;
      for (const char piece : std::string_view("PNBRQKpnbrqk")) {
        const Ink ink = InkOf(file, piece, size);
        const std::string what = std::string(name) + " " + piece + " at " + std::to_string(size);
        ASSERT_GE(ink.Right, ink.Left) << what;
        EXPECT_NEAR((ink.Left + ink.Right) / 2.0, centreX, 1.0) << what;
        EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, centreY, 1.0) << what;
        EXPECT_GE(ink.Left, 4 * size) << what;
        EXPECT_LT(ink.Right, 5 * size) << what;
        // Right and Bottom are inclusive, so an extent needs the added 1. The largest is taken
        // over both directions and all twelve pieces, since smaller pieces needn't fill the
        // square.
        largest = std::max({largest, ink.Right - ink.Left + 1, ink.Bottom - ink.Top + 1});
      }
      // The tolerance grows with the square but keeps two pixels for rounding: 2.64 at size 16 and
      // 5.84 at size 96.
      EXPECT_NEAR(largest, SetExtent * size, 0.04 * size + 2) << name << " at " << size;
    }
  }
}

TEST(PieceSet, AFontWithoutTheSymbolsIsRefusedNamingTheMissingOnes) {
  try {
    LoadPieceSet(Font::Load(DiagramFont));
    // Reached when LoadPieceSet returns instead of throwing.
    ADD_FAILURE() << "the diagram font has no chess symbols";
  } catch (const VelmoraError& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::Conversion);
    EXPECT_NE(error.Message().find("lacks the chess symbols U+2654 (white king), U+2655 (white "
                                   "queen)"),
              std::string::npos)
        << error.Message();
    EXPECT_NE(error.Message().find("U+265F (black pawn)"), std::string::npos) << error.Message();
  }
  EXPECT_THROW(FindFontFile("No Such Family Anywhere"), VelmoraError);
  // A path to an existing font file comes back unchanged, while an unknown family name throws.
  EXPECT_EQ(FindFontFile(DiagramFont), DiagramFont);
  // The argument is a glyph code, not a FEN letter: p is the white pawn on a light square, and l
  // is the black king. The code of an empty square has no piece and gives -1.
  EXPECT_EQ(PieceSymbol(PieceIndex('p')), U'\u2659');
  EXPECT_EQ(PieceSymbol(PieceIndex('l')), U'\u265A');
  EXPECT_EQ(PieceIndex('*'), -1);
}

}  // namespace
}  // namespace velmora
