/*
 * Checks drawing options against the board and a caller's limits, and turns single texts into
 * option values. The parsers stand alone and throw a VelmoraError on text they cannot use.
 * CheckOptions works on a finished set of options instead, testing the size, the overlays, the
 * caption and then the side-to-move mark, and stops at the first failure. The picture's measures
 * follow from the frame and the square size, so both must be settled before they are asked for.
 */
#include "velmora/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/ascii_case.h"
#include "base/messages.h"
#include "layout/caption_layout.h"
#include "layout/glyph_grid.h"
#include "velmora/error.h"

namespace velmora {

namespace {

constexpr std::int32_t BoardCells = 8;

// The limit itself is still allowed: with most at 10, ten pass and eleven throw.
void CheckCount(std::size_t count, std::size_t most, const char* what) {
  if (count <= most) return;
  throw VelmoraError(ErrorKind::Range, std::to_string(count) + " " + what + " are more than the " +
                                           std::to_string(most) + " allowed");
}

// Builds the error and leaves the throwing to the caller. The size comes as text because
// ParseSquareSize also reports numbers too large for an int32_t.
VelmoraError SizeOutOfRange(const std::string& size, std::int32_t largest) {
  return VelmoraError(ErrorKind::Range, "Square size " + size + " is out of range " +
                                            std::to_string(MinSquareSize) + " to " +
                                            std::to_string(largest));
}

void CheckOnBoard(Square square, const char* what) {
  if (OnBoard(square)) return;
  throw VelmoraError(ErrorKind::Range,
                     std::string(what) + " is off the board: file " + std::to_string(square.File) +
                         ", rank " + std::to_string(square.Rank) + " (files and ranks are 0 to 7)");
}

}  // namespace

// The braces fill Overlays by position, so the order here has to follow the order of its fields.
Overlays OverlaysOf(const DiagramOptions& options) {
  return {options.LastMove, options.Marks, options.Arrows, options.Check};
}

// Counts come first, so an overlong list is refused before its entries are walked. After that each
// square must lie on the board, both ends of a move or arrow included.
void CheckOverlays(const Overlays& overlays, const Limits& limits) {
  CheckCount(overlays.Marks.size(), limits.MaxMarks, "marks");
  CheckCount(overlays.Arrows.size(), limits.MaxArrows, "arrows");
  if (overlays.LastMove) {
    CheckOnBoard(overlays.LastMove->From, "the last move");
    CheckOnBoard(overlays.LastMove->To, "the last move");
  }
  for (const Mark& mark : overlays.Marks) CheckOnBoard(mark.At, "a mark");
  for (const Arrow& arrow : overlays.Arrows) {
    CheckOnBoard(arrow.From, "an arrow");
    CheckOnBoard(arrow.To, "an arrow");
  }
  if (overlays.Check.King) CheckOnBoard(*overlays.Check.King, "the king in check");
}

// Reads options.Frame, so the frame has to be decided before any width or height is worked out.
std::int32_t PictureCells(const DiagramOptions& options) {
  return options.Frame ? GridCells : BoardCells;
}

std::int32_t PictureSide(const DiagramOptions& options) {
  return PictureCells(options) * options.SquareSize;
}

// The band is asked for with the same 2 whatever the caption says, so the height depends on there
// being a caption, not on its length. Without one the picture is square: 8 cells of 48 make 384 by
// 384 without the frame.
std::int32_t PictureHeight(const DiagramOptions& options) {
  return PictureSide(options) +
         (options.Caption.empty() ? 0 : CaptionBandHeight(options.SquareSize, 2));
}

void CheckSquareSize(std::int32_t size, std::int32_t largest) {
  // A caller's limit can lower the built-in maximum but not raise it. The lowered value is also
  // the one the message names.
  largest = std::min(largest, MaxSquareSize);
  if (size < MinSquareSize || size > largest) throw SizeOutOfRange(std::to_string(size), largest);
}

void CheckOptions(const DiagramOptions& options, const Limits& limits) {
  CheckSquareSize(options.SquareSize, limits.MaxSquareSize);
  CheckOverlays(OverlaysOf(options), limits);
  if (options.Caption.size() > limits.MaxCaptionBytes) {
    throw VelmoraError(ErrorKind::Range, "a caption of " + std::to_string(options.Caption.size()) +
                                             " bytes is more than the " +
                                             std::to_string(limits.MaxCaptionBytes) + " allowed");
  }
  // Inside coordinates meet this too: Resolve leaves the frame off for them unless it was asked
  // for, so they need an explicit frame beside this mark.
  if (options.SideToMove && !options.Frame) {
    throw VelmoraError(ErrorKind::Conversion, "the side-to-move mark needs the frame");
  }
  // Its place is the right frame cell beside the first or last rank.
  if (options.SideToMove && options.Coordinates == CoordinateStyle::All) {
    throw VelmoraError(ErrorKind::Conversion,
                       "the side-to-move mark needs the right edge free of coordinates");
  }
}

bool ParseSwitch(std::string_view text) {
  if (text == "1" || EqualsInAnyCase(text, "true")) return true;
  if (text == "0" || EqualsInAnyCase(text, "false")) return false;
  throw VelmoraError(ErrorKind::Conversion,
                     messages::Quoted(text) + " is not a switch: 1, 0, true or false");
}

void CheckDpi(std::int32_t dpi) {
  // Zero passes as no resolution given; Resolve tests for the same zero before it fills in one for
  // a scaled picture.
  if (dpi == 0 || (dpi >= MinDpi && dpi <= MaxDpi)) return;
  throw VelmoraError(ErrorKind::Range, "Resolution " + std::to_string(dpi) + " is out of range " +
                                           std::to_string(MinDpi) + " to " +
                                           std::to_string(MaxDpi));
}

std::int32_t ParseSquareSize(std::string_view text, const Limits& limits) {
  const std::string shown = messages::Quoted(text);
  const char* end = text.data() + text.size();
  std::int32_t size = 0;
  // On overflow stop still moves past all the digits, so the tests below can tell a huge number
  // from text that is no number.
  const auto [stop, error] = std::from_chars(text.data(), end, size);
  const std::string_view unit(stop, static_cast<std::size_t>(end - stop));
  // Tested before the general refusal, so that "48px" is answered with the advice to give 48. A
  // bare "px" has no digits and goes on to the next test, as does "48.5", which stops at the
  // point.
  if (stop != text.data() && (unit == "px" || unit == "PX")) {
    throw VelmoraError(ErrorKind::Conversion,
                       shown + " is a size in pixels: give it without the unit, as " +
                           std::string(text.data(), stop));
  }
  if (stop == text.data() || stop != end) {
    throw VelmoraError(ErrorKind::Conversion, shown + " is not a number of pixels");
  }
  // "99999999999" arrives here: well formed, but too large for size, which is still 0. It is
  // reported as out of range with the text as typed.
  if (error == std::errc::result_out_of_range) {
    throw SizeOutOfRange(std::string(text), std::min(limits.MaxSquareSize, MaxSquareSize));
  }
  CheckSquareSize(size, limits.MaxSquareSize);
  return size;
}

CheckMark ParseCheck(std::string_view text) {
  if (text == "auto") return CheckMark{true, std::nullopt};
  if (text == "none") return CheckMark{false, std::nullopt};
  try {
    return CheckMark{false, ParseSquare(text)};
  } catch (const VelmoraError&) {
    throw VelmoraError(ErrorKind::Conversion,
                       "'" + std::string(text) + "' is not a square such as e4, auto or none");
  }
}

PieceFill ParsePieceFill(std::string_view text) {
  if (text == "auto") return PieceFill{true, std::nullopt};
  if (text == "none") return PieceFill{false, std::nullopt};
  try {
    return PieceFill{false, ParseColor(text)};
  } catch (const VelmoraError& error) {
    throw VelmoraError(error.Kind(), error.Message() + ", auto or none");
  }
}

std::int32_t SquareSizeForWidth(std::int32_t width, const DiagramOptions& options,
                                const Limits& limits) {
  const std::int32_t cells = PictureCells(options);
  // Rounds down, so the picture is never wider than asked: 405 pixels over 8 cells give squares of
  // 50 and a picture of 400.
  const std::int32_t size = width / cells;
  // Tested ahead of the size check so that the error speaks of the width given, not of a square
  // size of 0 that nobody typed.
  if (width < cells) {
    throw VelmoraError(ErrorKind::Range, "a picture " + std::to_string(width) +
                                             " pixels wide is narrower than its " +
                                             std::to_string(cells) + " cells");
  }
  CheckSquareSize(size, limits.MaxSquareSize);
  return size;
}

CoordinateStyle ParseCoordinateStyle(std::string_view text) {
  std::string name(text);
  // The cast keeps bytes above 127 from reaching tolower as negative numbers, for which its
  // behaviour is undefined.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "outside") return CoordinateStyle::Outside;
  if (name == "inside") return CoordinateStyle::Inside;
  if (name == "none") return CoordinateStyle::None;
  if (name == "all") return CoordinateStyle::All;
  // A switch's words, as before the styles had names.
  try {
    return ParseSwitch(text) ? CoordinateStyle::Outside : CoordinateStyle::None;
  } catch (const VelmoraError&) {
    throw VelmoraError(ErrorKind::Conversion, "'" + std::string(text) +
                                                  "' is not a coordinate style: outside, inside, "
                                                  "none or all");
  }
}

SvgUnit ParseSvgUnit(std::string_view text) {
  if (text == "pt") return SvgUnit::Points;
  if (text == "px") return SvgUnit::Pixels;
  throw VelmoraError(ErrorKind::Conversion,
                     "'" + std::string(text) + "' is not an SVG size unit: pt or px");
}

std::int32_t ParseDpi(std::string_view text) {
  std::int32_t dpi = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, dpi);
  // Stricter than CheckDpi: a typed "0" is refused, since there it would pass as no resolution at
  // all.
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != end || dpi < MinDpi ||
      dpi > MaxDpi) {
    throw VelmoraError(ErrorKind::Conversion, "'" + std::string(text) +
                                                  "' is not a resolution in dots per inch, 1 to " +
                                                  std::to_string(MaxDpi));
  }
  return dpi;
}

}  // namespace velmora
