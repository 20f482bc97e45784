// The one renderer of the library's pictures: the layout of board_layout.h
// typeset with a font, squares filled with a colour beneath their glyphs,
// arrows over the pieces, a side-to-move mark in the right frame, and a
// transparent background, drawn into any pixel view (either byte order, any
// stride). The glyphs are drawn through diagram_glyphs.h, so that with an
// opaque background, the default layout and nothing marked the pixels are
// exactly velmora2's for the same placement, font, size and colours; the
// public Renderer and TVelmora are fronts over it.
//
// With no background the picture starts transparent in the ink colour, so
// the glyphs leave the ink colour in every pixel they touch and their
// coverage in its alpha (straight alpha); marks are then composited beneath
// the glyphs rather than drawn before them, and the picture laid over any
// background gives what drawing on it gives, up to rounding. Marks, arrows
// and the side-to-move mark are composited by CompositeOver. A view in RGBA
// order is drawn by the same BGRA arithmetic with red and blue swapped in
// every colour, which gives the same channel values.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "diagram/board_layout.h"
#include "diagram/diagram_tiles.h"
#include "diagram/drawing_object.h"
#include "diagram/pixel_buffer.h"
#include "velmora/font.h"
#include "velmora/pixels.h"
#include "velmora/square.h"

namespace velmora {

enum class SideToMove { None, White, Black };

struct BoardScene;

struct BoardStyle {
  std::shared_ptr<const Font> Typeface;  // none: no glyphs are drawn
  std::int32_t SquareSize = 0;
  agg::rgba8 Ink;
  std::optional<agg::rgba8> Background;  // none: transparent
  LayoutOptions Layout;
  std::vector<Square> Marks;             // a square given twice is filled once
  agg::rgba8 MarkColor;
  std::vector<Arrow> Arrows;             // from the centre of a square to another's
  agg::rgba8 ArrowColor;
  // In the ink colour, beside rank 1 for white and rank 8 for black: a ring
  // for white, a disc for black. Drawn only with the frame.
  SideToMove SideMark = SideToMove::None;
};

// A picture of its own: BGRA, bottom row first, rows without gaps
// (pixel_buffer.h).
struct BoardPicture {
  PixelBuffer Pixels;
  std::int32_t Width = 0;  // pixels a side
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the layout

  // The pixels as a view (top row first in the view, bottom first in memory).
  PixelView View() const;
};

// How a renderer makes its pictures: composed of the style's tiles where
// the picture allows (diagram_tiles.h), or every cell drawn.
enum class Composition { Tiles, Drawing };

// Draws many pictures in one style: it keeps one drawing object, with its
// FreeType library, face and glyph coverage cache, and the style's tiles;
// either composition gives the same pixels. One thread at a time; renderers
// share only their font, so one a thread may draw at the same time as the
// others.
class BoardRenderer {
 public:
  // Raises the range error of CheckSquareSize.
  explicit BoardRenderer(BoardStyle style, Composition composition = Composition::Tiles);
  BoardRenderer(const BoardRenderer&) = delete;
  BoardRenderer& operator=(const BoardRenderer&) = delete;

  const BoardStyle& Style() const { return style_; }
  // Pixels a side of the picture.
  std::int32_t Side() const;

  // The placement laid out in the style, its side-to-move mark replaced by
  // side (board_scene.h).
  BoardScene Scene(std::string_view placement, SideToMove side) const;

  // Paints every pixel of target, Side() x Side(), with the scene, which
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
  // target null: the index image alone.
  bool Compose(const BoardScene& scene, const PixelView* target);

  BoardStyle style_;
  DrawingObject drawing_;
  std::optional<DiagramTiles> tiles_;
  std::vector<CellPosition> markedCells_;  // while composing
  bool indexed_ = false;
};

// A picture of its own with the style's side mark, for one placement.
// Raises the renderer's errors and "Out of memory" (out-of-memory error).
BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style);

}  // namespace velmora
