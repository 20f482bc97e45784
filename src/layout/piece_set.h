// A set of pieces from any font with the Unicode chess symbols (U+2654 to
// U+265F): the white symbols for the white pieces, the black ones for the
// black, drawn as outlines over the diagram font's squares or the solid
// ones, so that the common type faces can stand in for the diagram font's
// own pieces. One scale for the whole set brings its largest ink to
// SetExtent of a square, as the shipped fonts' pieces are, and each piece's
// ink is centred in its square. A white piece's inside is its black
// symbol's silhouette, filled beneath it. Pure but for the errors below.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "font/scene_path.h"
#include "velmora/font.h"

namespace velmora {

// The largest ink of the shipped fonts' pieces, in squares.
inline constexpr double SetExtent = 0.84;
inline constexpr std::size_t SetPieces = 12;

struct PieceSet {
  // In squares from the cell's lower-left corner, y upward, by PieceIndex.
  std::array<ScenePath, SetPieces> Outline;
  std::array<ScenePath, SetPieces> Inside;  // a white piece's silhouette; empty for black ones
};

// 0 to 5 for the white pawn to king of the light-square codes "pnbrqk",
// 6 to 11 for the black "omvtwl"; -1 for any other byte.
int PieceIndex(char lightSquareCode);

// The symbol a piece is drawn with.
char32_t PieceSymbol(int index);

// Raises the conversion error "font "<name>" lacks the chess symbols U+2654
// (white king), ..." naming every one it lacks, and GlyphOutlines' error.
std::shared_ptr<const PieceSet> LoadPieceSet(std::shared_ptr<const Font> font);

}  // namespace velmora
