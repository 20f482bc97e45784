/*
 * Reads a move from SAN or UCI text, writes a legal move as SAN, and keeps a game as a line of
 * positions and moves. ResolveMove strips trailing marks, tries the UCI shape, then a SAN pattern,
 * and lets the legal moves decide which move is meant. PlayMoves cuts a list into words for
 * PlayedLine::Play, which resolves each against the last position and appends the next.
 * Positions[n] is therefore where Moves[n] is played from, and Positions is one longer.
 */
#include "position/move_notation.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "position/move_generator.h"
#include "velmora/error.h"

namespace velmora {

namespace {

std::string SideName(Side side) { return side == Side::White ? "White" : "Black"; }

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

std::optional<Promotion> PromotionOfLetter(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'N': return Promotion::Knight;
    case 'B': return Promotion::Bishop;
    case 'R': return Promotion::Rook;
    case 'Q': return Promotion::Queen;
    default: return std::nullopt;
  }
}

char LetterOfPromotion(Promotion piece) {
  switch (piece) {
    case Promotion::Knight: return 'N';
    case Promotion::Bishop: return 'B';
    case Promotion::Rook: return 'R';
    default: return 'Q';
  }
}

// Folds a black piece to its upper-case letter, as 'n' (110) - 32 = 'N' (78); the blank of an
// empty square comes back unchanged.
char KindOf(const PositionState& state, Square square) {
  const char piece = state.Pieces[static_cast<std::size_t>(square.Rank * 8 + square.File)];
  return piece >= 'a' && piece <= 'z' ? static_cast<char>(piece - 32) : piece;
}

// A king's ordinary step changes the file by one at most, so a change of two, as from e1 (file 4)
// to g1 (file 6), means castling.
bool IsCastling(const PositionState& position, const Move& move) {
  return KindOf(position, move.From) == 'K' &&
         (move.To.File - move.From.File == 2 || move.From.File - move.To.File == 2);
}

// What a SAN text asks for; a field left out matches any move.
struct SanPattern {
  char Kind = 'P';
  std::optional<std::int32_t> FromFile;
  std::optional<std::int32_t> FromRank;
  Square To;
  Promotion Promoted = Promotion::None;
  std::optional<bool> KingSide;  // castling
};

// The "e.p." goes first, then the run of marks, so "exd6+e.p." shrinks to "exd6".
std::string_view WithoutSuffixes(std::string_view text) {
  if (text.size() > 4 && text.substr(text.size() - 4) == "e.p.") text.remove_suffix(4);
  while (!text.empty() && std::string_view("+#!?").find(text.back()) != std::string_view::npos) {
    text.remove_suffix(1);
  }
  return text;
}

// Checks the shape alone: "e2e4" becomes {4, 1} to {4, 3} whatever stands there. Nothing means not
// UCI, and ResolveMove goes on to SAN.
std::optional<Move> UciMove(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return std::nullopt;
  if (!IsFile(text[0]) || !IsRank(text[1]) || !IsFile(text[2]) || !IsRank(text[3])) {
    return std::nullopt;
  }
  Move move{{text[0] - 'a', text[1] - '1'}, {text[2] - 'a', text[3] - '1'}};
  if (text.size() == 5) {
    const auto piece = PromotionOfLetter(text[4]);
    if (!piece) return std::nullopt;
    move.Promotion = *piece;
  }
  return move;
}

// Takes the piece letter from the front, then works from the back: promotion, target square,
// capture mark. What is left may be just the file and rank of origin. "Nbxd2" gives kind N, target
// {3, 1} and FromFile 1.
std::optional<SanPattern> SanPatternOf(std::string_view text) {
  SanPattern pattern;
  if (text == "O-O" || text == "0-0") {
    pattern.KingSide = true;
    return pattern;
  }
  if (text == "O-O-O" || text == "0-0-0") {
    pattern.KingSide = false;
    return pattern;
  }
  if (!text.empty() && std::string_view("KQRBN").find(text.front()) != std::string_view::npos) {
    pattern.Kind = text.front();
    text.remove_prefix(1);
  }
  // A rank must stand before the promotion letter, past an optional '='. In "e8=Q" the index is 4
  // - 2 - 1 = 1, the '8'; in "e8Q" it is 3 - 2 = 1. The minimum of three characters keeps the
  // index from dropping below zero.
  if (pattern.Kind == 'P' && text.size() >= 3 && PromotionOfLetter(text.back()) &&
      IsRank(text[text.size() - 2 - (text[text.size() - 2] == '=' ? 1 : 0)])) {
    pattern.Promoted = *PromotionOfLetter(text.back());
    text.remove_suffix(1);
    if (text.back() == '=') text.remove_suffix(1);
  }
  if (text.size() < 2 || !IsFile(text[text.size() - 2]) || !IsRank(text.back()))
    return std::nullopt;
  pattern.To = {text[text.size() - 2] - 'a', text.back() - '1'};
  text.remove_suffix(2);
  if (!text.empty() && std::string_view("x-:").find(text.back()) != std::string_view::npos) {
    text.remove_suffix(1);
  }
  // File before rank, each optional: "R1a3" leaves "1" and sets FromRank 0, "Qh4e1" leaves "h4"
  // and sets both.
  if (!text.empty() && IsFile(text.front())) {
    pattern.FromFile = text.front() - 'a';
    text.remove_prefix(1);
  }
  if (!text.empty() && IsRank(text.front())) {
    pattern.FromRank = text.front() - '1';
    text.remove_prefix(1);
  }
  if (!text.empty()) return std::nullopt;
  return pattern;
}

bool Matches(const PositionState& position, const SanPattern& pattern, const Move& move) {
  if (pattern.KingSide) {
    return IsCastling(position, move) && (move.To.File > move.From.File) == *pattern.KingSide;
  }
  // The promotion must agree exactly, so "e8" without a piece does not match a pawn promoting
  // there. Nor does "Kg1" match castling, which has to be written O-O.
  return KindOf(position, move.From) == pattern.Kind && move.To == pattern.To &&
         (!pattern.FromFile || *pattern.FromFile == move.From.File) &&
         (!pattern.FromRank || *pattern.FromRank == move.From.Rank) &&
         move.Promotion == pattern.Promoted && !(pattern.Kind == 'K' && IsCastling(position, move));
}

std::string CandidateList(const Position& position, const std::vector<Move>& candidates) {
  std::string list;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) list += i + 1 == candidates.size() ? " or " : ", ";
    list += SanOf(position, candidates[i]);
  }
  return list;
}

