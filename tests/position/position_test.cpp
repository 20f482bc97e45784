// Position: reading FENs, the moves of tricky positions in SAN and UCI, move
// lists, the end of a game, and the errors.
#include "velmora/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/error_assertions.h"
#include "velmora/error.h"

namespace velmora {
namespace {

// Keeps the order of LegalMoves; each string carries its check or mate sign, so the comparisons
// below are exact.
std::vector<std::string> SansOf(const Position& position) {
  std::vector<std::string> sans;
  for (const Move& move : position.LegalMoves()) sans.push_back(position.San(move));
  return sans;
}

// Neither list has to be complete: legal moves in neither of them are not reported.
struct TrickyCase {
  const char* Name;
  const char* Fen;
  std::vector<std::string> Present;  // SANs among the legal moves
  std::vector<std::string> Absent;   // SANs that must not be
};

// In en_passant_pinned_on_rank, bxc6 would take both pawns off the fifth rank and open the line
// from the rook on h5 to the king on a5, while b6 leaves the c5 pawn in between. In three_queens
// the queen on a1 shares its file with a3 and its rank with c1, so it needs its whole square,
// Qa1b2; the rank is enough for Q3b2 and the file for Qcb2. Signs count too: Nc3 is absent where
// the move gives check, because its SAN is Nc3+.
const TrickyCase TrickyCases[] = {
    {"castling_both_ways", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"O-O", "O-O-O", "Rxa8+"}, {}},
    {"black_castles", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"O-O", "O-O-O"}, {}},
    {"through_check", "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", {"O-O-O"}, {"O-O"}},
    // b1 may be attacked: only the king's squares must be safe.
    {"rook_passes_attacked_square", "r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", {"O-O-O", "O-O"}, {}},
    {"out_of_check", "r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", {"Kxe2"}, {"O-O", "O-O-O"}},
    {"rights_without_castling_now", "r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", {}, {"O-O", "O-O-O"}},
    {"en_passant",
     "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
     {"exf6", "e6"},
     {"exd6"}},
    {"en_passant_pinned_on_rank", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", {"b6"}, {"bxc6"}},
    // Pinned along the diagonal it takes on: the capture stays on the line.
    {"en_passant_along_its_pin", "8/3b4/8/1Pp5/K7/8/8/7k w - c6 0 1", {"bxc6"}, {"b6"}},
    {"en_passant_out_of_check", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", {"exd3", "Kxd4"}, {}},
    {"promotions_with_capture",
     "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
     {"a8=Q", "a8=R", "a8=B", "a8=N", "axb8=Q+", "axb8=R+", "axb8=B", "axb8=N"},
     {"a8=K"}},
    {"black_promotes", "4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1", {"axb1=Q+", "a1=N"}, {}},
    {"three_queens", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", {"Qa1b2", "Q3b2", "Qcb2"}, {"Qb2"}},
    {"two_knights", "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", {"Nbd2", "Nfd2", "Nc3"}, {"Nd2"}},
    {"two_knights_on_a_file", "4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", {"N1d2", "N3d2", "Na5"}, {}},
    {"pinned_knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", {"Kd1"}, {"Nc3", "Nd4"}},
    {"pinned_bishop_on_its_line", "4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", {"Bg3", "Bxh4"}, {"Be3"}},
    {"discovered_check", "4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", {"Nc3+", "Nd4+", "Kf2"}, {"Nc3"}},
    {"mate_in_one", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"Ra8#"}, {"Ra8+"}},
};

class TrickyTest : public ::testing::TestWithParam<TrickyCase> {};

TEST_P(TrickyTest, EveryMoveRoundTripsThroughSanAndUci) {
  const TrickyCase& test = GetParam();
  const Position position = Position::FromFen(test.Fen);
  const std::vector<std::string> sans = SansOf(position);
  for (const std::string& san : test.Present) {
    EXPECT_NE(std::find(sans.begin(), sans.end(), san), sans.end()) << san;
  }
  for (const std::string& san : test.Absent) {
    EXPECT_EQ(std::find(sans.begin(), sans.end(), san), sans.end()) << san;
  }
  // Goes over all legal moves, not just the listed ones, so a row also covers moves it does not
  // name.
  for (const Move& move : position.LegalMoves()) {
    const std::string san = position.San(move);
    const std::string uci = Position::Uci(move);
    EXPECT_EQ(position.ParseMove(san), move) << san;
    EXPECT_EQ(position.ParseMove(uci), move) << uci;
    const Position after = position.After(move);
    // PlayMoves must reach the same position as After from either notation.
    EXPECT_EQ(PlayMoves(position, san).Final(), after) << san;
    EXPECT_EQ(PlayMoves(position, uci).Final(), after) << uci;
    // Reading back the FEN that was written must give an equal position, so nothing that equality
    // compares may be lost in the text.
    EXPECT_EQ(Position::FromFen(after.Fen()), after) << after.Fen();
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, TrickyTest, ::testing::ValuesIn(TrickyCases),
                         [](const ::testing::TestParamInfo<TrickyCase>& param) {
                           // GoogleTest makes this part of the test's full name, so each Name must
                           // be unique and free of blanks and hyphens.
                           return std::string(param.param.Name);
                         });

TEST(PositionTest, PlaysCastlingEnPassantAndPromotionOnTheBoard) {
  // Castling is given as the king's own step of two files. After moves the rook as well, from h1
  // to f1, and White loses both rights.
  const Position castled =
      Position::FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1").After({{4, 0}, {6, 0}});
  EXPECT_EQ(castled.Fen(), "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1");
  const Position taken =
      PlayMoves(Position::FromFen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"),
                "exf6")
          .Final();
  // The pawn taken stood on f5, not on f6 where the capture lands, so rank 5 keeps only the pawn
  // on d5. The capture sets the halfmove clock to 0.
  EXPECT_EQ(taken.Fen(), "rnbqkbnr/ppp1p1pp/5P2/3p4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3");
  const Position promoted =
      PlayMoves(Position::FromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1"), "axb8=N").Final();
  EXPECT_EQ(promoted.Fen(), "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1");
  // A rook taken on its home square takes its side's right with it.
  const Position rookTaken =
      PlayMoves(Position::FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), "Rxa8+").Final();
  // Two rights go at once: Q because White's rook has left a1, and q because Black's rook on a8 is
  // gone. That leaves Kk.
  EXPECT_EQ(rookTaken.Fen(), "R3k2r/8/8/8/8/8/8/4K2R b Kk - 0 1");
}

TEST(PositionTest, ReadsSanWithTheLiberties) {
  const Position start = Position::Start();
  const Move e4{{4, 1}, {4, 3}};
  // Each text must give the same Move, so the marks after a move and the hyphen between squares
  // carry no meaning.
  for (const char* text : {"e4", "e4!", "e4!?", "e2e4", "e2-e4"}) {
    EXPECT_EQ(start.ParseMove(text), e4) << text;
  }
  const Position castling = Position::FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const Move shortCastle{{4, 0}, {6, 0}};
  // Castling gives no check here, so a wrong + is let through; zeros stand for the letter O.
  for (const char* text : {"O-O", "0-0", "O-O+", "e1g1"}) {
    EXPECT_EQ(castling.ParseMove(text), shortCastle) << text;
  }
  const Position promoting = Position::FromFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const Move queen{{0, 6}, {0, 7}, Promotion::Queen};
  // The = may be missing, and so may the check sign, but the piece may not: a bare a8 is refused
  // in a later test.
  for (const char* text : {"a8=Q", "a8Q", "a8=Q+", "a7a8q"}) {
    EXPECT_EQ(promoting.ParseMove(text), queen) << text;
  }
  const Position passing =
      Position::FromFen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  // The target is f6, the empty square behind the pawn that is taken.
  EXPECT_EQ(passing.ParseMove("exf6e.p."), (Move{{4, 4}, {5, 5}}));
}

TEST(PositionTest, PlaysAMoveListWithNumbersAndResult) {
  // The move numbers, even when glued on as in 2.g4, and the result are skipped, which leaves four
  // plies.
  const PlayedLine line = PlayMoves(Position::Start(), "1. f3 e5 2.g4 Qh4# 0-1");
  EXPECT_EQ(line.SanMoves(), (std::vector<std::string>{"f3", "e5", "g4", "Qh4#"}));
  // SanMoves writes its own SAN from the moves played, so a list in UCI comes out with captures
  // and mate signs.
  EXPECT_EQ(PlayMoves(Position::Start(), "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7").SanMoves(),
            (std::vector<std::string>{"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"}));
  EXPECT_TRUE(line.Final().IsCheckmate());
  EXPECT_EQ(line.Final().CheckedKing(), (Square{4, 0}));
  // MoveBefore(4) is the move that led to the position after four plies, here the queen's from d8
  // to h4.
  EXPECT_EQ(line.MoveBefore(4), (Move{{3, 7}, {7, 3}}));
  EXPECT_EQ(line.PositionAt(0), Position::Start());
  // Commas part moves as blanks do, with or without a blank after them.
  EXPECT_EQ(PlayMoves(Position::Start(), "e2e4,e7e5, g1f3").Final(),
            PlayMoves(Position::Start(), "1. e4 e5 2. Nf3").Final());
  // A list of separate strings may mix SAN and UCI from one move to the next.
  EXPECT_EQ(PlayMoves(Position::Start(), std::vector<std::string>{"e4", "e7e5"}).Final(),
            PlayMoves(Position::Start(), "e4 e5").Final());
  EXPECT_EQ(PlayMoves(Position::Start(), "").Plies(), 0U);
}

TEST(PositionTest, TellsCheckmateFromStalemate) {
  // The king on h8 is not attacked, but g8 and g7 are covered by the queen and h7 by both White
  // pieces. Checkmate also leaves no legal move; the check alone tells the two apart.
  const Position stalemate = Position::FromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_TRUE(stalemate.IsStalemate());
  EXPECT_FALSE(stalemate.IsCheckmate());
  EXPECT_TRUE(stalemate.LegalMoves().empty());
  EXPECT_FALSE(Position::Start().IsStalemate());
  EXPECT_FALSE(Position::Start().IsCheckmate());
}

TEST(PositionTest, KeepsTheFenItReads) {
  // The first FEN keeps e3 although no black pawn can take there, so the square is not dropped for
  // want of a capture.
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                          "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 40", "8/8/8/8/8/8/8/K6k w - - 0 1"}) {
    EXPECT_EQ(Position::FromFen(fen).Fen(), fen);
  }
  // Missing fields get defaults: no castling rights, no en passant square, halfmove clock 0 and
  // move number 1.
  EXPECT_EQ(Position::FromFen("8/8/8/8/8/8/8/K6k b").Fen(), "8/8/8/8/8/8/8/K6k b - - 0 1");
  EXPECT_EQ(Position::FromText(" startpos "), Position::Start());
}

TEST(PositionTest, RefusesPositionsThatCannotBePlayed) {
  // Apart from the first row, these FENs are well formed but describe a position the rules cannot
  // start from. With the rook on h1 and the king on h8, for example, Black would be in check while
  // White moves. The last row names e3 without a white pawn on e4.
  const struct {
    const char* Fen;
    const char* Message;
  } cases[] = {
      {"8/8/8/8/8/8/8/K6k w - - 0 1 x", "invalid FEN: "},
      {"8/8/8/8/8/8/8/K6k", "the FEN cannot be played from: the FEN gives no side to move"},
      {"8/8/8/8/8/8/8/K5kk w - - 0 1", "the FEN cannot be played from: Black has 2 kings, not one"},
      {"8/8/8/8/8/8/8/7k w - - 0 1", "the FEN cannot be played from: White has 0 kings, not one"},
      {"P7/8/8/8/8/8/8/K6k w - - 0 1", "the FEN cannot be played from: a pawn stands on a8"},
      {"7k/8/8/8/8/8/8/K6R w - - 0 1",
       "the FEN cannot be played from: Black is in check with White to move"},
      {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1",
       "the FEN cannot be played from: castling right K needs the king on e1 and a rook on h1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",
       "the FEN cannot be played from: castling rights "
       "'HAha' name rooks by their files, as Chess960 does"},
      {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1",
       "the FEN cannot be played from: no White pawn has just passed the en passant square e3"},
  };
  for (const auto& test : cases) {
    const std::string message = testing::RaisedErrorText([&] { Position::FromFen(test.Fen); });
    const std::string expected = testing::ErrorText(ErrorKind::Conversion, test.Message);
    // Only the start of the message is compared, which lets the first row leave out the detail
    // after "invalid FEN: ". A message shorter than the expected text fails without raising an
    // error of its own.
    EXPECT_EQ(message.substr(0, expected.size()), expected) << test.Fen;
  }
}

TEST(PositionTest, NamesTheMoveTheSideAndThePlaceOfAnError) {
  // PlayMoves adds the last move played to the error: 1... e5 after a move by Black, 1. e4 after
  // one by White, and "at the start" when there is none.
  EXPECT_VELMORA_ERROR(PlayMoves(Position::Start(), "1. e4 e5 2. Qxe4"), ErrorKind::Conversion,
                       "'Qxe4' is not a legal move for White after 1... e5");
  EXPECT_VELMORA_ERROR(PlayMoves(Position::Start(), "e5"), ErrorKind::Conversion,
                       "'e5' is not a legal move for White at the start");
  // Text that has the form of no move gets its own wording, unlike a readable move that cannot be
  // played.
  EXPECT_VELMORA_ERROR(PlayMoves(Position::Start(), "e4 hello"), ErrorKind::Conversion,
                       "'hello' is not a move in SAN or UCI after 1. e4");
  const Position knights = Position::FromFen("4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1");
  // ParseMove knows only the position and not the moves before it, so its message ends without a
  // place.
  EXPECT_VELMORA_ERROR(knights.ParseMove("Qb2"), ErrorKind::Conversion,
                       "'Qb2' is ambiguous for White: Qa1b2, Qcb2 or Q3b2");
  EXPECT_VELMORA_ERROR(PlayMoves(Position::FromFen("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1"), "Nd2"),
                       ErrorKind::Conversion,
                       "'Nd2' is ambiguous for White at the start: Nbd2 or Nfd2");
  EXPECT_VELMORA_ERROR(Position::FromFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1").ParseMove("a8"),
                       ErrorKind::Conversion, "'a8' is not a legal move for White");
  Position start = Position::Start();
  const Move tooFar{{4, 1}, {4, 4}};
  // The message writes the move in UCI, as the caller gave squares and no text.
  EXPECT_VELMORA_ERROR(start.Play(tooFar), ErrorKind::Conversion,
                       "'e2e5' is not a legal move for White");
  // Play changes the position in place, so a refused move must leave it exactly as it was.
  EXPECT_EQ(start, Position::Start());
  // A line of one ply has positions 0 and 1, before and after the move, so 2 is the first index
  // out of range.
  EXPECT_VELMORA_ERROR(PlayMoves(Position::Start(), "e4").PositionAt(2), ErrorKind::Range,
                       "ply 2 is past the end of the game (1 plies)");
}

}  // namespace
}  // namespace velmora
