/*
 * Checks the text forms of squares, arrows, marks and moves, both as they are read and, where a
 * writer exists, as they are written back. File and rank count from zero, so e4 is {4, 3}.
 * Accepted texts are compared with values built by hand, and refused ones must raise a Conversion
 * error that quotes the offending text. The arrow, mark and move tests share the square constants,
 * and the first two get their expected colours from Letter().
 */
#include "velmora/square.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/error_assertions.h"
#include "velmora/options.h"

namespace velmora {
namespace {

TEST(ParseSquare, TakesAFileAndARankInEitherCase) {
  EXPECT_EQ(ParseSquare("a1"), (Square{0, 0}));
  EXPECT_EQ(ParseSquare("E4"), (Square{4, 3}));
  EXPECT_EQ(ParseSquare("h8"), (Square{7, 7}));
  // These sit just outside the accepted ranges: 0 and 9 around the ranks, i after h, and ` and @,
  // the ASCII characters before a and A. The leading space shows that nothing is trimmed.
  for (const std::string text : {"", "e", "e0", "e9", "i4", "4e", "e44", " e4", "`4", "@4"}) {
    EXPECT_VELMORA_ERROR(ParseSquare(text), ErrorKind::Conversion,
                         "'" + text + "' is not a square such as e4");
  }
  for (int file = 0; file < 8; ++file) {
    for (int rank = 0; rank < 8; ++rank) {
      EXPECT_EQ(ParseSquare(SquareName({file, rank})), (Square{file, rank}));
    }
  }
}

TEST(ParseSquares, TakesACommaListAndNamesTheFirstBadItem) {
  EXPECT_EQ(ParseSquares("e4,D5,a1"), (std::vector<Square>{{4, 3}, {3, 4}, {0, 0}}));
  EXPECT_VELMORA_ERROR(ParseSquares("e4,z9,q0"), ErrorKind::Conversion,
                       "'z9' is not a square such as e4");
  // A trailing comma makes an empty last item, which is refused like any other bad square.
  EXPECT_VELMORA_ERROR(ParseSquares("e4,"), ErrorKind::Conversion, "'' is not a square such as e4");
}

constexpr Square E2{4, 1};
constexpr Square E4{4, 3};
constexpr Square H7{7, 6};

// Takes only letters that LetterColor knows, since the optional is dereferenced unchecked.
// LetterColor gives alpha 255, so the alpha for arrows or marks has to be put in here.
Color Letter(char letter, std::uint8_t alpha) {
  Color color = *LetterColor(letter);
  color.A = alpha;
  return color;
}

TEST(ParseArrow, ReadsArrowsAndCirclesWithTheirColourLetters) {
  const std::uint8_t alpha = LetterArrowAlpha;
  // A circle is an arrow whose two squares are equal. A leading G, R, B or Y is a colour only if a
  // whole arrow or circle follows it: B4 is the square b4, while BB4 is b4 in blue.
  const std::pair<const char*, Arrow> cases[] = {
      {"e2e4", {E2, E4, std::nullopt}},
      {"Ge2e4", {E2, E4, Letter('G', alpha)}},
      {"Rh7", {H7, H7, Letter('R', alpha)}},
      {"h7", {H7, H7, std::nullopt}},
      {"Bb1b2", {{1, 0}, {1, 1}, Letter('B', alpha)}},
      {"Ya8h1", {{0, 7}, {7, 0}, Letter('Y', alpha)}},
      {"B4", {{1, 3}, {1, 3}, std::nullopt}},  // an upper-case file, no colour
      {"BB4", {{1, 3}, {1, 3}, Letter('B', alpha)}},
      {"E2e4", {E2, E4, std::nullopt}},
      {"G1F3", {{6, 0}, {5, 2}, std::nullopt}},  // upper-case files, no colour
      {"GG1F3", {{6, 0}, {5, 2}, Letter('G', alpha)}},
  };
  for (const auto& [text, arrow] : cases) {
    EXPECT_EQ(ParseArrow(text), arrow) << text;
    // The round trip compares arrows, not texts, because the value does not record the case of a
    // file letter: E2e4 and e2e4 give the same arrow.
    EXPECT_EQ(ParseArrow(ArrowText(arrow)), arrow) << "read back: " << text;
  }
  EXPECT_EQ(ArrowText({E2, E4, Letter('G', alpha)}), "Ge2e4");
  EXPECT_EQ(ArrowText({H7, H7, std::nullopt}), "h7");
  // A colour that belongs to no letter is written as # and two hex digits for each channel, alpha
  // last.
  EXPECT_EQ(ArrowText({E2, E4, Color{1, 2, 3, 4}}), "#01020304e2e4");
  // e4e4 is refused although both squares are valid, as a circle is written with one square.
  // Colour letters must be upper case, and only one may stand in front.
  for (const char* text : {"e4e4", "Xe2e4", "ge2e4", "GG", "G", "", "e2e4q", "i1", "Re9", "GRe4",
                           "e2e4e6", "e2-e4", "z2e4"}) {
    EXPECT_VELMORA_ERROR(ParseArrow(text), ErrorKind::Conversion,
                         "'" + std::string(text) +
                             "' is not an arrow such as e2e4, a circle such as e4, or one of them "
                             "after G, R, B or Y");
  }
  EXPECT_EQ(ParseArrows("Ge2e4,h7"),
            (std::vector<Arrow>{{E2, E4, Letter('G', alpha)}, {H7, H7, std::nullopt}}));
}

TEST(ParseMark, ReadsSquaresWithTheirColourLetters) {
  const std::uint8_t alpha = LetterMarkAlpha;
  EXPECT_EQ(ParseMark("e4"), (Mark{E4, std::nullopt}));
  EXPECT_EQ(ParseMark("Re4"), (Mark{E4, Letter('R', alpha)}));
  EXPECT_EQ(MarkText(Mark{E4, Letter('R', alpha)}), "Re4");
  EXPECT_EQ(MarkText(Mark{E4, std::nullopt}), "e4");
  EXPECT_EQ(ParseMarks("Ye4,h7"),
            (std::vector<Mark>{{E4, Letter('Y', alpha)}, {H7, std::nullopt}}));
  // An arrow is no mark, and for Rz9 the message quotes the whole item, colour letter included.
  for (const char* text : {"e2e4", "Ze4", "R", "", "Rz9"}) {
    EXPECT_VELMORA_ERROR(ParseMark(text), ErrorKind::Conversion,
                         "'" + std::string(text) + "' is not a square such as e4 or Re4");
  }
}

TEST(LetterColor, GivesEachLetterItsOwnHue) {
  const Color green = *LetterColor('G');
  const Color red = *LetterColor('R');
  const Color blue = *LetterColor('B');
  const Color yellow = *LetterColor('Y');
  EXPECT_GT(green.G, std::max(green.R, green.B));
  EXPECT_GT(red.R, std::max(red.G, red.B));
  EXPECT_GT(blue.B, std::max(blue.R, blue.G));
  // Yellow needs red and green both above twice its blue. The doubling is done in int, so it
  // cannot wrap at 255.
  EXPECT_GT(std::min(yellow.R, yellow.G), 2 * yellow.B);
  for (const Color color : {green, red, blue, yellow}) EXPECT_EQ(color.A, 255);
  EXPECT_FALSE(LetterColor('g'));
  EXPECT_FALSE(LetterColor('W'));
}

TEST(ParseMove, ReadsUciWithAPromotion) {
  // The promotion letter is checked but leaves no trace in the result: e7e8q gives just e7 and e8,
  // without a colour.
  const std::pair<const char*, Arrow> cases[] = {
      {"e2e4", {E2, E4, std::nullopt}},
      {"e7e8q", {{4, 6}, {4, 7}, std::nullopt}},
      {"a2a1n", {{0, 1}, {0, 0}, std::nullopt}},
  };
  for (const auto& [text, move] : cases) EXPECT_EQ(ParseMove(text), move) << text;
  for (const char* text : {"e7e8k", "e7e8Q", "Ge2e4", "e2e2", "e2", "e2e4qq", ""}) {
    EXPECT_VELMORA_ERROR(ParseMove(text), ErrorKind::Conversion,
                         "'" + std::string(text) + "' is not a move such as e2e4 or e7e8q");
  }
}

}  // namespace
}  // namespace velmora
