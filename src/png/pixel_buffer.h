// The picture's pixel buffer: rows of 4-byte pixels without gaps, each pixel
// blue, green, red, alpha (straight alpha), row 0 at the bottom of the
// picture. The buffer is one block from calloc, so that a size that cannot be
// had is reported rather than ending the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "velmora/pixels.h"

namespace velmora {

inline constexpr std::size_t BytesPerPixel = 4;

struct PixelBufferDeleter {
  void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};
using PixelBuffer = std::unique_ptr<std::uint8_t[], PixelBufferDeleter>;

// A view of width x height pixels of such a buffer.
inline PixelView BottomUpView(std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
  const auto rowBytes = static_cast<std::ptrdiff_t>(BytesPerPixel) * width;
  return {pixels + (height - 1) * rowBytes, width, height, -rowBytes, PixelOrder::Bgra};
}

// byteCount bytes, all zero. Raises the out-of-memory error "Out of memory"
// when they cannot be had.
PixelBuffer AllocatePixelBuffer(std::uint64_t byteCount);

}  // namespace velmora
