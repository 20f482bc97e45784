// A pixel view as AGG's drawing plane sees it: rows counted from the
// picture's bottom, row 0, with the stride from a row to the one above, and
// colours drawn as BGRA whatever the view's byte order (red and blue swapped
// for an RGBA view give the same channel values). Pure; no errors.
#pragma once

#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>

#include "velmora/pixels.h"

namespace velmora {

// A colour for pixels of the view's byte order, drawn as BGRA.
inline agg::rgba8 InOrder(const agg::rgba8& color, PixelOrder order) {
  if (order == PixelOrder::Bgra) return color;
  return agg::rgba8(color.b, color.g, color.r, color.a);
}

// The view's row of lowest address, where AGG's buffer starts.
inline std::uint8_t* LowestRow(const PixelView& view) {
  return view.Stride < 0 ? view.Row(view.Height - 1) : view.Data;
}

inline int DrawingStride(const PixelView& view) { return static_cast<int>(-view.Stride); }

inline agg::rendering_buffer DrawingRows(const PixelView& view) {
  return agg::rendering_buffer(LowestRow(view), static_cast<unsigned>(view.Width),
                               static_cast<unsigned>(view.Height), DrawingStride(view));
}

}  // namespace velmora
