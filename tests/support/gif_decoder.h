// Test support: GIF files read back by giflib's decoder and played as a
// viewer plays them (each frame drawn over the canvas, transparent entries
// leaving what is there, disposal to background clearing the frame's area
// to transparent after it), so that every frame can be compared pixel for
// pixel with the pictures it was made of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/png_reader.h"

namespace velmora::testing {

struct GifFrame {
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int Disposal = 0;      // GIF's code: 1 keep, 2 to background
  int Delay = 0;         // hundredths of a second
  int Transparent = -1;  // the transparent entry, -1 none
  bool LocalPalette = false;
  std::size_t PaletteSize = 0;  // entries of the frame's colour table
  Bytes Canvas;                 // R, G, B, A of the whole screen once drawn
};

struct DecodedGif {
  std::string Problem;  // empty when the file decoded
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::optional<int> Loop;  // the NETSCAPE2.0 repeat count, when present
  std::vector<GifFrame> Frames;
};

DecodedGif DecodeGif(const Bytes& file);

}  // namespace velmora::testing
