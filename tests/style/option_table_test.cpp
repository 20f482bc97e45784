// The option table: its rows are consistent with the library they describe,
// and the parsers' messages, which every front end shows after its own name
// for the option, are tested here once.
#include "velmora/option_table.h"

#include <gtest/gtest.h>

#include <set>

#include "support/error_assertions.h"
#include "velmora/shipped_fonts.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

TEST(LookOptions, NamesEachOptionOnceOnEveryFrontEndItHas) {
  std::set<std::string_view> fields, flags, queries, keywords;
  // An empty name means the option lacks that spelling, so it passes however often it occurs.
  // Otherwise insert reports false in its second member when the name was already there.
  const auto once = [](std::set<std::string_view>& seen, std::string_view name) {
    return name.empty() || seen.insert(name).second;
  };
  for (const LookOption& option : LookOptions()) {
    EXPECT_TRUE(once(fields, option.Field)) << option.Field;
    // Long, short and off flags go into one set because they share a command line: a short flag
    // equal to another row's off flag is caught too.
    EXPECT_TRUE(once(flags, option.Flag) && once(flags, option.ShortFlag) &&
                once(flags, option.OffFlag))
        << option.Field;
    EXPECT_TRUE(once(queries, option.Query)) << option.Field;
    EXPECT_TRUE(once(keywords, option.Keyword) && once(keywords, option.OffKeyword))
        << option.Field;
    EXPECT_NE(option.Apply, nullptr) << option.Field;
    EXPECT_FALSE(option.Help.empty()) << option.Field;
    // Both must be filled in: a row without a Python keyword or without its type fails.
    EXPECT_FALSE(option.Keyword.empty() || option.PythonType.empty()) << option.Field;
    // One of the two flags is enough, so a switch may offer just the flag that turns it off.
    EXPECT_FALSE(option.Flag.empty() && option.OffFlag.empty()) << option.Field;
    // Compares addresses, so the lookup must return this very row of the table and not a copy or
    // another row with equal text.
    EXPECT_EQ(OptionOfField(option.Field), &option);
    for (const std::string_view flag : {option.Flag, option.ShortFlag, option.OffFlag}) {
      if (!flag.empty()) {
        EXPECT_EQ(OptionOfFlag(flag), &option) << flag;
      }
    }
    if (!option.Query.empty()) {
      EXPECT_EQ(OptionOfQuery(option.Query), &option);
    }
    // Needs no check for an empty name, unlike flags and queries, since a row's keyword was
    // required above.
    EXPECT_EQ(OptionOfKeyword(option.Keyword), &option);
    if (option.Kind == OptionKind::Switch) {
      EXPECT_TRUE(option.Default == "0" || option.Default == "1") << option.Field;
      // Help for the off form must be there exactly when the row has an off flag or an off
      // keyword: a missing text fails, and so does a stray one.
      EXPECT_EQ(option.OffFlag.empty() && option.OffKeyword.empty(), option.OffHelp.empty())
          << option.Field;
    }
  }
  EXPECT_EQ(OptionOfQuery("fen"), nullptr);
  EXPECT_EQ(OptionOfKeyword(""), nullptr);
}

TEST(LookOptions, ChoicesAndDefaultsAreTheLibrarysOwn) {
  EXPECT_EQ(OptionOfField("Theme")->Choices, ThemeNames());
  std::string fonts;
  // The expected list is built from the shipped fonts in their order, so adding or moving a font
  // without updating the table's text fails.
  for (const ShippedFont& font : ShippedFonts)
    fonts += (fonts.empty() ? "" : ", ") + std::string(font.Name);
  EXPECT_EQ(OptionOfField("Font")->Choices, fonts);
  EXPECT_EQ(OptionOfField("Font")->Default, DefaultFontName);
  EXPECT_EQ(OptionOfField("Size")->Default, std::to_string(DefaultSquareSize));
  // The upper limit also stands in the help prose, which has to change along with MaxSquareSize.
  EXPECT_NE(OptionOfField("Size")->Help.find("1 to " + std::to_string(MaxSquareSize)),
            std::string_view::npos);
  const DiagramOptions defaults;
  // The expected values come from a default-constructed DiagramOptions. Its background is optional
  // and is dereferenced here, so the default must hold a colour.
  const std::pair<const char*, Color> colours[] = {
      {"Ink", defaults.Ink},
      {"Background", *defaults.Background},
      {"MarkColor", defaults.MarkColor},
      {"ArrowColor", defaults.ArrowColor},
      {"LastMoveColor", defaults.LastMoveColor},
      {"CheckColor", defaults.CheckColor},
  };
  for (const auto& [field, colour] : colours) {
    EXPECT_EQ(OptionOfField(field)->Default, ColorText(colour)) << field;
  }
  // A row left at its default text draws what a request without it draws.
  for (const LookOption& option : LookOptions()) {
    if (option.Default.empty() || option.Field == "Font") continue;
    DiagramRequest given;
    ApplyOption(option, given, option.Default);
    // Comparing the keys of the resolved requests takes in more than the field just set, so a side
    // effect that reaches the key shows as well. Both sides resolve against the same directory,
    // which keeps the path out of the comparison.
    EXPECT_EQ(RequestKey(Resolve(given, "/")), RequestKey(Resolve(DiagramRequest(), "/")))
        << option.Field;
  }
  EXPECT_STREQ(OptionKindName(OptionKind::Colour), "colour");
}

