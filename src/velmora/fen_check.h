// The strict check of a FEN that `velmora render` makes unless asked to be
// lenient: eight ranks of eight squares of PNBRQKpnbrqk and digits 1 to 8
// (never two digits in a row), then, as far as they are given, the side to
// move (w or b), the castling rights (- or letters of KQkq, or file letters
// as Chess960 FENs write them, each at most once), the en passant square (-
// or a square on rank 3 or 6) and the two move counts (non-negative decimal
// numbers). Fields are separated by blanks; a FEN of its placement alone is
// whole. Pure; no errors raised.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct FenProblem {
  std::string Message;  // what is wrong and where, such as "rank 5 has 9 squares"
  // The first byte at fault; the byte after the field (or the FEN's length)
  // when something is missing at its end.
  std::size_t Offset = 0;

  friend bool operator==(const FenProblem&, const FenProblem&) = default;
};

// The first problem of the FEN, reading from its start; nothing when it is
// well formed.
std::optional<FenProblem> CheckFen(std::string_view fen);

// Three lines, each ended by a line feed: "invalid FEN: <message>", the FEN
// indented by two blanks with its control bytes shown as '?', and a caret
// under the byte at fault (counting a UTF-8 character as one column).
std::string FenProblemReport(std::string_view fen, const FenProblem& problem);

}  // namespace velmora
