/*
 * Sets a drawing object's ink and font state from a font path, then draws the cells as one text
 * call apiece. The state persists between those calls, so it is set once, before the loop.
 */
#include "diagram/cell_drawing.h"

namespace velmora {

namespace {

// The drawing object's height is in points at 96 pixels per inch.
constexpr double PointsPerPixel = 0.75;

}  // namespace

void PrepareGlyphDrawing(DrawingObject& drawing, const std::string& fontPath,
                         std::int32_t squareSize, const agg::rgba8& ink) {
  drawing.fillColor(ink);
  // A square of 64 pixels asks for 48 points, which at 96 pixels per inch is an em of 64 pixels.
  drawing.font(fontPath, PointsPerPixel * squareSize);
  drawing.charmap(FT_ENCODING_APPLE_ROMAN);
  drawing.textHints(false);
  drawing.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
}

void DrawGlyphCells(DrawingObject& drawing, const std::string& fontPath, std::int32_t squareSize,
                    const agg::rgba8& ink, const std::vector<GlyphCell>& cells) {
  PrepareGlyphDrawing(drawing, fontPath, squareSize, ink);
  const double size = squareSize;
  for (const GlyphCell& cell : cells) {
    drawing.text(size * cell.Column, size * cell.Row, cell.Glyph);
  }
}

}  // namespace velmora
