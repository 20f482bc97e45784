// The input of a batch: one diagram a line, "[NAME<TAB>]POSITION", where
// POSITION is a FEN or an EPD line (velmora/epd.h), or a FEN or "startpos"
// followed by "moves" and moves in SAN or UCI, as engines are told a
// position. Blank lines and lines starting with '#' are skipped. A PGN input
// gives one entry for each position of each game that a PlyChoice names,
// named GGGGGG-PPP (game from 1, ply from 0). The functions are pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/position.h"

namespace velmora {

struct BatchEntry {
  std::size_t LineNumber = 0;    // from 1
  std::string Name;              // the picture's file name without ".png", made safe
  std::string Position;          // the FEN to parse: the position, or an EPD line's four fields
  std::string Moves;             // played from Position ("startpos" included) before drawing
  std::optional<Move> LastMove;  // of a PGN's position, the move that led there
};

// Which positions of each game of a PGN input are drawn.
struct PlyChoice {
  enum class Kind { All, Last, One } Which = Kind::Last;
  std::size_t Ply = 0;  // of One
};

// "all", "last" or a ply number; nothing for any other text.
std::optional<PlyChoice> ParsePlyChoice(std::string_view text);

// "000003-042": the picture name of a game's ply.
std::string GamePlyName(std::size_t game, std::size_t ply);

// The entry of one line (without its line end), or nothing for a line that
// is skipped. NAME comes from the line, else from the EPD id operation, else
// it is the line number with six digits ("000042").
std::optional<BatchEntry> ParseBatchLine(std::string_view line, std::size_t lineNumber);

// A name as a file name of its own: '/' and control bytes become '_', as does
// a leading '.', so the picture never leaves the output directory or hides.
std::string SafeFileName(std::string_view name);

// One of Count shards: the entries whose index i (from 0, counting the lines
// not skipped) has i mod Count = Index.
struct Shard {
  std::uint64_t Index = 0;
  std::uint64_t Count = 1;

  bool Holds(std::uint64_t entryIndex) const { return entryIndex % Count == Index; }
};

// "K/N" with 0 <= K < N; nothing for any other text.
std::optional<Shard> ParseShard(std::string_view text);

}  // namespace velmora
