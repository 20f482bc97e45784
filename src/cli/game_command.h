// `velmora game`: the animation of a PGN game as an animated PNG or GIF (by
// the output's extension or --format), a frame a
// position from the start to the end, each with the last move and the check
// unless asked not to (velmora/animation.h). Problems with the game (an
// illegal or ambiguous move, no such game) and options an animation does not
// take are reported on err with the usage status; nothing is written then.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/render_command.h"
#include "velmora/animation.h"

namespace velmora {

struct GameCommandRequest {
  RenderRequest Look;    // the look of every frame and the output; Fen unused
  std::string PgnPath;   // a file, or StandardOutputName for standard input
  std::size_t Game = 1;  // from 1
  bool LastMove = true;  // each frame fills its last move's squares
  bool Check = true;     // each frame shows the king in check
  std::uint16_t Delay = DefaultFrameDelay;
  std::uint16_t LastDelay = DefaultLastFrameDelay;
  std::uint32_t Plays = 0;  // how many times it plays; 0: for ever
};

// The exit status: 0 when the animation is written, 2 after a usage problem
// reported on err. Raises the file errors of ReadPgnText and WritePicture and
// the errors of Font::Load and the renderer.
int RunGame(const GameCommandRequest& request, std::ostream& err);

}  // namespace velmora
