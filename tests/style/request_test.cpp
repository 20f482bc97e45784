/*
 * Checks how Resolve turns a DiagramRequest into a ResolvedRequest: defaults by format, given
 * values winning over a theme's, limits, and the OptionError that names the field at fault. The
 * resolved form then feeds the other two subjects, ReadPosition, which reads a placement strictly
 * or leniently, and RequestKey, which has to be equal for requests that give one picture and to
 * differ once an option changes it. Expected values are literals or come from the library's own
 * theme, font and option functions. The tests share a constant font directory and small helpers
 * but no changing state, so their order does not matter.
 */
#include "velmora/request.h"

#include <gtest/gtest.h>

#include "support/error_assertions.h"
#include "velmora/option_table.h"
#include "velmora/shipped_fonts.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

// Resolve and FontFile are given the same directory, so that expected and actual paths can be
// compared as whole strings.
const std::string Fonts = "/fonts/";

std::string FontFile(const char* name) { return FindFont(name, Fonts); }

TEST(Resolve, AppliesTheSizeAndFontDefaultsOfEachFormat) {
  struct Case {
    OutputFormat Format;
    std::optional<std::int32_t> Size;
    std::optional<std::string> Font;
    std::int32_t MaxSize;
    std::int32_t ExpectedSize;
    const char* ExpectedFont;
  };
  // An unset PNG size is 48, or the limit where that is smaller: 30 gives 30 and 20 gives 20. The
  // font follows the final size, not the one asked for: 20 and 23 take the small design, 24 and 30
  // the usual one. A font that is given stays, whatever the size.
  const Case cases[] = {
      {OutputFormat::Png, {}, {}, MaxSquareSize, 48, "tolvendi"},
      {OutputFormat::Png, 23, {}, MaxSquareSize, 23, "tolvendi-small"},
      {OutputFormat::Png, 24, {}, MaxSquareSize, 24, "tolvendi"},
      {OutputFormat::Png, 16, "tolvendi-sans", MaxSquareSize, 16, "tolvendi-sans"},
      {OutputFormat::Png, {}, {}, 30, 30, "tolvendi"},  // a service's largest
      {OutputFormat::Png, {}, {}, 20, 20, "tolvendi-small"},
      // Points: the print design at 20 pt, and never the small one.
      {OutputFormat::Svg, {}, {}, MaxSquareSize, DefaultVectorSquareSize, "tolvendi"},
      {OutputFormat::Svg, 10, {}, MaxSquareSize, 10, "tolvendi"},
      {OutputFormat::Pdf, {}, {}, MaxSquareSize, DefaultVectorSquareSize, "tolvendi"},
      {OutputFormat::Pdf, 8, "tolvendi-small", MaxSquareSize, 8, "tolvendi-small"},
  };
  for (const Case& c : cases) {
    DiagramRequest request;
    request.Format = c.Format;
    request.Size = c.Size;
    request.Font = c.Font;
    Limits limits;
    limits.MaxSquareSize = c.MaxSize;
    const ResolvedRequest resolved = Resolve(request, Fonts, limits);
    // Labels a failing row, with 0 for an unset size and - for an unset font: the SVG row of size
    // 10 reads "svg 10 -".
    const std::string what = std::string(OutputFormatName(c.Format)) + " " +
                             std::to_string(c.Size.value_or(0)) + " " + c.Font.value_or("-");
    EXPECT_EQ(resolved.Options.SquareSize, c.ExpectedSize) << what;
    EXPECT_EQ(resolved.Options.Font, FontFile(c.ExpectedFont)) << what;
  }
}