TEST(ApplyOption, RaisesTheParsersMessages) {
  struct Case {
    const char* Field;
    const char* Text;
    ErrorKind Kind;
    std::string Message;
  };
  // Shared ending of the colour messages. Fields that accept further words add them after it, such
  // as ", or none" for Background and ", auto or none" for WhitePieceFill.
  const std::string colour =
      " is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name such as red";
  const Case cases[] = {
      {"Size", "0", ErrorKind::Range, "Square size 0 is out of range 1 to 3276"},
      {"Size", "big", ErrorKind::Conversion, "'big' is not a number of pixels"},
      {"Size", "48px", ErrorKind::Conversion,
       "'48px' is a size in pixels: give it without the unit, as 48"},
      {"Theme", "pink", ErrorKind::Conversion, "'pink' is not a theme: " + ThemeNames()},
      {"Ink", "reed", ErrorKind::Conversion, "'reed'" + colour},
      {"Light", "", ErrorKind::Conversion, "''" + colour},
      {"Background", "#FFFF0", ErrorKind::Conversion, "'#FFFF0'" + colour + ", or none"},
      {"WhitePieceFill", "x", ErrorKind::Conversion, "'x'" + colour + ", auto or none"},
      {"Marks", "e9", ErrorKind::Conversion, "'e9' is not a square such as e4 or Re4"},
      {"Arrows", "e2e9", ErrorKind::Conversion, ""},
      {"LastMove", "e2e", ErrorKind::Conversion, ""},
      {"Check", "k", ErrorKind::Conversion, "'k' is not a square such as e4, auto or none"},
      {"Flip", "yes", ErrorKind::Conversion, "'yes' is not a switch: 1, 0, true or false"},
      {"Dpi", "0", ErrorKind::Conversion, "'0' is not a resolution in dots per inch, 1 to 100000"},
      {"Format", "jpeg", ErrorKind::Conversion, "'jpeg' is not a format: png, svg, pdf or gif"},
      {"Matte", "whitish", ErrorKind::Conversion, "'whitish'" + colour},
  };
  for (const Case& c : cases) {
    // A fresh request for each case keeps one option's outcome from affecting the next.
    DiagramRequest request;
    const std::string raised =
        testing::RaisedErrorText([&] { ApplyOption(*OptionOfField(c.Field), request, c.Text); });
    if (c.Message.empty()) {
      // The square parsers' own messages are tested with them (square_test.cpp).
      EXPECT_EQ(raised.rfind(ErrorKindName(c.Kind), 0), 0u) << c.Field << ": " << raised;
    } else {
      EXPECT_EQ(raised, testing::ErrorText(c.Kind, c.Message)) << c.Field;
    }
  }
  // 31 is well within the library's 3276, so the error shows that the caller's limit reaches the
  // size parser through ApplyOption, and the message names that limit.
  Limits small;
  small.MaxSquareSize = 30;
  DiagramRequest request;
  EXPECT_VELMORA_ERROR(ApplyOption(*OptionOfField("Size"), request, "31", small), ErrorKind::Range,
                       "Square size 31 is out of range 1 to 30");
}

}  // namespace
}  // namespace velmora
