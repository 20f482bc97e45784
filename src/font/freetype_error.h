// FreeType's text for one of its error codes, such as "unknown file format",
// from the table fterrors.h offers; "unknown FreeType error" for a code it
// does not list. Pure.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace velmora {

const char* FreeTypeErrorText(FT_Error error);

}  // namespace velmora
