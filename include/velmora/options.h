// Everything a diagram can be asked for, as one plain struct that the
// command line, an HTTP query and keyword arguments all fill in, and the
// limits a caller sets on what it will draw. CheckOptions holds a request
// against the limits before anything is allocated. The parsers of the
// options' texts are in color.h, square.h and here (ParseSquareSize); the
// font is named here and found by shipped_fonts.h. Pure; the errors are
// named at each function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/color.h"
#include "velmora/export.h"
#include "velmora/square.h"

namespace velmora {

inline constexpr std::int32_t MinSquareSize = 1;
// The largest square the renderer can draw: ten of them fill the widest
// picture it draws into.
inline constexpr std::int32_t MaxSquareSize = 3276;
inline constexpr std::int32_t DefaultSquareSize = 48;
inline constexpr char DefaultFontName[] = "tolvendi";
inline constexpr Color DefaultInkColor = {0x62, 0x57, 0x50, 0xFF};
inline constexpr Color DefaultBackgroundColor = {0xE0, 0xE2, 0xE4, 0xFF};
inline constexpr Color DefaultMarkColor = {0xFF, 0xD7, 0x00, 0x80};   // a translucent yellow
inline constexpr Color DefaultArrowColor = {0x1E, 0x8C, 0x3C, 0xB0};  // a translucent green

// How the PNG file of a picture is written.
enum class PngFormat {
  Rgba,     // 8-bit RGBA
  Indexed,  // a palette of the picture's colours; RGBA when it has more than 256
};

struct DiagramOptions {
  std::string Font = DefaultFontName;  // a shipped font's name or a path (FindFont)
  std::int32_t SquareSize = DefaultSquareSize;  // pixels a square
  Color Ink = DefaultInkColor;                       // every glyph
  std::optional<Color> Background = DefaultBackgroundColor;  // nothing: transparent
  bool Flip = false;         // black at the bottom
  bool Coordinates = true;   // false: the frame's plain edges
  bool Frame = true;         // false: the 8 x 8 board alone
  std::vector<Square> Marks;  // filled beneath their glyphs; a square given twice is filled once
  Color MarkColor = DefaultMarkColor;
  std::vector<Arrow> Arrows;  // over the pieces
  Color ArrowColor = DefaultArrowColor;
  // A mark in the right frame cell beside rank 1 (white to move: a ring) or
  // rank 8 (black: a disc), from the position's side to move; needs the frame.
  bool SideToMove = false;
  PngFormat Format = PngFormat::Rgba;

  friend bool operator==(const DiagramOptions&, const DiagramOptions&) = default;
};

// What a caller allows; the defaults are what the library can draw at all.
// A public service sets smaller ones.
struct Limits {
  std::int32_t MaxSquareSize = velmora::MaxSquareSize;  // at most the library's own
  std::size_t MaxMarks = 256;
  std::size_t MaxArrows = 256;

  friend bool operator==(const Limits&, const Limits&) = default;
};

// Cells a side of the picture: 10, or 8 without the frame.
VELMORA_API std::int32_t PictureCells(const DiagramOptions& options);

// Pixels a side of the picture.
VELMORA_API std::int32_t PictureSide(const DiagramOptions& options);

// Raises the range error "Square size N is out of range 1 to M" unless size
// lies in MinSquareSize to M, the smaller of largest and MaxSquareSize.
VELMORA_API void CheckSquareSize(std::int32_t size, std::int32_t largest = MaxSquareSize);

// Raises CheckSquareSize's error for the limit's largest size, "N marks are more than the M
// allowed", "N arrows are more than the M allowed", and the conversion
// error "the side-to-move mark needs the frame".
VELMORA_API void CheckOptions(const DiagramOptions& options, const Limits& limits = {});

// A square size as typed: decimal digits, in 1 to the limit. Raises the
// conversion error "'48px' is a size in pixels: give it without the unit,
// as 48" for a number with a unit, "'<text>' is not a number of pixels"
// for other texts, and CheckOptions' range error for a number out of range.
VELMORA_API std::int32_t ParseSquareSize(std::string_view text, const Limits& limits = {});

}  // namespace velmora
