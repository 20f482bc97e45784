#include "python/keyword_options.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <string_view>

#include "settings/settings.h"
#include "velmora/color.h"
#include "velmora/error.h"
#include "velmora/shipped_fonts.h"
#include "velmora/square.h"
#include "velmora/theme.h"

namespace velmora {

namespace {

using Problem = KeywordError::Problem;

// Points a square: a common book diagram, 200 pt with the frame.
constexpr std::int32_t DefaultVectorSize = 20;

const char* TypeName(const KeywordValue& value) {
  constexpr const char* Names[] = {"bool", "int", "str"};
  return Names[value.index()];
}

// The keywords by name, each read once; a keyword never read is not known.
class KeywordReader {
 public:
  explicit KeywordReader(const Keywords& keywords) : keywords_(keywords) {}

  template <typename Value>
  const Value* Get(const std::string& name, const char* expected) {
    read_.insert(name);
    const auto found = keywords_.find(name);
    if (found == keywords_.end()) return nullptr;
    const Value* value = std::get_if<Value>(&found->second);
    if (value == nullptr) {
      throw KeywordError(Problem::Type, name,
                         std::string("expected ") + expected + ", not " + TypeName(found->second));
    }
    return value;
  }

  // The keyword's value of whichever type, if given.
  const KeywordValue* Find(const std::string& name) {
    read_.insert(name);
    const auto found = keywords_.find(name);
    return found == keywords_.end() ? nullptr : &found->second;
  }

  // Sets target to the flag's value when it is given.
  void Flag(const std::string& name, bool& target) {
    if (const bool* value = Get<bool>(name, "True or False")) target = *value;
  }

  // Runs apply, the library's errors getting the keyword's name.
  template <typename Call>
  static auto Apply(const std::string& name, Call apply) -> decltype(apply()) {
    try {
      return apply();
    } catch (const VelmoraError& error) {
      throw KeywordError(Problem::Value, name, error.Message());
    }
  }

  // What parse makes of the text, when it is given.
  template <typename Parse>
  auto Parsed(const std::string& name, Parse parse)
      -> std::optional<decltype(parse(std::string_view()))> {
    const std::string* text = Get<std::string>(name, "a str");
    if (text == nullptr) return std::nullopt;
    return Apply(name, [&] { return parse(*text); });
  }

  void CheckAllRead() const {
    for (const auto& [name, value] : keywords_) {
      if (!read_.contains(name)) {
        throw KeywordError(Problem::Type, name, "not an option of this build");
      }
    }
  }

