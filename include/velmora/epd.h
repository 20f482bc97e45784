// A line that gives a position the way chess files do: a FEN, or an EPD
// line, which has the FEN's first four fields (placement, side to move,
// castling, en passant) followed by operations such as `bm Nf3; id
// "WAC.001";`. A line is EPD only when its fifth word starts an operation
// (an opcode: a letter, then letters, digits or '_'); any other line is a
// FEN as a whole, so that a FEN's bad move count is named rather than taken
// for an operation. Words are separated by blanks (spaces, tabs, carriage
// returns). Pure; no errors but std::bad_alloc.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmora/export.h"

namespace velmora {

struct PositionLine {
  std::string Fen;         // the FEN to parse (ParseFen): the line, or its first four fields
  std::string Operations;  // an EPD line's operations; empty for a FEN
  bool Epd = false;
};

VELMORA_API PositionLine SplitPositionLine(std::string_view line);

// The operand of the first "id" operation of EPD operations, unquoted;
// nothing when there is none.
VELMORA_API std::optional<std::string> EpdId(std::string_view operations);

}  // namespace velmora
