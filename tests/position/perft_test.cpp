// The move generator against the published move-path counts of the usual six
// test positions, through the public header alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "velmora/position.h"

namespace velmora {
namespace {

std::uint64_t Perft(const Position& position, int depth) {
  const std::vector<Move> moves = position.LegalMoves();
  if (depth == 1) return moves.size();
  std::uint64_t paths = 0;
  for (const Move& move : moves) paths += Perft(position.After(move), depth - 1);
  return paths;
}

struct PerftCase {
  const char* Name;
  const char* Fen;
  std::vector<std::uint64_t> Counts;  // depth 1, 2, ...
};

// Depths whose counts run past a few million paths are left out to keep the
// sanitized test quick.
const PerftCase PerftCases[] = {
    {"start",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {20, 400, 8902, 197281, 4865609}},
    {"kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {48, 2039, 97862, 4085603}},
    {"position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"position4",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333}},
    {"position5",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487}},
    {"position6",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594}},
};

class PerftTest : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsEveryPathOfTheMoveTree) {
  const PerftCase& test = GetParam();
  const Position position = Position::FromFen(test.Fen);
  for (std::size_t depth = 1; depth <= test.Counts.size(); ++depth) {
    EXPECT_EQ(Perft(position, static_cast<int>(depth)), test.Counts[depth - 1])
        << test.Name << " at depth " << depth;
  }
}

INSTANTIATE_TEST_SUITE_P(StandardPositions, PerftTest, ::testing::ValuesIn(PerftCases),
                         [](const ::testing::TestParamInfo<PerftCase>& param) {
                           return std::string(param.param.Name);
                         });

}  // namespace
}  // namespace velmora
