// Where a caption goes: one line of text in a band one square high under
// the board, set at half a square per em, smaller when the line would not
// fit the picture's width less a quarter square each side, and centred both
// ways. Pure; no errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Rows the caption adds under the board.
std::int32_t CaptionBandHeight(std::int32_t squareSize);

// The code points of UTF-8 text; a byte that starts no valid sequence
// (overlong forms and surrogates included) gives U+FFFD, and control
// characters are left out.
std::u32string DecodeUtf8(std::string_view text);

struct CaptionPlacement {
  double Em = 0;        // pixels per em
  double Left = 0;      // the pen's start
  double Baseline = 0;  // above the band's bottom row
};

// Where a line of the given width at one pixel per em goes in a band of
// CaptionBandHeight(squareSize) rows under a picture pictureWidth wide;
// ascender and descender are the face's, per em (descender negative).
CaptionPlacement PlaceCaption(double widthPerEm, double ascender, double descender,
                              std::int32_t pictureWidth, std::int32_t squareSize);

}  // namespace velmora
