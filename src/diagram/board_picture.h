// A board picture with what people mark on diagrams: the layout of
// board_layout.h, squares filled with a colour beneath their glyphs, arrows
// over the pieces, a side-to-move mark in the right frame, and a transparent
// background. The glyphs are drawn through diagram_glyphs.h like the
// diagram object's, so that with an opaque background, the default layout and
// nothing marked the pixels are exactly TVelmora's for the same placement,
// font, size and colours.
//
// With no background the picture starts transparent in the ink colour, so
// the glyphs leave the ink colour in every pixel they touch and their
// coverage in its alpha (straight alpha); marks are then composited beneath
// the glyphs rather than drawn before them, and the picture laid over any
// background gives what drawing on it gives, up to rounding. Marks, arrows
// and the side-to-move mark are composited by CompositeOver.
//
// The picture owns its pixels (pixel_buffer.h layout); RenderBoard keeps no
// state and may run on several threads at once.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/board_layout.h"
#include "diagram/diagram_tiles.h"
#include "diagram/drawing_object.h"
#include "diagram/pixel_buffer.h"

namespace velmora {

enum class SideToMove { None, White, Black };

struct Arrow {
  Square From;
  Square To;
};

struct BoardStyle {
  std::string FontPath;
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

struct BoardPicture {
  PixelBuffer Pixels;
  std::int32_t Width = 0;  // pixels a side
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the layout
};

// How a renderer makes its pictures: composed of the style's tiles where
// the picture allows (diagram_tiles.h), or every cell drawn.
enum class Composition { Tiles, Drawing };

// Draws many pictures in one style: it keeps one drawing object, with its
// FreeType library, face and glyph coverage cache, the style's tiles, and
// one picture, which every Render repaints; either composition gives the
// same pixels. One thread at a time; renderers share nothing, so one a
// thread may draw at the same time as the others.
class BoardRenderer {
 public:
  // Raises the range error of CheckSquareSize and "Out of memory" when the
  // pixels cannot be had. A font that cannot be loaded draws no glyphs.
  explicit BoardRenderer(BoardStyle style, Composition composition = Composition::Tiles);
  BoardRenderer(const BoardRenderer&) = delete;
  BoardRenderer& operator=(const BoardRenderer&) = delete;

  // Paints the placement with the style's side-to-move mark replaced by
  // side; the picture lasts until the next Render.
  const BoardPicture& Render(std::string_view placement, SideToMove side);

  // The picture of the last Render, handed over; the renderer draws no more.
  BoardPicture Release() { return std::move(picture_); }

  // The style's palette and the last picture's indices in it, when it was
  // composed of tiles and nothing was drawn over them; else null.
  DiagramTiles* IndexedPicture() { return indexed_ ? &*tiles_ : nullptr; }

 private:
  void AttachPicture();

  BoardStyle style_;
  BoardPicture picture_;
  DrawingObject drawing_;
  std::optional<DiagramTiles> tiles_;
  std::vector<CellPosition> markedCells_;
  bool indexed_ = false;
};

// One picture: a BoardRenderer's first, with the style's own side mark.
BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style);

}  // namespace velmora
