/*
 * Encodes pictures one after another into a file buffer kept in State. Encode tries a palette
 * picture when the format asks for one and otherwise, or when IndexPicture declines, writes RGBA.
 * Both paths end in AppendPngFile, which gets the image data through a callback.
 */
#include "velmora/png_writer.h"

#include <optional>

#include "diagram/indexed_png.h"
#include "diagram/png_chunks.h"
#include "diagram/out_of_memory.h"
#include "diagram/png_image_data.h"

namespace velmora {

struct PngWriter::State {
  State(PngFormat format, PngCompressor compressor) : Format(format) {
    // The optional itself records the choice: left empty, it makes Compress and EncodeRgba use
    // zlib.
    if (compressor == PngCompressor::Libdeflate) Libdeflate.emplace();
  }

  // Appends the zlib stream of data to out with the writer's compressor.
  void Compress(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data) {
    if (Libdeflate) {
      Libdeflate->Append(out, data.data(), data.size());
    } else {
      AppendZlibStream(out, data.data(), data.size(), PngCompressor::Zlib);
    }
  }

  void EncodeIndexed(const PixelView& pixels) {
    std::vector<PngChunk> chunks = {{PaletteChunk, Indexed.Palette}};
    // PNG wants transparency after the palette and before the image data, so the order of this
    // list matters. An empty table gets no chunk.
    if (!Indexed.Transparency.empty()) chunks.push_back({TransparencyChunk, Indexed.Transparency});
    AppendPngFile(File, {pixels.Width, pixels.Height, Indexed.BitDepth, IndexedColour}, chunks,
                  [this](std::vector<std::uint8_t>& out) { Compress(out, Indexed.ImageData); });
  }

  void EncodeRgba(const PixelView& pixels) {
    const PngHeader header{pixels.Width, pixels.Height, 8, TruecolourWithAlpha};
    if (!Libdeflate) {
      // zlib takes the rows one at a time: no copy of the picture.
      AppendPngFile(File, header, {},
                    [&pixels](std::vector<std::uint8_t>& out) { AppendImageData(out, pixels); });
      return;
    }
    // Libdeflate needs its input in one piece, so the whole picture is converted into Rows first.
    ConvertRows(pixels, Rows);
    AppendPngFile(File, header, {}, [this](std::vector<std::uint8_t>& out) { Compress(out, Rows); });
  }

  PngFormat Format;
  std::optional<Libdeflater> Libdeflate;  // none: zlib
  std::vector<std::uint8_t> Rows;  // the RGBA image data before compression
  IndexedPicture Indexed;
  std::vector<std::uint8_t> File;
};

// Setting up the compressor can raise std::bad_alloc, so the state is built inside
// ReportingOutOfMemory.
PngWriter::PngWriter(PngFormat format, PngCompressor compressor)
    : state_(ReportingOutOfMemory([=] { return std::make_unique<State>(format, compressor); })) {}

PngWriter::~PngWriter() = default;

const std::vector<std::uint8_t>& PngWriter::Encode(const PixelView& pixels) {
  State& state = *state_;
  // The file is appended to, so the previous picture must be cleared; this also overwrites what an
  // earlier call's returned reference shows.
  state.File.clear();
  ReportingOutOfMemory([&] {
    // IndexPicture fills state.Indexed, which EncodeIndexed then reads, so it must run first.
    if (state.Format == PngFormat::Indexed && IndexPicture(pixels, state.Indexed)) {
      state.EncodeIndexed(pixels);
    } else {
      state.EncodeRgba(pixels);
    }
  });
  return state.File;
}

}  // namespace velmora
