// Finding a font file by its family name, as the desktop does: through
// fontconfig (the system's font configuration and its caches), so that
// "DejaVu Sans" or "Symbola" names the file the user's other programs would
// use; and the faces that hold the letters a caption's face lacks, as a
// desktop's text falls back on them. Touches the file system and
// fontconfig's caches; thread-safe (each call has its own configuration).
#pragma once

#include <cstddef>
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

// The most fallback faces a caption is given: a few scripts in one caption.
inline constexpr std::size_t MaxCaptionFallbacks = 4;

// The files of faces for the letters of the caption that its face lacks
// (CaptionFont, a file: after Resolve), into CaptionFallbacks, as
// caption_layout.h sets them: a letter its face's Unicode map does not have
// is asked of fontconfig, which sorts its faces for those letters (in the
// face's family first); each in that order that holds a letter still
// missing is taken, up to MaxCaptionFallbacks. Only scalable TrueType or
// OpenType faces that are not colour emoji, the first of their file, are
// taken (AutoCaption's letters are those of both its sentences). Letters
// no face has are left to the face's box. Asks nothing of fontconfig for a
// caption its face sets whole; raises nothing (a face that cannot be read
// is the drawer's error).
void FindCaptionFallbacks(DiagramOptions& options);

// The request resolved as a front end on this machine resolves it: the
// fonts it names by family found (FindNamedFonts), Resolve, then the
// caption's fallback faces (FindCaptionFallbacks). Raises what those raise.
ResolvedRequest ResolveWithInstalledFonts(DiagramRequest request, const std::string& fontDirectory,
                                          const Limits& limits = {});

}  // namespace velmora
