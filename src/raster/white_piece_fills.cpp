#include "raster/white_piece_fills.h"

#include <cctype>

#include "font/glyph_codes.h"
#include "png/pixel_buffer.h"
#include "raster/piece_fill.h"

namespace velmora {

WhitePieceFills::WhitePieceFills(DrawingObject& drawing, std::int32_t squareSize) {
  const auto side = static_cast<std::size_t>(squareSize);
  std::vector<std::uint8_t> cell(side * side * BytesPerPixel);
  drawing.attach(cell.data(), squareSize, squareSize, static_cast<int>(side * BytesPerPixel));
  drawing.noLine();
  for (std::size_t piece = 0; piece < masks_.size(); ++piece) {
    // Over transparent black, the alpha a glyph leaves is its coverage.
    drawing.clearAll(agg::rgba8(0, 0, 0, 0));
    drawing.fillColor(agg::rgba8(255, 255, 255, 255));
    drawing.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
    drawing.text(0, 0, static_cast<std::uint8_t>(WhitePieceCodes[piece]));
    std::vector<std::uint8_t> coverage(side * side);
    for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = cell[i * BytesPerPixel + 3];
    masks_[piece] = PieceFillMask(coverage, squareSize, squareSize);
  }
}

const std::vector<std::uint8_t>* WhitePieceFills::MaskOf(std::uint8_t code) const {
  const auto light = static_cast<char>(std::tolower(code));
  const std::size_t piece = WhitePieceCodes.find(light);
  // The dark-square glyph of a white piece is its light one in upper case.
  if (piece == std::string_view::npos || masks_[piece].empty()) return nullptr;
  return &masks_[piece];
}

}  // namespace velmora
