/*
 * Turns a caller's options and a parsed position into the style and scene that the renderers take.
 * Unlike the layout beneath it, it raises errors: for a side to move that cannot be shown and for
 * a glyph the font cannot load.
 */
#include "diagram/board_request.h"

#include <cstdio>

#include "diagram/agg_color.h"
#include "velmora/error.h"

namespace velmora {

namespace {

SideToMove SideMarkOf(const DiagramOptions& options, const Fen& position) {
  // Without the option the position's side is not examined, so a problem with it raises nothing.
  if (!options.SideToMove) return SideToMove::None;
  // Must run before the side is dereferenced below.
  if (const auto problem = SideToMoveProblem(position)) {
    throw VelmoraError(ErrorKind::Conversion, *problem);
  }
  return *position.SideToMove == Side::White ? SideToMove::White : SideToMove::Black;
}

// A glyph the font cannot load would be a blank cell.
void CheckGlyphs(const Font* font, const std::vector<GlyphCell>& cells) {
  // Without a font no glyphs are drawn, so there is nothing to check.
  if (font == nullptr) return;
  for (const GlyphCell& cell : cells) {
    const GlyphInfo& glyph = font->Glyph(cell.Glyph);
    if (glyph.Loads) continue;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", cell.Glyph);
    throw VelmoraError(ErrorKind::FileOpen,
                       std::string("glyph ") + code + " cannot be loaded: " + glyph.LoadError);
  }
}

}  // namespace

BoardStyle StyleOfOptions(std::shared_ptr<const Font> font, const DiagramOptions& options) {
  BoardStyle style;
  style.Typeface = std::move(font);
  style.SquareSize = options.SquareSize;
  style.Ink = AggColor(options.Ink);
  if (options.Background) style.Background = AggColor(*options.Background);
  // Filled by position, so the order must match the members of LayoutOptions.
  style.Layout = {options.Flip, options.Coordinates, options.Frame};
  style.Marks = options.Marks;
  style.MarkColor = AggColor(options.MarkColor);
  style.Arrows = options.Arrows;
  style.ArrowColor = AggColor(options.ArrowColor);
  // SideMark stays None here; SceneOfPosition passes the side to the layout separately.
  return style;
}

BoardScene SceneOfPosition(const BoardStyle& style, const DiagramOptions& options,
                           const Fen& position) {
  BoardScene scene;
  SceneOfPosition(style, options, position, scene);
  return scene;
}

void SceneOfPosition(const BoardStyle& style, const DiagramOptions& options, const Fen& position,
                     BoardScene& scene) {
  // The side is checked before scene is touched, but the glyphs only after it has been refilled,
  // so a glyph error leaves the new contents in scene.
  LayOutScene(position.Placement, style, SideMarkOf(options, position), scene);
  CheckGlyphs(style.Typeface.get(), scene.Glyphs);
}

}  // namespace velmora