bool SameMove(const PositionState&, const Move& move, const void* wanted) {
  return move == *static_cast<const Move*>(wanted);
}

bool MatchesPattern(const PositionState& state, const Move& move, const void* pattern) {
  return Matches(state, *static_cast<const SanPattern*>(pattern), move);
}

// Another piece of the same kind that reaches the same square.
bool IsRival(const PositionState& state, const Move& move, const void* played) {
  const Move& other = *static_cast<const Move*>(played);
  return move.To == other.To && move.From != other.From &&
         KindOf(state, move.From) == KindOf(state, other.From);
}

}  // namespace

// Needs digits, then dots, then nothing more: "12" and "12.e4" are both refused.
bool IsMoveNumber(std::string_view word) {
  std::size_t digits = 0;
  while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
  if (digits == 0 || digits == word.size()) return false;
  return word.find_first_not_of('.', digits) == std::string_view::npos;
}

bool IsResult(std::string_view word) {
  return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

std::string MoveContext::Text() const {
  if (!Given) return std::string();
  if (Before == nullptr) return " at the start";
  return " after " + NumberedMove(*Before, LastSan);
}

// Text shaped like UCI is settled as UCI: if no legal move equals it, it is refused without a try
// as SAN. Otherwise exactly one legal move has to fit the SAN pattern.
Move ResolveMove(const Position& position, std::string_view text, const MoveContext& context) {
  // The messages are put together only when they are raised.
  const auto fail = [&](const std::string& what) {
    throw VelmoraError(ErrorKind::Conversion,
                       "'" + std::string(text) + "' is " + what + context.Text());
  };
  const auto illegal = [&] { fail("not a legal move for " + SideName(position.ToMove())); };
  const std::string_view bare = WithoutSuffixes(text);
  if (const auto uci = UciMove(bare)) {
    if (LegalMovesWhere(position.State(), KindOf(position.State(), uci->From), uci->To, SameMove,
                        &*uci)
            .empty()) {
      illegal();
    }
    return *uci;
  }
  const auto pattern = SanPatternOf(bare);
  if (!pattern) fail("not a move in SAN or UCI");
  // A castling pattern has no target square, so the king's moves to any square are asked for.
  const std::vector<Move> candidates = LegalMovesWhere(
      position.State(), pattern->KingSide ? 'K' : pattern->Kind,
      pattern->KingSide ? std::nullopt : std::optional(pattern->To), MatchesPattern, &*pattern);
  if (candidates.empty()) illegal();
  if (candidates.size() > 1) {
    throw VelmoraError(ErrorKind::Conversion, "'" + std::string(text) + "' is ambiguous for " +
                                                  SideName(position.ToMove()) + context.Text() +
                                                  ": " + CandidateList(position, candidates));
  }
  return candidates.front();
}

// Needs a legal move: it is played on a copy to find the check mark, and is not tested here.
std::string SanOf(const Position& position, const Move& move) {
  std::string san;
  const PositionState& state = position.State();
  const char kind = KindOf(state, move.From);
  // En passant lands on an empty square, so a pawn that changes file counts as capturing too.
  const bool capture = position.PieceAt(move.To) != ' ' ||
                       (kind == 'P' && move.From.File != move.To.File);
  if (IsCastling(state, move)) {
    san = move.To.File > move.From.File ? "O-O" : "O-O-O";
  } else if (kind == 'P') {
    if (capture) san = std::string(1, static_cast<char>('a' + move.From.File)) + 'x';
    san += SquareName(move.To);
    if (move.Promotion != Promotion::None)
      san += std::string("=") + LetterOfPromotion(move.Promotion);
  } else {
    san = kind;
    bool rivals = false;
    bool sameFile = false;
    bool sameRank = false;
    // A piece alone of its kind has no rival.
    const char letter = state.Pieces[static_cast<std::size_t>(move.From.Rank * 8 + move.From.File)];
    const bool alone = std::count(state.Pieces.begin(), state.Pieces.end(), letter) == 1;
    for (const Move& other :
         alone ? std::vector<Move>() : LegalMovesWhere(state, kind, move.To, IsRival, &move)) {
      rivals = true;
      sameFile = sameFile || other.From.File == move.From.File;
      sameRank = sameRank || other.From.Rank == move.From.Rank;
    }
    // The file is preferred, the rank serves when a rival shares the file, and both are written
    // when rivals share each. Rooks on a1 and a5 give "R1a3"; knights on b1 and f3 give "Nbd2"; a
    // queen on h4 with others on e4 and h1 gives "Qh4e1".
    if (rivals && (!sameFile || sameRank)) san += static_cast<char>('a' + move.From.File);
    if (rivals && sameFile) san += static_cast<char>('1' + move.From.Rank);
    if (capture) san += 'x';
    san += SquareName(move.To);
  }
  PositionState after = position.State();
  ApplyMove(after, move);
  // The side to move is now the opponent, so this asks whether the move gives check. Without check
  // no mark is written, even for stalemate.
  if (KingAttacked(after, after.ToMove)) san += HasLegalMove(after) ? '+' : '#';
  return san;
}

std::string NumberedMove(const Position& before, std::string_view san) {
  return std::to_string(before.State().FullmoveNumber) +
         (before.ToMove() == Side::White ? ". " : "... ") + std::string(san);
}

// Ply 0 is the start and ply n the position after n moves, so the largest valid ply equals the
// number of moves.
const Position& PlayedLine::PositionAt(std::size_t ply) const {
  if (ply >= Positions.size()) {
    throw VelmoraError(ErrorKind::Range, "ply " + std::to_string(ply) +
                                             " is past the end of the game (" +
                                             std::to_string(Plies()) + " plies)");
  }
  return Positions[ply];
}

std::optional<Move> PlayedLine::MoveBefore(std::size_t ply) const {
  if (ply == 0 || ply > Moves.size()) return std::nullopt;
  return Moves[ply - 1];
}

// ResolveMove throws before anything is appended, so a refused move leaves the line as it was.
// Positions must already hold the start.
void PlayedLine::Play(std::string_view text) {
  const Position& here = Positions.back();
  MoveContext context{true, nullptr, {}};
  // The second to last position is the one the last move was played from. The context points into
  // Positions and Written, so it has to be used before either grows.
  if (!Moves.empty()) context = {true, &Positions[Positions.size() - 2], Written.back()};
  const Move move = ResolveMove(here, text, context);
  Written.emplace_back(text);
  Moves.push_back(move);
  // The move is one of the legal ones: no need to check it again.
  Position next = here;
  ApplyMove(next.state_, move);
  Positions.push_back(next);
}

std::vector<std::string> PlayedLine::SanMoves() const {
  std::vector<std::string> sans;
  sans.reserve(Moves.size());
  for (std::size_t ply = 0; ply < Moves.size(); ++ply)
    sans.push_back(SanOf(Positions[ply], Moves[ply]));
  return sans;
}

// Blanks and commas both part words. A result is passed over, not taken as the end, so moves after
// it are still played.
PlayedLine PlayMoves(const Position& start, std::string_view moves) {
  PlayedLine line;
  line.Positions = {start};
  std::size_t at = 0;
  while (at < moves.size()) {
    const std::size_t begin = moves.find_first_not_of(" \t\r\n,", at);
    if (begin == std::string_view::npos) break;
    std::size_t end = moves.find_first_of(" \t\r\n,", begin);
    if (end == std::string_view::npos) end = moves.size();
    std::string_view word = moves.substr(begin, end - begin);
    at = end;
    // "12.e4" and "12...e5" carry their number in front.
    const std::size_t dots = word.find_last_of('.');
    // In "12...e5" the last dot is at 4, "12..." is a move number and "e5" remains. A word ending
    // in its dot, such as "12." or "exd6e.p.", is kept whole.
    if (dots != std::string_view::npos && dots + 1 < word.size() &&
        IsMoveNumber(word.substr(0, dots + 1))) {
      word.remove_prefix(dots + 1);
    }
    // "exd6 e.p." may write its en passant apart.
    if (IsMoveNumber(word) || IsResult(word) || word == "e.p.") continue;
    line.Play(word);
  }
  return line;
}

// Each string has to be a move by itself; numbers and results are not passed over here, so "1."
// raises an error.
PlayedLine PlayMoves(const Position& start, const std::vector<std::string>& moves) {
  PlayedLine line;
  line.Positions = {start};
  for (const std::string& move : moves) line.Play(move);
  return line;
}

}  // namespace velmora
