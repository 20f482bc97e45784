// A picture laid out as the image data of its PNG file before compression:
// height rows, the top row first, each the filter byte 0 followed by the R,
// G, B, A bytes of every pixel (straight alpha). A drawing object attached
// with Attach draws straight into that layout, so the bytes are compressed
// where they lie, with no conversion or copy. The object owns its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagram/drawing_object.h"
#include "diagram/pixel_buffer.h"
#include "diagram/png_image_data.h"

namespace velmora {

class PngRows {
 public:
  // width x height pixels (1 to MaxDrawingSide each), every byte 0. Raises
  // "Out of memory" (out-of-memory error) when the bytes cannot be had.
  PngRows(int width, int height);

  // Binds the pixels to the drawing object, row 0 of its drawing plane being
  // the picture's bottom row, as with a diagram's own buffer.
  void Attach(DrawingObject& drawing);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Bytes of one row, its filter byte included.
  std::size_t RowSize() const { return ScanlineSize(m_width); }
  const std::uint8_t* Data() const { return m_bytes.get(); }
  std::size_t Size() const { return RowSize() * static_cast<std::size_t>(m_height); }

 private:
  int m_width;
  int m_height;
  PixelBuffer m_bytes;
};

// The whole PNG file of the picture: 8-bit RGBA, one IDAT chunk holding the
// rows compressed as they are by the compressor chosen, as EncodePng
// frames it. With PngCompressor::Zlib the file is byte for byte the one
// EncodePng writes for the same pixels. Raises what PngFile raises, and
// std::bad_alloc without memory.
std::vector<std::uint8_t> EncodePngRows(const PngRows& rows,
                                        PngCompressor compressor = PngCompressor::Zlib);

}  // namespace velmora
