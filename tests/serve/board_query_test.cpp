#include "serve/board_query.h"

#include <gtest/gtest.h>

#include "serve/game_request.h"
#include "support/error_assertions.h"

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string CanonicalOf(const std::vector<QueryParameter>& parameters) {
  return ParseBoardQuery(parameters, ServiceLimits(), "/fonts/").Canonical;
}

TEST(ParseBoardQuery, SpellingsOfOneRequestShareTheirCanonicalText) {
  const std::string plain = CanonicalOf({{"fen", Start}});
  const std::vector<std::vector<QueryParameter>> same = {
      {{"fen", std::string("  ") + Start + " "}},
      {{"size", "48"}, {"fen", Start}},
      {{"fen", Start}, {"ink", "#625750"}, {"background", "e0e2e4"}},
      {{"fen", Start}, {"orientation", "white"}, {"coordinates", "1"}, {"frame", "1"}},
      {{"fen", Start}, {"font", "tolvendi"}, {"squares", ""}, {"arrows", ""}, {"compact", "0"}},
  };
  for (const auto& parameters : same) EXPECT_EQ(CanonicalOf(parameters), plain);
  const std::vector<std::vector<QueryParameter>> different = {
      {{"fen", Start}, {"size", "47"}},
      {{"fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}},
      {{"fen", Start}, {"background", "none"}},
      {{"fen", Start}, {"orientation", "black"}},
      {{"fen", Start}, {"squares", "e4"}},
      {{"fen", Start}, {"arrows", "e2e4"}},
      {{"fen", Start}, {"font", "tolvendi-sans"}},
  };
  for (const auto& parameters : different) EXPECT_NE(CanonicalOf(parameters), plain);
}

TEST(ParseBoardQuery, MapsParametersOntoTheStyle) {
  const BoardRequest request = ParseBoardQuery(
      {{"fen", Start}, {"size", "20"}, {"orientation", "black"}, {"frame", "0"},
       {"ink", "0A0B0C"}, {"background", "none"}, {"font", "tolvendi-small"},
       {"squares", "a1,h8"}, {"arrows", "e2e4"}, {"sideToMove", "1"}, {"compact", "1"}},
      ServiceLimits(), "/fonts/");
  const BoardStyle& style = request.Look.Style;
  EXPECT_EQ(style.SquareSize, 20);
  EXPECT_EQ(style.Layout, (LayoutOptions{true, true, false}));
  EXPECT_EQ(std::make_tuple(style.Ink.r, style.Ink.g, style.Ink.b), std::make_tuple(10, 11, 12));
  EXPECT_FALSE(style.Background.has_value());
  EXPECT_EQ(style.FontPath, "/fonts/fonts/tolvendi-small/tolvfont-small.ttf");
  EXPECT_EQ(style.Marks, (std::vector<Square>{{0, 0}, {7, 7}}));
  ASSERT_EQ(style.Arrows.size(), 1u);
  EXPECT_EQ(style.Arrows[0].To, (Square{4, 3}));
  EXPECT_TRUE(request.Look.SideToMove);
  EXPECT_TRUE(request.Look.Compact);
}

TEST(ParseBoardQuery, LimitsAreTheCallers) {
  ServiceLimits limits;
  limits.MaxSquareSize = 30;
  limits.MaxMarks = 2;
  limits.MaxArrows = 1;
  EXPECT_VELMORA_ERROR(ParseBoardQuery({{"fen", Start}, {"size", "31"}}, limits, "/"),
                       ErrorKind::Range, "size: 31 is not between 1 and 30 pixels a square");
  EXPECT_VELMORA_ERROR(ParseBoardQuery({{"fen", Start}, {"squares", "a1,a2,a3"}}, limits, "/"),
                       ErrorKind::Range, "squares: 3 given, at most 2 a picture");
  EXPECT_VELMORA_ERROR(ParseBoardQuery({{"fen", Start}, {"arrows", "a1a2,a2a3"}}, limits, "/"),
                       ErrorKind::Range, "arrows: 2 given, at most 1 a picture");
  EXPECT_EQ(ParseBoardQuery({{"fen", Start}}, limits, "/").Look.Style.SquareSize, 30);
}

TEST(ParseGameRequest, FramesShareTheLookAndNameTheirDelays) {
  const GameRequest game = ParseGameRequest(
      R"({"size": 24, "coordinates": false, "frames": [{"fen": "8/8/8/8/8/8/8/8"},
          {"fen": "8/8/8/8/8/8/8/K7", "delay": 250}]})",
      ServiceLimits(), "/");
  ASSERT_EQ(game.Frames.size(), 2u);
  EXPECT_EQ(game.Frames[0].Delay, DefaultFrameDelay);
  EXPECT_EQ(game.Frames[1].Delay, 250);
  EXPECT_EQ(game.Look.Style.SquareSize, 24);
  EXPECT_FALSE(game.Look.Style.Layout.Coordinates);
  const GameRequest reordered = ParseGameRequest(
      R"({"frames": [{"fen": "8/8/8/8/8/8/8/8", "delay": 1000},
          {"delay": 250, "fen": "8/8/8/8/8/8/8/K7"}], "coordinates": "0", "size": "24"})",
      ServiceLimits(), "/");
  EXPECT_EQ(reordered.Canonical, game.Canonical);
}

}  // namespace
}  // namespace velmora
