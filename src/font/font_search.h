// Finding a font file by its family name, as the desktop does: through
// fontconfig (the system's font configuration and its caches), so that
// "DejaVu Sans" or "Symbola" names the file the user's other programs would
// use. Touches the file system and fontconfig's caches; thread-safe (each
// call has its own configuration).
#pragma once

#include <string>
#include <string_view>

#include "velmora/request.h"

namespace velmora {

// The text as a path when it holds a '/' or a file of that name exists,
// else the file of the font fontconfig matches to it, with a style if the
// text names one ("DejaVu Sans:bold"). Raises the file-open error "no font
// named "<text>"" when no installed family has the name (fontconfig's
// fallback to another family does not count).
std::string FindFontFile(std::string_view text);

// The request's piece-set and caption fonts, where it names them, as their
// files (FindFontFile): what a front end does before Resolve, which reads
// files only, so that the library itself needs no fontconfig.
void FindNamedFonts(DiagramRequest& request);

}  // namespace velmora
