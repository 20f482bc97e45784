// The inside of a white piece from its glyph's outline, for filling it
// beneath the glyph in a vector picture. A white piece is drawn as the
// outline of its silhouette, so the glyph's contours nest: the outer edge of
// the ink (depth 0), the inner edges that bound the paper of the body and of
// the pockets its inner lines close off (depth 1), the outer edges of ink
// inside the body (depth 2), the paper of a hole through the piece inside
// those (depth 3), and so on. The inside is the paper at depth 1, less the
// holes at depth 3, plus islands in holes at depth 5: the contours of odd
// depth, wound so that the non-zero rule keeps a hole open. Contours must
// not cross, as in any well-made font. Pure; no errors.
#pragma once

#include "font/scene_path.h"

namespace velmora {

ScenePath PieceInterior(const ScenePath& outline);

}  // namespace velmora
