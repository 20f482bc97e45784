#include "raster/caption.h"

#include <agg_conv_curve.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <algorithm>

#include "raster/drawing_plane.h"
#include "raster/glyph_rasterizer.h"
#include "raster/straight_alpha.h"

namespace velmora {

namespace {

// The size the line is measured at before it is scaled to its own.
constexpr double MeasuringEm = 256;

}  // namespace

CaptionWriter::CaptionWriter(std::shared_ptr<const Font> face) : face_(std::move(face)) {
  if (!face_) return;
  const std::vector<std::uint8_t>& bytes = face_->Bytes();
  loaded_ = engine_.load_font(face_->Name().c_str(), 0, agg::glyph_ren_outline,
                              reinterpret_cast<const char*>(bytes.data()),
                              static_cast<long>(bytes.size()));
  engine_.char_map(FT_ENCODING_UNICODE);
  engine_.flip_y(false);
  engine_.hinting(false);
}

double CaptionWriter::LineWidth(const std::u32string& text) {
  double x = 0;
  double y = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const agg::glyph_cache* glyph = cache_.glyph(text[i]);
    if (glyph == nullptr) continue;
    if (i > 0) cache_.add_kerning(&x, &y);
    x += glyph->advance_x;
  }
  return x;
}

void CaptionWriter::Write(const PixelView& band, std::int32_t squareSize, std::string_view text,
                          const agg::rgba8& colour) {
  const std::u32string codes = DecodeUtf8(text);
  if (!loaded_ || codes.empty() || band.Width <= 0 || band.Height <= 0) return;
  engine_.height(MeasuringEm);
  const double widthPerEm = LineWidth(codes) / MeasuringEm;
  const CaptionPlacement place = PlaceCaption(widthPerEm, engine_.ascender() / MeasuringEm,
                                              engine_.descender() / MeasuringEm, band.Width,
                                              squareSize);
  if (place.Em < 1) return;
  engine_.height(place.Em);

  agg::rendering_buffer buffer = DrawingRows(band);
  OverPixelFormat pixels(buffer);
  agg::renderer_base<OverPixelFormat> base(pixels);
  agg::renderer_scanline_aa_solid<agg::renderer_base<OverPixelFormat>> solid(base);
  solid.color(InOrder(colour, band.Order));
  GlyphRasterizer rasterizer;
  rasterizer.ClipBox(agg::rect_d(0, 0, band.Width, band.Height));
  agg::scanline_u8 scanline;
  double x = place.Left;
  double y = place.Baseline;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const agg::glyph_cache* glyph = cache_.glyph(codes[i]);
    if (glyph == nullptr) continue;
    if (i > 0) cache_.add_kerning(&x, &y);
    cache_.init_embedded_adaptors(glyph, x, y);
    agg::conv_curve<FontEngine::path_adaptor_type> curves(cache_.path_adaptor());
    rasterizer.Render(curves, scanline, solid);
    x += glyph->advance_x;
  }
}

}  // namespace velmora
