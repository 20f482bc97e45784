// Board squares, the marks and arrows drawn on them, and their texts ("e4",
// "e2e4", comma lists of either). A mark or an arrow may start with a colour
// letter, as web diagram services write them: G, R, B or Y for green, red,
// blue or yellow ("Ge6g8,Rh7"); an arrow of one square is a circle on it.
// The parsers are pure and raise the conversion errors named below; front
// ends put the option's or field's name in front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/color.h"
#include "velmora/export.h"

namespace velmora {

// File 0 (a) to 7 (h), rank 0 (rank 1) to 7 (rank 8).
struct Square {
  std::int32_t File = 0;
  std::int32_t Rank = 0;

  friend bool operator==(const Square&, const Square&) = default;
};

// Whether the square is one of the board's 64.
constexpr bool OnBoard(Square square) {
  return square.File >= 0 && square.File < 8 && square.Rank >= 0 && square.Rank < 8;
}

// From the centre of one square to the centre of another; from a square to
// itself, a circle on it.
struct Arrow {
  Square From;
  Square To;
  std::optional<Color> Tint = std::nullopt;  // its own colour; nothing: the options' arrow colour

  friend bool operator==(const Arrow&, const Arrow&) = default;
};

// A square filled with a colour beneath its glyph.
struct Mark {
  Square At;
  std::optional<Color> Tint = std::nullopt;  // its own colour; nothing: the options' mark colour

  friend bool operator==(const Mark&, const Mark&) = default;
};

// The colour of a letter G, R, B or Y (opaque), nothing for any other. A
// parsed mark takes it at LetterMarkAlpha, an arrow at LetterArrowAlpha.
inline constexpr std::uint8_t LetterMarkAlpha = 0x80;
inline constexpr std::uint8_t LetterArrowAlpha = 0xB0;
VELMORA_API std::optional<Color> LetterColor(char letter);

// "e4": "a1".
VELMORA_API std::string SquareName(Square square);

// The text ParseMark and ParseArrow read back as the same mark or arrow:
// "Re4", "e4"; "Ge2e4", "h7" for a circle. A tint of no colour letter (at
// the parsers' alpha) is written as ColorText gives it, before the squares.
VELMORA_API std::string MarkText(const Mark& mark);
VELMORA_API std::string ArrowText(const Arrow& arrow);

// A file letter a to h and a rank digit 1 to 8, the letter in either case.
// Raises "'<text>' is not a square such as e4".
VELMORA_API Square ParseSquare(std::string_view text);

// Squares separated by commas, such as "e4,d5"; every item must be a square
// (an empty text is no list). Raises ParseSquare's error for the first item
// that is not.
VELMORA_API std::vector<Square> ParseSquares(std::string_view list);

// A square, after a colour letter or not: "e4", "Re4". Raises "'<text>' is
// not a square such as e4 or Re4".
VELMORA_API Mark ParseMark(std::string_view text);

// Marks separated by commas, such as "e4,Rd5". Raises ParseMark's error for
// the first item that is not one.
VELMORA_API std::vector<Mark> ParseMarks(std::string_view list);

// Two different squares such as "e2e4", or one square for a circle, either
// after a colour letter or not ("Ge2e4", "Rh7"). Raises "'<text>' is not an
// arrow such as e2e4, a circle such as e4, or one of them after G, R, B or
// Y".
VELMORA_API Arrow ParseArrow(std::string_view text);

// Arrows separated by commas, such as "e2e4,Rg8f6". Raises ParseArrow's
// error for the first item that is not one.
VELMORA_API std::vector<Arrow> ParseArrows(std::string_view list);

// A move in UCI: two different squares, and a promotion to q, r, b or n
// ("e7e8q"), which is left out. Raises "'<text>' is not a move such as e2e4
// or e7e8q".
VELMORA_API Arrow ParseMove(std::string_view text);

}  // namespace velmora
