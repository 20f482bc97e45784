#include "raster/glyph_rasterizer.h"

#include <agg_gamma_functions.h>

namespace velmora {

GlyphRasterizer::GlyphRasterizer() { Renew(); }

void GlyphRasterizer::ClipBox(const agg::rect_d& box) {
  m_clipBox = box;
  m_rasterizer->clip_box(box.x1, box.y1, box.x2, box.y2);
}

// AGG tells nobody how many cells it holds; an overflowed rasterizer shows
// itself by taking no cell of a one-pixel triangle.
bool GlyphRasterizer::Overflowed() {
  m_rasterizer->reset();
  m_rasterizer->reset_clipping();
  m_rasterizer->move_to_d(0, 0);
  m_rasterizer->line_to_d(1, 0);
  m_rasterizer->line_to_d(1, 1);
  const bool refused = !m_rasterizer->rewind_scanlines();
  m_rasterizer->reset();
  if (m_clipBox) ClipBox(*m_clipBox);
  return refused;
}

void GlyphRasterizer::Renew() {
  m_rasterizer.emplace();
  m_rasterizer->gamma(agg::gamma_none());
  if (m_clipBox) ClipBox(*m_clipBox);
}

}  // namespace velmora
