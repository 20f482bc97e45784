// A diagram font opened as the drawing object opens it (face 0 through
// FreeType, its Apple Roman character map selected when it has one), for what
// drawing does not tell: why a font cannot be loaded, and how each glyph sits
// on the em square. The object owns its FreeType library and face; one thread
// at a time.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

namespace velmora {

// What drawing one code gives, in the font's own units.
struct GlyphFit {
  bool Mapped = false;        // the character map has the code; else glyph 0 is drawn
  bool Measured = false;      // loaded from a scalable face, so the numbers below hold
  bool FitsEm = false;        // the outline lies within the em square above the baseline
  bool OneEmAdvance = false;  // the advance is exactly one em
  // The outline's control box (all zero when empty) and the advance.
  long XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  long Advance = 0;
};

class FontFace {
 public:
  // Raises the file-open error "Unable to load font "<path>": <reason>", the
  // reason being the system's text when the file cannot be opened for
  // reading (or names a directory) and FreeType's otherwise, such as
  // "unknown file format".
  explicit FontFace(const std::string& path);
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();

  bool HasAppleRoman() const { return appleRoman_; }
  long UnitsPerEm() const { return face_->units_per_EM; }
  // Outline glyphs; a bitmap face has no em square to measure against.
  bool Scalable() const;
  // The glyph of a code through the selected character map. Geometry is
  // measured only for scalable faces, and a glyph that FreeType cannot load
  // neither fits nor has an advance.
  GlyphFit Inspect(std::uint8_t code) const;

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool appleRoman_ = false;
};

}  // namespace velmora
