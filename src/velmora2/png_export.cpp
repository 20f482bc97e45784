/*
 * Encodes a bottom-up pixel buffer as an RGBA PNG and puts it in place of the file at the given
 * path.
 */
#include "velmora2/png_export.h"

#include "base/file_replacement.h"
#include "png/pixel_buffer.h"
#include "velmora/png_writer.h"

namespace velmora {

void WritePng(const std::string& path, const std::uint8_t* buffer, std::int64_t width,
              std::int64_t height) {
  FileReplacement file(path);
  PngWriter writer(PngFormat::Rgba, PngCompressor::Zlib);
  // The writer only reads the view.
  const PixelView view = BottomUpView(const_cast<std::uint8_t*>(buffer),
                                      static_cast<std::int32_t>(width),
                                      static_cast<std::int32_t>(height));
  const std::vector<std::uint8_t>& bytes = writer.Encode(view);
  // Finish comes last, so an exception from Encode leaves before any bytes are handed to the
  // replacement.
  file.Finish(bytes.data(), bytes.size());
}

}  // namespace velmora
