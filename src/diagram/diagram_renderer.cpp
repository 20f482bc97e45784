/*
 * Keeps one picture buffer and one drawing object and reuses them for successive diagrams. The
 * constructor attaches the rows and sets the text state; Draw repaints, and EncodePng compresses
 * whatever was drawn last.
 */
#include "diagram/diagram_renderer.h"

#include "diagram/diagram_glyphs.h"
#include "diagram/glyph_grid.h"
#include "diagram/velmora.h"

namespace velmora {

namespace {

std::int32_t CheckedSide(std::int32_t squareSize) {
  // Checked before the multiplication, and before m_rows allocates anything from the result.
  CheckSquareSize(squareSize);
  return GridCells * squareSize;
}

}  // namespace

DiagramRenderer::DiagramRenderer(const std::string& fontPath, std::int32_t squareSize,
                                 std::int32_t backColor, std::int32_t textColor)
    : m_squareSize(squareSize),
      m_backColor(ColorToRgba8(backColor)),
      m_rows(CheckedSide(squareSize), CheckedSide(squareSize)) {
  m_rows.Attach(m_drawing);
  m_drawing.noLine();
  SetUpDiagramText(m_drawing, fontPath, squareSize, ColorToRgba8(textColor));
}

std::optional<std::uint8_t> DiagramRenderer::Draw(std::string_view fen) {
  // The buffer still holds the previous diagram, whose glyphs would show through without this.
  m_drawing.clearAll(m_backColor);
  return DrawGlyphCells(m_drawing, FenWord(fen, 1), m_squareSize);
}

std::vector<std::uint8_t> DiagramRenderer::EncodePng(PngCompressor compressor) const {
  return EncodePngRows(m_rows, compressor);
}

}  // namespace velmora
