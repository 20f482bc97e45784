/*
 * Tests the built-in board themes: lookup by name, the list of names, and whether the colours can
 * be read. Legibility is measured from the colours themselves, with Luminance feeding Contrast, so
 * a new solid theme is held to the same thresholds without a new test.
 */
#include "style/board_theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/ascii_case.h"

namespace velmora {
namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(std::uint32_t rgb) {
  // Undoes the sRGB gamma curve for one channel: after scaling to 0..1, dark values lie on a
  // straight line and the others on a power curve.
  const auto linear = [](std::uint32_t byte) {
    const double v = byte / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Taking the larger luminance first makes the order of arguments irrelevant. White against black
  // gives 1.05 / 0.05 = 21, the maximum; equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(BoardThemes, AreFoundByTheNamesTheyList) {
  std::string names;
  for (const BoardTheme& theme : BoardThemes()) {
    names += (names.empty() ? "" : ", ") + std::string(theme.Name);
    ASSERT_TRUE(FindBoardTheme(theme.Name));
    EXPECT_EQ(FindBoardTheme(theme.Name)->Light, theme.Light);
  }
  EXPECT_EQ(BoardThemeNames(), names);
  EXPECT_EQ(BoardThemes().front().Name, PrintThemeName);
  EXPECT_FALSE(BoardThemes().front().SolidSquares);
  for (const char* name : {"brown", "blue", "green", "grey"})
    EXPECT_TRUE(FindBoardTheme(name)) << name;
  // As people type them.
  for (const char* name : {"Brown", "GREY", "Print"}) {
    ASSERT_TRUE(FindBoardTheme(name)) << name;
    EXPECT_TRUE(EqualsInAnyCase(FindBoardTheme(name)->Name, name));
  }
  // The whole name must match, ignoring ASCII case: a longer word, a non-ASCII letter or an empty
  // name finds nothing.
  EXPECT_FALSE(FindBoardTheme("browns"));
  EXPECT_FALSE(FindBoardTheme("br\xC3\xB6wn"));
  EXPECT_FALSE(FindBoardTheme(""));
}

TEST(BoardThemes, SolidBoardsKeepThePiecesAndCoordinatesLegible) {
  for (const BoardTheme& theme : BoardThemes()) {
    if (!theme.SolidSquares) continue;
    EXPECT_GT(Luminance(theme.Light), Luminance(theme.Dark)) << theme.Name;
    // Black pieces are solid ink on either square; white ones are filled white.
    EXPECT_GE(Contrast(theme.Pieces, theme.Dark), 4.5) << theme.Name;
    EXPECT_GE(Contrast(theme.Pieces, theme.Light), 4.5) << theme.Name;
    EXPECT_GE(Contrast(theme.Coordinates, theme.Background), 4.5) << theme.Name;
  }
}

TEST(BoardThemes, TheGreyThemeIsGreyThroughout) {
  const auto grey = FindBoardTheme("grey");
  ASSERT_TRUE(grey);
  for (const std::uint32_t rgb :
       {grey->Light, grey->Dark, grey->Pieces, grey->Coordinates, grey->Background}) {
    EXPECT_EQ(rgb >> 16 & 0xFF, rgb & 0xFF);
    EXPECT_EQ(rgb >> 8 & 0xFF, rgb & 0xFF);
  }
}

}  // namespace
}  // namespace velmora
