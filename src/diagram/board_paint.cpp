/*
 * Paints flat boxes, coverage masks, soft glows and rings straight into a BGRA pixel buffer. The
 * box-shaped painters differ only in the alpha function they hand to PaintEach, which clips the
 * box, scales the colour's alpha and composites over or beneath what the buffer holds. The ring
 * goes through AGG's anti-aliasing rasterizer instead and is always laid over the pixels. Nothing
 * is kept between calls, so the order of calls matters only through the pixels already there.
 */
#include "diagram/board_paint.h"

#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>

#include "diagram/pixel_buffer.h"
#include "diagram/straight_alpha.h"

namespace velmora {

namespace {

// The glow keeps its whole strength to this share of its radius and fades
// out linearly by the next.
constexpr double GlowCore = 0.25;
constexpr double GlowEdge = 0.9;

// Composites the colour with its alpha scaled by alpha(x, y) (0 to 255, x
// and y within the box) at every pixel of the box inside the buffer.
template <typename Alpha>
void PaintEach(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
               Layering layering, Alpha alpha) {
  // Only the loop bounds are clipped; alpha still gets coordinates relative to the unclipped box.
  // With box.X at -3 the first visible pixel asks for x = 3, so a mask or glow cut by the edge
  // keeps its place.
  const std::int32_t left = std::max(box.X, 0);
  const std::int32_t right = std::min(box.X + box.Width, static_cast<std::int32_t>(buffer.width()));
  const std::int32_t bottom = std::max(box.Y, 0);
  const std::int32_t top = std::min(box.Y + box.Height, static_cast<std::int32_t>(buffer.height()));
  for (std::int32_t y = bottom; y < top; ++y) {
    std::uint8_t* pixel = buffer.row_ptr(y) + static_cast<std::size_t>(left) * BytesPerPixel;
    for (std::int32_t x = left; x < right; ++x, pixel += BytesPerPixel) {
      const std::uint8_t share = alpha(x - box.X, y - box.Y);
      if (share == 0) continue;
      // Adding 127 rounds to nearest: a share of 255 gives back colour.a exactly, and 128 of 128
      // gives 16511 / 255 = 64.
      const auto a = static_cast<std::uint8_t>((colour.a * share + 127) / 255);
      const BgraPixel paint = {colour.b, colour.g, colour.r, a};
      const BgraPixel here = {pixel[0], pixel[1], pixel[2], pixel[3]};
      // Swapping the arguments is the whole difference between the layerings: the first one lies
      // on top.
      const BgraPixel result =
          layering == Layering::Over ? CompositeOver(paint, here) : CompositeOver(here, paint);
      pixel[0] = result.B;
      pixel[1] = result.G;
      pixel[2] = result.R;
      pixel[3] = result.A;
    }
  }
}

}  // namespace

void PaintBox(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
              Layering layering) {
  PaintEach(buffer, box, colour, layering,
            [](std::int32_t, std::int32_t) { return std::uint8_t{255}; });
}

// The mask is read row by row with box.Width as its stride, its first row at box.Y, so it must
// hold at least Width x Height entries.
void PaintMasked(agg::rendering_buffer& buffer, const PixelBox& box,
                 const std::vector<std::uint8_t>& mask, const agg::rgba8& colour,
                 Layering layering) {
  PaintEach(buffer, box, colour, layering, [&](std::int32_t x, std::int32_t y) {
    return mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.Width) +
                static_cast<std::size_t>(x)];
  });
}

// Takes a distance in radii: 0.25 or less gives 1, 0.575 a half, 0.9 or more 0.
double GlowStrength(double radii) {
  return std::clamp((GlowEdge - radii) / (GlowEdge - GlowCore), 0.0, 1.0);
}

void PaintGlow(agg::rendering_buffer& buffer, const PixelBox& box, const agg::rgba8& colour,
               Layering layering) {
  // Half the shorter side, so the glow stays round in an oblong box. An empty box ends here,
  // before anything is divided by the radius.
  const double radius = std::min(box.Width, box.Height) / 2.0;
  if (radius <= 0) return;
  PaintEach(buffer, box, colour, layering, [&](std::int32_t x, std::int32_t y) {
    // Measured from the pixel's centre, which keeps the glow symmetric: in a box 4 wide the
    // columns lie at -1.5, -0.5, 0.5 and 1.5.
    const double dx = x + 0.5 - box.Width / 2.0;
    const double dy = y + 0.5 - box.Height / 2.0;
    return static_cast<std::uint8_t>(std::lround(255 * GlowStrength(std::hypot(dx, dy) / radius)));
  });
}

void PaintRing(agg::rendering_buffer& buffer, double x, double y, double outerRadius,
               double innerRadius, const agg::rgba8& colour) {
  agg::path_storage shape;
  agg::ellipse outer(x, y, outerRadius, outerRadius);
  shape.concat_path(outer);
  // Wound the other way, the inner circle is a hole under the non-zero rule.
  agg::ellipse inner(x, y, innerRadius, innerRadius, 0, true);
  shape.concat_path(inner);
  OverPixelFormat format(buffer);
  agg::renderer_base<OverPixelFormat> base(format);
  agg::renderer_scanline_aa_solid<agg::renderer_base<OverPixelFormat>> solid(base);
  agg::rasterizer_scanline_aa<> rasterizer;
  agg::scanline_u8 scanline;
  // Both circles go into one rasterizer pass; two separate fills would paint the hole instead of
  // leaving it open.
  rasterizer.add_path(shape);
  solid.color(colour);
  agg::render_scanlines(rasterizer, scanline, solid);
}

}  // namespace velmora
