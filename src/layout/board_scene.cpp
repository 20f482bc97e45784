/*
 * Builds the scene of a board, the lists of cells and outlines that make up the picture, from a
 * placement and a style. LayOutScene runs the steps in a fixed order, because later ones read what
 * earlier ones left: glyph cells are laid out first, then adapted to solid squares, then exchanged
 * for a piece set, and arrows come after that so that their heads can stop short of the pieces.
 * Coordinates are in scene units with the origin at the bottom left, while proportions and piece
 * boxes are in squares and get multiplied by the square size. The scene passed in is refilled
 * rather than made anew, so its vectors keep their room from picture to picture.
 */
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
// With squares of 60 the head is 27 long and 2 * 0.3 * 60 = 36 wide.
constexpr double HeadLength = 0.45;
// The tip stops short of the target square's centre, so the head leaves the
// piece there readable.
constexpr double TipShortOfCentre = 0.3;
// Below half a square, so the ring stays inside its cell; its band is 0.46 - 0.38 = 0.08 of a
// square wide.
constexpr double CircleOuterRadius = 0.46;
constexpr double CircleInnerRadius = 0.38;
constexpr double SideMarkRadius = 0.2;
constexpr double SideMarkHole = 0.12;
constexpr std::int32_t BoardSide = 8;

// Column 3, row 0 with squares of 60 has its centre at 210, 30.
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
      // Square a1 is file 0, rank 0, so an even sum is dark; h1 gives 7 and is light. The colour
      // comes from the square and not from its cell, so it stays right on a turned board and
      // without the frame.
      const bool dark = (file + rank) % 2 == 0;
      squares.push_back({CellOfSquare({file, rank}, style.Layout),
                         dark ? style.Squares->Dark : style.Squares->Light});
    }
  }
}

// The last move's squares, then the marks; a mark's cell after the first
// is left out, and so is a square off the board, which has no cell.
void AddMarks(std::vector<CellFill>& fills, std::size_t& lastMoveCells, const BoardStyle& style,
              const std::optional<Arrow>& lastMove, const std::vector<Mark>& marks) {
  if (lastMove) {
    for (const Square square : {lastMove->From, lastMove->To}) {
      if (OnBoard(square))
        fills.push_back({CellOfSquare(square, style.Layout), style.LastMoveColor});
    }
  }
  // The fills before this count belong to the last move and those after it to the marks; both
  // share one list.
  lastMoveCells = fills.size();
  const std::size_t marksStart = fills.size();
  for (const Mark& mark : marks) {
    if (!OnBoard(mark.At)) continue;
    const CellPosition cell = CellOfSquare(mark.At, style.Layout);
    // The search starts after the last move's cells, so a mark on one of those squares is still
    // added over it. Among the marks the first on a cell wins, which keeps a translucent colour
    // from being laid on twice.
    const bool filled = std::any_of(fills.begin() + static_cast<std::ptrdiff_t>(marksStart),
                                    fills.end(),
                                    [&](const CellFill& fill) { return fill.Cell == cell; });
    if (!filled) fills.push_back({cell, mark.Tint ? AggColor(*mark.Tint) : style.MarkColor});
  }
}

// On solid squares a piece is its light-square glyph and an empty square
// has none.
void ToSolidSquares(std::vector<GlyphCell>& glyphs) {
  // The empty squares go first, so that just frame glyphs and pieces are left to look at below.
  std::erase_if(glyphs, [](const GlyphCell& cell) {
    return cell.Glyph == LightSquareGlyph || cell.Glyph == DarkSquareGlyph;
  });
  for (GlyphCell& cell : glyphs) {
    // The upper-case code is the piece on a dark square with its hatching, the lower-case one the
    // piece alone. Frame glyphs are not board glyphs and keep their codes.
    if (IsBoardGlyph(cell.Glyph)) cell.Glyph = static_cast<std::uint8_t>(std::tolower(cell.Glyph));
  }
}

