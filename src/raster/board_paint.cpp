/*
 * Paints boxes, masks and glows by walking the part of a box that lies inside the buffer.
 * PaintBox, PaintMasked and PaintGlow differ in the share, 0 to 255, that they give PaintEach for
 * a pixel; it scales the colour's alpha by that share and composites the result. SetBox uses the
 * same clipping but stores the four bytes outright, so it can also write alpha 0.
 */
#include "raster/board_paint.h"

#include <algorithm>
#include <cmath>

#include "png/pixel_buffer.h"
#include "raster/straight_alpha.h"

namespace velmora {

namespace {

// The glow keeps its whole strength to this share of its radius and fades
// out linearly by the next.
constexpr double GlowCore = 0.25;
constexpr double GlowEdge = 0.9;

// The part of the box inside the buffer.
PixelBox Clipped(const agg::rendering_buffer& buffer, const PixelBox& box) {
  const std::int32_t left = std::max(box.X, 0);
  const std::int32_t right = std::min(box.X + box.Width, static_cast<std::int32_t>(buffer.width()));
  const std::int32_t bottom = std::max(box.Y, 0);
  const std::int32_t top = std::min(box.Y + box.Height, static_cast<std::int32_t>(buffer.height()));
  // A box wholly outside comes out empty, not negative: X -10 and Width 4 give left 0, right -6
  // and so width 0.
  return {left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}

// Composites the colour with its alpha scaled by alpha(x, y) (0 to 255, x
// and y within the box) at every pixel of the box inside the buffer.
template <typename Alpha>
void PaintEach(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
               Layering layering, Alpha alpha) {
  const PixelBox inside = Clipped(buffer, box);
  for (std::int32_t y = inside.Y; y < inside.Y + inside.Height; ++y) {
    std::uint8_t* pixel = buffer.row_ptr(y) + static_cast<std::size_t>(inside.X) * BytesPerPixel;
    for (std::int32_t x = inside.X; x < inside.X + inside.Width; ++x, pixel += BytesPerPixel) {
      // The coordinates count from the box's own corner, not the clipped one, so a mask or glow
      // cut by the edge stays in place: with box.X -3 the first pixel painted asks for x = 3.
      const std::uint8_t share = alpha(x - box.X, y - box.Y);
      if (share == 0) continue;
      // Adding 127 rounds to the nearest: alpha 128 at share 128 gives 16511 / 255 = 64, and share
      // 255 leaves the alpha as it is.
      const auto a = static_cast<std::uint8_t>((colour.a * share + 127) / 255);
      CompositeAt(pixel, {colour.b, colour.g, colour.r, a},
                  layering == Layering::Over ? MarkPlace::OverPixels : MarkPlace::BeneathPixels);
    }
  }
}

}  // namespace

void PaintBox(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
              Layering layering) {
  PaintEach(buffer, box, colour, layering,
            [](std::int32_t, std::int32_t) { return std::uint8_t{255}; });
}

void SetBox(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour) {
  const PixelBox inside = Clipped(buffer, box);
  for (std::int32_t y = inside.Y; y < inside.Y + inside.Height; ++y) {
    std::uint8_t* pixel = buffer.row_ptr(y) + static_cast<std::size_t>(inside.X) * BytesPerPixel;
    for (std::int32_t x = 0; x < inside.Width; ++x, pixel += BytesPerPixel) {
      pixel[0] = colour.b;
      pixel[1] = colour.g;
      pixel[2] = colour.r;
      pixel[3] = colour.a;
    }
  }
}

void PaintMasked(agg::rendering_buffer& buffer, const PixelBox& box,
                 const std::vector<std::uint8_t>& mask, const agg::rgba8& colour,
                 Layering layering) {
  PaintEach(buffer, box, colour, layering, [&](std::int32_t x, std::int32_t y) {
    return mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.Width) +
                static_cast<std::size_t>(x)];
  });
}

double GlowStrength(double radii) {
  // Full to 0.25, half at 0.575 (0.325 / 0.65), nothing from 0.9 on.
  return std::clamp((GlowEdge - radii) / (GlowEdge - GlowCore), 0.0, 1.0);
}

void PaintGlow(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
               Layering layering) {
  const double radius = std::min(box.Width, box.Height) / 2.0;
  if (radius <= 0) return;
  PaintEach(buffer, box, colour, layering, [&](std::int32_t x, std::int32_t y) {
    // Measured from pixel centres, which keeps the glow symmetric: in a box 4 wide, columns 0 and
    // 3 lie at -1.5 and 1.5.
    const double dx = x + 0.5 - box.Width / 2.0;
    const double dy = y + 0.5 - box.Height / 2.0;
    return static_cast<std::uint8_t>(std::lround(255 * GlowStrength(std::hypot(dx, dy) / radius)));
  });
}

}  // namespace velmora
