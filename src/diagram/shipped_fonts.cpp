#include "velmora/shipped_fonts.h"

#include <sys/stat.h>

namespace velmora {

namespace {

// Something other than a directory is there (velmora2's rule for its font).
bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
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

}  // namespace velmora
