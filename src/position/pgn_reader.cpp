/*
 * Reads PGN text one game at a time. PgnReader keeps the text and the place in it; Next and Skip
 * each make a short-lived PgnScanner that moves that place over one game and gathers its tags,
 * main-line words and first problem without checking a move. Next then raises the problem or plays
 * the words; Skip throws the game away. ReadPgn and ReadPgnGame build on these two, so a game is
 * reached by scanning the ones ahead of it.
 */
#include <cctype>
#include <optional>
#include <string>

#include "position/move_notation.h"
#include "velmora/error.h"
#include "velmora/pgn.h"

namespace velmora {

namespace {

// A move of the main line and where it stands.
struct WrittenMove {
  std::string Text;
  std::size_t Line = 0;
  std::size_t Column = 0;
};

struct ScannedGame {
  std::size_t Line = 0;
  std::vector<std::pair<std::string, std::string>> Tags;
  std::size_t FenLine = 0;
  std::vector<WrittenMove> Moves;
  std::string Result;
  std::optional<std::string> Problem;  // the first, with its place
};

// The dot is left out so that "1.e4" splits into "1", the dot and "e4". The '/' is needed for
// "1/2-1/2", the '=' for promotions and the ':' for captures.
bool IsSymbolByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
         std::string_view("_+#=:/-").find(c) != std::string_view::npos;
}

std::string Games(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " game" : " games");
}

