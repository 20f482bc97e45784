// Compiled with the diagram library's include directories, this must fail:
// the diagram layer cannot reach the Python module above it.
#include "python/module_renderer.h"
