// The faces a vector picture's glyphs come from: the diagram font's glyphs
// for the board and frame, text faces for the caption. Plain data; the
// outlines are the caller's and outlive the drawing.
#pragma once

#include "font/glyph_outline.h"
#include "layout/caption_layout.h"

namespace velmora {

// Without a face its glyphs are not drawn.
struct VectorFaces {
  const GlyphOutlines* Pieces = nullptr;  // the diagram font's
  // The caption's text face and its fallbacks, in their Unicode maps.
  CaptionFaces Caption;
};

}  // namespace velmora
