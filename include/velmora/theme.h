// The named looks of a board (print, brown, blue, green, grey) applied to a
// request: print is the font's own hatched squares in the diagram's default
// colours; the others are solid squares with dark pieces, coordinates in a
// colour of their own and a light background. Options given after a theme
// win over it. Pure.
#pragma once

#include <string>
#include <string_view>

#include "velmora/export.h"
#include "velmora/options.h"

namespace velmora {

// Sets the squares, the ink, the coordinates' colour, the background and the
// colours of marks, arrows, the last move and the check of the theme, its
// name in any letter case. Raises the conversion error "'<text>' is not a
// theme: print, brown, blue, green, grey".
VELMORA_API void ApplyTheme(DiagramOptions& options, std::string_view name);

// "print, brown, blue, green, grey", for help texts.
VELMORA_API std::string ThemeNames();

}  // namespace velmora
