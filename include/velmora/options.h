// Everything a diagram can be asked for, as one plain struct that the
// command line, an HTTP query and keyword arguments all fill in, and the
// limits a caller sets on what it will draw. CheckOptions holds a request
// against the limits before anything is allocated. The parsers of the
// options' texts are in color.h, square.h, theme.h and here (sizes, the
// check, the piece fill, the resolution); the font is named here and found
// by shipped_fonts.h. Pure; the errors are named at each function.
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
// Below SmallFontBelow pixels a square the print fonts' hatching turns grey:
// a picture that asks for no font is drawn with the small design there.
inline constexpr char SmallFontName[] = "tolvendi-small";
inline constexpr std::int32_t SmallFontBelow = 24;

// The shipped font's name for a picture of squareSize that asks for none.
constexpr const char* DefaultFontFor(std::int32_t squareSize) {
  return squareSize < SmallFontBelow ? SmallFontName : DefaultFontName;
}
inline constexpr Color DefaultInkColor = {0x62, 0x57, 0x50, 0xFF};
inline constexpr Color DefaultBackgroundColor = {0xE0, 0xE2, 0xE4, 0xFF};
// The print look's annotation colours; each theme has its own (theme.h),
// each standing out on both of its square colours.
inline constexpr Color DefaultMarkColor = {0xDC, 0x26, 0x26, 0x58};      // a translucent red
inline constexpr Color DefaultArrowColor = {0x1E, 0x3A, 0x8A, 0xA0};     // a translucent navy
inline constexpr Color DefaultLastMoveColor = {0x3B, 0x82, 0xF6, 0x80};  // a translucent blue
inline constexpr Color DefaultCheckColor = {0xB8, 0x0F, 0x20,
                                            0xFF};  // red, fading out round the king
inline constexpr Color DefaultPieceFillColor = {0xFF, 0xFF, 0xFF, 0xFF};
// What a GIF's partly covered pixels are laid over, GIF having no partial
// transparency.
inline constexpr Color DefaultMatteColor = {0xFF, 0xFF, 0xFF, 0xFF};
// The caption that says whose move it is, "White to move" or "Black to move".
inline constexpr char AutoCaption[] = "auto";
inline constexpr std::int32_t MinDpi = 1;
inline constexpr std::int32_t MaxDpi = 100000;

// Solid squares, in place of the font's own (hatched) ones.
struct SquareColors {
  Color Light;
  Color Dark;

  friend bool operator==(const SquareColors&, const SquareColors&) = default;
};

// What fills the inside of the white pieces, beneath their glyphs, so that a
// square's colour or a mark does not show through them.
struct PieceFill {
  bool Automatic = true;      // white on solid squares, nothing on the font's own
  std::optional<Color> Fill;  // when not automatic; nothing: no fill

  friend bool operator==(const PieceFill&, const PieceFill&) = default;
};

// The king in check, drawn as a glow beneath it.
struct CheckMark {
  bool Automatic = false;      // the side to move's king, when the placement shows it attacked
  std::optional<Square> King;  // when not automatic: this square

  friend bool operator==(const CheckMark&, const CheckMark&) = default;
};

// How the PNG file of a picture is written (the PngWriter's, which alone
// decides it).
enum class PngFormat {
  Rgba,     // 8-bit RGBA
  Indexed,  // a palette of the picture's colours; RGBA when it has more than 256
};

// Where the files' letters and the ranks' digits go.
enum class CoordinateStyle {
  Outside,  // in the frame, left and bottom
  Inside,   // in the corners of the bottom rank's and the left file's squares
  None,     // the frame's plain edges
  All,      // in the frame on all four sides
};

// The unit an SVG file states its width and height in: points for print,
// pixels for pages (one square SquareSize of either).
enum class SvgUnit { Points, Pixels };

// What one picture shows over its position: the last move, the marked
// squares, the arrows and the king in check. The options give every picture
// theirs (OverlaysOf); Renderer::Render may give each picture its own, so
// that one renderer draws every frame of a game.
struct Overlays {
  std::optional<Arrow> LastMove;  // both its squares filled beneath their glyphs
  std::vector<Mark> Marks;    // filled beneath their glyphs; a square given twice is filled once
  std::vector<Arrow> Arrows;  // over the pieces; a circle where one starts and ends on a square
  CheckMark Check;

  friend bool operator==(const Overlays&, const Overlays&) = default;
};

struct DiagramOptions {
  std::string Font = DefaultFontName;           // a shipped font's name or a path (FindFont)
  std::int32_t SquareSize = DefaultSquareSize;  // pixels a square
  Color Ink = DefaultInkColor;                  // every glyph
  std::optional<Color> Background = DefaultBackgroundColor;  // nothing: transparent
  bool Flip = false;                                         // black at the bottom
  // Inside, the frame (when drawn) keeps its plain edges.
  CoordinateStyle Coordinates = CoordinateStyle::Outside;
  bool Frame = true;  // false: the 8 x 8 board alone
  // With solid squares the pieces are the font's light-square glyphs over
  // the squares' colours.
  std::optional<SquareColors> Squares;
  // The frame, its coordinates, the side-to-move mark and the caption;
  // nothing: the ink.
  std::optional<Color> CoordinateColor;
  PieceFill WhitePieceFill;
  // The file of a font with the Unicode chess symbols whose pieces stand in
  // for the diagram font's; empty: the diagram font's own.
  std::string Pieces;
  std::vector<Mark> Marks;  // filled beneath their glyphs; a square given twice is filled once
  Color MarkColor = DefaultMarkColor;
  std::vector<Arrow> Arrows;  // over the pieces; a circle where one starts and ends on a square
  Color ArrowColor = DefaultArrowColor;
  std::optional<Arrow> LastMove;  // both its squares filled beneath their glyphs
  Color LastMoveColor = DefaultLastMoveColor;
  CheckMark Check;
  Color CheckColor = DefaultCheckColor;
  // A mark in the right frame cell beside rank 1 (white to move: a ring) or
  // rank 8 (black: a disc), from the position's side to move; needs the frame.
  bool SideToMove = false;
  // Text under the board, in a band one square high, or one and a half
  // for a caption that wraps to two lines (layout/caption_layout.h);
  // AutoCaption says whose move it is. Empty: no caption, no band.
  std::string Caption;
  std::string
      CaptionFont;  // the text face's file (FindCaptionFont); loaded when there is a caption
  // The files of faces for the caption's letters its face lacks, tried in
  // order, which the front ends find with fontconfig after Resolve and
  // the library only loads; none: the face's own box for each.
  std::vector<std::string> CaptionFallbacks;
  SvgUnit SvgSize = SvgUnit::Points;

