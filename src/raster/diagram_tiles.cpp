#include "raster/diagram_tiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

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

// The index of each colour seen, by open addressing in a table of twice
// the palette's room: no allocation a pixel, and a tile's runs of one
// colour cost one comparison each.
class ColourIndex {
 public:
  static constexpr std::size_t Missing = static_cast<std::size_t>(-1);

  // The colour's index, or Missing.
  std::size_t Find(std::uint32_t colour) const {
    if (colour == lastColour_ && lastIndex_ != Missing) return lastIndex_;
    for (std::size_t slot = Slot(colour);; slot = (slot + 1) % Slots) {
      if (!used_[slot]) return Missing;
      if (colours_[slot] == colour) {
        lastColour_ = colour;
        lastIndex_ = indices_[slot];
        return lastIndex_;
      }
    }
  }

  // The colour's index, the next one when it is new; Missing when it is new
  // and the table is full.
  std::size_t Insert(std::uint32_t colour) {
    std::size_t slot = Slot(colour);
    for (; used_[slot]; slot = (slot + 1) % Slots) {
      if (colours_[slot] == colour) return indices_[slot];
    }
    if (count_ == Room) return Missing;
    used_[slot] = true;
    colours_[slot] = colour;
    indices_[slot] = count_;
    return count_++;
  }

  std::size_t Count() const { return count_; }

 private:
  // One more than a palette holds, to tell a full palette from too many.
  static constexpr std::size_t Room = 257;
  static constexpr std::size_t Slots = 1024;

  static std::size_t Slot(std::uint32_t colour) { return (colour * 2654435761u) >> 22; }

  std::array<std::uint32_t, Slots> colours_{};
  std::array<std::size_t, Slots> indices_{};
  std::array<bool, Slots> used_{};
  std::size_t count_ = 0;
  mutable std::uint32_t lastColour_ = 0;
  mutable std::size_t lastIndex_ = Missing;
};

std::uint32_t Packed(const std::uint8_t* bgra) {
  std::uint32_t value;
  std::memcpy(&value, bgra, sizeof value);
  return value;
}

// The colours of the plain or the marked tiles (BGRA pixels, tile t in rows
// t x size up) into seen and colours, in the order seen, and each pixel's
// index in that order into indexTiles; false, and the rest left, when there
// are more colours than a palette holds.
bool SeeColours(const std::vector<std::uint8_t>& tilePixels, const std::vector<bool>& tileMarked,
                bool marked, ColourIndex& seen, std::vector<std::uint32_t>& colours,
                TileImages& indexTiles) {
  const auto size = static_cast<std::size_t>(indexTiles.TileSize);
  const std::size_t area = size * size;
  for (std::size_t tile = 0; tile < tileMarked.size(); ++tile) {
    if (tileMarked[tile] != marked) continue;
    const std::uint8_t* pixel = &tilePixels[BytesPerPixel * tile * area];
    std::uint32_t last = ~Packed(pixel);
    std::size_t index = 0;
    // Index rows run from the top, pixel rows from the bottom.
    for (std::size_t row = size; row-- > 0;) {
      std::uint8_t* indices = &indexTiles.Pixels[tile * area + row * size];
      for (std::size_t x = 0; x < size; ++x, pixel += BytesPerPixel) {
        const std::uint32_t colour = Packed(pixel);
        if (colour != last) {
          index = seen.Insert(colour);
          if (index == colours.size()) colours.push_back(colour);
          if (colours.size() > MaxPaletteSize) return false;
          last = colour;
        }
        indices[x] = static_cast<std::uint8_t>(index);
      }
    }
  }
  return true;
}

}  // namespace

