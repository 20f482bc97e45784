#include "serve/board_query.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <string_view>

#include "base/error.h"
#include "driver/settings.h"
#include "velmora/board_text.h"
#include "velmora/fen_check.h"
#include "velmora/font_lookup.h"
#include "velmora/render_command.h"

namespace velmora {

namespace {

constexpr char NoBackground[] = "none";

[[noreturn]] void Reject(const std::string& name, const std::string& why) {
  throw VelmoraError(ErrorKind::Conversion, name + ": " + why);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string HexColour(const agg::rgba8& colour) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", colour.r, colour.g, colour.b, colour.a);
  return colour.a == 0xFF ? std::string(text, 6) : std::string(text, 8);
}

agg::rgba8 ColourValue(const std::string& name, std::string_view text, bool withAlpha) {
  const auto colour = ParseColour(text, withAlpha);
  if (!colour) {
    Reject(name, Quoted(text) + " is not a colour: RRGGBB" +
                     std::string(withAlpha ? " or RRGGBBAA" : "") + ", with or without '#'");
  }
  return *colour;
}

bool Switch(const std::string& name, std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  Reject(name, Quoted(text) + " is neither 0 nor 1");
}

std::vector<std::string_view> CommaList(std::string_view text) {
  std::vector<std::string_view> items;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    items.push_back(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return items;
}

void CheckCount(const std::string& name, std::size_t count, std::size_t most) {
  if (count > most) {
    throw VelmoraError(ErrorKind::Range, name + ": " + std::to_string(count) +
                                             " given, at most " + std::to_string(most) +
                                             " a picture");
  }
}

struct LookContext {
  const ServiceLimits& Limits;
  const std::string& ProgramDirectory;
};

// Applies a parameter's text to the look and returns its normalised text.
using ApplyParameter = std::string (*)(const std::string& name, std::string_view text,
                                       BoardLook& look, const LookContext& context);

struct LookParameter {
  const char* Name;
  const char* Default;
  ApplyParameter Apply;
};

std::string ApplySize(const std::string& name, std::string_view text, BoardLook& look,
                      const LookContext& context) {
  std::int32_t size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    Reject(name, Quoted(text) + " is not a whole number of pixels");
  }
  if (size < 1 || size > context.Limits.MaxSquareSize) {
    throw VelmoraError(ErrorKind::Range,
                       name + ": " + std::to_string(size) + " is not between 1 and " +
                           std::to_string(context.Limits.MaxSquareSize) + " pixels a square");
  }
  look.Style.SquareSize = size;
  return std::to_string(size);
}

std::string ApplyOrientation(const std::string& name, std::string_view text, BoardLook& look,
                             const LookContext&) {
  if (text != "white" && text != "black") Reject(name, Quoted(text) + " is neither white nor black");
  look.Style.Layout.Flip = text == "black";
  return std::string(text);
}

std::string ApplyCoordinates(const std::string& name, std::string_view text, BoardLook& look,
                             const LookContext&) {
  look.Style.Layout.Coordinates = Switch(name, text);
  return std::string(text);
}

std::string ApplyFrame(const std::string& name, std::string_view text, BoardLook& look,
                       const LookContext&) {
  look.Style.Layout.Frame = Switch(name, text);
  return std::string(text);
}

std::string ApplyInk(const std::string& name, std::string_view text, BoardLook& look,
                     const LookContext&) {
  look.Style.Ink = ColourValue(name, text, false);
  return HexColour(look.Style.Ink);
}

std::string ApplyBackground(const std::string& name, std::string_view text, BoardLook& look,
                            const LookContext&) {
  if (text == NoBackground) {
    look.Style.Background.reset();
    return NoBackground;
  }
  look.Style.Background = ColourValue(name, text, false);
  return HexColour(*look.Style.Background);
}

std::string ApplyFont(const std::string& name, std::string_view text, BoardLook& look,
                      const LookContext& context) {
  std::string names;
  for (const ShippedFont& font : ShippedFonts) {
    if (text == font.Name) {
      look.Style.FontPath = context.ProgramDirectory + font.File;
      return font.Name;
    }
    names += std::string(names.empty() ? "" : ", ") + font.Name;
  }
  Reject(name, Quoted(text) + " is not one of the fonts of this service: " + names);
}

std::string ApplySquares(const std::string& name, std::string_view text, BoardLook& look,
                         const LookContext& context) {
  const std::vector<std::string_view> items = CommaList(text);
  CheckCount(name, items.size(), context.Limits.MaxMarks);
  look.Style.Marks.clear();
  for (const std::string_view item : items) {
    const auto square = ParseSquare(item);
    if (!square) Reject(name, Quoted(item) + " is not a square such as e4");
    look.Style.Marks.push_back(*square);
  }
  return std::string(text);
}

std::string ApplyArrows(const std::string& name, std::string_view text, BoardLook& look,
                        const LookContext& context) {
  const std::vector<std::string_view> items = CommaList(text);
  CheckCount(name, items.size(), context.Limits.MaxArrows);
  look.Style.Arrows.clear();
  for (const std::string_view item : items) {
    const auto arrow = ParseMove(item);
    if (!arrow) Reject(name, Quoted(item) + " is not a move between two squares such as e2e4");
    look.Style.Arrows.push_back(*arrow);
  }
  return std::string(text);
}

std::string ApplySideToMove(const std::string& name, std::string_view text, BoardLook& look,
                            const LookContext&) {
  look.SideToMove = Switch(name, text);
  return std::string(text);
}

std::string ApplyCompact(const std::string& name, std::string_view text, BoardLook& look,
                         const LookContext&) {
  look.Compact = Switch(name, text);
  return std::string(text);
}

// The defaults are the command's, so that a query and `velmora render` with
// the same options draw the same picture.
constexpr LookParameter LookParameters[] = {
    {"arrows", "", ApplyArrows},
    {"background", "E0E2E4", ApplyBackground},
    {"compact", "0", ApplyCompact},
    {"coordinates", "1", ApplyCoordinates},
    {"font", DefaultFontName, ApplyFont},
    {"frame", "1", ApplyFrame},
    {"ink", "625750", ApplyInk},
    {"orientation", "white", ApplyOrientation},
    {"sideToMove", "0", ApplySideToMove},
    {"size", nullptr, ApplySize},
    {"squares", "", ApplySquares},
};
constexpr char DefaultMarkColour[] = "FFD70080";
constexpr char DefaultArrowColour[] = "1E8C3CB0";

const LookParameter* LookParameterNamed(const std::string& name) {
  for (const LookParameter& parameter : LookParameters) {
    if (name == parameter.Name) return &parameter;
  }
  return nullptr;
}

std::string KnownNames(std::initializer_list<const char*> more) {
  std::string names;
  for (const char* name : more) names += std::string(name) + ", ";
  for (const LookParameter& parameter : LookParameters) names += std::string(parameter.Name) + ", ";
  return names.substr(0, names.size() - 2);
}

}  // namespace

BoardLook ParseLook(const std::vector<QueryParameter>& parameters, const ServiceLimits& limits,
                    const std::string& programDirectory,
                    std::map<std::string, std::string>& canonical) {
  const LookContext context{limits, programDirectory};
  BoardLook look;
  look.Style.MarkColor = *ParseColour(DefaultMarkColour, true);
  look.Style.ArrowColor = *ParseColour(DefaultArrowColour, true);
  for (const LookParameter& parameter : LookParameters) {
    // A service that allows only smaller squares draws its largest by default.
    const std::string text = parameter.Apply == ApplySize
                                 ? std::to_string(std::min(DefaultSize, limits.MaxSquareSize))
                                 : parameter.Default;
    canonical[parameter.Name] = parameter.Apply(parameter.Name, text, look, context);
  }
  std::set<std::string> given;
  for (const QueryParameter& parameter : parameters) {
    const LookParameter* known = LookParameterNamed(parameter.Name);
    if (known == nullptr) {
      Reject(parameter.Name, "unknown parameter; the known ones are " + KnownNames({"fen"}));
    }
    if (!given.insert(parameter.Name).second) Reject(parameter.Name, "given more than once");
    if (!parameter.Value) Reject(parameter.Name, "a value is required");
    canonical[parameter.Name] = known->Apply(parameter.Name, *parameter.Value, look, context);
  }
  look.Key = CanonicalText(canonical);
  return look;
}

std::string CheckedFen(const std::string& fen) {
  const std::size_t first = fen.find_first_not_of(' ');
  const std::string trimmed =
      first == std::string::npos ? std::string() : fen.substr(first, fen.find_last_not_of(' ') + 1 - first);
  if (const auto problem = CheckFen(trimmed)) {
    throw VelmoraError(ErrorKind::Conversion, FenProblemReport(trimmed, *problem));
  }
  return trimmed;
}

std::optional<std::string> SideMarkProblem(const std::string& fen, bool sideToMove) {
  if (!sideToMove || FenSideToMove(fen)) return std::nullopt;
  return "sideToMove: the FEN gives no side to move (w or b)";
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
  request.Fen = CheckedFen(*fen);
  if (const auto problem = SideMarkProblem(request.Fen, request.Look.SideToMove)) {
    throw VelmoraError(ErrorKind::Conversion, *problem);
  }
  canonical["fen"] = request.Fen;
  request.Canonical = "board.png?" + CanonicalText(canonical);
  return request;
}

std::string CanonicalText(const std::map<std::string, std::string>& canonical) {
  std::string text;
  for (const auto& [name, value] : canonical) {
    text += (text.empty() ? "" : "&") + name + "=" + value;
  }
  return text;
}

}  // namespace velmora
