/*
 * Checks which king CheckedKing reports as attacked and which squares PiecesOfPlacement fills,
 * both from the bare placement text of a FEN. One loop passes each table row's placement and side
 * to move to CheckedKing and compares the answer with the row's square, so a new case needs a row
 * and no code. The board is tested directly, with a placement that runs past its edges.
 */
#include "position/check_detection.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora {
namespace {

// Squares are written as file, then rank, both counted from 0, so {4, 0} is e1.
constexpr Square E1{4, 0};
constexpr Square E8{4, 7};

// Checked is the square of ToMove's own king when it is attacked. It is empty when that king is
// not attacked, even if the other one is, and when ToMove has no king.
struct CheckCase {
  const char* Why;
  const char* Placement;
  Side ToMove;
  std::optional<Square> Checked;
};

// Many rows pair a check with a near miss. In the row ending 4KX1r the rook would stand on h1, but
// reading stops at X, so it never reaches the board and e1 is not attacked.
const CheckCase CheckCases[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", Side::White, std::nullopt},
    {"start position, black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", Side::Black,
     std::nullopt},
    {"black pawn on d2", "4k3/8/8/8/8/8/3p4/4K3", Side::White, E1},
    {"black pawn on e2 attacks no square straight ahead", "4k3/8/8/8/8/8/4p3/4K3", Side::White,
     std::nullopt},
    {"white pawn on d2 attacks upwards only", "4k3/8/8/8/8/8/3P4/4K3", Side::White, std::nullopt},
    {"white pawn on f7", "4k3/5P2/8/8/8/8/8/4K3", Side::Black, E8},
    {"black pawn on f7 does not attack e8", "4k3/5p2/8/8/8/8/8/4K3", Side::Black, std::nullopt},
    {"white pawn on d8 does not wrap to the next rank", "3Pk3/8/8/8/8/8/8/4K3", Side::Black,
     std::nullopt},
    {"black knight on f3", "4k3/8/8/8/8/5n2/8/4K3", Side::White, E1},
    {"black knight on e3, no jump", "4k3/8/8/8/8/4n3/8/4K3", Side::White, std::nullopt},
    {"white knight on d6", "4k3/8/3N4/8/8/8/8/4K3", Side::Black, E8},
    {"white knight on h1 does not wrap round to a file", "8/8/8/8/8/8/k7/7N", Side::Black,
     std::nullopt},
    {"black bishop on a5", "4k3/8/8/b7/8/8/8/4K3", Side::White, E1},
    {"black bishop on b4, blocked on d2", "4k3/8/8/8/1b6/8/3P4/4K3", Side::White, std::nullopt},
    {"white bishop on b5", "4k3/8/8/1B6/8/8/8/4K3", Side::Black, E8},
    {"black rook on e5", "4k3/8/8/4r3/8/8/8/4K3", Side::White, E1},
    {"black rook on a1 along the rank", "4k3/8/8/8/8/8/8/r3K3", Side::White, E1},
    {"black rook on a1, blocked by its own knight on c1", "4k3/8/8/8/8/8/8/r1n1K3", Side::White,
     std::nullopt},
    {"white rook on e1, blocked by the black pawn on e4", "4k3/8/8/8/4p3/8/8/4R1K1", Side::Black,
     std::nullopt},
    {"white rook on h8", "4k2R/8/8/8/8/8/8/4K3", Side::Black, E8},
    {"black queen on h4 along the diagonal", "4k3/8/8/8/7q/8/8/4K3", Side::White, E1},
    {"black queen on e6 along the file", "4k3/8/4q3/8/8/8/8/4K3", Side::White, E1},
    {"black queen on h4, blocked on f2", "4k3/8/8/8/7q/8/5P2/4K3", Side::White, std::nullopt},
    {"white queen on a4", "4k3/8/8/8/Q7/8/8/4K3", Side::Black, E8},
    {"black queen a knight's jump away", "4k3/8/8/8/8/3q4/8/4K3", Side::White, std::nullopt},
    {"kings side by side", "8/8/8/8/8/8/3k4/4K3", Side::White, E1},
    {"checked side's own rook gives no check", "4k3/8/8/8/8/8/8/R3K3", Side::White, std::nullopt},
    {"the other side's king is attacked, not this one's", "4k3/8/4R3/8/8/8/8/4K3", Side::White,
     std::nullopt},
    {"no king", "8/8/8/8/8/8/8/r7", Side::White, std::nullopt},
    {"a bad byte ends the placement before the rook", "4k3/8/8/8/8/8/8/4KX1r", Side::White,
     std::nullopt},
    {"a king on g3 with a bishop on e5", "8/8/8/4b3/8/6K1/8/k7", Side::White, Square{6, 2}},
};

TEST(CheckedKing, AgreesWithTheTable) {
  for (const CheckCase& test : CheckCases) {
    EXPECT_EQ(CheckedKing(test.Placement, test.ToMove), test.Checked) << test.Why;
  }
}

TEST(PiecesOfPlacement, LeavesOutSquaresPastTheBoard) {
  const PieceBoard board = PiecesOfPlacement("ppppppppp/8/8/8/8/8/8/8/8/K");
  // The index is rank * 8 + file, so rank 8 takes 56 to 63; the ninth p has no file and must not
  // spill into another rank.
  for (int file = 0; file < 8; ++file) EXPECT_EQ(board[7 * 8 + file], 'p');
  EXPECT_EQ(board[0], ' ') << "the king on a ninth rank is left out";
}

}  // namespace
}  // namespace velmora
