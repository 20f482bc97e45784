/*
 * Holds one constant table of drawing options, each row joining an option's names and help to the
 * function that parses its text. A caller finds a row by field, flag, query name or keyword and
 * hands it to ApplyOption with the typed text, and the row's Apply writes the parsed value into a
 * DiagramRequest. A row looks at its own text and not at the other options, so combinations such
 * as a compact SVG pass here and are judged later by Resolve. Text that cannot be parsed ends in
 * an exception, and the lookups answer an unknown name with null.
 */
#include "velmora/option_table.h"

#include <array>
#include <charconv>
#include <string>

#include "velmora/color.h"
#include "velmora/error.h"
#include "velmora/square.h"
#include "velmora/theme.h"

namespace velmora {

namespace {

// Takes 1, 0, true and false, the words in any case; other text, the empty one too, makes
// ParseSwitch throw. The switch rows all come through here, so they accept the same spellings.
bool SwitchValue(std::string_view text) { return ParseSwitch(text); }

// A whole number above 0, as typed.
std::int32_t ParseWholeNumber(std::string_view text) {
  std::int32_t value = 0;
  // from_chars skips no spaces and takes no plus sign, so " 3" and "+3" fail at their first
  // character. It knows nothing of the locale either, so "1,000" stops at the comma.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must use up the whole text: "12px" gives 12 but stops at the p, so it is refused. "0"
  // and "-3" are read in full and fail on value < 1. A number too large for 32 bits sets error and
  // leaves value at 0. Upper bounds are not tested here: Resolve holds a scale against MaxScale,
  // and a width against the square size it leads to.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
    throw VelmoraError(ErrorKind::Conversion,
                       "'" + std::string(text) + "' is not a whole number above 0");
  }
  return value;
}

using Request = DiagramRequest;
using Text = std::string_view;

// A colour of the options, set by the row's parser.
template <Color DiagramOptions::*Field>
void ApplyColour(Request& request, Text text, const Limits&) {
  request.Options.*Field = ParseColor(text);
}

// A switch of the options.
template <bool DiagramOptions::*Field>
void ApplySwitch(Request& request, Text text, const Limits&) {
  // The member is a template argument, so each instance is a plain function without captures that
  // a row can name directly, as Flip and SideToMove do. These two live in DiagramOptions; switches
  // that Resolve has to interpret first, such as Frame, are stored in the request itself.
  request.Options.*Field = SwitchValue(text);
}

// Keeps the theme by name instead of storing its colours. Rows may be applied in any order, and a
// colour given beside the theme has to win whether it came before or after; Resolve gets that by
// applying the theme first and the single colours over it.
void ApplyTheme(Request& request, Text text, const Limits&) {
  // A throwaway set of options: the theme is tried on it so that a name the theme code refuses
  // fails while this option is being read, and the request's own options keep their colours.
  DiagramOptions checked;
  // Qualified to reach the two-argument function of the enclosing namespace, not this row parser
  // of the same name.
  velmora::ApplyTheme(checked, text);
  // Reached only when the trial above did not throw, so a refused name leaves the request's
  // earlier theme as it was. The text is copied because a string_view does not own its characters.
  request.Theme = std::string(text);
}

// Stored whatever the format is. Resolve reads it for a PNG and passes over it for the other
// formats, so asking for the smallest file with an SVG is no error.
void ApplySmallest(Request& request, Text text, const Limits&) {
  request.Smallest = SwitchValue(text);
}

// The request tells an unset Compact from one set to false or true. Unset means indexed for a PNG
// and nothing for other formats, while an explicit 1 with another format is refused by Resolve.
// Writing a default here would therefore make every SVG, PDF and GIF request fail.
void ApplyCompact(Request& request, Text text, const Limits&) {
  request.Compact = SwitchValue(text);
}

// The rows. Kept in the order of the command's --help.
const std::array<LookOption, 33> Rows = {{
    {.Field = "Size",
     .Flag = "--size",
     .ShortFlag = "-s",
     .Query = "size",
     .Keyword = "size",
     .PythonType = "int",
     .Kind = OptionKind::Number,
     .ValueName = "PX|PT",
     .Default = "48",
     .Help = "Pixels per square, 1 to 3276; points for SVG and PDF, 20 unless given",
     .Apply = [](Request& request, Text text,
                 const Limits& limits) { request.Size = ParseSquareSize(text, limits); }},
    {.Field = "Font",
     .Flag = "--font",
     .ShortFlag = "-f",
     .Query = "font",
     .Keyword = "font",
     .PythonType = "Path",
     .Kind = OptionKind::Text,
     .ValueName = "FONT",
     .Choices = "tolvendi, tolvendi-serif, tolvendi-sans, tolvendi-small",
     .Default = "tolvendi",
     .Help = "A TrueType diagram font: a path, or tolvendi, tolvendi-serif, tolvendi-sans, "
             "tolvendi-small; without it, tolvendi-small below 24 px a square (never for SVG "
             "and PDF)",
     .Apply = [](Request& request, Text text, const Limits&) { request.Font = std::string(text); }},
    {.Field = "Theme",
     .Flag = "--theme",
     .Query = "theme",
     .Keyword = "theme",
     .PythonType = "str",
     .Kind = OptionKind::Choice,
     .ValueName = "NAME",
     .Choices = "print, brown, blue, green, grey",
     .Default = "print",
     .Help = "The board's colours: print, brown, blue, green, grey; print is the font's own "
             "squares; the colours given beside it win",
     .Apply = ApplyTheme},
    {.Field = "Light",
     .Flag = "--light",
     .Query = "light",
     .Keyword = "light",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Help = "Solid light squares of this colour",
     .Apply = [](Request& request, Text text, const Limits&) { request.Light = ParseColor(text); }},
    {.Field = "Dark",
     .Flag = "--dark",
     .Query = "dark",
     .Keyword = "dark",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Help = "Solid dark squares of this colour",
     .Apply = [](Request& request, Text text, const Limits&) { request.Dark = ParseColor(text); }},
    {.Field = "WhitePieceFill",
     .Flag = "--piece-fill",
     .Query = "pieceFill",
     .Keyword = "piece_fill",
     .PythonType = "Color | bool",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR|none|auto",
     .Choices = "none, auto",
     .Default = "auto",
     .Help = "The inside of white pieces: a colour, none, or auto (white on solid squares)",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Options.WhitePieceFill = ParsePieceFill(text); }},
    {.Field = "Ink",
     .Flag = "--ink",
     .Query = "ink",
     .Keyword = "ink",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Default = "#625750",
     .Help = "The colour of every glyph",
     .Apply = [](Request& request, Text text, const Limits&) { request.Ink = ParseColor(text); }},
    {.Field = "Background",
     .Flag = "--background",
     .Query = "background",
     .Keyword = "background",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR|none",
     .Choices = "none",
     .Default = "#E0E2E4",
     .Help = "Behind the glyphs; none is transparent",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Background = ParseBackground(text); }},
    {.Field = "Flip",
     .Flag = "--flip",
     .Query = "orientation",
     .QueryOff = "white",
     .QueryOn = "black",
     .Keyword = "flip",
     .PythonType = "bool",
     .Kind = OptionKind::Switch,
     .Default = "0",
     .Help = "Black at the bottom",
     .Apply = ApplySwitch<&DiagramOptions::Flip>},
    {.Field = "Coordinates",
     .Flag = "--coordinates",
     .OffFlag = "--no-coordinates",
     .Query = "coordinates",
     .Keyword = "coordinates",
     .PythonType = "Literal[\"outside\", \"inside\", \"none\", \"all\"] | bool",
     .Kind = OptionKind::Choice,
     .ValueName = "STYLE",
     .Choices = "outside, inside, none, all",
     .Default = "outside",
     .Help = "Where the files' letters and the ranks' digits go: outside (in the frame), inside "
             "(in the corners of the edge squares, without the frame unless --frame), none, or "
             "all (in the frame on all four sides); 1 and 0 as outside and none",
     .OffHelp = "The frame without rank and file labels: --coordinates none",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Options.Coordinates = ParseCoordinateStyle(text); }},
    {.Field = "Frame",
     .Flag = "--frame",
     .OffFlag = "--no-frame",
     .Query = "frame",
     .Keyword = "frame",
     .PythonType = "bool",
     .Kind = OptionKind::Switch,
     .Default = "1",
     .Help = "The frame round the board (its plain edges round inside coordinates)",
     .OffHelp = "The 8 x 8 board alone",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Frame = SwitchValue(text); }},
    {.Field = "Width",
     .Flag = "--width",
     .Query = "width",
     .Keyword = "width",
     .PythonType = "int",
     .Kind = OptionKind::Number,
     .ValueName = "PX",
     .Help = "Instead of --size, the largest square size whose picture is at most PX wide (the "
             "picture may be a few pixels narrower)",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Width = ParseWholeNumber(text); }},
    {.Field = "Scale",
     .Flag = "--scale",
     .Keyword = "scale",
     .PythonType = "int",
     .Kind = OptionKind::Number,
     .ValueName = "N",
     .Default = "1",
     .Help = "For high-density screens: N times the size (1 to 4), the PNG's resolution 96 x N "
             "dots per inch unless --dpi",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Scale = ParseWholeNumber(text); }},
    {.Field = "SvgSize",
     .Flag = "--svg-size",
     .Query = "svgSize",
     .Keyword = "svg_size",
     .PythonType = "Literal[\"pt\", \"px\"]",
     .Kind = OptionKind::Choice,
     .ValueName = "pt|px",
     .Choices = "pt, px",
     .Default = "pt",
     .Help = "The unit of an SVG's width and height: pt for print, px for pages",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Options.SvgSize = ParseSvgUnit(text); }},
    {.Field = "Pieces",
     .Flag = "--pieces",
     .Query = "pieces",
     .Keyword = "pieces",
     .PythonType = "str",
     .Kind = OptionKind::Text,
     .ValueName = "FONT",
     .Help = "Pieces from a font with the Unicode chess symbols: its path, or its name such as "
             "\"DejaVu Sans\", \"FreeSerif\", \"Noto Sans Symbols2\" or \"Symbola\" (the "
             "service: one of its --piece-sets)",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Options.Pieces = std::string(text); }},
    {.Field = "Marks",
     .Flag = "--mark",
     .Query = "squares",
     .Keyword = "marks",
     .PythonType = "Squares",
     .Kind = OptionKind::Text,
     .List = true,
     .ValueName = "SQUARES",
     .Help = "Squares to fill beneath their glyphs, such as e4,d5; a colour letter G, R, B or Y in "
             "front gives one its own colour, as in Re4",
     .Apply =
         [](Request& request, Text text, const Limits&) {
           // Empty text means no marks and is kept from ParseMarks. The list is replaced, not
           // added to: applying "e4" and then "d5" leaves d5 alone, so squares from several places
           // have to arrive in one text, as "e4,d5". How many are allowed is tested later, by
           // CheckOverlays.
           request.Options.Marks = text.empty() ? std::vector<Mark>() : ParseMarks(text);
         }},
    {.Field = "MarkColor",
     .Flag = "--mark-color",
     .Query = "markColor",
     .Keyword = "mark_color",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Default = "#DC262658",
     .Help = "The colour of marked squares",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.MarkColor = ParseColor(text); }},
    {.Field = "Arrows",
     .Flag = "--arrow",
     .Query = "arrows",
     .Keyword = "arrows",
     .PythonType = "Moves",
     .Kind = OptionKind::Text,
     .List = true,
     .ValueName = "MOVES",
     .Help = "Arrows over the pieces, such as e2e4,g8f6, or circles on one square, such as e4; a "
             "colour letter G, R, B or Y in front gives one its own colour, as in Ge2e4,Rh7",
     .Apply =
         [](Request& request, Text text, const Limits&) {
           // Works as the marks do: empty text clears the list, and a second text replaces the
           // first. An arrow and a circle share the Arrow type, so both count towards the one
           // limit on arrows.
           request.Options.Arrows = text.empty() ? std::vector<Arrow>() : ParseArrows(text);
         }},
    {.Field = "ArrowColor",
     .Flag = "--arrow-color",
     .Query = "arrowColor",
     .Keyword = "arrow_color",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Default = "#1E3A8AA0",
     .Help = "The colour of arrows",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.ArrowColor = ParseColor(text); }},
    {.Field = "LastMove",
     .Flag = "--last-move",
     .Query = "lastMove",
     .Keyword = "last_move",
     .PythonType = "Move",
     .Kind = OptionKind::Text,
     .ValueName = "MOVE|auto|none",
     .Choices = "auto, none",
     .Help = "Fill both squares of the last move, in UCI such as e2e4 or e7e8q; auto: the last "
             "move played",
     .Apply =
         [](Request& request, Text text, const Limits&) {
           // Both fields are written each time, so the last text applied decides alone. After
           // "auto" and then "e2e4" the flag is false and the move is set; after "e2e4" and then
           // "auto" the flag is true and the move is gone. Without this, FillLastMove could later
           // replace a move that was given outright.
           request.LastMoveAuto = text == "auto";
           // The two words are sorted out before ParseMove, which sees nothing but text meant as a
           // move. For auto the move stays empty until FillLastMove puts in the one played; for
           // none it stays empty for good.
           request.Options.LastMove =
               text == "auto" || text == "none" ? std::nullopt : std::optional(ParseMove(text));
         }},
    {.Field = "LastMoveColor",
     .Flag = "--last-move-color",
     .Query = "lastMoveColor",
     .Keyword = "last_move_color",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Default = "#3B82F680",
     .Help = "The colour of the last move",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.LastMoveColor = ParseColor(text); }},
    {.Field = "Check",
     .Flag = "--check",
     .Query = "check",
     .Keyword = "check",
     .PythonType = "str | bool",
     .Kind = OptionKind::Text,
     .ValueName = "SQUARE|auto|none",
     .Choices = "auto, none",
     .Help = "A red glow beneath the king in check: its square, or auto for the side to move's "
             "king when it stands in check",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Options.Check = ParseCheck(text); }},
    {.Field = "CheckColor",
     .Flag = "--check-color",
     .Query = "checkColor",
     .Keyword = "check_color",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Default = "#B80F20",
     .Help = "The colour of the check's glow",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.CheckColor = ParseColor(text); }},
    {.Field = "Caption",
     .Flag = "--caption",
     .Query = "caption",
     .Keyword = "caption",
     .PythonType = "str",
     .Kind = OptionKind::Text,
     .ValueName = "TEXT",
     .Choices = "auto",
     .Help = "Text under the board, in two lines when one would not hold it; auto says whose "
             "move it is, from the FEN",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Options.Caption = std::string(text); }},
    {.Field = "CaptionFont",
     .Flag = "--caption-font",
     .Keyword = "caption_font",
     .PythonType = "str",
     .Kind = OptionKind::Text,
     .ValueName = "FONT",
     .Help = "The caption's face: a path, or a font's name found with fontconfig, such as "
             "\"FreeSerif\"; the shipped DejaVu Sans unless given. Letters it lacks come from "
             "faces fontconfig finds for them",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Options.CaptionFont = std::string(text); }},
    {.Field = "SideToMove",
     .Flag = "--side-to-move",
     .Query = "sideToMove",
     .Keyword = "side_to_move",
     .PythonType = "bool",
     .Kind = OptionKind::Switch,
     .Default = "0",
     .Help = "A mark in the frame beside rank 1 (white to move) or rank 8 (black)",
     .Apply = ApplySwitch<&DiagramOptions::SideToMove>},
    {.Field = "Compact",
     .Flag = "--compact",
     .OffFlag = "--rgba",
     .Query = "compact",
     .Keyword = "compact",
     .OffKeyword = "rgba",
     .PythonType = "bool",
     .Kind = OptionKind::Switch,
     .Default = "1",
     .Help = "An indexed-colour PNG (the default for PNG); only a PNG can be compact",
     .OffHelp = "An 8-bit RGBA PNG instead of the indexed-colour one",
     .Apply = ApplyCompact},
    {.Field = "Smallest",
     .Flag = "--smallest",
     .Query = "smallest",
     .Keyword = "smallest",
     .PythonType = "bool",
     .Kind = OptionKind::Switch,
     .Default = "0",
     .Help = "The smallest PNG file: the same pixels at libdeflate's highest level, some 60 ms "
             "a picture at 48 px",
     .Apply = ApplySmallest},
    {.Field = "Dpi",
     .Flag = "--dpi",
     .Query = "dpi",
     .Keyword = "dpi",
     .PythonType = "int",
     .Kind = OptionKind::Number,
     .ValueName = "N",
     .Help = "The resolution for print, written in the PNG",
     .Apply = [](Request& request, Text text, const Limits&) { request.Dpi = ParseDpi(text); }},
    {.Field = "Grey",
     .Flag = "--grey",
     .Query = "grey",
     .Keyword = "grey",
     .PythonType = "bool",
     .Kind = OptionKind::Switch,
     .Default = "0",
     .Help = "A greyscale PNG when every pixel is grey",
     .Apply = [](Request& request, Text text, const Limits&) { request.Grey = SwitchValue(text); }},
    {.Field = "Matte",
     .Flag = "--matte",
     .Query = "matte",
     .Keyword = "matte",
     .PythonType = "Color",
     .Kind = OptionKind::Colour,
     .ValueName = "COLOR",
     .Help = "What a GIF's partly covered pixels are laid over, GIF having no partial "
             "transparency; white unless given; only a GIF has a matte",
     .Apply = [](Request& request, Text text, const Limits&) { request.Matte = ParseColor(text); }},
    {.Field = "Lenient",
     .Flag = "--lenient",
     .Keyword = "lenient",
     .PythonType = "bool",
     .Kind = OptionKind::Switch,
     .Default = "0",
     .Help = "Draw the placement unchecked, as velmora2 does",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Lenient = SwitchValue(text); }},
    {.Field = "Format",
     .Flag = "--format",
     .Keyword = "format",
     .PythonType = "Literal[\"png\", \"svg\", \"pdf\", \"gif\"]",
     .Kind = OptionKind::Choice,
     .ValueName = "FORMAT",
     .Choices = "png, svg, pdf, gif",
     .Default = "png",
     .Help = "png, svg, pdf or gif; for render, the output's extension unless given",
     .Apply = [](Request& request, Text text,
                 const Limits&) { request.Format = ParseOutputFormat(text); }},
}};

