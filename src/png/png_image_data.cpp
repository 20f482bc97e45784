#include "png/png_image_data.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace velmora {

namespace {

constexpr int CompressionLevel = 6;
// libdeflate's highest.
constexpr int SmallestLevel = 12;
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 8;
// A diagram compresses well; the stream starts small and doubles as needed.
constexpr std::size_t InitialStreamSize = 64 * 1024;
// The zlib header deflate writes at level 6: a 32 KB window, the default
// compression level, no dictionary.
constexpr std::uint8_t ZlibHeader[] = {0x78, 0x9C};

// Owns the deflate state for one stream: a raw deflate stream, which the
// caller frames with the zlib header and the Adler-32 of what went in, as
// deflate's own zlib stream is framed, byte for byte; libdeflate's Adler-32
// takes about an eighth of zlib's time.
struct Deflater {
  z_stream Stream{};
  std::uint32_t Adler = 1;

  Deflater() {
    // With these fixed settings the only possible failure is memory.
    if (deflateInit2(&Stream, CompressionLevel, Z_DEFLATED, -WindowBits, MemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() { deflateEnd(&Stream); }
};

// Points the stream's output at the free end of out, past its first `start`
// bytes, doubling out when full.
void MakeRoom(z_stream& stream, std::vector<std::uint8_t>& out, std::size_t start) {
  const std::size_t used = start + stream.total_out;
  if (used == out.size()) out.resize(std::max(2 * used, start + InitialStreamSize));
  stream.next_out = out.data() + used;
  stream.avail_out =
      static_cast<uInt>(std::min<std::size_t>(out.size() - used, std::numeric_limits<uInt>::max()));
}

// Runs deflate until the pending input is taken or, with Z_FINISH, until the
// stream is complete.
void Deflate(Deflater& deflater, std::vector<std::uint8_t>& out, std::size_t start, int flush) {
  z_stream& stream = deflater.Stream;
  while (true) {
    if (stream.avail_out == 0) MakeRoom(stream, out, start);
    const int result = deflate(&stream, flush);
    if (result == Z_STREAM_END || (flush == Z_NO_FLUSH && stream.avail_in == 0)) return;
  }
}

// Hands deflate the size bytes at data, in pieces its 32-bit counter holds.
void DeflateBytes(Deflater& deflater, std::vector<std::uint8_t>& out, std::size_t start,
                  const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t piece = std::numeric_limits<uInt>::max();
  deflater.Adler = libdeflate_adler32(deflater.Adler, data, size);
  for (std::size_t done = 0; done < size; done += piece) {
    // zlib's interface takes no const input; it never writes there.
    deflater.Stream.next_in = const_cast<std::uint8_t*>(data + done);
    deflater.Stream.avail_in = static_cast<uInt>(std::min(size - done, piece));
    Deflate(deflater, out, start, Z_NO_FLUSH);
  }
}

// Appends to out the zlib stream of what feed (deflater, start) hands the
// deflater, start being where the stream begins in out.
template <class Feed>
void AppendZlibDeflated(std::vector<std::uint8_t>& out, Feed feed) {
  out.insert(out.end(), std::begin(ZlibHeader), std::end(ZlibHeader));
  const std::size_t start = out.size();
  Deflater deflater;
  feed(deflater, start);
  Deflate(deflater, out, start, Z_FINISH);
  out.resize(start + deflater.Stream.total_out);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(deflater.Adler >> shift));
  }
}

}  // namespace

void ConvertScanline(const PixelView& view, std::int32_t y, std::uint8_t* scanline) {
  const std::size_t pixels = static_cast<std::size_t>(view.Width);
  const std::uint8_t* row = view.Row(y);
  scanline[0] = 0;
  if (view.Order == PixelOrder::Rgba) {
    std::memcpy(scanline + 1, row, BytesPerPixel * pixels);
    return;
  }
  for (std::size_t x = 0; x < pixels; ++x) {
    // Little-endian B, G, R, A to R, G, B, A: swap the outer colour bytes.
    std::uint32_t pixel;
    std::memcpy(&pixel, row + BytesPerPixel * x, BytesPerPixel);
    pixel = (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
    std::memcpy(scanline + 1 + BytesPerPixel * x, &pixel, BytesPerPixel);
  }
}

void ConvertRows(const PixelView& view, std::vector<std::uint8_t>& rows) {
  const std::size_t rowSize = ScanlineSize(view.Width);
  rows.resize(rowSize * static_cast<std::size_t>(view.Height));
  for (std::int32_t y = 0; y < view.Height; ++y) {
    ConvertScanline(view, y, rows.data() + static_cast<std::size_t>(y) * rowSize);
  }
}

void AppendImageData(std::vector<std::uint8_t>& out, const PixelView& view) {
  std::vector<std::uint8_t> scanline(ScanlineSize(view.Width));
  AppendZlibDeflated(out, [&](Deflater& deflater, std::size_t start) {
    for (std::int32_t y = 0; y < view.Height; ++y) {
      ConvertScanline(view, y, scanline.data());
      DeflateBytes(deflater, out, start, scanline.data(), scanline.size());
    }
  });
}

Libdeflater::Libdeflater(bool smallest)
    : compressor_(libdeflate_alloc_compressor(smallest ? SmallestLevel : CompressionLevel)) {
  if (compressor_ == nullptr) throw std::bad_alloc();
}

Libdeflater::~Libdeflater() { libdeflate_free_compressor(compressor_); }

void Libdeflater::Append(std::vector<std::uint8_t>& out, const std::uint8_t* data,
                         std::size_t size) {
  const std::size_t start = out.size();
  // Diagrams shrink twentyfold and more: a room of an eighth mostly does, and
  // only a stream that does not fit takes the whole bound.
  const std::size_t rooms[] = {size / 8 + 1024, libdeflate_zlib_compress_bound(compressor_, size)};
  for (const std::size_t room : rooms) {
    out.resize(start + room);
    const std::size_t written =
        libdeflate_zlib_compress(compressor_, data, size, out.data() + start, room);
    if (written > 0) {
      out.resize(start + written);
      return;
    }
  }
}

void AppendZlibStream(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size,
                      PngCompressor compressor) {
  if (compressor != PngCompressor::Zlib) {
    Libdeflater(compressor == PngCompressor::LibdeflateSmallest).Append(out, data, size);
  } else {
    AppendZlibDeflated(out, [&](Deflater& deflater, std::size_t start) {
      DeflateBytes(deflater, out, start, data, size);
    });
  }
}

}  // namespace velmora
