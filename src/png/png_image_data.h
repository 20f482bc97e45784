// The image data of an RGBA PNG file, computed from a pixel view: each
// scanline is the filter byte 0 followed by the R, G, B, A bytes of every
// pixel of a view row, the top row first. AppendImageData compresses the
// scanlines one at a time through one reusable row into a single zlib stream
// (level 6, window bits 15, memory level 8, default strategy: velmora2's
// stream), so the only memory it takes beside the pixels is one row and the
// growing stream. AppendZlibStream compresses image data that is already
// laid out as scanlines, with the compressor the caller chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "png/pixel_buffer.h"
#include "velmora/pixels.h"
#include "velmora/png_writer.h"

struct libdeflate_compressor;

namespace velmora {

constexpr std::size_t ScanlineSize(std::int64_t width) {
  return 1 + BytesPerPixel * static_cast<std::size_t>(width);
}

// Writes view row y (0 the top) into scanline, which holds
// ScanlineSize(view.Width) bytes.
void ConvertScanline(const PixelView& view, std::int32_t y, std::uint8_t* scanline);

// Every scanline of the view, top row first, in rows, resized to hold them.
void ConvertRows(const PixelView& view, std::vector<std::uint8_t>& rows);

// Appends the zlib stream of all scanlines, top row first, to out.
void AppendImageData(std::vector<std::uint8_t>& out, const PixelView& view);

// A libdeflate compressor at level 6, or at its highest (12) for the
// smallest streams, kept for many streams: one thread at a time. Raises
// std::bad_alloc when it cannot be had.
class Libdeflater {
 public:
  explicit Libdeflater(bool smallest = false);
  Libdeflater(const Libdeflater&) = delete;
  Libdeflater& operator=(const Libdeflater&) = delete;
  ~Libdeflater();

  // Appends the zlib stream of the size bytes at data to out.
  void Append(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size);

 private:
  libdeflate_compressor* compressor_;
};

// Appends the zlib stream of the size bytes at data to out. Raises
// std::bad_alloc without memory.
void AppendZlibStream(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size,
                      PngCompressor compressor);

}  // namespace velmora
