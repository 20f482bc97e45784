// Where a caption goes: text in a band under the board, set at half a
// square per em. A line too wide for the picture's width less a quarter
// square each side wraps to a second line (at spaces; a word longer than a
// line is broken between letters), and the band grows from one square to
// one and a half to hold it. Only text that two lines at half a square per
// em cannot hold is set smaller, and never below MinCaptionEm: at that size
// what two lines cannot hold is cut, an ellipsis ending the second. Lines
// are centred both ways. Pure; no errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "font/glyph_outline.h"

namespace velmora {

// The smallest em a caption is set at: 8 pixels, below which small letters
// (some four pixels high) stop reading as letters on a screen, or 0.3 of a
// square, so that on a large board the caption keeps at least 60 % of its
// normal size rather than turning into a footnote; never more than the
// normal half square (under 16 px a square a caption is never shrunk).
double MinCaptionEm(std::int32_t squareSize);

// Rows a caption of one or two lines adds under the board: one square for
// one line, as it always was; one and a half for two.
std::int32_t CaptionBandHeight(std::int32_t squareSize, std::int32_t lines = 1);

// The code points of UTF-8 text; a byte that starts no valid sequence
// (overlong forms and surrogates included) gives U+FFFD, and control
// characters are left out.
std::u32string DecodeUtf8(std::string_view text);

// One letter of the text as the writer's face sets it, in ems.
struct CaptionLetter {
  double Advance = 0;
  double Kerning = 0;  // what the face adds between it and the letter before
  bool Space = false;  // a place to break, left out at a break
};

struct CaptionLine {
  std::size_t Begin = 0;  // the letters [Begin, End) of the text
  std::size_t End = 0;
  bool Ellipsis = false;  // the line ends in an ellipsis after its letters
  double Left = 0;        // the pen's start
  double Baseline = 0;    // above the band's bottom row
};

struct CaptionSetting {
  double Em = 0;  // pixels per em
  std::vector<CaptionLine> Lines;
};

// What ends a cut line, and the pixel size letters are measured at before
// they are scaled to their own (the raster writer's font engine's fitting
// of kerning to whole pixels at that size, which the vector writers copy).
constexpr char32_t CaptionEllipsis = U'\u2026';
constexpr double CaptionMeasuringEm = 256;

// The letters of the codes as a text face (in its Unicode map) sets them.
std::vector<CaptionLetter> CaptionLetters(const std::u32string& codes, const GlyphOutlines& face);

// The lines of the letters in a band of CaptionBandHeight(squareSize,
// lines) rows under a picture pictureWidth wide; ascender and descender are
// the face's, per em (descender negative), ellipsisWidth the ellipsis's
// advance per em. One line band: the line shrinks to fit down to
// MinCaptionEm, and is cut there.
CaptionSetting LayOutCaption(const std::vector<CaptionLetter>& letters, double ascender,
                             double descender, double ellipsisWidth, std::int32_t pictureWidth,
                             std::int32_t squareSize, std::int32_t lines);

// A caption's letters placed as the raster writer places them, for the
// vector writers: laid out from the letters measured at
// CaptionMeasuringEm, then set at the whole pixels per em the raster
// writer's font engine gives the face, kerning fitted to whole pixels.
struct CaptionGlyph {
  char32_t Code = 0;
  double X = 0;  // the pen
  double Y = 0;  // the baseline, from the picture's top
};
struct CaptionGlyphs {
  double Ppem = 0;
  std::vector<CaptionGlyph> Glyphs;  // none: nothing to set
};
CaptionGlyphs PlaceCaptionGlyphs(std::string_view text, const GlyphOutlines& face,
                                 std::int32_t pictureWidth, std::int32_t pictureHeight,
                                 std::int32_t squareSize, std::int32_t lines);

// The lines the band needs for the UTF-8 text in the face (in its Unicode
// map): 1 or 2.
std::int32_t CaptionLinesOf(std::string_view text, const GlyphOutlines& face,
                            std::int32_t pictureWidth, std::int32_t squareSize);

}  // namespace velmora
