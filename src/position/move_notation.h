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
struct MoveContext {
  bool Given = false;                // false: no context
  const Position* Before = nullptr;  // before the last move played; nothing: at the start
  std::string_view LastSan;

  // " after 23. Nf3", " at the start" or nothing.
  std::string Text() const;
};

Move ResolveMove(const Position& position, std::string_view text, const MoveContext& context);

// The SAN of a legal move of the position.
std::string SanOf(const Position& position, const Move& move);

// Whether the word of a move list is a move number ("12.", "12...") or a
// result ("1-0", "0-1", "1/2-1/2", "*"), which a list tolerates.
bool IsMoveNumber(std::string_view word);
bool IsResult(std::string_view word);

}  // namespace velmora
