// Board squares and arrows between them, and their texts ("e4", "e2e4",
// comma lists of either). The parsers are pure and raise the conversion
// errors named below; front ends put the option's or field's name in front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/export.h"

namespace velmora {

// File 0 (a) to 7 (h), rank 0 (rank 1) to 7 (rank 8).
struct Square {
  std::int32_t File = 0;
  std::int32_t Rank = 0;

  friend bool operator==(const Square&, const Square&) = default;
};

// From the centre of one square to the centre of another.
struct Arrow {
  Square From;
  Square To;

  friend bool operator==(const Arrow&, const Arrow&) = default;
};

// "e4": "a1".
VELMORA_API std::string SquareName(Square square);

// A file letter a to h and a rank digit 1 to 8, the letter in either case.
// Raises "'<text>' is not a square such as e4".
VELMORA_API Square ParseSquare(std::string_view text);

// Squares separated by commas, such as "e4,d5"; every item must be a square
// (an empty text is no list). Raises ParseSquare's error for the first item
// that is not.
VELMORA_API std::vector<Square> ParseSquares(std::string_view list);

// Two different squares such as "e2e4". Raises "'<text>' is not a move
// between two squares such as e2e4".
VELMORA_API Arrow ParseArrow(std::string_view text);

// Arrows separated by commas, such as "e2e4,g8f6". Raises ParseArrow's
// error for the first item that is not one.
VELMORA_API std::vector<Arrow> ParseArrows(std::string_view list);

}  // namespace velmora
