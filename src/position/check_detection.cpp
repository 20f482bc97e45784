/*
 * Answers attack questions by looking outward from the target square, so no moves are generated.
 * CheckedKing turns the text into a 64-letter board through PiecesOfPlacement, then hands each
 * king it finds to SquareAttacked, which tries pawns first, then knight and king steps, then rook
 * and bishop lines. Board reads go through a lookup that gives a blank off the board, so the
 * probes may run past the edge.
 */
#include "position/check_detection.h"

#include <cstdint>

#include "position/piece_steps.h"

namespace velmora {

namespace {

constexpr std::int32_t BoardSide = 8;

bool OnBoard(std::int32_t file, std::int32_t rank) {
  return file >= 0 && file < BoardSide && rank >= 0 && rank < BoardSide;
}

char PieceAt(const PieceBoard& board, std::int32_t file, std::int32_t rank) {
  return OnBoard(file, rank) ? board[static_cast<std::size_t>(rank * BoardSide + file)] : ' ';
}

// The letter of the attacker's piece of that kind (given upper case).
char Of(Side side, char piece) {
  return side == Side::White ? piece : static_cast<char>(piece - 'A' + 'a');
}

bool StepReaches(const PieceBoard& board, Square square, const Step (&steps)[8], char piece) {
  for (const Step& step : steps) {
    // The step is subtracted to find where an attacker would have to stand: a step {1, 2} that
    // lands on e4 (4, 3) starts from d2 (3, 1).
    if (PieceAt(board, square.File - step.File, square.Rank - step.Rank) == piece) return true;
  }
  return false;
}

// Whether the first piece met along any of the lines is one of the two.
bool LineReaches(const PieceBoard& board, Square square, const Step (&lines)[4], char piece,
                 char queen) {
  for (const Step& line : lines) {
    std::int32_t file = square.File + line.File;
    std::int32_t rank = square.Rank + line.Rank;
    // The OnBoard test is what ends the walk at the edge, since PieceAt gives a blank there too.
    while (OnBoard(file, rank) && PieceAt(board, file, rank) == ' ') {
      file += line.File;
      rank += line.Rank;
    }
    const char met = PieceAt(board, file, rank);
    if (met == piece || met == queen) return true;
  }
  return false;
}

}  // namespace

PieceBoard PiecesOfPlacement(std::string_view placement) {
  PieceBoard board;
  board.fill(' ');
  std::int32_t rank = BoardSide - 1;
  std::int32_t file = 0;
  for (const char byte : placement) {
    if (byte == '/') {
      --rank;
      file = 0;
    } else if (byte >= '1' && byte <= '8') {
      file += byte - '0';
    } else if (std::string_view("PNBRQKpnbrqk").find(byte) != std::string_view::npos) {
      // Without this test a ninth piece on a rank would be stored as the first square of the rank
      // above, because file 8 of rank r has the index of file 0 of rank r + 1.
      if (OnBoard(file, rank)) board[static_cast<std::size_t>(rank * BoardSide + file)] = byte;
      ++file;
    } else {
      break;
    }
  }
  return board;
}

bool SquareAttacked(const PieceBoard& board, Square square, Side attacker) {
  // A white pawn attacks from the rank below, a black one from the rank above.
  const std::int32_t pawnRank = square.Rank + (attacker == Side::White ? -1 : 1);
  const char pawn = Of(attacker, 'P');
  if (PieceAt(board, square.File - 1, pawnRank) == pawn ||
      PieceAt(board, square.File + 1, pawnRank) == pawn) {
    return true;
  }
  const char queen = Of(attacker, 'Q');
  return StepReaches(board, square, KnightSteps, Of(attacker, 'N')) ||
         StepReaches(board, square, KingSteps, Of(attacker, 'K')) ||
         LineReaches(board, square, RookSteps, Of(attacker, 'R'), queen) ||
         LineReaches(board, square, BishopSteps, Of(attacker, 'B'), queen);
}

std::optional<Square> CheckedKing(std::string_view placement, Side side) {
  const PieceBoard board = PiecesOfPlacement(placement);
  const char king = Of(side, 'K');
  const Side attacker = side == Side::White ? Side::Black : Side::White;
  for (std::int32_t rank = 0; rank < BoardSide; ++rank) {
    for (std::int32_t file = 0; file < BoardSide; ++file) {
      const Square square{file, rank};
      // The letter is compared first, so the attack search runs only on squares that hold a king
      // of the side.
      if (PieceAt(board, file, rank) == king && SquareAttacked(board, square, attacker)) {
        return square;
      }
    }
  }
  return std::nullopt;
}

}  // namespace velmora
