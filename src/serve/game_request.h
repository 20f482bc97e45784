// The body of POST /game.png and /game.gif: a JSON object of frames, each a position shown
// for a delay, with its own last move and check if it has them, and the look
// options of /board.png, which every frame shares ({"frames": [{"fen":
// "...", "lastMove": "e2e4", "check": "auto", "delay": 800}, ...], "size":
// 32, "loop": 1, ...}); loop is how many times it plays, 0 (the default) for
// ever. A look
// option may be a string, a whole number or true/false (for 1 and 0). Pure;
// raises what ParseLook raises, and a VelmoraError (conversion kind) naming
// what is wrong for a body that is no JSON object, frames that are missing,
// empty or more than the limit allows, and frames that are not what they must
// be.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serve/board_query.h"
#include "velmora/animation.h"

namespace velmora {

struct GameFrame {
  Fen Position;
  std::uint16_t Delay = DefaultFrameDelay;  // milliseconds, 0 to 65535
  BoardLook Look;                           // the game's, with the frame's last move and check
};

struct GameRequest {
  std::vector<GameFrame> Frames;  // at least one
  BoardLook Look;
  std::uint32_t Plays = 0;  // how many times a viewer shows it; 0: for ever
  std::string Canonical;    // "game.png?" (or .gif) and the look, the plays and the frames
};

// format: PNG for the APNG, GIF for the animated GIF.
GameRequest ParseGameRequest(std::string_view body, const ServiceLimits& limits,
                             const std::string& programDirectory,
                             OutputFormat format = OutputFormat::Png);

// The query of GET /game.png or /game.gif: fen (a FEN or startpos, the
// default) and moves played from it (SAN or UCI, as /board.png takes them),
// a frame a position from the start as a PGN game's, delay and lastDelay in
// milliseconds (1000 and 3000 unless given), loop, and the look parameters
// of /board.png. The same game as a body with the same frames has the same
// canonical text. Raises as ParseGameRequest does, the errors named after
// the parameter.
GameRequest ParseGameQuery(const std::vector<QueryParameter>& parameters,
                           const ServiceLimits& limits, const std::string& programDirectory,
                           OutputFormat format = OutputFormat::Png);

}  // namespace velmora
