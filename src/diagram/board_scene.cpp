/*
 * Lays a placement out as a scene: marks beneath, glyph cells, then arrows and the side-to-move
 * mark on top. LayOutScene fills the scene in that order, and the helpers turn squares into cells
 * through the style's layout, so flipping and the frame are settled before any coordinate is
 * computed. Shapes are worked out in fractions of a square and scaled by the square size. A scene
 * passed in is overwritten, and its vectors can be reused from one placement to the next.
 */
#include "diagram/board_scene.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Arrow and side-mark proportions, in squares.
constexpr double ShaftHalfWidth = 0.1;
// Half widths are taken to each side of the axis: on squares of 100 units the shaft is 20 wide and
// the head 60 wide and 45 long.
constexpr double HeadHalfWidth = 0.3;
constexpr double HeadLength = 0.45;
constexpr double SideMarkRadius = 0.2;
constexpr double SideMarkHole = 0.12;

// Column 2, row 0 with squares of 40 units gives (100, 20).
ScenePoint Centre(CellPosition cell, double squareSize) {
  return {squareSize * (cell.Column + 0.5), squareSize * (cell.Row + 0.5)};
}

void AddMarks(std::vector<CellFill>& fills, const BoardStyle& style) {
  for (const Square& square : style.Marks) {
    const CellPosition cell = CellOfSquare(square, style.Layout);
    // Cells are compared, not colours, so a repeated square is dropped and a translucent mark is
    // not laid on twice.
    const bool filled = std::any_of(fills.begin(), fills.end(),
                                    [&](const CellFill& fill) { return fill.Cell == cell; });
    if (!filled) fills.push_back({cell, style.MarkColor});
  }
}

// A shaft from the centre of one square and a head whose tip is the centre
// of the other, as one outline, so that a translucent arrow is even.
ScenePath ArrowOutline(ScenePoint from, ScenePoint to, double squareSize) {
  // The two points must differ, since the direction is divided by their distance. Going from (20,
  // 20) to (20, 100) with squares of 40, the head is 18 long with its base at (20, 82); the shaft
  // runs from x = 16 to 24 and the head from x = 8 to 32.
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double length = std::hypot(dx, dy);
  const ScenePoint along = {dx / length, dy / length};
  const ScenePoint across = {-along.Y, along.X};
  // Capped at the whole length so that the base cannot fall behind the starting point.
  const double head = std::min(HeadLength * squareSize, length);
  const ScenePoint base = {to.X - along.X * head, to.Y - along.Y * head};
  const auto at = [&](ScenePoint origin, double side) {
    return ScenePoint{origin.X + across.X * side * squareSize,
                      origin.Y + across.Y * side * squareSize};
  };
  const ScenePoint outline[] = {at(from, ShaftHalfWidth), at(base, ShaftHalfWidth),
                                at(base, HeadHalfWidth),  to,
                                at(base, -HeadHalfWidth), at(base, -ShaftHalfWidth),
                                at(from, -ShaftHalfWidth)};
  ScenePath path;
  path.MoveTo(outline[0]);
  for (std::size_t i = 1; i < std::size(outline); ++i) path.LineTo(outline[i]);
  path.Close();
  return path;
}

void AddArrows(BoardScene& scene, const BoardStyle& style) {
  const double size = style.SquareSize;
  for (const Arrow& arrow : style.Arrows) {
    // An arrow to its own square has no direction, and ArrowOutline would divide by zero.
    if (arrow.From == arrow.To) continue;
    scene.Overlay.push_back({ArrowOutline(Centre(CellOfSquare(arrow.From, style.Layout), size),
                                          Centre(CellOfSquare(arrow.To, style.Layout), size), size),
                             style.ArrowColor});
  }
}

void AddSideMark(BoardScene& scene, const BoardStyle& style, SideToMove side) {
  // The mark sits in a frame cell, so without the frame it has no place.
  if (side == SideToMove::None || !style.Layout.Frame) return;
  // Ranks count from 0 here: 0 is rank 1 and 7 is rank 8.
  const std::int32_t rank = side == SideToMove::White ? 0 : 7;
  const double size = style.SquareSize;
  const ScenePoint centre = Centre(RightFrameCellBeside(rank, style.Layout), size);
  ScenePath shape;
  // With squares of 50 units the disc has a radius of 10 and the hole one of 6.
  shape.Circle(centre, SideMarkRadius * size);
  // Wound the other way, the inner circle is a hole under the non-zero rule.
  if (side == SideToMove::White) shape.Circle(centre, SideMarkHole * size, true);
  scene.Overlay.push_back({std::move(shape), style.Ink});
}

}  // namespace

BoardScene LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side) {
  BoardScene scene;
  LayOutScene(placement, style, side, scene);
  return scene;
}

void LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side,
                 BoardScene& scene) {
  scene.SquareSize = style.SquareSize;
  scene.Width = LayoutSideCells(style.Layout) * style.SquareSize;
  scene.Background = style.Background;
  scene.Ink = style.Ink;
  scene.Underlay.clear();
  AddMarks(scene.Underlay, style);
  // The cells' room goes into the layout and comes back with it.
  GlyphLayout layout{std::move(scene.Glyphs), std::nullopt};
  LayOutBoard(placement, style.Layout, layout);
  scene.Glyphs = std::move(layout.Cells);
  scene.UnexpectedChar = layout.UnexpectedChar;
  // Emptied before the helpers append to it, or a reused scene would keep the last position's
  // arrows. The side mark comes last and so lies over any arrow.
  scene.Overlay.clear();
  AddArrows(scene, style);
  AddSideMark(scene, style, side);
}

}  // namespace velmora