TEST(Resolve, ColoursGivenWinOverTheThemeAndOneSquareTakesTheOthersFallback) {
  const Color red = {255, 0, 0, 255};
  DiagramRequest themed;
  themed.Theme = "brown";
  // Ink and Light are given while Background and Dark are not, so one request shows both outcomes:
  // red where a colour was given, the theme's own elsewhere.
  themed.Ink = red;
  themed.Light = red;
  // Taking the expected colours from ApplyTheme keeps the test about precedence: a change to the
  // palette of brown does not break it. The theme has to set Squares, since its Dark is read
  // through that optional below.
  DiagramOptions brown;
  ApplyTheme(brown, "brown");
  const DiagramOptions options = Resolve(themed, Fonts).Options;
  EXPECT_EQ(options.Ink, red);
  EXPECT_EQ(options.Background, brown.Background);
  EXPECT_EQ(options.Squares, (SquareColors{red, brown.Squares->Dark}));

  // Without a theme the square not given comes from DefaultSquareColors.
  DiagramRequest light;
  light.Light = red;
  EXPECT_EQ(Resolve(light, Fonts).Options.Squares, (SquareColors{red, DefaultSquareColors.Dark}));
  // The fallback is a light and dark pair. Light is given, so {1, 2, 3} must not show up, and the
  // dark square takes {4, 5, 6}.
  light.SquareFallback = {{1, 2, 3, 255}, {4, 5, 6, 255}};
  light.Theme = "print";  // the font's own squares: the fallback still gives the other
  EXPECT_EQ(Resolve(light, Fonts).Options.Squares, (SquareColors{red, {4, 5, 6, 255}}));

  DiagramRequest transparent;
  transparent.Theme = "blue";
  // An empty colour assigned here counts as given, so it overrides the background of blue as red
  // would. A Background left alone takes the theme's, as the first request shows.
  transparent.Background = std::optional<Color>();
  EXPECT_FALSE(Resolve(transparent, Fonts).Options.Background.has_value());
}

TEST(Resolve, TheCaptionFaceIsFoundOnlyForACaption) {
  // One request goes through three stages: no caption and so no face, a caption with the face
  // found in the directory, then a face of its own, which comes back unchanged.
  DiagramRequest request;
  EXPECT_EQ(Resolve(request, Fonts).Options.CaptionFont, "");
  request.Options.Caption = "auto";
  EXPECT_EQ(Resolve(request, Fonts).Options.CaptionFont, FindCaptionFont(Fonts));
  request.Options.CaptionFont = "/mine.ttf";
  EXPECT_EQ(Resolve(request, Fonts).Options.CaptionFont, "/mine.ttf");
}

TEST(Resolve, GivesEveryFormatOnePngForm) {
  struct Case {
    OutputFormat Format;
    std::optional<bool> Compact;
    std::int32_t Dpi;
    bool Grey;
    PngFormat Png;
    PngPrint Print;
  };
  // Print pairs the resolution with the grey flag, so {300, false} is 300 dpi in colour. For a
  // PNG, Compact unset or true gives the indexed form and false gives Rgba. The vector rows leave
  // it unset or false, since true is refused for SVG, as NamesTheOptionAtFault checks.
  const Case cases[] = {
      {OutputFormat::Png, {}, 0, false, PngFormat::Indexed, {}},
      {OutputFormat::Png, true, 300, false, PngFormat::Indexed, {300, false}},
      {OutputFormat::Png, false, 0, true, PngFormat::Rgba, {0, true}},
      // A vector file has no PNG form: print data do not apply to it.
      {OutputFormat::Svg, {}, 300, true, PngFormat::Rgba, {}},
      {OutputFormat::Pdf, false, 0, false, PngFormat::Rgba, {}},
  };
  for (const Case& c : cases) {
    DiagramRequest request;
    request.Format = c.Format;
    request.Compact = c.Compact;
    request.Dpi = c.Dpi;
    request.Grey = c.Grey;
    const ResolvedRequest resolved = Resolve(request, Fonts);
    EXPECT_EQ(resolved.Png, c.Png) << OutputFormatName(c.Format);
    EXPECT_EQ(resolved.Print, c.Print) << OutputFormatName(c.Format);
  }
}

// The field an OptionError names, and its error.
std::string FieldAtFault(const DiagramRequest& request, const Limits& limits = {}) {
  // Another kind of exception is not caught here: it reaches the test and fails it, instead of
  // passing for a named field.
  try {
    Resolve(request, Fonts, limits);
  } catch (const OptionError& error) {
    return error.Field() + ": " + testing::ErrorText(error.Kind(), error.Message());
  }
  // Reached when Resolve accepts the request, so a refusal that did not come shows as a readable
  // mismatch.
  return "no error";
}

