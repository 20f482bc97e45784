#include "velmora/shipped_fonts.h"

#include "base/filesystem.h"

namespace velmora {

namespace {

// Something other than a directory is there (velmora2's rule for its font).
bool Exists(const std::string& path) {
  const FileKind kind = KindOf(path);
  return kind != FileKind::Missing && kind != FileKind::Directory;
}

}  // namespace

std::string FindFont(const std::string& font, const std::string& directory) {
  for (const ShippedFont& shipped : ShippedFonts) {
    if (font == shipped.Name) return directory + shipped.File;
  }
  if (Exists(font) || font.empty() || font.front() == '/') return font;
  const std::string inDirectory = directory + font;
  return Exists(inDirectory) ? inDirectory : font;
}

std::string FindCaptionFont(const std::string& directory) { return directory + CaptionFontFile; }

}  // namespace velmora
