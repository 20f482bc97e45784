#include "raster/diagram_tiles.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "font/glyph_codes.h"
#include "png/pixel_buffer.h"
#include "png/png_chunks.h"
#include "raster/straight_alpha.h"

namespace velmora {

namespace {

constexpr std::size_t MaxPaletteSize = 256;
constexpr std::string_view SamplePlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Every code a layout puts on a board square.
std::vector<std::uint8_t> SquareCodes() {
  std::vector<std::uint8_t> codes = {LightSquareGlyph, DarkSquareGlyph};
  for (const std::string_view pieces : {WhitePieceCodes, BlackPieceCodes}) {
    for (const char piece : pieces) {
      codes.push_back(static_cast<std::uint8_t>(piece));
      codes.push_back(static_cast<std::uint8_t>(piece - 'a' + 'A'));
    }
  }
  return codes;
}

// Every code a layout puts on the frame.
std::vector<std::uint8_t> FrameCodes() {
  std::vector<std::uint8_t> codes = {FrameLeft, FrameBottom};
  for (const std::string_view border : {TopBorder, BottomBorder, LeftBorder, RightBorder}) {
    for (const char code : border) codes.push_back(static_cast<std::uint8_t>(code));
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

std::uint32_t Packed(const std::uint8_t* bgra) {
  std::uint32_t value;
  std::memcpy(&value, bgra, sizeof value);
  return value;
}

}  // namespace

DiagramTiles::DiagramTiles(DrawingObject& drawing, const TileStyle& style)
    : style_(style), side_(LayoutSideCells(style.Layout)) {
  for (auto& byGlyph : tileOf_) byGlyph.fill(Absent);
  DrawTiles(drawing);
  IndexTiles();
  const auto cells = static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_);
  cells_.resize(cells);
  marked_.resize(cells);
  placed_.resize(cells);
  if (palette_.empty()) return;
  // The code is tuned on the starting position, or on the empty board when
  // some glyph of it is no tile.
  if (!Compose(LayOutBoard(SamplePlacement, style_.Layout).Cells, {}, nullptr)) {
    std::fill(cells_.begin(), cells_.end(), tileOf_[0][NoGlyph]);
    ComposeIndices();
  }
  deflater_.emplace(indexTiles_, TileGrid{side_, side_}, indexImage_.data(), cells_.data());
  PngChunk palette{PaletteChunk, {}};
  PngChunk alphas{TransparencyChunk, {}};
  for (const Color& colour : palette_) {
    palette.Data.insert(palette.Data.end(), {colour.R, colour.G, colour.B});
    alphas.Data.push_back(colour.A);
  }
  // The non-opaque entries come first: tRNS ends at the last of them.
  while (!alphas.Data.empty() && alphas.Data.back() == 255) alphas.Data.pop_back();
  paletteChunks_.push_back(std::move(palette));
  if (!alphas.Data.empty()) paletteChunks_.push_back(std::move(alphas));
}

void DiagramTiles::DrawTiles(DrawingObject& drawing) {
  DrawTile(drawing, NoGlyph, false);
  for (const std::vector<std::uint8_t>& codes : {SquareCodes(), FrameCodes()}) {
    for (const std::uint8_t code : codes) DrawTile(drawing, code, false);
  }
  if (!style_.MarkColor) return;
  DrawTile(drawing, NoGlyph, true);
  for (const std::uint8_t code : SquareCodes()) DrawTile(drawing, code, true);
}

// Draws the tile as the renderer draws a cell: the background, a mark over
// it when opaque, the glyph, a mark beneath it when transparent.
void DiagramTiles::DrawTile(DrawingObject& drawing, std::size_t glyph, bool marked) {
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  const std::size_t bytes = BytesPerPixel * size * size;
  const std::size_t at = tilePixels_.size();
  tilePixels_.resize(at + bytes);
  std::uint8_t* pixels = tilePixels_.data() + at;
  const int side = style_.SquareSize;
  drawing.attach(pixels, side, side, static_cast<int>(BytesPerPixel * size));
  drawing.noLine();
  drawing.fillColor(style_.Ink);
  drawing.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
  const agg::rgba8& ink = style_.Ink;
  drawing.clearAll(style_.Background.value_or(agg::rgba8(ink.r, ink.g, ink.b, 0)));
  const auto code = static_cast<std::uint8_t>(glyph);
  if (glyph != NoGlyph && !drawing.glyphWithin(code, side, side)) {
    tilePixels_.resize(at);
    return;
  }
  const std::size_t stride = BytesPerPixel * size;
  if (marked && style_.Background) {
    CompositeSquare(pixels, stride, size, *style_.MarkColor, MarkPlace::OverPixels);
  }
  if (glyph != NoGlyph) drawing.text(0, 0, code);
  if (marked && !style_.Background) {
    CompositeSquare(pixels, stride, size, *style_.MarkColor, MarkPlace::BeneathPixels);
  }
  tileOf_[marked][glyph] = static_cast<std::int32_t>(tileMarked_.size());
  tileMarked_.push_back(marked);
}

// The palette: the plain tiles' colours, then the marked tiles' while they
// fit, the non-opaque ones first.
void DiagramTiles::IndexTiles() {
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  const std::size_t area = size * size;
  std::vector<std::uint32_t> colours;
  std::unordered_map<std::uint32_t, std::size_t> seen;
  for (const bool marked : {false, true}) {
    const std::size_t plainColours = colours.size();
    for (std::size_t tile = 0; tile < tileMarked_.size(); ++tile) {
      if (tileMarked_[tile] != marked) continue;
      for (std::size_t i = 0; i < area; ++i) {
        const std::uint32_t colour = Packed(&tilePixels_[BytesPerPixel * (tile * area + i)]);
        if (seen.emplace(colour, colours.size()).second) colours.push_back(colour);
      }
    }
    markedIndexed_ = marked;
    if (colours.size() <= MaxPaletteSize) continue;
    if (!marked) return;
    markedIndexed_ = false;
    colours.resize(plainColours);
  }
  const auto opaque = [](std::uint32_t bgra) { return bgra >> 24 == 255; };
  std::stable_partition(colours.begin(), colours.end(), [&](auto c) { return !opaque(c); });
  std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
  for (const std::uint32_t colour : colours) {
    indexOf.emplace(colour, static_cast<std::uint8_t>(palette_.size()));
    palette_.push_back({static_cast<std::uint8_t>(colour >> 16),
                        static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour),
                        static_cast<std::uint8_t>(colour >> 24)});
  }
  indexTiles_.TileSize = style_.SquareSize;
  indexTiles_.Pixels.assign(tileMarked_.size() * area, 0);
  for (std::size_t tile = 0; tile < tileMarked_.size(); ++tile) {
    for (std::size_t i = 0; i < area; ++i) {
      // Index rows run from the top, pixel rows from the bottom.
      const std::size_t row = size - 1 - i / size;
      const std::uint32_t colour =
          Packed(&tilePixels_[BytesPerPixel * (tile * area + row * size + i % size)]);
      if (const auto found = indexOf.find(colour); found != indexOf.end()) {
        indexTiles_.Pixels[tile * area + i] = found->second;
      }
    }
  }
}

bool DiagramTiles::Compose(const std::vector<GlyphCell>& cells,
                           const std::vector<CellPosition>& marked, const PixelView* target) {
  const auto side = static_cast<std::size_t>(side_);
  const auto cellIndex = [&](std::int32_t column, std::int32_t row) {
    return (side - 1 - static_cast<std::size_t>(row)) * side + static_cast<std::size_t>(column);
  };
  const auto inGrid = [&](std::int32_t column, std::int32_t row) {
    return column >= 0 && row >= 0 && column < side_ && row < side_;
  };
  std::fill(marked_.begin(), marked_.end(), 0);
  std::fill(placed_.begin(), placed_.end(), 0);
  for (const CellPosition& cell : marked) {
    if (inGrid(cell.Column, cell.Row)) marked_[cellIndex(cell.Column, cell.Row)] = 1;
  }
  for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i] = tileOf_[marked_[i]][NoGlyph];
  for (const GlyphCell& cell : cells) {
    if (!inGrid(cell.Column, cell.Row)) {
      // Wholly outside the picture, a glyph within its square draws nothing.
      if (tileOf_[0][cell.Glyph] == Absent) return false;
      continue;
    }
    const std::size_t i = cellIndex(cell.Column, cell.Row);
    if (placed_[i] != 0) return false;
    placed_[i] = 1;
    cells_[i] = tileOf_[marked_[i]][cell.Glyph];
  }
  if (std::find(cells_.begin(), cells_.end(), Absent) != cells_.end()) return false;
  const std::int32_t pixels = side_ * style_.SquareSize;
  if (target != nullptr && (target->Width != pixels || target->Height != pixels)) return false;
  if (target != nullptr) ComposePixels(*target);
  indexed_ = !palette_.empty() &&
             (markedIndexed_ || std::find(marked_.begin(), marked_.end(), 1) == marked_.end());
  if (indexed_) ComposeIndices();
  return true;
}

