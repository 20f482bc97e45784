// Compiled with the companion command's include directories, this must fail:
// the companion shares the settings code with velmora2, not its run.
#include "driver/run.h"
