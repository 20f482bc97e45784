// Where a caption goes: text in a band under the board, set at half a
// square per em. A line too wide for the picture's width less a quarter
// square each side wraps to a second line (at spaces; a word longer than a
// line is broken between letters), and the band grows from one square to
// one and a half to hold it. Only text that two lines at half a square per
// em cannot hold is set smaller, and never below MinCaptionEm: at that size
// what two lines cannot hold is cut, an ellipsis ending the second. Lines
// are centred both ways. A letter the caption's face lacks is set in the
// first of its fallback faces that has it (CaptionFaces). Pure; no errors.
#pragma once

#include <cstdint>
#include <memory>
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

// The faces a caption is set in: its own first, then the fallbacks for
// the letters it lacks, in order. A letter comes from the first face whose
// Unicode map has it; one that none has from the first, which shows its
// box for it. The line metrics are the first's; faces are never kerned
// against each other. Borrowed: the outlines are the caller's.
using CaptionFaces = std::vector<const GlyphOutlines*>;

// The index in faces (not empty) of the face that sets the code.
std::size_t CaptionFaceOf(const CaptionFaces& faces, char32_t code);

// The outlines of fonts in their Unicode maps, and CaptionFaces borrowing
// them (valid as long as the object, moved or not). Raises GlyphOutlines'
// error.
struct CaptionOutlines {
  std::vector<std::unique_ptr<GlyphOutlines>> Outlines;
  CaptionFaces Faces;
};
CaptionOutlines OpenCaptionOutlines(const std::vector<std::shared_ptr<const Font>>& fonts);

// One letter of the text as the writer's faces set it, in ems.
struct CaptionLetter {
  double Advance = 0;
  double Kerning = 0;    // what the face adds between it and the letter before
  bool Space = false;    // a place to break, left out at a break
  std::size_t Face = 0;  // the index of the face that sets it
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

// The letters of the codes as text faces (in their Unicode maps) set them.
std::vector<CaptionLetter> CaptionLetters(const std::u32string& codes, const CaptionFaces& faces);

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
  double X = 0;          // the pen
  double Y = 0;          // the baseline, from the picture's top
  std::size_t Face = 0;  // the index of the face that sets it
};
struct CaptionGlyphs {
  double Ppem = 0;
  std::vector<CaptionGlyph> Glyphs;  // none: nothing to set
};
CaptionGlyphs PlaceCaptionGlyphs(std::string_view text, const CaptionFaces& faces,
                                 std::int32_t pictureWidth, std::int32_t pictureHeight,
                                 std::int32_t squareSize, std::int32_t lines);

// The lines the band needs for the UTF-8 text in the faces: 1 or 2.
std::int32_t CaptionLinesOf(std::string_view text, const CaptionFaces& faces,
                            std::int32_t pictureWidth, std::int32_t squareSize);

}  // namespace velmora
