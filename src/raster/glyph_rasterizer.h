// The anti-aliasing rasterizer glyph outlines are filled with: AGG's
// rasterizer_scanline_aa, clipping in floating point (so that cells far
// outside the picture cannot overflow its integer coordinates) and using
// coverage linearly (no gamma). AGG's rasterizer keeps its cells in at most
// cell_block_limit blocks; once one shape has needed more, it refuses the
// first cell of every later shape, even after reset(), and every later glyph
// would vanish. Render therefore checks the rasterizer after each shape and
// replaces one that has overflowed: at most that shape is cut short.
//
// One object belongs to one thread at a time; it owns its rasterizer.
#pragma once

#include <agg_basics.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>

#include <optional>

namespace velmora {

class GlyphRasterizer {
 public:
  // Nothing is clipped until ClipBox.
  GlyphRasterizer();
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

  // Shapes are clipped to the box from now on.
  void ClipBox(const agg::rect_d& box);

  // Rasterises the path under the non-zero winding rule and hands its
  // scanlines, swept with scanline, to renderer.
  template <class Path, class Scanline, class Renderer>
  void Render(Path& path, Scanline& scanline, Renderer& renderer) {
    m_rasterizer->reset();
    m_rasterizer->add_path(path);
    agg::render_scanlines(*m_rasterizer, scanline, renderer);
    if (Overflowed()) Renew();
  }

 private:
  using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

  bool Overflowed();
  void Renew();

  std::optional<Rasterizer> m_rasterizer;
  std::optional<agg::rect_d> m_clipBox;
};

}  // namespace velmora
