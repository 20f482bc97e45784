#include "velmora/shipped_fonts.h"

#include "base/ascii_case.h"
#include "base/filesystem.h"

namespace velmora {

namespace {

// Something other than a directory is there (velmora2's rule for its font).
bool Exists(const std::string& path) {
  const FileKind kind = KindOf(path);
  return kind != FileKind::Missing && kind != FileKind::Directory;
}

// The directory's path with the "/" a name is appended after.
std::string WithSlash(const std::string& directory) {
  return directory.empty() || directory.back() == '/' ? directory : directory + '/';
}

}  // namespace

std::string FindFont(const std::string& font, const std::string& directory) {
  for (const ShippedFont& shipped : ShippedFonts) {
    if (EqualsInAnyCase(font, shipped.Name)) return WithSlash(directory) + shipped.File;
  }
  if (Exists(font) || font.empty() || font.front() == '/') return font;
  const std::string inDirectory = WithSlash(directory) + font;
  return Exists(inDirectory) ? inDirectory : font;
}

std::string FindCaptionFont(const std::string& directory) {
  return WithSlash(directory) + CaptionFontFile;
}

}  // namespace velmora
