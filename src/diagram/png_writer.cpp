#include "velmora/png_writer.h"

#include <cstring>

#include "diagram/indexed_png.h"
#include "diagram/pixel_buffer.h"
#include "diagram/png_chunks.h"
#include "diagram/png_export.h"
#include "diagram/png_image_data.h"
#include "diagram/png_print.h"

namespace velmora {

struct PngWriter::State {
  State(PngFormat format, PngCompressor compressor, PngPrint print)
      : Format(format), Compressor(compressor), Print(print) {}

  PngFormat Format;
  PngCompressor Compressor;
  PngPrint Print;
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

// The greyscale file of a grey picture, compressed as the writer compresses.
std::vector<std::uint8_t> GreyFile(const std::uint8_t* buffer, std::int64_t width,
                                   std::int64_t height, const GreyForm& form,
                                   PngCompressor compressor) {
  const std::vector<std::uint8_t> rows = GreyScanlines(buffer, width, height, form);
  return PngFile(
      width, height,
      [&](std::vector<std::uint8_t>& out) { AppendZlibStream(out, rows.data(), rows.size(), compressor); },
      form.ColourType);
}

void InsertPhys(std::vector<std::uint8_t>& file, std::int32_t dpi) {
  std::vector<std::uint8_t> chunk;
  AppendChunk(chunk, PhysChunk, PhysChunkData(dpi));
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(AfterHeaderChunk), chunk.begin(),
              chunk.end());
}

}  // namespace

PngWriter::PngWriter(PngFormat format, PngCompressor compressor, PngPrint print)
    : state_(std::make_unique<State>(format, compressor, print)) {}

PngWriter::~PngWriter() = default;

const std::vector<std::uint8_t>& PngWriter::Encode(const PixelView& pixels) {
  State& state = *state_;
  const std::uint8_t* buffer = BottomUpBgra(pixels, state.Pixels);
  const std::optional<GreyForm> grey =
      state.Print.Grey ? GreyFormOf(buffer, pixels.Width, pixels.Height) : std::nullopt;
  if (grey) {
    state.File = GreyFile(buffer, pixels.Width, pixels.Height, *grey, state.Compressor);
  } else if (state.Format == PngFormat::Indexed) {
    state.File = EncodeCompactPng(buffer, pixels.Width, pixels.Height);
  } else if (state.Compressor == PngCompressor::Zlib) {
    state.File = EncodePng(buffer, pixels.Width, pixels.Height);
  } else if (state.Print.Dpi == 0) {
    return state.Encoder.Encode(buffer, pixels.Width, pixels.Height);
  } else {
    state.File = state.Encoder.Encode(buffer, pixels.Width, pixels.Height);
  }
  if (state.Print.Dpi != 0) InsertPhys(state.File, state.Print.Dpi);
  return state.File;
}

}  // namespace velmora
