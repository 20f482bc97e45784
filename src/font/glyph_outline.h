// The outlines of a font's glyphs as scene paths, for drawing targets that
// fill outlines themselves rather than pixels: every contour of the glyph a
// code draws (through the character map the raster renderer uses for the
// font: Apple Roman for a diagram font when it has one, Unicode for a text
// face; glyph 0 for a code it does not map), its quadratic curves raised to
// cubic ones (exactly the same curves), in ems with the glyph's origin at
// (0, 0) and y upward, unhinted. A glyph FreeType cannot load, or one of a
// face without outlines, has an empty outline. For setting a line of text
// the object also gives advances, kerning and the face's line metrics.
//
// The object keeps the font and opens its own FreeType library and face on
// the font's bytes: one thread at a time, one object a thread.
#pragma once

#include <cstdint>
#include <memory>

#include "font/scene_path.h"
#include "velmora/font.h"

namespace velmora {

enum class CharacterMap { AppleRoman, Unicode };

class GlyphOutlines {
 public:
  // Raises the file-open error "Unable to load font "<name>": <FreeType's
  // reason>" should FreeType fail on the font's bytes.
  explicit GlyphOutlines(std::shared_ptr<const Font> font,
                         CharacterMap map = CharacterMap::AppleRoman);
  GlyphOutlines(const GlyphOutlines&) = delete;
  GlyphOutlines& operator=(const GlyphOutlines&) = delete;
  ~GlyphOutlines();

  ScenePath Outline(std::uint32_t code) const;
  // Whether the character map has a glyph for the code.
  bool Maps(std::uint32_t code) const;
  // In ems; 0 for a glyph that cannot be loaded.
  double Advance(std::uint32_t code) const;
  // What the face's kerning adds between two codes, in ems; fitted, as
  // FreeType fits it at ppem pixels per em: rounded to whole pixels.
  double Kerning(std::uint32_t left, std::uint32_t right) const;
  double FittedKerning(std::uint32_t left, std::uint32_t right, double ppem) const;
  // The face's ascender and descender (negative), as the raster renderer's
  // font engine reckons them: in lines of the face's line height.
  double Ascender() const;
  double Descender() const;

 private:
  struct Face;
  std::shared_ptr<const Font> font_;
  std::unique_ptr<Face> face_;
};

}  // namespace velmora