std::string Place(std::size_t line, std::size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// Reads the text of a PgnReader one game at a time, keeping the reader's
// place (byte, line and column) up to date.
class PgnScanner {
 public:
  explicit PgnScanner(PgnReader& reader) : r_(reader) {}

  // Nothing when only blanks, comments and escape lines remain.
  std::optional<ScannedGame> Scan() {
    SkipOutsideGames();
    if (AtEnd()) return std::nullopt;
    ScannedGame game;
    game.Line = r_.line_;
    r_.gameLine_ = r_.line_;
    // Counted before the game is read, so that a game with a problem has its number too.
    ++r_.games_;
    while (!AtEnd() && Peek() == '[') ReadTag(game);
    ReadMovetext(game);
    return game;
  }

 private:
  bool AtEnd() const { return r_.at_ >= r_.text_.size(); }
  char Peek() const { return r_.text_[r_.at_]; }

  // Callers check AtEnd first. For a two-byte character such as C3 A9, the second byte gives A9 &
  // C0 = 80 and adds no column.
  void Advance() {
    const char c = r_.text_[r_.at_++];
    if (c == '\n') {
      ++r_.line_;
      r_.column_ = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++r_.column_;  // a UTF-8 character is one column
    }
  }

  bool AtLineStart() const { return r_.at_ == 0 || r_.text_[r_.at_ - 1] == '\n'; }

  void SkipLine() {
    while (!AtEnd() && Peek() != '\n') Advance();
  }

  // Blanks, line ends, '%' escape lines; at the very start a byte-order mark.
  void SkipBlanks() {
    // Sets the byte place directly, so the mark takes up no column.
    if (r_.at_ == 0 && r_.text_.substr(0, 3) == "\xEF\xBB\xBF") r_.at_ = 3;
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '%' && AtLineStart()) {
        SkipLine();
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        Advance();
      } else {
        return;
      }
    }
  }

  // Before a game's tags, comments belong to no game.
  void SkipOutsideGames() {
    for (;;) {
      SkipBlanks();
      if (AtEnd()) return;
      if (Peek() == ';') {
        SkipLine();
      } else if (Peek() == '{') {
        // No game has begun yet, so the problem goes into a spare one and is raised at once; Skip
        // can therefore throw here as well.
        ScannedGame none;
        SkipBraceComment(none);
        if (none.Problem) throw VelmoraError(ErrorKind::Conversion, *none.Problem);
      } else {
        return;
      }
    }
  }

  // Keeps the first problem and lets the scan go on, so the place still reaches the end of the
  // game and the next one can be read.
  void Fail(ScannedGame& game, const std::string& problem) const {
    if (!game.Problem) game.Problem = problem;
  }

  // Comments do not nest: the first '}' closes. An unclosed one takes in the rest of the text.
  void SkipBraceComment(ScannedGame& game) {
    const std::string opened = Place(r_.line_, r_.column_);
    Advance();
    while (!AtEnd() && Peek() != '}') Advance();
    if (AtEnd()) {
      Fail(game, opened + ": the comment '{' is never closed");
      return;
    }
    Advance();
  }

  // A tag must close on the line it opens on. If it does not, it is reported, not stored, and the
  // rest of the line is skipped.
  void ReadTag(ScannedGame& game) {
    const std::size_t line = r_.line_;
    const std::string opened = Place(line, r_.column_);
    Advance();
    SkipInline();
    std::string name;
    while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')) {
      name += Peek();
      Advance();
    }
    SkipInline();
    std::string value;
    bool closed = false;
    if (!name.empty() && !AtEnd() && Peek() == '"') {
      Advance();
      while (!AtEnd() && Peek() != '"' && Peek() != '\n') {
        // The backslash is dropped and the next character taken as it stands, so an escaped quote
        // does not end the value.
        if (Peek() == '\\') Advance();
        if (AtEnd() || Peek() == '\n') break;
        value += Peek();
        Advance();
      }
      if (!AtEnd() && Peek() == '"') {
        Advance();
        SkipInline();
        closed = !AtEnd() && Peek() == ']';
      }
    }
    if (!closed) {
      Fail(game, opened + ": a tag is not written [Name \"value\"]");
      SkipLine();
    } else {
      Advance();
      if (name == "FEN") game.FenLine = line;
      game.Tags.emplace_back(std::move(name), std::move(value));
    }
    SkipBlanks();
  }

  void SkipInline() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) Advance();
  }

  void ReadMovetext(ScannedGame& game) {
    std::size_t depth = 0;
    std::string variationOpened;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) break;
      const char c = Peek();
      if (c == '[' && depth == 0) return;  // the next game's tags, its result left out
      // Has to come before the symbols: 'e' is a symbol byte and would be read as a move.
      if (r_.text_.substr(r_.at_, 4) == "e.p.") {
        for (int i = 0; i < 4; ++i) Advance();
      } else if (c == '{') {
        SkipBraceComment(game);
      } else if (c == ';') {
        SkipLine();
      } else if (c == '(') {
        if (depth == 0) variationOpened = Place(r_.line_, r_.column_);
        ++depth;
        Advance();
      } else if (c == ')') {
        if (depth == 0) Fail(game, Place(r_.line_, r_.column_) + ": ')' closes no variation");
        // The depth is unsigned, so a stray ')' must leave it at 0 rather than wrap it round.
        depth = depth == 0 ? 0 : depth - 1;
        Advance();
      } else if (c == '$') {
        Advance();
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) Advance();
      } else if (c == '!' || c == '?' || c == '.') {
        Advance();
      } else if (c == '*' || IsSymbolByte(c)) {
        if (ReadSymbol(game, depth)) return;
      } else {
        Fail(game, Place(r_.line_, r_.column_) + ": '" + std::string(1, c) +
                       "' cannot stand in a game's moves");
        Advance();
      }
    }
    // Reached at the end of the text alone, since a result or a new tag returns only at depth 0.
    if (depth > 0) Fail(game, variationOpened + ": the variation '(' is never closed");
  }

  // A move number, a move or a result; true at the main line's result.
  bool ReadSymbol(ScannedGame& game, std::size_t depth) {
    const std::size_t line = r_.line_;
    const std::size_t column = r_.column_;
    std::string symbol;
    if (Peek() == '*') {
      symbol = "*";
      Advance();
    } else {
      while (!AtEnd() && IsSymbolByte(Peek())) {
        symbol += Peek();
        Advance();
      }
    }
    const bool digits = symbol.find_first_not_of("0123456789") == std::string::npos &&
                        !symbol.empty();
    if (digits && !AtEnd() && Peek() == '.') return false;  // a move number; its dots follow
    while (!AtEnd() && (Peek() == '!' || Peek() == '?')) Advance();
    // Words in a variation are dropped before the result test, so a "1-0" inside one does not end
    // the game.
    if (depth > 0) return false;
    if (IsResult(symbol)) {
      game.Result = symbol;
      return true;
    }
    game.Moves.push_back({symbol, line, column});
    return false;
  }

  PgnReader& r_;
};

