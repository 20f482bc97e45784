/*
 * Encodes a pixel view as a complete PNG in memory. Encode checks the view, then picks one of
 * three forms: grey if asked for and possible, a palette if asked for and the colours fit,
 * otherwise RGBA. Each form lays out its image data and gives AppendPngFile a callback that
 * compresses straight into File. State keeps the compressor and the buffers from picture to
 * picture, so one writer serves one Encode at a time.
 */
#include "velmora/png_writer.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "base/out_of_memory.h"
#include "png/indexed_png.h"
#include "png/png_chunks.h"
#include "png/png_image_data.h"
#include "png/png_print.h"
#include "velmora/error.h"

namespace velmora {

struct PngWriter::State {
  State(PngFormat format, PngCompressor compressor, PngPrint print)
      : Format(format), Compressor(compressor), Print(print) {
    // A Dpi of 0 means no pHYs chunk. The data depends on the print settings alone, so it is made
    // once for all pictures.
    if (print.Dpi != 0) PrintChunks.push_back({PhysChunk, PhysChunkData(print.Dpi)});
  }

  // Appends the zlib stream of data to out with the writer's compressor,
  // made on first use: a renderer whose pictures the tiles' encoder writes
  // never needs it.
  void Compress(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data) {
    if (Compressor != PngCompressor::Zlib) {
      // The level is fixed here for the writer's life, which holds because Compressor does not
      // change after construction.
      if (!Libdeflate) Libdeflate.emplace(Compressor == PngCompressor::LibdeflateSmallest);
      Libdeflate->Append(out, data.data(), data.size());
    } else {
      AppendZlibStream(out, data.data(), data.size(), PngCompressor::Zlib);
    }
  }

  void EncodeIndexed(const PixelView& pixels) {
    // A copy, so that this picture's palette does not stay in PrintChunks for the next one. PNG
    // wants pHYs before IDAT, and tRNS after PLTE.
    std::vector<PngChunk> chunks = PrintChunks;
    chunks.push_back({PaletteChunk, Indexed.Palette});
    if (!Indexed.Transparency.empty()) chunks.push_back({TransparencyChunk, Indexed.Transparency});
    AppendPngFile(File, {pixels.Width, pixels.Height, Indexed.BitDepth, IndexedColour}, chunks,
                  [this](std::vector<std::uint8_t>& out) { Compress(out, Indexed.ImageData); });
  }

  void EncodeRgba(const PixelView& pixels) {
    const PngHeader header{pixels.Width, pixels.Height, 8, TruecolourWithAlpha};
    if (Compressor == PngCompressor::Zlib) {
      // zlib takes the rows one at a time: no copy of the picture.
      AppendPngFile(File, header, PrintChunks,
                    [&pixels](std::vector<std::uint8_t>& out) { AppendImageData(out, pixels); });
      return;
    }
    // Libdeflate compresses a stream from one whole buffer in a single call, so all scanlines must
    // be laid out first.
    ConvertRows(pixels, Rows);
    AppendPngFile(File, header, PrintChunks,
                  [this](std::vector<std::uint8_t>& out) { Compress(out, Rows); });
  }

  // The form must be what GreyFormOf returned for these same pixels, as colour would be dropped
  // silently.
  void EncodeGrey(const PixelView& pixels, const GreyForm& form) {
    GreyScanlines(pixels, form, Rows);
    AppendPngFile(File, {pixels.Width, pixels.Height, 8, form.ColourType}, PrintChunks,
                  [this](std::vector<std::uint8_t>& out) { Compress(out, Rows); });
  }

  PngFormat Format;
  PngCompressor Compressor;
  PngPrint Print;
  std::vector<PngChunk> PrintChunks;      // before the image data
  std::optional<Libdeflater> Libdeflate;  // libdeflate's, once made
  // EncodeGrey puts its grey scanlines here too.
  std::vector<std::uint8_t> Rows;         // the RGBA image data before compression
  IndexedPicture Indexed;
  std::vector<std::uint8_t> File;
};

PngWriter::PngWriter(PngFormat format, PngCompressor compressor, PngPrint print)
    : state_(ReportingOutOfMemory(
          [=] { return std::make_unique<State>(format, compressor, print); })) {}

// Defined here because destroying State needs its complete type.
PngWriter::~PngWriter() = default;

PngFormat PngWriter::Format() const { return state_->Format; }

PngCompressor PngWriter::Compressor() const { return state_->Compressor; }

PngPrint PngWriter::Print() const { return state_->Print; }

const std::vector<std::uint8_t>& PngWriter::Encode(const PixelView& pixels) {
  if (pixels.Data == nullptr) throw VelmoraError(ErrorKind::Range, "the picture has no pixels");
  if (pixels.Width < 1 || pixels.Height < 1) {
    throw VelmoraError(ErrorKind::Range, "the picture is " + std::to_string(pixels.Width) + " x " +
                                             std::to_string(pixels.Height) +
                                             " pixels, not at least 1 x 1");
  }
  // The stride is negative for a bottom-up view, so its size is what counts: 10 pixels need 40
  // bytes, and -40 passes while -39 throws.
  if (std::abs(pixels.Stride) < std::ptrdiff_t{4} * pixels.Width) {
    throw VelmoraError(ErrorKind::Range, "the picture's rows are " +
                                             std::to_string(std::abs(pixels.Stride)) +
                                             " bytes apart, fewer than its width needs");
  }
  State& state = *state_;
  // Cleared only after the checks, so a refused view leaves the previous file intact. Clearing
  // keeps the capacity for the next picture.
  state.File.clear();
  ReportingOutOfMemory([&] {
    const std::optional<GreyForm> grey = state.Print.Grey ? GreyFormOf(pixels)
                                                          : std::optional<GreyForm>();
    // Grey is tried before the palette, even when the format is Indexed.
    if (grey) {
      state.EncodeGrey(pixels, *grey);
    } else if (state.Format == PngFormat::Indexed && IndexPicture(pixels, state.Indexed)) {
      // The condition above has just filled state.Indexed. With 257 colours it is false, and the
      // picture falls through to RGBA.
      state.EncodeIndexed(pixels);
    } else {
      state.EncodeRgba(pixels);
    }
  });
  // A reference to the writer's own buffer: the next Encode overwrites it, and it ends with the
  // writer.
  return state.File;
}

}  // namespace velmora