void DiagramTiles::ComposePixels(const PixelView& target) const {
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  const auto side = static_cast<std::size_t>(side_);
  const std::size_t rowBytes = BytesPerPixel * size;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const std::size_t column = i % side;
    const std::size_t row = side - 1 - i / side;
    const std::uint8_t* tile =
        tilePixels_.data() + static_cast<std::size_t>(cells_[i]) * rowBytes * size;
    // Tile rows run from the bottom, view rows from the top.
    for (std::size_t y = 0; y < size; ++y) {
      const auto viewRow = static_cast<std::int32_t>(side * size - 1 - (row * size + y));
      std::memcpy(target.Row(viewRow) + column * rowBytes, tile + y * rowBytes, rowBytes);
    }
  }
}

void DiagramTiles::ComposeIndices() {
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  const auto side = static_cast<std::size_t>(side_);
  indexImage_.resize(TileImageDataSize({side_, side_}, style_.SquareSize));
  std::uint8_t* to = indexImage_.data();
  for (std::size_t y = 0; y < side * size; ++y) {
    *to++ = 0;
    const std::int32_t* row = cells_.data() + y / size * side;
    for (std::size_t column = 0; column < side; ++column) {
      std::memcpy(to,
                  indexTiles_.Row(static_cast<std::size_t>(row[column]),
                                  static_cast<std::int32_t>(y % size)),
                  size);
      to += size;
    }
  }
}

void DiagramTiles::AppendPng(std::vector<std::uint8_t>& file, const std::vector<PngChunk>& before) {
  const std::int64_t side = static_cast<std::int64_t>(side_) * style_.SquareSize;
  std::vector<PngChunk> chunks = before;
  chunks.insert(chunks.end(), paletteChunks_.begin(), paletteChunks_.end());
  AppendPngFile(file, {side, side, 8, IndexedColour}, chunks,
                [this](std::vector<std::uint8_t>& out) {
                  deflater_->Encode(indexImage_.data(), cells_.data(), out);
                });
}

}  // namespace velmora
