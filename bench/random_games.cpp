// Writes COUNT random legal games (random_games.h) as OUT.pgn and their final
// positions as OUT.txt, batch lines named as the PGN batch names them, for
// bench/moves.sh.
#include "random_games.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora_random_games COUNT OUT\n");
    return 2;
  }
  const velmora::bench::RandomGames games =
      velmora::bench::MakeRandomGames(static_cast<std::size_t>(std::atol(argv[1])));
  std::ofstream(std::string(argv[2]) + ".pgn") << games.Pgn;
  std::ofstream fens(std::string(argv[2]) + ".txt");
  for (std::size_t i = 0; i < games.FinalFens.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%06zu", i + 1);
    fens << name << "-final\t" << games.FinalFens[i] << '\n';
  }
  std::printf("%zu\n", games.Plies);
  return 0;
}
