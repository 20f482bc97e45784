#include "layout/board_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "font/glyph_codes.h"
#include "layout/agg_color.h"
#include "layout/caption_layout.h"

namespace velmora {

namespace {

// Arrow, circle and side-mark proportions, in squares.
constexpr double ShaftHalfWidth = 0.1;
constexpr double HeadHalfWidth = 0.3;
constexpr double HeadLength = 0.45;
// The tip stops short of the target square's centre, so the head leaves the
// piece there readable.
constexpr double TipShortOfCentre = 0.3;
constexpr double CircleOuterRadius = 0.46;
constexpr double CircleInnerRadius = 0.38;
constexpr double SideMarkRadius = 0.2;
constexpr double SideMarkHole = 0.12;
constexpr std::int32_t BoardSide = 8;

ScenePoint Centre(CellPosition cell, double squareSize) {
  return {squareSize * (cell.Column + 0.5), squareSize * (cell.Row + 0.5)};
}

agg::rgba8 CoordinateInkOf(const BoardStyle& style) {
  return style.CoordinateInk.value_or(style.Ink);
}

void AddSolidSquares(std::vector<CellFill>& squares, const BoardStyle& style) {
  if (!style.Squares) return;
  for (std::int32_t rank = 0; rank < BoardSide; ++rank) {
    for (std::int32_t file = 0; file < BoardSide; ++file) {
      const bool dark = (file + rank) % 2 == 0;
      squares.push_back({CellOfSquare({file, rank}, style.Layout),
                         dark ? style.Squares->Dark : style.Squares->Light});
    }
  }
}

// The last move's squares, then the marks; a mark's cell after the first
// is left out, and so is a square off the board, which has no cell.
void AddMarks(std::vector<CellFill>& fills, const BoardStyle& style,
              const std::optional<Arrow>& lastMove, const std::vector<Mark>& marks) {
  if (lastMove) {
    for (const Square square : {lastMove->From, lastMove->To}) {
      if (OnBoard(square))
        fills.push_back({CellOfSquare(square, style.Layout), style.LastMoveColor});
    }
  }
  const std::size_t marksStart = fills.size();
  for (const Mark& mark : marks) {
    if (!OnBoard(mark.At)) continue;
    const CellPosition cell = CellOfSquare(mark.At, style.Layout);
    const bool filled = std::any_of(fills.begin() + static_cast<std::ptrdiff_t>(marksStart),
                                    fills.end(),
                                    [&](const CellFill& fill) { return fill.Cell == cell; });
    if (!filled) fills.push_back({cell, mark.Tint ? AggColor(*mark.Tint) : style.MarkColor});
  }
}

// On solid squares a piece is its light-square glyph and an empty square
// has none.
void ToSolidSquares(std::vector<GlyphCell>& glyphs) {
  std::erase_if(glyphs, [](const GlyphCell& cell) {
    return cell.Glyph == LightSquareGlyph || cell.Glyph == DarkSquareGlyph;
  });
  for (GlyphCell& cell : glyphs) {
    if (IsBoardGlyph(cell.Glyph)) cell.Glyph = static_cast<std::uint8_t>(std::tolower(cell.Glyph));
  }
}

void AddPieceFills(std::vector<PieceFillCell>& fills, const BoardStyle& style,
                   const std::vector<GlyphCell>& glyphs) {
  if (!style.PieceFill) return;
  for (const GlyphCell& cell : glyphs) {
    const auto light = static_cast<char>(std::tolower(cell.Glyph));
    if (IsBoardGlyph(cell.Glyph) && WhitePieceCodes.find(light) != std::string_view::npos) {
      fills.push_back({cell, *style.PieceFill});
    }
  }
}

// A shaft from the centre of one square and a head whose tip stops short of
// the other's, as one outline, so that a translucent arrow is even.
ScenePath ArrowOutline(ScenePoint from, ScenePoint to, double squareSize) {
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double distance = std::hypot(dx, dy);
  const ScenePoint along = {dx / distance, dy / distance};
  const ScenePoint across = {-along.Y, along.X};
  const double length = distance - TipShortOfCentre * squareSize;
  to = {from.X + along.X * length, from.Y + along.Y * length};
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

void AddArrows(BoardScene& scene, const BoardStyle& style, const std::vector<Arrow>& arrows) {
  const double size = style.SquareSize;
  for (const Arrow& arrow : arrows) {
    if (!OnBoard(arrow.From) || !OnBoard(arrow.To)) continue;
    const agg::rgba8 color = arrow.Tint ? AggColor(*arrow.Tint) : style.ArrowColor;
    const ScenePoint from = Centre(CellOfSquare(arrow.From, style.Layout), size);
    if (arrow.From == arrow.To) {
      ScenePath ring;
      ring.Circle(from, CircleOuterRadius * size);
      // Wound the other way, the inner circle is a hole under the non-zero rule.
      ring.Circle(from, CircleInnerRadius * size, true);
      scene.Overlay.push_back({std::move(ring), color});
      continue;
    }
    scene.Overlay.push_back(
        {ArrowOutline(from, Centre(CellOfSquare(arrow.To, style.Layout), size), size), color});
  }
}

void AddSideMark(BoardScene& scene, const BoardStyle& style, SideToMove side) {
  if (side == SideToMove::None || !style.Layout.Frame) return;
  const std::int32_t rank = side == SideToMove::White ? 0 : 7;
  const double size = style.SquareSize;
  const ScenePoint centre = Centre(RightFrameCellBeside(rank, style.Layout), size);
  ScenePath shape;
  shape.Circle(centre, SideMarkRadius * size);
  // Wound the other way, the inner circle is a hole under the non-zero rule.
  if (side == SideToMove::White) shape.Circle(centre, SideMarkHole * size, true);
  scene.Overlay.push_back({std::move(shape), CoordinateInkOf(style)});
}

}  // namespace

bool IsBoardGlyph(std::uint8_t code) {
  const auto light = static_cast<char>(std::tolower(code));
  return code == LightSquareGlyph || code == DarkSquareGlyph ||
         WhitePieceCodes.find(light) != std::string_view::npos ||
         BlackPieceCodes.find(light) != std::string_view::npos;
}

void LayOutScene(std::string_view placement, const BoardStyle& style, const PositionMarks& marks,
                 BoardScene& scene) {
  scene.SquareSize = style.SquareSize;
  scene.Width = LayoutSideCells(style.Layout) * style.SquareSize;
  scene.Height = scene.Width + (style.CaptionBand ? CaptionBandHeight(style.SquareSize) : 0);
  scene.Background = style.Background;
  scene.Ink = style.Ink;
  scene.CoordinateInk = CoordinateInkOf(style);
  scene.Squares.clear();
  AddSolidSquares(scene.Squares, style);
  scene.Underlay.clear();
  AddMarks(scene.Underlay, style, marks.Own ? marks.Own->LastMove : style.LastMove,
           marks.Own ? marks.Own->Marks : style.Marks);
  scene.Check.reset();
  if (marks.Check && OnBoard(*marks.Check))
    scene.Check = CellFill{CellOfSquare(*marks.Check, style.Layout), style.CheckColor};
  // The cells' room goes into the layout and comes back with it.
  GlyphLayout layout{std::move(scene.Glyphs), std::nullopt};
  LayOutBoard(placement, style.Layout, layout);
  scene.Glyphs = std::move(layout.Cells);
  if (style.Squares) ToSolidSquares(scene.Glyphs);
  scene.Fills.clear();
  AddPieceFills(scene.Fills, style, scene.Glyphs);
  scene.UnexpectedChar = layout.UnexpectedChar;
  scene.Overlay.clear();
  AddArrows(scene, style, marks.Own ? marks.Own->Arrows : style.Arrows);
  AddSideMark(scene, style, marks.SideMark);
  scene.Caption.clear();
  if (style.CaptionBand) scene.Caption = marks.Caption;
}

BoardScene LayOutScene(std::string_view placement, const BoardStyle& style,
                       const PositionMarks& marks) {
  BoardScene scene;
  LayOutScene(placement, style, marks, scene);
  return scene;
}

BoardScene LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side) {
  BoardScene scene;
  LayOutScene(placement, style, side, scene);
  return scene;
}

void LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side,
                 BoardScene& scene) {
  PositionMarks marks;
  marks.SideMark = side;
  LayOutScene(placement, style, marks, scene);
}

}  // namespace velmora
