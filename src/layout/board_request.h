// What a request (DiagramOptions) asks of the board, shared by every drawing
// target: the board style of the options with a font, and the scene of a
// position in that style with the side-to-move mark the options ask for and
// the check that every glyph it shows can be loaded. Pure but for the
// errors named below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/board_scene.h"
#include "layout/board_style.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"

namespace velmora {

// What AutoCaption says for the side to move.
std::string AutoCaptionText(Side side);

// The style's caption face and then its fallbacks; none without the face.
std::vector<std::shared_ptr<const Font>> CaptionFacesOf(const BoardStyle& style);

// The options' look; font may be null (no glyphs).
BoardStyle StyleOfOptions(std::shared_ptr<const Font> font, const DiagramOptions& options);

// Raises the conversion error of SideToMoveProblem when the options ask for
// the side-to-move mark and the position gives none, and the file-open error
// "glyph 0x2B cannot be loaded: <FreeType's reason>" when a glyph the scene
// shows cannot be loaded from the style's font.
BoardScene SceneOfPosition(const BoardStyle& style, const DiagramOptions& options,
                           const Fen& position);

// The same into scene, keeping its room, with the picture's own overlays
// instead of the options' when own is given (checked by the caller).
void SceneOfPosition(const BoardStyle& style, const DiagramOptions& options, const Fen& position,
                     BoardScene& scene, const Overlays* own = nullptr);

}  // namespace velmora
