// What a board picture is made of, laid out once for every drawing target:
// the background, whole squares filled beneath the glyphs (marks), the glyph
// cells of the font drawn in the ink, and filled outlines over them (arrows,
// the side-to-move mark). The raster renderer (board_picture.h) and the
// vector one both draw a scene, so the two give the same picture.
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
#include <string_view>
#include <vector>

#include "diagram/board_layout.h"
#include "diagram/board_picture.h"
#include "diagram/glyph_grid.h"
#include "diagram/scene_path.h"

namespace velmora {

struct CellFill {
  CellPosition Cell;
  agg::rgba8 Color;
};

struct FilledPath {
  ScenePath Path;
  agg::rgba8 Color;
};

struct BoardScene {
  std::int32_t SquareSize = 0;
  std::int32_t Width = 0;  // units a side
  std::optional<agg::rgba8> Background;
  agg::rgba8 Ink;
  std::vector<CellFill> Underlay;              // each cell at most once, beneath the glyphs
  std::vector<GlyphCell> Glyphs;               // in drawing order
  std::vector<FilledPath> Overlay;             // in drawing order, over the glyphs
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the layout
};

// The scene of the placement in the style, with the side-to-move mark of
// side instead of the style's.
BoardScene LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side);

// The same into scene, replacing what it held and keeping its room.
void LayOutScene(std::string_view placement, const BoardStyle& style, SideToMove side,
                 BoardScene& scene);

}  // namespace velmora
