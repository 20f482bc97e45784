/*
 * Sets a caption into a band of pixels, choosing a font face for each character. Write works in
 * two passes: it measures the letters at CaptionMeasuringEm, passes their widths to LayOutCaption
 * as fractions of the em, then sets every face to the size that comes back and rasterizes the
 * lines. Both passes go through GlyphOf and Kerning, so drawing makes the same choices of face as
 * measuring did.
 */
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

CaptionWriter::CaptionWriter(std::shared_ptr<const Font> face,
                             const std::vector<std::shared_ptr<const Font>>& fallbacks) {
  // Without a main face the fallbacks are not opened either, and Write draws nothing.
  if (!face) return;
  std::vector<std::shared_ptr<const Font>> fonts{std::move(face)};
  fonts.insert(fonts.end(), fallbacks.begin(), fallbacks.end());
  for (std::shared_ptr<const Font>& font : fonts) {
    OpenFace& opened = *faces_.emplace_back(std::make_unique<OpenFace>());
    // FreeType reads the face from these bytes without copying them, so the font is held for as
    // long as the face is open.
    opened.Source = std::move(font);
    const std::vector<std::uint8_t>& bytes = opened.Source->Bytes();
    // A face that fails to load keeps its place in the list; GlyphOf skips it, and if it is the
    // first, Write draws nothing.
    opened.Loaded = opened.Engine.load_font(opened.Source->Name().c_str(), 0,
                                            agg::glyph_ren_outline,
                                            reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<long>(bytes.size()));
    opened.Engine.char_map(FT_ENCODING_UNICODE);
    opened.Engine.flip_y(false);
    // Without hinting the outlines scale evenly, so widths measured at one size hold at another.
    opened.Engine.hinting(false);
  }
}

void CaptionWriter::SetHeight(double pixels) {
  for (const std::unique_ptr<OpenFace>& face : faces_) face->Engine.height(pixels);
}

CaptionWriter::Glyph CaptionWriter::GlyphOf(char32_t code) {
  // As CaptionFaceOf chooses: the first face whose map has the code, even
  // when its glyph cannot be loaded.
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    OpenFace& face = *faces_[i];
    if (!face.Loaded) continue;
    const agg::glyph_cache* glyph = face.Cache.glyph(code);
    // When the glyph could not be loaded, the engine still has the index it just looked up. Index
    // 0 means that the face lacks the character.
    if ((glyph != nullptr ? glyph->glyph_index : face.Engine.glyph_index()) != 0) return {i, glyph};
  }
  // No face has the character, so the first face's missing-glyph shape stands in. This needs at
  // least one face, which Write checks before any lookup.
  return {0, faces_[0]->Cache.glyph(code)};
}

double CaptionWriter::Kerning(const Glyph& left, const Glyph& right) {
  // Glyph indices mean something only within their own face, so a pair from two faces is not
  // kerned.
  if (left.Cached == nullptr || right.Cached == nullptr || left.Face != right.Face) return 0;
  double x = 0;
  double y = 0;
  faces_[left.Face]->Engine.add_kerning(left.Cached->glyph_index, right.Cached->glyph_index, &x,
                                        &y);
  return x;
}

std::vector<CaptionLetter> CaptionWriter::Letters(const std::u32string& text) {
  std::vector<CaptionLetter> letters;
  letters.reserve(text.size());
  Glyph previous;
  for (std::size_t i = 0; i < text.size(); ++i) {
    CaptionLetter& letter = letters.emplace_back();
    letter.Space = text[i] == U' ';
    const Glyph glyph = GlyphOf(text[i]);
    letter.Face = glyph.Face;
    // The kerning belongs to the right-hand letter of the pair, and the first letter has none.
    if (i > 0) letter.Kerning = Kerning(previous, glyph) / CaptionMeasuringEm;
    previous = glyph;
    if (glyph.Cached != nullptr) letter.Advance = glyph.Cached->advance_x / CaptionMeasuringEm;
  }
  return letters;
}

double CaptionWriter::EllipsisWidth() {
  const agg::glyph_cache* glyph = GlyphOf(CaptionEllipsis).Cached;
  return glyph == nullptr ? 0 : glyph->advance_x / CaptionMeasuringEm;
}

void CaptionWriter::Write(const PixelView& band, std::int32_t squareSize, std::int32_t lines,
                          std::string_view text, const agg::rgba8& colour) {
  const std::u32string codes = DecodeUtf8(text);
  if (faces_.empty() || !faces_[0]->Loaded || codes.empty() || band.Width <= 0 ||
      band.Height <= 0) {
    return;
  }
  FontEngine& first = faces_[0]->Engine;
  SetHeight(CaptionMeasuringEm);
  const std::vector<CaptionLetter> letters = Letters(codes);
  const CaptionSetting setting = LayOutCaption(letters, first.ascender() / CaptionMeasuringEm,
                                               first.descender() / CaptionMeasuringEm,
                                               EllipsisWidth(), band.Width, squareSize, lines);
  // Below one pixel an em there is nothing to draw, and the band stays as it was.
  if (setting.Em < 1) return;
  SetHeight(setting.Em);

  agg::rendering_buffer buffer = DrawingRows(band);
  OverPixelFormat pixels(buffer);
  agg::renderer_base<OverPixelFormat> base(pixels);
  agg::renderer_scanline_aa_solid<agg::renderer_base<OverPixelFormat>> solid(base);
  solid.color(InOrder(colour, band.Order));
  GlyphRasterizer rasterizer;
  rasterizer.ClipBox(agg::rect_d(0, 0, band.Width, band.Height));
  agg::scanline_u8 scanline;
  Glyph previous;
  const auto set = [&](char32_t code, double& x, double y, bool kerned) {
    const Glyph glyph = GlyphOf(code);
    // The faces are now at the final size, so kerning and advances are already in pixels and are
    // not divided by the em.
    if (kerned) x += Kerning(previous, glyph);
    previous = glyph;
    if (glyph.Cached == nullptr) return;
    agg::font_cache_manager<FontEngine>& cache = faces_[glyph.Face]->Cache;
    cache.init_embedded_adaptors(glyph.Cached, x, y);
    agg::conv_curve<FontEngine::path_adaptor_type> curves(cache.path_adaptor());
    rasterizer.Render(curves, scanline, solid);
    x += glyph.Cached->advance_x;
  };
  for (const CaptionLine& line : setting.Lines) {
    double x = line.Left;
    // A line's first letter is not kerned, or it would shift by its pairing with the last letter
    // of the line before.
    for (std::size_t i = line.Begin; i < line.End; ++i)
      set(codes[i], x, line.Baseline, i > line.Begin);
    // The ellipsis follows where the last letter left x, unkerned, because EllipsisWidth counted
    // its advance alone.
    if (line.Ellipsis) set(CaptionEllipsis, x, line.Baseline, false);
  }
}

}  // namespace velmora
