// The drawing object the diagram paints with: AGG's scanline renderer and
// FreeType font engine put together to draw anti-aliased glyphs of one font,
// one character code at a time, into a borrowed BGRA buffer. The drawing
// plane has its origin at the buffer's first row, y upward, one unit a pixel;
// everything is clipped to the buffer. Coverage is used linearly (no gamma)
// and blended by DiagramBlender. Each distinct code is loaded from the font
// once and then served from the object's glyph cache. The object owns its
// FreeType library and faces, never the buffer.
#pragma once

#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cstdint>
#include <string>

#include "diagram/pixel_blender.h"

namespace velmora {

// The widest and tallest buffer the object draws into: AGG's scanline
// keeps span positions and lengths in 16 bits.
inline constexpr int MaxDrawingSide = 32767;

enum class TextAlignX { Left = 0, Right = 1, Center = 2 };
enum class TextAlignY { Bottom = 0, Top = 1, Center = 2 };

class DrawingObject {
 public:
  // No buffer and no face yet; text hinting on. Destruction releases the
  // faces, the FreeType library and the glyph cache.
  DrawingObject() = default;
  DrawingObject(const DrawingObject&) = delete;
  DrawingObject& operator=(const DrawingObject&) = delete;

  // Binds width x height pixels, row r at buffer + r x stride, and resets the
  // drawing state: clipping to the buffer, line colour opaque black, fill
  // colour opaque white, alignment left and bottom. Writes no pixel. A width
  // or height outside 1 to MaxDrawingSide attaches nothing, and nothing is drawn.
  void attach(std::uint8_t* buffer, int width, int height, int stride);

  // Every pixel's four bytes := the colour.
  void clearAll(const agg::rgba8& color);

  // Glyph outlines get no stroke (until the next attach).
  void noLine();

  void fillColor(const agg::rgba8& color);

  // Opens face 0 of the file; height is in points at 96 pixels per inch, so
  // 0.75 x N points is an em of N pixels. Outline glyphs for scalable faces,
  // FreeType's 8-bit anti-aliased bitmaps otherwise. A file that cannot be
  // opened leaves the object without a face, and text then draws nothing.
  void font(const std::string& path, double height);

  // Selects the face's character map of that encoding; when the face has
  // none, the map it had stays in use.
  void charmap(FT_Encoding encoding);

  // Off: glyphs are loaded unhinted.
  void textHints(bool on);

  // Where the glyph lies against the pen position: left, right or centre of
  // its advance, and bottom (baseline), top or centre of the em.
  void textAlignment(TextAlignX alignX, TextAlignY alignY);

  // Draws the glyph of one character code with its origin at (x, y),
  // unrounded. A code the character map does not map draws glyph 0.
  void text(double x, double y, std::uint8_t code);

 private:
  using FontEngine = agg::font_engine_freetype_int32;
  using RendererBase = agg::renderer_base<DiagramPixelFormat>;

  void FillAndStroke();
  void RenderRasterized(const agg::rgba8& color);

  agg::rendering_buffer m_buffer;
  DiagramPixelFormat m_pixels{m_buffer};
  RendererBase m_base{m_pixels};
  agg::renderer_scanline_aa_solid<RendererBase> m_solid{m_base};
  // Clipping in floating point: cells far outside the picture cannot
  // overflow the rasterizer's integer coordinates.
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> m_rasterizer;
  agg::scanline_u8 m_scanline;
  FontEngine m_engine;
  agg::font_cache_manager<FontEngine> m_cache{m_engine};
  bool m_attached = false;
  bool m_faceLoaded = false;
  agg::rgba8 m_lineColor{0, 0, 0, 255};
  agg::rgba8 m_fillColor{255, 255, 255, 255};
  TextAlignX m_alignX = TextAlignX::Left;
  TextAlignY m_alignY = TextAlignY::Bottom;
};

}  // namespace velmora