// The pieces of the style's piece set in place of the font's: each cell's
// square glyph stays (none on solid squares), its piece goes over it as
// outlines, a white one above its inside.
void ToPieceSet(BoardScene& scene, const BoardStyle& style) {
  // The caller has made sure that the style has a piece set.
  const PieceSet& set = *style.Pieces;
  const double size = style.SquareSize;
  std::vector<GlyphCell> kept;
  kept.reserve(scene.Glyphs.size());
  for (const GlyphCell& cell : scene.Glyphs) {
    const auto light = static_cast<char>(std::tolower(cell.Glyph));
    // Frame glyphs are not looked up at all. They and the board glyphs without a piece index, such
    // as the empty squares, stay as font glyphs.
    const int index = IsBoardGlyph(cell.Glyph) ? PieceIndex(light) : -1;
    if (index < 0) {
      kept.push_back(cell);
      continue;
    }
    // The piece's glyph carried its square with it, so the empty square of the same shade takes
    // its place. Solid squares are drawn from their own list and need nothing here.
    if (!style.Squares) {
      kept.push_back(
          {std::isupper(cell.Glyph) ? DarkSquareGlyph : LightSquareGlyph, cell.Column, cell.Row});
    }
    // Stored as the path's From, by which PieceInkAt finds the piece again.
    const auto square = SquareOfCell({cell.Column, cell.Row}, style.Layout);
    const auto place = [&](const ScenePath& path) {
      ScenePath placed = path;
      for (PathCommand& command : placed.Commands) {
        for (ScenePoint& p : command.Points) {
          // The set's outlines are in squares, measured from the cell's bottom left corner. With
          // squares of 60, the point 0.5, 0.25 in column 2, row 1 lands at 150, 75. A radius is a
          // length, so it is scaled but not moved.
          p = {size * (cell.Column + p.X), size * (cell.Row + p.Y)};
        }
        command.Radius *= size;
      }
      return placed;
    };
    const auto i = static_cast<std::size_t>(index);
    // The inside has to precede the outline in the list, or the fill would cover the ink. A piece
    // whose set gives no inside gets its outline alone.
    if (style.PieceFill && !set.Inside[i].Commands.empty()) {
      scene.Overlay.push_back({place(set.Inside[i]),
                               *style.PieceFill,
                               OverlayRole::PieceInside,
                               square.value_or(Square{}),
                               {},
                               light});
    }
    scene.Overlay.push_back({place(set.Outline[i]),
                             style.Ink,
                             OverlayRole::Piece,
                             square.value_or(Square{}),
                             {},
                             light});
  }
  // The pieces moved to the overlay are gone from the glyphs, so AddPieceFills does not fill them
  // a second time.
  scene.Glyphs = std::move(kept);
}

void AddPieceFills(std::vector<PieceFillCell>& fills, const BoardStyle& style,
                   const std::vector<GlyphCell>& glyphs) {
  if (!style.PieceFill) return;
  for (const GlyphCell& cell : glyphs) {
    const auto light = static_cast<char>(std::tolower(cell.Glyph));
    // White pieces are recognised by their light-square code, so both square shades are covered;
    // black ones get no fill.
    if (IsBoardGlyph(cell.Glyph) && WhitePieceCodes.find(light) != std::string_view::npos) {
      fills.push_back({cell, *style.PieceFill});
    }
  }
}

// The space between an arrow's head and the ink of the piece it points at.
constexpr double HeadGap = 0.04;
// How far a head steps back at a time until it clears the piece.
constexpr double HeadStep = 0.02;

