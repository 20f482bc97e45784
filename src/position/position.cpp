/*
 * Turns FEN text into a position that can be played from, answers questions about it and writes it
 * back as FEN. FromFen parses the text, fills a PositionState and puts it through three checks
 * before a Position is made of it. Legal moves, checks and mates come from the move generator,
 * working on that state. Play and San test a move before they pass it to ApplyMove or SanOf, which
 * expect a legal one.
 */
#include "velmora/position.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "position/check_detection.h"
#include "position/move_generator.h"
#include "position/move_notation.h"
#include "velmora/error.h"

namespace velmora {

namespace {

constexpr std::string_view StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// One row serves reading, checking and writing a right; the order of the rows is the order of the
// letters in Fen, "KQkq".
struct CastlingRight {
  char Letter;
  std::uint8_t Bit;
  Square Rook;
  Square King;
};

constexpr CastlingRight CastlingRights[] = {
    {'K', WhiteKingSide, {7, 0}, {4, 0}},
    {'Q', WhiteQueenSide, {0, 0}, {4, 0}},
    {'k', BlackKingSide, {7, 7}, {4, 7}},
    {'q', BlackQueenSide, {0, 7}, {4, 7}},
};

[[noreturn]] void Unplayable(const std::string& why) {
  throw VelmoraError(ErrorKind::Conversion, "the FEN cannot be played from: " + why);
}

std::string SideName(Side side) { return side == Side::White ? "White" : "Black"; }

// The bits are joined with or, so a repeated letter changes nothing; a letter outside the table,
// such as 'H', is refused.
std::uint8_t CastlingOf(const std::string& field) {
  std::uint8_t rights = 0;
  if (field.empty() || field == "-") return rights;
  for (const char letter : field) {
    const auto* right = std::find_if(std::begin(CastlingRights), std::end(CastlingRights),
                                     [&](const CastlingRight& r) { return r.Letter == letter; });
    if (right == std::end(CastlingRights)) {
      Unplayable("castling rights '" + field + "' name rooks by their files, as Chess960 does");
    }
    rights |= right->Bit;
  }
  return rights;
}

void CheckKingsAndPawns(const PositionState& state) {
  for (const Side side : {Side::White, Side::Black}) {
    const auto kings = std::count(state.Pieces.begin(), state.Pieces.end(), PieceOf(side, 'K'));
    if (kings != 1)
      Unplayable(SideName(side) + " has " + std::to_string(kings) + " kings, not one");
  }
  for (std::int32_t file = 0; file < 8; ++file) {
    for (const std::int32_t rank : {0, 7}) {
      const char piece = state.Pieces[static_cast<std::size_t>(rank * 8 + file)];
      if (piece == 'P' || piece == 'p') {
        Unplayable("a pawn stands on " + SquareName({file, rank}));
      }
    }
  }
  // The side that has just moved may not be in check, or its king could be taken next. The king
  // count comes first, so both kings exist here.
  if (KingAttacked(state, Opponent(state.ToMove))) {
    Unplayable(SideName(Opponent(state.ToMove)) + " is in check with " + SideName(state.ToMove) +
               " to move");
  }
}

void CheckCastling(const PositionState& state) {
  for (const CastlingRight& right : CastlingRights) {
    if (!(state.Castling & right.Bit)) continue;
    const Side side = right.Letter == 'K' || right.Letter == 'Q' ? Side::White : Side::Black;
    if (state.Pieces[static_cast<std::size_t>(right.King.Rank * 8 + right.King.File)] !=
            PieceOf(side, 'K') ||
        state.Pieces[static_cast<std::size_t>(right.Rook.Rank * 8 + right.Rook.File)] !=
            PieceOf(side, 'R')) {
      Unplayable(std::string("castling right ") + right.Letter + " needs the king on " +
                 SquareName(right.King) + " and a rook on " + SquareName(right.Rook));
    }
  }
}

// After e2-e4 Black is to move and the square is e3: mover is White, forward 1 and passedRank 2,
// with a white pawn on e4 and both e3 and e2 empty.
void CheckEnPassant(const PositionState& state) {
  if (!state.EnPassant) return;
  const Square square = *state.EnPassant;
  const Side mover = Opponent(state.ToMove);
  const std::int32_t forward = mover == Side::White ? 1 : -1;
  const std::int32_t passedRank = mover == Side::White ? 2 : 5;
  const auto at = [&](std::int32_t rank) {
    return state.Pieces[static_cast<std::size_t>(rank * 8 + square.File)];
  };
  // Testing the rank first keeps the lookups one step either side on the board.
  if (square.Rank != passedRank || at(square.Rank + forward) != PieceOf(mover, 'P') ||
      at(square.Rank) != ' ' || at(square.Rank - forward) != ' ') {
    Unplayable("no " + SideName(mover) + " pawn has just passed the en passant square " +
               SquareName(square));
  }
}

}  // namespace

// Parsed once, on the first call; callers get a copy.
Position Position::Start() {
  static const Position start = FromFen(StartFen);
  return start;
}

Position Position::FromText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  // Trimming serves this comparison alone; FromFen gets the text as it came and builds its report
  // on that.
  if (first != std::string_view::npos && text.substr(first, last - first + 1) == "startpos") {
    return Start();
  }
  return FromFen(text);
}

