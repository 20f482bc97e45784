/*
 * Tests turning colour text into Color values and back. ParseColor takes hexadecimal forms and CSS
 * names, ParseBackground adds a way to say no background, and ColorText must write what ParseColor
 * reads as the same colour.
 */
#include "velmora/color.h"

#include <gtest/gtest.h>

#include "support/error_assertions.h"

namespace velmora {
namespace {

struct ColorCase {
  std::string text;
  Color color;
};

TEST(ParseColor, TakesHexFormsAndCssNamesInAnyCase) {
  // Short forms double their digits, so #f0a8 is FF 00 AA with alpha 88. Without alpha digits the
  // colour is opaque.
  const ColorCase cases[] = {
      {"#C6BCB6", {0xC6, 0xBC, 0xB6, 0xFF}},    {"c6bcb6", {0xC6, 0xBC, 0xB6, 0xFF}},
      {"$C6BCB6", {0xC6, 0xBC, 0xB6, 0xFF}},    {"0xc6bcb6", {0xC6, 0xBC, 0xB6, 0xFF}},
      {"0XC6BCB680", {0xC6, 0xBC, 0xB6, 0x80}}, {"#FFD70080", {0xFF, 0xD7, 0x00, 0x80}},
      {"#f0a", {0xFF, 0x00, 0xAA, 0xFF}},       {"#f0a8", {0xFF, 0x00, 0xAA, 0x88}},
      {"red", {0xFF, 0x00, 0x00, 0xFF}},        {"RebeccaPurple", {0x66, 0x33, 0x99, 0xFF}},
      {"aliceblue", {0xF0, 0xF8, 0xFF, 0xFF}},  {"yellowgreen", {0x9A, 0xCD, 0x32, 0xFF}},
      {"grey", {0x80, 0x80, 0x80, 0xFF}},       {"transparent", {0, 0, 0, 0}},
  };
  for (const ColorCase& c : cases) EXPECT_EQ(ParseColor(c.text), c.color) << c.text;
}

TEST(ParseColor, NamesTheTextThatIsNoColour) {
  // Three digits need the #, so f0a and $f0a fail although c6bcb6 and $C6BCB6 pass. Blanks are not
  // trimmed, and "none" is a word for ParseBackground alone.
  for (const std::string text :
       {"", "#", "f0a", "$f0a", "#FFD7008", "#GGGGGG", "reed", "red ", "#12345", "0x", "none"}) {
    EXPECT_VELMORA_ERROR(ParseColor(text), ErrorKind::Conversion,
                         "'" + text +
                             "' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name "
                             "such as red");
  }
}

TEST(ParseBackground, IsNothingForNoneOrTransparentAndElseAColour) {
  for (const char* none : {"none", "NONE", "transparent", "Transparent"}) {
    EXPECT_EQ(ParseBackground(none), std::nullopt) << none;
  }
  EXPECT_EQ(ParseBackground("#E0E2E4"), (Color{0xE0, 0xE2, 0xE4, 0xFF}));
  EXPECT_VELMORA_ERROR(ParseBackground("nothing"), ErrorKind::Conversion,
                       "'nothing' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name "
                       "such as red, or none");
}

TEST(ColorText, ReadsBackAsTheSameColour) {
  for (const Color color :
       {Color{0x62, 0x57, 0x50, 0xFF}, Color{0x1E, 0x8C, 0x3C, 0xB0}, Color{0, 0, 0, 0}}) {
    EXPECT_EQ(ParseColor(ColorText(color)), color) << ColorText(color);
  }
  // Full alpha is left out of the text.
  EXPECT_EQ(ColorText({0x62, 0x57, 0x50, 0xFF}), "#625750");
  // The top byte of the integer is not taken as alpha; the result is opaque.
  EXPECT_EQ(ColorFromRgb(0xFF625750), (Color{0x62, 0x57, 0x50, 0xFF}));
}

}  // namespace
}  // namespace velmora
