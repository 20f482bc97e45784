// The PNG writer: encodes one picture after another into PNG files in
// memory, keeping its compressor and buffers between them, so a stream of
// pictures of one size allocates nothing after the first. A file is 8-bit
// RGBA (colour type 6) or, with PngFormat::Indexed and a picture of at most
// 256 colours, indexed colour (colour type 3, a PLTE chunk, a tRNS chunk
// when some colour is not opaque, the smallest bit depth that holds the
// palette); either way every pixel decodes to exactly the view's red, green,
// blue and alpha. No interlacing, one IDAT chunk, no ancillary chunks but
// the pHYs chunk of PngPrint.
//
// Compression: PngCompressor::Zlib at level 6 gives velmora2's own files,
// byte for byte; PngCompressor::Libdeflate gives smaller files in about half
// the time; PngCompressor::LibdeflateSmallest, libdeflate's highest level,
// the smallest, some 70 times slower than level 6.
//
// Threads: one writer is used by one thread at a time; writers share nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/export.h"
#include "velmora/options.h"
#include "velmora/pixels.h"

namespace velmora {

enum class PngCompressor { Zlib, Libdeflate, LibdeflateSmallest };

// What a file carries for print: a pHYs chunk of the resolution (0: none),
// and greyscale samples (colour type 0, or 4 with alpha) for a picture whose
// every pixel is grey, in place of the format's own.
struct PngPrint {
  std::int32_t Dpi = 0;
  bool Grey = false;

  friend bool operator==(const PngPrint&, const PngPrint&) = default;
};

class VELMORA_API PngWriter {
 public:
  // The compressor is made when the first file needs it.
  explicit PngWriter(PngFormat format = PngFormat::Rgba,
                     PngCompressor compressor = PngCompressor::Libdeflate, PngPrint print = {});
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  ~PngWriter();

  // The form every file of the writer takes: it alone decides it, for the
  // Renderer's files too.
  PngFormat Format() const;
  PngCompressor Compressor() const;
  PngPrint Print() const;

  // The whole file of the pixels, valid until the next Encode or the
  // writer's end. The view is read, never changed. Raises the range errors
  // "the picture has no pixels" (null data), "the picture is W x H pixels,
  // not at least 1 x 1" and "the picture's rows are N bytes apart, fewer than
  // its width needs", the write error "the compressed picture is larger than
  // one PNG chunk holds" when the image data exceeds 2^31 - 1 bytes, and
  // "Out of memory" (out-of-memory error), the compressor's included.
  const std::vector<std::uint8_t>& Encode(const PixelView& pixels);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmora
