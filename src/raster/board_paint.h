// What the board paints besides its glyphs, pixel by pixel, in the drawing
// plane (AGG's rows: row 0 at the picture's bottom): boxes of one colour
// (squares, marks, the last move), a piece's fill through its mask and the
// glow of a king in check. Colours come in the buffer's
// byte order and are composited in straight alpha (straight_alpha.h), over
// the pixels or beneath them; beneath, the pixels already drawn (glyphs on a
// transparent picture) stay on top, so that painting beneath in reverse order
// gives what painting over before them gives. Everything is clipped to the
// buffer. No state; no errors.
#pragma once

#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <vector>

namespace velmora {

enum class Layering { Over, Beneath };

// Pixels x to x + width - 1 of rows y to y + height - 1.
struct PixelBox {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

void PaintBox(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
              Layering layering);

// Every pixel of the box := the colour.
void SetBox(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour);

// The colour where the mask, one byte a pixel of the box (row 0 at the
// bottom), says, its alpha scaled by the mask's.
void PaintMasked(agg::rendering_buffer& buffer, const PixelBox& box,
                 const std::vector<std::uint8_t>& mask, const agg::rgba8& colour,
                 Layering layering);

// The share of the glow's colour at a distance from its centre, in radii:
// whole near the centre, fading to nothing before the radius.
double GlowStrength(double radii);

// A radial glow filling the circle inscribed in the box.
void PaintGlow(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
               Layering layering);

}  // namespace velmora
