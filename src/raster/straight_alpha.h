// Straight-alpha compositing for what the diagram draws besides its glyphs
// (marked squares, arrows, the side-to-move mark): CompositeOver lays one
// non-premultiplied pixel over another, so that a picture with a transparent
// background, laid over any background, gives what drawing on that
// background gives. Over an opaque pixel it is the usual rounded blend;
// over a transparent one it is the top pixel itself. OverBlender hands it to
// AGG's pixel format. Pure, integer arithmetic, no state.
#pragma once

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstddef>
#include <cstdint>

#include "raster/pixel_blender.h"

namespace velmora {

namespace straight_alpha_detail {

// num / den rounded to the nearest integer, halves away from zero; den > 0.
inline std::int64_t RoundedQuotient(std::int64_t num, std::int64_t den) {
  return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

}  // namespace straight_alpha_detail

// top over bottom. Alpha: At + Ab (255 - At) / 255; each colour byte moves
// from the bottom's towards the top's by the top's share of that alpha, so
// equal colours stay exactly as they are. Both rounded.
inline BgraPixel CompositeOver(BgraPixel top, BgraPixel bottom) {
  using straight_alpha_detail::RoundedQuotient;
  if (top.A == 255 || bottom.A == 0) return top;
  if (top.A == 0) return bottom;
  const std::int64_t topWeight = 255 * top.A;
  const std::int64_t bottomWeight = bottom.A * (255 - top.A);
  const auto mix = [&](int b, int t) {
    return static_cast<std::uint8_t>(
        b + RoundedQuotient((t - b) * topWeight, topWeight + bottomWeight));
  };
  return {mix(bottom.B, top.B), mix(bottom.G, top.G), mix(bottom.R, top.R),
          static_cast<std::uint8_t>(top.A + RoundedQuotient(bottomWeight, 255))};
}

// The colour with its alpha scaled by the coverage, composited over the
// pixel: what OverBlender does for AGG.
inline BgraPixel CompositeCovered(BgraPixel pixel, const agg::rgba8& color, std::uint8_t cover) {
  const auto alpha = static_cast<std::uint8_t>(
      straight_alpha_detail::RoundedQuotient(color.a * cover, agg::cover_full));
  return CompositeOver({color.b, color.g, color.r, alpha}, pixel);
}

// Where a square's colour goes: over the pixels there, or beneath them.
enum class MarkPlace { OverPixels, BeneathPixels };

// Composites paint over or beneath the BGRA pixel at p, in place.
inline void CompositeAt(std::uint8_t* p, const BgraPixel& paint, MarkPlace place) {
  const BgraPixel pixel = {p[0], p[1], p[2], p[3]};
  const BgraPixel blended = place == MarkPlace::OverPixels ? CompositeOver(paint, pixel)
                                                           : CompositeOver(pixel, paint);
  p[0] = blended.B;
  p[1] = blended.G;
  p[2] = blended.R;
  p[3] = blended.A;
}

// Composites the colour over or beneath each pixel of a side x side square
// of BGRA pixels whose rows lie stride bytes apart.
inline void CompositeSquare(std::uint8_t* pixels, std::ptrdiff_t stride, std::size_t side,
                            const agg::rgba8& color, MarkPlace place) {
  const BgraPixel mark = {color.b, color.g, color.r, color.a};
  for (std::size_t y = 0; y < side; ++y) {
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (std::size_t x = 0; x < side; ++x, p += 4) CompositeAt(p, mark, place);
  }
}

using OverBlender = BlenderInOrder<agg::order_bgra, CompositeCovered>;
using OverPixelFormat = agg::pixfmt_alpha_blend_rgba<OverBlender, agg::rendering_buffer>;

}  // namespace velmora
