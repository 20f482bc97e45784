// Coordinate labels drawn as outlines rather than as frame glyphs: the
// letters and digits of a diagram font's own frame labels (the contours of a
// label glyph that its plain edge glyph lacks), for the styles the frame's
// glyphs cannot show. Inside: each file's letter in the bottom-right corner
// of its square on the bottom row, each rank's digit in the top-left corner
// of its square in the left column, at InsideLabelScale of their frame size,
// in the colour of the other squares (on the font's own squares the ink, on
// a ground of the background's colour over a hatched dark square). All: the letters again in the
// top frame cells and the digits in the right ones, placed as the bottom and
// left ones mirrored about their cells' centres, in the coordinate ink.
// Labels are in scene units (board_scene.h). Pure; no errors.
#pragma once

#include <vector>

#include "font/glyph_outline.h"
#include "layout/board_style.h"
#include "layout/filled_path.h"
#include "velmora/options.h"

namespace velmora {

inline constexpr double InsideLabelScale = 0.6;
// From a label's ink to its square's edges, in squares.
inline constexpr double InsideLabelMargin = 0.05;

// The labels the style needs beyond the frame glyphs; none for Outside and
// None.
std::vector<FilledPath> CoordinateLabels(const GlyphOutlines& glyphs, const BoardStyle& style,
                                         CoordinateStyle coordinates);

}  // namespace velmora
