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

std::vector<std::uint8_t> EncodePng(const std::uint8_t* buffer, std::int64_t width,
                                    std::int64_t height, PngCompressor compressor) {
  if (compressor == PngCompressor::Zlib) return EncodePng(buffer, width, height);
  const std::size_t rowSize = ScanlineSize(width);
  std::vector<std::uint8_t> rows(rowSize * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    ConvertScanline(buffer, width, height, y, rows.data() + static_cast<std::size_t>(y) * rowSize);
  }
  return PngFile(width, height, [&](std::vector<std::uint8_t>& file) {
    AppendZlibStream(file, rows.data(), rows.size(), compressor);
  });
}

void WritePng(const std::string& path, const std::uint8_t* buffer, std::int64_t width,
              std::int64_t height) {
  FileReplacement file(path);
  const std::vector<std::uint8_t> bytes = EncodePng(buffer, width, height);
  file.Finish(bytes.data(), bytes.size());
}

}  // namespace velmora
