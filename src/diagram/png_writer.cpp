#include "velmora/png_writer.h"

#include <cstring>

#include "diagram/indexed_png.h"
#include "diagram/pixel_buffer.h"
#include "diagram/png_export.h"

namespace velmora {

struct PngWriter::State {
  State(PngFormat format, PngCompressor compressor) : Format(format), Compressor(compressor) {}

  PngFormat Format;
  PngCompressor Compressor;
  PngEncoder Encoder;
  std::vector<std::uint8_t> Pixels;  // the view laid out as pixel_buffer.h's, when it is not
  std::vector<std::uint8_t> File;
};

namespace {

// The view's pixels as pixel_buffer.h lays them out: the view's own bytes
// when it is laid out so, else a copy in scratch.
const std::uint8_t* BottomUpBgra(const PixelView& view, std::vector<std::uint8_t>& scratch) {
  const std::size_t rowBytes = BytesPerPixel * static_cast<std::size_t>(view.Width);
  if (view.Order == PixelOrder::Bgra && view.Stride == -static_cast<std::ptrdiff_t>(rowBytes)) {
    return view.Row(view.Height - 1);
  }
  scratch.resize(rowBytes * static_cast<std::size_t>(view.Height));
  for (std::int32_t y = 0; y < view.Height; ++y) {
    std::uint8_t* row = scratch.data() + static_cast<std::size_t>(view.Height - 1 - y) * rowBytes;
    std::memcpy(row, view.Row(y), rowBytes);
    if (view.Order == PixelOrder::Bgra) continue;
    for (std::size_t x = 0; x < rowBytes; x += BytesPerPixel) std::swap(row[x], row[x + 2]);
  }
  return scratch.data();
}

}  // namespace

PngWriter::PngWriter(PngFormat format, PngCompressor compressor)
    : state_(std::make_unique<State>(format, compressor)) {}

PngWriter::~PngWriter() = default;

const std::vector<std::uint8_t>& PngWriter::Encode(const PixelView& pixels) {
  State& state = *state_;
  const std::uint8_t* buffer = BottomUpBgra(pixels, state.Pixels);
  if (state.Format == PngFormat::Indexed) {
    state.File = EncodeCompactPng(buffer, pixels.Width, pixels.Height);
  } else if (state.Compressor == PngCompressor::Zlib) {
    state.File = EncodePng(buffer, pixels.Width, pixels.Height);
  } else {
    return state.Encoder.Encode(buffer, pixels.Width, pixels.Height);
  }
  return state.File;
}

}  // namespace velmora
