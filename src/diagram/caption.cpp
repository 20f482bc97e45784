/*
 * Turns a line of UTF-8 text into anti-aliased glyph outlines blended into a band of pixels. Write
 * decodes the text, measures it at a fixed size, lets PlaceCaption choose the em and the pen's
 * start, then sets the engine to that em and walks the same code points again to draw them. The
 * engine's height is state shared by measuring and drawing, so it has to be set before each of the
 * two passes.
 */
#include "diagram/caption.h"

#include <agg_conv_curve.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <algorithm>

#include "diagram/drawing_plane.h"
#include "diagram/glyph_rasterizer.h"
#include "diagram/straight_alpha.h"

namespace velmora {

namespace {

constexpr double EmPerSquare = 0.5;
constexpr double MarginPerSquare = 0.25;
// The size the line is measured at before it is scaled to its own.
constexpr double MeasuringEm = 256;
constexpr char32_t Replacement = 0xFFFD;

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence at text[at], and its length; nothing
// valid gives a length of 0.
std::pair<char32_t, std::size_t> DecodeOne(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  // Leads 0x80 to 0xC1 get length 0: they are continuation bytes, or could begin only overlong
  // two-byte forms.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return {Replacement, 0};
  // The mask keeps the lead's payload bits, 0x1F, 0x0F or 0x07 for lengths 2 to 4. C3 A9 gives 3,
  // then 3 << 6 | 0x29 = 0xE9.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!Continuation(byte)) return {Replacement, 0};
    code = code << 6 | (byte & 0x3F);
  }
  // Indexed by length, the least code that needs that many bytes; E0 80 80 decodes to 0, below
  // 0x800, and is refused.
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < Smallest[length] || code > 0x10FFFF || surrogate) return {Replacement, 0};
  return {code, length};
}

bool Control(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

std::int32_t CaptionBandHeight(std::int32_t squareSize) { return squareSize; }

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string codes;
  for (std::size_t at = 0; at < text.size();) {
    const auto [code, length] = DecodeOne(text, at);
    // A refused sequence costs one byte, so decoding resumes at the next: E2 82 41 gives U+FFFD
    // twice, then 'A'.
    at += std::max<std::size_t>(length, 1);
    if (!Control(code)) codes.push_back(code);
  }
  return codes;
}

CaptionPlacement PlaceCaption(double widthPerEm, double ascender, double descender,
                              std::int32_t pictureWidth, std::int32_t squareSize) {
  const double room = pictureWidth - 2 * MarginPerSquare * squareSize;
  double em = EmPerSquare * squareSize;
  if (widthPerEm * em > room) em = std::max(0.0, room / widthPerEm);
  const double band = CaptionBandHeight(squareSize);
  // The space between the face's ascender and descender, centred in the band.
  const double baseline = band / 2 - (ascender + descender) * em / 2;
  return {em, (pictureWidth - widthPerEm * em) / 2, baseline};
}

CaptionWriter::CaptionWriter(std::shared_ptr<const Font> face) : face_(std::move(face)) {
  if (!face_) return;
  const std::vector<std::uint8_t>& bytes = face_->Bytes();
  // FreeType reads the face from these bytes in place, so face_ must outlive engine_; its earlier
  // declaration sees to that.
  loaded_ = engine_.load_font(face_->Name().c_str(), 0, agg::glyph_ren_outline,
                              reinterpret_cast<const char*>(bytes.data()),
                              static_cast<long>(bytes.size()));
  engine_.char_map(FT_ENCODING_UNICODE);
  // Y grows upwards, as the baseline is counted from the band's bottom row.
  engine_.flip_y(false);
  engine_.hinting(false);
}

double CaptionWriter::LineWidth(const std::u32string& text) {
  double x = 0;
  double y = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const agg::glyph_cache* glyph = cache_.glyph(text[i]);
    if (glyph == nullptr) continue;
    // Kerning joins the last two glyphs fetched from the cache; at the first character the earlier
    // one would belong to a previous pass.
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
  // Also catches the zero em of a picture with no room.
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
  // Skips and kerns exactly as LineWidth does; a difference would put the line off centre.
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
