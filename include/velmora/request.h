// One request for a diagram file, as every front end fills it in (the
// command line, an HTTP query, Python keywords, through the option table of
// option_table.h), and the one Resolve that turns it into what is drawn:
// every default that depends on something else is applied there and nowhere
// else (the square size in pixels or points, the small design below 24 px,
// the font's and the caption face's files, the theme under the colours given
// beside it, the solid squares' other colour, the PNG form of the format).
// ReadPosition reads a FEN as the request says, strictly or leniently, with
// the side-to-move check. Pure but for FindFont's look at the file system;
// the errors are named at each function.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/color.h"
#include "velmora/error.h"
#include "velmora/export.h"
#include "velmora/fen.h"
#include "velmora/options.h"
#include "velmora/png_writer.h"
#include "velmora/position.h"

namespace velmora {

// The file a request gives. A new format is a value here and in
// AllOutputFormats, a line of OutputFormats in request.cpp and its encoder
// in the drawer (drawer.cpp).
enum class OutputFormat { Png, Svg, Pdf, Gif };
inline constexpr OutputFormat AllOutputFormats[] = {OutputFormat::Png, OutputFormat::Svg,
                                                    OutputFormat::Pdf, OutputFormat::Gif};

// Points a square of a vector file: a common book diagram, 200 pt with the
// frame.
inline constexpr std::int32_t DefaultVectorSquareSize = 20;
// The solid squares' colours when a request gives one of them and no theme
// gives the other: velmora2's settings' defaults.
inline constexpr SquareColors DefaultSquareColors = {{0xC6, 0xBC, 0xB6, 0xFF},
                                                     {0x96, 0x89, 0x7F, 0xFF}};

// "png", "svg", "pdf" or "gif". Raises the conversion error "'<text>' is not
// a format: png, svg, pdf or gif".
VELMORA_API OutputFormat ParseOutputFormat(std::string_view text);
// The format's name as ParseOutputFormat reads it.
VELMORA_API const char* OutputFormatName(OutputFormat format);
// ".png", ".svg", ".pdf" or ".gif".
VELMORA_API const char* OutputExtension(OutputFormat format);
// The extensions of every format, in the order of OutputFormat.
VELMORA_API std::vector<std::string_view> OutputExtensions();
// "image/png", "image/svg+xml", "application/pdf" or "image/gif".
VELMORA_API const char* OutputMediaType(OutputFormat format);
// The format a path's extension names in any letter case; PNG for any other.
VELMORA_API OutputFormat OutputFormatOfPath(std::string_view path);
// Whether the format is drawn as paths, its square size in points.
constexpr bool IsVector(OutputFormat format) {
  return format == OutputFormat::Svg || format == OutputFormat::Pdf;
}

// What a caller asked for, before Resolve. Options holds every choice whose
// default is fixed; the optional fields are those whose default depends on
// another choice, and are left empty for Resolve to fill in.
struct DiagramRequest {
  // Options.SquareSize, Font, Frame, Squares and CaptionFont are Resolve's;
  // Options.Ink and Background are what a theme replaces (a settings file's
  // colours, else the library's).
  DiagramOptions Options;
  OutputFormat Format = OutputFormat::Png;
  bool Lenient = false;  // the placement drawn unchecked, as velmora2 does
  // Options.LastMove is the last move played, which the front end that
  // plays the moves fills in (velmora/move_input.h).
  bool LastMoveAuto = false;