// Names are compared exactly, and of repeated tags the first counts.
std::optional<std::string> PgnGame::Tag(std::string_view name) const {
  for (const auto& [tag, value] : Tags) {
    if (tag == name) return value;
  }
  return std::nullopt;
}

PgnReader::PgnReader(std::string_view text) : text_(text) {}

// The whole game is scanned before its problem or an illegal move is raised, so after such an
// error the next call goes on with the following game.
std::optional<PgnGame> PgnReader::Next() {
  std::optional<ScannedGame> scanned = PgnScanner(*this).Scan();
  if (!scanned) return std::nullopt;
  const std::string where = "game " + std::to_string(games_) + ", ";
  if (scanned->Problem) throw VelmoraError(ErrorKind::Conversion, where + *scanned->Problem);
  PgnGame game;
  game.Number = games_;
  game.Line = scanned->Line;
  game.Tags = std::move(scanned->Tags);
  // A result among the moves wins over the Result tag; with neither it is empty.
  game.Result = scanned->Result.empty() ? game.Tag("Result").value_or("") : scanned->Result;
  if (const auto fen = game.Tag("FEN")) {
    try {
      game.MainLine.Positions = {Position::FromFen(*fen)};
    } catch (const VelmoraError& error) {
      throw VelmoraError(ErrorKind::Conversion, where + "line " + std::to_string(scanned->FenLine) +
                                                    ", the FEN tag: " + error.Message());
    }
  }
  const std::size_t plies = scanned->Moves.size();
  // One more than the moves, for the start position.
  game.MainLine.Positions.reserve(plies + 1);
  game.MainLine.Moves.reserve(plies);
  game.MainLine.Written.reserve(plies);
  for (const WrittenMove& move : scanned->Moves) {
    try {
      game.MainLine.Play(move.Text);
    } catch (const VelmoraError& error) {
      throw VelmoraError(ErrorKind::Conversion,
                         where + Place(move.Line, move.Column) + ": " + error.Message());
    }
  }
  return game;
}

// Plays no moves and ignores the scanned problem, so an illegal move in a skipped game raises
// nothing.
bool PgnReader::Skip() {
  std::optional<ScannedGame> scanned = PgnScanner(*this).Scan();
  return scanned.has_value();
}

// The first bad game raises, and the games read before it are not returned.
std::vector<PgnGame> ReadPgn(std::string_view text) {
  PgnReader reader(text);
  std::vector<PgnGame> games;
  while (auto game = reader.Next()) games.push_back(std::move(*game));
  return games;
}

PgnGame ReadPgnGame(std::string_view text, std::size_t number) {
  if (number == 0) throw VelmoraError(ErrorKind::Range, "game 0: games are counted from 1");
  PgnReader reader(text);
  // Asking for game 3 of a text with one: the first Skip succeeds, the second, at skipped = 2,
  // finds nothing, and the message counts 2 - 1 = 1 game.
  for (std::size_t skipped = 1; skipped < number; ++skipped) {
    if (!reader.Skip()) {
      throw VelmoraError(ErrorKind::Range,
                         "the PGN has " + Games(skipped - 1) + ", not " + std::to_string(number));
    }
  }
  auto game = reader.Next();
  if (!game) {
    throw VelmoraError(ErrorKind::Range,
                       "the PGN has " + Games(number - 1) + ", not " + std::to_string(number));
  }
  return std::move(*game);
}

}  // namespace velmora
