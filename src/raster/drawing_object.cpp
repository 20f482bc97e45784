#include "raster/drawing_object.h"

#include <agg_bounding_rect.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double LineWidth = 1.0;
constexpr double PixelsPerPoint = 96.0 / 72.0;
// The largest glyph the coverage cache keeps, in ems each way: a diagram
// font's glyphs fit their em, a text font's overflow it a little.
constexpr double CachedGlyphExtent = 2.0;

bool AttachableSide(int side) { return side >= 1 && side <= MaxDrawingSide; }

enum class Placement { Invisible, Replayable, InPlace };

// Where an outline with the given points, its origin at (x, y), falls in a
// width x height picture. Wholly outside it rasterises to no coverage at
// all, since the clipper folds it onto the picture's edge. Wholly inside,
// with the origin on a whole pixel, nothing is clipped, and its coverage is
// that of any other whole-pixel origin, moved.
Placement PlacementOf(const agg::rect_d& box, double x, double y, int width, int height) {
  if (x + box.x2 <= 0 || x + box.x1 >= width || y + box.y2 <= 0 || y + box.y1 >= height) {
    return Placement::Invisible;
  }
  const bool inside = x + box.x1 >= 0 && x + box.x2 <= width && y + box.y1 >= 0 &&
                      y + box.y2 <= height;
  const bool whole = std::floor(x) == x && std::floor(y) == y;
  return inside && whole ? Placement::Replayable : Placement::InPlace;
}

}  // namespace

void DrawingObject::attach(std::uint8_t* buffer, int width, int height, int stride) {
  m_attached = AttachableSide(width) && AttachableSide(height);
  if (!m_attached) return;
  m_buffer.attach(buffer, static_cast<unsigned>(width), static_cast<unsigned>(height), stride);
  m_base.reset_clipping(true);
  m_rasterizer.ClipBox(agg::rect_d(0, 0, width, height));
  m_lineColor = agg::rgba8(0, 0, 0, 255);
  m_fillColor = agg::rgba8(255, 255, 255, 255);
  m_alignX = TextAlignX::Left;
  m_alignY = TextAlignY::Bottom;
}

void DrawingObject::clearAll(const agg::rgba8& color) {
  if (!m_attached) return;
  m_base.clear(color);
  const BgraPixel cleared = {color.b, color.g, color.r, color.a};
  if (m_clearColor != cleared) m_overClearFill.reset();
  m_clearColor = cleared;
}

void DrawingObject::noLine() { m_lineColor = agg::rgba8(0, 0, 0, 0); }

void DrawingObject::fillColor(const agg::rgba8& color) { m_fillColor = color; }

