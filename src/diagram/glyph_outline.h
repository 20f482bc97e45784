// A glyph's outline as a scene path, for drawing targets that fill outlines
// themselves rather than pixels: every contour of the font's outline, its
// quadratic curves raised to cubic ones (exactly the same curves), in ems
// with the glyph's origin at (0, 0) and y upward, unhinted. Pure over the
// face, which the caller owns; no errors: a glyph FreeType cannot load, or
// one of a face without outlines, gives an empty path.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "diagram/scene_path.h"

namespace velmora {

ScenePath GlyphOutline(FT_Face face, FT_UInt index);

}  // namespace velmora