// Whether the segment from p to q meets the box (Liang and Barsky's clip).
bool SegmentMeets(ScenePoint p, ScenePoint q, const SceneBox& box) {
  // The part of the segment inside the box, as fractions of its length, narrowed by one axis at a
  // time. From 0, 0 to 10, 0 against a box from 4 to 6 across, it shrinks from 0..1 to 0.4..0.6,
  // which is not empty, so they meet.
  double enter = 0, leave = 1;
  const double d[2] = {q.X - p.X, q.Y - p.Y};
  const double low[2] = {box.Left - p.X, box.Bottom - p.Y};
  const double high[2] = {box.Right - p.X, box.Top - p.Y};
  for (int axis = 0; axis < 2; ++axis) {
    // A segment that does not move along this axis cannot be divided by its length there: it
    // either lies within the box's range, which sets no limit, or misses it altogether.
    if (d[axis] == 0) {
      if (low[axis] > 0 || high[axis] < 0) return false;
      continue;
    }
    double t0 = low[axis] / d[axis], t1 = high[axis] / d[axis];
    // A segment running towards lower values crosses the high side first.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    // Equality passes, so a segment that merely touches a corner counts as meeting the box.
    if (enter > leave) return false;
  }
  return true;
}

bool InTriangle(ScenePoint p, ScenePoint a, ScenePoint b, ScenePoint c) {
  const auto side = [](ScenePoint o, ScenePoint u, ScenePoint v) {
    return (u.X - o.X) * (v.Y - o.Y) - (u.Y - o.Y) * (v.X - o.X);
  };
  const double ab = side(a, b, p), bc = side(b, c, p), ca = side(c, a, p);
  // The point lies on the same side of all three edges; both signs are accepted, so the corners
  // may come in either turning order. For 0,0, 4,0 and 0,4 the point 1,1 gives 4, 8 and 4 and is
  // inside. A point on an edge counts too.
  return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

// The triangle of an arrow's head; Base is the middle of its back edge, where the shaft joins.
struct ArrowHead {
  ScenePoint Tip, Left, Right, Base;
};

// along must have length 1, since it is multiplied by distances in scene units.
ArrowHead HeadAt(ScenePoint from, ScenePoint along, double length, double squareSize) {
  const ScenePoint across = {-along.Y, along.X};
  const ScenePoint tip = {from.X + along.X * length, from.Y + along.Y * length};
  // A head is never longer than the arrow, or its base would fall behind the start. With squares
  // of 60 and a length of 18, the head is 18 long instead of 27 and begins right at the start.
  const double head = std::min(HeadLength * squareSize, length);
  const ScenePoint base = {tip.X - along.X * head, tip.Y - along.Y * head};
  const double half = HeadHalfWidth * squareSize;
  return {tip,
          {base.X + across.X * half, base.Y + across.Y * half},
          {base.X - across.X * half, base.Y - across.Y * half},
          base};
}

// A head overlaps the box when one of its edges meets it, which includes a head lying wholly
// inside. The centre test adds the remaining case, a box so small that it lies within the head and
// meets no edge.
bool Touches(const ArrowHead& head, const SceneBox& box) {
  const ScenePoint centre = {(box.Left + box.Right) / 2, (box.Bottom + box.Top) / 2};
  return SegmentMeets(head.Tip, head.Left, box) || SegmentMeets(head.Tip, head.Right, box) ||
         SegmentMeets(head.Left, head.Right, box) ||
         InTriangle(centre, head.Tip, head.Left, head.Right);
}

// A shaft from the centre of one square and a head whose tip stops short of
// the other's, as one outline, so that a translucent arrow is even. On a
// square with a piece the head stops short of the piece's ink (target, in
// scene units), so that the piece stays whole.
ScenePath ArrowOutline(ScenePoint from, ScenePoint to, double squareSize,
                       const std::optional<SceneBox>& target) {
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double distance = std::hypot(dx, dy);
  // The two centres must differ, as the division needs a distance above zero; AddArrows draws an
  // arrow onto its own square as a ring instead.
  const ScenePoint along = {dx / distance, dy / distance};
  const ScenePoint across = {-along.Y, along.X};
  // Between neighbouring squares of 60 this is 60 - 0.3 * 60 = 42.
  double length = distance - TipShortOfCentre * squareSize;
  if (target) {
    // The box is widened by the gap on all sides, so a head that clears it also keeps that
    // distance from the ink.
    const double gap = HeadGap * squareSize;
    const SceneBox clear = {target->Left - gap, target->Bottom - gap, target->Right + gap,
                            target->Top + gap};
    // With squares of 60 the head moves back 1.2 at a time. The loop stops once no more than one
    // step is left, so the length stays above zero even when the head cannot clear the piece.
    while (length > HeadStep * squareSize &&
           Touches(HeadAt(from, along, length, squareSize), clear)) {
      length -= HeadStep * squareSize;
    }
  }
  const ArrowHead head = HeadAt(from, along, length, squareSize);
  // A point moved sideways from the arrow's line by a share of a square, negative to the other
  // side.
  const auto at = [&](ScenePoint origin, double side) {
    return ScenePoint{origin.X + across.X * side * squareSize,
                      origin.Y + across.Y * side * squareSize};
  };
  // Up one side of the shaft, round the head and back down the other side, which makes one closed
  // outline without overlaps between shaft and head.
  const ScenePoint outline[] = {at(from, ShaftHalfWidth),
                                at(head.Base, ShaftHalfWidth),
                                head.Left,
                                head.Tip,
                                head.Right,
                                at(head.Base, -ShaftHalfWidth),
                                at(from, -ShaftHalfWidth)};
  ScenePath path;
  path.MoveTo(outline[0]);
  for (std::size_t i = 1; i < std::size(outline); ++i) path.LineTo(outline[i]);
  path.Close();
  return path;
}

// The ink of the piece on the cell, if one stands there: a glyph's box, or
// the bounds of a piece set's outline.
std::optional<SceneBox> PieceInkAt(CellPosition cell, const BoardStyle& style,
                                   const BoardScene& scene) {
  const double size = style.SquareSize;
  for (const GlyphCell& glyph : scene.Glyphs) {
    if (glyph.Column != cell.Column || glyph.Row != cell.Row || !IsBoardGlyph(glyph.Glyph)) {
      continue;
    }
    // The boxes are stored under the light-square code. An empty square is a board glyph as well
    // but has no box, so it falls through to the search below and ends as no piece.
    const auto found = style.PieceInk.find(static_cast<std::uint8_t>(std::tolower(glyph.Glyph)));
    if (found == style.PieceInk.end()) continue;
    const InkBox& ink = found->second;
    return SceneBox{size * (cell.Column + ink.Left), size * (cell.Row + ink.Bottom),
                    size * (cell.Column + ink.Right), size * (cell.Row + ink.Top)};
  }
  const auto square = SquareOfCell(cell, style.Layout);
  for (const FilledPath& piece : scene.Overlay) {
    // Arrows and circles carry a From as well, so the role has to be compared before the square.
    if (piece.Role != OverlayRole::Piece || !square || piece.From != *square) continue;
    // These outlines were placed by ToPieceSet and are already in scene units, unlike the font's
    // boxes above.
    return PointBox(piece.Path);
  }
  return std::nullopt;
}

void AddArrows(BoardScene& scene, const BoardStyle& style, const std::vector<Arrow>& arrows) {
  const double size = style.SquareSize;
  for (const Arrow& arrow : arrows) {
    // An arrow with either end off the board is left out whole, without an error.
    if (!OnBoard(arrow.From) || !OnBoard(arrow.To)) continue;
    const agg::rgba8 color = arrow.Tint ? AggColor(*arrow.Tint) : style.ArrowColor;
    const ScenePoint from = Centre(CellOfSquare(arrow.From, style.Layout), size);
    if (arrow.From == arrow.To) {
      ScenePath ring;
      ring.Circle(from, CircleOuterRadius * size);
      // Wound the other way, the inner circle is a hole under the non-zero rule.
      ring.Circle(from, CircleInnerRadius * size, true);
      scene.Overlay.push_back(
          {std::move(ring), color, OverlayRole::Circle, arrow.From, arrow.To, 0});
      continue;
    }
    // Reads the glyphs and the overlay as they stand now, so the pieces must already be in the
    // scene.
    const CellPosition target = CellOfSquare(arrow.To, style.Layout);
    scene.Overlay.push_back(
        {ArrowOutline(from, Centre(target, size), size, PieceInkAt(target, style, scene)), color,
         OverlayRole::Arrow, arrow.From, arrow.To, 0});
  }
}

void AddSideMark(BoardScene& scene, const BoardStyle& style, SideToMove side) {
  // The mark stands in the frame's right column, so without a frame there is no place for it.
  if (side == SideToMove::None || !style.Layout.Frame) return;
  // White's mark is beside rank 1 and black's beside rank 8; on a turned board they change ends
  // with their ranks.
  const std::int32_t rank = side == SideToMove::White ? 0 : 7;
  const double size = style.SquareSize;
  const ScenePoint centre = Centre(RightFrameCellBeside(rank, style.Layout), size);
  ScenePath shape;
  shape.Circle(centre, SideMarkRadius * size);
  // Wound the other way, the inner circle is a hole under the non-zero rule.
  if (side == SideToMove::White) shape.Circle(centre, SideMarkHole * size, true);
  scene.Overlay.push_back(
      {std::move(shape),
       CoordinateInkOf(style),
       side == SideToMove::White ? OverlayRole::WhiteToMove : OverlayRole::BlackToMove,
       {},
       {},
       0});
}

}  // namespace

