/*
 * Checks glyph outlines as paths measured in ems. BoxOf and ContoursClosed walk a path's commands
 * and reduce it to a bounding box and a yes or no, which the tests compare with known fixtures.
 * For real fonts, where no box is known beforehand, the curves are tested by the algebra that
 * every raised quadratic obeys.
 */
#include "font/glyph_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "font/glyph_codes.h"

namespace velmora {
namespace {

const std::string Fixtures = VELMORA_SOURCE_DIR "/tests/fixtures/";

struct Box {
  // The corners start inside out, so the first point sets both. A path without points keeps this
  // inverted box, which equals no real one.
  ScenePoint Low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  ScenePoint High{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};

  friend bool operator==(const Box&, const Box&) = default;
};

Box BoxOf(const ScenePath& path) {
  Box box;
  for (const PathCommand& command : path.Commands) {
    // Only this many entries of Points mean something for a step; reading more would let unused
    // points widen the box.
    const int points = command.Step == PathStep::Cubic   ? 3
                       : command.Step == PathStep::Close ? 0
                                                         : 1;
    for (int i = 0; i < points; ++i) {
      const ScenePoint& p = command.Points[i];
      box.Low = {std::min(box.Low.X, p.X), std::min(box.Low.Y, p.Y)};
      box.High = {std::max(box.High.X, p.X), std::max(box.High.Y, p.Y)};
    }
  }
  return box;
}

// Every contour begins with a move and ends closed.
bool ContoursClosed(const ScenePath& path) {
  // True from a move until the next close. Move, Line, Close passes; a second Move before the
  // Close fails, and so does a Line straight after it.
  bool open = false;
  for (const PathCommand& command : path.Commands) {
    if (command.Step == PathStep::Move && open) return false;
    if (command.Step != PathStep::Move && command.Step != PathStep::Close && !open) return false;
    open = command.Step != PathStep::Close;
  }
  return !open;
}

TEST(GlyphOutline, GivesTheFontsOutlineInEmsThroughTheAppleRomanMap) {
  // The boxes are compared exactly. That works because the em of geometry.ttf is 1024 units, a
  // power of two: 64 / 1024 is 0.0625 without rounding.
  const struct {
    const char* font;
    std::uint8_t code;
    Box box;
  } cases[] = {
      {"geometry.ttf", '*', {{0, 0}, {1, 1}}},
      {"geometry.ttf", '+', {{0, 0}, {0.0625, 1}}},
      {"geometry.ttf", 'o', {{-0.5, -0.5}, {1.5, 1.5}}},
      // The Unicode map would give the empty glyph.
      {"dualmap.ttf", '*', {{0, 0}, {1, 1}}},
  };
  for (const auto& c : cases) {
    const GlyphOutlines glyphs(Font::Load(Fixtures + c.font));
    const ScenePath outline = glyphs.Outline(c.code);
    EXPECT_EQ(BoxOf(outline), c.box) << c.font << " " << c.code;
    EXPECT_TRUE(ContoursClosed(outline)) << c.font << " " << c.code;
  }
  EXPECT_TRUE(GlyphOutlines(Font::Load(Fixtures + "geometry.ttf")).Outline('a').Commands.empty());
}

// TrueType curves are quadratic: each cubic must be one raised exactly, its
// control points two thirds of the way from its ends to one point.
TEST(GlyphOutline, CurvesAreTheQuadraticOnesRaisedToCubics) {
  const struct {
    std::string font;
    std::uint8_t code;
  } cases[] = {{VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf", 'l'},
               {VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf", FirstFileLabel},
               {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 'o'}};
  for (const auto& c : cases) {
    const ScenePath outline = GlyphOutlines(Font::Load(c.font)).Outline(c.code);
    EXPECT_TRUE(ContoursClosed(outline)) << c.font << " " << c.code;
    ScenePoint current;
    int curves = 0;
    for (const PathCommand& command : outline.Commands) {
      // The names suit a cubic. For a move or a line the single point is the first, so c1 is where
      // the step ends.
      const auto& [c1, c2, end] = command.Points;
      if (command.Step == PathStep::Cubic) {
        ++curves;
        // Raising a quadratic with control point q gives c1 = (start + 2q) / 3 and c2 = (end + 2q)
        // / 3, so both sides equal 2q. With start 0, q 3 and end 6, c1 is 2 and c2 is 4, and both
        // sides come to 6.
        EXPECT_NEAR(3 * c1.X - current.X, 3 * c2.X - end.X, 1e-9) << c.font << " " << c.code;
        EXPECT_NEAR(3 * c1.Y - current.Y, 3 * c2.Y - end.Y, 1e-9) << c.font << " " << c.code;
        current = end;
      } else if (command.Step != PathStep::Close) {
        current = c1;
      }
    }
    // Without a curve the check above would have compared nothing.
    EXPECT_GT(curves, 0) << c.font << " " << c.code;
    // In ems, not font units.
    const Box box = BoxOf(outline);
    EXPECT_GT(box.High.X - box.Low.X, 0.1) << c.font << " " << c.code;
    EXPECT_LE(box.High.X - box.Low.X, 1) << c.font << " " << c.code;
  }
}

}  // namespace
}  // namespace velmora
