// The tiles of one diagram style and pictures composed of them. A cell of a
// plain diagram is its glyph blended once over its square's background
// (plain, or with the mark colour composited as the renderer does): with
// every glyph within its em square, each cell is one of a few dozen tiles,
// and a picture is copies of tile rows. The tiles are drawn by the
// renderer's own drawing object, so a composed picture has exactly the
// pixels drawing it cell by cell gives.
//
// Every pixel of a tile is the background blended with the ink by a
// coverage, so the style fixes one palette (at most 256 colours; the
// non-opaque ones first) before any picture is drawn. A composed picture
// also comes as palette indices in PNG's row layout, compressed by the
// tiles' own deflate encoder (tile_deflate.h) without counting colours.
//
// Compose refuses (and writes nothing) when the cells are not a plain grid
// of tiles: a glyph that overflows its square or is drawn from outside the
// coverage cache, or two cells on one square; the caller then draws the
// picture as before. The marked tiles' colours join
// the palette while they fit; a picture with marked squares is otherwise
// composed but not indexed.
//
// A TileSet is read-only once made: renderers on many threads may share
// one. A DiagramTiles is one renderer's use of a set, for one thread at a
// time.
#pragma once

#include <agg_color_rgba.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layout/board_layout.h"
#include "layout/glyph_grid.h"
#include "png/png_chunks.h"
#include "png/tile_deflate.h"
#include "raster/drawing_object.h"
#include "velmora/color.h"
#include "velmora/pixels.h"

namespace velmora {

struct TileStyle {
  std::int32_t SquareSize = 0;
  agg::rgba8 Ink;
  std::optional<agg::rgba8> Background;  // none: transparent in the ink colour
  std::optional<agg::rgba8> MarkColor;   // when squares are marked
  LayoutOptions Layout;
};

// The largest square size drawn from tiles: beyond it the tiles would take
// more memory than they save time.
inline constexpr std::int32_t MaxTiledSquareSize = 512;

// The last picture's tiles, by cell: what a TileSet composes from.
struct TileMap {
  std::vector<std::int32_t> Cells;  // the tile of each cell, top row first
  std::vector<std::uint8_t> Marked;
  std::vector<std::uint8_t> Placed;
  bool AnyMarked = false;
};

class TileSet {
 public:
  // drawing holds the style's font and text state; the tiles are drawn
  // through it, after which it is attached to nothing the caller owns: the
  // caller attaches it again. Raises std::bad_alloc without memory.
  TileSet(DrawingObject& drawing, const TileStyle& style);
  TileSet(const TileSet&) = delete;
  TileSet& operator=(const TileSet&) = delete;

  // The tile map of the cells, with the marked cells' tiles; false when the
  // picture is no plain grid of tiles.
  bool MapCells(const std::vector<GlyphCell>& cells, const std::vector<CellPosition>& marked,
                TileMap& map) const;
  // target: BGRA, a side of LayoutSideCells x SquareSize pixels.
  void ComposePixels(const TileMap& map, const PixelView& target) const;
  // Whether the map's picture has palette indices.
  bool Indexes(const TileMap& map) const;
  // The indexed PNG file of the map's picture with the chunks before its
  // image data (see DiagramTiles::AppendPng).
  void AppendPng(const TileMap& map, TileScratch& scratch, std::vector<std::uint8_t>& file,
                 const std::vector<PngChunk>& chunks) const;
  // PLTE, and tRNS when some entry is not opaque.
  const std::vector<PngChunk>& PaletteChunks() const { return paletteChunks_; }

  const TileStyle& Style() const { return style_; }
  const std::vector<Color>& Palette() const { return palette_; }

 private:
  static constexpr std::int32_t Absent = -1;
  static constexpr std::size_t NoGlyph = 256;  // a square with no cell drawn on it

  void DrawTiles(DrawingObject& drawing);
  void DrawTile(DrawingObject& drawing, std::size_t glyph, bool marked);
  void IndexTiles();
  void IndexMarkedInPlainColours();

  TileStyle style_;
  std::int32_t side_ = 0;                                          // cells a side
  std::array<std::array<std::int32_t, NoGlyph + 1>, 2> tileOf_{};  // by marked, glyph
  std::vector<std::uint8_t> tilePixels_;  // BGRA, tile t in rows t x size up
  std::vector<bool> tileMarked_;
  bool markedIndexed_ = false;  // the marked tiles' colours are in the palette
  std::vector<Color> palette_;
  TileImages indexTiles_;  // the palette indices, until the encoder takes them
  std::optional<TileDeflater> deflater_;
  std::vector<PngChunk> paletteChunks_;  // PLTE, and tRNS when some entry is not opaque
};

class DiagramTiles {
 public:
  explicit DiagramTiles(std::shared_ptr<const TileSet> set);
  // A set of its own, made as TileSet is.
  DiagramTiles(DrawingObject& drawing, const TileStyle& style);

  // Composes the cells, with the marked cells' tiles, into target (BGRA, a
  // side of LayoutSideCells x SquareSize pixels) and into the tile map;
  // false, and nothing written, when it cannot. target may be null for the
  // tile map alone.
  bool Compose(const std::vector<GlyphCell>& cells, const std::vector<CellPosition>& marked,
               const PixelView* target);

  // The style's colours; empty when the plain tiles alone hold more than
  // 256, and no picture of the style is indexed.
  const std::vector<Color>& Palette() const { return set_->Palette(); }

  // Whether the last composed picture has palette indices.
  bool Indexed() const { return indexed_; }

  // Appends the indexed PNG file of the last composed picture: 8 bits a
  // pixel, the chunks given (such as pHYs), the style's PLTE and tRNS
  // chunks (made once), the IDAT chunk of the zlib stream of its palette
  // indices (each row the filter byte None and one byte a pixel); only when
  // Indexed. Raises what AppendPngFile raises.
  void AppendPng(std::vector<std::uint8_t>& file, const std::vector<PngChunk>& before = {});

 private:
  std::shared_ptr<const TileSet> set_;
  TileMap map_;
  TileScratch scratch_;
  std::vector<PngChunk> chunks_;  // the last file's, before its image data
  bool indexed_ = false;
};

}  // namespace velmora
