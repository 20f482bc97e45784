// The one renderer of the library's pictures: the scene of board_scene.h
// (the layout of board_layout.h typeset with a font, and what people add to
// a diagram: solid squares in place of the font's own, the last move, marked
// squares, the glow of a king in check and the white pieces' fill beneath
// the glyphs, arrows, circles and the side-to-move mark over them, a caption
// in a band under the board) drawn into any pixel view (either byte order,
// any stride), on a background or a transparent one. The glyphs are drawn
// through diagram_glyphs.h, so that with an opaque background, the default
// layout and nothing added the pixels are exactly velmora2's for the same
// placement, font, size and colours; the public Renderer and TVelmora are
// fronts over it.
//
// With no background the picture starts transparent in the colour of the
// glyphs, so the glyphs leave their colour in every pixel they touch and
// their coverage in its alpha (straight alpha); what lies beneath the glyphs
// is then composited beneath them rather than drawn before them, and the
// picture laid over any background gives what drawing on it gives, up to
// rounding. Everything besides the glyphs is composited by CompositeOver
// (board_paint.h). A view in RGBA order is drawn by the same BGRA arithmetic
// with red and blue swapped in every colour, which gives the same channel
// values.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/board_layout.h"
#include "layout/board_scene.h"
#include "layout/board_style.h"
#include "png/pixel_buffer.h"
#include "raster/caption.h"
#include "raster/diagram_tiles.h"
#include "raster/drawing_object.h"
#include "raster/white_piece_fills.h"
#include "velmora/font.h"
#include "velmora/pixels.h"
#include "velmora/square.h"

namespace velmora {

// A picture of its own: BGRA, bottom row first, rows without gaps
// (pixel_buffer.h).
struct BoardPicture {
  PixelBuffer Pixels;
  std::int32_t Width = 0;
  std::int32_t Height = 0;                     // the width, and the caption's band
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the layout

  // The pixels as a view (top row first in the view, bottom first in memory).
  PixelView View() const;
};

// How a renderer makes its pictures: composed of the style's tiles where
// the picture allows (diagram_tiles.h), or every cell drawn.
enum class Composition { Tiles, Drawing };

// The tiles of one style, made once, by the first of the renderers sharing
// them that is made, for all of them: a batch's workers draw from one set.
// Thread-safe.
class SharedTiles {
 public:
  // The set, made through drawing in the style on the first call (which
  // the others wait for); a call that raises leaves it to the next.
  std::shared_ptr<const TileSet> Get(DrawingObject& drawing, const TileStyle& style);

 private:
  std::once_flag made_;
  std::shared_ptr<const TileSet> set_;
};

// Draws many pictures in one style: it keeps one drawing object, with its
// FreeType library, face and glyph coverage cache, and the style's tiles;
// either composition gives the same pixels. Only the plain looks (the font's
// own squares in the ink, marks in the style's colour) are composed of
// tiles. One thread at a time; renderers share only their font, so one a
// thread may draw at the same time as the others.
class BoardRenderer {
 public:
  // Raises the range error of CheckSquareSize. Renderers given one shared
  // set must have the same style; without one the renderer has its own.
  explicit BoardRenderer(BoardStyle style, Composition composition = Composition::Tiles,
                         std::shared_ptr<SharedTiles> shared = nullptr);
  BoardRenderer(const BoardRenderer&) = delete;
  BoardRenderer& operator=(const BoardRenderer&) = delete;

  const BoardStyle& Style() const { return style_; }
  // The tiles this renderer draws from, for another of the same style.
  const std::shared_ptr<SharedTiles>& Shared() const { return shared_; }
  // Pixels a side of the board and its frame: the picture's width.
  std::int32_t Side() const;
  // The picture's height: the side, and the caption's band.
  std::int32_t Height() const;

  // The placement laid out in the style with what the position adds
  // (board_scene.h).
  BoardScene Scene(std::string_view placement, const PositionMarks& marks) const;
  // With the side-to-move mark of side and nothing else added.
  BoardScene Scene(std::string_view placement, SideToMove side) const;

  // Paints every pixel of target, Side() x Height(), with the scene, which
  // must be one of this renderer's.
  void Draw(const BoardScene& scene, const PixelView& target);

  // The style's palette and the last picture's indices in it, when it was
  // composed of tiles and nothing was drawn over them; else null.
  DiagramTiles* IndexedPicture() { return indexed_ ? &*tiles_ : nullptr; }

  // Composes the scene's palette indices alone, without pixels, when the
  // scene is tiles with nothing over them and the palette holds it: then
  // IndexedPicture, else null and nothing composed.
  DiagramTiles* ComposeIndices(const BoardScene& scene);

 private:
  // target null: the tile map alone.
  bool Compose(const BoardScene& scene, const PixelView* target);
  // Every pixel of target := the background; transparent, in the colour of
  // the glyphs that will be drawn there.
  void ClearTarget(const BoardScene& scene, agg::rendering_buffer& board, const PixelView& target);
  void DrawGlyphs(const BoardScene& scene, const PixelView& board);
  const WhitePieceFills& Fills();

  BoardStyle style_;
  DrawingObject drawing_;
  std::shared_ptr<SharedTiles> shared_;
  std::optional<DiagramTiles> tiles_;
  std::vector<CellPosition> markedCells_;  // while composing
  bool indexed_ = false;
  std::optional<WhitePieceFills> fills_;  // made at the first picture that fills a piece
  std::optional<CaptionWriter> caption_;  // with a caption face only: it opens FreeType
};

// A picture of its own, for one placement and what it adds (the style's
// side mark, when nothing). Raises the renderer's errors and "Out of memory"
// (out-of-memory error).
BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style);
BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style,
                         const PositionMarks& marks);

}  // namespace velmora
