/*
 * Sets up a drawing object's text state, then draws a placement's glyph cells through it.
 */
#include "raster/diagram_glyphs.h"

#include "layout/glyph_grid.h"

namespace velmora {

namespace {

// Undoes the 96/72 scaling in font: a 40-pixel square passes 30 points and gets a 40-pixel em.
constexpr double PointsPerPixel = 0.75;

}  // namespace

// Call after attach, which resets the fill colour and alignment.
void SetUpDiagramText(DrawingObject& drawing, const Font* font, std::int32_t squareSize,
                      const agg::rgba8& textColor) {
  drawing.fillColor(textColor);
  drawing.font(font, PointsPerPixel * squareSize);
  // Must follow font, since charmap does nothing until a face is loaded.
  drawing.charmap(FT_ENCODING_APPLE_ROMAN);
  drawing.textHints(false);
  drawing.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
}

void DrawGlyphCells(DrawingObject& drawing, const std::vector<GlyphCell>& cells,
                    std::int32_t squareSize) {
  const double size = squareSize;
  for (const GlyphCell& cell : cells) {
    // Products of integers keep origins on whole pixels, which replaying cached coverage requires.
    drawing.text(size * cell.Column, size * cell.Row, cell.Glyph);
  }
}

std::optional<std::uint8_t> DrawGlyphCells(DrawingObject& drawing, std::string_view placement,
                                           std::int32_t squareSize) {
  const GlyphLayout layout = BuildGlyphCells(placement);
  DrawGlyphCells(drawing, layout.Cells, squareSize);
  return layout.UnexpectedChar;
}

}  // namespace velmora
