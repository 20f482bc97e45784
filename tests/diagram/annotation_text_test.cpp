/*
 * Checks the parsers that turn short chess texts into squares, moves and colour letters, and the
 * function that gives a letter its RGB value. Tables pair a text with the expected result, where
 * nullopt means the text must be refused. A move and a circle share one type: a circle has the
 * same square at both ends.
 */
#include "diagram/annotation_text.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// File and rank count from zero, so e2 is file 4, rank 1.
constexpr Square E2{4, 1};
constexpr Square E4{4, 3};
constexpr Square H7{7, 6};

TEST(AnnotationText, ReadsSquaresMovesAndCirclesWithTheirColourLetters) {
  struct Case {
    const char* Text;
    std::optional<AnnotatedMove> Move;
  };
  // A lone square such as h7 gives From equal to To, while e4e4 is refused, so a spelled-out move
  // cannot pass for a circle. Colour letters count only in upper case.
  const Case cases[] = {
      {"e2e4", AnnotatedMove{E2, E4, std::nullopt}},
      {"Ge2e4", AnnotatedMove{E2, E4, 'G'}},
      {"Rh7", AnnotatedMove{H7, H7, 'R'}},
      {"h7", AnnotatedMove{H7, H7, std::nullopt}},
      {"Bb1b2", AnnotatedMove{{1, 0}, {1, 1}, 'B'}},
      {"Ya8h1", AnnotatedMove{{0, 7}, {7, 0}, 'Y'}},
      {"e4e4", std::nullopt},
      {"Xe2e4", std::nullopt},
      {"ge2e4", std::nullopt},
      {"GG", std::nullopt},
      {"G", std::nullopt},
      {"", std::nullopt},
      {"e2e4q", std::nullopt},
      {"i1", std::nullopt},
      {"Re9", std::nullopt},
  };
  for (const Case& test : cases) {
    const auto move = ParseAnnotatedMove(test.Text);
    // Ends the test on a mismatch, since the lines below dereference both optionals.
    ASSERT_EQ(move.has_value(), test.Move.has_value()) << test.Text;
    if (!move) continue;
    EXPECT_EQ(move->From, test.Move->From) << test.Text;
    EXPECT_EQ(move->To, test.Move->To) << test.Text;
    EXPECT_EQ(move->Colour, test.Move->Colour) << test.Text;
  }
  const auto red = ParseAnnotatedSquare("Re4");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->At, E4);
  EXPECT_EQ(red->Colour, 'R');
  EXPECT_FALSE(ParseAnnotatedSquare("e2e4"));
  EXPECT_FALSE(ParseAnnotatedSquare("Ze4"));
}

TEST(AnnotationText, GivesEachColourLetterItsOwnHue) {
  // The shift binds before the mask: with shift 8, 0x123456 gives 0x34, the green byte.
  const auto channel = [](std::uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); };
  const auto green = AnnotationColourRgb('G');
  const auto red = AnnotationColourRgb('R');
  const auto blue = AnnotationColourRgb('B');
  const auto yellow = AnnotationColourRgb('Y');
  ASSERT_TRUE(green && red && blue && yellow);
  EXPECT_GT(channel(*green, 8), std::max(channel(*green, 16), channel(*green, 0)));
  EXPECT_GT(channel(*red, 16), std::max(channel(*red, 8), channel(*red, 0)));
  EXPECT_GT(channel(*blue, 0), std::max(channel(*blue, 16), channel(*blue, 8)));
  EXPECT_GT(std::min(channel(*yellow, 16), channel(*yellow, 8)), 2 * channel(*yellow, 0));
  EXPECT_FALSE(AnnotationColourRgb('g'));
  EXPECT_FALSE(AnnotationColourRgb('W'));
}

TEST(AnnotationText, ReadsTheLastMoveInUci) {
  struct Case {
    const char* Text;
    std::optional<LastMove> Move;
  };
  // The promotion letter is checked and then dropped: e7e8q gives just e7 and e8, while a king or
  // an upper-case letter is refused.
  const Case cases[] = {
      {"e2e4", LastMove{E2, E4}},
      {"e7e8q", LastMove{{4, 6}, {4, 7}}},
      {"a2a1n", LastMove{{0, 1}, {0, 0}}},
      {"e7e8k", std::nullopt},
      {"e7e8Q", std::nullopt},
      {"Ge2e4", std::nullopt},
      {"e2e2", std::nullopt},
      {"e2", std::nullopt},
      {"e2e4qq", std::nullopt},
  };
  for (const Case& test : cases) {
    const auto move = ParseLastMove(test.Text);
    ASSERT_EQ(move.has_value(), test.Move.has_value()) << test.Text;
    if (!move) continue;
    EXPECT_EQ(move->From, test.Move->From) << test.Text;
    EXPECT_EQ(move->To, test.Move->To) << test.Text;
  }
}

}  // namespace
}  // namespace velmora