// Walks the rows in table order and returns the first that matches, or null. The result points
// into the constant table, so it is not the caller's to free. With 33 rows a plain walk does, and
// no index has to be kept in step with the table.
template <typename Matches>
const LookOption* Find(Matches matches) {
  for (const LookOption& option : Rows) {
    // Taking option by reference matters: the address must be that of the row in the table, not of
    // a copy that ends with the loop.
    if (matches(option)) return &option;
  }
  return nullptr;
}

}  // namespace

// A view of the table itself, in the order of the rows, with nothing copied. Code that lists the
// options from it shows a new row without a change of its own, provided the array's size is raised
// along with it.
std::span<const LookOption> LookOptions() { return Rows; }

// The names are string literals, valid for the whole run. They are lower case and spell colour the
// British way, which code comparing them has to match.
const char* OptionKindName(OptionKind kind) {
  switch (kind) {
    case OptionKind::Switch: return "switch";
    case OptionKind::Choice: return "choice";
    case OptionKind::Colour: return "colour";
    case OptionKind::Number: return "number";
    // Leaves the switch for the return below, which also answers a value outside the enumeration.
    // There is no default case, so a compiler that checks switches can point out a kind added
    // later without a name.
    case OptionKind::Text: break;
  }
  return "text";
}

// The match is exact, capitals included: "Size" finds a row and "size" does not. Each row has a
// field name, so empty text needs no test of its own here and finds nothing. These are the same
// names that Resolve puts in an OptionError.
const LookOption* OptionOfField(std::string_view field) {
  return Find([field](const LookOption& option) { return option.Field == field; });
}

