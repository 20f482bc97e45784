// The look of a board picture as every drawing target takes it: the font,
// the size, the colours and what the style adds to every picture (solid
// squares, marks, arrows, the last move, the side-to-move mark, a caption
// band), and what one position adds to it. Plain data; no errors.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/board_layout.h"
#include "layout/filled_path.h"
#include "layout/piece_set.h"
#include "velmora/font.h"
#include "velmora/options.h"
#include "velmora/square.h"

namespace velmora {

enum class SideToMove { None, White, Black };

struct SolidSquares {
  agg::rgba8 Light{0, 0, 0, 0};
  agg::rgba8 Dark{0, 0, 0, 0};
};

// Where a glyph's ink lies in its cell, in squares from the cell's
// lower-left corner.
struct InkBox {
  double Left = 0;
  double Bottom = 0;
  double Right = 1;
  double Top = 1;
};

struct BoardStyle {
  std::shared_ptr<const Font> Typeface;  // none: no glyphs are drawn
  std::int32_t SquareSize = 0;
  agg::rgba8 Ink{0, 0, 0, 0};
  std::optional<agg::rgba8> Background;  // none: transparent
  LayoutOptions Layout;
  // With solid squares every piece is the font's light-square glyph over its
  // square's colour, and empty squares have no glyph.
  std::optional<SolidSquares> Squares;
  std::optional<agg::rgba8> CoordinateInk;  // the frame's glyphs and the caption; none: the ink
  std::optional<agg::rgba8> PieceFill;      // the inside of white pieces; none: not filled
  std::vector<Mark> Marks;                  // a square given twice is filled once
  agg::rgba8 MarkColor{0, 0, 0, 0};         // of the marks without a tint of their own
  std::vector<Arrow> Arrows;                // from the centre of a square to another's, or circles
  // The ink of each piece's light-square glyph, by its code: an arrow's head
  // stops short of it on an occupied square. Empty: the head stops short of
  // the square's centre.
  std::map<std::uint8_t, InkBox> PieceInk;
  // Pieces drawn as outlines from a font of their own over the squares
  // (piece_set.h); none: the diagram font's own pieces.
  std::shared_ptr<const PieceSet> Pieces;
  agg::rgba8 ArrowColor{0, 0, 0, 0};
  std::optional<Arrow> LastMove;
  agg::rgba8 LastMoveColor{0, 0, 0, 0};
  agg::rgba8 CheckColor{0, 0, 0, 0};
  // In the coordinate colour, beside rank 1 for white and rank 8 for black:
  // a ring for white, a disc for black. Drawn only with the frame.
  SideToMove SideMark = SideToMove::None;
  // Coordinate labels drawn as outlines, over the glyphs and beneath the
  // arrows (coordinate_labels.h).
  std::vector<FilledPath> Labels;
  // A band one square high under the board for a caption, set in this face
  // (none: the band stays empty), and the letters it lacks in the first of
  // the fallbacks that has them (caption_layout.h).
  bool CaptionBand = false;
  std::shared_ptr<const Font> CaptionFace;
  std::vector<std::shared_ptr<const Font>> CaptionFallbacks;
  std::int32_t CaptionLines = 1;  // the band's: two when the caption needs them
};

// What one position adds to the style's picture.
struct PositionMarks {
  SideToMove SideMark = SideToMove::None;
  std::optional<Square> Check;  // the king in check
  std::string Caption;          // the caption's text, when the style has its band
  // The picture's own last move, marks and arrows (borrowed while the scene
  // is laid out); none: the style's.
  const Overlays* Own = nullptr;
};

}  // namespace velmora
