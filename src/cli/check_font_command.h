// `velmora check-font`: for people who bring their own diagram font. Loads
// it as velmora2 does and prints, for every code of DiagramCodes, the code
// and its character, whether the character map has it, whether its glyph
// loads and has ink, whether it fits the em square and whether its advance
// is one em, with the glyph's box and advance in font units; then a summary
// line and a verdict: whether the font can draw diagrams, and if not, the
// reasons counted. Optionally draws a specimen sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace velmora {

struct CheckFontRequest {
  std::string FontPath;              // the file to load
  std::optional<std::string> Sheet;  // where to write the specimen sheet
  std::int32_t SheetSize = 0;        // pixels per glyph on the sheet
};

// The exit status: 0 when every code velmora2 draws is mapped and loads and
// every mapped glyph fits the em square with an advance of one em, 1
// otherwise. Raises the loading errors of Font::Load and the errors of
// WriteSpecimenSheet.
int RunCheckFont(const CheckFontRequest& request, std::ostream& out);

}  // namespace velmora
