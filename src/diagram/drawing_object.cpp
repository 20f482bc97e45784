/*
 * Paints single font glyphs into a caller's pixel buffer through AGG and FreeType. Both attach and
 * font have to succeed before text draws, and until then text returns silently. text fetches a
 * glyph from the cache, shifts the pen by the alignment, then either rasterizes the outline or
 * renders a ready 8-bit coverage bitmap. Both ways share one solid renderer, whose colour is
 * therefore set before each render.
 */
#include "diagram/drawing_object.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_gamma_functions.h>
#include <sys/stat.h>

namespace velmora {

namespace {

constexpr double LineWidth = 1.0;
// A height of 30 points becomes 30 x 96 / 72 = 40 pixels.
constexpr double PixelsPerPoint = 96.0 / 72.0;

bool AttachableSide(int side) { return side >= 1 && side <= MaxDrawingSide; }

}  // namespace

void DrawingObject::attach(std::uint8_t* buffer, int width, int height, int stride) {
  m_attached = AttachableSide(width) && AttachableSide(height);
  if (!m_attached) return;
  m_buffer.attach(buffer, static_cast<unsigned>(width), static_cast<unsigned>(height), stride);
  // The renderer's clip box dates from the previous buffer, or from the empty one at construction,
  // so it must be taken again from the new size.
  m_base.reset_clipping(true);
  m_rasterizer.clip_box(0, 0, width, height);
  m_rasterizer.gamma(agg::gamma_none());
  m_lineColor = agg::rgba8(0, 0, 0, 255);
  m_fillColor = agg::rgba8(255, 255, 255, 255);
  m_alignX = TextAlignX::Left;
  m_alignY = TextAlignY::Bottom;
}

void DrawingObject::clearAll(const agg::rgba8& color) {
  if (m_attached) m_base.clear(color);
}

// Zero alpha is the mark FillAndStroke tests to skip the stroke.
void DrawingObject::noLine() { m_lineColor = agg::rgba8(0, 0, 0, 0); }

void DrawingObject::fillColor(const agg::rgba8& color) { m_fillColor = color; }

void DrawingObject::font(const std::string& path, double height) {
  // FreeType would block opening a FIFO and read a device without end: only
  // a regular file can be a font.
  struct stat status {};
  m_faceLoaded = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                 m_engine.load_font(path.c_str(), 0, agg::glyph_ren_outline);
  if (!m_faceLoaded) return;
  // Outlines keep their y upward, like the drawing plane.
  m_engine.flip_y(false);
  // The engine sets FT_Set_Pixel_Sizes (face, 0, whole pixels of the height).
  m_engine.height(height * PixelsPerPoint);
}

void DrawingObject::charmap(FT_Encoding encoding) {
  // The engine keeps its face's current map when the selection fails.
  if (m_faceLoaded) m_engine.char_map(encoding);
}

void DrawingObject::textHints(bool on) { m_engine.hinting(on); }

void DrawingObject::textAlignment(TextAlignX alignX, TextAlignY alignY) {
  m_alignX = alignX;
  m_alignY = alignY;
}

void DrawingObject::text(double x, double y, std::uint8_t code) {
  if (!m_attached || !m_faceLoaded) return;
  const agg::glyph_cache* glyph = m_cache.glyph(code);
  if (glyph == nullptr) return;
  // With an advance of 40 and x = 100, Right starts the glyph at 60 and Center at 80.
  if (m_alignX == TextAlignX::Right) x -= glyph->advance_x;
  if (m_alignX == TextAlignX::Center) x -= glyph->advance_x / 2;
  if (m_alignY == TextAlignY::Top) y -= m_engine.height();
  if (m_alignY == TextAlignY::Center) y -= m_engine.height() / 2;
  m_cache.init_embedded_adaptors(glyph, x, y);
  if (glyph->data_type == agg::glyph_data_outline) {
    FillAndStroke();
  } else if (glyph->data_type == agg::glyph_data_gray8) {
    m_solid.color(m_fillColor);
    agg::render_scanlines(m_cache.gray8_adaptor(), m_cache.gray8_scanline(), m_solid);
  }
}

void DrawingObject::FillAndStroke() {
  agg::conv_curve<FontEngine::path_adaptor_type> curves(m_cache.path_adaptor());
  m_rasterizer.reset();
  m_rasterizer.add_path(curves);
  RenderRasterized(m_fillColor);
  if (m_lineColor.a == 0) return;
  // The stroke runs along the outline, half a pixel to each side, so it must come after the fill
  // to cover its edge.
  agg::conv_stroke<decltype(curves)> stroke(curves);
  stroke.width(LineWidth);
  m_rasterizer.reset();
  m_rasterizer.add_path(stroke);
  RenderRasterized(m_lineColor);
}

void DrawingObject::RenderRasterized(const agg::rgba8& color) {
  m_solid.color(color);
  agg::render_scanlines(m_rasterizer, m_scanline, m_solid);
}

}  // namespace velmora
