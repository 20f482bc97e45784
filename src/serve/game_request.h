// The body of POST /game.png: a JSON object of frames, each a position shown
// for a delay, with its own last move and check if it has them, and the look
// options of /board.png, which every frame shares ({"frames": [{"fen":
// "...", "lastMove": "e2e4", "check": "auto", "delay": 800}, ...], "size":
// 32, ...}). A look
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
  std::string Canonical;  // "game.png?" and the look and frames, normalised
};

GameRequest ParseGameRequest(std::string_view body, const ServiceLimits& limits,
                             const std::string& programDirectory);

}  // namespace velmora
