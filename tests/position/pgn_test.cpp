// The PGN reader: the fixture's games (every construction the reader takes),
// and the errors, which name the game, the place and the move.
#include "velmora/pgn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// The path is joined from string literals at compile time, so VELMORA_SOURCE_DIR must itself be a
// literal.
std::string Fixture() { return testing::ReadFile(VELMORA_SOURCE_DIR "/tests/fixtures/games.pgn"); }

TEST(PgnTest, ReadsEveryGameOfTheFixtureToItsLastPosition) {
  const std::string text = Fixture();
  // These two lines check the fixture, not the reader: if an editor dropped the byte order mark or
  // the CRLF line ends, the test would pass without covering them.
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_NE(text.find("\r\n"), std::string::npos);
  const std::vector<PgnGame> games = ReadPgn(text);
  // The loop below indexes expected by the number of games, so any other count has to stop the
  // test.
  ASSERT_EQ(games.size(), 5U);
  // Plies are half-moves and fit the final FEN: 33 plies are 17 moves by White and 16 by Black,
  // which leaves Black to move at move 17. An empty Result stands for a game that gives none.
  const struct {
    std::size_t Line;
    std::size_t Plies;
    const char* Result;
    const char* Fen;
  } expected[] = {
      {4, 33, "1-0", "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17"},
      {17, 5, "*", "r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 4 6"},
      {24, 6, "1/2-1/2", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"},
      {26, 3, "", "8/8/5k2/8/4Q3/8/6K1/8 b - - 2 61"},
      {30, 10, "0-1", "rnbk1b1r/pp3ppp/5n2/4p3/8/8/PPPP1PPP/RNBQKBNR w KQ - 0 6"},
  };
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(games[i].Number, i + 1);
    EXPECT_EQ(games[i].Line, expected[i].Line) << "game " << i + 1;
    EXPECT_EQ(games[i].MainLine.Plies(), expected[i].Plies) << "game " << i + 1;
    EXPECT_EQ(games[i].Result, expected[i].Result) << "game " << i + 1;
    EXPECT_EQ(games[i].MainLine.Final().Fen(), expected[i].Fen) << "game " << i + 1;
  }
  EXPECT_EQ(games[0].Tag("Event"), "The \"Opera\" game \\ Paris");
  EXPECT_EQ(games[0].Tags.size(), 6U);
  EXPECT_EQ(games[0].MainLine.SanMoves().back(), "Rd8#");
  // Indices count plies from 0, so 22 is White's 12th move.
  EXPECT_EQ(games[0].MainLine.SanMoves()[22], "O-O-O");
  EXPECT_EQ(games[0].MainLine.Written[30], "Qb8+");
  EXPECT_TRUE(games[2].Tags.empty());
  // A game with a FEN tag starts from that position, and writing the position out again gives the
  // tag's own text.
  EXPECT_EQ(games[1].MainLine.PositionAt(0).Fen(), games[1].Tag("FEN"));
  EXPECT_EQ(games[4].MainLine.SanMoves()[8], "cxd8=N");
}

TEST(PgnTest, PicksOneGameWithoutPlayingTheOthers) {
  // Ke7 cannot be played in the first game, as Black's own pawn stands there. Asking for game 2
  // must still work, and the first game still counts towards the total.
  const std::string text = "1. e4 Ke7 Kd7 *\n\n[Event \"two\"]\n1. d4 *\n";
  EXPECT_EQ(ReadPgnGame(text, 2).MainLine.Final().Fen(),
            "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
  EXPECT_VELMORA_ERROR(ReadPgnGame(text, 3), ErrorKind::Range, "the PGN has 2 games, not 3");
  EXPECT_VELMORA_ERROR(ReadPgnGame(text, 0), ErrorKind::Range, "game 0: games are counted from 1");
  EXPECT_VELMORA_ERROR(ReadPgnGame("{ only a comment }", 1), ErrorKind::Range,
                       "the PGN has 0 games, not 1");
}

TEST(PgnTest, GoesOnAfterAGameWithAnError) {
  const std::string text =
      "[Event \"one\"]\n\n1. e4 e5 2. Nf3 Nc6\n3. Bb5 a6 4. Qxe4 *\n\n"
      "[Event \"two\"]\n\n1. d4 d5 *\n\n"
      "1. e4 e5 2. Nf3 Nc6 3. d3 Nf6 4. Nd2 *\n";
  // Each call of Next either returns a game, raises an error for it or, at the end, returns
  // nothing. An error uses up its game, so the next call starts at the following one and the
  // numbering goes on.
  PgnReader reader(text);
  EXPECT_VELMORA_ERROR(reader.Next(), ErrorKind::Conversion,
                       "game 1, line 4, column 14: 'Qxe4' is not a legal move for White after "
                       "3... a6");
  const auto second = reader.Next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Tag("Event"), "two");
  EXPECT_VELMORA_ERROR(reader.Next(), ErrorKind::Conversion,
                       "game 3, line 10, column 34: 'Nd2' is ambiguous for White after 3... Nf6: "
                       "Nbd2 or Nfd2");
  EXPECT_FALSE(reader.Next());
}

TEST(PgnTest, NamesWhatIsMalformed) {
  // Something left open is reported where it opens, not where the text ends. A FEN tag that cannot
  // be played from is named by its tag, without a column.
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"[Event \"open\n1. e4 *", "game 1, line 1, column 1: a tag is not written [Name \"value\"]"},
      {"1. e4 { never closed", "game 1, line 1, column 7: the comment '{' is never closed"},
      {"1. e4 ( 1. d4 e5", "game 1, line 1, column 7: the variation '(' is never closed"},
      {"1. e4 ) e5 *", "game 1, line 1, column 7: ')' closes no variation"},
      {"1. e4 @ *", "game 1, line 1, column 7: '@' cannot stand in a game's moves"},
      {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 *",
       "game 1, line 1, the FEN tag: the FEN cannot be played from: White has 0 kings, not one"},
      {"\n\n1. e4 e5 2. Ke3 *",
       "game 1, line 3, column 13: 'Ke3' is not a legal move for White after 1... e5"},
  };
  for (const auto& test : cases) {
    EXPECT_VELMORA_ERROR(ReadPgn(test.Text), ErrorKind::Conversion, test.Message) << test.Text;
  }
}

}  // namespace
}  // namespace velmora
