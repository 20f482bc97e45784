#include "serve/board_query.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>
#include <variant>

#include "base/messages.h"
#include "settings/settings.h"
#include "velmora/color.h"
#include "velmora/error.h"
#include "velmora/shipped_fonts.h"
#include "velmora/square.h"
#include "velmora/theme.h"

namespace velmora {

namespace {

constexpr char NoBackground[] = "none";
constexpr char ThemeName[] = "theme";

[[noreturn]] void Reject(const std::string& name, const std::string& why) {
  throw VelmoraError(ErrorKind::Conversion, name + ": " + why);
}

using messages::Quoted;

// What the library's parser makes of the text, its error named after the
// parameter.
template <typename Parse>
auto Parsed(const std::string& name, std::string_view text, const Parse& parse) {
  try {
    return parse(text);
  } catch (const VelmoraError& error) {
    throw VelmoraError(error.Kind(), name + ": " + error.Message());
  }
}

bool Switch(const std::string& name, std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  Reject(name, Quoted(text) + " is neither 0 nor 1");
}

std::string SwitchText(bool on) { return on ? "1" : "0"; }

struct LookContext {
  const ServiceLimits& Limits;
  const std::string& ProgramDirectory;
};

// Applies a parameter's text to the options and returns its normalised text.
using ApplyParameter = std::string (*)(const std::string& name, std::string_view text,
                                       DiagramOptions& options, const LookContext& context);

struct LookParameter {
  const char* Name;
  ApplyParameter Apply;
};

std::string ApplySize(const std::string& name, std::string_view text, DiagramOptions& options,
                      const LookContext& context) {
  options.SquareSize = Parsed(name, text, [&context](std::string_view size) {
    return ParseSquareSize(size, context.Limits.Picture);
  });
  return std::to_string(options.SquareSize);
}

std::string ApplyOrientation(const std::string& name, std::string_view text,
                             DiagramOptions& options, const LookContext&) {
  if (text != "white" && text != "black")
    Reject(name, Quoted(text) + " is neither white nor black");
  options.Flip = text == "black";
  return std::string(text);
}

std::string ApplyCoordinates(const std::string& name, std::string_view text,
                             DiagramOptions& options, const LookContext&) {
  // 0 and 1 as before the styles had names.
  if (text == "0" || text == "1") {
    options.Coordinates = Switch(name, text) ? CoordinateStyle::Outside : CoordinateStyle::None;
    return std::string(text);
  }
  options.Coordinates = Parsed(name, text, ParseCoordinateStyle);
  if (options.Coordinates == CoordinateStyle::Outside) return "1";
  if (options.Coordinates == CoordinateStyle::None) return "0";
  return std::string(text);
}

std::string ApplyFrame(const std::string& name, std::string_view text, DiagramOptions& options,
                       const LookContext&) {
  options.Frame = Switch(name, text);
  return SwitchText(options.Frame);
}

std::string ApplyInk(const std::string& name, std::string_view text, DiagramOptions& options,
                     const LookContext&) {
  options.Ink = Parsed(name, text, ParseColor);
  return ColorText(options.Ink);
}

std::string ApplyBackground(const std::string& name, std::string_view text, DiagramOptions& options,
                            const LookContext&) {
  options.Background = Parsed(name, text, ParseBackground);
  return options.Background ? ColorText(*options.Background) : NoBackground;
}

std::string ApplyFont(const std::string& name, std::string_view text, DiagramOptions& options,
                      const LookContext& context) {
  std::string names;
  for (const ShippedFont& font : ShippedFonts) {
    if (text == font.Name) {
      options.Font = FindFont(font.Name, context.ProgramDirectory);
      return font.Name;
    }
    names += std::string(names.empty() ? "" : ", ") + font.Name;
  }
  Reject(name, Quoted(text) + " is not one of the fonts of this service: " + names);
}

std::string ApplySquares(const std::string& name, std::string_view text, DiagramOptions& options,
                         const LookContext&) {
  options.Marks = text.empty() ? std::vector<Mark>() : Parsed(name, text, ParseMarks);
  std::string normal;
  for (const Mark& mark : options.Marks) {
    if (!normal.empty()) normal += ',';
    normal += MarkText(mark);
  }
  return normal;
}

std::string ApplyArrows(const std::string& name, std::string_view text, DiagramOptions& options,
                        const LookContext&) {
  options.Arrows = text.empty() ? std::vector<Arrow>() : Parsed(name, text, ParseArrows);
  std::string normal;
  for (const Arrow& arrow : options.Arrows) {
    if (!normal.empty()) normal += ',';
    normal += ArrowText(arrow);
  }
  return normal;
}

std::string ApplyThemeParameter(const std::string& name, std::string_view text,
                                DiagramOptions& options, const LookContext&) {
  Parsed(name, text, [&options](std::string_view theme) {
    ApplyTheme(options, theme);
    return true;
  });
  return std::string(text);
}

std::string ApplySquareColor(const std::string& name, std::string_view text,
                             DiagramOptions& options, bool light) {
  // Without a theme's, the other square keeps velmora2's settings' colour, as
  // in the command.
  SquareColors squares = options.Squares.value_or(
      SquareColors{ColorFromRgb(static_cast<std::uint32_t>(DefaultLightSquare)),
                   ColorFromRgb(static_cast<std::uint32_t>(DefaultDarkSquare))});
  Color& color = light ? squares.Light : squares.Dark;
  color = Parsed(name, text, ParseColor);
  options.Squares = squares;
  return ColorText(color);
}

std::string ApplyLight(const std::string& name, std::string_view text, DiagramOptions& options,
                       const LookContext&) {
  return ApplySquareColor(name, text, options, true);
}

std::string ApplyDark(const std::string& name, std::string_view text, DiagramOptions& options,
                      const LookContext&) {
  return ApplySquareColor(name, text, options, false);
}

std::string ApplyPieceFill(const std::string& name, std::string_view text, DiagramOptions& options,
                           const LookContext&) {
  options.WhitePieceFill = Parsed(name, text, ParsePieceFill);
  const PieceFill& fill = options.WhitePieceFill;
  return fill.Automatic ? "auto" : fill.Fill ? ColorText(*fill.Fill) : "none";
}

std::string ApplyLastMove(const std::string& name, std::string_view text, DiagramOptions& options,
                          const LookContext&) {
  options.LastMove = Parsed(name, text, ParseMove);
  return ArrowText(*options.LastMove);
}

std::string ApplyCheck(const std::string& name, std::string_view text, DiagramOptions& options,
                       const LookContext&) {
  options.Check = Parsed(name, text, ParseCheck);
  return options.Check.Automatic ? "auto" : SquareName(*options.Check.King);
}

std::string ApplyCaption(const std::string&, std::string_view text, DiagramOptions& options,
                         const LookContext& context) {
  options.Caption = std::string(text);
  options.CaptionFont = text.empty() ? std::string() : FindCaptionFont(context.ProgramDirectory);
  return options.Caption;
}

std::string ApplySideToMove(const std::string& name, std::string_view text, DiagramOptions& options,
                            const LookContext&) {
  options.SideToMove = Switch(name, text);
  return SwitchText(options.SideToMove);
}

std::string ApplyCompact(const std::string& name, std::string_view text, DiagramOptions& options,
                         const LookContext&) {
  options.Format = Switch(name, text) ? PngFormat::Indexed : PngFormat::Rgba;
  return SwitchText(options.Format == PngFormat::Indexed);
}

// The picture's width is applied once every other parameter is (ParseLook):
// it only checks its text here.
std::int32_t WholeNumber(const std::string& name, std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
    Reject(name, Quoted(text) + " is not a whole number above 0");
  }
  return value;
}

std::string CheckWholeNumber(const std::string& name, std::string_view text, DiagramOptions&,
                             const LookContext&) {
  return std::to_string(WholeNumber(name, text));
}

std::string ApplySvgSize(const std::string& name, std::string_view text, DiagramOptions& options,
                         const LookContext&) {
  options.SvgSize = Parsed(name, text, ParseSvgUnit);
  return std::string(text);
}

constexpr LookParameter LookParameters[] = {
    {"arrows", ApplyArrows},
    {"background", ApplyBackground},
    {"caption", ApplyCaption},
    {"check", ApplyCheck},
    {"compact", ApplyCompact},
    {"coordinates", ApplyCoordinates},
    {"dark", ApplyDark},
    {"font", ApplyFont},
    {"frame", ApplyFrame},
    {"ink", ApplyInk},
    {"lastMove", ApplyLastMove},
    {"light", ApplyLight},
    {"orientation", ApplyOrientation},
    {"pieceFill", ApplyPieceFill},
    {"sideToMove", ApplySideToMove},
    {"size", ApplySize},
    {"squares", ApplySquares},
    {"svgSize", ApplySvgSize},
    {ThemeName, ApplyThemeParameter},
    {"width", CheckWholeNumber},
};

const LookParameter* LookParameterNamed(const std::string& name) {
  for (const LookParameter& parameter : LookParameters) {
    if (name == parameter.Name) return &parameter;
  }
  return nullptr;
}

std::string KnownNames() {
  std::string names = "fen";
  for (const LookParameter& parameter : LookParameters) names += std::string(", ") + parameter.Name;
  return names;
}

// The command's defaults (the library's, with indexed colour), as the
// parameters write them; a service that allows only smaller squares draws
// its largest.
DiagramOptions DefaultOptions(const LookContext& context) {
  DiagramOptions options;
  options.Font = FindFont(DefaultFontName, context.ProgramDirectory);
  options.SquareSize = std::min(DefaultSquareSize, context.Limits.Picture.MaxSquareSize);
  options.Format = PngFormat::Indexed;
  return options;
}

std::map<std::string, std::string> DefaultTexts(const DiagramOptions& options) {
  std::string sizeText = std::to_string(options.SquareSize);
  return {{"arrows", ""},
          {"background", ColorText(*options.Background)},
          {"caption", ""},
          {"check", ""},
          {"compact", "1"},
          {"coordinates", "1"},
          {"dark", ""},
          {"font", DefaultFontName},
          {"frame", "1"},
          {"ink", ColorText(options.Ink)},
          {"lastMove", ""},
          {"light", ""},
          {"orientation", "white"},
          {"pieceFill", "auto"},
          {"sideToMove", "0"},
          {"size", sizeText},
          {"squares", ""},
          {"svgSize", "pt"},
          {ThemeName, "print"},
          {"width", ""}};
}

}  // namespace

