#include "diagram/velmora.h"

#include "diagram/drawing_object.h"
#include "diagram/glyph_grid.h"
#include "driver/error.h"
#include "driver/run_log.h"

namespace velmora {

namespace {

constexpr double PointsPerPixel = 0.75;

std::uint8_t ByteAt(std::int32_t value, int shift) {
  return static_cast<std::uint8_t>((value >> shift) & 0xFF);
}

}  // namespace

void CheckSquareSize(std::int32_t size) {
  if (size < MinSquareSize || size > MaxSquareSize) {
    throw VelmoraError(ErrorKind::Range, "Square size " + std::to_string(size) +
                                             " is out of range " + std::to_string(MinSquareSize) +
                                             " to " + std::to_string(MaxSquareSize));
  }
}

agg::rgba8 ColorToRgba8(std::int32_t color) {
  return agg::rgba8(ByteAt(color, 16), ByteAt(color, 8), ByteAt(color, 0), 255);
}

PixelBuffer AllocatePixelBuffer(std::uint64_t byteCount) {
  PixelBuffer buffer(static_cast<std::uint8_t*>(std::calloc(byteCount, 1)));
  if (!buffer) throw VelmoraError(ErrorKind::OutOfMemory, "Out of memory");
  return buffer;
}

TVelmora::TVelmora(const std::string& fen, const std::string& fontPath, std::int32_t squareSize,
                   const std::string& outputPath, std::int32_t backColor, std::int32_t textColor)
    : FFileName(outputPath),
      FPlacement(FenWord(fen, 1)),
      FFontName(fontPath),
      FSize(squareSize),
      FBackColor(ColorToRgba8(backColor)),
      FTextColor(ColorToRgba8(textColor)) {
  CheckSquareSize(FSize);
  FBuffer = AllocatePixelBuffer(BufferSize());
}

TVelmora::~TVelmora() = default;

std::size_t TVelmora::BufferSize() const {
  const auto side = static_cast<std::uint64_t>(FSize);
  return 400 * side * side;
}

void TVelmora::Draw(RunLog& log) {
  const int width = 10 * FSize;
  DrawingObject drawing;
  drawing.attach(FBuffer.get(), width, width, 4 * width);
  drawing.clearAll(FBackColor);
  drawing.noLine();
  DrawBoard(drawing, log);
}

void TVelmora::DrawBoard(DrawingObject& drawing, RunLog& log) {
  drawing.fillColor(FTextColor);
  drawing.font(FFontName, PointsPerPixel * FSize);
  drawing.charmap(FT_ENCODING_APPLE_ROMAN);
  drawing.textHints(false);
  drawing.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
  const GlyphLayout layout = BuildGlyphCells(FPlacement);
  const double size = FSize;
  for (const GlyphCell& cell : layout.Cells) {
    drawing.text(size * cell.Column, size * cell.Row, cell.Glyph);
  }
  if (layout.UnexpectedChar) {
    WriteText(log, "ERROR Unexpected character: #");
    WriteNumber(log, *layout.UnexpectedChar);
    EndLine(log);
  }
}

}  // namespace velmora