Position Position::FromFen(std::string_view text) {
  const auto parsed = ParseFen(text);
  if (const auto* problem = std::get_if<FenProblem>(&parsed)) {
    std::string report = FenProblemReport(text, *problem);
    if (!report.empty() && report.back() == '\n') report.pop_back();
    throw VelmoraError(ErrorKind::Conversion, report);
  }
  const velmora::Fen& fen = std::get<velmora::Fen>(parsed);
  // Has to come before SideToMove is read below, where it is dereferenced without a test.
  if (const auto problem = SideToMoveProblem(fen)) Unplayable(*problem);
  PositionState state;
  state.Pieces = PiecesOfPlacement(fen.Placement);
  state.ToMove = *fen.SideToMove;
  state.Castling = CastlingOf(fen.Castling);
  if (!fen.EnPassant.empty() && fen.EnPassant != "-") state.EnPassant = ParseSquare(fen.EnPassant);
  // A FEN without its counts starts at clock 0 and move 1.
  state.HalfmoveClock = fen.HalfmoveClock.value_or(0);
  state.FullmoveNumber = fen.FullmoveNumber.value_or(1);
  CheckKingsAndPawns(state);
  CheckCastling(state);
  CheckEnPassant(state);
  return Position(state);
}

// Index 0 is a1 and 63 is h8: e4 is {4, 3}, so 3 * 8 + 4 = 28. The square must be on the board; it
// is not tested.
char Position::PieceAt(Square square) const {
  return state_.Pieces[static_cast<std::size_t>(square.Rank * 8 + square.File)];
}

std::vector<Move> Position::LegalMoves() const { return LegalMovesOf(state_); }

// Asks just for moves of this piece's kind to the target square. A piece of the side not to move
// has none among them, so its move comes out as illegal.
bool Position::IsLegal(const Move& move) const {
  const MoveFilter same = [](const PositionState&, const Move& candidate, const void* wanted) {
    return candidate == *static_cast<const Move*>(wanted);
  };
  const char piece = PieceAt(move.From);
  if (piece == ' ') return false;
  const char kind = piece >= 'a' ? static_cast<char>(piece - 32) : piece;
  return !LegalMovesWhere(state_, kind, move.To, same, &move).empty();
}

// Throws before the state is touched, so a refused move leaves the position as it was.
void Position::Play(const Move& move) {
  if (!IsLegal(move)) {
    throw VelmoraError(ErrorKind::Conversion,
                       "'" + Uci(move) + "' is not a legal move for " + SideName(state_.ToMove));
  }
  ApplyMove(state_, move);
}

Position Position::After(const Move& move) const {
  Position after = *this;
  after.Play(move);
  return after;
}

// Ranks run from 8 down to 1, and a run of empty squares becomes one digit: a lone pawn on e4
// gives 4, 'P', then 3 at the end of the rank, "4P3".
std::string Position::Fen() const {
  std::string text;
  for (std::int32_t rank = 7; rank >= 0; --rank) {
    std::int32_t empty = 0;
    for (std::int32_t file = 0; file < 8; ++file) {
      const char piece = PieceAt({file, rank});
      if (piece == ' ') {
        ++empty;
        continue;
      }
      if (empty > 0) text += static_cast<char>('0' + empty);
      empty = 0;
      text += piece;
    }
    if (empty > 0) text += static_cast<char>('0' + empty);
    if (rank > 0) text += '/';
  }
  text += state_.ToMove == Side::White ? " w " : " b ";
  const std::size_t castlingStart = text.size();
  for (const CastlingRight& right : CastlingRights) {
    if (state_.Castling & right.Bit) text += right.Letter;
  }
  // An unchanged length means no right was written, and FEN wants '-' there.
  if (text.size() == castlingStart) text += '-';
  text += ' ';
  text += state_.EnPassant ? SquareName(*state_.EnPassant) : "-";
  text += ' ' + std::to_string(state_.HalfmoveClock) + ' ' + std::to_string(state_.FullmoveNumber);
  return text;
}

// Goes through the text and back, so it counts on ParseFen accepting what Fen writes.
velmora::Fen Position::FenFields() const { return std::get<velmora::Fen>(ParseFen(Fen())); }

bool Position::InCheck() const { return KingAttacked(state_, state_.ToMove); }

std::optional<Square> Position::CheckedKing() const {
  if (!InCheck()) return std::nullopt;
  return KingOf(state_, state_.ToMove);
}

// Check is what tells mate from stalemate. InCheck is asked first, which spares the search for a
// move when it settles the answer.
bool Position::IsCheckmate() const { return InCheck() && !HasLegalMove(state_); }

bool Position::IsStalemate() const { return !InCheck() && !HasLegalMove(state_); }

Move Position::ParseMove(std::string_view text) const {
  return ResolveMove(*this, text, MoveContext{});
}

std::string Position::San(const Move& move) const {
  if (!IsLegal(move)) {
    throw VelmoraError(ErrorKind::Conversion,
                       "'" + Uci(move) + "' is not a legal move for " + SideName(state_.ToMove));
  }
  return SanOf(*this, move);
}

// Promotion letters are lower case, as in "e7e8q"; castling is written as the king's own move,
// "e1g1".
std::string Position::Uci(const Move& move) {
  std::string text = SquareName(move.From) + SquareName(move.To);
  switch (move.Promotion) {
    case Promotion::Knight: return text + 'n';
    case Promotion::Bishop: return text + 'b';
    case Promotion::Rook: return text + 'r';
    case Promotion::Queen: return text + 'q';
    default: return text;
  }
}

}  // namespace velmora
