// Random legal games for the move benchmarks: each of a length drawn from
// 60 to 160 plies (a game that ends sooner is played again), the same for a
// seed, written as PGN (tags, numbered SAN, a result) with each game's final
// FEN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "velmora/position.h"

namespace velmora::bench {

struct RandomGames {
  std::string Pgn;
  std::vector<std::string> FinalFens;
  std::size_t Plies = 0;
};

inline RandomGames MakeRandomGames(std::size_t count, std::uint32_t seed = 1) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> lengths(60, 160);
  RandomGames games;
  while (games.FinalFens.size() < count) {
    const std::size_t length = lengths(random);
    Position position = Position::Start();
    std::string movetext;
    std::size_t ply = 0;
    for (; ply < length; ++ply) {
      const std::vector<Move> moves = position.LegalMoves();
      if (moves.empty()) break;
      const Move move =
          moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
      const std::string san = position.San(move);
      movetext += (position.ToMove() == Side::White ? NumberedMove(position, san) : san) + ' ';
      position.Play(move);
    }
    if (ply < length) continue;
    games.Pgn += "[Event \"Random game " + std::to_string(games.FinalFens.size() + 1) +
                 "\"]\n[Result \"*\"]\n\n" + movetext + "*\n\n";
    games.FinalFens.push_back(position.Fen());
    games.Plies += length;
  }
  return games;
}

}  // namespace velmora::bench
