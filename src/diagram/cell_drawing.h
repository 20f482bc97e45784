// Drawing glyph cells with a diagram font, the one way the diagram object and
// every other picture of the library do it: face 0 of the font with its em
// scaled to the square size, the Apple Roman character map, no hinting, no
// alignment shift, and each cell's glyph in the ink colour with its origin at
// the cell's lower-left corner (size x column, size x row), in list order. A
// font that cannot be loaded draws nothing.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/drawing_object.h"
#include "diagram/glyph_grid.h"

namespace velmora {

// Sets the drawing object's fill colour and font state for glyphs of the
// font at that square size; text then draws one glyph with its origin
// anywhere. drawing must be attached.
void PrepareGlyphDrawing(DrawingObject& drawing, const std::string& fontPath,
                         std::int32_t squareSize, const agg::rgba8& ink);

// PrepareGlyphDrawing, then every cell.
void DrawGlyphCells(DrawingObject& drawing, const std::string& fontPath, std::int32_t squareSize,
                    const agg::rgba8& ink, const std::vector<GlyphCell>& cells);

}  // namespace velmora
