// The library's colours as AGG's, for the drawing code. Pure.
#pragma once

#include <agg_color_rgba.h>

#include "velmora/color.h"

namespace velmora {

inline agg::rgba8 AggColor(Color color) { return agg::rgba8(color.R, color.G, color.B, color.A); }

}  // namespace velmora