  std::optional<std::int32_t> Size;  // none: 48 px (at most the limit), 20 pt for a vector file
  // The widest picture: the largest square size whose picture fits, in place of Size.
  std::optional<std::int32_t> Width;
  // For high-density screens: the size times this, a PNG's resolution
  // ScreenDpi times it unless Dpi is given; 1 to MaxScale.
  std::int32_t Scale = 1;
  // The frame round the board; none: drawn, but not round inside coordinates.
  std::optional<bool> Frame;
  // A shipped font's name or a path; none: the print design, or the small
  // one for a picture of squares under SmallFontBelow pixels.
  std::optional<std::string> Font;
  std::optional<std::string> Theme;  // applied under the colours below
  std::optional<Color> Ink;          // over the theme's
  std::optional<Color> MarkColor;    // the annotations' colours, over the theme's
  std::optional<Color> ArrowColor;
  std::optional<Color> LastMoveColor;
  std::optional<Color> CheckColor;
  std::optional<std::optional<Color>> Background;  // over the theme's; an empty one: transparent
  std::optional<Color> Light;                      // solid squares, the other colour the
  std::optional<Color> Dark;                       // theme's, else SquareFallback
  SquareColors SquareFallback = DefaultSquareColors;
  // An indexed-colour PNG; none: yes for a PNG. Only a PNG can be compact.
  std::optional<bool> Compact;
  // The smallest PNG file: the same pixels, compressed at libdeflate's
  // highest level instead of by the tiles' encoder; a vector file is as it is.
  bool Smallest = false;
  std::int32_t Dpi = 0;  // a PNG's pHYs chunk of this many dots per inch; 0: none
  bool Grey = false;     // a greyscale PNG when every pixel is grey
  // What a GIF's partly covered pixels are laid over; none: DefaultMatteColor.
  // Only a GIF has a matte.
  std::optional<Color> Matte;

  friend bool operator==(const DiagramRequest&, const DiagramRequest&) = default;
};

// A request with every default applied: what the drawer takes.
struct ResolvedRequest {
  DiagramOptions Options;  // Font and CaptionFont files to load; the size in points for vector
  OutputFormat Format = OutputFormat::Png;
  // The PNG writer's form; a vector file's are RGBA and no print data.
  PngFormat Png = PngFormat::Rgba;
  PngCompressor Compressor = PngCompressor::Libdeflate;
  PngPrint Print;
  Color Matte = DefaultMatteColor;  // a GIF's
  bool Lenient = false;
  bool LastMoveAuto = false;  // as the request's

  friend bool operator==(const ResolvedRequest&, const ResolvedRequest&) = default;
};

// The error of one option of a request (a row of the option table, by its
// field name), which each front end reports under its own name for it.
class VELMORA_API OptionError : public VelmoraError {
 public:
  OptionError(std::string field, const VelmoraError& error)
      : VelmoraError(error.Kind(), error.Message()), field_(std::move(field)) {}
  const std::string& Field() const { return field_; }

 private:
  std::string field_;
};

// Applies the defaults, finding the fonts in fontDirectory (ending in "/",
// where the shipped ones are; shipped_fonts.h), and checks the result
// against the limits. Raises OptionError: of "Compact" "only a PNG file can
// be compact", of "Matte" "only a GIF file has a matte", of "Dpi" CheckDpi's
// error, of the option CheckOptions refuses with its error.
VELMORA_API ResolvedRequest Resolve(const DiagramRequest& request, const std::string& fontDirectory,
                                    const Limits& limits = {});

// The position of a FEN as the request reads it: leniently (any text) or
// strictly, and with the side to move when the picture shows it.
struct PositionReading {
  std::optional<Fen> Position;
  std::optional<FenProblem> Invalid;  // the strict reading's problem
  std::string SideToMoveProblem;      // SideToMoveProblem's, when the mark has no side
};
VELMORA_API PositionReading ReadPosition(const ResolvedRequest& request, std::string_view fen);

// With LastMoveAuto, the request's last move becomes the move played (none
// when no move was), and it is no longer automatic; otherwise nothing
// changes.
VELMORA_API void FillLastMove(ResolvedRequest& request, const std::optional<Move>& played);

// A text naming everything the resolved request draws, the same for two
// requests that draw the same file: a key for caches.
VELMORA_API std::string RequestKey(const ResolvedRequest& request);

}  // namespace velmora