BoardLook ParseLook(const std::vector<QueryParameter>& parameters, const ServiceLimits& limits,
                    const std::string& programDirectory,
                    std::map<std::string, std::string>& canonical) {
  const LookContext context{limits, programDirectory};
  BoardLook look;
  look.Options = DefaultOptions(context);
  const std::map<std::string, std::string> defaults = DefaultTexts(look.Options);
  canonical.insert(defaults.begin(), defaults.end());
  // A theme first, so that the colours given beside it win over it.
  std::vector<QueryParameter> ordered = parameters;
  std::stable_partition(ordered.begin(), ordered.end(), [](const QueryParameter& parameter) {
    return parameter.Name == ThemeName;
  });
  std::set<std::string> given;
  for (const QueryParameter& parameter : ordered) {
    const LookParameter* known = LookParameterNamed(parameter.Name);
    if (known == nullptr)
      Reject(parameter.Name, "unknown parameter; the known ones are " + KnownNames());
    if (!given.insert(parameter.Name).second) Reject(parameter.Name, "given more than once");
    if (!parameter.Value) Reject(parameter.Name, "a value is required");
    canonical[parameter.Name] =
        known->Apply(parameter.Name, *parameter.Value, look.Options, context);
  }
  // Inside coordinates are the web's look: the board alone unless the frame is asked for.
  if (look.Options.Coordinates == CoordinateStyle::Inside && given.count("frame") == 0) {
    look.Options.Frame = false;
    canonical["frame"] = "0";
  }
  // A width names the size it gives, so that the same picture has one key.
  if (given.count("width") != 0) {
    look.Options.SquareSize = Parsed("width", canonical["width"], [&](std::string_view width) {
      return SquareSizeForWidth(WholeNumber("width", width), look.Options, limits.Picture);
    });
    canonical["size"] = std::to_string(look.Options.SquareSize);
    canonical["width"] = "";
  }
  // The default options already hold the print font's file.
  if (given.count("font") == 0 && look.Options.SquareSize < SmallFontBelow) {
    look.Options.Font = FindFont(SmallFontName, programDirectory);
    canonical["font"] = SmallFontName;
  }
  CheckOptions(look.Options, limits.Picture);
  look.Key = CanonicalText(canonical);
  return look;
}

