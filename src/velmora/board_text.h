// The command line's texts for colours, squares and moves. Pure; a text that
// is not one gives nothing, and the caller names the option.
#pragma once

#include <agg_color_rgba.h>

#include <optional>
#include <string_view>

#include "diagram/board_picture.h"

namespace velmora {

// "#RRGGBB", "RRGGBB", "$RRGGBB" or "0xRRGGBB" (hexadecimal digits in either
// case), opaque; with withAlpha also the same forms of RRGGBBAA.
std::optional<agg::rgba8> ParseColour(std::string_view text, bool withAlpha);

// A square such as "e4": a file letter a to h and a rank digit 1 to 8.
std::optional<Square> ParseSquare(std::string_view text);

// Two squares such as "e2e4", which must differ.
std::optional<Arrow> ParseMove(std::string_view text);

}  // namespace velmora
