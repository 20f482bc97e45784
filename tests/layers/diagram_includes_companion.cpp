// Compiled with the diagram library's include directories, this must fail:
// the diagram layer cannot reach the companion command above it.
#include "velmora/render_command.h"
