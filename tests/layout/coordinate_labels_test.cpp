#include "layout/coordinate_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "layout/board_request.h"
#include "style/board_theme.h"
#include "support/contrast.h"
#include "velmora/error.h"
#include "velmora/fen.h"
#include "velmora/renderer.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

const std::string FontDirectory = VELMORA_SOURCE_DIR "/fonts/";
constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr char Empty[] = "8/8/8/8/8/8/8/8 w - - 0 1";
// The contrast of a label's darkest or lightest pixel with its square, where
// its strokes are a pixel or more wide: on solid squares nearly the contrast
// of the two square colours of the most muted theme (grey's, 1.9), as the
// web's boards have it; on the print look's paper, WCAG's 3 for large text
// (the ink on paper is 5.4 at most).
constexpr double SolidLabelContrast = 1.8;
constexpr double PrintLabelContrast = 3.0;

DiagramOptions Options(const std::string& theme, std::int32_t size) {
  DiagramOptions options;
  options.Font = FontDirectory + (size < SmallFontBelow ? "tolvendi-small/tolvfont-small.ttf"
                                                        : "tolvendi/tolvfont.ttf");
  options.SquareSize = size;
  ApplyTheme(options, theme);
  options.Coordinates = CoordinateStyle::Inside;
  options.Frame = false;
  return options;
}

std::uint32_t Rgba(const agg::rgba8& c) {
  return static_cast<std::uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a;
}

struct Span {
  double Low = 1e9;
  double High = -1e9;
};

// The bounds of a path's points (control points included), in scene units.
std::pair<Span, Span> Bounds(const ScenePath& path) {
  Span x, y;
  for (const PathCommand& command : path.Commands) {
    const std::size_t points = command.Step == PathStep::Cubic   ? 3
                               : command.Step == PathStep::Close ? 0
                                                                 : 1;
    for (std::size_t i = 0; i < points; ++i) {
      const ScenePoint& p = command.Points[i];
      x = {std::min(x.Low, p.X), std::max(x.High, p.X)};
      y = {std::min(y.Low, p.Y), std::max(y.High, p.Y)};
    }
  }
  return {x, y};
}

// Every label of the inside style lies in its own square, on the bottom row
// or the left column as the board is turned, in the corner the style names,
// and has the other squares' colour.
TEST(CoordinateLabels, InsideLabelsLieInTheirSquaresInTheOtherSquaresColour) {
  for (const BoardTheme& theme : BoardThemes()) {
    for (const bool flip : {false, true}) {
      DiagramOptions options = Options(std::string(theme.Name), 48);
      options.Flip = flip;
      const BoardStyle style = StyleOfOptions(Font::Load(options.Font), options);
      std::size_t files = 0, ranks = 0;
      for (const FilledPath& label : style.Labels) {
        if (label.Role == OverlayRole::LabelGround) continue;
        const Square square = label.From;
        const CellPosition cell = CellOfSquare(square, style.Layout);
        const auto [x, y] = Bounds(label.Path);
        const double size = style.SquareSize;
        const std::string what =
            std::string(theme.Name) + (flip ? " flipped " : " ") + SquareName(square);
        EXPECT_GE(x.Low, size * cell.Column) << what;
        EXPECT_LE(x.High, size * (cell.Column + 1)) << what;
        EXPECT_GE(y.Low, size * cell.Row) << what;
        EXPECT_LE(y.High, size * (cell.Row + 1)) << what;
        const bool dark = (square.File + square.Rank) % 2 == 0;
        if (label.Role == OverlayRole::FileLabel) {
          ++files;
          EXPECT_EQ(cell.Row, 0) << what;
          EXPECT_GT(x.Low, size * (cell.Column + 0.5)) << what << ": the right-hand corner";
        } else {
          ++ranks;
          EXPECT_EQ(cell.Column, 0) << what;
          EXPECT_GT(y.Low, size * (cell.Row + 0.5)) << what << ": the upper corner";
        }
        if (style.Squares) {
          EXPECT_EQ(Rgba(label.Color), Rgba(dark ? style.Squares->Light : style.Squares->Dark))
              << what;
        } else {
          EXPECT_EQ(Rgba(label.Color), Rgba(style.Ink)) << what;
        }
      }
      EXPECT_EQ(files, 8u);
      EXPECT_EQ(ranks, 8u);
    }
  }
}

