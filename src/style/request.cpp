/*
 * Turns a request, in which much may be unset, into settings ready for drawing, and reads the
 * position to go with them. Resolve fills the gaps in a fixed order, because the frame decides the
 * size for a width, and the final size decides the font; it ends with CheckOptions. Errors it can
 * tie to an option leave as an OptionError carrying the field's name. ReadPosition then reads the
 * FEN under the resolved settings, FillLastMove puts in the move played, and RequestKey writes the
 * settings as one line of text.
 */
#include "velmora/request.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <variant>

#include "velmora/move_input.h"
#include "velmora/shipped_fonts.h"
#include "velmora/square.h"
#include "velmora/theme.h"

namespace velmora {

namespace {

// One row per format, read by the parser, the path lookup and the three name functions alike. PNG
// has to stay first, because Known falls back on the first row.
constexpr struct {
  OutputFormat Format;
  const char* Name;
  const char* Extension;
  const char* MediaType;
} OutputFormats[] = {
    {OutputFormat::Png, "png", ".png", "image/png"},
    {OutputFormat::Svg, "svg", ".svg", "image/svg+xml"},
    {OutputFormat::Pdf, "pdf", ".pdf", "application/pdf"},
    {OutputFormat::Gif, "gif", ".gif", "image/gif"},
};

const auto& Known(OutputFormat format) {
  for (const auto& known : OutputFormats) {
    if (known.Format == format) return known;
  }
  return OutputFormats[0];
}

// The length test guards the step back from text.end(). Only text is lowered, so end must be lower
// case already: "board.SVG" ends with ".svg", but nothing could match ".SVG".
bool EndsWithInAnyCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - end.size(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// Runs check, its error made the named option's.
template <typename Check>
void AsOption(const char* field, Check check) {
  try {
    check();
  } catch (const OptionError&) {
    throw;
  } catch (const VelmoraError& error) {
    throw OptionError(field, error);
  }
}

// Which option CheckOptions refuses.
const char* FieldAtFault(const DiagramOptions& options, const Limits& limits) {
  if (options.SquareSize < MinSquareSize ||
      options.SquareSize > std::min(limits.MaxSquareSize, MaxSquareSize))
    return "Size";
  if (options.Marks.size() > limits.MaxMarks) return "Marks";
  if (options.Arrows.size() > limits.MaxArrows) return "Arrows";
  if (options.Caption.size() > limits.MaxCaptionBytes) return "Caption";
  return "SideToMove";
}

std::int32_t SquareSizeOf(const DiagramRequest& request, const Limits& limits) {
  // A given size is returned as it is, even out of range; CheckOptions refuses it later instead of
  // drawing another size unasked.
  if (request.Size) return *request.Size;
  if (IsVector(request.Format)) return DefaultVectorSquareSize;
  // A service that allows only smaller squares draws its largest.
  return std::min(DefaultSquareSize, limits.MaxSquareSize);
}

// The print design unless a font is given; the small one where the print
// fonts' hatching turns grey, which only pixels do.
std::string FontNameOf(const DiagramRequest& request, std::int32_t squareSize) {
  if (request.Font) return *request.Font;
  return IsVector(request.Format) ? DefaultFontName : DefaultFontFor(squareSize);
}

void ApplyColours(const DiagramRequest& request, DiagramOptions& options) {
  // The theme goes first, as it may set colours that the lines below then replace.
  if (request.Theme) AsOption("Theme", [&] { ApplyTheme(options, *request.Theme); });
  if (request.Ink) options.Ink = *request.Ink;
  if (request.MarkColor) options.MarkColor = *request.MarkColor;
  if (request.ArrowColor) options.ArrowColor = *request.ArrowColor;
  if (request.LastMoveColor) options.LastMoveColor = *request.LastMoveColor;
  if (request.CheckColor) options.CheckColor = *request.CheckColor;
  if (request.Background) options.Background = *request.Background;
  if (request.Light || request.Dark) {
    // Light or Dark alone still needs a partner: the theme's square if it set one, otherwise the
    // request's fallback. With Light given and no theme, Dark comes from SquareFallback.
    SquareColors squares = options.Squares.value_or(request.SquareFallback);
    if (request.Light) squares.Light = *request.Light;
    if (request.Dark) squares.Dark = *request.Dark;
    options.Squares = squares;
  }
}

// The value "a=b&c" is written as "a%3Db%26c". The percent sign is escaped as well, so a typed
// "%26" becomes "%2526" and stays apart from a typed "&".
void Append(std::string& key, std::string_view name, std::string_view value) {
  key += name;
  key += '=';
  // Escaped, so that no text can pass for more fields.
  for (const char c : value) {
    if (c == '%' || c == '&' || c == '=') {
      key += c == '%' ? "%25" : c == '&' ? "%26" : "%3D";
    } else {
      key += c;
    }
  }
  key += '&';
}

std::string ColourKey(const std::optional<Color>& color) {
  return color ? ColorText(*color) : "none";
}

}  // namespace

OutputFormat ParseOutputFormat(std::string_view text) {
  // Matched exactly, so "PNG" is refused here although a path ending in ".PNG" is accepted.
  for (const auto& known : OutputFormats) {
    if (text == known.Name) return known.Format;
  }
  throw VelmoraError(ErrorKind::Conversion,
                     "'" + std::string(text) + "' is not a format: png, svg, pdf or gif");
}

const char* OutputFormatName(OutputFormat format) { return Known(format).Name; }

const char* OutputExtension(OutputFormat format) { return Known(format).Extension; }

std::vector<std::string_view> OutputExtensions() {
  std::vector<std::string_view> extensions;
  for (const auto& known : OutputFormats) extensions.emplace_back(known.Extension);
  return extensions;
}

const char* OutputMediaType(OutputFormat format) { return Known(format).MediaType; }

// A path with no known ending counts as PNG, so this never fails: "board" and "board.txt" both
// give Png.
OutputFormat OutputFormatOfPath(std::string_view path) {
  for (const auto& known : OutputFormats) {
    if (EndsWithInAnyCase(path, known.Extension)) return known.Format;
  }
  return OutputFormat::Png;
}

ResolvedRequest Resolve(const DiagramRequest& request, const std::string& fontDirectory,
                        const Limits& limits) {
  ResolvedRequest resolved;
  resolved.Format = request.Format;
  resolved.Lenient = request.Lenient;
  resolved.LastMoveAuto = request.LastMoveAuto;
  DiagramOptions& options = resolved.Options;
  options = request.Options;
  // Inside coordinates are the web's look: the board alone unless the frame is asked for.
  options.Frame = request.Frame.value_or(options.Coordinates != CoordinateStyle::Inside);
  // A width given as well replaces this size in the next step, which counts cells by the frame set
  // just above.
  options.SquareSize = SquareSizeOf(request, limits);
  if (request.Width) {
    AsOption("Width",
             [&] { options.SquareSize = SquareSizeForWidth(*request.Width, options, limits); });
  }
  std::int32_t dpi = request.Dpi;
  if (request.Scale != 1) {
    AsOption("Scale", [&] {
      if (request.Scale < 1 || request.Scale > MaxScale) {
        throw VelmoraError(ErrorKind::Range, "scale " + std::to_string(request.Scale) +
                                                 " is out of range 1 to " +
                                                 std::to_string(MaxScale));
      }
      // Multiplied in 64 bits and capped at INT32_MAX, so an enormous product is seen as too large
      // instead of overflowing. Once it has passed, the 32-bit multiplication below cannot
      // overflow.
      CheckSquareSize(
          static_cast<std::int32_t>(std::min<std::int64_t>(
              static_cast<std::int64_t>(options.SquareSize) * request.Scale, INT32_MAX)),
          limits.MaxSquareSize);
    });
    options.SquareSize *= request.Scale;
    // A resolution given outright stays. Otherwise scale 2 doubles both the size and the
    // resolution, so the picture keeps its printed size.
    if (dpi == 0) dpi = ScreenDpi * request.Scale;
  }
  // Chosen after scaling: squares of 12 at scale 4 get the default font for 48, not the one for
  // 12.
  options.Font = FindFont(FontNameOf(request, options.SquareSize), fontDirectory);
  ApplyColours(request, options);
  // Without a caption its fonts change nothing in the picture. Clearing them gives requests that
  // differ only there the same key.
  if (options.Caption.empty()) {
    options.CaptionFont.clear();
    options.CaptionFallbacks.clear();
  } else if (options.CaptionFont.empty()) {
    options.CaptionFont = FindCaptionFont(fontDirectory);
  }
  const bool png = request.Format == OutputFormat::Png;
  // Only an explicit yes is refused; unset or false passes for every format.
  if (!png && request.Compact.value_or(false)) {
    throw OptionError("Compact",
                      VelmoraError(ErrorKind::Conversion, "only a PNG file can be compact"));
  }
  if (request.Matte) {
    if (request.Format != OutputFormat::Gif) {
      throw OptionError("Matte",
                        VelmoraError(ErrorKind::Conversion, "only a GIF file has a matte"));
    }
    resolved.Matte = *request.Matte;
  }
  // For the other formats these settings are passed over without an error and keep their defaults,
  // so they do not alter the key either.
  if (png) {
    resolved.Png = request.Compact.value_or(true) ? PngFormat::Indexed : PngFormat::Rgba;
    if (request.Smallest) resolved.Compressor = PngCompressor::LibdeflateSmallest;
    AsOption("Dpi", [&] { CheckDpi(dpi); });
    resolved.Print = {dpi, request.Grey};
  }
  // Not done through AsOption, because the field at fault is known only once the check has failed.
  try {
    CheckOptions(options, limits);
  } catch (const VelmoraError& error) {
    throw OptionError(FieldAtFault(options, limits), error);
  }
  return resolved;
}

// Ends in one of three ways: a position, a FenProblem in Invalid, or a SideToMoveProblem. Position
// is empty in the last two, so callers have to test it before use. Lenient reading skips ParseFen,
// but the side-to-move test still applies to it.
PositionReading ReadPosition(const ResolvedRequest& request, std::string_view fen) {
  PositionReading reading;
  if (request.Lenient) {
    reading.Position = ReadFenLeniently(fen);
  } else {
    auto parsed = ParseFen(fen);
    if (auto* problem = std::get_if<FenProblem>(&parsed)) {
      reading.Invalid = std::move(*problem);
      return reading;
    }
    reading.Position = std::get<Fen>(std::move(parsed));
  }
  if (!request.Options.SideToMove) return reading;
  if (auto problem = SideToMoveProblem(*reading.Position)) {
    // Dropped although it was read, so that a position present means one that can be drawn with
    // these options.
    reading.Position.reset();
    reading.SideToMoveProblem = std::move(*problem);
  }
  return reading;
}

// Equal settings give equal text. A setting that affects the picture and is left out here would
// give two different pictures one key. The position is not in it, nor is LastMoveAuto: until
// FillLastMove has run, auto and none look the same.
std::string RequestKey(const ResolvedRequest& request) {
  const DiagramOptions& options = request.Options;
  std::string key;
  Append(key, "format", OutputFormatName(request.Format));
  Append(key, "png", request.Png == PngFormat::Indexed ? "indexed" : "rgba");
  Append(key, "smallest", request.Compressor == PngCompressor::LibdeflateSmallest ? "1" : "0");
  Append(key, "dpi", std::to_string(request.Print.Dpi));
  Append(key, "grey", request.Print.Grey ? "1" : "0");
  Append(key, "matte", ColorText(request.Matte));
  Append(key, "lenient", request.Lenient ? "1" : "0");
  Append(key, "font", options.Font);
  Append(key, "size", std::to_string(options.SquareSize));
  Append(key, "ink", ColorText(options.Ink));
  Append(key, "background", ColourKey(options.Background));
  Append(key, "flip", options.Flip ? "1" : "0");
  Append(key, "coordinates", std::to_string(static_cast<int>(options.Coordinates)));
  Append(key, "svgSize", options.SvgSize == SvgUnit::Points ? "pt" : "px");
  Append(key, "pieces", options.Pieces);
  Append(key, "frame", options.Frame ? "1" : "0");
  Append(key, "squares",
         options.Squares
             ? ColorText(options.Squares->Light) + "," + ColorText(options.Squares->Dark)
             : "font");
  Append(key, "coordinateColor", ColourKey(options.CoordinateColor));
  const PieceFill& fill = options.WhitePieceFill;
  Append(key, "pieceFill", fill.Automatic ? "auto" : ColourKey(fill.Fill));
  std::string marks;
  // Order counts: e4,d5 and d5,e4 give different keys.
  for (const Mark& mark : options.Marks) marks += MarkText(mark) + ",";
  Append(key, "marks", marks);
  Append(key, "markColor", ColorText(options.MarkColor));
  std::string arrows;
  for (const Arrow& arrow : options.Arrows) arrows += ArrowText(arrow) + ",";
  Append(key, "arrows", arrows);
  Append(key, "arrowColor", ColorText(options.ArrowColor));
  Append(key, "lastMove", options.LastMove ? ArrowText(*options.LastMove) : "");
  Append(key, "lastMoveColor", ColorText(options.LastMoveColor));
  const CheckMark& check = options.Check;
  Append(key, "check", check.Automatic ? "auto" : check.King ? SquareName(*check.King) : "");
  Append(key, "checkColor", ColorText(options.CheckColor));
  Append(key, "sideToMove", options.SideToMove ? "1" : "0");
  Append(key, "caption", options.Caption);
  Append(key, "captionFont", options.CaptionFont);
  std::string fallbacks;
  for (const std::string& file : options.CaptionFallbacks) fallbacks += file + '\n';
  Append(key, "captionFallbacks", fallbacks);
  // Takes off the "&" that the last Append left; key cannot be empty here.
  key.pop_back();
  return key;
}

void FillLastMove(ResolvedRequest& request, const std::optional<Move>& played) {
  // A move given outright, or none, is left alone. Clearing the flag below makes a second call do
  // nothing, so the first move filled in stays.
  if (!request.LastMoveAuto) return;
  request.Options.LastMove = played ? std::optional(MoveArrow(*played)) : std::nullopt;
  request.LastMoveAuto = false;
}

}  // namespace velmora
