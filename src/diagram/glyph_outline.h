// The outlines of a font's glyphs as scene paths, for drawing targets that
// fill outlines themselves rather than pixels: every contour of the glyph a
// code draws (through the Apple Roman map when the font has one, as the
// raster renderer's drawing object does; glyph 0 for a code it does not
// map), its quadratic curves raised to cubic ones (exactly the same curves),
// in ems with the glyph's origin at (0, 0) and y upward, unhinted. A glyph
// FreeType cannot load, or one of a face without outlines, has an empty
// outline.
//
// The object keeps the font and opens its own FreeType library and face on
// the font's bytes: one thread at a time, one object a thread.
#pragma once

#include <cstdint>
#include <memory>

#include "diagram/scene_path.h"
#include "velmora/font.h"

namespace velmora {

class GlyphOutlines {
 public:
  // Raises the file-open error "Unable to load font "<name>": <FreeType's
  // reason>" should FreeType fail on the font's bytes.
  explicit GlyphOutlines(std::shared_ptr<const Font> font);
  GlyphOutlines(const GlyphOutlines&) = delete;
  GlyphOutlines& operator=(const GlyphOutlines&) = delete;
  ~GlyphOutlines();

  ScenePath Outline(std::uint8_t code) const;

 private:
  struct Face;
  std::shared_ptr<const Font> font_;
  std::unique_ptr<Face> face_;
};

}  // namespace velmora
