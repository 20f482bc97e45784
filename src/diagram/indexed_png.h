// The compact PNG export of a pixel buffer (pixel_buffer.h layout: BGRA,
// bottom row first). A picture of at most 256 distinct colours, which a
// diagram in one ink over one background is, becomes an indexed-colour PNG
// (colour type 3): a PLTE chunk, a tRNS chunk when some colour is not opaque
// (the entries that are not come first, so that tRNS is short), the smallest
// bit depth of 1, 2, 4 or 8 that holds the palette, filter None on every row
// (which gives palette indices the smallest files), deflated by libdeflate at
// level 6. Every pixel decodes to exactly the buffer's red, green, blue and
// alpha. A picture of more colours is written as EncodePng writes it with
// libdeflate.
//
// Pure: reads the buffer, keeps no state, safe on several threads at once.
// Beside the buffer it takes about two bytes a pixel (colour numbers and
// image data) and the compressed stream.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr std::size_t MaxPaletteColours = 256;

struct PaletteColour {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t A = 0;

  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

// Appends the beginning of the file of a picture in a palette known
// beforehand (1 to 256 colours): the signature, IHDR for 8 bits a pixel,
// PLTE, and tRNS up to the last entry that is not opaque. The IDAT of the
// stream (png_chunks.h AppendDataChunk) and IEND complete it.
void AppendIndexedPngHead(std::vector<std::uint8_t>& file, std::int64_t width,
                          std::int64_t height, const std::vector<PaletteColour>& palette);

// The whole PNG file; width and height at least 1. Raises "Stream write
// error" (write error) when the image data compresses beyond what one IDAT
// chunk holds, and std::bad_alloc without memory.
std::vector<std::uint8_t> EncodeCompactPng(const std::uint8_t* buffer, std::int64_t width,
                                           std::int64_t height);

}  // namespace velmora
