// A view of pixels the library draws into or reads: 4 bytes a pixel in the
// given order, straight (not premultiplied) alpha, rows Stride bytes apart.
// The view owns nothing; whoever made it keeps the bytes alive. A PixelArea
// is a rectangle of such a picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmora/export.h"

namespace velmora {

enum class PixelOrder {
  Bgra,  // blue, green, red, alpha: the order of velmora2's buffer
  Rgba,  // red, green, blue, alpha: PNG's, and most image libraries'
};

struct PixelView {
  std::uint8_t* Data = nullptr;  // the first byte of the picture's top row
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Bytes from the start of a row to the start of the row below it, at
  // least 4 x Width; negative when the rows lie bottom row first in memory.
  std::ptrdiff_t Stride = 0;
  PixelOrder Order = PixelOrder::Rgba;

  // The first byte of row y, 0 the top.
  std::uint8_t* Row(std::int32_t y) const { return Data + y * Stride; }
};

// A rectangle of a picture, in pixels from its top left corner.
struct PixelArea {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

}  // namespace velmora
