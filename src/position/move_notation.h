// Moves as text: reading SAN or UCI against a position's legal moves, and
// writing SAN. The errors name the move, the side and where the move was met
// (the context, such as " after 23. Nf3"), so that a move list, a PGN game
// and a single move share one wording.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/position.h"

namespace velmora {

// The legal move the text names. Raises (conversion error) "'<text>' is not
// a legal move for White<context>", "'<text>' is not a move in SAN or
// UCI<context>" or "'<text>' is ambiguous for White<context>: Nbd2 or Nfd2".
// legal: the position's legal moves.
Move ResolveMove(const Position& position, std::string_view text, const std::string& context,
                 const std::vector<Move>& legal);

// The move's SAN among the position's legal moves (which must include it).
std::string SanOf(const Position& position, const Move& move, const std::vector<Move>& legal);

// Whether the word of a move list is a move number ("12.", "12...") or a
// result ("1-0", "0-1", "1/2-1/2", "*"), which a list tolerates.
bool IsMoveNumber(std::string_view word);
bool IsResult(std::string_view word);

}  // namespace velmora
