// Random legal games: each input byte picks one of the legal moves (the first
// byte picks the starting position among a few with castling, en passant and
// promotions near). The game written in SAN and in UCI and played again
// reaches the same positions, every position reached reads back from its own
// FEN as itself, and the move lists agree with the end of the game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "velmora/position.h"

namespace {

using velmora::fuzzing::Require;

constexpr const char* Starts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const velmora::Position start =
      velmora::Position::FromFen(Starts[data[0] % (sizeof(Starts) / sizeof(Starts[0]))]);
  std::vector<velmora::Position> reached{start};
  std::string sanText;
  std::vector<std::string> ucis;
  for (std::size_t i = 1; i < size && i <= 400; ++i) {
    const velmora::Position& here = reached.back();
    const std::vector<velmora::Move> moves = here.LegalMoves();
    if (moves.empty()) {
      Require(here.IsCheckmate() != here.IsStalemate(), "no move is mate or stalemate");
      break;
    }
    const velmora::Move& move = moves[data[i] % moves.size()];
    const std::string san = here.San(move);
    Require(here.ParseMove(san) == move, "a move's SAN names it");
    Require(here.ParseMove(velmora::Position::Uci(move)) == move, "a move's UCI names it");
    // Numbered as a game is written: "1. e4 e5 2. Nf3", "3... a6" at a start with Black.
    const bool numbered = here.ToMove() == velmora::Side::White || sanText.empty();
    sanText += (numbered ? velmora::NumberedMove(here, san) : san) + ' ';
    ucis.push_back(velmora::Position::Uci(move));
    reached.push_back(here.After(move));
    const velmora::Position& after = reached.back();
    Require(velmora::Position::FromFen(after.Fen()) == after, "a position reads back from its FEN");
    Require(velmora::Position::FromFen(after.Fen()).Fen() == after.Fen(),
            "the FEN is written alike");
    Require((san.back() == '+' || san.back() == '#') == after.InCheck(), "a check is written");
    Require((san.back() == '#') == after.IsCheckmate(), "a mate is written");
  }
  const velmora::PlayedLine bySan = velmora::PlayMoves(start, sanText);
  const velmora::PlayedLine byUci = velmora::PlayMoves(start, ucis);
  Require(bySan.Positions == reached, "the game in SAN reaches the same positions");
  Require(byUci.Positions == reached, "the game in UCI reaches the same positions");
  Require(bySan.SanMoves() == byUci.SanMoves(), "both write the same SAN");
  return 0;
}
