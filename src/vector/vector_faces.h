// The faces a vector picture's glyphs come from: the diagram font's glyphs
// for the board and frame, a text face for the caption. Plain data; the
// outlines are the caller's and outlive the drawing.
#pragma once

#include "font/glyph_outline.h"

namespace velmora {

// Without a face its glyphs are not drawn.
struct VectorFaces {
  const GlyphOutlines* Pieces = nullptr;   // the diagram font's
  const GlyphOutlines* Caption = nullptr;  // the caption's text face, in its Unicode map
};

}  // namespace velmora
