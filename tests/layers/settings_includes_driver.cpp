// Compiled with the settings code's include directories, this must fail: the
// settings code cannot reach velmora2's run above it.
#include "driver/run_log.h"
