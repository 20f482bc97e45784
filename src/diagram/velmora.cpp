/*
 * Holds one diagram from construction to PNG. The constructor checks the size and allocates the
 * buffer, Draw paints into it through a temporary drawing object, and SavePng and EncodePng read
 * it. Saving before Draw writes the buffer's initial zero bytes.
 */
#include "diagram/velmora.h"

#include "base/error.h"
#include "diagram/diagram_glyphs.h"
#include "diagram/png_export.h"

namespace velmora {

namespace {

std::uint8_t ByteAt(std::int32_t value, int shift) {
  // Shifting 0x336699 by 8 leaves 0x3366, and the mask keeps 0x66.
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

TVelmora::TVelmora(const std::string& fen, const std::string& fontPath, std::int32_t squareSize,
                   const std::string& outputPath, std::int32_t backColor, std::int32_t textColor)
    : FFileName(outputPath),
      FPlacement(FenWord(fen, 1)),
      FFontName(fontPath),
      FSize(squareSize),
      FBackColor(ColorToRgba8(backColor)),
      FTextColor(ColorToRgba8(textColor)) {
  // BufferSize squares the width as an unsigned number, so the range must be checked first. The
  // buffer is allocated here, not in the initialiser list, because FBuffer is declared before the
  // FSize it depends on.
  CheckSquareSize(FSize);
  FBuffer = AllocatePixelBuffer(BufferSize());
}

TVelmora::~TVelmora() = default;

std::size_t TVelmora::BufferSize() const {
  const auto side = static_cast<std::uint64_t>(Width());
  return BytesPerPixel * side * side;
}

std::optional<std::uint8_t> TVelmora::Draw() {
  const int width = Width();
  DrawingObject drawing;
  // The positive stride makes the first row in memory the drawing's row 0, the bottom of the
  // picture.
  drawing.attach(FBuffer.get(), width, width, static_cast<int>(BytesPerPixel) * width);
  // Clearing first removes an earlier Draw's glyphs.
  drawing.clearAll(FBackColor);
  drawing.noLine();
  return DrawBoard(drawing);
}

std::optional<std::uint8_t> TVelmora::DrawBoard(DrawingObject& drawing) {
  SetUpDiagramText(drawing, FFontName, FSize, FTextColor);
  return DrawGlyphCells(drawing, FPlacement, FSize);
}

void TVelmora::SavePng() const { WritePng(FFileName, FBuffer.get(), Width(), Width()); }

std::vector<std::uint8_t> TVelmora::EncodePng() const {
  // The qualifier is needed: inside the class, plain EncodePng finds this member and hides the
  // namespace function.
  return velmora::EncodePng(FBuffer.get(), Width(), Width());
}

}  // namespace velmora
