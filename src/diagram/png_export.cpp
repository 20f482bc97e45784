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

void WritePng(const std::string& path, const std::uint8_t* buffer, std::int64_t width,
              std::int64_t height) {
  FileReplacement file(path);
  const std::vector<std::uint8_t> bytes = EncodePng(buffer, width, height);
  file.Finish(bytes.data(), bytes.size());
}

}  // namespace velmora