BoardLook FrameLook(const BoardLook& look, const std::vector<QueryParameter>& parameters,
                    const std::string& programDirectory) {
  const ServiceLimits limits;  // the two parameters have none
  const LookContext context{limits, programDirectory};
  BoardLook frame = look;
  for (const QueryParameter& parameter : parameters) {
    if (parameter.Name != "lastMove" && parameter.Name != "check") {
      Reject(parameter.Name, "unknown; a frame has fen, delay, lastMove and check");
    }
    const std::string text =
        LookParameterNamed(parameter.Name)
            ->Apply(parameter.Name, parameter.Value.value_or(""), frame.Options, context);
    frame.Key += "&" + parameter.Name + "=" + text;
  }
  return frame;
}

Fen CheckedPosition(const std::string& fen, const BoardLook& look) {
  const std::size_t first = fen.find_first_not_of(' ');
  const std::string trimmed = first == std::string::npos
                                  ? std::string()
                                  : fen.substr(first, fen.find_last_not_of(' ') + 1 - first);
  auto parsed = ParseFen(trimmed);
  if (const auto* problem = std::get_if<FenProblem>(&parsed)) {
    throw VelmoraError(ErrorKind::Conversion, FenProblemReport(trimmed, *problem));
  }
  Fen position = std::get<Fen>(std::move(parsed));
  if (look.Options.SideToMove) {
    if (const auto problem = SideToMoveProblem(position)) Reject("sideToMove", *problem);
  }
  return position;
}

