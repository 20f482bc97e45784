// The diagram as a 10 x 10 grid of glyph cells: the board in columns and rows
// 1 to 8, a one-cell frame around it carrying the rank digits (left) and file
// letters (bottom). BuildGlyphCells is pure: it turns a FEN placement into the
// ordered list of cells to draw, the 36 frame cells first, and reports the
// first byte it does not accept. It checks nothing else, so a malformed
// placement may yield cells outside the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/glyph_codes.h"

namespace velmora {

// Cells a side of the whole diagram.
inline constexpr std::int32_t GridCells = 10;
// The frame's cells, which come first in every layout.
inline constexpr std::size_t FrameCellCount = 4 * (GridCells - 1);

struct GlyphCell {
  std::uint8_t Glyph = 0;
  std::int32_t Column = 0;  // 0 at the left
  std::int32_t Row = 0;     // 0 at the bottom

  friend bool operator==(const GlyphCell&, const GlyphCell&) = default;
};

struct GlyphLayout {
  std::vector<GlyphCell> Cells;                // in drawing order
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the walk
};

GlyphLayout BuildGlyphCells(std::string_view placement);

// The same into layout, replacing what it held and keeping its room.
void BuildGlyphCells(std::string_view placement, GlyphLayout& layout);

}  // namespace velmora