  friend bool operator==(const DiagramOptions&, const DiagramOptions&) = default;
};

// What a caller allows; the defaults are what the library can draw at all.
// A public service sets smaller ones.
struct Limits {
  std::int32_t MaxSquareSize = velmora::MaxSquareSize;  // at most the library's own
  std::size_t MaxMarks = 256;
  std::size_t MaxArrows = 256;
  std::size_t MaxCaptionBytes = 1024;

  friend bool operator==(const Limits&, const Limits&) = default;
};

// Cells a side of the picture: 10, or 8 without the frame.
VELMORA_API std::int32_t PictureCells(const DiagramOptions& options);

// Pixels a side of the picture's board and frame: its width.
VELMORA_API std::int32_t PictureSide(const DiagramOptions& options);

// The most pixels from the picture's top to its bottom, a bound for the
// memory a picture takes: the side, and with a caption the band of a
// caption of two lines. Whether a caption wraps only its faces can tell: one
// set in one line gives a picture half a square shorter. The Renderer's
// Height() is exact.
VELMORA_API std::int32_t PictureHeight(const DiagramOptions& options);

// Raises the range error "Square size N is out of range 1 to M" unless size
// lies in MinSquareSize to M, the smaller of largest and MaxSquareSize.
VELMORA_API void CheckSquareSize(std::int32_t size, std::int32_t largest = MaxSquareSize);

// The options' own overlays.
VELMORA_API Overlays OverlaysOf(const DiagramOptions& options);

// Raises the range errors "N marks are more than the M allowed", "N arrows
// are more than the M allowed", and "<the last move, a mark, an arrow, the
// king in check> is off the board: file F, rank R (files and ranks are 0 to
// 7)".
VELMORA_API void CheckOverlays(const Overlays& overlays, const Limits& limits = {});

// Raises CheckSquareSize's error for the limit's largest size,
// CheckOverlays' errors for the options' overlays, "a caption of N bytes
// is more than the M allowed", "Resolution N is out of range 1 to 100000"
// (range errors), and the conversion errors "the side-to-move mark needs the
// frame" and "the side-to-move mark needs the right edge free of
// coordinates" (with CoordinateStyle::All).
VELMORA_API void CheckOptions(const DiagramOptions& options, const Limits& limits = {});

// A square size as typed: decimal digits, in 1 to the limit. Raises the
// conversion error "'48px' is a size in pixels: give it without the unit,
// as 48" for a number with a unit, "'<text>' is not a number of pixels"
// for other texts, and CheckOptions' range error for a number out of range.
VELMORA_API std::int32_t ParseSquareSize(std::string_view text, const Limits& limits = {});

// "auto", "none" (no glow) or a square. Raises "'<text>' is not a square such
// as e4, auto or none".
VELMORA_API CheckMark ParseCheck(std::string_view text);

// "auto", "none" or a colour (ParseColor's forms). Raises ParseColor's error
// with ", auto or none" at its end.
VELMORA_API PieceFill ParsePieceFill(std::string_view text);

// A switch as a query or a file writes it: 1, 0, true or false (any
// letter case). Raises "'<text>' is not a switch: 1, 0, true or false".
VELMORA_API bool ParseSwitch(std::string_view text);

// Dots per inch as decimal digits, 1 to 100000. Raises "'<text>' is not a
// resolution in dots per inch, 1 to 100000".
VELMORA_API std::int32_t ParseDpi(std::string_view text);

// The largest square size whose picture (board and frame, as the options
// draw it) is at most width pixels wide: the picture may be up to one pixel
// a cell narrower. Raises the range error "a picture N pixels wide is
// narrower than its C cells" when not even one pixel a square fits, and
// CheckSquareSize's error for the limit's largest size.
VELMORA_API std::int32_t SquareSizeForWidth(std::int32_t width, const DiagramOptions& options,
                                            const Limits& limits = {});

// For high-density screens (request.h's Scale): at most MaxScale times the
// size, the resolution ScreenDpi times it.
inline constexpr std::int32_t MaxScale = 4;
inline constexpr std::int32_t ScreenDpi = 96;

// "outside", "inside", "none" or "all" in any letter case; a switch's words
// (ParseSwitch) as outside and none. Raises the conversion error "'<text>' is not a
// coordinate style: outside, inside, none or all".
VELMORA_API CoordinateStyle ParseCoordinateStyle(std::string_view text);

// "pt" or "px". Raises the conversion error "'<text>' is not an SVG size
// unit: pt or px".
VELMORA_API SvgUnit ParseSvgUnit(std::string_view text);

// Raises the range error "Resolution N is out of range 1 to 100000" unless
// dpi is 0 (none) or in that range.
VELMORA_API void CheckDpi(std::int32_t dpi);

}  // namespace velmora
