// The image data of the PNG export, computed from the pixel buffer (BGRA,
// bottom-up, rows of 4 x width bytes). Picture row y is buffer row
// height - 1 - y; each scanline is the filter byte 0 followed by R, G, B, A =
// bytes 2, 1, 0, 3 of every buffer pixel. AppendImageData compresses the
// scanlines one at a time through one reusable row into a single zlib stream
// (level 6, window bits 15, memory level 8, default strategy), so the only
// memory it takes beside the buffer is one row and the growing stream.
// AppendZlibStream compresses image data that is already laid out as
// scanlines, with the compressor the caller chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagram/pixel_buffer.h"
#include "velmora/png_writer.h"

struct libdeflate_compressor;

namespace velmora {

constexpr std::size_t ScanlineSize(std::int64_t width) {
  return 1 + BytesPerPixel * static_cast<std::size_t>(width);
}

// Writes picture row y into scanline, which holds ScanlineSize(width) bytes.
void ConvertScanline(const std::uint8_t* buffer, std::int64_t width, std::int64_t height,
                     std::int64_t y, std::uint8_t* scanline);

// Appends the zlib stream of all scanlines, top row first, to out.
void AppendImageData(std::vector<std::uint8_t>& out, const std::uint8_t* buffer,
                     std::int64_t width, std::int64_t height);

// A libdeflate compressor at level 6, kept for many streams: one thread at a
// time. Raises std::bad_alloc when it cannot be had.
class Libdeflater {
 public:
  Libdeflater();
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
