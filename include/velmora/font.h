// A TrueType diagram font, loaded once from a file or from bytes and then
// shared read-only: any number of renderers on any threads may draw with one
// Font at the same time. What is shared is the font file's bytes and what
// was learnt about each glyph at loading; each renderer opens its own
// FreeType library and face on those bytes, since FreeType's faces are not
// safe across threads. A Font is immutable after loading.
//
// Loading reads face 0 with FreeType and selects its Apple Roman character
// map when it has one (the codes of glyph_codes.h are one-byte codes of that
// map); it then loads the glyph of every code 0 to 255 unscaled and keeps
// whether it loads, its box and advance in font units, so that a picture
// whose glyph cannot be loaded is an error rather than a blank cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/export.h"

namespace velmora {

// A glyph of the font in its own units (FreeType's unscaled outline box).
struct GlyphInfo {
  bool Mapped = false;  // the character map has the code; else glyph 0 stands for it
  // FreeType loads the glyph, and its outline has at most 4096 points, all
  // within 4 em of its origin: beyond, it would take seconds to draw, or
  // overflow the vector files' coordinates.
  bool Loads = false;
  std::string LoadError;  // the reason when it does not, such as "invalid outline"
  bool Ink = false;       // the outline has points
  std::int64_t XMin = 0;  // the outline's box; all zero without ink
  std::int64_t YMin = 0;
  std::int64_t XMax = 0;
  std::int64_t YMax = 0;
  std::int64_t Advance = 0;   // horizontal advance
  bool FitsEm = false;        // the box lies within the em square above the baseline
  bool OneEmAdvance = false;  // the advance is exactly one em
};

class VELMORA_API Font {
 public:
  // Reads the file once. The file is opened without blocking and must be a
  // regular file. Raises the file-open error "Unable to load font "<path>":
  // <reason>", the reason being the system's text when the file cannot be
  // opened or read ("No such file or directory", "Is a directory"), "Not a
  // regular file" for a FIFO, device or socket, "File too large" beyond
  // 256 MiB, and FreeType's text otherwise, such as "unknown file format";
  // "Out of memory" (out-of-memory error) when the bytes cannot be held.
  static std::shared_ptr<const Font> Load(const std::string& path);

  // The font in bytes, which the Font keeps; name stands for the path in
  // messages. Raises the same FreeType errors as Load, and "Out of memory".
  static std::shared_ptr<const Font> FromBytes(std::vector<std::uint8_t> bytes,
                                               const std::string& name);

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  // The path or name it was loaded from.
  const std::string& Name() const;
  // The bytes as read, but for a file that ends inside its glyph table:
  // the table is then cut to what the file holds, so that the glyphs there
  // load and the others do not (GlyphInfo says which).
  const std::vector<std::uint8_t>& Bytes() const;
  // Whether the file ends inside its glyph table.
  bool GlyphTableCut() const;
  bool HasAppleRoman() const;
  // Outline glyphs; a bitmap face has no em square to measure against, and
  // its glyphs are not inspected (all GlyphInfo false but Mapped).
  bool Scalable() const;
  std::int64_t UnitsPerEm() const;
  // The glyph that code draws, through the selected character map.
  const GlyphInfo& Glyph(std::uint8_t code) const;

 private:
  struct Data;
  static std::shared_ptr<const Font> Inspected(std::vector<std::uint8_t> bytes,
                                               const std::string& name);
  explicit Font(std::unique_ptr<Data> data);
  std::unique_ptr<Data> data_;
};

}  // namespace velmora