void DrawingObject::font(const Font* typeface, double height) {
  const auto* bytes = typeface == nullptr ? nullptr : &typeface->Bytes();
  m_faceLoaded = bytes != nullptr &&
                 m_engine.load_font(typeface->Name().c_str(), 0, agg::glyph_ren_outline,
                                    reinterpret_cast<const char*>(bytes->data()),
                                    static_cast<long>(bytes->size()));
  if (!m_faceLoaded) return;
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

void DrawingObject::coverageCache(bool on) { m_coverageCache = on; }

void DrawingObject::text(double x, double y, std::uint8_t code) {
  if (!m_attached || !m_faceLoaded) return;
  if (m_coverageCache && m_lineColor.a == 0 && DrawFromCoverage(x, y, code)) return;
  const agg::glyph_cache* glyph = m_cache.glyph(code);
  if (glyph == nullptr) return;
  AlignOrigin(x, y, glyph->advance_x);
  m_cache.init_embedded_adaptors(glyph, x, y);
  if (glyph->data_type == agg::glyph_data_outline) {
    FillAndStroke();
  } else if (glyph->data_type == agg::glyph_data_gray8) {
    WithSolidRenderer(m_fillColor, [this](auto& solid) {
      agg::render_scanlines(m_cache.gray8_adaptor(), m_cache.gray8_scanline(), solid);
    });
  }
}

bool DrawingObject::glyphWithin(std::uint8_t code, int width, int height) {
  if (!m_faceLoaded) return true;
  if (!m_coverageCache || m_lineColor.a != 0) return false;
  const GlyphCoverage& coverage = CoverageOf(code);
  if (coverage.Type != GlyphCoverage::Kind::Spans) {
    return coverage.Type == GlyphCoverage::Kind::Nothing;
  }
  double x = 0;
  double y = 0;
  AlignOrigin(x, y, coverage.Advance);
  return std::floor(x) == x && std::floor(y) == y && x + coverage.Box.x1 >= 0 &&
         x + coverage.Box.x2 <= width && y + coverage.Box.y1 >= 0 && y + coverage.Box.y2 <= height;
}

void DrawingObject::AlignOrigin(double& x, double& y, double advance) const {
  if (m_alignX == TextAlignX::Right) x -= advance;
  if (m_alignX == TextAlignX::Center) x -= advance / 2;
  if (m_alignY == TextAlignY::Top) y -= m_engine.height();
  if (m_alignY == TextAlignY::Center) y -= m_engine.height() / 2;
}

// False when the glyph must be rasterised in place after all.
bool DrawingObject::DrawFromCoverage(double x, double y, std::uint8_t code) {
  const GlyphCoverage& coverage = CoverageOf(code);
  if (coverage.Type == GlyphCoverage::Kind::InPlaceOnly) return false;
  if (coverage.Type == GlyphCoverage::Kind::Nothing) return true;
  AlignOrigin(x, y, coverage.Advance);
  const Placement placement = PlacementOf(coverage.Box, x, y, static_cast<int>(m_buffer.width()),
                                          static_cast<int>(m_buffer.height()));
  if (placement == Placement::InPlace) return false;
  if (placement == Placement::Invisible) return true;
  agg::serialized_scanlines_adaptor_aa8 spans(coverage.Spans.data(),
                                              static_cast<unsigned>(coverage.Spans.size()),
                                              x - coverage.OriginX, y - coverage.OriginY);
  agg::serialized_scanlines_adaptor_aa8::embedded_scanline scanline;
  if (!m_clearColor) {
    WithSolidRenderer(m_fillColor,
                      [&](auto& solid) { agg::render_scanlines(spans, scanline, solid); });
    return true;
  }
  const BgraPixel fill = {m_fillColor.b, m_fillColor.g, m_fillColor.r, m_fillColor.a};
  if (m_overClearFill != fill) {
    for (std::size_t cover = 0; cover < m_overClear.size(); ++cover) {
      m_overClear[cover] = BlendPixel(*m_clearColor, m_fillColor, static_cast<std::uint8_t>(cover));
    }
    m_overClearFill = fill;
  }
  // The spans lie inside the picture: the placement is replayable.
  if (spans.rewind_scanlines()) {
    scanline.reset(spans.min_x(), spans.max_x());
    while (spans.sweep_scanline(scanline)) BlendSpans(scanline);
  }
  return true;
}

// BlendPixel over every pixel of the scanline's spans, a pixel still of the
// clearing colour from the table.
template <class Scanline>
void DrawingObject::BlendSpans(const Scanline& scanline) {
  const BgraPixel cleared = *m_clearColor;
  const int y = scanline.y();
  const int width = static_cast<int>(m_buffer.width());
  if (y < 0 || y >= static_cast<int>(m_buffer.height())) return;
  std::uint8_t* row = m_buffer.row_ptr(y);
  auto span = scanline.begin();
  // The iterator reads the next span as it moves: it moves only to one.
  for (unsigned n = scanline.num_spans(); n > 0; --n) {
    if (n != scanline.num_spans()) ++span;
    // A negative length is a run of one cover; a span is clipped to the row
    // as AGG's own renderer clips it.
    const bool run = span->len < 0;
    const int first = std::max(0, -span->x);
    const int last = std::min(run ? -span->len : span->len, width - span->x);
    std::uint8_t* p = row + static_cast<std::ptrdiff_t>(span->x + first) * 4;
    for (int i = first; i < last; ++i, p += 4) {
      const std::uint8_t cover = run ? span->covers[0] : span->covers[i];
      const BgraPixel pixel = {p[0], p[1], p[2], p[3]};
      const BgraPixel blended = pixel == cleared ? m_overClear[cover]
                                                 : BlendPixel(pixel, m_fillColor, cover);
      p[0] = blended.B;
      p[1] = blended.G;
      p[2] = blended.R;
      p[3] = blended.A;
    }
  }
}

const DrawingObject::GlyphCoverage& DrawingObject::CoverageOf(std::uint8_t code) {
  // Every change of font, size, map or hinting renews the engine's
  // signature; a signature seen before keeps the coverage.
  if (m_engine.change_stamp() != m_coverageStamp) {
    m_coverageStamp = m_engine.change_stamp();
    if (m_coverageFont != m_engine.font_signature()) {
      m_coverageFont = m_engine.font_signature();
      for (std::optional<GlyphCoverage>& coverage : m_coverage) coverage.reset();
    }
  }
  std::optional<GlyphCoverage>& coverage = m_coverage[code];
  if (!coverage) coverage = RasterizeCoverage(code);
  return *coverage;
}

DrawingObject::GlyphCoverage DrawingObject::RasterizeCoverage(std::uint8_t code) {
  GlyphCoverage coverage;
  const agg::glyph_cache* glyph = m_cache.glyph(code);
  if (glyph == nullptr) return coverage;
  coverage.Advance = glyph->advance_x;
  if (glyph->data_type != agg::glyph_data_outline) {
    coverage.Type = GlyphCoverage::Kind::InPlaceOnly;
    return coverage;
  }
  m_cache.init_embedded_adaptors(glyph, 0, 0);
  agg::rect_d& box = coverage.Box;
  if (!agg::bounding_rect_single(m_cache.path_adaptor(), 0, &box.x1, &box.y1, &box.x2, &box.y2)) {
    return coverage;
  }
  // Coverage beyond the cell would grow with the glyph, without bound for a
  // font of huge glyphs; drawn in place, such a glyph is clipped to the
  // picture.
  const double cell = CachedGlyphExtent * m_engine.height();
  if (box.x2 - box.x1 > cell || box.y2 - box.y1 > cell) {
    coverage.Type = GlyphCoverage::Kind::InPlaceOnly;
    return coverage;
  }
  coverage.OriginX = static_cast<int>(-std::floor(box.x1));
  coverage.OriginY = static_cast<int>(-std::floor(box.y1));
  m_cache.init_embedded_adaptors(glyph, coverage.OriginX, coverage.OriginY);
  agg::conv_curve<FontEngine::path_adaptor_type> curves(m_cache.path_adaptor());
  // The storage keeps its last glyph when this one yields no scanline.
  m_coverageStorage.prepare();
  m_coverageRasterizer.Render(curves, m_coverageScanline, m_coverageStorage);
  coverage.Spans.resize(m_coverageStorage.byte_size());
  m_coverageStorage.serialize(coverage.Spans.data());
  coverage.Type = GlyphCoverage::Kind::Spans;
  return coverage;
}

void DrawingObject::FillAndStroke() {
  agg::conv_curve<FontEngine::path_adaptor_type> curves(m_cache.path_adaptor());
  RenderInPlace(curves, m_fillColor);
  if (m_lineColor.a == 0) return;
  agg::conv_stroke<decltype(curves)> stroke(curves);
  stroke.width(LineWidth);
  RenderInPlace(stroke, m_lineColor);
}

template <class Path>
void DrawingObject::RenderInPlace(Path& path, const agg::rgba8& color) {
  WithSolidRenderer(color, [&](auto& solid) { m_rasterizer.Render(path, m_scanline, solid); });
}

template <class Draw>
void DrawingObject::WithSolidRenderer(const agg::rgba8& color, Draw draw) {
  m_solid.color(color);
  draw(m_solid);
}

}  // namespace velmora