// Expects the flag with its dashes, as "--size" or "-s", and without any value joined to it. An
// off flag leads to the same row as its on flag: "--no-frame" and "--frame" both give Frame. The
// row does not say which was typed, so the caller has to compare with OffFlag before choosing the
// text to apply.
const LookOption* OptionOfFlag(std::string_view flag) {
  return Find([flag](const LookOption& option) {
    // Rows leave out the flags they do not have, and those stay empty. Without this test an empty
    // flag would equal the missing OffFlag of the first row and be taken for Size.
    return !flag.empty() &&
           (option.Flag == flag || option.ShortFlag == flag || option.OffFlag == flag);
  });
}

// Null also for options that have no query name, such as Scale, Lenient and Format, so a query
// cannot set these through this lookup. The names are matched exactly: "pieceFill" is found,
// "piecefill" is not.
const LookOption* OptionOfQuery(std::string_view name) {
  // The empty name is ruled out first, since it would equal the missing query name of Scale.
  return Find([name](const LookOption& option) { return !name.empty() && option.Query == name; });
}

// As with flags, two words can lead to one row: "compact" and "rgba" both give Compact, with
// opposite meanings, and the caller tells them apart by OffKeyword.
const LookOption* OptionOfKeyword(std::string_view keyword) {
  return Find([keyword](const LookOption& option) {
    // Most rows have no OffKeyword, so an empty keyword would match the very first of them if it
    // were let through.
    return !keyword.empty() && (option.Keyword == keyword || option.OffKeyword == keyword);
  });
}

// Text is read as the row's kind demands, and errors pass through unchanged, without the option's
// name; a caller that wants it in the message has option.Field at hand. Of the rows, Size alone
// looks at limits. The other bounds, such as those on marks, arrows and the caption, wait for
// Resolve.
void ApplyOption(const LookOption& option, DiagramRequest& request, std::string_view text,
                 const Limits& limits) {
  option.Apply(request, text, limits);
}

}  // namespace velmora
