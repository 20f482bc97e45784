// `velmora check-font --pieces`: for people who bring a font for a piece
// set. Loads it and prints, for each of the twelve Unicode chess symbols,
// the code, the piece, whether the character map has it, whether its glyph
// has ink, and its box in font units and in squares as the set places it;
// then a summary line and a verdict: whether the font gives a piece set, and
// if not, the symbols it lacks.
#pragma once

#include <ostream>
#include <string>

namespace velmora {

// The exit status: 0 when every symbol is mapped and has ink, 1 otherwise.
// Raises the loading errors of Font::Load.
int RunCheckPieces(const std::string& fontPath, std::ostream& out);

}  // namespace velmora
