// Which font file a font option names: one of the fonts shipped beside the
// program, found in its directory (the build tree's top, or lib/velmora2 of
// an installation, whose link in bin resolves there), or a path.
#pragma once

#include <string>

namespace velmora {

struct ShippedFont {
  const char* Name;
  const char* File;  // relative to the program's directory
};

inline constexpr ShippedFont ShippedFonts[] = {
    {"tolvendi", "fonts/tolvendi/tolvfont.ttf"},
    {"tolvendi-serif", "fonts/tolvendi-serif/tolvfont-serif.ttf"},
    {"tolvendi-sans", "fonts/tolvendi-sans/tolvfont-sans.ttf"},
    {"tolvendi-small", "fonts/tolvendi-small/tolvfont-small.ttf"},
};
inline constexpr char DefaultFontName[] = "tolvendi";

// The file to load for value: a shipped font's name gives its file in
// programDirectory (which ends in "/"); any other value is a path, taken as
// it is when it names a file, else, when relative, in programDirectory when
// a file is there (the rule of velmora2's font setting). A path found
// nowhere is returned as given, for the loading error to name.
std::string FontFileFor(const std::string& value, const std::string& programDirectory);

}  // namespace velmora
