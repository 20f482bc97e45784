/*
 * Makes a played line of a move input and picks one position from it, the last when no ply is
 * given.
 */
#include "velmora/move_input.h"

namespace velmora {

PlayedLine LineOf(const MoveInput& input) {
  // With a PGN given, Start and Moves are not read.
  if (input.Pgn) return ReadPgnGame(*input.Pgn, input.Game).MainLine;
  return PlayMoves(Position::FromText(input.Start), input.Moves);
}

ChosenPosition ChoosePosition(const PlayedLine& line, std::optional<std::size_t> ply) {
  const std::size_t at = ply.value_or(line.Plies());
  return {line.PositionAt(at), line.MoveBefore(at), at};
}

ChosenPosition ChoosePosition(const MoveInput& input) {
  return ChoosePosition(LineOf(input), input.Ply);
}

Arrow MoveArrow(const Move& move) { return Arrow{move.From, move.To}; }

}  // namespace velmora
