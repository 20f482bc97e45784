// Test support: a PNG decoder of the tests' own, to the pixels a viewer
// shows, so that files of different kinds can be compared pixel for pixel.
// It reads what the programs write: 8-bit truecolour with alpha (colour type
// 6), and indexed colour (type 3) at 1, 2, 4 or 8 bits with an optional
// tRNS; and 8-bit truecolour (type 2), as other programs write it; no
// interlacing; any of the five filters.
#pragma once

#include <cstdint>
#include <string>

#include "support/png_reader.h"

namespace velmora::testing {

struct DecodedPng {
  std::string Problem;  // empty when the file decoded
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint8_t BitDepth = 0;
  std::uint8_t ColourType = 0;
  std::size_t PaletteSize = 0;   // PLTE entries
  bool HasTransparency = false;  // a tRNS chunk
  Bytes Rgba;                    // R, G, B, A of every pixel, top row first
};

DecodedPng DecodePng(const Bytes& file);

// The R, G, B, A pixels, top row first, of a pixel buffer (B, G, R, A,
// bottom row first, as the diagram library lays it out).
Bytes RgbaOfBuffer(const std::uint8_t* buffer, std::uint32_t width, std::uint32_t height);

}  // namespace velmora::testing
