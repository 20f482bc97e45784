#include "vector/piece_interior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "font/glyph_outline.h"
#include "velmora/font.h"

namespace velmora {
namespace {

// A square from (x0, y0) to (x1, y1), anticlockwise or not.
void AddSquare(ScenePath& path, double x0, double y0, double x1, double y1, bool anticlockwise) {
  const ScenePoint corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  path.MoveTo(corners[0]);
  for (int i = 1; i < 4; ++i) path.LineTo(corners[anticlockwise ? i : 4 - i]);
  path.Close();
}

// A circle of four cubics.
void AddRound(ScenePath& path, ScenePoint c, double r, bool anticlockwise) {
  constexpr double K = 0.5522847498;
  const double s = anticlockwise ? 1 : -1;
  path.MoveTo({c.X + r, c.Y});
  path.CubicTo({c.X + r, c.Y + s * K * r}, {c.X + K * r, c.Y + s * r}, {c.X, c.Y + s * r});
  path.CubicTo({c.X - K * r, c.Y + s * r}, {c.X - r, c.Y + s * K * r}, {c.X - r, c.Y});
  path.CubicTo({c.X - r, c.Y - s * K * r}, {c.X - K * r, c.Y - s * r}, {c.X, c.Y - s * r});
  path.CubicTo({c.X + K * r, c.Y - s * r}, {c.X + r, c.Y - s * K * r}, {c.X + r, c.Y});
  path.Close();
}

// The non-zero winding number of the path round a point, its curves cut
// into many lines.
int Winding(const ScenePath& path, ScenePoint point) {
  std::vector<std::vector<ScenePoint>> polygons;
  for (const PathCommand& command : path.Commands) {
    if (command.Step == PathStep::Move) polygons.push_back({command.Points[0]});
    if (command.Step == PathStep::Line) polygons.back().push_back(command.Points[0]);
    if (command.Step == PathStep::Cubic) {
      const ScenePoint p0 = polygons.back().back();
      const auto& [c1, c2, p3] = command.Points;
      for (int i = 1; i <= 64; ++i) {
        const double t = i / 64.0, u = 1 - t;
        polygons.back().push_back(
            {u * u * u * p0.X + 3 * u * u * t * c1.X + 3 * u * t * t * c2.X + t * t * t * p3.X,
             u * u * u * p0.Y + 3 * u * u * t * c1.Y + 3 * u * t * t * c2.Y + t * t * t * p3.Y});
      }
    }
  }
  int winding = 0;
  for (const auto& polygon : polygons) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const ScenePoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      const double side = (b.X - a.X) * (point.Y - a.Y) - (point.X - a.X) * (b.Y - a.Y);
      if (a.Y <= point.Y && b.Y > point.Y && side > 0) ++winding;
      if (a.Y > point.Y && b.Y <= point.Y && side < 0) --winding;
    }
  }
  return winding;
}

struct Probe {
  ScenePoint Point;
  bool Filled;
};

TEST(PieceInterior, FillsThePaperTheOutlineEnclosesAndLeavesHolesOpen) {
  // Each glyph in the winding of TrueType (outer edges clockwise) and of
  // PostScript outlines (anticlockwise).
  for (const bool postScript : {false, true}) {
    ScenePath piece;  // a frame of ink round paper
    AddSquare(piece, 0, 0, 10, 10, postScript);
    AddSquare(piece, 1, 1, 9, 9, !postScript);
    ScenePath ring = piece;  // the same with a ring of ink round a hole inside
    AddSquare(ring, 3, 3, 7, 7, postScript);
    AddRound(ring, {5, 5}, 1.5, !postScript);
    ScenePath island = ring;  // and an island of ink in the hole, its own paper inside
    AddSquare(island, 4.6, 4.6, 5.4, 5.4, postScript);
    AddSquare(island, 4.8, 4.8, 5.2, 5.2, !postScript);
    const struct {
      const char* name;
      const ScenePath& outline;
      std::vector<Probe> probes;
    } cases[] = {
        {"piece", piece, {{{2, 2}, true}, {{5, 5}, true}, {{0.5, 5}, false}, {{11, 5}, false}}},
        {"ring",
         ring,
         {{{2, 2}, true},
          {{3.2, 5}, true},
          {{5, 5}, false},
          {{5, 4.2}, false},
          {{0.5, 5}, false},
          // Just inside the round hole, where a curve reversed wrongly runs.
          {{6.2276, 5.7946}, false}}},
        {"island",
         island,
         {{{2, 2}, true}, {{5, 4.2}, false}, {{4.7, 5}, false}, {{5, 5}, true}, {{0.5, 5}, false}}},
    };
    for (const auto& c : cases) {
      const ScenePath interior = PieceInterior(c.outline);
      for (const Probe& probe : c.probes) {
        EXPECT_EQ(Winding(interior, probe.Point) != 0, probe.Filled)
            << c.name << (postScript ? " (PostScript)" : "") << " at " << probe.Point.X << ", "
            << probe.Point.Y;
      }
    }
  }
}

// A font's white pawn drawn as a square ring: its body is inside, the hole
// through it is not.
TEST(PieceInterior, KeepsTheHoleOfAFontsRingOpen) {
  const GlyphOutlines glyphs(Font::Load(VELMORA_SOURCE_DIR "/tests/fixtures/ring.ttf"));
  for (const std::uint8_t code : {std::uint8_t{'p'}, std::uint8_t{'P'}}) {
    const ScenePath interior = PieceInterior(glyphs.Outline(code));
    const Probe probes[] = {{{0.25, 0.25}, true},
                            {{0.4, 0.5}, true},
                            {{0.5, 0.5}, false},
                            {{0.1, 0.5}, false},
                            {{0.95, 0.95}, false}};
    for (const Probe& probe : probes) {
      EXPECT_EQ(Winding(interior, probe.Point) != 0, probe.Filled)
          << code << " at " << probe.Point.X << ", " << probe.Point.Y;
    }
  }
}

TEST(PieceInterior, ASolidGlyphHasNoInside) {
  ScenePath solid;
  AddSquare(solid, 0, 0, 10, 10, false);
  AddRound(solid, {20, 5}, 3, false);
  EXPECT_TRUE(PieceInterior(solid).Commands.empty());
  EXPECT_TRUE(PieceInterior({}).Commands.empty());
}

}  // namespace
}  // namespace velmora
