// A filled outline over a board's glyphs (an arrow, a circle, the
// side-to-move mark, a coordinate label drawn as an outline), with what it
// shows, for targets that name the parts of a picture. Plain data.
#pragma once

#include <agg_color_rgba.h>

#include "font/scene_path.h"
#include "velmora/square.h"

namespace velmora {

enum class OverlayRole {
  Arrow,
  Circle,
  WhiteToMove,
  BlackToMove,
  FileLabel,
  RankLabel,
  LabelGround,  // the paper beneath a label on a hatched square
  Piece,        // a piece of a piece set (piece_set.h); its square in From
  PieceInside,  // a white piece's inside, beneath it
};

struct FilledPath {
  ScenePath Path;
  agg::rgba8 Color;
  OverlayRole Role = OverlayRole::Arrow;
  Square From;  // an arrow's or a circle's squares; a label's file or rank; a piece's square
  Square To;
  char Piece = 0;  // a piece's light-square code (glyph_codes.h)
};

}  // namespace velmora
