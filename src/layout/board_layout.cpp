#include "layout/board_layout.h"

namespace velmora {

namespace {

constexpr std::int32_t BoardCells = 8;
constexpr std::int32_t LastGridIndex = GridCells - 1;

bool InRange(std::uint8_t code, std::uint8_t first) {
  return code >= first && code < first + BoardCells;
}

// A grid position of the diagram's own layout moved to the options' layout:
// half a turn about the grid's centre, then one cell down and left when the
// frame is gone.
CellPosition Place(std::int32_t column, std::int32_t row, const LayoutOptions& options) {
  if (options.Flip) {
    column = LastGridIndex - column;
    row = LastGridIndex - row;
  }
  if (!options.Frame) return {column - 1, row - 1};
  return {column, row};
}

// A frame glyph in the options' layout: the label of the rank or file that
// now stands beside the cell, or the plain edge.
std::uint8_t FrameGlyph(std::uint8_t code, const LayoutOptions& options) {
  const auto relabel = [&](std::uint8_t first, std::uint8_t plain) {
    if (!options.Coordinates) return plain;
    if (!options.Flip) return code;
    return static_cast<std::uint8_t>(first + (BoardCells - 1) - (code - first));
  };
  if (InRange(code, FirstRankLabel)) return relabel(FirstRankLabel, FrameLeft);
  if (InRange(code, FirstFileLabel)) return relabel(FirstFileLabel, FrameBottom);
  return code;
}

}  // namespace

std::int32_t LayoutSideCells(const LayoutOptions& options) {
  return options.Frame ? GridCells : BoardCells;
}

CellPosition CellOfSquare(Square square, const LayoutOptions& options) {
  return Place(square.File + 1, square.Rank + 1, options);
}

std::optional<Square> SquareOfCell(CellPosition cell, const LayoutOptions& options) {
  std::int32_t column = cell.Column + (options.Frame ? 0 : 1);
  std::int32_t row = cell.Row + (options.Frame ? 0 : 1);
  if (options.Flip) {
    column = LastGridIndex - column;
    row = LastGridIndex - row;
  }
  if (column < 1 || column > BoardCells || row < 1 || row > BoardCells) return std::nullopt;
  return Square{column - 1, row - 1};
}

CellPosition RightFrameCellBeside(std::int32_t rank, const LayoutOptions& options) {
  // The frame stays where it is on a turned board; only the ranks move.
  return {LastGridIndex, CellOfSquare({0, rank}, options).Row};
}

GlyphLayout LayOutBoard(std::string_view placement, const LayoutOptions& options) {
  GlyphLayout layout;
  LayOutBoard(placement, options, layout);
  return layout;
}

void LayOutBoard(std::string_view placement, const LayoutOptions& options, GlyphLayout& layout) {
  BuildGlyphCells(placement, layout);
  if (options == LayoutOptions{}) return;
  // In place: a cell moves to its own index or an earlier one.
  std::vector<GlyphCell>& cells = layout.Cells;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const GlyphCell cell = cells[i];
    if (i < FrameCellCount) {
      if (options.Frame) cells[kept++] = {FrameGlyph(cell.Glyph, options), cell.Column, cell.Row};
      continue;
    }
    const CellPosition position = Place(cell.Column, cell.Row, options);
    cells[kept++] = {cell.Glyph, position.Column, position.Row};
  }
  cells.resize(kept);
}

}  // namespace velmora
