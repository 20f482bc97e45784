/*
 * Tests the parsers for switches and square sizes, the check of finished options against a
 * caller's limits, and the step from a picture width to a square size. Text that is no number
 * raises a Conversion error and a number outside the bounds a Range error, with messages compared
 * in full. A caller's limits can tighten the library's size limit but not widen it.
 */
#include "velmora/options.h"

#include <gtest/gtest.h>

#include "support/error_assertions.h"

namespace velmora {
namespace {

TEST(ParseSwitch, TakesOneZeroTrueAndFalseInAnyCase) {
  for (const char* on : {"1", "true", "True", "TRUE"}) EXPECT_TRUE(ParseSwitch(on)) << on;
  for (const char* off : {"0", "false", "False", "FALSE"}) EXPECT_FALSE(ParseSwitch(off)) << off;
  // The whole text has to match: leading blanks, extra letters and other spellings of one, such as
  // 01, are refused.
  for (const char* text : {"", "yes", "2", "01", " 1", "truee"}) {
    EXPECT_VELMORA_ERROR(ParseSwitch(text), ErrorKind::Conversion,
                         "'" + std::string(text) + "' is not a switch: 1, 0, true or false");
  }
}

TEST(ParseSquareSize, TakesAPlainNumberWithinTheLimit) {
  EXPECT_EQ(ParseSquareSize("48"), 48);
  EXPECT_EQ(ParseSquareSize("3276"), 3276);
  EXPECT_EQ(ParseSquareSize("100", Limits{100, 0, 0}), 100);
  // The px unit, in either case, earns a hint that repeats the number without it. Other units,
  // such as pt, get the general message.
  const std::pair<std::string, std::string> conversions[] = {
      {"48px", "'48px' is a size in pixels: give it without the unit, as 48"},
      {"48PX", "'48PX' is a size in pixels: give it without the unit, as 48"},
      {"big", "'big' is not a number of pixels"},
      {"", "'' is not a number of pixels"},
      {"4 8", "'4 8' is not a number of pixels"},
      {"48pt", "'48pt' is not a number of pixels"},
      {" 48", "' 48' is not a number of pixels"},
  };
  for (const auto& [text, message] : conversions) {
    EXPECT_VELMORA_ERROR(ParseSquareSize(text), ErrorKind::Conversion, message);
  }
  // These are valid numbers, so the kind is Range. 99999999999 does not fit in 32 bits and must
  // still be quoted unchanged, not wrapped.
  const std::pair<std::string, std::string> ranges[] = {
      {"0", "Square size 0 is out of range 1 to 3276"},
      {"-3", "Square size -3 is out of range 1 to 3276"},
      {"3277", "Square size 3277 is out of range 1 to 3276"},
      {"99999999999", "Square size 99999999999 is out of range 1 to 3276"},
  };
  for (const auto& [text, message] : ranges) {
    EXPECT_VELMORA_ERROR(ParseSquareSize(text), ErrorKind::Range, message);
  }
  EXPECT_VELMORA_ERROR(ParseSquareSize("101", Limits{100, 0, 0}), ErrorKind::Range,
                       "Square size 101 is out of range 1 to 100");
}

struct OptionsCase {
  const char* what;
  DiagramOptions options;
  ErrorKind kind;
  std::string message;
};

TEST(CheckOptions, HoldsARequestAgainstTheCallersLimits) {
  // At most 64 pixels a square, 2 marks and 1 arrow. The option sets below break one rule apiece,
  // so the message cannot come from another check.
  const Limits limits{64, 2, 1};
  DiagramOptions big;
  big.SquareSize = 65;
  DiagramOptions marks;
  // The square {0, 0} appears twice and is counted twice, which makes 3 marks and not 2.
  marks.Marks = {{0, 0}, {1, 1}, {0, 0}};
  DiagramOptions arrows;
  arrows.Arrows = {{{0, 0}, {1, 1}}, {{1, 1}, {0, 0}}};
  DiagramOptions side;
  side.SideToMove = true;
  side.Frame = false;
  const OptionsCase cases[] = {
      {"size", big, ErrorKind::Range, "Square size 65 is out of range 1 to 64"},
      {"marks", marks, ErrorKind::Range, "3 marks are more than the 2 allowed"},
      {"arrows", arrows, ErrorKind::Range, "2 arrows are more than the 1 allowed"},
      {"side", side, ErrorKind::Conversion, "the side-to-move mark needs the frame"},
  };
  for (const OptionsCase& c : cases) {
    EXPECT_VELMORA_ERROR(CheckOptions(c.options, limits), c.kind, c.message) << c.what;
  }
  // "no error" is the text RaisedErrorText gives when the body returns normally.
  EXPECT_EQ(testing::RaisedErrorText([&] { CheckOptions(DiagramOptions{}, limits); }), "no error");
  // A limit beyond what the library draws is the library's own.
  DiagramOptions huge;
  huge.SquareSize = 3277;
  EXPECT_VELMORA_ERROR(CheckOptions(huge, Limits{5000, 0, 0}), ErrorKind::Range,
                       "Square size 3277 is out of range 1 to 3276");
}

TEST(SquareSizeForWidth, IsTheLargestSizeWhosePictureFits) {
  DiagramOptions framed;
  DiagramOptions bare;
  bare.Frame = false;
  // A framed picture is ten squares wide and a bare one eight. Width 509 gives 509 / 10 = 50, and
  // 510 is the first to give 51; bare, 500 / 8 = 62 with 4 pixels unused.
  const struct {
    std::int32_t Width;
    const DiagramOptions& Options;
    std::int32_t Size;
  } cases[] = {{500, framed, 50}, {509, framed, 50}, {510, framed, 51},    {10, framed, 1},
               {500, bare, 62},   {8, bare, 1},      {32760, framed, 3276}};
  for (const auto& c : cases) {
    EXPECT_EQ(SquareSizeForWidth(c.Width, c.Options), c.Size) << c.Width;
    // Checks both sides: the size found fits the width, and one pixel more per square does not.
    DiagramOptions sized = c.Options;
    sized.SquareSize = c.Size;
    EXPECT_LE(PictureSide(sized), c.Width);
    sized.SquareSize = c.Size + 1;
    EXPECT_GT(PictureSide(sized), c.Width);
  }
  // Nine pixels cannot give ten squares one pixel each.
  EXPECT_THROW(SquareSizeForWidth(9, framed), VelmoraError);
  EXPECT_THROW(SquareSizeForWidth(0, bare), VelmoraError);
  // 40000 / 10 = 4000 is above 3276, and the call raises an error instead of settling for the
  // largest size. The caller's limit of 64 below does the same to 1000 / 10 = 100.
  EXPECT_THROW(SquareSizeForWidth(40000, framed), VelmoraError);
  Limits limits;
  limits.MaxSquareSize = 64;
  EXPECT_THROW(SquareSizeForWidth(1000, framed, limits), VelmoraError);
}

}  // namespace
}  // namespace velmora
