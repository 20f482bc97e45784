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

std::vector<CaptionLetter> CaptionWriter::Letters(const std::u32string& text) {
  std::vector<CaptionLetter> letters;
  letters.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    CaptionLetter& letter = letters.emplace_back();
    letter.Space = text[i] == U' ';
    const agg::glyph_cache* glyph = cache_.glyph(text[i]);
    if (glyph == nullptr) continue;
    double x = 0;
    double y = 0;
    if (i > 0) cache_.add_kerning(&x, &y);
    letter.Kerning = x / CaptionMeasuringEm;
    letter.Advance = glyph->advance_x / CaptionMeasuringEm;
  }
  return letters;
}

double CaptionWriter::EllipsisWidth() {
  const agg::glyph_cache* glyph = cache_.glyph(CaptionEllipsis);
  return glyph == nullptr ? 0 : glyph->advance_x / CaptionMeasuringEm;
}

void CaptionWriter::Write(const PixelView& band, std::int32_t squareSize, std::int32_t lines,
                          std::string_view text, const agg::rgba8& colour) {
  const std::u32string codes = DecodeUtf8(text);
  if (!loaded_ || codes.empty() || band.Width <= 0 || band.Height <= 0) return;
  engine_.height(CaptionMeasuringEm);
  const std::vector<CaptionLetter> letters = Letters(codes);
  const CaptionSetting setting = LayOutCaption(letters, engine_.ascender() / CaptionMeasuringEm,
                                               engine_.descender() / CaptionMeasuringEm,
                                               EllipsisWidth(), band.Width, squareSize, lines);
  if (setting.Em < 1) return;
  engine_.height(setting.Em);

  agg::rendering_buffer buffer = DrawingRows(band);
  OverPixelFormat pixels(buffer);
  agg::renderer_base<OverPixelFormat> base(pixels);
  agg::renderer_scanline_aa_solid<agg::renderer_base<OverPixelFormat>> solid(base);
  solid.color(InOrder(colour, band.Order));
  GlyphRasterizer rasterizer;
  rasterizer.ClipBox(agg::rect_d(0, 0, band.Width, band.Height));
  agg::scanline_u8 scanline;
  const auto set = [&](char32_t code, double& x, double y, bool kerned) {
    const agg::glyph_cache* glyph = cache_.glyph(code);
    if (glyph == nullptr) return;
    if (kerned) cache_.add_kerning(&x, &y);
    cache_.init_embedded_adaptors(glyph, x, y);
    agg::conv_curve<FontEngine::path_adaptor_type> curves(cache_.path_adaptor());
    rasterizer.Render(curves, scanline, solid);
    x += glyph->advance_x;
  };
  for (const CaptionLine& line : setting.Lines) {
    double x = line.Left;
    for (std::size_t i = line.Begin; i < line.End; ++i)
      set(codes[i], x, line.Baseline, i > line.Begin);
    if (line.Ellipsis) set(CaptionEllipsis, x, line.Baseline, false);
  }
}

}  // namespace velmora