TEST(Resolve, NamesTheOptionAtFault) {
  DiagramRequest compact;
  compact.Format = OutputFormat::Svg;
  compact.Compact = true;
  EXPECT_EQ(FieldAtFault(compact),
            "Compact: " +
                testing::ErrorText(ErrorKind::Conversion, "only a PNG file can be compact"));
  // GIF is left out because it accepts a matte, which the RequestKey test relies on.
  for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Svg}) {
    DiagramRequest matte;
    matte.Format = format;
    matte.Matte = Color{0, 0, 0, 255};
    EXPECT_EQ(FieldAtFault(matte),
              "Matte: " + testing::ErrorText(ErrorKind::Conversion, "only a GIF file has a matte"));
  }
  // Compact is still true from the SVG case, so just the format changes.
  compact.Format = OutputFormat::Gif;
  EXPECT_EQ(FieldAtFault(compact),
            "Compact: " +
                testing::ErrorText(ErrorKind::Conversion, "only a PNG file can be compact"));
  DiagramRequest dpi;
  // One above the upper bound, the nearest value that has to fail.
  dpi.Dpi = 100001;
  EXPECT_EQ(FieldAtFault(dpi),
            "Dpi: " + testing::ErrorText(ErrorKind::Range,
                                         "Resolution 100001 is out of range 1 to 100000"));
  DiagramRequest side;
  // The two settings clash as a pair, and the error has to name the mark, not the missing frame.
  side.Options.SideToMove = true;
  side.Frame = false;
  EXPECT_EQ(FieldAtFault(side),
            "SideToMove: " +
                testing::ErrorText(ErrorKind::Conversion, "the side-to-move mark needs the frame"));
  // Allows squares up to 30, one mark, one arrow and a caption of 4 bytes. The cases below go one
  // past a limit: 31, 2, 2 and 5. Those without a size do not fail on it, because the default of
  // 48 is cut to 30 rather than refused.
  const Limits small = {30, 1, 1, 4};
  DiagramRequest size;
  size.Size = 31;
  EXPECT_EQ(FieldAtFault(size, small),
            "Size: " +
                testing::ErrorText(ErrorKind::Range, "Square size 31 is out of range 1 to 30"));
  DiagramRequest marks;
  marks.Options.Marks = {{{0, 0}}, {{1, 1}}};
  EXPECT_EQ(FieldAtFault(marks, small),
            "Marks: " +
                testing::ErrorText(ErrorKind::Range, "2 marks are more than the 1 allowed"));
  DiagramRequest arrows;
  arrows.Options.Arrows = {{{0, 0}, {1, 1}}, {{0, 0}, {2, 2}}};
  EXPECT_EQ(FieldAtFault(arrows, small),
            "Arrows: " +
                testing::ErrorText(ErrorKind::Range, "2 arrows are more than the 1 allowed"));
  DiagramRequest caption;
  caption.Options.Caption = "words";
  EXPECT_EQ(FieldAtFault(caption, small),
            "Caption: " + testing::ErrorText(ErrorKind::Range,
                                             "a caption of 5 bytes is more than the 4 allowed"));
  DiagramRequest theme;
  // The expected list comes from ThemeNames, so a new theme needs no change here.
  theme.Theme = "pink";
  EXPECT_EQ(FieldAtFault(theme),
            "Theme: " + testing::ErrorText(ErrorKind::Conversion,
                                           "'pink' is not a theme: " + ThemeNames()));
}

TEST(ReadPosition, ReadsStrictlyOrLenientlyWithTheSideToMoveCheck) {
  ResolvedRequest strict;
  const PositionReading bad = ReadPosition(strict, "8/8/8/8/8/8/8/9");
  EXPECT_FALSE(bad.Position);
  ASSERT_TRUE(bad.Invalid);
  // Seven times "8/" fills offsets 0 to 13, so the 9, too many for a row of eight, stands at 14.
  EXPECT_EQ(bad.Invalid->Offset, 14u);
  ResolvedRequest lenient;
  lenient.Lenient = true;
  const PositionReading drawn = ReadPosition(lenient, "8/8/8/8/8/8/8/9");
  ASSERT_TRUE(drawn.Position);
  EXPECT_EQ(drawn.Position->Placement, "8/8/8/8/8/8/8/9");
  // The loop variable is a copy, so asking for the mark leaves strict and lenient as they were.
  for (ResolvedRequest request : {strict, lenient}) {
    request.Options.SideToMove = true;
    // The board itself reads well but names no side. That is a third outcome: neither Position nor
    // Invalid is set, and SideToMoveProblem holds the reason. The same board followed by "b"
    // succeeds in both modes.
    const PositionReading sideless = ReadPosition(request, "8/8/8/8/8/8/8/8");
    EXPECT_FALSE(sideless.Position);
    EXPECT_FALSE(sideless.Invalid);
    EXPECT_EQ(sideless.SideToMoveProblem, *SideToMoveProblem(Fen{}));
    EXPECT_TRUE(ReadPosition(request, "8/8/8/8/8/8/8/8 b").Position);
  }
}

