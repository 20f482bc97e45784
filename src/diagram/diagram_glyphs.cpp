/*
 * Prepares a drawing object for a diagram font and draws a placement's glyphs with it.
 * SetUpDiagramText must come first, as DrawGlyphCells sets neither font nor colour.
 */
#include "diagram/diagram_glyphs.h"

#include "diagram/glyph_grid.h"

namespace velmora {

namespace {

constexpr double PointsPerPixel = 0.75;

}  // namespace

void SetUpDiagramText(DrawingObject& drawing, const std::string& fontPath,
                      std::int32_t squareSize, const agg::rgba8& textColor) {
  drawing.fillColor(textColor);
  // The font size is in points: a square of 64 pixels asks for 48.
  drawing.font(fontPath, PointsPerPixel * squareSize);
  drawing.charmap(FT_ENCODING_APPLE_ROMAN);
  drawing.textHints(false);
  drawing.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
}

std::optional<std::uint8_t> DrawGlyphCells(DrawingObject& drawing, std::string_view placement,
                                           std::int32_t squareSize) {
  const GlyphLayout layout = BuildGlyphCells(placement);
  const double size = squareSize;
  for (const GlyphCell& cell : layout.Cells) {
    // Cells that were laid out are drawn even when a byte stopped the layout; that byte is
    // returned.
    drawing.text(size * cell.Column, size * cell.Row, cell.Glyph);
  }
  return layout.UnexpectedChar;
}

}  // namespace velmora