std::string FenText(const Fen& position) {
  std::string text;
  for (const FenField& field : position.Fields) text += (text.empty() ? "" : " ") + field.Text;
  return text;
}

BoardRequest ParseBoardQuery(const std::vector<QueryParameter>& parameters,
                             const ServiceLimits& limits, const std::string& programDirectory) {
  std::vector<QueryParameter> look;
  std::optional<std::string> fen;
  for (const QueryParameter& parameter : parameters) {
    if (parameter.Name != "fen") {
      look.push_back(parameter);
    } else if (fen) {
      Reject("fen", "given more than once");
    } else {
      fen = parameter.Value.value_or("");
    }
  }
  if (!fen) Reject("fen", "required: a whole FEN or its placement");
  BoardRequest request;
  std::map<std::string, std::string> canonical;
  request.Look = ParseLook(look, limits, programDirectory, canonical);
  request.Position = CheckedPosition(*fen, request.Look);
  canonical["fen"] = FenText(request.Position);
  request.Canonical = "board.png?" + CanonicalText(canonical);
  return request;
}

std::string CanonicalText(const std::map<std::string, std::string>& canonical) {
  std::string text;
  for (const auto& [name, value] : canonical) {
    text += (text.empty() ? "" : "&") + name + "=";
    // Escaped, so that no value can pass for more parameters.
    for (const char c : value) {
      if (c == '%' || c == '&' || c == '=') {
        text += c == '%' ? "%25" : c == '&' ? "%26" : "%3D";
      } else {
        text += c;
      }
    }
  }
  return text;
}

}  // namespace velmora
