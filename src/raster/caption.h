// A caption: a line or two of text in a band under the board, as books and
// puzzle sheets print "White to move" or a diagram's number, set in a text
// face as caption_layout.h lays it out.
//
// Where the line goes is caption_layout.h's, and so is the face each letter
// comes from. A CaptionWriter shares its Fonts and owns a FreeType library
// and face for each: one thread at a time, one writer a renderer.
#pragma once

#include <agg_color_rgba.h>
#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/caption_layout.h"
#include "velmora/font.h"
#include "velmora/pixels.h"

namespace velmora {

class CaptionWriter {
 public:
  // Sets text in the face, the letters it lacks in the first of the
  // fallbacks that has them; it shares them all. No face sets nothing.
  explicit CaptionWriter(std::shared_ptr<const Font> face,
                         const std::vector<std::shared_ptr<const Font>>& fallbacks = {});
  CaptionWriter(const CaptionWriter&) = delete;
  CaptionWriter& operator=(const CaptionWriter&) = delete;

  // Sets the text, centred, into the band, which is the view's whole height,
  // composited over its pixels in the colour (straight alpha, either byte
  // order). The band of a picture squareSize pixels a square, room for
  // lines lines (1 or 2).
  void Write(const PixelView& band, std::int32_t squareSize, std::int32_t lines,
             std::string_view text, const agg::rgba8& colour);

 private:
  using FontEngine = agg::font_engine_freetype_int32;
  struct OpenFace {
    std::shared_ptr<const Font> Source;  // the bytes the engine reads
    FontEngine Engine;
    agg::font_cache_manager<FontEngine> Cache{Engine};
    bool Loaded = false;
  };
  // A letter's glyph in the face it comes from; no glyph when that face
  // cannot load it.
  struct Glyph {
    std::size_t Face = 0;
    const agg::glyph_cache* Cached = nullptr;
  };

  void SetHeight(double pixels);
  Glyph GlyphOf(char32_t code);
  // What kerning adds between two glyphs, in pixels: none across faces.
  double Kerning(const Glyph& left, const Glyph& right);
  // The text's letters measured at the engine's size, in ems of
  // CaptionMeasuringEm.
  std::vector<CaptionLetter> Letters(const std::u32string& text);
  double EllipsisWidth();

  std::vector<std::unique_ptr<OpenFace>> faces_;  // the face first; none without it
};

}  // namespace velmora