 private:
  const Keywords& keywords_;
  std::set<std::string> read_;
};

// The vector format the text names, none for "png"; the command's message
// for any other text.
std::optional<VectorFormat> ParseFileFormat(std::string_view text) {
  if (text == "png") return std::nullopt;
  if (text == "svg") return VectorFormat::Svg;
  if (text == "pdf") return VectorFormat::Pdf;
  throw VelmoraError(ErrorKind::Conversion,
                     "'" + std::string(text) + "' is not a format: png, svg or pdf");
}

// The square size as the command line reads it, so its messages are the same.
void SquareSize(KeywordReader& reader, ModuleRequest& request, const Limits& limits) {
  DiagramOptions& options = request.Options;
  if (const std::int64_t* size = reader.Get<std::int64_t>("size", "an int")) {
    reader.Apply("size",
                 [&] { options.SquareSize = ParseSquareSize(std::to_string(*size), limits); });
  } else if (request.Vector) {
    options.SquareSize = DefaultVectorSize;
  }
}

// Solid squares of the light and dark colours given, the other one the
// theme's, else the settings' default.
void SolidSquares(KeywordReader& reader, DiagramOptions& options) {
  const auto light = reader.Parsed("light", ParseColor);
  const auto dark = reader.Parsed("dark", ParseColor);
  if (!light && !dark) return;
  SquareColors squares = options.Squares.value_or(
      SquareColors{ColorFromRgb(DefaultLightSquare), ColorFromRgb(DefaultDarkSquare)});
  if (light) squares.Light = *light;
  if (dark) squares.Dark = *dark;
  options.Squares = squares;
}

// Which keyword CheckOptions refuses, the size being checked already.
const char* KeywordAtFault(const DiagramOptions& options, const Limits& limits) {
  if (options.Marks.size() > limits.MaxMarks) return "marks";
  if (options.Arrows.size() > limits.MaxArrows) return "arrows";
  if (options.Caption.size() > limits.MaxCaptionBytes) return "caption";
  return "side_to_move";
}

// True or False as before the styles had names, or a style's name.
void ReadCoordinates(KeywordReader& reader, DiagramOptions& options) {
  const KeywordValue* value = reader.Find("coordinates");
  if (value == nullptr) return;
  if (const bool* labelled = std::get_if<bool>(value)) {
    options.Coordinates = *labelled ? CoordinateStyle::Outside : CoordinateStyle::None;
  } else if (const std::string* style = std::get_if<std::string>(value)) {
    options.Coordinates =
        KeywordReader::Apply("coordinates", [&] { return ParseCoordinateStyle(*style); });
  } else {
    throw KeywordError(Problem::Type, "coordinates",
                       std::string("expected True, False or a str, not ") + TypeName(*value));
  }
}

// The board's look: size, fonts, colours and layout.
void ReadLook(KeywordReader& reader, ModuleRequest& request, const std::string& fontDirectory,
              const Limits& limits) {
  if (auto format = reader.Parsed("format", ParseFileFormat)) request.Vector = *format;
  if (const auto unit = reader.Parsed("svg_size", ParseSvgUnit)) request.Options.SvgSize = *unit;
  SquareSize(reader, request, limits);
  DiagramOptions& options = request.Options;
  const std::string* font = reader.Get<std::string>("font", "a str");
  options.Font =
      FindFont(font != nullptr ? *font : DefaultFontFor(options.SquareSize), fontDirectory);
  options.CaptionFont = FindCaptionFont(fontDirectory);
  if (const std::string* theme = reader.Get<std::string>("theme", "a str")) {
    reader.Apply("theme", [&] { ApplyTheme(options, *theme); });
  }
  if (const auto ink = reader.Parsed("ink", ParseColor)) options.Ink = *ink;
  if (const auto background = reader.Parsed("background", ParseBackground)) {
    options.Background = *background;
  }
  SolidSquares(reader, options);
  if (const auto fill = reader.Parsed("piece_fill", ParsePieceFill)) options.WhitePieceFill = *fill;
  reader.Flag("flip", options.Flip);
  ReadCoordinates(reader, options);
  // Inside coordinates are the web's look: the board alone unless the frame is asked for.
  if (options.Coordinates == CoordinateStyle::Inside) options.Frame = false;
  reader.Flag("frame", options.Frame);
}

// What is drawn on the board and round it.
void ReadAnnotations(KeywordReader& reader, DiagramOptions& options) {
  if (auto marks = reader.Parsed("marks", ParseMarks)) options.Marks = std::move(*marks);
  if (const auto colour = reader.Parsed("mark_color", ParseColor)) options.MarkColor = *colour;
  if (auto arrows = reader.Parsed("arrows", ParseArrows)) options.Arrows = std::move(*arrows);
  if (const auto colour = reader.Parsed("arrow_color", ParseColor)) options.ArrowColor = *colour;
  if (const auto move = reader.Parsed("last_move", ParseMove)) options.LastMove = *move;
  if (const auto colour = reader.Parsed("last_move_color", ParseColor)) {
    options.LastMoveColor = *colour;
  }
  if (const auto check = reader.Parsed("check", ParseCheck)) options.Check = *check;
  if (const auto colour = reader.Parsed("check_color", ParseColor)) options.CheckColor = *colour;
  reader.Flag("side_to_move", options.SideToMove);
  if (const std::string* caption = reader.Get<std::string>("caption", "a str")) {
    options.Caption = *caption;
  }
}

// How the PNG file is written.
void ReadFileForm(KeywordReader& reader, ModuleRequest& request) {
  DiagramOptions& options = request.Options;
  // Indexed colour unless RGBA is asked for, or compact=False.
  const bool* compactGiven = reader.Get<bool>("compact", "True or False");
  if (request.Vector && compactGiven != nullptr && *compactGiven) {
    throw KeywordError(Problem::Value, "compact", "only a PNG file can be compact");
  }
  const bool compact = compactGiven == nullptr || *compactGiven;
  bool rgba = false;
  reader.Flag("rgba", rgba);
  options.Format = compact && !rgba ? PngFormat::Indexed : PngFormat::Rgba;
  if (const std::int64_t* dpi = reader.Get<std::int64_t>("dpi", "an int")) {
    reader.Apply("dpi", [&] { options.Dpi = ParseDpi(std::to_string(*dpi)); });
  }
  reader.Flag("grey", options.Grey);
}

// The size by the picture's width and the screen's density, once the frame
// and the resolution are known; the font follows the size unless one is
// given.
void WidthAndScale(KeywordReader& reader, ModuleRequest& request, const std::string& fontDirectory,
                   const Limits& limits) {
  DiagramOptions& options = request.Options;
  const std::int64_t* width = reader.Get<std::int64_t>("width", "an int");
  const std::int64_t* scale = reader.Get<std::int64_t>("scale", "an int");
  if (width != nullptr) {
    if (reader.Find("size") != nullptr) {
      throw KeywordError(Problem::Value, "width", "give size or width, not both");
    }
    reader.Apply("width", [&] {
      options.SquareSize = SquareSizeForWidth(
          static_cast<std::int32_t>(std::clamp<std::int64_t>(*width, 0, INT32_MAX)), options,
          limits);
    });
  }
  if (scale != nullptr) {
    reader.Apply("scale", [&] {
      ApplyScale(options, static_cast<std::int32_t>(std::clamp<std::int64_t>(*scale, 0, 1000)),
                 limits);
    });
  }
  if ((width != nullptr || scale != nullptr) && reader.Find("font") == nullptr) {
    options.Font = FindFont(DefaultFontFor(options.SquareSize), fontDirectory);
  }
}

}  // namespace

ModuleRequest RequestOfKeywords(const Keywords& keywords, const std::string& fontDirectory,
                                const Limits& limits) {
  KeywordReader reader(keywords);
  ModuleRequest request;
  DiagramOptions& options = request.Options;
  ReadLook(reader, request, fontDirectory, limits);
  ReadAnnotations(reader, options);
  ReadFileForm(reader, request);
  WidthAndScale(reader, request, fontDirectory, limits);
  reader.Flag("lenient", request.Lenient);
  reader.CheckAllRead();
  try {
    CheckOptions(options, limits);
  } catch (const VelmoraError& error) {
    throw KeywordError(Problem::Value, KeywordAtFault(options, limits), error.Message());
  }
  return request;
}

}  // namespace velmora
