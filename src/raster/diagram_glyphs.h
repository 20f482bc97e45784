// How a diagram is typeset with a drawing object: the text state every
// diagram is drawn in, and the glyph cells of a placement drawn in layout
// order, each with its origin at its cell's lower-left corner. The board
// renderer (and so TVelmora and the public Renderer) and the specimen sheet
// draw through these.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/glyph_grid.h"
#include "raster/drawing_object.h"
#include "velmora/font.h"

namespace velmora {

// Fill colour, the font at squareSize pixels per em, its Apple Roman
// character map, no hinting, alignment left and bottom. No font: no glyphs.
void SetUpDiagramText(DrawingObject& drawing, const Font* font, std::int32_t squareSize,
                      const agg::rgba8& textColor);

// Draws the cells in list order, each with its origin at its cell's
// lower-left corner (squareSize x column, squareSize x row).
void DrawGlyphCells(DrawingObject& drawing, const std::vector<GlyphCell>& cells,
                    std::int32_t squareSize);

// Draws BuildGlyphCells (placement); returns the byte that stopped the
// layout, if any, once the cells before it are drawn.
std::optional<std::uint8_t> DrawGlyphCells(DrawingObject& drawing, std::string_view placement,
                                           std::int32_t squareSize);

}  // namespace velmora
