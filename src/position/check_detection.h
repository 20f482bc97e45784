// Whether a king stands in check, judged from the piece placement alone: the
// pieces' attack rules (pawns diagonally forward, knights' jumps, kings one
// step, bishops, rooks and queens along lines that the first piece on them
// blocks), with no move history and no legality beyond that. A placement is
// read the way the diagram lays it out (rank 8 first, digits for empty
// squares); a byte that is no piece, digit or '/' ends it, and squares past
// the eighth file or rank are left out. Pure; no errors.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "velmora/fen.h"
#include "velmora/square.h"

namespace velmora {

// The piece letter of every square ('P' white pawn ... 'k' black king, ' '
// empty), indexed by rank x 8 + file.
using PieceBoard = std::array<char, 64>;

PieceBoard PiecesOfPlacement(std::string_view placement);

// Whether a piece of the attacker's side attacks the square.
bool SquareAttacked(const PieceBoard& board, Square square, Side attacker);

// The square of the side's king when a piece of the other side attacks it;
// with several kings of that side, the first attacked one from a1 on.
std::optional<Square> CheckedKing(std::string_view placement, Side side);

}  // namespace velmora
