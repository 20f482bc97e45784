/*
 * Collects an animation's PNG chunks frame by frame and hands them to AppendPngFile in Finish. The
 * first AddFrame stores its rows raw for the main image data; later ones compress just the area
 * that ChangedArea finds against previous_. Control and data chunks draw their numbers from the
 * shared sequence_, so the order in which they are built matters.
 */
#include "png/animated_png.h"

#include <algorithm>
#include <cstring>

#include "png/pixel_buffer.h"

namespace velmora {

namespace {

constexpr ChunkType AnimationControlChunk = {'a', 'c', 'T', 'L'};
constexpr ChunkType FrameControlChunk = {'f', 'c', 'T', 'L'};
constexpr ChunkType FrameDataChunk = {'f', 'd', 'A', 'T'};
constexpr std::uint8_t RgbaColourType = 6;
constexpr std::uint16_t Milliseconds = 1000;
constexpr std::uint8_t DisposeNone = 0;
constexpr std::uint8_t BlendSource = 0;

void AppendBigEndian16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t Unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

PixelArea ChangedArea(const std::uint8_t* before, const std::uint8_t* after, std::int32_t width,
                      std::int32_t height) {
  const std::size_t rowBytes = BytesPerPixel * static_cast<std::size_t>(width);
  std::int32_t top = height, bottom = -1, left = width, right = -1;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* a = before + static_cast<std::size_t>(y) * rowBytes;
    const std::uint8_t* b = after + static_cast<std::size_t>(y) * rowBytes;
    // Equal rows are skipped whole; in the others every pixel is tested, since the left and right
    // edges may come from different rows.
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
  if (bottom < 0) return {0, 0, 1, 1};
  // Differences at (3, 2) and (5, 4) give X 3, Y 2, width 3 and height 3; the edges are inclusive,
  // hence the + 1.
  return {left, top, right - left + 1, bottom - top + 1};
}

AnimatedPngWriter::AnimatedPngWriter(std::int32_t width, std::int32_t height,
                                     std::uint32_t frameCount, std::uint32_t plays,
                                     Libdeflater& compressor)
    : width_(width), height_(height), compressor_(compressor) {
  // The frame count is written before any frame arrives, so it must equal the number of AddFrame
  // calls that follow.
  PngChunk control{AnimationControlChunk, {}};
  AppendBigEndian32(control.Data, frameCount);
  AppendBigEndian32(control.Data, plays);
  before_.push_back(std::move(control));
}

PngChunk AnimatedPngWriter::FrameControl(const PixelArea& area, std::uint16_t delay) {
  PngChunk control{FrameControlChunk, {}};
  std::vector<std::uint8_t>& data = control.Data;
  // The field order and sizes are fixed by the format, 26 bytes in all. The delay is a fraction of
  // a second: 1500 over 1000 is 1.5 s.
  AppendBigEndian32(data, sequence_++);
  AppendBigEndian32(data, Unsigned(area.Width));
  AppendBigEndian32(data, Unsigned(area.Height));
  AppendBigEndian32(data, Unsigned(area.X));
  AppendBigEndian32(data, Unsigned(area.Y));
  AppendBigEndian16(data, delay);
  AppendBigEndian16(data, Milliseconds);
  data.push_back(DisposeNone);
  data.push_back(BlendSource);
  return control;
}

void AnimatedPngWriter::CollectRows(const std::uint8_t* rgba, const PixelArea& area) {
  // The source stride is the whole picture's row, while only the area's bytes are copied. An area
  // of 3 x 2 pixels gives 2 * (1 + 12) = 26 bytes.
  const std::size_t rowBytes = BytesPerPixel * static_cast<std::size_t>(width_);
  const std::size_t areaBytes = BytesPerPixel * static_cast<std::size_t>(area.Width);
  rows_.clear();
  for (std::int32_t y = area.Y; y < area.Y + area.Height; ++y) {
    rows_.push_back(0);  // filter None
    const std::uint8_t* row =
        rgba + static_cast<std::size_t>(y) * rowBytes + BytesPerPixel * area.X;
    rows_.insert(rows_.end(), row, row + areaBytes);
  }
}

void AnimatedPngWriter::AddFrame(const std::uint8_t* rgba, std::uint16_t delay) {
  const std::size_t bytes = BytesPerPixel * static_cast<std::size_t>(width_) * height_;
  // An empty previous_ marks the first frame, which must cover the whole picture.
  if (previous_.empty()) {
    const PixelArea whole{0, 0, width_, height_};
    before_.push_back(FrameControl(whole, delay));
    CollectRows(rgba, whole);
    firstRows_.swap(rows_);
  } else {
    const PixelArea area = ChangedArea(previous_.data(), rgba, width_, height_);
    // Control comes before data: the first frame takes number 0, the second 1 and 2, the third 3
    // and 4.
    after_.push_back(FrameControl(area, delay));
    PngChunk data{FrameDataChunk, {}};
    AppendBigEndian32(data.Data, sequence_++);
    CollectRows(rgba, area);
    compressor_.Append(data.Data, rows_.data(), rows_.size());
    // Includes the four bytes of the sequence number; the first frame is not counted, as it is
    // compressed in Finish.
    compressed_ += data.Data.size();
    after_.push_back(std::move(data));
  }
  // Keeps the whole frame, not just the area, since the next comparison needs every pixel now on
  // show.
  previous_.assign(rgba, rgba + bytes);
}

std::vector<std::uint8_t> AnimatedPngWriter::Finish() {
  std::vector<std::uint8_t> file;
  AppendPngFile(
      file, {width_, height_, 8, RgbaColourType}, before_,
      [this](std::vector<std::uint8_t>& out) {
        compressor_.Append(out, firstRows_.data(), firstRows_.size());
      },
      after_);
  return file;
}

}  // namespace velmora
