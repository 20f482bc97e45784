/*
 * Finds legal moves by trying each candidate on a copy of the position and dropping those that
 * leave the mover's king attacked. LegalMovesOf and LegalMovesWhere each build a Generator for a
 * single run; it scans the board, and its piece, pawn and castling methods all hand their
 * candidates to Add, which alone decides what is kept. ApplyMove makes the trial moves and also
 * serves callers that advance a position. It doesn't test whether a move is legal, so it must be
 * given one that fits the state.
 */
#include "position/move_generator.h"

#include <algorithm>
#include <cstdint>

#include "position/check_detection.h"
#include "position/piece_steps.h"

namespace velmora {

namespace {

// The order here is the order in which a pawn's promotions appear in the result.
constexpr Promotion PromotionPieces[] = {Promotion::Queen, Promotion::Rook, Promotion::Bishop,
                                         Promotion::Knight};

bool OnBoard(std::int32_t file, std::int32_t rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

std::size_t IndexOf(Square square) {
  return static_cast<std::size_t>(square.Rank * 8 + square.File);
}

Square SquareOf(std::size_t index) {
  return {static_cast<std::int32_t>(index % 8), static_cast<std::int32_t>(index / 8)};
}

char& At(PositionState& state, Square square) { return state.Pieces[IndexOf(square)]; }
char At(const PositionState& state, Square square) { return state.Pieces[IndexOf(square)]; }

// Plain ASCII tests: these run for every square of every move generated.
bool IsOwn(char piece, Side side) {
  // A blank needs its own answer: it is not an upper-case letter, so the comparison below would
  // take it for a black piece.
  if (piece == ' ') return false;
  return (piece >= 'A' && piece <= 'Z') == (side == Side::White);
}

char UpperOf(char piece) {
  return piece >= 'a' && piece <= 'z' ? static_cast<char>(piece - 'a' + 'A') : piece;
}

bool Attacked(const PositionState& state, Square square, Side attacker) {
  return SquareAttacked(state.Pieces, square, attacker);
}

// Whether a piece of the kind on from could move to to at all, by its
// geometry alone: most pieces of a kind are ruled out before their moves are
// made.
bool MightReach(char kind, Square from, Square to) {
  const std::int32_t files = from.File > to.File ? from.File - to.File : to.File - from.File;
  const std::int32_t ranks = from.Rank > to.Rank ? from.Rank - to.Rank : to.Rank - from.Rank;
  switch (kind) {
    // The test may let too much through but must not refuse a move that PieceMoves could make. One
    // file and two ranks passes here, though no pawn move has that shape.
    case 'P': return files <= 1 && ranks >= 1 && ranks <= 2;
    case 'N': return (files == 1 && ranks == 2) || (files == 2 && ranks == 1);
    case 'B': return files == ranks;
    case 'R': return files == 0 || ranks == 0;
    case 'Q': return files == ranks || files == 0 || ranks == 0;
    case 'K': return files <= 2 && ranks <= 1;  // castling moves the king two files
    default: return true;
  }
}

// Goes through the pseudo-legal moves (the king may be left in check) and
// keeps those that the filter asks for and that leave the king safe, as it
// meets them.
class Generator {
 public:
  // The state is held by reference and must outlive the generator. The king is looked up once
  // here, since the trial moves in Add start from this same position. The context is only passed
  // on to the filter.
  Generator(const PositionState& state, std::optional<Square> to, MoveFilter keep,
            const void* context)
      : state_(state),
        side_(state.ToMove),
        to_(to),
        keep_(keep),
        context_(context),
        king_(KingOf(state, state.ToMove)) {}

  // A kind of '\0' stands for all kinds; any other value must be an upper-case letter. The result
  // is moved out at the end, so a generator is good for one call.
  std::vector<Move> Legal(char kind) {
    if (kind != '\0') {
      // One letter to look for: a tight scan of the board.
      const char letter = PieceOf(side_, kind);
      for (std::size_t index = 0; index < state_.Pieces.size(); ++index) {
        if (state_.Pieces[index] != letter) continue;
        const Square from = SquareOf(index);
        if (!to_ || MightReach(kind, from, *to_)) PieceMoves(from, kind);
      }
    } else {
      legal_.reserve(64);
      for (std::size_t index = 0; index < state_.Pieces.size(); ++index) {
        const char piece = state_.Pieces[index];
        if (IsOwn(piece, side_)) PieceMoves(SquareOf(index), UpperOf(piece));
      }
    }
    // Castling is worked out once per run from the home squares, not from the king's steps, so a
    // search for another kind skips it.
    if (kind == '\0' || kind == 'K') Castlings();
    return std::move(legal_);
  }

 private:
  void PieceMoves(Square from, char kind) {
    switch (kind) {
      case 'P': PawnMoves(from); break;
      case 'N': Steps(from, KnightSteps); break;
      case 'B': Lines(from, BishopSteps); break;
      case 'R': Lines(from, RookSteps); break;
      case 'Q':
        Lines(from, BishopSteps);
        Lines(from, RookSteps);
        break;
      case 'K': Steps(from, KingSteps); break;
      default: break;
    }
  }

  template <std::size_t N>
  void Steps(Square from, const Step (&steps)[N]) {
    for (const Step& step : steps) {
      const Square to{from.File + step.File, from.Rank + step.Rank};
      // The board test must come first, because At indexes the array without any check.
      if (OnBoard(to.File, to.Rank) && !IsOwn(At(state_, to), side_)) Add({from, to});
    }
  }

  void Lines(Square from, const Step (&lines)[4]) {
    for (const Step& line : lines) {
      Square to{from.File + line.File, from.Rank + line.Rank};
      while (OnBoard(to.File, to.Rank)) {
        const char met = At(state_, to);
        if (IsOwn(met, side_)) break;
        Add({from, to});
        // An enemy piece can be captured but not passed, so the line ends after its square has
        // been added; a piece of the mover's own ends it before.
        if (met != ' ') break;
        to = {to.File + line.File, to.Rank + line.Rank};
      }
    }
  }

  void PawnMoves(Square from) {
    const std::int32_t forward = side_ == Side::White ? 1 : -1;
    const std::int32_t home = side_ == Side::White ? 1 : 6;
    const Square ahead{from.File, from.Rank + forward};
    if (!OnBoard(ahead.File, ahead.Rank)) return;
    if (At(state_, ahead) == ' ') {
      PawnMove(from, ahead);
      const Square twoAhead{from.File, from.Rank + 2 * forward};
      // Being inside the test of the square ahead keeps a pawn from jumping over a piece. The home
      // rank is tested before the board is read: a white pawn on rank index 6 would otherwise look
      // at rank 8, outside the array.
      if (from.Rank == home && At(state_, twoAhead) == ' ') Add({from, twoAhead});
    }
    for (const std::int32_t side : {-1, 1}) {
      const Square to{from.File + side, ahead.Rank};
      if (!OnBoard(to.File, to.Rank)) continue;
      const char met = At(state_, to);
      // An en passant target is an empty square, so the capture test alone would miss it. An unset
      // target equals no square.
      if ((met != ' ' && !IsOwn(met, side_)) || state_.EnPassant == to) PawnMove(from, to);
    }
  }

  void PawnMove(Square from, Square to) {
    if (to.Rank != 0 && to.Rank != 7) {
      Add({from, to});
      return;
    }
    // Reaching the last rank gives four moves and no plain one, so a pawn can't stay a pawn there.
    for (const Promotion piece : PromotionPieces) Add({from, to, piece});
  }

  void Castlings() {
    const std::int32_t rank = side_ == Side::White ? 0 : 7;
    const std::uint8_t kingSide = side_ == Side::White ? WhiteKingSide : BlackKingSide;
    const std::uint8_t queenSide = side_ == Side::White ? WhiteQueenSide : BlackQueenSide;
    const char king = PieceOf(side_, 'K');
    const char rook = PieceOf(side_, 'R');
    const Square home{4, rank};
    // The rights alone are not relied on: a position may carry them without the king or the rook
    // at home, so both are looked for on the board.
    if (At(state_, home) != king) return;
    const Side enemy = Opponent(side_);
    if ((state_.Castling & kingSide) && At(state_, {7, rank}) == rook && Empty(rank, 5, 6) &&
        Safe(rank, 4, 6, enemy)) {
      Add({home, {6, rank}});
    }
    // The two ranges differ on purpose: files b to d (1 to 3) must be empty, but only c to e (2 to
    // 4) must be free of attack. The king never crosses the b-file, so an attack on b1 doesn't
    // matter.
    if ((state_.Castling & queenSide) && At(state_, {0, rank}) == rook && Empty(rank, 1, 3) &&
        Safe(rank, 2, 4, enemy)) {
      Add({home, {2, rank}});
    }
  }

  bool Empty(std::int32_t rank, std::int32_t first, std::int32_t last) const {
    for (std::int32_t file = first; file <= last; ++file) {
      if (At(state_, {file, rank}) != ' ') return false;
    }
    return true;
  }

  bool Safe(std::int32_t rank, std::int32_t first, std::int32_t last, Side enemy) const {
    for (std::int32_t file = first; file <= last; ++file) {
      if (Attacked(state_, {file, rank}, enemy)) return false;
    }
    return true;
  }

  const PositionState& state_;
  Side side_;
  void Add(const Move& move) {
    // The cheap tests come first: a move to the wrong square or one the filter refuses costs
    // neither the copy of the position nor the attack search.
    if (to_ && move.To != *to_) return;
    if (keep_ != nullptr && !keep_(state_, move, context_)) return;
    PositionState after = state_;
    ApplyMove(after, move);
    // The king stands where it stood unless it is the piece that moved.
    const std::optional<Square> king = king_ == move.From ? move.To : king_;
    // Testing the position after the move covers pins, king steps into attack and en passant
    // captures that open a line, with no rule for each. A side without a king keeps all its
    // candidates.
    if (!king || !Attacked(after, *king, Opponent(side_))) legal_.push_back(move);
  }

  std::optional<Square> to_;
  MoveFilter keep_;
  const void* context_;
  std::optional<Square> king_;
  std::vector<Move> legal_;
};

// The rights a move loses by leaving or landing on a king's or rook's home.
std::uint8_t RightsLostAt(Square square) {
  if (square == Square{4, 0}) return WhiteKingSide | WhiteQueenSide;
  if (square == Square{7, 0}) return WhiteKingSide;
  if (square == Square{0, 0}) return WhiteQueenSide;
  if (square == Square{4, 7}) return BlackKingSide | BlackQueenSide;
  if (square == Square{7, 7}) return BlackKingSide;
  if (square == Square{0, 7}) return BlackQueenSide;
  return 0;
}

char PromotionLetter(Promotion piece) {
  switch (piece) {
    case Promotion::Knight: return 'N';
    case Promotion::Bishop: return 'B';
    case Promotion::Rook: return 'R';
    default: return 'Q';
  }
}

}  // namespace

Side Opponent(Side side) { return side == Side::White ? Side::Black : Side::White; }

char PieceOf(Side side, char upperLetter) {
  return side == Side::White ? upperLetter : static_cast<char>(upperLetter - 'A' + 'a');
}

std::vector<Move> LegalMovesOf(const PositionState& state) {
  return Generator(state, std::nullopt, nullptr, nullptr).Legal('\0');
}

std::vector<Move> LegalMovesWhere(const PositionState& state, char kind, std::optional<Square> to,
                                  MoveFilter keep, const void* context) {
  return Generator(state, to, keep, context).Legal(kind);
}

// False for checkmate and stalemate alike; KingAttacked tells the two apart.
bool HasLegalMove(const PositionState& state) { return !LegalMovesOf(state).empty(); }

void ApplyMove(PositionState& state, const Move& move) {
  const char piece = At(state, move.From);
  const char kind = UpperOf(piece);
  // The piece and the capture are read before the board changes, because the squares are
  // overwritten below while the clock still needs both answers.
  const bool capture = At(state, move.To) != ' ';
  if (kind == 'P' && state.EnPassant == move.To && !capture) {
    // The captured pawn stands beside the start square, not on the target: for e5 to d6 the square
    // cleared is d5, the target's file on the mover's rank.
    At(state, {move.To.File, move.From.Rank}) = ' ';
  }
  // Castling is known only by the king's two-file move, so the rook has to be brought along here:
  // h to f on the king's side, a to d on the queen's.
  if (kind == 'K' && (move.To.File - move.From.File == 2 || move.From.File - move.To.File == 2)) {
    const bool kingSide = move.To.File > move.From.File;
    const Square rookFrom{kingSide ? 7 : 0, move.From.Rank};
    const Square rookTo{kingSide ? 5 : 3, move.From.Rank};
    At(state, rookTo) = At(state, rookFrom);
    At(state, rookFrom) = ' ';
  }
  At(state, move.To) = move.Promotion == Promotion::None
                           ? piece
                           : PieceOf(state.ToMove, PromotionLetter(move.Promotion));
  At(state, move.From) = ' ';
  // Both ends count, since a rook may be captured at home: a rook going from h1 to h8 takes the
  // king-side right from both sides. Rights that are already gone stay gone.
  state.Castling &= static_cast<std::uint8_t>(~(RightsLostAt(move.From) | RightsLostAt(move.To)));
  // A target lasts for one reply, so the old one goes after the capture above has used it. A
  // two-rank pawn move then sets the square passed over: from rank 1 to 3 gives (1 + 3) / 2 = 2.
  state.EnPassant = std::nullopt;
  if (kind == 'P' && (move.To.Rank - move.From.Rank == 2 || move.From.Rank - move.To.Rank == 2)) {
    state.EnPassant = Square{move.From.File, (move.From.Rank + move.To.Rank) / 2};
  }
  state.HalfmoveClock = (kind == 'P' || capture) ? 0 : state.HalfmoveClock + 1;
  // A full move ends with Black's turn, so this has to read the side before the line below
  // switches it.
  if (state.ToMove == Side::Black) ++state.FullmoveNumber;
  state.ToMove = Opponent(state.ToMove);
}

std::optional<Square> KingOf(const PositionState& state, Side side) {
  // The search runs from a1 upward, so with several kings of a side the first one found stands for
  // it.
  const auto king = std::find(state.Pieces.begin(), state.Pieces.end(), PieceOf(side, 'K'));
  if (king == state.Pieces.end()) return std::nullopt;
  return SquareOf(static_cast<std::size_t>(king - state.Pieces.begin()));
}

bool KingAttacked(const PositionState& state, Side side) {
  const std::optional<Square> king = KingOf(state, side);
  // A side without a king is never in check, and the test on the left keeps the empty optional
  // from being read.
  return king && Attacked(state, *king, Opponent(side));
}

}  // namespace velmora