// Measured from the pictures: in the box of each label, the pixel that
// differs most from the bare square has the stated contrast with it, on
// every theme.
TEST(CoordinateLabels, InsideLabelsAreLegibleOnEveryTheme) {
  for (const BoardTheme& theme : BoardThemes()) {
    for (const std::int32_t size : {48, 96}) {
      const DiagramOptions options = Options(std::string(theme.Name), size);
      Renderer labelled(Font::Load(options.Font), options);
      const std::int32_t side = labelled.Side();
      std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(side) * side);
      labelled.Render(std::get<Fen>(ParseFen(Empty)),
                      {rgba.data(), side, side, 4 * side, PixelOrder::Rgba});
      const auto pixel = [&](std::int32_t x, std::int32_t y) {
        const std::int32_t row = side - 1 - y;  // y upward, as the scene's
        return rgba.data() + 4 * (static_cast<std::ptrdiff_t>(row) * side + x);
      };
      const bool solid = theme.SolidSquares;
      const BoardStyle style = StyleOfOptions(Font::Load(options.Font), options);
      for (const FilledPath& label : style.Labels) {
        if (label.Role == OverlayRole::LabelGround) continue;
        const CellPosition cell = CellOfSquare(label.From, style.Layout);
        // The bare square: its centre, which no label reaches; on the font's
        // squares, the paper just beyond the label's corner.
        const auto [x, y] = Bounds(label.Path);
        const std::uint8_t* bare =
            solid
                ? pixel(size * cell.Column + size / 2, size * cell.Row + size / 2)
                : pixel(static_cast<std::int32_t>(x.Low) - 1, static_cast<std::int32_t>(y.Low) - 1);
        double best = 1;
        for (auto py = static_cast<std::int32_t>(y.Low); py < static_cast<std::int32_t>(y.High);
             ++py) {
          for (auto px = static_cast<std::int32_t>(x.Low); px < static_cast<std::int32_t>(x.High);
               ++px) {
            best = std::max(best, testing::Contrast(bare, pixel(px, py)));
          }
        }
        const std::string what =
            std::string(theme.Name) + " at " + std::to_string(size) + ": " + SquareName(label.From);
        EXPECT_GE(best, solid ? SolidLabelContrast : PrintLabelContrast) << what;
      }
    }
  }
}

TEST(CoordinateLabels, AllPutsTheLettersAndDigitsOnTheFarSidesToo) {
  DiagramOptions options = Options("brown", 40);
  options.Frame = true;
  options.Coordinates = CoordinateStyle::All;
  const BoardStyle style = StyleOfOptions(Font::Load(options.Font), options);
  ASSERT_EQ(style.Labels.size(), 16u);
  EXPECT_TRUE(style.Layout.Coordinates);
  for (const FilledPath& label : style.Labels) {
    const auto [x, y] = Bounds(label.Path);
    if (label.Role == OverlayRole::FileLabel) {
      const CellPosition cell = CellOfSquare(label.From, style.Layout);
      EXPECT_GE(y.Low, 40 * 9) << SquareName(label.From);
      EXPECT_GE(x.Low, 40 * cell.Column);
      EXPECT_LE(x.High, 40 * (cell.Column + 1));
    } else {
      ASSERT_EQ(label.Role, OverlayRole::RankLabel);
      EXPECT_GE(x.Low, 40 * 9) << SquareName(label.From);
    }
    EXPECT_EQ(Rgba(label.Color), Rgba(*style.CoordinateInk));
  }
  options.Frame = false;
  EXPECT_TRUE(StyleOfOptions(Font::Load(options.Font), options).Labels.empty());
  options.Coordinates = CoordinateStyle::Outside;
  EXPECT_TRUE(StyleOfOptions(Font::Load(options.Font), options).Labels.empty());
  EXPECT_EQ(ParseCoordinateStyle("inside"), CoordinateStyle::Inside);
  EXPECT_THROW(ParseCoordinateStyle("left"), VelmoraError);
  options.Frame = true;
  options.Coordinates = CoordinateStyle::All;
  options.SideToMove = true;
  EXPECT_THROW(CheckOptions(options), VelmoraError);
}

}  // namespace
}  // namespace velmora
