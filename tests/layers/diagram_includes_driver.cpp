// Compiled with the diagram library's include directories, this must fail:
// the diagram layer cannot reach the driver above it.
#include "driver/run_log.h"
