/*
 * Checks how query parameters, or the JSON body of a game, turn into drawing options and a
 * canonical text. Comparing canonical texts shows whether two spellings count as one request, so
 * many tests parse two inputs and compare the results without spelling out the text itself. Other
 * tests look at the resolved options, the limits passed in by the caller and the messages of
 * refused input, which start with the name of the parameter at fault.
 */
#include "serve/board_query.h"

#include <gtest/gtest.h>

#include "serve/game_request.h"
#include "support/error_assertions.h"

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Errors pass through to the caller, which lets tests wrap this call in EXPECT_VELMORA_ERROR.
std::string CanonicalOf(const std::vector<QueryParameter>& parameters) {
  return ParseBoardQuery(parameters, ServiceLimits(), "/fonts/").Canonical;
}

TEST(ParseBoardQuery, SpellingsOfOneRequestShareTheirCanonicalText) {
  const std::string plain = CanonicalOf({{"fen", Start}});
  // Each list either spells out a default, such as size 48 or the two colours, or writes the same
  // value in another way: spaces around the FEN, another order, a leading #, other letter case, an
  // empty list.
  const std::vector<std::vector<QueryParameter>> same = {
      {{"fen", std::string("  ") + Start + " "}},
      {{"size", "48"}, {"fen", Start}},
      {{"fen", Start}, {"ink", "#625750"}, {"background", "e0e2e4"}},
      {{"fen", Start}, {"orientation", "white"}, {"coordinates", "1"}, {"frame", "1"}},
      {{"fen", Start}, {"font", "tolvendi"}, {"squares", ""}, {"arrows", ""}, {"compact", "1"}},
  };
  for (const auto& parameters : same) EXPECT_EQ(CanonicalOf(parameters), plain);
  // Each list moves one thing away from the plain request. If such a change were missing from the
  // canonical text, two different pictures would pass for one request.
  const std::vector<std::vector<QueryParameter>> different = {
      {{"fen", Start}, {"size", "47"}},
      {{"fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}},
      {{"fen", Start}, {"background", "none"}},
      {{"fen", Start}, {"orientation", "black"}},
      {{"fen", Start}, {"squares", "e4"}},
      {{"fen", Start}, {"arrows", "e2e4"}},
      {{"fen", Start}, {"font", "tolvendi-sans"}},
      {{"fen", Start}, {"compact", "0"}},
  };
  for (const auto& parameters : different) EXPECT_NE(CanonicalOf(parameters), plain);
}

TEST(ParseBoardQuery, ThemesComeFirstAndFreeTextCannotPassForParameters) {
  // Taken in the order given, the theme in the first list would overwrite the ink before it. Both
  // lists are equal because the theme is applied first and the ink over it; #000 is short for
  // 000000.
  EXPECT_EQ(CanonicalOf({{"ink", "000000"}, {"theme", "brown"}, {"fen", Start}}),
            CanonicalOf({{"fen", Start}, {"theme", "brown"}, {"ink", "#000"}}));
  const BoardRequest themed = ParseBoardQuery(
      {{"ink", "000000"}, {"theme", "brown"}, {"fen", Start}}, ServiceLimits(), "/");
  EXPECT_EQ(themed.Look.Resolved.Options.Ink, (Color{0, 0, 0, 255}));
  EXPECT_TRUE(themed.Look.Resolved.Options.Squares.has_value());
  // Joined without escaping, both would read caption=x&size=20. The caption's own & must not look
  // like the start of another parameter.
  EXPECT_NE(CanonicalOf({{"fen", Start}, {"caption", "x&size=20"}}),
            CanonicalOf({{"fen", Start}, {"caption", "x"}, {"size", "20"}}));
}

TEST(ParseBoardQuery, MapsParametersOntoTheOptions) {
  const BoardRequest request = ParseBoardQuery({{"fen", Start},
                                                {"size", "20"},
                                                {"orientation", "black"},
                                                {"coordinates", "0"},
                                                {"ink", "0A0B0C"},
                                                {"background", "none"},
                                                {"font", "tolvendi-small"},
                                                {"squares", "a1,h8"},
                                                {"arrows", "e2e4"},
                                                {"sideToMove", "1"},
                                                {"compact", "0"}},
                                               ServiceLimits(), "/fonts/");
  DiagramOptions expected;
  // The last argument is the directory that holds fonts/, which is why the word appears twice
  // here.
  expected.Font = "/fonts/fonts/tolvendi-small/tolvfont-small.ttf";
  expected.SquareSize = 20;
  // The hex pairs 0A, 0B and 0C are 10, 11 and 12; a colour without alpha is opaque.
  expected.Ink = {10, 11, 12, 255};
  expected.Background.reset();
  expected.Flip = true;
  expected.Coordinates = CoordinateStyle::None;
  // Squares become {file, rank} from 0: a1 is {0, 0}, h8 is {7, 7}, and e2e4 runs from {4, 1} to
  // {4, 3}.
  expected.Marks = {{0, 0}, {7, 7}};
  expected.Arrows = {{{4, 1}, {4, 3}}};
  expected.SideToMove = true;
  // Comparing the whole struct also catches a parameter that changes an option it should leave
  // alone.
  EXPECT_EQ(request.Look.Resolved.Options, expected);
  EXPECT_EQ(request.Look.Resolved.Png, PngFormat::Rgba);
  EXPECT_EQ(request.Position.Placement, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}

TEST(ParseBoardQuery, LimitsAreTheCallers) {
  ServiceLimits limits;
  // In order: the largest square size, the most marks and the most arrows.
  limits.Picture = {30, 2, 1};
  EXPECT_VELMORA_ERROR(ParseBoardQuery({{"fen", Start}, {"size", "31"}}, limits, "/"),
                       ErrorKind::Range, "size: Square size 31 is out of range 1 to 30");
  EXPECT_VELMORA_ERROR(ParseBoardQuery({{"fen", Start}, {"squares", "a1,a2,a3"}}, limits, "/"),
                       ErrorKind::Range, "squares: 3 marks are more than the 2 allowed");
  EXPECT_VELMORA_ERROR(ParseBoardQuery({{"fen", Start}, {"arrows", "a1a2,a2a3"}}, limits, "/"),
                       ErrorKind::Range, "arrows: 2 arrows are more than the 1 allowed");
  // The default size, 48, is beyond this service's largest.
  EXPECT_EQ(ParseBoardQuery({{"fen", Start}}, limits, "/").Look.Resolved.Options.SquareSize, 30);
}

// A request names one of the service's piece sets, in any letter case, and
// never a file.
TEST(ParseBoardQuery, PiecesAreTheServicesOwnSets) {
  ServiceLimits limits;
  EXPECT_VELMORA_ERROR(ParseBoardQuery({{"fen", Start}, {"pieces", "DejaVu Sans"}}, limits, "/"),
                       ErrorKind::Conversion,
                       "pieces: this service has no piece sets (--piece-sets)");
  // The keys are in lower case, as PieceSetKey makes them; a request's name is folded the same way
  // before it is looked up.
  limits.PieceSets = {{"dejavu sans", "/fonts/DejaVuSans.ttf"}, {"symbola", "/fonts/Symbola.ttf"}};
  const BoardRequest request =
      ParseBoardQuery({{"fen", Start}, {"pieces", "DejaVu SANS"}}, limits, "/");
  EXPECT_EQ(request.Look.Resolved.Options.Pieces, "/fonts/DejaVuSans.ttf");
  // The path of a listed set's own file is still refused, since the value is compared with the
  // names and not with the files.
  EXPECT_VELMORA_ERROR(
      ParseBoardQuery({{"fen", Start}, {"pieces", "/fonts/DejaVuSans.ttf"}}, limits, "/"),
      ErrorKind::Conversion,
      "pieces: '/fonts/DejaVuSans.ttf' is not a piece set of this service: dejavu sans, symbola");
  EXPECT_EQ(PieceSetKey("Noto Sans Symbols2"), "noto sans symbols2");
}

TEST(ParseGameRequest, FramesShareTheLookAndNameTheirDelays) {
  const GameRequest game = ParseGameRequest(
      R"({"size": 24, "coordinates": false, "frames": [{"fen": "8/8/8/8/8/8/8/8"},
          {"fen": "8/8/8/8/8/8/8/K7", "delay": 250}]})",
      ServiceLimits(), "/");
  ASSERT_EQ(game.Frames.size(), 2u);
  EXPECT_EQ(game.Frames[0].Delay, DefaultFrameDelay);
  EXPECT_EQ(game.Frames[1].Delay, 250);
  EXPECT_EQ(game.Look.Resolved.Options.SquareSize, 24);
  EXPECT_EQ(game.Look.Resolved.Options.Coordinates, CoordinateStyle::None);
  // The same game with its members in another order, its size and coordinates as strings, and the
  // first frame's default delay written out as 1000.
  const GameRequest reordered = ParseGameRequest(
      R"({"frames": [{"fen": "8/8/8/8/8/8/8/8", "delay": 1000},
          {"delay": 250, "fen": "8/8/8/8/8/8/8/K7"}], "coordinates": "0", "size": "24"})",
      ServiceLimits(), "/");
  EXPECT_EQ(reordered.Canonical, game.Canonical);
  EXPECT_EQ(game.Plays, 0u);
}