TileSet::TileSet(DrawingObject& drawing, const TileStyle& style)
    : style_(style), side_(LayoutSideCells(style.Layout)) {
  for (auto& byGlyph : tileOf_) byGlyph.fill(Absent);
  DrawTiles(drawing);
  IndexTiles();
  if (palette_.empty()) return;
  // The code is tuned on the starting position, or on the empty board when
  // some glyph of it is no tile.
  TileMap sample;
  if (!MapCells(LayOutBoard(SamplePlacement, style_.Layout).Cells, {}, sample)) {
    std::fill(sample.Cells.begin(), sample.Cells.end(), tileOf_[0][NoGlyph]);
  }
  deflater_.emplace(std::move(indexTiles_), TileGrid{side_, side_}, sample.Cells.data());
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

void TileSet::DrawTiles(DrawingObject& drawing) {
  const std::vector<std::uint8_t> squareCodes = SquareCodes();
  const std::vector<std::uint8_t> frameCodes = FrameCodes();
  const std::size_t tiles =
      1 + squareCodes.size() + frameCodes.size() + (style_.MarkColor ? 1 + squareCodes.size() : 0);
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  tilePixels_.reserve(tiles * BytesPerPixel * size * size);
  DrawTile(drawing, NoGlyph, false);
  for (const std::vector<std::uint8_t>* codes : {&squareCodes, &frameCodes}) {
    for (const std::uint8_t code : *codes) DrawTile(drawing, code, false);
  }
  if (!style_.MarkColor) return;
  DrawTile(drawing, NoGlyph, true);
  for (const std::uint8_t code : squareCodes) DrawTile(drawing, code, true);
}

// Draws the tile as the renderer draws a cell: the background, a mark over
// it when opaque, the glyph, a mark beneath it when transparent.
void TileSet::DrawTile(DrawingObject& drawing, std::size_t glyph, bool marked) {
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
// fit, the non-opaque ones first. Each pixel is indexed as its colour is
// first seen, in the order seen, and the indices are then put in the
// palette's order.
void TileSet::IndexTiles() {
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  const std::size_t area = size * size;
  indexTiles_.TileSize = style_.SquareSize;
  indexTiles_.Pixels.assign(tileMarked_.size() * area, 0);
  std::vector<std::uint32_t> colours;
  ColourIndex seen;
  for (const bool marked : {false, true}) {
    const std::size_t plainColours = colours.size();
    const bool fit = SeeColours(tilePixels_, tileMarked_, marked, seen, colours, indexTiles_);
    markedIndexed_ = marked;
    if (fit) continue;
    if (!marked) {
      indexTiles_ = {};
      return;
    }
    markedIndexed_ = false;
    colours.resize(plainColours);
  }
  const auto opaque = [](std::uint32_t bgra) { return bgra >> 24 == 255; };
  std::array<std::uint8_t, MaxPaletteSize> order{};
  std::size_t next = 0;
  for (const bool opaqueOnes : {false, true}) {
    for (std::size_t seenAt = 0; seenAt < colours.size(); ++seenAt) {
      if (opaque(colours[seenAt]) == opaqueOnes) order[seenAt] = static_cast<std::uint8_t>(next++);
    }
  }
  std::stable_partition(colours.begin(), colours.end(), [&](auto c) { return !opaque(c); });
  for (const std::uint32_t colour : colours) {
    palette_.push_back({static_cast<std::uint8_t>(colour >> 16),
                        static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour),
                        static_cast<std::uint8_t>(colour >> 24)});
  }
  // With every colour opaque (or none), the palette keeps the order seen.
  bool reordered = false;
  for (std::size_t seenAt = 0; seenAt < colours.size(); ++seenAt) {
    reordered = reordered || order[seenAt] != seenAt;
  }
  if (reordered) {
    for (std::uint8_t& index : indexTiles_.Pixels) index = order[index];
  }
  if (!markedIndexed_) IndexMarkedInPlainColours();
}

// The marked tiles' pixels of the plain tiles' colours indexed, the others
// left at index 0.
void TileSet::IndexMarkedInPlainColours() {
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  const std::size_t area = size * size;
  ColourIndex indexOf;
  for (const Color& colour : palette_) {
    indexOf.Insert(static_cast<std::uint32_t>(colour.A) << 24 |
                   static_cast<std::uint32_t>(colour.R) << 16 |
                   static_cast<std::uint32_t>(colour.G) << 8 | colour.B);
  }
  for (std::size_t tile = 0; tile < tileMarked_.size(); ++tile) {
    if (!tileMarked_[tile]) continue;
    for (std::size_t i = 0; i < area; ++i) {
      const std::size_t row = size - 1 - i / size;
      const std::uint32_t colour =
          Packed(&tilePixels_[BytesPerPixel * (tile * area + row * size + i % size)]);
      const std::size_t found = indexOf.Find(colour);
      indexTiles_.Pixels[tile * area + i] =
          found == ColourIndex::Missing ? 0 : static_cast<std::uint8_t>(found);
    }
  }
}

bool TileSet::MapCells(const std::vector<GlyphCell>& cells, const std::vector<CellPosition>& marked,
                       TileMap& map) const {
  const auto side = static_cast<std::size_t>(side_);
  const auto cellIndex = [&](std::int32_t column, std::int32_t row) {
    return (side - 1 - static_cast<std::size_t>(row)) * side + static_cast<std::size_t>(column);
  };
  const auto inGrid = [&](std::int32_t column, std::int32_t row) {
    return column >= 0 && row >= 0 && column < side_ && row < side_;
  };
  map.Cells.resize(side * side);
  map.Marked.assign(side * side, 0);
  map.Placed.assign(side * side, 0);
  map.AnyMarked = false;
  for (const CellPosition& cell : marked) {
    if (!inGrid(cell.Column, cell.Row)) continue;
    map.Marked[cellIndex(cell.Column, cell.Row)] = 1;
    map.AnyMarked = true;
  }
  for (std::size_t i = 0; i < map.Cells.size(); ++i) map.Cells[i] = tileOf_[map.Marked[i]][NoGlyph];
  for (const GlyphCell& cell : cells) {
    if (!inGrid(cell.Column, cell.Row)) {
      // Wholly outside the picture, a glyph within its square draws nothing.
      if (tileOf_[0][cell.Glyph] == Absent) return false;
      continue;
    }
    const std::size_t i = cellIndex(cell.Column, cell.Row);
    if (map.Placed[i] != 0) return false;
    map.Placed[i] = 1;
    map.Cells[i] = tileOf_[map.Marked[i]][cell.Glyph];
  }
  return std::find(map.Cells.begin(), map.Cells.end(), Absent) == map.Cells.end();
}

bool TileSet::Indexes(const TileMap& map) const {
  return !palette_.empty() && (markedIndexed_ || !map.AnyMarked);
}

DiagramTiles::DiagramTiles(std::shared_ptr<const TileSet> set) : set_(std::move(set)) {}

DiagramTiles::DiagramTiles(DrawingObject& drawing, const TileStyle& style)
    : DiagramTiles(std::make_shared<const TileSet>(drawing, style)) {}

bool DiagramTiles::Compose(const std::vector<GlyphCell>& cells,
                           const std::vector<CellPosition>& marked, const PixelView* target) {
  if (!set_->MapCells(cells, marked, map_)) return false;
  const std::int32_t pixels = LayoutSideCells(set_->Style().Layout) * set_->Style().SquareSize;
  if (target != nullptr && (target->Width != pixels || target->Height != pixels)) return false;
  if (target != nullptr) set_->ComposePixels(map_, *target);
  indexed_ = set_->Indexes(map_);
  return true;
}

void TileSet::ComposePixels(const TileMap& map, const PixelView& target) const {
  const auto size = static_cast<std::size_t>(style_.SquareSize);
  const auto side = static_cast<std::size_t>(side_);
  const std::size_t rowBytes = BytesPerPixel * size;
  for (std::size_t i = 0; i < map.Cells.size(); ++i) {
    const std::size_t column = i % side;
    const std::size_t row = side - 1 - i / side;
    const std::uint8_t* tile =
        tilePixels_.data() + static_cast<std::size_t>(map.Cells[i]) * rowBytes * size;
    // Tile rows run from the bottom, view rows from the top.
    for (std::size_t y = 0; y < size; ++y) {
      const auto viewRow = static_cast<std::int32_t>(side * size - 1 - (row * size + y));
      std::memcpy(target.Row(viewRow) + column * rowBytes, tile + y * rowBytes, rowBytes);
    }
  }
}

void TileSet::AppendPng(const TileMap& map, TileScratch& scratch, std::vector<std::uint8_t>& file,
                        const std::vector<PngChunk>& chunks) const {
  const std::int64_t side = static_cast<std::int64_t>(side_) * style_.SquareSize;
  // One reference captured, which std::function holds without allocating.
  const struct {
    const TileDeflater& Deflater;
    const TileMap& Map;
    TileScratch& Scratch;
  } encoding{*deflater_, map, scratch};
  AppendPngFile(file, {side, side, 8, IndexedColour}, chunks,
                [&encoding](std::vector<std::uint8_t>& out) {
                  encoding.Deflater.Encode(encoding.Map.Cells.data(), encoding.Scratch, out);
                });
}

void DiagramTiles::AppendPng(std::vector<std::uint8_t>& file, const std::vector<PngChunk>& before) {
  // Copied into the room of the last picture's, which then allocates nothing.
  const std::vector<PngChunk>& palette = set_->PaletteChunks();
  chunks_.resize(before.size() + palette.size());
  std::copy(before.begin(), before.end(), chunks_.begin());
  std::copy(palette.begin(), palette.end(),
            chunks_.begin() + static_cast<std::ptrdiff_t>(before.size()));
  set_->AppendPng(map_, scratch_, file, chunks_);
}

}  // namespace velmora
