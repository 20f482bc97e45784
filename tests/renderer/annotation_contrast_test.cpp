// The annotations' default colours of every theme, measured in its pictures:
// each stands out on both square colours, and an arrow's head leaves the
// piece it points at whole.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "style/board_theme.h"
#include "support/contrast.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"
#include "velmora/renderer.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

const std::string FontFile = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
constexpr char Empty[] = "8/8/8/8/8/8/8/8 w - - 0 1";
constexpr std::int32_t Size = 48;

// WCAG contrast of the covered square against the bare one, the worse of a
// light and a dark square. The web's boards reach about 1.17 with their
// last-move highlight and 1.7 with their arrows.
constexpr double ArrowContrast = 1.8;
constexpr double LastMoveContrast = 1.25;
constexpr double MarkContrast = 1.35;
constexpr double CheckContrast = 1.6;  // at the glow's core

struct Mean {
  std::uint8_t Rgb[3];
};

// A picture's mean colour over a box round a square's centre, of half sides
// in squares; rank 1 at the bottom, with the frame.
class Picture {
 public:
  Picture(const DiagramOptions& options, const char* fen) {
    Renderer renderer(Font::Load(FontFile), options);
    side_ = renderer.Side();
    rgba_.resize(4 * static_cast<std::size_t>(side_) * renderer.Height());
    renderer.Render(std::get<Fen>(ParseFen(fen)),
                    {rgba_.data(), side_, renderer.Height(), 4 * side_, PixelOrder::Rgba});
  }

  Mean Around(const char* square, double halfWidth, double halfHeight) const {
    const Square s = ParseSquare(square);
    const double x = Size * (s.File + 1.5), y = Size * (8 - s.Rank + 0.5);
    double sum[3] = {};
    int count = 0;
    for (auto py = static_cast<int>(y - Size * halfHeight); py < y + Size * halfHeight; ++py) {
      for (auto px = static_cast<int>(x - Size * halfWidth); px < x + Size * halfWidth; ++px) {
        for (int c = 0; c < 3; ++c) sum[c] += Pixel(px, py)[c];
        ++count;
      }
    }
    Mean mean;
    for (int c = 0; c < 3; ++c) mean.Rgb[c] = static_cast<std::uint8_t>(sum[c] / count + 0.5);
    return mean;
  }

  const std::uint8_t* Pixel(int x, int y) const {
    return rgba_.data() + 4 * (static_cast<std::size_t>(y) * side_ + x);
  }
  std::int32_t Side() const { return side_; }

 private:
  std::int32_t side_ = 0;
  std::vector<std::uint8_t> rgba_;
};

DiagramOptions Themed(const BoardTheme& theme) {
  DiagramOptions options;
  options.SquareSize = Size;
  ApplyTheme(options, theme.Name);
  return options;
}

struct Annotation {
  const char* Name;
  double Least;
  double HalfWidth, HalfHeight;  // the box measured, in squares
  const char* Light;             // the squares measured
  const char* Dark;
  void (*Add)(DiagramOptions&);
};

const Annotation Annotations[] = {
    {"marks", MarkContrast, 0.45, 0.45, "e4", "d4",
     [](DiagramOptions& o) { o.Marks = ParseMarks("e4,d4"); }},
    {"the last move", LastMoveContrast, 0.45, 0.45, "e4", "d4",
     [](DiagramOptions& o) { o.LastMove = ParseMove("d4e4"); }},
    // Along the shaft, inside its width.
    {"an arrow", ArrowContrast, 0.05, 0.3, "a4", "a3",
     [](DiagramOptions& o) { o.Arrows = ParseArrows("a1a8"); }},
};

TEST(AnnotationColors, StandOutOnBothSquareColoursOfEveryTheme) {
  for (const BoardTheme& theme : BoardThemes()) {
    const DiagramOptions bare = Themed(theme);
    const Picture plain(bare, Empty);
    for (const Annotation& annotation : Annotations) {
      DiagramOptions options = bare;
      annotation.Add(options);
      const Picture covered(options, Empty);
      for (const char* square : {annotation.Light, annotation.Dark}) {
        const Mean before = plain.Around(square, annotation.HalfWidth, annotation.HalfHeight);
        const Mean after = covered.Around(square, annotation.HalfWidth, annotation.HalfHeight);
        EXPECT_GE(testing::Contrast(before.Rgb, after.Rgb), annotation.Least)
            << theme.Name << ": " << annotation.Name << " on " << square;
      }
    }
    for (const char* king : {"e4", "d4"}) {
      DiagramOptions options = bare;
      options.Check = ParseCheck(king);
      const Picture checked(options, Empty);
      EXPECT_GE(testing::Contrast(plain.Around(king, 0.1, 0.1).Rgb,
                                  checked.Around(king, 0.1, 0.1).Rgb),
                CheckContrast)
          << theme.Name << ": the check on " << king;
    }
  }
}

// Arrows into a square from every kind of direction and distance: every
// pixel of the piece there (where it differs from the empty board) is the
// same with the arrows as without them, on any piece, at any size.
TEST(AnnotationColors, ArrowHeadsNeverTouchThePieceTheyPointAt) {
  const std::string arrows = "e1e5,a1e5,d3e5,h5e5,e4e5,f6e5,c4e5,h8e5,g4e5";
  for (const std::int32_t size : {24, 48, 96}) {
    for (const char piece : std::string_view("PNBRQKpnbrqk")) {
      DiagramOptions options;
      options.SquareSize = size;
      ApplyTheme(options, "brown");
      const std::string fen = std::string("8/8/8/4") + piece + "3/8/8/8/8 w - - 0 1";
      DiagramOptions pointed = options;
      pointed.Arrows = ParseArrows(arrows);
      const auto draw = [](const DiagramOptions& o, const std::string& position) {
        Renderer renderer(Font::Load(FontFile), o);
        const PixelView view = renderer.Render(std::get<Fen>(ParseFen(position)));
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 0; y < view.Height; ++y) {
          const auto* row = reinterpret_cast<const std::uint32_t*>(view.Row(y));
          pixels.insert(pixels.end(), row, row + view.Width);
        }
        return pixels;
      };
      const auto bare = draw(options, Empty);
      const auto withPiece = draw(options, fen);
      const auto withArrows = draw(pointed, fen);
      std::size_t shared = 0, inked = 0;
      for (std::size_t i = 0; i < bare.size(); ++i) {
        if (withPiece[i] == bare[i]) continue;
        ++inked;
        if (withArrows[i] != withPiece[i]) ++shared;
      }
      EXPECT_GT(inked, static_cast<std::size_t>(size * size / 8)) << piece << " at " << size;
      EXPECT_EQ(shared, 0u) << piece << " at " << size;
    }
  }
}

}  // namespace
}  // namespace velmora