// Piece codes are compared in lower case, which matches a piece on either square shade; the two
// empty squares have codes of their own and are compared as they are.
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
  scene.Layout = style.Layout;
  // The board is square, and a caption band adds to the height alone.
  scene.Height = scene.Width +
                 (style.CaptionBand ? CaptionBandHeight(style.SquareSize, style.CaptionLines) : 0);
  scene.CaptionLines = style.CaptionLines;
  scene.Background = style.Background;
  scene.Ink = style.Ink;
  scene.CoordinateInk = CoordinateInkOf(style);
  scene.Squares.clear();
  AddSolidSquares(scene.Squares, style);
  scene.Underlay.clear();
  // The picture's own overlays replace the style's as a whole and are not merged: an own set
  // without marks shows none, even if the style has some.
  AddMarks(scene.Underlay, scene.LastMoveCells, style,
           marks.Own ? marks.Own->LastMove : style.LastMove,
           marks.Own ? marks.Own->Marks : style.Marks);
  scene.Check.reset();
  if (marks.Check && OnBoard(*marks.Check))
    scene.Check = CellFill{CellOfSquare(*marks.Check, style.Layout), style.CheckColor};
  // The cells' room goes into the layout and comes back with it.
  GlyphLayout layout{std::move(scene.Glyphs), std::nullopt};
  LayOutBoard(placement, style.Layout, layout);
  scene.Glyphs = std::move(layout.Cells);
  // Has to come before the piece set, which then finds light-square codes and no empty squares.
  if (style.Squares) ToSolidSquares(scene.Glyphs);
  // Replaces the overlay of the picture before and puts the labels at its start, ahead of pieces,
  // arrows and the side mark.
  scene.Overlay.assign(style.Labels.begin(), style.Labels.end());
  if (style.Pieces) ToPieceSet(scene, style);
  scene.Fills.clear();
  // Runs on the glyphs that ToPieceSet has left, so these fills are for pieces drawn by the font.
  AddPieceFills(scene.Fills, style, scene.Glyphs);
  scene.UnexpectedChar = layout.UnexpectedChar;
  AddArrows(scene, style, marks.Own ? marks.Own->Arrows : style.Arrows);
  AddSideMark(scene, style, marks.SideMark);
  // Cleared first, so that a scene used again keeps no caption from an earlier picture when the
  // style has no band.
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
  // The side mark is all that is set here; the other marks keep their defaults.
  PositionMarks marks;
  marks.SideMark = side;
  LayOutScene(placement, style, marks, scene);
}

}  // namespace velmora
