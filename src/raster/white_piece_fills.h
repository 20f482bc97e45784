// The fill masks of a font's white pieces at one square size (piece_fill.h):
// each white piece's light-square glyph is drawn alone into a cell of its
// own and its coverage turned into the mask, which serves the piece on
// either square colour, since a diagram font draws the same piece on both.
// The masks belong to the object; one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "raster/drawing_object.h"

namespace velmora {

class WhitePieceFills {
 public:
  // No masks: every code has none.
  WhitePieceFills() = default;

  // Draws with the drawing object, which must be set up for the diagram's
  // text at squareSize pixels a square; it is left attached to a buffer of
  // its own, so the caller attaches it again before drawing on.
  WhitePieceFills(DrawingObject& drawing, std::int32_t squareSize);

  // The mask, squareSize x squareSize pixels with row 0 at the bottom, of the
  // cell of a glyph code: a white piece on a light or dark square. Null for
  // every other code.
  const std::vector<std::uint8_t>* MaskOf(std::uint8_t code) const;

 private:
  std::array<std::vector<std::uint8_t>, 6> masks_;
};

}  // namespace velmora
