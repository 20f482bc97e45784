/*
 * Turns a PNG file into RGBA pixels in stages: the chunks are read and checked, the IDAT data is
 * joined and inflated, the row filters are undone in place, and the samples are expanded to four
 * bytes a pixel. A failed stage sets Problem and ends the decoding, so Problem has to be looked at
 * before the pixels. A separate function brings a bottom-up BGRA buffer into the same layout, so
 * that both can be compared byte for byte.
 */
#include "support/png_decoder.h"

#include <cstdlib>

namespace velmora::testing {

namespace {

int Paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  // Ties go to left, then up, then upLeft, and the order matters to the result. With left 10, up
  // 20, upLeft 15 the estimate is 15 and the distances are 5, 5 and 0, so upLeft wins.
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// Undoes the filters in place; rows of 1 + rowSize bytes. False for an
// unknown filter type.
bool Unfilter(Bytes& data, std::size_t rows, std::size_t rowSize, std::size_t bytesPerPixel) {
  for (std::size_t y = 0; y < rows; ++y) {
    // row[0] is the filter byte; the row above's bytes end just before it.
    std::uint8_t* row = &data[y * (1 + rowSize)];
    const std::uint8_t* above = y > 0 ? row - rowSize : nullptr;
    for (std::size_t i = 0; i < rowSize; ++i) {
      // Bytes to the left and above have already been restored, because the loop runs forward in
      // place; outside the image they count as 0.
      const int left = i >= bytesPerPixel ? row[1 + i - bytesPerPixel] : 0;
      const int up = above != nullptr ? above[i] : 0;
      const int upLeft = above != nullptr && i >= bytesPerPixel ? above[i - bytesPerPixel] : 0;
      int predicted = 0;
      switch (row[0]) {
        case 0: break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = Paeth(left, up, upLeft); break;
        default: return false;
      }
      // The cast keeps the sum modulo 256: 200 + 100 gives 44.
      row[1 + i] = static_cast<std::uint8_t>(row[1 + i] + predicted);
    }
  }
  return true;
}

}  // namespace

DecodedPng DecodePng(const Bytes& file) {
  DecodedPng png;
  const PngFile chunks = ReadPng(file);
  if (!chunks.SignatureMatches || chunks.Truncated || chunks.Chunks.empty() ||
      chunks.Chunks.front().Type != "IHDR" || chunks.Chunks.front().Data.size() != 13) {
    png.Problem = "not a PNG file";
    return png;
  }
  const Bytes& header = chunks.Chunks.front().Data;
  png.Width = BigEndian32(header, 0);
  png.Height = BigEndian32(header, 4);
  png.BitDepth = header[8];
  png.ColourType = header[9];
  Bytes stream, palette, alphas;
  for (const PngChunk& chunk : chunks.Chunks) {
    // The loop goes on after a mismatch, so with several bad chunks Problem names the last one.
    if (!chunk.CrcMatches) png.Problem = "CRC mismatch in " + chunk.Type;
    if (chunk.Type == "IDAT") stream.insert(stream.end(), chunk.Data.begin(), chunk.Data.end());
    if (chunk.Type == "PLTE") palette = chunk.Data;
    if (chunk.Type == "tRNS") alphas = chunk.Data;
  }
  png.PaletteSize = palette.size() / 3;
  png.HasTransparency = !alphas.empty();
  const bool indexed = png.ColourType == 3 && png.BitDepth <= 8 && 8 % png.BitDepth == 0;
  const bool rgba = png.ColourType == 6 && png.BitDepth == 8;
  const bool rgb = png.ColourType == 2 && png.BitDepth == 8;
  const bool grey = png.ColourType == 0 && png.BitDepth == 8;
  const bool greyAlpha = png.ColourType == 4 && png.BitDepth == 8;
  if (!png.Problem.empty()) return png;
  if (!indexed && !rgba && !rgb && !grey && !greyAlpha) {
    png.Problem = "unsupported colour type or bit depth";
    return png;
  }
  const std::size_t bitsPerPixel = rgba ? 32 : rgb ? 24 : greyAlpha ? 16 : png.BitDepth;
  // Rows are padded to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
  const std::size_t rowSize = (png.Width * bitsPerPixel + 7) / 8;
  Inflated data = Inflate(stream);
  // The size must match exactly, one filter byte plus rowSize for each row, before Unfilter
  // indexes into the data. Pixels smaller than a byte are filtered against the previous byte,
  // hence the step of 1.
  if (!data.Complete || data.Data.size() != png.Height * (1 + rowSize) ||
      !Unfilter(data.Data, png.Height, rowSize, bitsPerPixel < 8 ? 1 : bitsPerPixel / 8)) {
    png.Problem = "bad image data";
    return png;
  }
  for (std::size_t y = 0; y < png.Height; ++y) {
    const std::uint8_t* row = &data.Data[y * (1 + rowSize) + 1];
    for (std::size_t x = 0; x < png.Width; ++x) {
      if (rgba) {
        png.Rgba.insert(png.Rgba.end(), row + 4 * x, row + 4 * x + 4);
        continue;
      }
      if (rgb) {
        png.Rgba.insert(png.Rgba.end(), row + 3 * x, row + 3 * x + 3);
        png.Rgba.push_back(255);
        continue;
      }
      if (grey || greyAlpha) {
        const std::uint8_t* sample = row + (greyAlpha ? 2 : 1) * x;
        png.Rgba.insert(png.Rgba.end(), {sample[0], sample[0], sample[0],
                                         greyAlpha ? sample[1] : std::uint8_t{255}});
        continue;
      }
      const std::size_t bit = x * png.BitDepth;
      // The leftmost pixel sits in the high bits. At depth 2, x = 5 starts at bit 10: byte 1,
      // shifted right by 8 - 2 - 2 = 4, masked with 3.
      const unsigned index = (row[bit / 8] >> (8 - png.BitDepth - bit % 8)) &
                             ((1u << png.BitDepth) - 1);
      // Checked before the palette is read; the pixels decoded so far stay in Rgba.
      if (index >= png.PaletteSize) {
        png.Problem = "index beyond the palette";
        return png;
      }
      png.Rgba.insert(png.Rgba.end(), palette.begin() + 3 * index, palette.begin() + 3 * index + 3);
      // A tRNS chunk may be shorter than the palette; the entries after its end are opaque.
      png.Rgba.push_back(index < alphas.size() ? alphas[index] : 255);
    }
  }
  return png;
}

Bytes RgbaOfBuffer(const std::uint8_t* buffer, std::uint32_t width, std::uint32_t height) {
  Bytes rgba;
  rgba.reserve(4 * static_cast<std::size_t>(width) * height);
  for (std::size_t y = 0; y < height; ++y) {
    // Output row 0 comes from the last buffer row: with height 3, y = 0 reads row 2.
    const std::uint8_t* row = buffer + (height - 1 - y) * 4 * static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 4 * x;
      rgba.insert(rgba.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return rgba;
}

}  // namespace velmora::testing