TEST(RequestKey, IsOneForOnePictureAndChangesWithEveryOption) {
  DiagramRequest plain;
  // Spells out what Resolve fills in for an untouched request. The key is made from the resolved
  // form, so writing a default explicitly must not change it.
  DiagramRequest spelled;
  spelled.Size = 48;
  spelled.Font = "tolvendi";
  spelled.Theme = "print";
  spelled.Ink = DefaultInkColor;
  spelled.Compact = true;
  const std::string key = RequestKey(Resolve(plain, Fonts));
  EXPECT_EQ(RequestKey(Resolve(spelled, Fonts)), key);
  // A value of each row other than its default.
  const std::map<std::string_view, std::string> samples = {
      {"Size", "30"},
      {"Font", "tolvendi-sans"},
      {"Theme", "brown"},
      {"Light", "#123456"},
      {"Dark", "#654321"},
      {"WhitePieceFill", "none"},
      {"Ink", "#000000"},
      {"Background", "none"},
      {"Flip", "1"},
      {"Coordinates", "0"},
      {"Frame", "0"},
      {"Marks", "e4"},
      {"MarkColor", "red"},
      {"Arrows", "e2e4"},
      {"ArrowColor", "red"},
      {"LastMove", "e2e4"},
      {"LastMoveColor", "red"},
      {"Check", "auto"},
      {"CheckColor", "red"},
      {"Caption", "auto"},
      {"SideToMove", "1"},
      {"Compact", "0"},
      {"Smallest", "1"},
      {"Dpi", "300"},
      {"Grey", "1"},
      {"Lenient", "1"},
      {"Format", "svg"},
      {"Width", "300"},
      {"Scale", "2"},
      {"SvgSize", "px"},
      {"Pieces", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"CaptionFont", "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"},
      {"Matte", "black"},
  };
  // Only a GIF has a matte: its sample is a GIF's, against a GIF without.
  DiagramRequest gif;
  gif.Format = OutputFormat::Gif;
  const std::string gifKey = RequestKey(Resolve(gif, Fonts));
  EXPECT_NE(gifKey, key);
  // Walking the option table rather than the samples makes an option without a sample fail by
  // name. The ASSERT also stops the test before samples.at would throw.
  for (const LookOption& option : LookOptions()) {
    ASSERT_TRUE(samples.contains(option.Field)) << option.Field << " has no sample";
    // The matte starts from the GIF request because PNG refuses it, and is compared with gifKey so
    // that the change of format alone cannot pass for its effect.
    const bool matte = option.Field == "Matte";
    DiagramRequest request = matte ? gif : DiagramRequest();
    // A caption's face shows only with a caption.
    if (option.Field == "CaptionFont") request.Options.Caption = "x";
    ApplyOption(option, request, samples.at(option.Field));
    // Both sides need the caption here. Against the plain key, the caption alone would make a
    // difference and hide a face that was ignored.
    if (option.Field == "CaptionFont") {
      DiagramRequest captioned;
      captioned.Options.Caption = "x";
      EXPECT_NE(RequestKey(Resolve(request, Fonts)), RequestKey(Resolve(captioned, Fonts)));
      continue;
    }
    EXPECT_NE(RequestKey(Resolve(request, Fonts)), matte ? gifKey : key) << option.Field;
  }
}

