// The diagram fonts that ship with the library, found by name in the
// directory they are installed in (the programs' directory: the build
// tree's top, or lib/velmora2 of an installation), and the one rule that
// turns a font option into the file to load.
#pragma once

#include <string>

#include "velmora/export.h"

namespace velmora {

struct ShippedFont {
  const char* Name;
  const char* File;  // relative to the fonts' directory
};

inline constexpr ShippedFont ShippedFonts[] = {
    {"tolvendi", "fonts/tolvendi/tolvfont.ttf"},
    {"tolvendi-serif", "fonts/tolvendi-serif/tolvfont-serif.ttf"},
    {"tolvendi-sans", "fonts/tolvendi-sans/tolvfont-sans.ttf"},
    {"tolvendi-small", "fonts/tolvendi-small/tolvfont-small.ttf"},
};

// The text face of captions, a copy of DejaVu Sans, relative to the fonts'
// directory.
inline constexpr char CaptionFontFile[] = "fonts/caption/DejaVuSans.ttf";

// directory is the one the fonts are installed in, holding fonts/ (the
// programs' directory), with or without a "/" at its end; "" is the
// current one.

// The caption face's file in directory.
VELMORA_API std::string FindCaptionFont(const std::string& directory);

// The file to load for font: a shipped font's name, in any letter case,
// gives its file in directory; any other value is a path, taken as it is when something other
// than a directory is there, else, when relative, in directory when
// something other than a directory is there. A path found nowhere is
// returned as given, for the loading error to name. Reads nothing but the
// file system's entries; no errors.
VELMORA_API std::string FindFont(const std::string& font, const std::string& directory);

}  // namespace velmora
