/*
 * Resolves a font option to a file, shipped names first and by exact match.
 */
#include "velmora/font_lookup.h"

#include "settings/path_rules.h"

namespace velmora {

std::string FontFileFor(const std::string& value, const std::string& programDirectory) {
  for (const ShippedFont& font : ShippedFonts) {
    if (value == font.Name) return programDirectory + font.File;
  }
  // An empty value stops here: joined below, it would name programDirectory itself.
  if (PathExists(value) || value.empty() || value.front() == '/') return value;
  const std::string besideProgram = programDirectory + value;
  return PathExists(besideProgram) ? besideProgram : value;
}

}  // namespace velmora
