// A chess position as FEN: ParseFen checks a FEN strictly and gives it as a
// Fen struct, or the first FenProblem with the offset of the byte at fault.
// Checked: eight ranks of eight squares of PNBRQKpnbrqk and digits 1 to 8
// (never two digits in a row), then, as far as they are given, the side to
// move (w or b), the castling rights (- or letters of KQkq, or file letters
// as Chess960 FENs write them, each at most once), the en passant square (-
// or a square on rank 3 or 6) and the two move counts (non-negative decimal
// numbers). Fields are separated by blanks (spaces or tabs), and whitespace
// around the FEN (a line's end, as read from a file, included) is no part
// of it; a FEN of its placement alone is whole. ReadFenLeniently takes any text the way
// velmora2 does, for drawing a placement unchecked. Parse once and pass the
// struct on. All functions are pure and raise nothing but std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmora/export.h"

namespace velmora {

enum class Side { White, Black };

// The piece letters of a placement: white's pawn, knight, bishop, rook,
// queen and king, then black's.
inline constexpr std::string_view PieceLetters = "PNBRQKpnbrqk";
inline constexpr std::size_t PieceKinds = 6;

// One blank-separated field as written, and where it starts in the text.
struct FenField {
  std::string Text;
  std::size_t Offset = 0;

  friend bool operator==(const FenField&, const FenField&) = default;
};

struct Fen {
  std::string Placement;           // the first field: ranks 8 to 1, separated by '/'
  std::optional<Side> SideToMove;  // nothing when not given (or, read leniently, not w or b)
  std::string Castling;            // "-" or the letters; empty when not given
  std::string EnPassant;           // "-" or the square; empty when not given
  std::optional<std::uint64_t> HalfmoveClock;
  std::optional<std::uint64_t> FullmoveNumber;
  std::vector<FenField> Fields;  // every field given, the placement first

  friend bool operator==(const Fen&, const Fen&) = default;
};

struct FenProblem {
  std::string Message;  // what is wrong and where, such as "rank 5 has 9 squares"
  // The first byte at fault; the byte after the field (or the FEN's length)
  // when something is missing at its end.
  std::size_t Offset = 0;

  friend bool operator==(const FenProblem&, const FenProblem&) = default;
};

// The position of a well-formed FEN, else its first problem reading from
// its start.
VELMORA_API std::variant<Fen, FenProblem> ParseFen(std::string_view text);

// The fields of any text split at spaces, unchecked: the placement is the
// first word (empty when there is none), the side to move the second word
// when it is w or b, the castling and en passant fields the third and
// fourth words, the counts the fifth and sixth when they are numbers. The
// placement is drawn as it is, up to its first byte that is no piece, digit
// or '/'.
VELMORA_API Fen ReadFenLeniently(std::string_view text);

// Why the side to move of the position cannot be shown, such as "the FEN
// gives no side to move"; nothing when it can.
VELMORA_API std::optional<std::string> SideToMoveProblem(const Fen& position);

// Three lines, each ended by a line feed: "invalid FEN: <message>", the FEN
// indented by two blanks with its control bytes shown as '?', and a caret
// under the byte at fault (counting a UTF-8 character as one column).
VELMORA_API std::string FenProblemReport(std::string_view text, const FenProblem& problem);

}  // namespace velmora
