// How a glyph's colour is laid over a pixel of the diagram: a straight-alpha
// BGRA pixel, an rgba8 colour and a coverage from AGG's rasterizer give the
// new pixel by exact, truncating integer arithmetic (AGG's own RGBA blender
// rounds, and would give other bytes). BlendPixel is that arithmetic as a
// pure function; DiagramBlender hands it to AGG's pixel format, so every span
// AGG draws, whole-cover or partly covered, goes through the same bytes.
#pragma once

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>

namespace velmora {

struct BgraPixel {
  std::uint8_t B = 0;
  std::uint8_t G = 0;
  std::uint8_t R = 0;
  std::uint8_t A = 0;

  friend bool operator==(const BgraPixel&, const BgraPixel&) = default;
};

// alpha = colour alpha x (cover + 1) / 256, truncated. A fully opaque result
// replaces the pixel; otherwise each colour byte v moves towards the colour's
// c by floor((c - v) x alpha / 256), and the pixel's alpha A becomes
// alpha + A - (alpha x A + 255) / 256, truncated.
inline BgraPixel BlendPixel(BgraPixel pixel, const agg::rgba8& color, std::uint8_t cover) {
  const int alpha = (color.a * (cover + 1)) >> 8;
  if (alpha == 255) return {color.b, color.g, color.r, 255};
  // (c - v) x alpha + v x 256 is never negative, so the shift is a floor.
  const auto mix = [alpha](int v, int c) {
    return static_cast<std::uint8_t>(((c - v) * alpha + v * 256) >> 8);
  };
  return {mix(pixel.B, color.b), mix(pixel.G, color.g), mix(pixel.R, color.r),
          static_cast<std::uint8_t>(alpha + pixel.A - ((alpha * pixel.A + 255) >> 8))};
}

// The blender interface pixfmt_alpha_blend_rgba expects, for pixels whose
// bytes lie in the given order (agg::order_bgra or agg::order_rgba), with a
// blending function of a pixel, a colour and a coverage.
template <class Order, BgraPixel (*Blend)(BgraPixel, const agg::rgba8&, std::uint8_t) = BlendPixel>
struct BlenderInOrder {
  using color_type = agg::rgba8;
  using order_type = Order;
  using value_type = color_type::value_type;

  static void blend_pix(value_type* p, value_type cr, value_type cg, value_type cb,
                        value_type alpha, agg::cover_type cover) {
    const BgraPixel blended =
        Blend({p[order_type::B], p[order_type::G], p[order_type::R], p[order_type::A]},
              {cr, cg, cb, alpha}, static_cast<std::uint8_t>(cover));
    p[order_type::B] = blended.B;
    p[order_type::G] = blended.G;
    p[order_type::R] = blended.R;
    p[order_type::A] = blended.A;
  }

  // AGG calls this form for spans of full cover.
  static void blend_pix(value_type* p, value_type cr, value_type cg, value_type cb,
                        value_type alpha) {
    blend_pix(p, cr, cg, cb, alpha, agg::cover_full);
  }
};

using DiagramBlender = BlenderInOrder<agg::order_bgra>;

using DiagramPixelFormat = agg::pixfmt_alpha_blend_rgba<DiagramBlender, agg::rendering_buffer>;

}  // namespace velmora
