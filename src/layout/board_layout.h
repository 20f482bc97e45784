// Layouts other than the diagram's own: the board turned half a turn (black
// at the bottom), the frame's plain edges instead of its coordinates, or the
// 8 x 8 board without its frame. LayOutBoard starts from BuildGlyphCells and
// moves or replaces its cells, so the glyph of every square follows the same
// square-colour rule, the cells keep their drawing order, and with the
// default options the result is BuildGlyphCells' own. Pure; no errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "layout/glyph_grid.h"
#include "velmora/square.h"

namespace velmora {

struct LayoutOptions {
  bool Flip = false;        // rank 1 at the top, files h to a from the left
  bool Coordinates = true;  // false: the plain left and bottom edge glyphs
  bool Frame = true;        // false: the board alone, in columns and rows 0 to 7

  friend bool operator==(const LayoutOptions&, const LayoutOptions&) = default;
};

struct CellPosition {
  std::int32_t Column = 0;  // 0 at the left
  std::int32_t Row = 0;     // 0 at the bottom

  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Cells a side of the picture: GridCells, or 8 without the frame.
std::int32_t LayoutSideCells(const LayoutOptions& options);

// Where a square's cell lies in the layout.
CellPosition CellOfSquare(Square square, const LayoutOptions& options);

// The square whose cell this is; nothing for a frame cell or one off the board.
std::optional<Square> SquareOfCell(CellPosition cell, const LayoutOptions& options);

// The right frame cell beside a rank (0 to 7); only meaningful with a frame.
CellPosition RightFrameCellBeside(std::int32_t rank, const LayoutOptions& options);

// The cells of the placement, and the byte that stopped it, as
// BuildGlyphCells gives them, laid out by the options.
GlyphLayout LayOutBoard(std::string_view placement, const LayoutOptions& options);

// The same into layout, replacing what it held and keeping its room.
void LayOutBoard(std::string_view placement, const LayoutOptions& options, GlyphLayout& layout);

}  // namespace velmora
