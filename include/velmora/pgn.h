// Games in PGN, the text that chess programs and databases exchange: one or
// many games, each its tags ([Event "..."], with \" and \\ escapes) and its
// movetext (move numbers "12." and "12...", SAN moves with suffixes such as
// "!?", comments {...} and ;..., NAGs $n, nested variations, a result). The
// main line is played; variations, comments and NAGs are read past. Lines
// starting with '%' are skipped, CRLF line ends and a UTF-8 byte-order mark
// are read as any other text, "[SetUp "1"]" with "[FEN "..."]" (or a FEN tag
// alone) starts a game from that position, and a comment before the first
// game's tags belongs to no game.
//
// Errors are VelmoraError of the conversion kind naming the game, the line
// and column and the move: "game 3, line 41, column 5: 'Qxe4' is not a legal
// move for White after 23. Nf3"; an ambiguous move lists its candidates.
// The reader reads a text it does not own; one reader is used by one thread
// at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/export.h"
#include "velmora/position.h"

namespace velmora {

struct PgnGame {
  std::size_t Number = 0;                                 // from 1, in the order of the text
  std::size_t Line = 0;                                   // the line where the game starts, from 1
  std::vector<std::pair<std::string, std::string>> Tags;  // as given, in order
  PlayedLine MainLine;
  std::string Result;  // the movetext's ("1-0", "0-1", "1/2-1/2", "*"), else the Result tag's

  // The value of the first tag of that name.
  VELMORA_API std::optional<std::string> Tag(std::string_view name) const;
};

class VELMORA_API PgnReader {
 public:
  // text must outlive the reader.
  explicit PgnReader(std::string_view text);

  // The next game, nothing after the last. Raises that game's error; the
  // reader then stands after it, so the next call reads the game after.
  std::optional<PgnGame> Next();

  // Reads past the next game without playing its moves, raising only what
  // keeps its end from being found; false when there was none.
  bool Skip();

  // The line where the game last read (or refused) starts, from 1.
  std::size_t GameLine() const { return gameLine_; }
  // How many games have been read, refused or skipped.
  std::size_t Games() const { return games_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t column_ = 1;
  std::size_t games_ = 0;
  std::size_t gameLine_ = 0;

  friend class PgnScanner;
};

// Every game of the text, raising the first game's error.
VELMORA_API std::vector<PgnGame> ReadPgn(std::string_view text);

// Game number (from 1) of the text, the games before it read past unplayed.
// Raises the range error "the PGN has N games, not M" (or "game 0: games are
// counted from 1"), and the game's own error.
VELMORA_API PgnGame ReadPgnGame(std::string_view text, std::size_t number);

}  // namespace velmora
