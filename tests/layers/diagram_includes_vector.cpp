// Compiled with the diagram library's include directories, this must fail:
// the diagram layer cannot reach the vector output above it, nor cairo.
#include "vector/vector_picture.h"
