// A chess position that can be played from: the pieces, the side to move,
// the castling rights, the en passant square and the two move counts, with
// the rules of chess exact (castling through or out of check, en passant
// including the pinned pawn, promotions and under-promotions, pins and
// discovered checks). Moves are read in SAN ("Nf3", "exd6", "e8=Q+", "O-O",
// "0-0", with or without check and annotation suffixes such as "!?") or UCI
// ("g1f3", "e7e8q") and written in either. Castling is the king's move of two
// squares; Chess960 positions are not played.
//
// Position is a small value type (copy it freely); its functions are pure
// and thread-safe. Errors are VelmoraError of the conversion kind: a FEN that
// ParseFen refuses (its report), a position no game can be played from, a
// move that is not legal or is ambiguous (naming its candidates).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/export.h"
#include "velmora/fen.h"
#include "velmora/square.h"

namespace velmora {

enum class Promotion : std::uint8_t { None, Knight, Bishop, Rook, Queen };

struct Move {
  Square From;
  Square To;
  velmora::Promotion Promotion = velmora::Promotion::None;

  friend bool operator==(const Move&, const Move&) = default;
};

// Castling rights as bits.
inline constexpr std::uint8_t WhiteKingSide = 1;
inline constexpr std::uint8_t WhiteQueenSide = 2;
inline constexpr std::uint8_t BlackKingSide = 4;
inline constexpr std::uint8_t BlackQueenSide = 8;

// What a position is made of, as FEN writes it.
struct PositionState {
  // The piece letter of every square ('P' ... 'k', ' ' empty), indexed by
  // rank x 8 + file.
  std::array<char, 64> Pieces{};
  Side ToMove = Side::White;
  std::uint8_t Castling = 0;  // the bits above
  std::optional<Square> EnPassant;
  std::uint64_t HalfmoveClock = 0;
  std::uint64_t FullmoveNumber = 1;

  friend bool operator==(const PositionState&, const PositionState&) = default;
};

struct PlayedLine;

class VELMORA_API Position {
 public:
  // The starting position of a game.
  static Position Start();
  // The position of a FEN: its placement and side to move at least (the
  // castling rights and en passant square are then none, the counts 0 and
  // 1). Raises ParseFen's report, and "the FEN cannot be played from: <why>"
  // for a side without exactly one king, a pawn on the first or last rank,
  // the side not to move in check, a castling right without its king and
  // rook at home, an en passant square no pawn has just passed, or castling
  // rights in Chess960's file letters.
  static Position FromFen(std::string_view text);
  // "startpos" is the starting position, anything else FromFen.
  static Position FromText(std::string_view text);

  const PositionState& State() const { return state_; }
  Side ToMove() const { return state_.ToMove; }
  // The piece letter on the square, ' ' when empty.
  char PieceAt(Square square) const;

  std::vector<Move> LegalMoves() const;
  bool IsLegal(const Move& move) const;
  // Plays the move; raises "'<uci>' is not a legal move for White" when it
  // is not legal here, and leaves the position as it was.
  void Play(const Move& move);
  Position After(const Move& move) const;

  // The whole FEN, six fields (the castling rights in the order KQkq).
  std::string Fen() const;
  // The FEN as ParseFen gives it, for the renderer.
  velmora::Fen FenFields() const;

  bool InCheck() const;
  // The square of the side to move's king when it stands in check.
  std::optional<Square> CheckedKing() const;
  bool IsCheckmate() const;
  bool IsStalemate() const;

  // A legal move in SAN or UCI. Raises "'<text>' is not a legal move for
  // White", "'<text>' is not a move in SAN or UCI" or "'<text>' is
  // ambiguous for White: Nbd2, Nfd2".
  Move ParseMove(std::string_view text) const;
  // The move in SAN with "+" or "#" ("Nbd2", "exd6", "e8=Q+", "O-O"); raises
  // Play's error for an illegal move.
  std::string San(const Move& move) const;
  // The move in UCI ("e2e4", "e7e8q", castling as "e1g1").
  static std::string Uci(const Move& move);

  friend bool operator==(const Position&, const Position&) = default;

 private:
  explicit Position(const PositionState& state) : state_(state) {}
  friend struct PlayedLine;  // plays the moves it has just found legal

  PositionState state_;
};

// A game's moves from a position: the position, the moves played and every
// position they reach, so that a front end can draw any ply of it.
struct VELMORA_API PlayedLine {
  std::vector<Position> Positions{Position::Start()};  // the start, then one a move
  std::vector<Move> Moves;
  std::vector<std::string> Written;  // each move as it was given

  std::size_t Plies() const { return Moves.size(); }
  // The position after that many moves (0: the start); raises the range
  // error "ply K is past the end of the game (N plies)".
  const Position& PositionAt(std::size_t ply) const;
  const Position& Final() const { return Positions.back(); }
  // The last move played before that ply, nothing at ply 0.
  std::optional<Move> MoveBefore(std::size_t ply) const;
  // Plays one more move in SAN or UCI, with PlayMoves' errors.
  void Play(std::string_view move);
  // Every move as San writes it (computed: replaying a game need not write
  // its moves).
  std::vector<std::string> SanMoves() const;
};

// How a move is written after the moves before it: "23. Nf3", "23... Nf3".
VELMORA_API std::string NumberedMove(const Position& before, std::string_view san);

// Plays a list of moves in SAN or UCI from the position: blanks or commas
// between them, move numbers ("1.", "12...") and a result ("1-0", "*")
// tolerated. Raises "'Qxe4' is not a legal move for White after 23. Nf3"
// (the move before as it was written, or "... at the start" before any
// move), and the ambiguous move's error with its candidates.
VELMORA_API PlayedLine PlayMoves(const Position& start, std::string_view moves);

// The same for moves given one by one.
VELMORA_API PlayedLine PlayMoves(const Position& start, const std::vector<std::string>& moves);

}  // namespace velmora
