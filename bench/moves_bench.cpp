// Replaying games: PGN games read and played (each SAN resolved against the
// legal moves, every position kept), and the legal moves of a middle-game
// position. Counters give plies a second.
#include <benchmark/benchmark.h>

#include "random_games.h"
#include "velmora/pgn.h"

namespace {

void BM_ReplayPgn(benchmark::State& state) {
  const velmora::bench::RandomGames games = velmora::bench::MakeRandomGames(100);
  for (auto _ : state) {
    std::size_t plies = 0;
    velmora::PgnReader reader(games.Pgn);
    while (auto game = reader.Next()) plies += game->MainLine.Plies();
    benchmark::DoNotOptimize(plies);
  }
  state.counters["plies"] =
      benchmark::Counter(static_cast<double>(games.Plies) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayPgn)->Unit(benchmark::kMillisecond);

void BM_LegalMoves(benchmark::State& state) {
  const velmora::Position kiwipete = velmora::Position::FromFen(
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  for (auto _ : state) benchmark::DoNotOptimize(kiwipete.LegalMoves());
}
BENCHMARK(BM_LegalMoves);

}  // namespace
