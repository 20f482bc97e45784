/*
 * Draws coordinate labels as filled outlines cut from the font's own frame glyphs, either small in
 * the corners of the edge squares or full size on the frame's top and right sides. Both ways take
 * the letter or digit out of its frame glyph, measure its box, and work out the offset that brings
 * the box to its place. Shapes stay in squares until they are placed, and are in scene units from
 * then on. The order of the list matters, since the overlay is drawn in order and a label's ground
 * must come before the label.
 */
#include "layout/coordinate_labels.h"

#include <algorithm>
#include <limits>

#include "font/glyph_codes.h"
#include "layout/agg_color.h"
#include "layout/board_layout.h"
#include "layout/glyph_grid.h"

namespace velmora {

namespace {

constexpr std::int32_t BoardSide = 8;
// On the font's own squares with no background, the dark squares' labels.
const agg::rgba8 Paper = {0xFF, 0xFF, 0xFF, 0xFF};

// A path's contours, each a move and what follows it, or a circle.
std::vector<ScenePath> Contours(const ScenePath& path) {
  std::vector<ScenePath> contours;
  for (const PathCommand& command : path.Commands) {
    // The empty() test gives a path that starts with neither a move nor a circle a contour to go
    // into.
    if (command.Step == PathStep::Move || command.Step == PathStep::Circle || contours.empty()) {
      contours.emplace_back();
    }
    contours.back().Commands.push_back(command);
  }
  return contours;
}

// The contours of the label glyph that its plain edge glyph lacks: the
// letter or digit alone.
ScenePath LabelShape(const GlyphOutlines& glyphs, std::uint32_t label, std::uint32_t edge) {
  const std::vector<ScenePath> plain = Contours(glyphs.Outline(edge));
  ScenePath shape;
  for (const ScenePath& contour : Contours(glyphs.Outline(label))) {
    if (std::find(plain.begin(), plain.end(), contour) != plain.end()) continue;
    shape.Commands.insert(shape.Commands.end(), contour.Commands.begin(), contour.Commands.end());
  }
  return shape;
}

// Starts inside out, so the first point sets all four sides; the box of an empty path stays that
// way and must not be used.
struct Box {
  double Left = std::numeric_limits<double>::max();
  double Bottom = std::numeric_limits<double>::max();
  double Right = std::numeric_limits<double>::lowest();
  double Top = std::numeric_limits<double>::lowest();
};

// Of every point, control points included: never smaller than the ink.
Box BoxOf(const ScenePath& path) {
  Box box;
  const auto add = [&](ScenePoint p, double radius) {
    box.Left = std::min(box.Left, p.X - radius);
    box.Right = std::max(box.Right, p.X + radius);
    box.Bottom = std::min(box.Bottom, p.Y - radius);
    box.Top = std::max(box.Top, p.Y + radius);
  };
  for (const PathCommand& command : path.Commands) {
    // The number of points the step uses: a close has none, and reading its slots would pull stray
    // coordinates into the box.
    const int points = command.Step == PathStep::Cubic   ? 3
                       : command.Step == PathStep::Close ? 0
                                                         : 1;
    for (int i = 0; i < points; ++i)
      add(command.Points[static_cast<std::size_t>(i)], command.Radius);
  }
  return box;
}

// p to scale * p + offset, then from squares to scene units.
ScenePath Placed(const ScenePath& path, double scale, ScenePoint offset, double squareSize) {
  // The offset is in whole squares and is not scaled: with squares of 40, a scale of 0.5 and an
  // offset of 3, an X of 0.4 lands at 40 * (0.2 + 3) = 128. A radius is a length, so it takes both
  // scales but no offset.
  ScenePath placed = path;
  for (PathCommand& command : placed.Commands) {
    for (ScenePoint& p : command.Points) {
      p = {squareSize * (scale * p.X + offset.X), squareSize * (scale * p.Y + offset.Y)};
    }
    command.Radius *= scale * squareSize;
  }
  return placed;
}

// File and rank count from 0, so a1 has the sum 0 and is dark, and h1 has 7 and is light.
bool IsDark(Square square) { return (square.File + square.Rank) % 2 == 0; }

// The other squares' colour; on the font's own squares, the ink.
agg::rgba8 InsideColor(const BoardStyle& style, Square square) {
  if (style.Squares) return IsDark(square) ? style.Squares->Light : style.Squares->Dark;
  return style.Ink;
}

// On the font's hatched dark squares a label needs a ground of paper: the
// box of its ink and a margin round it.
void AddGround(std::vector<FilledPath>& labels, const BoardStyle& style, Square square,
               const ScenePath& label) {
  // Solid squares already contrast with the label's colour, and the font's light squares have no
  // hatching to cover.
  if (style.Squares || !IsDark(square)) return;
  const Box box = BoxOf(label);
  // The label is already placed, so its box is in scene units and the margin has to be brought to
  // them as well.
  const double margin = InsideLabelMargin * style.SquareSize;
  ScenePath ground;
  ground.MoveTo({box.Left - margin, box.Bottom - margin});
  ground.LineTo({box.Right + margin, box.Bottom - margin});
  ground.LineTo({box.Right + margin, box.Top + margin});
  ground.LineTo({box.Left - margin, box.Top + margin});
  ground.Close();
  labels.push_back({std::move(ground), style.Background.value_or(Paper), OverlayRole::LabelGround,
                    square, square, 0});
}

void AddLabel(std::vector<FilledPath>& labels, const BoardStyle& style, ScenePath label,
              OverlayRole role, Square square) {
  // The ground goes in first so that it lies under the label, and it has to read the label's box
  // before the label is moved away.
  AddGround(labels, style, square, label);
  labels.push_back({std::move(label), InsideColor(style, square), role, square, square, 0});
}

void AddInside(std::vector<FilledPath>& labels, const GlyphOutlines& glyphs,
               const BoardStyle& style) {
  // The index of both labelled edges: file letters go on this rank and rank digits on this file, 0
  // normally and 7 when flipped. The square where the two meet gets both, in opposite corners.
  const std::int32_t near = style.Layout.Flip ? BoardSide - 1 : 0;
  const double size = style.SquareSize;
  for (std::int32_t file = 0; file < BoardSide; ++file) {
    const ScenePath shape = LabelShape(glyphs, FirstFileLabel + file, FrameBottom);
    if (shape.Commands.empty()) continue;
    const Box box = BoxOf(shape);
    const Square square = {file, near};
    const CellPosition cell = CellOfSquare(square, style.Layout);
    // Solved so that the scaled box's right edge ends one margin inside the cell's right side, and
    // its bottom one margin above the cell's bottom. With a margin of 0.05, a scale of 0.5, a box
    // ending at 0.6 and column 3, the offset is 3.65 and the edge lands at 3.65 + 0.3 = 3.95.
    const ScenePoint offset = {cell.Column + 1 - InsideLabelMargin - InsideLabelScale * box.Right,
                               cell.Row + InsideLabelMargin - InsideLabelScale * box.Bottom};
    AddLabel(labels, style, Placed(shape, InsideLabelScale, offset, size), OverlayRole::FileLabel,
             square);
  }
  for (std::int32_t rank = 0; rank < BoardSide; ++rank) {
    const ScenePath shape = LabelShape(glyphs, FirstRankLabel + rank, FrameLeft);
    if (shape.Commands.empty()) continue;
    const Box box = BoxOf(shape);
    const Square square = {near, rank};
    const CellPosition cell = CellOfSquare(square, style.Layout);
    // The opposite corner, by the same sum: the box's left and top edges sit one margin inside the
    // cell's upper-left corner.
    const ScenePoint offset = {cell.Column + InsideLabelMargin - InsideLabelScale * box.Left,
                               cell.Row + 1 - InsideLabelMargin - InsideLabelScale * box.Top};
    AddLabel(labels, style, Placed(shape, InsideLabelScale, offset, size), OverlayRole::RankLabel,
             square);
  }
}

// The top and right frame cells, as the bottom and left ones mirrored.
void AddFarSides(std::vector<FilledPath>& labels, const GlyphOutlines& glyphs,
                 const BoardStyle& style) {
  // Without the frame there are no outer cells to hold these labels.
  if (!style.Layout.Frame) return;
  const agg::rgba8 ink = style.CoordinateInk.value_or(style.Ink);
  constexpr std::int32_t Far = GridCells - 1;
  for (std::int32_t file = 0; file < BoardSide; ++file) {
    const ScenePath shape = LabelShape(glyphs, FirstFileLabel + file, FrameBottom);
    if (shape.Commands.empty()) continue;
    const Box box = BoxOf(shape);
    const Square square = {file, BoardSide - 1};
    // Only the column is taken from the board square; the row is the frame's last one, set in the
    // offset.
    const double column = CellOfSquare(square, style.Layout).Column;
    // Mirrors the box's place but not its shape, so the letter stays upright. A box from 0.6 to
    // 0.9 gets the offset Far - 0.5 and lies from 0.1 to 0.4 in the far cell, as near to the board
    // as its twin below.
    const ScenePoint offset = {column, Far + 1 - (box.Bottom + box.Top)};
    labels.push_back({Placed(shape, 1, offset, style.SquareSize), ink, OverlayRole::FileLabel,
                      square, square, 0});
  }
  for (std::int32_t rank = 0; rank < BoardSide; ++rank) {
    const ScenePath shape = LabelShape(glyphs, FirstRankLabel + rank, FrameLeft);
    if (shape.Commands.empty()) continue;
    const Box box = BoxOf(shape);
    const Square square = {BoardSide - 1, rank};
    const double row = CellOfSquare(square, style.Layout).Row;
    // The same mirroring sideways: the digit keeps its height in the row, and its gaps to the left
    // and right change places.
    const ScenePoint offset = {Far + 1 - (box.Left + box.Right), row};
    labels.push_back({Placed(shape, 1, offset, style.SquareSize), ink, OverlayRole::RankLabel,
                      square, square, 0});
  }
}

}  // namespace

std::vector<FilledPath> CoordinateLabels(const GlyphOutlines& glyphs, const BoardStyle& style,
                                         CoordinateStyle coordinates) {
  // Stays empty for any other coordinate style, and also for All when the layout has no frame.
  std::vector<FilledPath> labels;
  if (coordinates == CoordinateStyle::Inside) AddInside(labels, glyphs, style);
  if (coordinates == CoordinateStyle::All) AddFarSides(labels, glyphs, style);
  return labels;
}

}  // namespace velmora
