// Move input as every front end takes it: a position (a FEN or "startpos")
// and moves after it, or one game of a PGN text, and the ply to draw. One
// place plays the moves and picks the game, so the command, the service and
// the Python module read them alike. Pure; raises the conversion errors of
// Position, PlayMoves and the PGN reader, and the range errors of
// ReadPgnGame and PlayedLine::PositionAt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "velmora/export.h"
#include "velmora/pgn.h"
#include "velmora/position.h"
#include "velmora/square.h"

namespace velmora {

struct MoveInput {
  std::string Start = "startpos";  // a FEN or "startpos"
  std::string Moves;               // SAN or UCI, as PlayMoves reads them
  std::optional<std::string> Pgn;  // a PGN text; then Start and Moves are not read
  std::size_t Game = 1;            // of the PGN, from 1
  std::optional<std::size_t> Ply;  // nothing: the last position
};

struct ChosenPosition {
  Position Reached;
  std::optional<Move> LastMove;  // the move that led there; nothing at the start
  std::size_t Ply = 0;
};

// The whole line the input names (the PGN game's main line).
VELMORA_API PlayedLine LineOf(const MoveInput& input);

// The position at the input's ply of that line.
VELMORA_API ChosenPosition ChoosePosition(const MoveInput& input);
VELMORA_API ChosenPosition ChoosePosition(const PlayedLine& line, std::optional<std::size_t> ply);

// The squares a move leaves and reaches, as the last move is drawn.
VELMORA_API Arrow MoveArrow(const Move& move);

}  // namespace velmora
