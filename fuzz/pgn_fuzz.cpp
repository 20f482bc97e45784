// The PGN reader on arbitrary bytes: every call reads a game, refuses one or
// ends the text, so reading ends; a game read holds one position more than
// its moves, each the last one played; a refusal names where it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "velmora/error.h"
#include "velmora/pgn.h"

using velmora::fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  velmora::PgnReader reader(text);
  // A game takes at least one byte of the text.
  for (std::size_t calls = 0; calls <= size + 1; ++calls) {
    try {
      const auto game = reader.Next();
      if (!game) return 0;
      const velmora::PlayedLine& line = game->MainLine;
      Require(line.Positions.size() == line.Moves.size() + 1, "a position a move, and the start");
      for (std::size_t ply = 0; ply < line.Moves.size(); ++ply) {
        Require(line.Positions[ply].After(line.Moves[ply]) == line.Positions[ply + 1],
                "each position is the one the move before it reaches");
      }
    } catch (const velmora::VelmoraError& error) {
      const std::string_view message = error.Message();
      Require(message.starts_with("game ") || message.starts_with("line "),
              "a refusal names the game or the line");
    }
  }
  Require(false, "reading ends");
  return 0;
}
