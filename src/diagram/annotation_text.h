// Annotations written the way web diagram services take them: a square
// ("h7") or a move ("e6g8"), optionally after a colour letter, G, R, B or Y
// for green, red, blue or yellow ("Ge6g8,Rh7"), and the last move in UCI,
// with a promotion letter ("e7e8q"). Pure; a text that is no annotation
// gives nothing, and the caller names the option.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "diagram/board_layout.h"

namespace velmora {

// The colour letters: 0xRRGGBB of G, R, B and Y; nothing for any other.
std::optional<std::uint32_t> AnnotationColourRgb(char letter);

struct AnnotatedSquare {
  Square At;
  std::optional<char> Colour;  // its letter, when one was given
};

struct AnnotatedMove {
  Square From;
  Square To;  // the same square as From: a circle on it
  std::optional<char> Colour;
};

// "e4" or "Re4".
std::optional<AnnotatedSquare> ParseAnnotatedSquare(std::string_view text);

// "e2e4", "Ge2e4" (two different squares), or a square as ParseAnnotatedSquare
// takes it, for a circle.
std::optional<AnnotatedMove> ParseAnnotatedMove(std::string_view text);

struct LastMove {
  Square From;
  Square To;
};

// "e2e4", or "e7e8q" with a promotion to q, r, b or n; two different squares.
std::optional<LastMove> ParseLastMove(std::string_view text);

}  // namespace velmora
