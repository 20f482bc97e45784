// Compiled with the base library's include directories, this must fail: the
// base layer cannot reach the diagram library above it.
#include "diagram/glyph_grid.h"
