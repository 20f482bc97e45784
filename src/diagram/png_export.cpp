/*
 * Encodes a pixel buffer as a PNG by two routes. The zlib route hands PngFile a callback that
 * compresses straight from the buffer, while PngEncoder first lays out every scanline in rows_ and
 * compresses them in one call. WritePng takes the zlib route.
 */
#include "diagram/png_export.h"

#include "base/file_replacement.h"
#include "diagram/png_chunks.h"
#include "diagram/png_image_data.h"

namespace velmora {

std::vector<std::uint8_t> EncodePng(const std::uint8_t* buffer, std::int64_t width,
                                    std::int64_t height) {
  return PngFile(width, height, [&](std::vector<std::uint8_t>& file) {
    AppendImageData(file, buffer, width, height);
  });
}

namespace {

// The picture's rows as the PNG image data holds them before compression.
void ConvertRows(const std::uint8_t* buffer, std::int64_t width, std::int64_t height,
                 std::vector<std::uint8_t>& rows) {
  const std::size_t rowSize = ScanlineSize(width);
  rows.resize(rowSize * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    // Rows lie back to back, filter byte included: at width 2 a row is 9 bytes, so row 1 starts at
    // byte 9.
    ConvertScanline(buffer, width, height, y, rows.data() + static_cast<std::size_t>(y) * rowSize);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::uint8_t* buffer, std::int64_t width,
                                    std::int64_t height, PngCompressor compressor) {
  if (compressor == PngCompressor::Zlib) return EncodePng(buffer, width, height);
  PngEncoder encoder;
  // The encoder dies on return, so its file is copied into the returned vector.
  return encoder.Encode(buffer, width, height);
}

const std::vector<std::uint8_t>& PngEncoder::Encode(const std::uint8_t* buffer,
                                                    std::int64_t width, std::int64_t height) {
  ConvertRows(buffer, width, height, rows_);
  // AppendPngFile adds to what is there, so the last picture must go first; clear keeps the
  // capacity for reuse.
  file_.clear();
  AppendPngFile(file_, width, height, [&](std::vector<std::uint8_t>& file) {
    compressor_.Append(file, rows_.data(), rows_.size());
  });
  return file_;
}

void WritePng(const std::string& path, const std::uint8_t* buffer, std::int64_t width,
              std::int64_t height) {
  FileReplacement file(path);
  const std::vector<std::uint8_t> bytes = EncodePng(buffer, width, height);
  file.Finish(bytes.data(), bytes.size());
}

}  // namespace velmora
