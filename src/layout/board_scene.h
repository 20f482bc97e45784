// What a board picture is made of, laid out once for every drawing target:
// the background; beneath the glyphs, from the bottom up, solid squares,
// whole squares filled (the last move, then marks), the glow of a king in
// check and the white pieces' fill; the glyph cells of the font, the frame's
// in the coordinate colour and the board's in the ink; filled outlines over
// them (arrows, circles, the side-to-move mark); and a caption under the
// board. The raster renderer (board_picture.h) and the vector one both draw
// a scene, so the two give the same picture.
//
// Coordinates are the picture's own units (pixels for the raster target,
// points for the vector one), one square SquareSize units, with the origin
// at the picture's lower-left corner and y upward. A glyph cell's glyph has
// its origin at the cell's lower-left corner and an em of one square.
// LayOutScene is pure; no errors.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/scene_path.h"
#include "layout/board_layout.h"
#include "layout/board_style.h"
#include "layout/filled_path.h"
#include "layout/glyph_grid.h"

namespace velmora {

struct CellFill {
  CellPosition Cell;
  agg::rgba8 Color;
};

// A white piece's cell, filled inside its glyph's outline.
struct PieceFillCell {
  GlyphCell Piece;
  agg::rgba8 Color;
};

struct BoardScene {
  std::int32_t SquareSize = 0;
  std::int32_t Width = 0;   // units a side of the board and its frame
  std::int32_t Height = 0;  // the width, and the caption's band
  LayoutOptions Layout;     // where each square's cell lies
  std::optional<agg::rgba8> Background;
  agg::rgba8 Ink;
  agg::rgba8 CoordinateInk;                    // the frame's glyphs, the caption
  std::vector<CellFill> Squares;               // solid squares, at the bottom
  std::vector<CellFill> Underlay;              // the last move, then marks (a cell once each)
  std::size_t LastMoveCells = 0;               // the last move's, at the start of Underlay
  std::optional<CellFill> Check;               // a glow in the cell of the king in check
  std::vector<PieceFillCell> Fills;            // beneath their pieces' glyphs
  std::vector<GlyphCell> Glyphs;               // in drawing order
  std::vector<FilledPath> Overlay;             // in drawing order, over the glyphs
  std::string Caption;                         // empty: none
  std::int32_t CaptionLines = 1;               // the band's
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the layout
};

// A square's glyph or a piece's, rather than one of the frame's.
bool IsBoardGlyph(std::uint8_t code);

// The scene of the placement in the style, with what the position adds.
BoardScene LayOutScene(std::string_view placement, const BoardStyle& style,
                       const PositionMarks& marks);

// The same into scene, replacing what it held and keeping its room.
void LayOutScene(std::string_view placement, const BoardStyle& style, const PositionMarks& marks,
                 BoardScene& scene);

// The same with the side-to-move mark of side instead of the style's, and
// nothing else added.
BoardScene LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side);

// The same into scene, replacing what it held and keeping its room.
void LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side,
                 BoardScene& scene);

}  // namespace velmora
