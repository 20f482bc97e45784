#include "diagram/png_rows.h"

#include "diagram/png_chunks.h"

namespace velmora {

PngRows::PngRows(int width, int height)
    : m_width(width),
      m_height(height),
      m_bytes(AllocatePixelBuffer(static_cast<std::uint64_t>(ScanlineSize(width)) *
                                  static_cast<std::uint64_t>(height))) {}

void PngRows::Attach(DrawingObject& drawing) {
  // A negative stride runs the drawing plane's rows upwards from the last
  // row in memory; each row's pixels start behind its filter byte.
  const int rowSize = static_cast<int>(RowSize());
  drawing.attach(m_bytes.get() + 1, m_width, m_height, -rowSize, PixelOrder::Rgba);
}

std::vector<std::uint8_t> EncodePngRows(const PngRows& rows, PngCompressor compressor) {
  return PngFile(rows.Width(), rows.Height(), [&](std::vector<std::uint8_t>& file) {
    AppendZlibStream(file, rows.Data(), rows.Size(), compressor);
  });
}

}  // namespace velmora
