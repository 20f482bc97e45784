// The rules of piece movement on a PositionState: the legal moves of the side
// to move, playing a move, and whether a king stands attacked. The board is a
// plain mailbox of 64 squares: this serves diagrams and move input, where a
// position sees a few hundred moves, not a search. Pure; no errors.
#pragma once

#include <optional>
#include <vector>

#include "velmora/position.h"

namespace velmora {

// Every legal move of the side to move, promotions once for each piece.
std::vector<Move> LegalMovesOf(const PositionState& state);

// The legal moves of the pieces of that kind ('P' ... 'K'; '\0' for all)
// to that square (nothing: to any) that keep holds for. Generating and checking every move is the
// cost, so a caller that wants a few (a SAN's candidates) asks for those alone.
using MoveFilter = bool (*)(const PositionState& state, const Move& move, const void* context);
std::vector<Move> LegalMovesWhere(const PositionState& state, char kind, std::optional<Square> to,
                                  MoveFilter keep, const void* context);

// Whether the side to move has any legal move (cheaper than counting them).
bool HasLegalMove(const PositionState& state);

// Plays a move that LegalMovesOf gives: moves the rook when castling,
// removes the pawn taken en passant, and updates the rights, the en passant
// square (after every double step) and the counts.
void ApplyMove(PositionState& state, const Move& move);

// The square of the side's king (the first from a1 on), nothing without one.
std::optional<Square> KingOf(const PositionState& state, Side side);

// Whether the side's king is attacked by the other side.
bool KingAttacked(const PositionState& state, Side side);

// The piece letter of the kind for the side ('N' or 'n').
char PieceOf(Side side, char upperLetter);

Side Opponent(Side side);

}  // namespace velmora