TEST(GameRequest, LoopIsHowManyTimesItPlays) {
  // The loop value goes into the JSON as it stands, so the "2" with quotes below is a JSON string.
  // Loop refuses it, although size accepts a number in quotes.
  const auto body = [](const std::string& loop) {
    return R"({"frames": [{"fen": "8/8/8/8/8/8/8/8"}], "loop": )" + loop + "}";
  };
  const GameRequest once = ParseGameRequest(body("1"), ServiceLimits(), "/");
  EXPECT_EQ(once.Plays, 1u);
  // The number of plays is part of the game's identity: once and for ever must not share a
  // canonical text.
  EXPECT_NE(once.Canonical, ParseGameRequest(body("0"), ServiceLimits(), "/").Canonical);
  for (const char* wrong : {"-1", "65536", "\"2\"", "1.5"}) {
    EXPECT_VELMORA_ERROR(ParseGameRequest(body(wrong), ServiceLimits(), "/"), ErrorKind::Conversion,
                         "loop: must be a whole number of plays from 0 (for ever) to 65535")
        << wrong;
  }
}

TEST(ParseBoardQuery, MovesFromStartposShareTheCanonicalTextOfThePositionReached) {
  const std::string reached =
      CanonicalOf({{"fen", "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"}});
  // Plain notation, coordinate moves with commas and numbered moves all lead to one position,
  // counters included.
  for (const char* moves : {"e4 e5 Nf3", "e2e4,e7e5,g1f3", "1. e4 e5 2. Nf3"}) {
    EXPECT_EQ(CanonicalOf({{"fen", "startpos"}, {"moves", moves}}), reached) << moves;
  }
  EXPECT_EQ(CanonicalOf({{"fen", Start}, {"moves", "e4, e5 g1f3"}}), reached);
  EXPECT_EQ(CanonicalOf({{"fen", "startpos"}}), CanonicalOf({{"fen", Start}}));
  // The canonical text holds the move that auto found, not the word, so naming e2e4 outright gives
  // the same text.
  EXPECT_EQ(CanonicalOf({{"fen", "startpos"}, {"moves", "e4"}, {"lastMove", "auto"}}),
            CanonicalOf({{"fen", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
                         {"lastMove", "e2e4"}}));
  // With no moves played, auto finds no last move and leaves no trace in the text.
  EXPECT_EQ(CanonicalOf({{"fen", Start}, {"lastMove", "auto"}}), CanonicalOf({{"fen", Start}}));
  EXPECT_VELMORA_ERROR(CanonicalOf({{"fen", "startpos"}, {"moves", "e4 e4"}}),
                       ErrorKind::Conversion,
                       "moves: 'e4' is not a legal move for Black after 1. e4");
  // The fault is reported under fen, not moves: without a side to move no move can be judged.
  EXPECT_VELMORA_ERROR(CanonicalOf({{"fen", "8/8/8/8/8/8/8/K6k"}, {"moves", "Kb1"}}),
                       ErrorKind::Conversion,
                       "fen: the FEN cannot be played from: the FEN gives no side to move");
}

TEST(ParseGameRequest, APgnGameIsAFrameAPositionWithItsLastMoveAndCheck) {
  // Game 2 has four half-moves, hence five frames: the starting position and one after each.
  const GameRequest game = ParseGameRequest(
      R"({"pgn": "[Event \"one\"]\n1. e4 *\n\n1. f3 e5 2. g4 Qh4# 0-1", "game": 2,
          "size": 24, "delay": 500})",
      ServiceLimits(), "/");
  ASSERT_EQ(game.Frames.size(), 5u);
  EXPECT_EQ(FenText(game.Frames[0].Position), Start);
  EXPECT_FALSE(game.Frames[0].Look.Resolved.Options.LastMove);
  // Qh4# is the queen going from d8, {3, 7}, to h4, {7, 3}.
  EXPECT_EQ(game.Frames[4].Look.Resolved.Options.LastMove, (Arrow{{3, 7}, {7, 3}}));
  EXPECT_TRUE(game.Frames[4].Look.Resolved.Options.Check.Automatic);
  // The delay applies to the frames before the last; the final position keeps its own default.
  EXPECT_EQ(game.Frames[3].Delay, 500);
  EXPECT_EQ(game.Frames[4].Delay, DefaultLastFrameDelay);
  EXPECT_EQ(game.Look.Resolved.Options.SquareSize, 24);
  // Columns count from 1: in "1. e4 e4" the second e4 starts at the seventh character.
  EXPECT_VELMORA_ERROR(ParseGameRequest(R"({"pgn": "1. e4 e4"})", ServiceLimits(), "/"),
                       ErrorKind::Conversion,
                       "pgn: game 1, line 1, column 7: 'e4' is not a legal move for Black after "
                       "1. e4");
  // A frame's own lastMove and check may be none.
  const GameRequest plain = ParseGameRequest(
      R"({"frames": [{"fen": "8/8/8/8/8/8/8/K6k w", "lastMove": "none", "check": "none"}]})",
      ServiceLimits(), "/");
  EXPECT_FALSE(plain.Frames[0].Look.Resolved.Options.LastMove);
  ServiceLimits few;
  few.MaxFrames = 2;
  // Two half-moves make three positions, one more than MaxFrames allows.
  EXPECT_VELMORA_ERROR(ParseGameRequest(R"({"pgn": "1. e4 e5"})", few, "/"), ErrorKind::Range,
                       "pgn: the game has 3 positions, at most 2 frames a game");
}

}  // namespace
}  // namespace velmora
