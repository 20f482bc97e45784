// The indexed-colour form of a picture, for the PNG writer: a picture of at
// most 256 distinct colours, which a diagram in one ink over one background
// is, becomes a palette and palette indices (PNG colour type 3). The entries
// that are not opaque come first, so that tRNS is short, then the most used;
// the bit depth is the smallest of 1, 2, 4 or 8 that holds the palette, and
// every row gets filter None (which gives palette indices the smallest
// files). Every pixel decodes to exactly the view's red, green, blue and
// alpha.
//
// Pure: reads the view, never changes it, keeps no state. Beside the pixels
// it takes about two bytes a pixel (colour numbers and image data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/pixels.h"

namespace velmora {

inline constexpr std::size_t MaxPaletteColours = 256;

struct IndexedPicture {
  std::uint8_t BitDepth = 8;
  std::vector<std::uint8_t> Palette;       // the PLTE chunk's data: R, G, B an entry
  std::vector<std::uint8_t> Transparency;  // the tRNS chunk's data; empty when all are opaque
  std::vector<std::uint8_t> ImageData;     // the scanlines before compression
};

// False, and picture unspecified, when the view has more than
// MaxPaletteColours colours. Raises std::bad_alloc without memory.
bool IndexPicture(const PixelView& view, IndexedPicture& picture);

}  // namespace velmora
