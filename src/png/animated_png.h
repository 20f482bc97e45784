// An animated PNG (APNG) of same-sized 8-bit RGBA frames, put together by
// the library's PNG file assembler: IHDR, acTL (the frame count and the
// plays, 0 for ever), then for each frame an fcTL with its area and delay, the
// first frame's image data as IDAT (so a viewer without animation support
// shows the first picture whole) and every later frame's as fdAT holding
// only the rectangle that changed since the frame before, drawn over it
// (dispose none, blend source); IEND. Frames are given as top-down RGBA rows
// without gaps. One thread at a time; the writer keeps the previous frame to
// compare with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "png/png_chunks.h"
#include "png/png_image_data.h"
#include "velmora/pixels.h"

namespace velmora {

// The smallest rectangle holding every pixel in which the two pictures
// differ; the top left pixel alone when none does (a frame has at least one).
// Pure.
PixelArea ChangedArea(const std::uint8_t* before, const std::uint8_t* after, std::int32_t width,
                      std::int32_t height);

class AnimatedPngWriter {
 public:
  // Raises std::bad_alloc without memory.
  AnimatedPngWriter(std::int32_t width, std::int32_t height, std::uint32_t frameCount,
                    std::uint32_t plays, Libdeflater& compressor);

  // The next frame, width x height RGBA pixels, shown for delay milliseconds.
  void AddFrame(const std::uint8_t* rgba, std::uint16_t delay);

  // The bytes of the frames compressed so far.
  std::size_t CompressedBytes() const { return compressed_; }

  // The file, once every frame is added. Raises the write error of the
  // assembler when a frame compresses beyond what one chunk holds.
  std::vector<std::uint8_t> Finish();

 private:
  PngChunk FrameControl(const PixelArea& area, std::uint16_t delay);
  // The area's scanlines (filter None) in rows_.
  void CollectRows(const std::uint8_t* rgba, const PixelArea& area);

  std::int32_t width_;
  std::int32_t height_;
  Libdeflater& compressor_;
  std::uint32_t sequence_ = 0;
  std::vector<PngChunk> before_;  // acTL and the first frame's fcTL
  std::vector<std::uint8_t> firstRows_;
  std::vector<PngChunk> after_;  // the later frames' fcTL and fdAT
  std::vector<std::uint8_t> previous_;
  std::vector<std::uint8_t> rows_;
  std::size_t compressed_ = 0;
};

}  // namespace velmora
