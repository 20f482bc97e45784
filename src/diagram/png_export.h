// PNG export of a pixel buffer (BGRA, bottom-up, rows of 4 x width bytes, as
// pixel_buffer.h lays it out): 8-bit RGBA (colour type 6), no interlacing,
// filter type 0 on every row, one IDAT chunk holding one zlib stream at level
// 6 (window bits 15, memory level 8), no ancillary chunks. Rows are written
// from the picture's top, which is the buffer's last row; every sample is the
// buffer byte it came from. The functions read the buffer, never change it,
// and keep no state, so they may run on several threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/png_image_data.h"

namespace velmora {

// The whole PNG file. width and height are the picture's, at least 1 each.
// Raises "Stream write error" (write error) when the image data compresses
// beyond what one IDAT chunk can hold, and std::bad_alloc without memory.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* buffer, std::int64_t width,
                                    std::int64_t height);

// The same picture compressed by the compressor chosen. libdeflate takes
// whole buffers, so its rows are converted all at once first: one more
// height x (4 x width + 1) bytes of memory for about half the time.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* buffer, std::int64_t width,
                                    std::int64_t height, PngCompressor compressor);

// Encodes one picture after another as EncodePng does with libdeflate,
// keeping the compressor, the converted rows and the file between them, so
// that a stream of pictures allocates nothing after the first. One thread at
// a time; one encoder a thread.
class PngEncoder {
 public:
  // The file, valid until the next Encode. Raises what EncodePng raises.
  const std::vector<std::uint8_t>& Encode(const std::uint8_t* buffer, std::int64_t width,
                                          std::int64_t height);

 private:
  Libdeflater compressor_;
  std::vector<std::uint8_t> rows_;
  std::vector<std::uint8_t> file_;
};

// Replaces the file at path with EncodePng's file as a whole (see
// base/file_replacement.h): a reader finds the old picture or the new one,
// and a failure at any point leaves the old one. The file is opened and
// locked before anything is compressed: raises "Unable to create file
// "<path>": <the system's text>" (file-creation error) when it cannot be
// opened, locked or created, an existing file then left as it was, and
// "Stream write error" (write error) when the new file cannot be written
// whole.
void WritePng(const std::string& path, const std::uint8_t* buffer, std::int64_t width,
              std::int64_t height);

}  // namespace velmora
