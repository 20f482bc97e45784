/*
 * Builds an animated PNG in memory from RGBA frames. The constructor writes the signature, the
 * header and the animation control; AddFrame then finds the rectangle that differs from the
 * previous picture and writes a control chunk and the compressed pixels of that rectangle; Finish
 * closes the file. Both kinds of frame chunk take their numbers from sequence_, so they must be
 * made in file order. The frame count is written first, so the caller has to add exactly that many
 * frames.
 */
#include "serve/animated_png.h"

#include <algorithm>
#include <cstring>

#include "diagram/pixel_buffer.h"
#include "diagram/png_chunks.h"
#include "velmora/error.h"

namespace velmora {

namespace {

constexpr ChunkType AnimationControlChunk = {'a', 'c', 'T', 'L'};
constexpr ChunkType FrameControlChunk = {'f', 'c', 'T', 'L'};
constexpr ChunkType FrameDataChunk = {'f', 'd', 'A', 'T'};
constexpr std::uint8_t RgbaColourType = 6;
// The denominator of each frame's delay, which makes the delay a count of milliseconds: 500 is
// written as 500/1000 of a second.
constexpr std::uint16_t Milliseconds = 1000;
// The canvas keeps the previous picture, which is what lets a later frame carry only its changed
// rectangle.
constexpr std::uint8_t DisposeNone = 0;
// The rectangle replaces the pixels beneath it, alpha included; blended over them, a pixel turned
// transparent would leave the old one showing.
constexpr std::uint8_t BlendSource = 0;
// The PNG format limits a chunk's length to 2^31 - 1 bytes.
constexpr std::size_t MaxChunkData = 0x7FFFFFFF;

void AppendBigEndian16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t Unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

// If only the pixels (2, 1) and (5, 3) differ, the result is x 2, y 1, width 4, height 3. Equal
// rows are skipped whole, and only differing rows are searched for their left and right ends.
FrameArea ChangedArea(const std::uint8_t* before, const std::uint8_t* after, std::int32_t width,
                      std::int32_t height) {
  const std::size_t rowBytes = BytesPerPixel * static_cast<std::size_t>(width);
  std::int32_t top = height, bottom = -1, left = width, right = -1;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* a = before + static_cast<std::size_t>(y) * rowBytes;
    const std::uint8_t* b = after + static_cast<std::size_t>(y) * rowBytes;
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    for (std::int32_t x = 0; x < width; ++x) {
      if (std::memcmp(a + BytesPerPixel * x, b + BytesPerPixel * x, BytesPerPixel) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  // No row differed. A PNG frame may not be empty, so one pixel stands for an unchanged picture
  // and its delay is still shown.
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

AnimatedPngWriter::AnimatedPngWriter(std::int32_t width, std::int32_t height,
                                     std::uint32_t frameCount, Libdeflater& compressor)
    : width_(width), height_(height), compressor_(compressor) {
  file_.assign(PngSignature.begin(), PngSignature.end());
  AppendHeaderChunk(file_, width, height, 8, RgbaColourType);
  std::vector<std::uint8_t> control;
  AppendBigEndian32(control, frameCount);
  AppendBigEndian32(control, 0);  // played without end
  AppendChunk(file_, AnimationControlChunk, control);
}

void AnimatedPngWriter::AppendFrameControl(const FrameArea& area, std::uint16_t delay) {
  std::vector<std::uint8_t> control;
  AppendBigEndian32(control, sequence_++);
  AppendBigEndian32(control, Unsigned(area.Width));
  AppendBigEndian32(control, Unsigned(area.Height));
  AppendBigEndian32(control, Unsigned(area.X));
  AppendBigEndian32(control, Unsigned(area.Y));
  AppendBigEndian16(control, delay);
  AppendBigEndian16(control, Milliseconds);
  control.push_back(DisposeNone);
  control.push_back(BlendSource);
  AppendChunk(file_, FrameControlChunk, control);
}

void AnimatedPngWriter::AppendFrameData(const std::uint8_t* rgba, const FrameArea& area,
                                        bool first) {
  const std::size_t rowBytes = BytesPerPixel * static_cast<std::size_t>(width_);
  const std::size_t areaBytes = BytesPerPixel * static_cast<std::size_t>(area.Width);
  rows_.clear();
  for (std::int32_t y = area.Y; y < area.Y + area.Height; ++y) {
    rows_.push_back(0);  // filter None
    const std::uint8_t* row =
        rgba + static_cast<std::size_t>(y) * rowBytes + BytesPerPixel * area.X;
    rows_.insert(rows_.end(), row, row + areaBytes);
  }
  stream_.clear();
  // The first frame goes into the ordinary image data chunk, which has no sequence number and
  // which plain PNG readers show; later frames start with theirs.
  if (!first) AppendBigEndian32(stream_, sequence_++);
  compressor_.Append(stream_, rows_.data(), rows_.size());
  if (stream_.size() > MaxChunkData) throw VelmoraError(ErrorKind::Write, "Stream write error");
  AppendChunk(file_, first ? DataChunk : FrameDataChunk, stream_);
}

void AnimatedPngWriter::AddFrame(const std::uint8_t* rgba, std::uint16_t delay) {
  const std::size_t bytes = BytesPerPixel * static_cast<std::size_t>(width_) * height_;
  // No previous picture marks the first frame, which has to cover the whole canvas.
  const bool first = previous_.empty();
  const FrameArea area = first ? FrameArea{0, 0, width_, height_}
                               : ChangedArea(previous_.data(), rgba, width_, height_);
  AppendFrameControl(area, delay);
  AppendFrameData(rgba, area, first);
  // Copied, because the caller may draw the next frame into the same buffer.
  previous_.assign(rgba, rgba + bytes);
}

// The file is moved out, so this ends the writer's use.
std::vector<std::uint8_t> AnimatedPngWriter::Finish() {
  AppendChunk(file_, EndChunk, {});
  return std::move(file_);
}

}  // namespace velmora
