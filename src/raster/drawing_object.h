// The drawing object the diagram paints with: AGG's scanline renderer and
// FreeType font engine put together to draw anti-aliased glyphs of one font,
// one character code at a time, into a borrowed buffer of BGRA pixels. The
// drawing plane has its origin at the buffer's row 0, y upward, one unit a
// pixel; everything is clipped to the buffer. Coverage is used linearly (no
// gamma) and blended by DiagramBlender. Each distinct code is loaded from
// the font once and then served from the object's glyph cache.
//
// Glyph coverage cache: while glyphs get no stroke, each distinct code of the
// current font, size, character map and hinting whose outline spans at most
// two ems each way is rasterised once (a larger one is always drawn in place,
// clipped to the buffer, so that a font of huge glyphs costs no more memory
// than the picture), and its coverage is blended wherever the code is drawn
// with its origin on a whole pixel and its outline inside the buffer. Coordinates that differ by
// whole pixels rasterise to the same coverage, so the bytes are exactly those of rasterising in
// place, which is what the object does for any other cell. A glyph whose outline lies wholly
// outside the buffer changes no pixel and is not rasterised at all. The cache lives as long as the
// object and survives attach, so one object can draw many pictures with one font.
//
// The object owns its FreeType library, faces and caches, never the buffer.
// It shares nothing with other objects: one object per thread may draw at
// the same time as others.
#pragma once

#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_u.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raster/glyph_rasterizer.h"
#include "raster/pixel_blender.h"
#include "velmora/font.h"

namespace velmora {

// The widest and tallest buffer the object draws into: AGG's scanline
// keeps span positions and lengths in 16 bits.
inline constexpr int MaxDrawingSide = 32767;

enum class TextAlignX { Left = 0, Right = 1, Center = 2 };
enum class TextAlignY { Bottom = 0, Top = 1, Center = 2 };

class DrawingObject {
 public:
  // No buffer and no face yet; text hinting on, coverage cache on.
  // Destruction releases the faces, the FreeType library and the caches.
  DrawingObject() = default;
  DrawingObject(const DrawingObject&) = delete;
  DrawingObject& operator=(const DrawingObject&) = delete;

  // Binds width x height BGRA pixels, row r at buffer + r x stride, and resets the drawing state:
  // clipping to the buffer, line colour opaque black, fill colour opaque white, alignment left and
  // bottom. A negative stride lays the rows out top row first (AGG's rule):
  // buffer is then the top row, and row 0 lies at buffer + (height - 1) x
  // -stride. Writes no pixel. A width or height outside 1 to MaxDrawingSide
  // attaches nothing, and nothing is drawn.
  void attach(std::uint8_t* buffer, int width, int height, int stride);

  // Every pixel's four bytes := the colour.
  void clearAll(const agg::rgba8& color);

  // Glyph outlines get no stroke (until the next attach).
  void noLine();

  void fillColor(const agg::rgba8& color);

  // Opens face 0 of the font's bytes (which must outlive the object's use of
  // them); height is in points at 96 pixels per inch, so 0.75 x N points is
  // an em of N pixels. Outline glyphs for scalable faces, FreeType's 8-bit
  // anti-aliased bitmaps otherwise. No font, or one FreeType cannot open,
  // leaves the object without a face, and text then draws nothing.
  void font(const Font* typeface, double height);

  // Selects the face's character map of that encoding; when the face has
  // none, the map it had stays in use.
  void charmap(FT_Encoding encoding);

  // Off: glyphs are loaded unhinted.
  void textHints(bool on);

  // Where the glyph lies against the pen position: left, right or centre of
  // its advance, and bottom (baseline), top or centre of the em.
  void textAlignment(TextAlignX alignX, TextAlignY alignY);

  // Off: every glyph is rasterised in place, as AGG draws text.
  void coverageCache(bool on);

  // Draws the glyph of one character code with its origin at (x, y),
  // unrounded. A code the character map does not map draws glyph 0.
  void text(double x, double y, std::uint8_t code);

  // True when text draws the code at any whole-pixel origin from its
  // coverage cache, within the width x height pixels up and right of the
  // origin, or draws nothing at all: the pixels it gives are then the same
  // wherever it is drawn, moved, and only that box's.
  bool glyphWithin(std::uint8_t code, int width, int height);

 private:
  using FontEngine = agg::font_engine_freetype_int32;

  // One code's coverage, rasterised where its outline lies at positive
  // coordinates, as it does in place once clipped (AGG rounds halves of
  // negative coordinates the other way).
  struct GlyphCoverage {
    enum class Kind { Nothing, Spans, InPlaceOnly };
    Kind Type = Kind::Nothing;
    double Advance = 0;
    agg::rect_d Box;  // the outline's points around the glyph's origin
    int OriginX = 0;  // where the origin lay when rasterised
    int OriginY = 0;
    std::vector<std::uint8_t> Spans;  // a serialized scanline_storage_aa8
  };

  void AlignOrigin(double& x, double& y, double advance) const;
  bool DrawFromCoverage(double x, double y, std::uint8_t code);
  const GlyphCoverage& CoverageOf(std::uint8_t code);
  GlyphCoverage RasterizeCoverage(std::uint8_t code);
  void FillAndStroke();
  template <class Path>
  void RenderInPlace(Path& path, const agg::rgba8& color);
  // Calls draw with the solid scanline renderer in the colour.
  template <class Draw>
  void WithSolidRenderer(const agg::rgba8& color, Draw draw);
  template <class Scanline>
  void BlendSpans(const Scanline& scanline);

  agg::rendering_buffer m_buffer;
  DiagramPixelFormat m_pixels{m_buffer};
  agg::renderer_base<DiagramPixelFormat> m_base{m_pixels};
  agg::renderer_scanline_aa_solid<agg::renderer_base<DiagramPixelFormat>> m_solid{m_base};
  GlyphRasterizer m_rasterizer;
  agg::scanline_u8 m_scanline;
  FontEngine m_engine;
  agg::font_cache_manager<FontEngine> m_cache{m_engine};
  bool m_coverageCache = true;
  GlyphRasterizer m_coverageRasterizer;
  agg::scanline_p8 m_coverageScanline;
  agg::scanline_storage_aa8 m_coverageStorage;
  std::array<std::optional<GlyphCoverage>, 256> m_coverage;
  std::string m_coverageFont;  // the engine's signature the coverage is of
  int m_coverageStamp = 0;
  bool m_attached = false;
  bool m_faceLoaded = false;
  agg::rgba8 m_lineColor{0, 0, 0, 255};
  agg::rgba8 m_fillColor{255, 255, 255, 255};
  // What the fill colour over the last clearing colour gives at each
  // coverage: most pixels a glyph covers are still that colour.
  std::optional<BgraPixel> m_clearColor;
  std::array<BgraPixel, 256> m_overClear{};
  std::optional<BgraPixel> m_overClearFill;  // the fill colour m_overClear holds
  TextAlignX m_alignX = TextAlignX::Left;
  TextAlignY m_alignY = TextAlignY::Bottom;
};

}  // namespace velmora