TEST(OutputFormat, NamesExtensionsMediaTypesAndPaths) {
  EXPECT_EQ(ParseOutputFormat("svg"), OutputFormat::Svg);
  EXPECT_VELMORA_ERROR(ParseOutputFormat("SVG"), ErrorKind::Conversion,
                       "'SVG' is not a format: png, svg, pdf or gif");
  // Round trips: a name parses back to its format, and an extension put on a path is recognised
  // again.
  for (const OutputFormat format : AllOutputFormats) {
    EXPECT_EQ(ParseOutputFormat(OutputFormatName(format)), format);
    EXPECT_EQ(OutputFormatOfPath(std::string("a/b") + OutputExtension(format)), format);
  }
  // Unlike names, extensions match in capitals too, and one that belongs to no format falls back
  // to PNG instead of raising an error.
  EXPECT_EQ(OutputFormatOfPath("x.PDF"), OutputFormat::Pdf);
  EXPECT_EQ(OutputFormatOfPath("x.GIF"), OutputFormat::Gif);
  EXPECT_EQ(OutputFormatOfPath("x.jpg"), OutputFormat::Png);
  EXPECT_STREQ(OutputMediaType(OutputFormat::Svg), "image/svg+xml");
  EXPECT_STREQ(OutputMediaType(OutputFormat::Gif), "image/gif");
  EXPECT_FALSE(IsVector(OutputFormat::Gif));
}

TEST(Resolve, WidthScaleAndInsideCoordinatesSetTheSizeTheResolutionAndTheFrame) {
  // The macro has to expand to a string literal, since it is joined to "/fonts/" by standing next
  // to it.
  const std::string fonts = VELMORA_SOURCE_DIR "/fonts/";
  DiagramRequest request;
  request.Width = 500;
  // With the frame, a square gets a tenth of the width: 500 gives 50.
  EXPECT_EQ(Resolve(request, fonts).Options.SquareSize, 50);
  request.Options.Coordinates = CoordinateStyle::Inside;
  ResolvedRequest resolved = Resolve(request, fonts);
  // Inside coordinates drop the frame when Frame is unset, leaving the width to the eight squares:
  // 8 times 62 is 496, while 63 would need 504. A Frame that is given wins, as the next step
  // shows.
  EXPECT_FALSE(resolved.Options.Frame);
  EXPECT_EQ(resolved.Options.SquareSize, 62);
  request.Frame = true;
  EXPECT_TRUE(Resolve(request, fonts).Options.Frame);
  // Clears the width, coordinates and frame so that they cannot affect the scale cases.
  request = {};
  request.Size = 30;
  request.Scale = 2;
  resolved = Resolve(request, fonts);
  // Scale multiplies both the square, 30 to 60, and the screen resolution. A Dpi that is given is
  // then taken as it stands: 300, not 600.
  EXPECT_EQ(resolved.Options.SquareSize, 60);
  EXPECT_EQ(resolved.Print.Dpi, 2 * ScreenDpi);
  request.Dpi = 300;
  EXPECT_EQ(Resolve(request, fonts).Print.Dpi, 300);
  for (const std::int32_t scale : {0, 5}) {
    request.Scale = scale;
    EXPECT_THROW(Resolve(request, fonts), OptionError) << scale;
  }
  // The loop left Scale at 5, which is refused by itself. Back at 2, the refusal comes from the
  // size, which would double from 2000 to 4000.
  request.Scale = 2;
  request.Size = 2000;
  EXPECT_THROW(Resolve(request, fonts), OptionError);
  request = {};
  // Five pixels cannot hold eight squares of even one pixel.
  request.Width = 5;
  EXPECT_THROW(Resolve(request, fonts), OptionError);
}

TEST(Resolve, AThemesAnnotationColoursGiveWayToTheOnesGiven) {
  const std::string fonts = VELMORA_SOURCE_DIR "/fonts/";
  DiagramRequest request;
  request.Theme = "green";
  const ResolvedRequest themed = Resolve(request, fonts);
  // Makes sure that green brings an arrow colour of its own, without which the override below
  // would not show a theme giving way.
  EXPECT_NE(themed.Options.ArrowColor, DefaultArrowColor);
  request.ArrowColor = Color{1, 2, 3, 4};
  EXPECT_EQ(Resolve(request, fonts).Options.ArrowColor, (Color{1, 2, 3, 4}));
  // Overriding one annotation colour must leave the theme's other one in place.
  EXPECT_EQ(Resolve(request, fonts).Options.MarkColor, themed.Options.MarkColor);
}

}  // namespace
}  // namespace velmora
