// The colour side of a GIF frame: GIF holds at most 256 colours and no
// partial alpha, so a picture's pixels become keys (an opaque colour, or
// transparent), partly covered pixels matted over a colour, and the keys of a
// rectangle become a palette and an index a pixel. A rectangle of at most
// 256 keys is indexed exactly; one of more gets a palette of its own by
// median cut, each box represented by its most used colour (never an
// average), and every pixel the palette entry nearest its colour, without
// dithering: the flat areas that make up most of a diagram keep their exact
// colours, and no noise is sown over them.
//
// Pure; raises std::bad_alloc without memory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velmora/color.h"
#include "velmora/pixels.h"

namespace velmora {

// 0x00RRGGBB for an opaque colour; TransparentKey for a pixel of alpha 0.
using ColourKey = std::uint32_t;
inline constexpr ColourKey TransparentKey = 0xFF000000;
inline constexpr std::size_t MaxGifColours = 256;

// The keys of the whole view, top row first: alpha 255 as it is, alpha 0
// transparent, any other alpha the colour composited over matte (whose own
// alpha is not read), rounded.
void KeysOfPixels(const PixelView& view, Color matte, std::vector<ColourKey>& keys);

struct IndexedArea {
  std::vector<Color> Palette;               // at most 256 entries, all opaque
  std::optional<std::uint8_t> Transparent;  // the entry of TransparentKey
  std::vector<std::uint8_t> Indices;        // the area's, top row first
};

// The area of keys (rows of width keys) indexed as the header says.
void IndexArea(const std::vector<ColourKey>& keys, std::int32_t width, const PixelArea& area,
               IndexedArea& indexed);

// The area indexed by the given palette, when every key of the area is one
// of its entries (TransparentKey being transparent's); false otherwise.
bool IndexAreaBy(const std::vector<ColourKey>& keys, std::int32_t width, const PixelArea& area,
                 const IndexedArea& palette, std::vector<std::uint8_t>& indices);

// The smallest rectangle holding every pixel where the two key pictures
// differ; nothing when they are the same.
std::optional<PixelArea> ChangedKeys(const std::vector<ColourKey>& before,
                                     const std::vector<ColourKey>& after, std::int32_t width);

// The smallest rectangle holding both.
PixelArea Union(const PixelArea& a, const PixelArea& b);

}  // namespace velmora
